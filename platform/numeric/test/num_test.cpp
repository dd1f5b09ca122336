/*
 * Checks the numeric classes at machine integers, Integer, Rational, Double and Float. Integer
 * tests fix where results wrap and where they throw, and run the same division table through Int
 * and Integer so that both must agree. Floating-point tests compare against exact expected values
 * instead of tolerances, so a second rounding or another order of multiplications shows up as a
 * failure. Where the sign of a zero or a NaN matters, sameFloat takes the place of ==.
 */
#include "qz/Num.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace num_test_cpp {

using namespace qz;
using Integer = Orvik::Num::Integer::Integer;
using Rational = Lomen::Real::Rational;
namespace I = Orvik::Num::Integer;

Integer big(Int x) { return Integer::IS(x); }
Integer pow2(Word k) { return I::integerShiftL(big(1), k); }

using qz_test::errorOf;
// Returns the kind of the ArithException that f throws; other exceptions pass through. If f
// returns normally a failure is recorded, and Denormal is only a value to return, one that no test
// here expects.
template <class F>
ArithException::Kind arithOf(F f) {
    try {
        f();
    } catch (const ArithException& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no ArithException";
    return ArithException::Kind::Denormal;
}

// Checked at compile time. The negated terms matter as much as the others: they show that the
// concepts turn away a type outside the class.
static_assert(Integral<Int8> && Integral<Word64> && Integral<Integer> && !Integral<Double>);
static_assert(RealFloat<Double> && RealFloat<Float> && !RealFloat<Rational> && Fractional<Rational>);

TEST(MachineIntegers, ArithmeticWrapsAtTheWidth) {
    EXPECT_EQ(plus<Int8>(127, 1), -128);
    EXPECT_EQ(times<Int8>(-128, -1), -128);
    // 0xFFFF is -1 modulo 2^16, so the product is 1. Promoted to int the multiplication would
    // overflow, as 65535 squared is above 2^31 - 1.
    EXPECT_EQ(times<Word16>(0xFFFF, 0xFFFF), 1);
    // The smallest value has no positive counterpart, so negate and abs wrap back to it.
    EXPECT_EQ(negate<Int64>(INT64_MIN), INT64_MIN);
    EXPECT_EQ(abs<Int32>(INT32_MIN), INT32_MIN);
    EXPECT_EQ(minus<Word8>(0, 1), 255);
    EXPECT_EQ(signum<Int16>(-7), -1);
    // Only the low bits are kept: 300 - 256 = 44.
    EXPECT_EQ(fromInteger<Int8>(big(300)), 44);
    EXPECT_EQ(fromInteger<Word8>(big(-1)), 255);
    EXPECT_EQ(fromInteger<Int64>(pow2(64) + big(5)), 5);
    EXPECT_EQ(fromInteger<Int64>(I::integerNegate(pow2(63))), INT64_MIN);
    EXPECT_EQ(toInteger<Word64>(UINT64_MAX), pow2(64) - big(1));
    EXPECT_EQ(toInteger<Int8>(-128), big(-128));
}

// quot and rem round towards zero and rem takes the dividend's sign; div and mod round down and
// mod takes the divisor's sign. Both pairs rebuild the dividend: -7 = -3 * 2 - 1 = -4 * 2 + 1.
TEST(MachineIntegers, DivisionTruncatesOrFloorsAndRefusesZeroAndOverflow) {
    struct Case {
        Int a, b, quot, rem, div, mod;
    };
    for (Case c : {Case{7, 2, 3, 1, 3, 1}, Case{-7, 2, -3, -1, -4, 1}, Case{7, -2, -3, 1, -4, -1},
                   Case{-7, -2, 3, -1, 3, -1}, Case{6, -3, -2, 0, -2, 0}}) {
        EXPECT_EQ(quotRem(c.a, c.b), std::make_pair(c.quot, c.rem)) << c.a << " " << c.b;
        EXPECT_EQ(divMod(c.a, c.b), std::make_pair(c.div, c.mod)) << c.a << " " << c.b;
        EXPECT_EQ(quot(c.a, c.b), c.quot);
        EXPECT_EQ(rem(c.a, c.b), c.rem);
        // Qualified because the C library declares a div of its own.
        EXPECT_EQ(qz::div(c.a, c.b), c.div);
        EXPECT_EQ(mod(c.a, c.b), c.mod);
        // The Integer instance agrees.
        EXPECT_EQ(divMod(big(c.a), big(c.b)), std::make_pair(big(c.div), big(c.mod)));
        EXPECT_EQ(quotRem(big(c.a), big(c.b)), std::make_pair(big(c.quot), big(c.rem)));
    }
    using K = ArithException::Kind;
    EXPECT_EQ(arithOf([] { quot<Int>(1, 0); }), K::DivideByZero);
    EXPECT_EQ(arithOf([] { mod<Word8>(1, 0); }), K::DivideByZero);
    EXPECT_EQ(arithOf([] { quot(big(1), big(0)); }), K::DivideByZero);
    EXPECT_EQ(arithOf([] { divMod(big(1), big(0)); }), K::DivideByZero);
    // The quotient 128 does not fit Int8. Plus, times and negate wrap in such a case, but division
    // throws.
    EXPECT_EQ(arithOf([] { quot<Int8>(-128, -1); }), K::Overflow);
    EXPECT_EQ(arithOf([] { qz::div<Int64>(INT64_MIN, -1); }), K::Overflow);
    // The remainder is 0 and fits, so rem and mod return it although the quotient overflows. C++
    // leaves INT64_MIN % -1 undefined, so the next check fixes a result the plain operator does
    // not promise.
    EXPECT_EQ(rem<Int8>(-128, -1), 0);
    EXPECT_EQ(mod<Int64>(INT64_MIN, -1), 0);
    EXPECT_EQ(divMod<Word8>(250, 7), std::make_pair(Word8(35), Word8(5)));
}

TEST(Powers, RepeatedSquaringAndNegativeExponents) {
    EXPECT_EQ(power<Int>(3, Int(0)), 1);
    EXPECT_EQ(power<Int>(3, Int(13)), 1594323);
    // 10^40 is beyond 64 bits, so it is checked against the square of 10^20 instead of a literal.
    EXPECT_EQ(power(big(10), Int(40)), I::integerMul(power(big(10), Int(20)), power(big(10), Int(20))));
    // 2^8 is 256, which wraps to 0 in a Word8.
    EXPECT_EQ(power<Word8>(2, Int(8)), 0);
    // power has no reciprocal to fall back on and refuses a negative exponent; powerFractional
    // accepts one, so 1/2 to the -3 is 8.
    EXPECT_EQ(errorOf([] { power<Int>(2, Int(-1)); }), "Negative exponent");
    Rational half = Lomen::Real::makeRatio(big(1), big(2));
    EXPECT_EQ(powerFractional(half, Int(-3)), Rational(big(8)));
    EXPECT_EQ(powerFractional(half, Int(2)), Lomen::Real::makeRatio(big(1), big(4)));
    // A negative power of zero needs the reciprocal of zero, which Rational reports as a zero
    // denominator.
    EXPECT_EQ(arithOf([] { powerFractional(Rational(), Int(-1)); }), ArithException::Kind::RatioZeroDenominator);
    // Double powers keep their product order: 10^33 by squaring is not the nearest double.
    EXPECT_EQ(power(10.0, Int(22)), 1e22);
    EXPECT_EQ(power(10.0, Int(33)), 1.0000000000000001e33);
    EXPECT_NE(power(10.0, Int(33)), 1e33);
    EXPECT_EQ(power(10.0, Int(308)), 1.0000000000000006e308);
    // The largest finite Double is about 1.8e308, so 10^308 is still finite and 10^309 is not.
    EXPECT_EQ(power(10.0, Int(309)), std::numeric_limits<Double>::infinity());
    EXPECT_EQ(powerFractional(10.0, Int(-2)), 1.0 / 100.0);
}

TEST(Floats, FromIntegerRoundsToNearestAndOverflowsToInfinity) {
    // Every value rounds once to nearest, ties to even (2^70 + 2^17 + 1 is above the midpoint of
    // 2^70 and 2^70 + 2^18); beyond the range gives an infinity.
    EXPECT_EQ(fromInteger<Double>(pow2(54) - big(1)), 18014398509481984.0);
    EXPECT_EQ(fromInteger<Double>(pow2(70) + pow2(17) + big(1)), 1180591620717411565568.0);
    EXPECT_EQ(fromInteger<Double>(I::integerNegate(pow2(70) + pow2(17) + big(1))), -1180591620717411565568.0);
    // Without the final 1 this is the exact midpoint, and the tie goes down to 2^70.
    EXPECT_EQ(fromInteger<Double>(pow2(70) + pow2(17)), 1180591620717411303424.0);
    // Single precision from the integer itself: through double this would first become the
    // midpoint 2^64 + 2^40 and then 2^64.
    EXPECT_EQ(fromInteger<Float>(pow2(64) + pow2(40) + big(1)), 18446746272732807168.0f);
    EXPECT_EQ(fromInteger<Double>(pow2(1024)), std::numeric_limits<Double>::infinity());
    EXPECT_EQ(fromInteger<Double>(I::integerNegate(pow2(1100))), -std::numeric_limits<Double>::infinity());
    EXPECT_EQ(fromInteger<Float>(pow2(128)), std::numeric_limits<Float>::infinity());
    EXPECT_EQ(fromInteger<Float>(big(-3)), -3.0f);
    EXPECT_EQ(fromRational<Double>(Lomen::Real::makeRatio(big(1), big(10))), 0.1);
    // The Float division rounds the true quotient once, so it yields the Float nearest to 1/3 and
    // can serve as the expected value.
    EXPECT_EQ(fromRational<Float>(Lomen::Real::makeRatio(big(1), big(3))), 1.0f / 3.0f);
    EXPECT_EQ(recip(4.0), 0.25);
    EXPECT_EQ(divide(1.0f, 8.0f), 0.125f);
}

// decodeFloat gives m and e with x = m * 2^e, where a nonzero m is scaled to the full 53 bits, or
// 24 for Float. So -0.75 is -(3 * 2^51) * 2^-53.
TEST(Floats, DecodeEncodeAndClassify) {
    struct Case {
        Double x;
        Int m, e;
    };
    // Denormals are scaled up as well: 5e-324 is 2^-1074, given as 2^52 * 2^-1126. Each pair is
    // then encoded again and must return the starting value.
    for (Case c : {Case{1.0, Int(1) << 52, -52}, Case{-0.75, -(Int(3) << 51), -53}, Case{0.0, 0, 0},
                   Case{5e-324, Int(1) << 52, -1126}, Case{std::numeric_limits<Double>::max(), (Int(1) << 53) - 1, 971}}) {
        auto [m, e] = decodeFloat(c.x);
        EXPECT_EQ(m, big(c.m)) << c.x;
        EXPECT_EQ(e, c.e) << c.x;
        EXPECT_EQ(encodeFloat<Double>(m, e), c.x);
    }
    struct FCase {
        Float x;
        Int m, e;
    };
    for (FCase c : {FCase{1.0f, Int(1) << 23, -23}, FCase{-2.5f, -(Int(5) << 21), -22}, FCase{0.0f, 0, 0},
                    FCase{1e-45f, Int(1) << 23, -172}, FCase{std::numeric_limits<Float>::max(), (Int(1) << 24) - 1, 104}}) {
        auto [m, e] = decodeFloat(c.x);
        EXPECT_EQ(m, big(c.m)) << c.x;
        EXPECT_EQ(e, c.e) << c.x;
        EXPECT_EQ(encodeFloat<Float>(m, e), c.x);
    }
    EXPECT_EQ(floatRadix(1.0), big(2));
    EXPECT_EQ(floatDigits(1.0f), 24);
    // The bounds belong to a significand from 0.5 up to 1, so the largest Double has exponent
    // 1024, not 1023.
    EXPECT_EQ(floatRange(1.0), std::make_pair(Int(-1021), Int(1024)));
    EXPECT_EQ(floatRange(1.0f), std::make_pair(Int(-125), Int(128)));
    EXPECT_TRUE(isNegativeZero(-0.0));
    EXPECT_FALSE(isNegativeZero(0.0f));
    EXPECT_TRUE(isNaN(std::nan("")));
    EXPECT_TRUE(isInfinite(-std::numeric_limits<Float>::infinity()));
    EXPECT_FALSE(isInfinite(std::numeric_limits<Double>::max()));
    EXPECT_TRUE(isDenormalized(5e-324));
    // min() is the smallest normal number, so it lies just outside the denormals.
    EXPECT_FALSE(isDenormalized(std::numeric_limits<Double>::min()));
    EXPECT_EQ(toRational(0.375), Lomen::Real::makeRatio(big(3), big(8)));
    EXPECT_EQ(toRational(-8.0f), Rational(big(-8)));
    EXPECT_EQ(realToFrac<Float>(0.1), 0.1f);
    EXPECT_EQ(fromIntegral<Double>(Int8(-5)), -5.0);
    EXPECT_EQ(fromIntegral<Word8>(big(513)), 1);
}

// Bit for bit, so that the sign of a zero counts; any NaN matches any NaN.
template <class T>
bool sameFloat(T a, T b) {
    // Only a NaN differs from itself. NaNs are settled before the bits are compared, because two
    // of them may carry different payloads.
    if (a != a) return b != b;
    // The integer type is chosen by size because bit_cast requires both types to be equally large.
    return std::bit_cast<std::conditional_t<sizeof(T) == 8, Word64, Word32>>(a) ==
           std::bit_cast<std::conditional_t<sizeof(T) == 8, Word64, Word32>>(b);
}

// Qualified: the C library has its own significand and atan2 for double, which an
// unqualified call would pick.
TEST(Floats, ExponentSignificandScaleFloat) {
    constexpr Double inf = std::numeric_limits<Double>::infinity();
    const Double nan = std::numeric_limits<Double>::quiet_NaN();
    constexpr Double dmin = std::numeric_limits<Double>::min();
    constexpr Double dmax = std::numeric_limits<Double>::max();
    // A finite x is significand * 2^exponent with the significand's magnitude from 0.5 up to 1, or
    // 0 for a zero: 8 = 0.5 * 2^4. A negative zero loses its sign, since its decoded integer is
    // plain 0. Infinities and NaN follow from their bits: the largest exponent field gives 1025,
    // and the quiet NaN's top fraction bit makes 0.75 out of 0.5.
    struct Case {
        Double x;
        Int exponent;
        Double significand;
    } cases[] = {
        {1.0, 1, 0.5},        {8.0, 4, 0.5},         {0.5, 0, 0.5},          {-3.0, 2, -0.75},
        {0.0, 0, 0.0},        {-0.0, 0, 0.0},        {5e-324, -1073, 0.5},   {dmin, -1021, 0.5},
        {dmax, 1024, 0x1.fffffffffffffp-1}, {inf, 1025, 0.5}, {-inf, 1025, -0.5}, {nan, 1025, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(qz::exponent(c.x), c.exponent);
        EXPECT_TRUE(sameFloat(qz::significand(c.x), c.significand)) << qz::significand(c.x);
    }
    EXPECT_EQ(qz::exponent(1.0f), 1);
    EXPECT_EQ(qz::exponent(1e-45f), -148);
    EXPECT_EQ(qz::exponent(std::numeric_limits<Float>::infinity()), 129);
    EXPECT_TRUE(sameFloat(qz::significand(-6.0f), -0.75f));

    // Each want is x * 2^n rounded once. Half of 5e-324 is a tie between 0 and 5e-324 and goes to
    // the even 0, keeping its sign. The INT64 limits are here because adding such an n to an
    // exponent unclamped would overflow Int.
    struct Scale {
        Int n;
        Double x, want;
    } scales[] = {
        {1, 1.5, 3.0},          {-1, 1.0, 0.5},          {0, 5e-324, 5e-324},    {1, 5e-324, 1e-323},
        {-1, 5e-324, 0.0},      {-1, -5e-324, -0.0},     {-1, 1e-323, 5e-324},   {1, dmax, inf},
        {1074, 5e-324, 1.0},    {10000, 1.0, inf},       {-10000, 1.0, 0.0},     {-10000, -1.0, -0.0},
        {INT64_MAX, 1.0, inf},  {INT64_MIN, 1.0, 0.0},   {5, inf, inf},          {-5, -inf, -inf},
        {3, -0.0, -0.0},        {3, 0.0, 0.0},           {3, nan, nan},          {-1022, 1.0, dmin},
    };
    for (const Scale& c : scales) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.x);
        EXPECT_TRUE(sameFloat(qz::scaleFloat(c.n, c.x), c.want)) << qz::scaleFloat(c.n, c.x);
    }
    EXPECT_TRUE(sameFloat(qz::scaleFloat(2, 1.5f), 6.0f));
    // 2^-149 is the smallest positive Float, so the result must be denormal and not flushed to
    // zero.
    EXPECT_TRUE(sameFloat(qz::scaleFloat(-149, 1.0f), 1e-45f));
    EXPECT_TRUE(sameFloat(qz::scaleFloat(1000, 1.0f), std::numeric_limits<Float>::infinity()));
}

