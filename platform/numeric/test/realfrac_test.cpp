/*
 * Exercises the rounding functions on double, float and exact rationals, then the floating-point
 * functions. The rounding tests run tables of cases through truncate, round, ceiling and floor,
 * and separately cover splitting, huge values and wrapping into machine types. The floating tests
 * first compare double and float results with the C library. They then use D, a wrapper around
 * double whose instances supply a small set of functions, so that calls such as sqrt and logBase
 * go through the shared defaults. Its specialisations must come before the test that uses them.
 */
#include "Lomen/Real.hpp"
#include "qz/Floating.hpp"
#include "qz/RealFrac.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace realfrac_test_cpp {

using qz::Int;
using Integer = qz::Orvik::Num::Integer::Integer;
using Rational = qz::Lomen::Real::Rational;
namespace I = qz::Orvik::Num::Integer;

Integer big(Int x) { return Integer::IS(x); }
Rational ratio(Int n, Int d) { return qz::Lomen::Real::makeRatio(big(n), big(d)); }

TEST(RealFracDouble, RoundsEachWayWithTiesToEven) {
    struct Case {
        double x;
        Int truncate, round, ceiling, floor;
    };
    // Columns are x, truncate, round, ceiling, floor. The halves show ties going to the even
    // neighbour: 1.5 and 2.5 both round to 2. The value 2.4999999999999996 is the double just
    // below 2.5, and 1e-300 shows that any nonzero fraction moves ceiling or floor by one.
    const Case cases[] = {
        {0.5, 0, 0, 1, 0},
        {1.5, 1, 2, 2, 1},
        {2.5, 2, 2, 3, 2},
        {-0.5, 0, 0, 0, -1},
        {-1.5, -1, -2, -1, -2},
        {-2.5, -2, -2, -2, -3},
        {2.4999999999999996, 2, 2, 3, 2},
        {-3.0, -3, -3, -3, -3},
        {0.0, 0, 0, 0, 0},
        {-0.0, 0, 0, 0, 0},
        {1e-300, 0, 0, 1, 0},
        {-1e-300, 0, 0, 0, -1},
        {4503599627370497.0, 4503599627370497, 4503599627370497, 4503599627370497,
         4503599627370497},
        {-9223372036854775808.0, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::min(),
         std::numeric_limits<Int>::min(), std::numeric_limits<Int>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(qz::truncate<Int>(c.x), c.truncate);
        EXPECT_EQ(qz::round<Int>(c.x), c.round);
        EXPECT_EQ(qz::ceiling<Int>(c.x), c.ceiling);
        EXPECT_EQ(qz::floor<Int>(c.x), c.floor);
        // The same answers are required from the arbitrary-precision result type, so the two
        // target types cannot drift apart on these cases.
        EXPECT_EQ(qz::round<Integer>(c.x), big(c.round));
        EXPECT_EQ(qz::floor<Integer>(c.x), big(c.floor));
    }
    EXPECT_EQ(qz::round<Int>(2.5f), 2);
    EXPECT_EQ(qz::round<Int>(3.5f), 4);
    EXPECT_EQ(qz::floor<qz::Int8>(-0.25f), -1);
}

TEST(RealFracDouble, SplitsKeepTheSignOfTheRest) {
    auto [n, r] = qz::properFraction<Int>(-3.75);
    EXPECT_EQ(n, -3);
    EXPECT_EQ(r, -0.75);
    // The whole part is an Integer zero, which has no sign, so only the rest -0.5 still shows that
    // the input was negative.
    auto [n2, r2] = qz::properFraction<Integer>(-0.5);
    EXPECT_EQ(n2, big(0));
    EXPECT_EQ(r2, -0.5);
    auto [n3, r3] = qz::properFraction<Int>(-3.0);
    EXPECT_EQ(n3, -3);
    EXPECT_FALSE(std::signbit(r3)); // the rest of a whole value is +0.0
    auto [n4, r4] = qz::properFraction<Int>(1.25f);
    EXPECT_EQ(n4, 1);
    EXPECT_EQ(r4, 0.25f);
}

TEST(RealFracDouble, HugeValuesAreExactInIntegerAndWrapInMachineTypes) {
    // 1e300 is the integer its bits give; 2^63 and beyond leave the fast path.
    EXPECT_EQ(qz::truncate<Integer>(1e300), qz::toRational(1e300).numerator());
    // Truncation is symmetric about zero, so the negative case is the negated numerator of the
    // positive one.
    EXPECT_EQ(qz::truncate<Integer>(-1e300), I::integerNegate(qz::toRational(1e300).numerator()));
    EXPECT_EQ(qz::truncate<Integer>(9223372036854775808.0), I::integerShiftL(big(1), 63));
    // 10^20 does not fit in Int, so the expected value is built as 10^11 * 10^9. The double 1e20
    // is exact, so no rounding error enters.
    EXPECT_EQ(qz::round<Integer>(1e20), I::integerMul(big(100000000000), big(1000000000)));
    // Infinity does not throw here: its bits are read as an ordinary significand and exponent,
    // which gives 2^1024 for double and 2^128 for float.
    EXPECT_EQ(qz::truncate<Integer>(std::numeric_limits<double>::infinity()),
              I::integerShiftL(big(1), 1024));
    EXPECT_EQ(qz::truncate<Integer>(-std::numeric_limits<float>::infinity()),
              I::integerNegate(I::integerShiftL(big(1), 128)));
    EXPECT_EQ(qz::truncate<Int>(1e20), 7766279631452241920); // 10^20 mod 2^64
    // 2^63 is one past the largest Int, and its low 64 bits are those of the smallest Int.
    EXPECT_EQ(qz::truncate<Int>(9223372036854775808.0), std::numeric_limits<Int>::min());
    EXPECT_EQ(qz::truncate<qz::Word>(1.8446744073709552e19), 0u); // 2^64
    // Truncation to 300 comes first, then the wrap to 8 bits: 300 - 256 = 44.
    EXPECT_EQ(qz::truncate<qz::Int8>(300.7), 44);
    EXPECT_EQ(qz::ceiling<qz::Word8>(-0.5), 0);
    // Floor gives -1, which wraps to 255 in an unsigned byte, while the ceiling above is 0 and
    // needs no wrap.
    EXPECT_EQ(qz::floor<qz::Word8>(-0.5), 255);
}

TEST(RealFracRational, RoundsExactly) {
    struct Case {
        Rational x;
        Int truncate, round, ceiling, floor;
    };
    // Columns are as in the double table. 5/2 and 7/2 are ties and go to 2 and 4; 501/1000 is just
    // past one half and goes to 1, while -499/1000 falls short and goes to 0.
    const Case cases[] = {
        {ratio(5, 2), 2, 2, 3, 2},        {ratio(7, 2), 3, 4, 4, 3}, {ratio(-7, 2), -3, -4, -3, -4},
        {ratio(-5, 2), -2, -2, -2, -3},   {ratio(1, 3), 0, 0, 1, 0}, {ratio(-2, 3), 0, -1, 0, -1},
        {ratio(10, 1), 10, 10, 10, 10},   {ratio(0, 1), 0, 0, 0, 0}, {ratio(501, 1000), 0, 1, 1, 0},
        {ratio(-499, 1000), 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        // The conversion to double only labels a failing case; the checks themselves use the exact
        // ratio.
        SCOPED_TRACE(std::to_string(qz::Lomen::Real::fromRationalDouble(c.x)));
        EXPECT_EQ(qz::truncate<Int>(c.x), c.truncate);
        EXPECT_EQ(qz::round<Int>(c.x), c.round);
        EXPECT_EQ(qz::ceiling<Int>(c.x), c.ceiling);
        EXPECT_EQ(qz::floor<Int>(c.x), c.floor);
        EXPECT_EQ(qz::Lomen::Real::truncate(c.x), big(c.truncate)); // towards zero, as an Integer
    }
    // -22/7 = -3 + -1/7: the parts add up to the input and share its sign.
    auto [n, r] = qz::properFraction<Integer>(ratio(-22, 7));
    EXPECT_EQ(n, big(-3));
    EXPECT_EQ(r, ratio(-1, 7));
    auto [n2, r2] = qz::properFraction<Int>(ratio(6, 3));
    EXPECT_EQ(n2, 2);
    EXPECT_EQ(r2, ratio(0, 1)); // a zero rest is 0/1, so it compares equal
    // (2^200 + 1) / 2 needs 201 significant bits, so a route through double would lose the half
    // that these checks depend on.
    const Rational huge =
        qz::Lomen::Real::makeRatio(I::integerAdd(I::integerShiftL(big(1), 200), big(1)), big(2));
    EXPECT_EQ(qz::round<Integer>(huge),
              I::integerShiftL(big(1), 199)); // 2^199 + 1/2: the even side
    EXPECT_EQ(qz::ceiling<Integer>(huge), I::integerAdd(I::integerShiftL(big(1), 199), big(1)));
    EXPECT_EQ(qz::Lomen::Real::truncate(huge), I::integerShiftL(big(1), 199));
    // Towards zero the half is dropped on the negative side as well; floor would give -2^199 - 1.
    EXPECT_EQ(qz::Lomen::Real::truncate(qz::Lomen::Real::negate(huge)), I::integerNegate(I::integerShiftL(big(1), 199)));
}

TEST(FloatingDouble, TheCLibraryAndTheStableForms) {
    EXPECT_EQ(qz::pi<double>(), 3.141592653589793);
    EXPECT_EQ(qz::pi<float>(), 3.14159265f);
    EXPECT_EQ(qz::logBase(2.0, 1024.0), 10.0);
    EXPECT_EQ(qz::powerFloating(2.0, 0.5), std::sqrt(2.0));
    EXPECT_EQ(qz::sqrt(2.25), 1.5);
    EXPECT_EQ(qz::exp(0.0), 1.0);
    EXPECT_EQ(qz::atanh(0.0), 0.0);
    EXPECT_EQ(qz::acosh(1.0), 0.0);
    EXPECT_EQ(qz::asinh(-0.0), -0.0);
    // Computing exp x - 1 directly would give 0, because 1 + 1e-20 rounds to 1 in double.
    EXPECT_EQ(qz::expm1(1e-20), 1e-20);
    EXPECT_EQ(qz::log1p(1e-20), 1e-20);
    // log1pexp: past 100 it is x itself, up to 18 log1p (exp x), between x + exp (-x).
    EXPECT_EQ(qz::log1pexp(1000.0), 1000.0);
    EXPECT_EQ(qz::log1pexp(50.0), 50.0 + std::exp(-50.0));
    EXPECT_EQ(qz::log1pexp(0.0), std::log(2.0));
    // exp (-800) underflows to zero, so the result is exactly log 1 = 0.
    EXPECT_EQ(qz::log1pexp(-800.0), 0.0);
    EXPECT_EQ(qz::log1pexp(1000.0f), 1000.0f);
    // log1mexp keeps the digits near 0 where log (1 - exp x) would give -inf.
    EXPECT_EQ(qz::log1mexp(-1e-20), std::log(1e-20));
    EXPECT_EQ(qz::log1mexp(-2.0), std::log1p(-std::exp(-2.0)));
    EXPECT_EQ(qz::log1mexp(-1000.0), 0.0);
    EXPECT_TRUE(std::isnan(qz::log(-1.0)));
}

// A type that defines only the primitive functions: the others come from the defaults.
struct D {
    double v;
    // Defaulted comparison works on v with ordinary double rules, so the EXPECT_EQ checks on D
    // below demand exact results, with no tolerance.
    friend bool operator==(D, D) = default;
    friend auto operator<=>(D, D) = default;
};

} // namespace realfrac_test_cpp

// A specialisation of a qz template has to be declared in a namespace enclosing qz, which is why
// the test namespace is closed here and reopened afterwards.
template <>
struct qz::NumInstance<realfrac_test_cpp::D> : qz::NumDefaults<realfrac_test_cpp::D> {
    using D = realfrac_test_cpp::D;
    static D plus(D a, D b) { return {a.v + b.v}; }
    static D times(D a, D b) { return {a.v * b.v}; }
    static D negate(D a) { return {-a.v}; }
    static D abs(D a) { return {std::fabs(a.v)}; }
    // Both zeros fail the two comparisons and give +0.0.
    static D signum(D a) { return {a.v > 0 ? 1.0 : a.v < 0 ? -1.0 : 0.0}; }
    static D fromInteger(const NumDetail::Integer& i) {
        return {NumInstance<double>::fromInteger(i)};
    }
};
template <>
struct qz::FractionalInstance<realfrac_test_cpp::D> : qz::FractionalDefaults<realfrac_test_cpp::D> {
    using D = realfrac_test_cpp::D;
    static D divide(D a, D b) { return {a.v / b.v}; }
    // Literals such as D{0.5} bypass this; it serves generic code that starts from an exact ratio,
    // and it reuses the double conversion.
    static D fromRational(const NumDetail::Rational& r) {
        return {Lomen::Real::fromRationalDouble(r)};
    }
};
template <>
struct qz::FloatingInstance<realfrac_test_cpp::D> : qz::FloatingDefaults<realfrac_test_cpp::D> {
    using D = realfrac_test_cpp::D;
    static D pi() { return {3.0}; }
    static D exp(D a) { return {std::exp(a.v)}; }
    static D log(D a) { return {std::log(a.v)}; }
    static D sin(D a) { return {std::sin(a.v)}; }
    static D cos(D a) { return {std::cos(a.v)}; }
    static D sinh(D a) { return {std::sinh(a.v)}; }
    static D cosh(D a) { return {std::cosh(a.v)}; }
};

namespace realfrac_test_cpp {

TEST(FloatingDefaults, FollowTheClassFormulas) {
    // Equality is exact, so the order of operations matters: the default must compute exp (log x *
    // y) in just this form.
    EXPECT_EQ(qz::powerFloating(D{2.0}, D{3.0}), D{std::exp(std::log(2.0) * 3.0)});
    EXPECT_EQ(qz::sqrt(D{2.0}), D{std::exp(std::log(2.0) * 0.5)});
    // The base is the first argument: log 8 / log 2, not the inverse.
    EXPECT_EQ(qz::logBase(D{2.0}, D{8.0}), D{std::log(8.0) / std::log(2.0)});
    EXPECT_EQ(qz::tan(D{1.0}), D{std::sin(1.0) / std::cos(1.0)});
    EXPECT_EQ(qz::tanh(D{1.0}), D{std::sinh(1.0) / std::cosh(1.0)});
    // 1 + 1e-20 is already 1 in double, so the logarithm is 0, unlike the double instance, which
    // returns 1e-20.
    EXPECT_EQ(qz::log1p(D{1e-20}), D{0.0}); // the naive form loses the digits
    EXPECT_EQ(qz::expm1(D{1e-20}), D{0.0});
    // exp 0 = 1, so the default takes the logarithm of 1 + 1.
    EXPECT_EQ(qz::log1pexp(D{0.0}), D{std::log(2.0)});
    EXPECT_EQ(qz::log1mexp(D{-1.0}), D{std::log(1.0 - std::exp(-1.0))});
}

} // namespace realfrac_test_cpp
