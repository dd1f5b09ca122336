/*
 * Tests the numeric constants, the floating-point comparisons and the polynomial evaluators at
 * exact values and edge cases. Constants and signed zeros are compared by bit pattern, because ==
 * can neither separate the two zeros nor match a NaN. The ulp functions share one ordering of all
 * bit patterns, so distance, delta, stepping and within have to agree with each other. The
 * evaluators are checked on empty and single-coefficient input, where the way the recurrence
 * starts decides the result.
 */
#include "Numeric/Numbrel/Comparison.hpp"
#include "Numeric/Numbrel/Constants.hpp"
#include "Numeric/Polynomial.hpp"
#include "Numeric/Polynomial/Chebyshev.hpp"
#include "test_util.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace toolkit_test_cpp {

using namespace qz::Numeric::Numbrel::Constants;
using namespace qz::Numeric::Numbrel::Comparison;
using namespace qz::Numeric::Polynomial;
using namespace qz::Numeric::Polynomial::Chebyshev;

namespace {
const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(Constants, BitPatterns) {
    const std::pair<double, std::uint64_t> table[] = {
        {m_huge, 0x7fefffffffffffff},       {m_tiny, 0x0010000000000000},     {m_max_log, 0x40862e42fefa39ef},
        {m_min_log, 0xc086232bdd7abcd2},    {m_sqrt_2, 0x3ff6a09e667f3bcd},   {m_sqrt_2_pi, 0x40040d931ff62706},
        {m_2_sqrt_pi, 0x3ff20dd750429b6d},  {m_1_sqrt_2, 0x3fe6a09e667f3bcd}, {m_epsilon, 0x3cb0000000000000},
        {m_sqrt_eps, 0x3e50000000000000},   {m_ln_sqrt_2_pi, 0x3fed67f1c864beb5},
        {m_eulerMascheroni, 0x3fe2788cfc6fb619}, {m_pos_inf, 0x7ff0000000000000}, {m_neg_inf, 0xfff0000000000000},
    };
    for (const auto& [v, w] : table) EXPECT_EQ(bitsOf(v), w);
    EXPECT_EQ(m_max_exp, 1024);
    EXPECT_EQ(m_huge, 1.7976931348623157e308);
    EXPECT_EQ(m_tiny, 2.2250738585072014e-308);
    // Both are powers of two, 2^-26 and 2^-52, so the square is exact and equality is fair to ask.
    EXPECT_EQ(m_sqrt_eps * m_sqrt_eps, m_epsilon);
}

TEST(Constants, NaNIsTheHardwareDivision) {
    // volatile forces the division to happen at run time; a compiler folding 0.0 / 0.0 could
    // choose a NaN with another sign bit.
    volatile double z = 0.0;
    EXPECT_TRUE(std::isnan(m_NaN()));
    EXPECT_EQ(bitsOf(m_NaN()), bitsOf(z / z));
#if defined(__x86_64__)
    // x86-64 sets the sign bit of the NaN it produces for an invalid operation; other processors
    // may not, hence the guard.
    EXPECT_EQ(bitsOf(m_NaN()), 0xfff8000000000000ULL);
#endif
}

TEST(Comparison, RelativeError) {
    // Two zeros need their own case, since dividing by the larger magnitude would give 0/0.
    EXPECT_EQ(relativeError(0.0, -0.0), 0);
    EXPECT_EQ(relativeError(0, 5), 1);
    EXPECT_TRUE(std::isnan(relativeError(1, nan_)));
    EXPECT_TRUE(std::isnan(relativeError(inf, 1)));
    EXPECT_FALSE(eqRelErr(1, 1, nan_));
    EXPECT_TRUE(eqRelErr(0.5, 1, 1.5));
    // The bound is strict: an error exactly equal to it is rejected.
    EXPECT_FALSE(eqRelErr(relativeError(1, 1.5), 1, 1.5));
}

TEST(Comparison, UlpDistanceAndDelta) {
    // The zeros are neighbours, not one point. From -5e-324 to 5e-324 the path is -5e-324, -0.0,
    // 0.0, 5e-324: three steps.
    EXPECT_EQ(ulpDistance(0.0, -0.0), 1u);
    EXPECT_EQ(ulpDistance(1.0, std::nextafter(1.0, 2.0)), 1u);
    EXPECT_EQ(ulpDistance(m_huge, m_pos_inf), 1u);
    EXPECT_EQ(ulpDistance(-5e-324, 5e-324), 3u);
    // Distance is taken on bit patterns, so a NaN is 0 away from itself.
    EXPECT_EQ(ulpDistance(nan_, nan_), 0u);
    EXPECT_EQ(ulpDistance(m_neg_inf, m_pos_inf), 0xfff0000000000000ULL - 0x000fffffffffffffULL);
    EXPECT_EQ(ulpDelta(1.0, 1.0000000000000002), 1);
    EXPECT_EQ(ulpDelta(1.0000000000000002, 1.0), -1);
    // The unsigned distance, 0xffe0000000000001, does not fit in a positive signed 64-bit number;
    // read as signed it is -(2^53 - 1).
    EXPECT_EQ(ulpDelta(m_neg_inf, m_pos_inf), -9007199254740991);
}

TEST(Comparison, AddUlpsAndWithin) {
    EXPECT_BITS(addUlps(1, m_huge), m_pos_inf);
    EXPECT_BITS(addUlps(1, 1.0), 1.0000000000000002);
    EXPECT_BITS(addUlps(-1, 0.0), -0.0);
    EXPECT_BITS(addUlps(-1, -0.0), -5e-324);
    // Two steps up from -5e-324 pass through -0.0 and reach 0.0.
    EXPECT_BITS(addUlps(2, -5e-324), 0.0);
    EXPECT_TRUE(std::isnan(addUlps(1, m_pos_inf)));
    EXPECT_BITS(addUlps(-3, addUlps(3, 0.1)), 0.1);
    for (double x : {0.0, -1.5, inf, nan_}) {
        EXPECT_TRUE(within(0, x, x));
        // A negative bound must match nothing; converted to unsigned it would become huge and
        // match almost everything.
        EXPECT_FALSE(within(-1, x, x));
    }
    EXPECT_TRUE(within(1, 0.0, -0.0));
    EXPECT_FALSE(within(0, 0.0, -0.0));
}

TEST(Polynomial, Horner) {
    const std::vector<double> c{1, 2, 3};
    EXPECT_EQ(evaluatePolynomial(2.0, c), 17);
    EXPECT_EQ(evaluatePolynomial(2.0, std::vector<double>{}), 0);
    // A lone coefficient comes back without being multiplied by the point. Starting the recurrence
    // from 0 would compute 0 * NaN and spoil the result.
    EXPECT_EQ(evaluatePolynomial(nan_, std::array<double, 1>{5}), 5);
    EXPECT_EQ(evaluatePolynomial(inf, std::array<double, 1>{5}), 5);
    EXPECT_EQ(evaluatePolynomial(3L, std::vector<long>{1, 1, 1}), 13);
    EXPECT_EQ(evaluateEvenPolynomial(2.0, std::vector<double>{1, 1}), 5);
    EXPECT_EQ(evaluateOddPolynomial(2.0, std::vector<double>{1, 1}), 10);
    // The odd form multiplies the even sum by the point at the end: -3 * 0 is -0.0, and inf * 0
    // below is NaN.
    EXPECT_BITS(evaluateOddPolynomial(-3.0, std::vector<double>{}), -0.0);
    EXPECT_TRUE(std::isnan(evaluateOddPolynomial(inf, std::vector<double>{})));
    // Coefficient views of any kind give the same result.
    const double raw[] = {1, 2, 3};
    EXPECT_EQ(evaluatePolynomial(0.3, std::span<const double>(raw)), evaluatePolynomial(0.3, c));
}

TEST(Polynomial, ListFormsMatchVectorForms) {
    const std::vector<double> c{0.5, -1.25, 3.0, 1e-3};
    for (double x : {0.0, 0.7, -2.5, 1e10}) {
        EXPECT_BITS(evaluatePolynomialL(x, c), evaluatePolynomial(x, c));
        EXPECT_BITS(evaluateEvenPolynomialL(x, c), evaluateEvenPolynomial(x, c));
        EXPECT_BITS(evaluateOddPolynomialL(x, c), evaluateOddPolynomial(x, c));
    }
    EXPECT_BITS(evaluateOddPolynomialL(-3.0, std::vector<double>{}), -0.0);
}

TEST(Chebyshev, Clenshaw) {
    EXPECT_EQ(chebyshev(0.3, std::vector<double>{4.5}), 4.5);
    // 1 + 2*0.5 + 3*(2*0.25 - 1) = 0.5.
    EXPECT_EQ(chebyshev(0.5, std::vector<double>{1, 2, 3}), 0.5);
    EXPECT_TRUE(std::isnan(chebyshev(inf, std::vector<double>{1, 2})));
    // The coefficients after the first are taken as a slice; for an empty vector that asks for
    // length -1, so the call raises an error instead of returning 0.
    expectError([] { chebyshev(0.5, std::vector<double>{}); }, "Data.Vector.Generic.slice: invalid slice (1,-1,0)");
}

TEST(Chebyshev, Broucke) {
    EXPECT_EQ(chebyshevBroucke(0.5, std::vector<double>{}), 0.0);
    EXPECT_EQ(chebyshevBroucke(0.5, std::vector<double>{3}), 1.5);
    // This form halves the first coefficient, so {2, 2, 3} equals {1, 2, 3} in the Clenshaw test.
    // Empty input gives 0 here, not an error.
    EXPECT_EQ(chebyshevBroucke(0.5, std::vector<double>{2, 2, 3}), 0.5);
}

// False only if evaluatePolynomial rejects the types in its signature; a mismatch found inside its
// body would stop compilation instead.
template <class X, class V>
concept Evaluable = requires(const X& x, const V& v) { evaluatePolynomial(x, v); };

TEST(Polynomial, OverANumTypeAndOnlyAtThePointsType) {
    const std::vector<UserInt> c{{1}, {2}, {3}};
    EXPECT_EQ(evaluatePolynomial(UserInt{2}, c), UserInt{17}); // 1 + 2*2 + 3*4
    // 1 + 2*4 + 3*16 = 57, and the odd form multiplies that by 2 to give 114.
    EXPECT_EQ(evaluateEvenPolynomial(UserInt{2}, c), UserInt{57}); // at 4
    EXPECT_EQ(evaluateOddPolynomial(UserInt{2}, c), UserInt{114});
    EXPECT_EQ(evaluatePolynomial(UserInt{2}, std::vector<UserInt>{}), UserInt{0});
    // Coefficients of another type than the point's are refused rather than converted.
    static_assert(!Evaluable<int, std::vector<double>> && Evaluable<double, std::vector<double>>);
    EXPECT_EQ(evaluatePolynomial(2.0, std::vector<double>{0.5, 0.5}), 1.5);
}

}  // namespace toolkit_test_cpp
