// maximum and minimum of boxed and small arrays combine with the element max and min,
// acc <= x ? x : acc and acc <= x ? acc : x, from index 0: an element that is unordered with
// the accumulator (a NaN) is kept out by max and taken in by min.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "qz/Foldable.hpp"
#include "qz/IsList.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace extremes_test_cpp {

using qz::Double;

template <class Arr>
class Extremes : public ::testing::Test {};
using Arrays = ::testing::Types<qz::Data::Primitive::Array::Array<Double>, qz::Data::Primitive::SmallArray::SmallArray<Double>>;
TYPED_TEST_SUITE(Extremes, Arrays);

TYPED_TEST(Extremes, UnorderedElementsFollowTheElementMaxAndMin) {
    const Double nan = std::numeric_limits<Double>::quiet_NaN();
    auto arr = [](std::vector<Double> xs) { return qz::IsListInstance<TypeParam>::fromList(xs); };
    struct Case {
        std::vector<Double> xs;
        Double max, min; // NaN: the result is a NaN
    } cases[] = {
        {{1, nan, 2}, 2, 2},     // max 1 NaN = 1, then 2; min 1 NaN = NaN, then min NaN 2 = 2
        {{nan, 1}, nan, 1},      // NaN <= 1 is false: max keeps NaN, min takes 1
        {{3, 1, nan}, 3, nan},   // the last element: max keeps 3, min takes the NaN
        {{2, -1, 5, -1}, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.xs));
        const auto xs = arr(c.xs);
        const Double mx = qz::maximum(xs), mn = qz::minimum(xs);
        if (std::isnan(c.max)) EXPECT_TRUE(std::isnan(mx));
        else EXPECT_EQ(mx, c.max);
        if (std::isnan(c.min)) EXPECT_TRUE(std::isnan(mn));
        else EXPECT_EQ(mn, c.min);
    }
}

} // namespace extremes_test_cpp
