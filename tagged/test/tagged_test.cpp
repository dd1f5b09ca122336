// Tagged values: the value stored unchanged, mapped, folded and traversed as one element.
#include "Data/Tagged.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tagged_test_cpp {

using qz::Data::Tagged::Tagged;
struct Phantom {};

TEST(Tagged, OneElement) {
    Tagged<Phantom, int> x{20};
    EXPECT_EQ(qz::fmap([](int v) { return v + 1; }, x).unTagged, 21);
    EXPECT_EQ(qz::foldr([](int v, int acc) { return v + acc; }, 1, x), 21);
    EXPECT_EQ(qz::length(x), 1);
    auto t = qz::traverse<qz::MaybeM>([](int v) { return std::optional<std::string>(std::to_string(v)); }, x);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->unTagged, "20");
    EXPECT_EQ((qz::Data::Tagged::retag<int>(x).unTagged), 20);
    static_assert(sizeof(Tagged<Phantom, int>) == sizeof(int)); // no wrapper at run time
}

} // namespace tagged_test_cpp
