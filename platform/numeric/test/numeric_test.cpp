/*
 * Checks exact rationals in two steps: first the normal form and arithmetic of makeRatio, then the
 * rounding of a ratio to double or float. The expected values are bit-exact, and the inputs sit on
 * or right beside rounding boundaries.
 */
#include "Lomen/Real.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace numeric_test_cpp {

namespace {

using namespace qz::Lomen::Real;
using qz::Int;
namespace I = qz::Orvik::Num::Integer;

Integer big(Int x) { return Integer::IS(x); }
// A shift of an exact Integer, so pow2(1076) is available although it is beyond the largest
// double.
Integer pow2(qz::Word k) { return I::integerShiftL(big(1), k); }

TEST(Ratio, KeptInLowestTermsWithAPositiveDenominator) {
    // 6 / -4 is divided by 2 and the sign moves to the numerator, giving -3 / 2.
    Rational r = makeRatio(big(6), big(-4));
    EXPECT_EQ(r.numerator(), big(-3));
    EXPECT_EQ(r.denominator(), big(2));
    EXPECT_EQ(makeRatio(big(0), big(-7)).denominator(), big(1));
    EXPECT_THROW(makeRatio(big(1), big(0)), qz::ArithException);
    EXPECT_THROW(makeRatio(big(1), big(2)) / Rational(big(0)), qz::ArithException);
    EXPECT_EQ(makeRatio(big(1), big(2)) + makeRatio(big(1), big(3)), makeRatio(big(5), big(6)));
    EXPECT_EQ(makeRatio(big(1), big(2)) * makeRatio(big(2), big(3)), makeRatio(big(1), big(3)));
    EXPECT_TRUE(makeRatio(big(-1), big(2)) < makeRatio(big(1), big(3)));
    // The whole part is cut towards zero and the rest keeps the sign: -7/2 = -3 + -1/2, where
    // floor would give -4.
    auto [q, f] = properFraction(makeRatio(big(-7), big(2)));
    EXPECT_EQ(q, big(-3));
    EXPECT_EQ(f, makeRatio(big(-1), big(2)));
    EXPECT_EQ(qz::show(makeRatio(big(-3), big(2))), U"(-3) % 2");
}

TEST(Ratio, ConversionRoundsOnceToNearestEven) {
    EXPECT_EQ(rationalToDouble(big(1), big(3)), 1.0 / 3.0);
    EXPECT_EQ(rationalToDouble(big(-2), big(3)), -2.0 / 3.0);
    EXPECT_EQ(rationalToDouble(big(1), big(10)), 0.1);
    EXPECT_EQ(rationalToFloat(big(1), big(10)), 0.1f);
    EXPECT_EQ(rationalToDouble(big(0), big(5)), 0.0);
    // 1 + 2^-24 + 2^-54 rounds to 1 through double first; straight from the ratio it does not.
    Integer d = pow2(54);
    Integer n = pow2(54) + pow2(30) + big(1);
    EXPECT_EQ(rationalToFloat(n, d), 1.0f + std::ldexp(1.0f, -23));
    // The double step drops 2^-54, leaving 1 + 2^-24, an exact float tie that then goes to the
    // even neighbour 1.
    EXPECT_EQ(static_cast<float>(rationalToDouble(n, d)), 1.0f);
    // Ties go to even: 1 + 2^-53 is halfway between 1 and the next double.
    EXPECT_EQ(rationalToDouble(pow2(53) + big(1), pow2(53)), 1.0);
    // 1 + 3 * 2^-53 lies midway between 1 + 2^-52 and 1 + 2^-51; the latter has the even
    // significand.
    EXPECT_EQ(rationalToDouble(pow2(53) + big(3), pow2(53)), 1.0 + std::ldexp(1.0, -51));
    // Gradual underflow, zero below half the smallest step, infinity above the largest.
    EXPECT_EQ(rationalToDouble(big(1), pow2(1074)), std::ldexp(1.0, -1074));
    // This is 0.75 of the smallest step, so it rounds up; the next case is exactly half a step and
    // goes to the even side, zero.
    EXPECT_EQ(rationalToDouble(big(3), pow2(1076)), std::ldexp(1.0, -1074));
    EXPECT_EQ(rationalToDouble(big(1), pow2(1075)), 0.0);
    EXPECT_EQ(rationalToFloat(big(1), pow2(149)), std::ldexp(1.0f, -149));
    EXPECT_EQ(rationalToDouble(pow2(1024), big(1)), std::numeric_limits<double>::infinity());
    EXPECT_EQ(rationalToFloat(pow2(128), big(1)), std::numeric_limits<float>::infinity());
    // Halfway between the largest double and 2^1024 rounds to even, which is infinity.
    EXPECT_EQ(rationalToDouble(pow2(1024) - pow2(970), big(1)), std::numeric_limits<double>::infinity());
    // One below the halfway point is enough to round down to the largest finite double.
    EXPECT_EQ(rationalToDouble(pow2(1024) - pow2(970) - big(1), big(1)), std::numeric_limits<double>::max());
}

} // namespace

}  // namespace numeric_test_cpp
