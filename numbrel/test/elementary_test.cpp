/*
 * Pins the elementary special functions at their poles, at the ends of their domains and on both
 * sides of the switches between formulas. Bitwise checks are used where the sign of zero or the
 * exact order of operations matters, and tolerances where a rounded reference value is compared.
 */
#include "Numeric/SpecFunctions/Internal.hpp"
#include "test_util.hpp"

#include <cmath>
#include <limits>

namespace elementary_test_cpp {

using namespace qz::Numeric::SpecFunctions::Internal;

namespace {
const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(Digamma, PolesAndNonFinite) {
    // Doubles this large in size are whole numbers, so -1e20 and -1e300 are poles too. They lie
    // below the range of a 64-bit integer, so a pole test that casts to one would not be defined
    // for them.
    for (double x : {0.0, -0.0, -1.0, -3.0, -9223372036854775808.0, -1e20, -1e300}) EXPECT_BITS(digamma(x), -inf) << x;
    for (double x : {nan_, inf, -inf}) EXPECT_TRUE(std::isnan(digamma(x)));
}

TEST(Digamma, Values) {
    const std::pair<double, double> table[] = {
        {1, -0.577215664901533},  {2, 0.422784335098467},    {0.5, -1.96351002602142},
        {12, 2.44266167997581},   {100, 4.60016185273809},   {1e-7, -10000000.5772155},
        {-0.5, 0.0364899739785766}, {-2.5, 1.10315664064524},
    };
    // The relative part scales with the value: near -1e7 it allows about 4e-8, while for 0.036 the
    // 1e-15 floor dominates.
    for (const auto& [x, v] : table) EXPECT_NEAR(digamma(x), v, 4e-15 * std::fabs(v) + 1e-15) << x;
    // Reflection adds pi / tan(-pi x) to digamma(1 - x).
    EXPECT_BITS(digamma(-0.5), digamma(1.5) + 3.141592653589793 / std::tan(-0.5 * -3.141592653589793));
    // Small arguments use -gamma - 1/x + x * pi^2/6. The grouping is part of the check, as another
    // order could round differently.
    EXPECT_BITS(digamma(1e-6), (-0.5772156649015329 - 1 / 1e-6) + 1e-6 * 1.6449340668482264);
}

TEST(Log1pmx, Branches) {
    // The leading term is -x^2/2, so both zeros give negative zero. At 1e-20 the same term gives
    // -5e-41, although 1 + x rounds to 1 and a direct log would lose it.
    EXPECT_BITS(log1pmx(0), -0.0);
    EXPECT_BITS(log1pmx(-0.0), -0.0);
    EXPECT_EQ(log1pmx(1e-20), -5e-41);
    EXPECT_BITS(log1pmx(-1), -inf);
    expectError([] { log1pmx(-1.0000000000000002); }, "Domain error");
    // At infinity log(1 + x) - x is infinity minus infinity, hence NaN.
    EXPECT_TRUE(std::isnan(log1pmx(inf)));
    EXPECT_TRUE(std::isnan(log1pmx(nan_)));
    EXPECT_BITS(log1pmx(1.0), std::log(2.0) - 1);
    // Reference values to 200 bits; the series holds 32 ulps.
    const std::pair<double, double> table[] = {{0.95, -0.28217062742434457}, {-0.95, -2.0457322735539902},
                                               {0.3, -0.03763573553250894}, {-1e-05, -5.0000333335833364e-11}};
    for (const auto& [x, v] : table) EXPECT_NEAR(log1pmx(x), v, 32 * 2.220446049250313e-16 * std::fabs(v)) << x;
    // The series' exact patterns, one sum and one power per term in order, stopping after the first
    // term below epsilon of the sum. Just above -0.95 it runs ~530 terms and lands ~49 ulps from the
    // true value (-1.9923862271068014), so a reordered or compensated sum would show here.
    const std::pair<double, std::uint64_t> series[] = {{-0.9471075, 0xbfffe0d06166cabaULL},
                                                       {-0.95, 0xc0005da8e1da49e2ULL},
                                                       {0.95, 0xbfd20f15642b7aa4ULL},
                                                       {-0.5, 0xbfc8b90bfbe8e7baULL}};
    for (const auto& [x, b] : series) EXPECT_EQ(bitsOf(log1pmx(x)), b) << x;
}

TEST(Sinc, Branches) {
    EXPECT_EQ(sinc(0), 1);
    EXPECT_EQ(sinc(1e-9), 1);
    // The next term, x^4/120, is about 8e-23 here and cannot change the result. At 0.001 it is
    // about 8e-15, above the spacing of doubles near 1, so that case needs it.
    EXPECT_BITS(sinc(1e-5), 1 - (1e-5 * 1e-5) / 6);
    const double y = 0.001 * 0.001;
    EXPECT_BITS(sinc(0.001), (1 - y / 6) + (y * y) / 120);
    for (double x : {inf, -inf, nan_}) EXPECT_TRUE(std::isnan(sinc(x)));
    EXPECT_BITS(sinc(3.141592653589793), std::sin(3.141592653589793) / 3.141592653589793);
    EXPECT_NEAR(sinc(3.141592653589793), 3.9e-17, 1e-18);
}

TEST(Log2, BitSearch) {
    // The result is the floor of the logarithm: 1023 gives 9 and 1024 gives 10. INT64_MAX is 2^63
    // - 1, so its highest set bit is 62.
    const std::pair<Int, Int> table[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {1023, 9}, {1024, 10}, {INT64_MAX, 62}};
    for (const auto& [v, r] : table) EXPECT_EQ(log2(v), r) << v;
    expectError([] { log2(Int{-3}); }, "Numeric.SpecFunctions.log2: nonpositive input, got -3");
    expectError([] { log2(Int{0}); }, "Numeric.SpecFunctions.log2: nonpositive input, got 0");
}

}  // namespace elementary_test_cpp
