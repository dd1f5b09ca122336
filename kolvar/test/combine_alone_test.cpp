// The combining operations come with the map module's own header: a file that includes only
// Data/HashMap/Internal.hpp unions, subtracts, intersects and compares maps.
#include "Data/HashMap/Internal.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace combine_alone_test_cpp {

namespace H = qz::Data::HashMap::Internal;
using qz::Int;

// Keys 1 and 2 meet keys 2 and 3, so key 2, bound to 20 on the left and 2 on the right, is the
// single common key behind the expected sizes and values.
TEST(CombineAlone, EveryOperationFromTheModuleHeader) {
    const auto a = H::fromList(std::vector<std::pair<Int, Int>>{{1, 10}, {2, 20}});
    const auto b = H::fromList(std::vector<std::pair<Int, Int>>{{2, 2}, {3, 3}});
    auto sum = [](Int x, Int y) { return x + y; };
    EXPECT_EQ(H::size(H::union_(a, b)), 3);
    EXPECT_EQ(H::lookup(Int(2), H::unionWith(sum, a, b)), std::optional<Int>(22));
    EXPECT_EQ(H::lookup(Int(2), H::unionWithKey([](Int k, Int x, Int) { return k + x; }, a, b)), std::optional<Int>(22));
    EXPECT_EQ(H::size(H::difference(a, b)), 1);
    // The function hands back a value for the matched key, so nothing is dropped and both keys of
    // a remain, where plain difference leaves one.
    EXPECT_EQ(H::size(H::differenceWith([](Int x, Int) { return std::optional<Int>(x); }, a, b)), 2);
    EXPECT_EQ(H::size(H::intersection(a, b)), 1);
    EXPECT_EQ(H::lookup(Int(2), H::intersectionWith(sum, a, b)), std::optional<Int>(22));
    EXPECT_EQ(H::lookup(Int(2), H::intersectionWithKey([](Int k, Int x, Int) { return k * x; }, a, b)), std::optional<Int>(40));
    EXPECT_TRUE(H::isSubmapOf(H::difference(a, b), a));
    // The predicate accepts whatever values it gets, so the answer rests on the keys alone: key 1
    // is missing from b.
    EXPECT_FALSE(H::isSubmapOfBy([](Int, Int) { return true; }, a, b));
    EXPECT_FALSE(H::disjoint(a, b));
    EXPECT_TRUE(H::disjoint(H::difference(a, b), b));
}

} // namespace combine_alone_test_cpp
