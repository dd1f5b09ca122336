/*
 * Checks that the default comparison orders doubles as LT, GT or EQ, treats 0.0 and -0.0 as equal,
 * and gives GT once a NaN takes part, with one float case beside the table.
 */
#include "Data/Functor/Contravariant.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace comparison_test_cpp {

using qz::Ordering;
namespace C = qz::Data::Functor::Contravariant;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The type's own compare, floating types included: a NaN on either side is GT.
TEST(Comparison, DefaultComparisonOfDoubles) {
    const C::Comparison<double> cmp = C::defaultComparison<double>();
    struct Case {
        double x, y;
        Ordering o;
    } cases[] = {
        {1.0, 2.0, Ordering::LT}, {2.0, 1.0, Ordering::GT}, {0.0, -0.0, Ordering::EQ},
        {nan, 1.0, Ordering::GT}, {1.0, nan, Ordering::GT}, {nan, nan, Ordering::GT},
    };
    // The operands are streamed because every row fails on this same line.
    for (const Case& c : cases) EXPECT_EQ(cmp(c.x, c.y), c.o) << c.x << " vs " << c.y;
    EXPECT_EQ(C::defaultComparison<float>()(1.0f, float(nan)), Ordering::GT);
}

} // namespace comparison_test_cpp
