/*
 * Checks the inverse of the regularized incomplete beta function in two stages. The starting guess
 * is compared with values and formulas for its separate cases, including the boundaries between
 * them. The full inverse is then checked at its ends, on bad arguments and by putting its result
 * back into incompleteBeta. The guess takes the logarithm of the beta function as its first
 * argument, so each call computes it from the same p and q that follow.
 */
#include "Numeric/Numbrel/Comparison.hpp"
#include "Numeric/SpecFunctions/Internal.hpp"
#include "test_util.hpp"

#include <cmath>
#include <limits>

namespace inv_beta_test_cpp {

using namespace qz::Numeric::SpecFunctions::Internal;
using qz::Numeric::Numbrel::Comparison::addUlps;

TEST(InvIncBetaGuess, Cases) {
    const double pi = 3.141592653589793;
    // x0 is the expected guess, not the true inverse. For p = 2, q = 3, a = 0.2, B is 1/12 and the
    // guess is sqrt(0.2 * 2 / 12) = 0.1825742.
    const struct {
        double p, q, a, x0, tol;
    } table[] = {
        {0.5, 0.5, 0.2, 0.0898302, 1e-7},   // 1
        {2, 3, 0.2, 0.1825742, 1e-7},       // 2
        {10, 5, 0.3, 0.6078185, 1e-7},      // 5
        {1.5, 0.6, 0.5, 0.7780292, 1e-7},   // 6, T' > 1
        {0.8, 7, 0.3, 0.0325643, 1e-7},     // 6, fallback
        {20, 2, 0.3, 0.88776307590, 1e-7},  // 4
    };
    for (const auto& c : table) EXPECT_NEAR(invIncBetaGuess(logBeta(c.p, c.q), c.p, c.q, c.a), c.x0, c.tol) << c.p << " " << c.q;
    // With p = q = 1/2, B is pi, so a p B = 0.1 pi, and the power 1/p squares it. z / (z + 1) is
    // then about 0.08983, as in the first row.
    const double z = (0.1 * pi) * (0.1 * pi);
    EXPECT_NEAR(invIncBetaGuess(std::log(pi), 0.5, 0.5, 0.2), z / (z + 1), 1e-15);
    EXPECT_BITS(invIncBetaGuess(logBeta(2, 3), 2, 3, 0.2), std::exp((std::log(0.2 * 2) + logBeta(2, 3)) / 2));
    // For p = q = 1 the function is I_x = x, so the guess already has to be a itself.
    for (double a : {0.1, 0.4, 0.9}) EXPECT_NEAR(invIncBetaGuess(logBeta(1, 1), 1, 1, a), a, 1e-15);
}

TEST(InvIncBetaGuess, CaseBoundaries) {
    // Case 3 keeps pow(pow(a, p B), 1/p).
    const double B = std::exp(logBeta(0.5, 2));
    // B is 4/3 here, so the inner power is 0.1^(2/3), about 0.215, and squaring it gives about
    // 0.046.
    EXPECT_BITS(invIncBetaGuess(logBeta(0.5, 2), 0.5, 2, 0.1), std::pow(std::pow(0.1, 0.5 * B), 1 / 0.5));
    // p = 8, q = 2: ratio exactly 4 is case 5.
    const double a = 0.3, rho = std::sqrt(-(std::log(a) + std::log(a)));
    // A rational approximation of the normal quantile with upper tail a; for 0.3 it is about 0.52.
    const double y = rho - (rho * 0.27061 + 2.30753) / ((rho * 0.04481 + 0.99229) * rho + 1);
    // s1 and s2 are 1 / (2p - 1) and 1 / (2q - 1), which makes h equal to 5 up to rounding.
    const double s1 = 1 / 15.0, s2 = 1 / 3.0, h = 2 / (s1 + s2), l = (y * y - 3) / 6;
    const double w = y * std::sqrt(h + l) / h - (s2 - s1) * ((l + 0.8333333333333334) - 2 / (h * 3));
    EXPECT_BITS(invIncBetaGuess(logBeta(8, 2), 8, 2, a), 8 / (8 + 2 * std::exp(w + w)));
    // 8.1 / 2 is just above 4 and takes the other case, whose guess lies within 1e-6 of the full
    // inverse.
    EXPECT_NEAR(invIncBetaGuess(logBeta(8.1, 2), 8.1, 2, a), invIncompleteBeta(8.1, 2, a), 1e-6);
}

TEST(InvIncompleteBeta, EndsAndErrors) {
    EXPECT_EQ(invIncompleteBeta(2, 3, 0), 0);
    EXPECT_EQ(invIncompleteBeta(2, 3, 1), 1);
    // A zero a is returned with its sign, which only a comparison of bits can show.
    EXPECT_BITS(invIncompleteBeta(2, 3, -0.0), -0.0);
    expectError([] { invIncompleteBeta(0, 3, 0.5); },
                "Numeric.SpecFunctions.invIncompleteBeta p <= 0 || q <= 0.  p=0.0 q=3.0 a=0.5");
    expectError([] { invIncompleteBeta(2, -1, 0.5); },
                "Numeric.SpecFunctions.invIncompleteBeta p <= 0 || q <= 0.  p=2.0 q=-1.0 a=0.5");
    // Both the shape and a are invalid; the shape is reported, so it must be tested first.
    expectError([] { invIncompleteBeta(0, 3, 7); },
                "Numeric.SpecFunctions.invIncompleteBeta p <= 0 || q <= 0.  p=0.0 q=3.0 a=7.0");
    expectError([] { invIncompleteBeta(2, 3, 1.5); },
                "Numeric.SpecFunctions.invIncompleteBeta x must be in [0,1].  p=2.0 q=3.0 a=1.5");
    expectError([] { invIncompleteBeta(2, 3, -0.1); },
                "Numeric.SpecFunctions.invIncompleteBeta x must be in [0,1].  p=2.0 q=3.0 a=-0.1");
}

TEST(InvIncompleteBeta, RoundTrips) {
    for (double p : {0.04, 0.3, 1.0, 2.5, 12.0, 60.0})
        for (double q : {0.04, 0.5, 1.0, 4.0, 30.0})
            for (double a : {1e-6, 0.002, 0.1, 0.5, 0.9, 0.999}) {
                const double x = invIncompleteBeta(p, q, a);
                ASSERT_GE(x, 0.0);
                ASSERT_LE(x, 1.0);
                // An answer rounded to 0 or 1 has no neighbourhood to test, so only its range is
                // checked.
                if (x > 0 && x < 1) {
                    // Near 1 with a tiny q, I_x moves by more than 1e-12 a per ulp of x: there the
                    // answer must be within a few ulps of the exact inverse instead.
                    const double lo = incompleteBeta(p, q, addUlps(-4, x)), hi = incompleteBeta(p, q, std::min(1.0, addUlps(4, x)));
                    const bool close = std::fabs(incompleteBeta(p, q, x) - a) <= 1e-12 * a || (lo <= a && a <= hi);
                    EXPECT_TRUE(close) << p << " " << q << " " << a << " " << incompleteBeta(p, q, x);
                }
            }
}

TEST(InvIncompleteBeta, UnconvergedUpdatesAreFinishedByBisection) {
    // Ten Halley updates leave I_x = 0.00251 here; the bisection brings it to a.
    const double x = invIncompleteBeta(0.04, 4, 0.002);
    // Relative to a: the result may miss 0.002 by no more than 2e-15.
    EXPECT_NEAR(incompleteBeta(0.04, 4, x), 0.002, 1e-12 * 0.002);
}

}  // namespace inv_beta_test_cpp
