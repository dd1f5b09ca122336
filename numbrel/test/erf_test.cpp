/*
 * Checks the error function bindings against the C library and the two inverses against their
 * ends, symmetries and reference values. The inverses are also rebuilt by hand from guessInvErfc
 * and two calls of invErfcHalleyStep, which fixes the number of steps and the form of the residual
 * bit for bit.
 */
#include "Numeric/SpecFunctions/Compat.hpp"
#include "Numeric/SpecFunctions/Internal.hpp"
#include "test_util.hpp"

#include <cmath>
#include <limits>

namespace erf_test_cpp {

using namespace qz::Numeric::SpecFunctions::Internal;

namespace {
const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(Erf, CLibraryBindings) {
    // The calls are fully qualified because a global erf from the C header could make the
    // unqualified name ambiguous.
    for (double x : {-3.0, -0.1, 0.0, 0.5, 6.0, inf}) {
        EXPECT_BITS(qz::Numeric::SpecFunctions::Internal::erf(x), std::erf(x));
        EXPECT_BITS(qz::Numeric::SpecFunctions::Internal::erfc(x), std::erfc(x));
        EXPECT_BITS(qz::Numeric::SpecFunctions::Compat::erf(x), std::erf(x));
        EXPECT_BITS(qz::Numeric::SpecFunctions::Compat::c_erfc(x), std::erfc(x));
    }
}

TEST(InvErfc, EndsAndErrors) {
    EXPECT_BITS(invErfc(0), inf);
    EXPECT_BITS(invErfc(-0.0), inf);
    EXPECT_BITS(invErfc(2), -inf);
    // The first entry is the next double above 2, and -1e-300 shows that a tiny negative is
    // refused although -0.0 is accepted. NaN fails ordered comparisons, so the range test must be
    // phrased to reject it. The texts also fix the number format: 3 prints as 3.0 and 1e7 as
    // 1.0e7.
    const std::pair<double, const char*> bad[] = {
        {2.0000000000000004, "2.0000000000000004"}, {-1e-300, "-1.0e-300"}, {nan_, "NaN"},
        {inf, "Infinity"}, {3, "3.0"}, {-0.5, "-0.5"}, {1e7, "1.0e7"}};
    // The init-capture copies p, since a structured binding cannot be captured by name before
    // C++20.
    for (const auto& [p, text] : bad)
        expectError([p = p] { invErfc(p); }, std::string("Numeric.SpecFunctions.invErfc: p must be in [0,2] got ") + text);
}

TEST(InvErfc, StepsAndSymmetry) {
    // The guess alone is rough: at 1 it misses zero by 2.4e-6, and at 0.5 it is off by about
    // 0.002. The refinement steps bring both below 1e-15.
    EXPECT_EQ(guessInvErfc(1), 2.4291388975871176e-06);
    EXPECT_EQ(guessInvErfc(0.5), 0.47498778026792926);
    // Follows from erfc(-x) = 2 - erfc(x), with 1.5 = 2 - 0.5.
    EXPECT_BITS(invErfc(1.5), -invErfc(0.5));
    EXPECT_NEAR(invErfc(0.5), 0.476936276204470, 1e-15);
    EXPECT_LT(std::fabs(invErfc(1)), 1e-15);
    const double x = invErfc(1e-300);
    EXPECT_NEAR(x, 26.2094699605161, 1e-12);
    EXPECT_NEAR(std::erfc(x), 1e-300, 8 * 2.2e-16 * 1e-300);
    // Two Halley steps from the guess, nothing more.
    const double x0 = guessInvErfc(0.3);
    const double x1 = invErfcHalleyStep(std::erfc(x0) - 0.3, x0);
    EXPECT_BITS(invErfc(0.3), invErfcHalleyStep(std::erfc(x1) - 0.3, x1));
}

TEST(InvErf, EndsAndErrors) {
    EXPECT_BITS(invErf(1), inf);
    EXPECT_BITS(invErf(-1), -inf);
    for (double p : {1.0000000000000002, nan_, -2.0})
        expectError([p] { invErf(p); }, "invErf: p must in [-1,1] range");
}

TEST(InvErf, ValuesAndOddness) {
    EXPECT_NEAR(invErf(0.5), 0.476936276204470, 1e-15);
    for (double p : {1e-10, 0.1, 0.5, 0.9, 0.999999}) EXPECT_BITS(invErf(-p), -invErf(p)) << p;
    // The guess takes 1 - a, but the residual is a - erf(x), which equals erfc(x) - (1 - a)
    // without the rounding of 1 - a.
    const double a = 0.7;
    const double x0 = guessInvErfc(1 - a);
    const double x1 = invErfcHalleyStep(a - std::erf(x0), x0);
    EXPECT_BITS(invErf(a), invErfcHalleyStep(a - std::erf(x1), x1));
}

TEST(InvErf, TinyArgumentsKeepSignAndDigits) {
    // The first term sqrt(pi)/2 * p: the iteration from 1 - |p| cannot resolve such p.
    EXPECT_BITS(invErf(0.0), 0.0);
    EXPECT_BITS(invErf(-0.0), -0.0);
    // 5e-324 is the smallest positive double; 0.886 of it rounds back to itself rather than to
    // zero, so even there the result keeps its sign and is nonzero.
    for (double p : {1e-300, 1e-33, 1e-20, 5e-324}) {
        EXPECT_BITS(invErf(p), p * 0.886226925452758) << p;
        EXPECT_BITS(invErf(-p), -(p * 0.886226925452758)) << p;
        EXPECT_GE(invErf(p), 0.0);
    }
    // Across the switch the two ways agree closely.
    EXPECT_NEAR(invErf(1e-17) / (1e-17 * 0.886226925452758), 1.0, 1e-3);
}

}  // namespace erf_test_cpp
