// flatAlt x y: x where the layout keeps line breaks, y where a group flattens it.
#include "Shape.hpp"

#include <gtest/gtest.h>

namespace flat_alt_test_cpp {
using namespace folvane_test;

TEST(FlatAlt, BuildsTheNodeAndRendersEachSideWhereItBelongs) {
    Dc d = flatAlt(txt("long form"), txt("short"));
    EXPECT_EQ(shape(d), "FlatAlt(Text 9 \"long form\", Text 5 \"short\")");
    EXPECT_EQ(render(d), "long form");
    EXPECT_EQ(render(group(d)), "short");
    // a group that does not fit keeps the breaking side
    Dc g = group(txt("abc") + flatAlt(line<Unit>(), txt(" ")) + txt("def"));
    EXPECT_EQ(render(g, 80), "abc def");
    EXPECT_EQ(render(g, 4), "abc\ndef");
}

} // namespace flat_alt_test_cpp
