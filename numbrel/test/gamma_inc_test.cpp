/*
 * Compares the incomplete gamma function and its inverse with reference values, closed forms and
 * each other. Points at the ends of the domain come first, then values spread over the computation
 * schemes, then two schemes rebuilt term by term and compared bit for bit. The inverse is checked
 * mainly by feeding its result back into the forward function, so a fault in the forward function
 * can surface in the inverse tests too. The tests keep no state between them and can run in any
 * order.
 */
#include "Numeric/SpecFunctions/Internal.hpp"
#include "test_util.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace gamma_inc_test_cpp {

using namespace qz::Numeric::SpecFunctions::Internal;

namespace {
const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(IncompleteGamma, EndsAndErrors) {
    EXPECT_EQ(incompleteGamma(1, 0), 0);
    EXPECT_EQ(incompleteGamma(3, inf), 1);
    // The ends of x win over a NaN shape: x = 0 gives 0 and infinite x gives 1 whatever the shape,
    // so both have to be decided before NaN can spread.
    EXPECT_EQ(incompleteGamma(nan_, 0), 0);
    EXPECT_EQ(incompleteGamma(nan_, inf), 1);
    EXPECT_TRUE(std::isnan(incompleteGamma(nan_, 2)));
    EXPECT_TRUE(std::isnan(incompleteGamma(2, nan_)));
    expectError([] { incompleteGamma(0, 1); }, "incompleteGamma: Domain error z=0.0 x=1.0");
    expectError([] { incompleteGamma(1, -1); }, "incompleteGamma: Domain error z=1.0 x=-1.0");
    expectError([] { incompleteGamma(-1, 2); }, "incompleteGamma: Domain error z=-1.0 x=2.0");
}

TEST(IncompleteGamma, EveryRegionAgainstReference) {
    // (a, x, P) to 200 bits; the cases walk the six schemes and their seams.
    const double table[][3] = {
        {2.0, 1e-09, 4.999999996666667e-19},       {0.5, 1e-09, 3.568248231116126e-05},
        {0.5, 0.3, 0.5614219739190002},            {3.0, 0.3, 0.00359949318308947},
        {0.2, 0.8, 0.9282024229938035},            {5.0, 0.8, 0.0014113101458867355},
        {30.0, 31.0, 0.5953478209656109},          {300.0, 310.0, 0.7224887541718611},
        {5.0, 3.0, 0.18473675547622792},           {2.0, 10.0, 0.9995006007726127},
        {1182.5, 1180.0, 0.47486064257086535},     {100.0, 100.0, 0.5132987982791487},
        {0.5, 0.5, 0.6826894921370859},            {0.5, 1.1, 0.8619892624313404},
        {20.0, 21.0, 0.6157372277356579},
    };
    // The tolerance scales with the expected value: the first row, near 5e-19, is held to about
    // 7e-33, where a fixed 1e-14 would accept even 0.
    for (const auto& r : table) EXPECT_NEAR(incompleteGamma(r[0], r[1]), r[2], 64 * 2.3e-16 * r[2]) << r[0] << " " << r[1];
    // With shape 1 the function is 1 - exp(-x). expm1 keeps the digits that the plain subtraction
    // would lose at x = 1e-10.
    for (double x : {1e-10, 0.3, 0.7, 1.5, 5.0, 40.0}) EXPECT_NEAR(incompleteGamma(1, x), -std::expm1(-x), 1e-15) << x;
}

TEST(IncompleteGamma, TinyArgumentExpansion) {
    const double a = 2, x = 1e-9;
    // The leading power term with one correction: 1e-18 / 2 times 1 - 2e-9 / 3 gives
    // 4.9999999967e-19, the first row of the table above. The comparison is by bits, so regrouping
    // the factors on either side can break it.
    EXPECT_BITS(incompleteGamma(a, x), (std::pow(x, a) / a) / std::exp(logGamma(a)) * (1 - a * x / (a + 1)));
}

TEST(IncompleteGamma, TemmeAtTheCentre) {
    // mu = 0, eta = 0: only beta_0 survives.
    const auto& d = coefD();
    EXPECT_EQ(d.size(), 22u);
    EXPECT_EQ(bitsOf(d[1]), 0xbfd5555555555556ULL);
    std::array<double, 21> beta{};
    // Two seeds are needed because each step reads the entry two places up: beta[18] = d[19] + 20
    // * beta[20] / 100. The loop therefore has to run downwards.
    beta[20] = d[21];
    beta[19] = d[20];
    for (int m = 18; m >= 0; --m)
        beta[static_cast<std::size_t>(m)] = d[static_cast<std::size_t>(m + 1)] + ((m + 2) * beta[static_cast<std::size_t>(m + 2)]) / 100.0;
    // The erfc half gives exactly 0.5 and the correction adds about 0.0133, in line with the
    // 0.51329879 listed for (100, 100).
    const double expected =
        0.5 * std::erfc(-0.0) - (std::exp(100 * 0.0) / std::sqrt(6.283185307179586 * 100)) * (beta[0] / std::exp(logGammaCorrection(100)));
    EXPECT_BITS(incompleteGamma(100, 100), expected);
}

TEST(InvIncompleteGamma, EndsAndErrors) {
    for (double a : {0.3, 1.0, 7.5}) {
        EXPECT_EQ(invIncompleteGamma(a, 0), 0);
        EXPECT_BITS(invIncompleteGamma(a, 1), inf);
    }
    EXPECT_EQ(invIncompleteGamma(nan_, 0), 0);
    EXPECT_TRUE(std::isnan(invIncompleteGamma(nan_, 0.5)));
    EXPECT_TRUE(std::isnan(invIncompleteGamma(2, nan_)));
    expectError([] { invIncompleteGamma(0, 0.5); },
                "Numeric.SpecFunctions.invIncompleteGamma: a must be positive. a=0.0 p=0.5");
    expectError([] { invIncompleteGamma(1, 1.5); },
                "Numeric.SpecFunctions.invIncompleteGamma: p must be in [0,1] range. a=1.0 p=1.5");
}

TEST(InvIncompleteGamma, HugeShapes) {
    // The median of the gamma law is a - 1/3 + O(1/a); its 0.001 quantile is
    // a + z sqrt(a) + (z^2 - 1)/3 + O(1/sqrt(a)) with z the normal quantile (Cornish-Fisher).
    const double z = -3.090232306167813;
    for (double a : {1e10, 2e10, 1e12, 1e15, 1e16, 1e17, 1e18, 1e20, 1e300}) {
        SCOPED_TRACE(a);
        const double median = invIncompleteGamma(a, 0.5);
        // 1e-8 a is tight for small shapes but wide for large ones: at 1e17 it is 1e9, more than
        // the whole 9.8e8 offset of the low quantile. The check through incompleteGamma is what
        // pins the answer there.
        EXPECT_NEAR(median, a - 1.0 / 3, 1e-8 * a);
        EXPECT_NEAR(incompleteGamma(a, median), 0.5, 1e-6);
        // Beyond 1e30 the spread is below a step of x: the quantile is a.
        if (a > 1e30) continue;
        const double low = invIncompleteGamma(a, 0.001);
        EXPECT_NEAR(low, a + z * std::sqrt(a) + (z * z - 1) / 3, 1e-8 * a);
        EXPECT_NEAR(incompleteGamma(a, low), 0.001, 1e-6);
    }
}

TEST(InvIncompleteGamma, RoundTrips) {
    for (double a : {0.05, 0.5, 1.0, 2.5, 10.0, 150.0})
        for (double p : {1e-10, 0.01, 0.3, 0.5, 0.9, 0.999999}) {
            const double x = invIncompleteGamma(a, p);
            // Relative to p, so the 1e-10 quantile must come back to within 1e-17.
            EXPECT_NEAR(incompleteGamma(a, x), p, 1e-7 * p) << a << " " << p;
        }
}

}  // namespace gamma_inc_test_cpp