TEST(Floats, Atan2ByQuadrant) {
    constexpr Double inf = std::numeric_limits<Double>::infinity();
    const Double nan = std::numeric_limits<Double>::quiet_NaN();
    constexpr Double pi = 3.141592653589793;
    // y comes first, as in the call. The sign of a zero picks the side: y = -0.0 with x = -1.0
    // gives -pi, while y = 0.0 gives pi. Two infinities give NaN here, whereas the C library's
    // atan2 gives a multiple of pi / 4, so that function cannot simply stand in for this one.
    struct Case {
        Double y, x, want;
    } cases[] = {
        {1.0, 1.0, 0.7853981633974483},   {1.0, 0.0, pi / 2},   {1.0, -0.0, pi / 2},
        {1.0, -1.0, 2.356194490192345},   {-1.0, -1.0, -2.356194490192345},
        {-1.0, 0.0, -(pi / 2)},           {-1.0, 1.0, -0.7853981633974483},
        {0.0, -1.0, pi},                  {-0.0, -1.0, -pi},    {0.0, 0.0, 0.0},
        {-0.0, 0.0, -0.0},                {0.0, -0.0, pi},      {-0.0, -0.0, -pi},
        {0.0, 1.0, 0.0},                  {-0.0, 1.0, -0.0},
        {inf, 1.0, pi / 2},               {1.0, inf, 0.0},      {1.0, -inf, pi},
        {-1.0, -inf, -pi},                {inf, inf, nan},      {inf, -inf, nan},
        {nan, 1.0, nan},                  {1.0, nan, nan},      {nan, nan, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.x);
        EXPECT_TRUE(sameFloat(qz::atan2(c.y, c.x), c.want)) << qz::atan2(c.y, c.x);
    }
    // The expected Float values are pi and pi / 2 rounded to single precision, with the sign taken
    // from the zero in y.
    EXPECT_TRUE(sameFloat(qz::atan2(-0.0f, -1.0f), -3.14159274f));
    EXPECT_TRUE(sameFloat(qz::atan2(1.0f, 0.0f), 1.57079637f));
}

TEST(Rationals, FieldOperations) {
    Rational a = Lomen::Real::makeRatio(big(-3), big(4));
    // The reciprocal keeps the sign in the numerator: -3/4 becomes -4/3, not 4/-3.
    EXPECT_EQ(recip(a), Lomen::Real::makeRatio(big(-4), big(3)));
    EXPECT_EQ(signum(a), Rational(big(-1)));
    EXPECT_EQ(abs(a), Lomen::Real::makeRatio(big(3), big(4)));
    EXPECT_EQ(divide(a, a), Rational(big(1)));
    // A default-made Rational is zero, so it can stand as the expected difference.
    EXPECT_EQ(minus(a, a), Rational());
    EXPECT_EQ(fromInteger<Rational>(big(7)), Rational(big(7)));
}

} // namespace num_test_cpp
