/*
 * Runs small documents through building, layout, fusion, trailing-space removal and the symbol
 * helpers, comparing each result as text.
 */
#include "Folvane/Internal.hpp"
#include "Folvane/Symbols/Ascii.hpp"
#include "Folvane/Symbols/Unicode.hpp"
#include "Folvane/Util.hpp"

#include <gtest/gtest.h>

namespace smoke_test_cpp {
using namespace qz::Folvane::Internal;
using qz::Unit;
using Dc = Doc<Unit>;

TEST(Smoke, Builds) {
    Dc d = sep(std::vector<Dc>{fromString<Unit>(U"a"), fromString<Unit>(U"bb")});
    EXPECT_EQ(qz::show(d), U"a bb");
    auto s = layoutCompact<Unit>(d);
    // The compact layout takes the line break between the parts, whereas show above fits them on
    // one line with a space.
    EXPECT_EQ(renderString(s), U"a\nbb");
    EXPECT_EQ(qz::show(fuse(FusionDepth::Deep, d)), U"a bb");
    EXPECT_EQ(qz::show(removeTrailingWhitespace(layoutSmart(defaultLayoutOptions(), d))), U"SChar 'a' (SChar ' ' (SText 2 \"bb\" SEmpty))");
    EXPECT_EQ(qz::show(pretty<Unit>(std::vector<int>{1, 2, 3})), U"[1, 2, 3]");
    EXPECT_EQ(qz::show(qz::Folvane::Symbols::Ascii::parens<Unit>(Dc(qz::Folvane::Symbols::Unicode::euro<Unit>()))), U"(€)");
}
} // namespace smoke_test_cpp
