#include "Data/Ord.hpp"

#include <gtest/gtest.h>

#include <compare>
#include <limits>
#include <utility>

namespace down_test_cpp {

using qz::Ordering;
using qz::Data::Ord::Down;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// compare (Down x) (Down y) is compare y x: the order of ordered values reverses, while a NaN
// on either side is still GT (it is not turned into LT).
TEST(Down, CompareOfDoubles) {
    struct Case {
        double x, y;
        Ordering o;
    } cases[] = {
        {1.0, 2.0, Ordering::GT}, {2.0, 1.0, Ordering::LT}, {1.0, 1.0, Ordering::EQ},
        {0.0, -0.0, Ordering::EQ}, {-0.0, 0.0, Ordering::EQ}, {nan, 1.0, Ordering::GT},
        {1.0, nan, Ordering::GT}, {nan, nan, Ordering::GT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qz::compare(Down{c.x}, Down{c.y}), c.o) << c.x << " vs " << c.y;
        EXPECT_EQ(qz::compare(Down{float(c.x)}, Down{float(c.y)}), c.o) << c.x << " vs " << c.y << " as float";
    }
    // Within a pair the reversed component decides as above.
    using P = std::pair<Down<double>, double>;
    EXPECT_EQ(qz::compare(P{Down{nan}, 0.0}, P{Down{1.0}, 0.0}), Ordering::GT);
    EXPECT_EQ(qz::compare(P{Down{2.0}, nan}, P{Down{1.0}, 0.0}), Ordering::LT);
    EXPECT_EQ(qz::compare(P{Down{1.0}, nan}, P{Down{1.0}, 0.0}), Ordering::GT);
    // Equality and the three-way operator keep their IEEE answers.
    EXPECT_FALSE(Down{nan} == Down{nan});
    EXPECT_EQ(Down{nan} <=> Down{1.0}, std::partial_ordering::unordered);
}

} // namespace down_test_cpp
