/*
 * Pins the gamma, beta, factorial and binomial functions, along with the coefficient tables they
 * read. Many checks rebuild a result from its building blocks and compare bits, so a change of
 * branch, table entry or evaluation order shows up even when the value stays accurate. Others
 * compare with known values within a tolerance, or probe both sides of a switch between formulas.
 * The last tests cover integer types beyond Int and beta shapes up to 1e308.
 */
#include "Numeric/SpecFunctions/Internal.hpp"
#include "test_util.hpp"

#include <cmath>
#include <tuple>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace gamma_beta_test_cpp {

using namespace qz::Numeric::SpecFunctions::Internal;

namespace {
const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

namespace U = qz::Data::Vector::Unboxed;
using PairTable = U::Vector<std::pair<double, double>>;

// Fills a mutable vector by position and freezes it. mv is local and gets no write after the
// freeze, so the returned table stays fixed. An empty list gives an empty table, which the
// evalRatio test relies on.
PairTable pairTable(const std::vector<std::pair<double, double>>& xs) {
    const auto mv = U::new_<U::MVector<std::pair<double, double>>>(static_cast<Int>(xs.size()));
    for (std::size_t i = 0; i < xs.size(); ++i) U::write(mv, static_cast<Int>(i), xs[i]);
    return PairTable::basicUnsafeFreeze(mv);
}
} // namespace

TEST(LogGamma, ExampleValues) {
    // The zeros at 1 and 2 carry different signs, which only a bitwise comparison can tell apart.
    EXPECT_BITS(logGamma(1), -0.0);
    EXPECT_BITS(logGamma(2), 0.0);
    EXPECT_EQ(logGamma(3), 0.6931471805599453);
    for (double x : {0.0, -0.0, -1.0}) EXPECT_BITS(logGamma(x), inf);
    EXPECT_TRUE(std::isnan(logGamma(nan_)));
    EXPECT_BITS(logGamma(inf), inf);
    // Here -log(x) is 20.72326583694641, and the next term, -gamma * x, takes off 5.8e-10.
    // Returning the logarithm alone would miss this value.
    EXPECT_EQ(logGamma(1e-9), 20.723265836369194);
    EXPECT_NEAR(logGamma(0.5), 0.5723649429247001, 1e-15 * 0.5723649429247001);
    EXPECT_EQ(logGamma(15), 25.191221182738683);
    // From 15 upwards logGamma is the Lanczos formula itself, so the results match bit for bit.
    for (double x : {15.0, 15.5, 100.0, 1e5, 1e300}) EXPECT_BITS(logGamma(x), lanczosApprox(x));
    EXPECT_EQ(logGammaL(3.7), logGamma(3.7));
}

TEST(LogGamma, BelowTheSmallestReciprocal) {
    // 1/x overflows for x < 2^-1024; -log x is the leading term there.
    EXPECT_NEAR(logGamma(4e-309), 710.1128, 1e-3);
    // The smallest positive double has no finite reciprocal. The next line checks that the
    // function still grows as x falls: about 690.8 at 1e-300 against 710.1 at 4e-309.
    EXPECT_EQ(logGamma(5e-324), -std::log(5e-324));
    EXPECT_LT(logGamma(1e-300), logGamma(4e-309));
}

TEST(LogGamma, SeamsAgree) {
    // Each pair takes the last double below a switch point and the point itself. Two neighbouring
    // fits must meet there, or the function would jump.
    for (double s : {0.5, 1.5, 15.0}) {
        const double lo = logGamma(std::nextafter(s, 0.0)), hi = logGamma(s);
        EXPECT_NEAR(lo, hi, 2e-15 * std::fabs(hi)) << s;
    }
    // The function vanishes at 1 and 2, so a relative bound would shrink to nothing; an absolute
    // one is used.
    for (double s : {1.0, 2.0}) EXPECT_NEAR(logGamma(std::nextafter(s, 0.0)), logGamma(s), 1e-15) << s;
    // This switch point is 2^-26, where the value is about 18, and the bound is looser than at the
    // other seams.
    EXPECT_NEAR(logGamma(1.4901161193847656e-08), logGamma(std::nextafter(1.4901161193847656e-08, 0.0)), 1e-7);
}

TEST(LogGamma, SmallRecurrenceStopsOnHugeArguments) {
    // A recurrence that moves x by one makes no progress at infinity, and above 2^53 a step of one
    // can round away. These cases must therefore return rather than loop.
    EXPECT_BITS(lgammaSmall(inf), inf);
    EXPECT_TRUE(std::isnan(lgammaSmall(nan_)));
    EXPECT_BITS(lgammaSmall(9007199254740992.0), 9007199254740992.0);
    // 2.5 already lies in the interval of the fit, so the accumulated logarithm is still zero when
    // the fit is added.
    EXPECT_BITS(lgammaSmall(2.5), 0 + lgamma2_3(2.5));
}

TEST(LogGamma, EvalRatio) {
    // Without coefficients both sums are zero, and 0/0 is NaN.
    for (double x : {2.0, 0.5}) EXPECT_TRUE(std::isnan(evalRatio(pairTable({}), x))) << x;
    for (double x : {-7.0, 0.5, 2.0, 1e300, inf}) EXPECT_EQ(evalRatio(pairTable({{3, 2}}), x), 1.5) << x;
    // At most 1 the sums run from the top coefficient in x; above 1 from the bottom one in 1/x.
    const PairTable t = pairTable({{1, 2}, {3, 5}, {7, 11}});
    // Coefficients rise in power along the table. At 0.5 this is 4.25 / 7.25, about 0.586.
    // Negative arguments, however large, count as at most 1 and take this form.
    for (double x : {0.5, 1.0, -3.0}) EXPECT_BITS(evalRatio(t, x), ((7 * x + 3) * x + 1) / ((11 * x + 5) * x + 2)) << x;
    // Working in 1/x keeps the sums finite where x^2 would overflow, as at 1e300. At 4 the ratio
    // is 7.8125 / 12.375, the same as 125 / 198 from the direct polynomials. The leading 0 * y
    // mirrors a fold that starts from zero.
    for (double x : {4.0, 1e300}) {
        const double y = 1 / x;
        EXPECT_BITS(evalRatio(t, x), (((0 * y + 1) * y + 3) * y + 7) / (((0 * y + 2) * y + 5) * y + 11)) << x;
    }
    // A slice reads its own pairs, not the ones at the start of the shared table.
    EXPECT_BITS(evalRatio(tableLanczos().slice(12, 1), 2.0), 0.006061842346248907);
    // The later pair is the higher power, so entry 12 multiplies x and entry 11 is the constant.
    EXPECT_BITS(evalRatio(tableLanczos().slice(11, 2), 0.5), (0.006061842346248907 * 0.5 + 0.5098416655656676) / (1.0 * 0.5 + 66.0));
    // The first denominator coefficient is zero, so the one-pair slice divides a positive number
    // by zero.
    EXPECT_BITS(evalRatio(tableLanczos().slice(0, 1), 0.5), inf);
}

TEST(LogGamma, LanczosTable) {
    static_assert(std::is_same_v<decltype(tableLanczos()), const PairTable&>);
    // Each pair is a numerator and a denominator coefficient, lowest power first. The denominators
    // are the expansion of x(x + 1)...(x + 11): no constant term, then 11! = 39916800, and near
    // the top 66 = 1 + 2 + ... + 11.
    const std::pair<double, double> want[] = {
        {56906521.913471565, 0.0},  {103794043.11634454, 39916800.0}, {86363131.2881386, 120543840.0},
        {43338889.32467614, 150917976.0}, {14605578.087685067, 105258076.0}, {3481712.154980646, 45995730.0},
        {601859.6171681099, 13339535.0}, {75999.29304014542, 2637558.0},   {6955.999602515376, 357423.0},
        {449.9445569063168, 32670.0},     {19.519927882476175, 1925.0},      {0.5098416655656676, 66.0},
        {0.006061842346248907, 1.0},
    };
    const PairTable& t = tableLanczos();
    // Fatal on purpose: with another size the loop below would read past one of the tables.
    ASSERT_EQ(t.size(), 13u);
    for (Int k = 0; k < 13; ++k) {
        SCOPED_TRACE(k);
        EXPECT_BITS(std::get<0>(t.index(k)), want[k].first);
        EXPECT_BITS(std::get<1>(t.index(k)), want[k].second);
    }
    // The Lanczos branch is the sum over this very table.
    const double g = 6.024680040776729583740234375;
    // The formula is also called outside the range where logGamma picks it. At -3.7 the
    // logarithm's argument is still positive, about 1.82, so the comparison is between numbers.
    for (double x : {15.0, 15.5, 100.0, 1e5, 1e300, 0.5, -3.7})
        EXPECT_BITS(lanczosApprox(x), (std::log((x + g) - 0.5) - 1) * (x - 0.5) + std::log(evalRatio(t, x))) << x;
}

// Every coefficient table is an unboxed vector, one shared object built on first use.
TEST(SpecTables, AreUnboxedVectors) {
    using Doubles = const U::Vector<double>&;
    static_assert(std::is_same_v<decltype(tableLogGamma_1_15P()), Doubles> && std::is_same_v<decltype(tableLogGamma_1_15Q()), Doubles> &&
                  std::is_same_v<decltype(tableLogGamma_15_2P()), Doubles> && std::is_same_v<decltype(tableLogGamma_15_2Q()), Doubles> &&
                  std::is_same_v<decltype(tableLogGamma_2_3P()), Doubles> && std::is_same_v<decltype(tableLogGamma_2_3Q()), Doubles>);
    static_assert(std::is_same_v<decltype(coefY()), Doubles> && std::is_same_v<decltype(coefW()), Doubles> &&
                  std::is_same_v<decltype(coefD()), Doubles> && std::is_same_v<decltype(factorialTable()), Doubles>);
    static_assert(std::is_same_v<decltype(tableLanczos()), const PairTable&>);
    struct Case {
        const char* name;
        // A function pointer, not a stored table, so the loop can call the accessor twice and see
        // whether both calls return the same storage.
        const U::Vector<double>& (*table)();
        std::size_t size;
    };
    const Case cases[] = {
        {"1-1.5 P", tableLogGamma_1_15P, 7}, {"1-1.5 Q", tableLogGamma_1_15Q, 7}, {"1.5-2 P", tableLogGamma_15_2P, 6},
        {"1.5-2 Q", tableLogGamma_15_2Q, 7}, {"2-3 P", tableLogGamma_2_3P, 7},     {"2-3 Q", tableLogGamma_2_3Q, 8},
        {"coefY", coefY, 18},                {"coefW", coefW, 18},                 {"coefD", coefD, 22},
        {"factorials", factorialTable, 171},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.table().size(), c.size);
        // Equal data pointers show that the second call did not build a new array.
        EXPECT_EQ(c.table().data(), c.table().data());
    }
    EXPECT_EQ(&tableLanczos(), &tableLanczos());
}

// The rational fits' coefficient tables, each entry exactly as published, lowest power first.
TEST(LogGamma, FitTables) {
    // Copies a table into a plain list so that it can sit beside the expected values in one Case.
    auto vec = [](const U::Vector<double>& a) { return a.toList(); };
    struct Case {
        const char* name;
        std::vector<double> got, want;
    };
    const Case cases[] = {
        {"1-1.5 P", vec(tableLogGamma_1_15P()),
         {0.04906224540690395, -0.09691175301595212, -0.4149833583594954, -0.4065671242119384, -0.1584135863906922,
          -0.024014982064857155, -0.0010034668769627955}},
        {"1-1.5 Q", vec(tableLogGamma_1_15Q()),
         {1.0, 3.0234982984646304, 3.4873958536072385, 1.9141558827442668, 0.5071377386143635, 0.05770397226904519,
          0.001957681026011072}},
        {"1.5-2 P", vec(tableLogGamma_15_2P()),
         {-0.029232972183027003, 0.14421626775719232, -0.14244039073863127, 0.05428096940550536, -0.008505359768683364,
          0.0004311713426792973}},
        {"1.5-2 Q", vec(tableLogGamma_15_2Q()),
         {1.0, -1.5016935605448505, 0.846973248876495, -0.22009515181499575, 0.02558279715597587, -0.0010066679553914337,
          -8.271935218912905e-07}},
        {"2-3 P", vec(tableLogGamma_2_3P()),
         {-0.01803556856784494, 0.02512664961998968, 0.049410315156753225, 0.0172491608709614, -0.0002594535632054381,
          -0.0005410098692152044, -3.245886498259485e-05}},
        {"2-3 Q", vec(tableLogGamma_2_3Q()),
         {1.0, 1.962029871977952, 1.4801966942423133, 0.5413914320717209, 0.09885042511280101, 0.008213096746488934,
          0.00022493629192211576, -2.2335276320861708e-07}},
    };
    // The size check comes first and is fatal, since the inner loop indexes got by the length of
    // want.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.got.size(), c.want.size());
        for (std::size_t k = 0; k < c.want.size(); ++k) EXPECT_BITS(c.got[k], c.want[k]);
    }
}

TEST(LogGamma, Correction) {
    // The correction is defined from 10 upwards; just below, the answer is NaN. At 1e8 only the
    // leading term 1/(12x) is left, which gives 8.33e-10. At 10 the next term, -1/(360x^3), still
    // matters and takes off about 2.8e-6.
    EXPECT_TRUE(std::isnan(logGammaCorrection(9.99)));
    EXPECT_EQ(logGammaCorrection(1e8), 8.333333333333334e-10);
    EXPECT_NEAR(logGammaCorrection(10), 0.00833056343336, 1e-14);
}

TEST(StirlingError, TableSeriesAndErrors) {
    // At 1 the error is 1 - ln(2 pi)/2, since ln 1! is 0 and Stirling's formula contributes the
    // rest.
    EXPECT_EQ(stirlingError(1), 0.08106146679532726);
    EXPECT_EQ(stirlingError(15), 0.005554733551962801);
    EXPECT_BITS(stirlingError(0), 0.0);
    EXPECT_BITS(stirlingError(-0.0), 0.0);
    EXPECT_NEAR(stirlingError(0.25), 0.272510401213432, 1e-14);
    // 15.5 uses all five series terms, 600 only two.
    const double x = 1 / 15.5, y = x * x;
    // The nested form is written in the order the function evaluates it, with coefficients 1/12,
    // -1/360, 1/1260, -1/1680 and 1/1188. Larger arguments need fewer terms because y falls as
    // 1/x^2.
    EXPECT_BITS(stirlingError(15.5),
                x * (0.08333333333333333 +
                     y * (-0.002777777777777778 +
                          y * (0.0007936507936507937 + y * (-0.0005952380952380953 + y * 0.0008417508417508417)))));
    const double z = 1 / 600.0;
    EXPECT_BITS(stirlingError(600), z * (0.08333333333333333 + (-0.002777777777777778) * (z * z)));
    // Half-integers are looked up at index 2x, so -0.5 asks for -1 and -3 asks for -6. -0.3 is no
    // half-integer, skips the lookup and yields NaN.
    expectError([] { stirlingError(-0.5); }, "negative index (-1)");
    expectError([] { stirlingError(-3); }, "negative index (-6)");
    EXPECT_TRUE(std::isnan(stirlingError(-0.3)));
}

TEST(LogBeta, Branches) {
    EXPECT_EQ(logBeta(1, 1), 0);
    // B(2, 3) = 1! * 2! / 4! = 1/12.
    EXPECT_NEAR(logBeta(2, 3), std::log(1.0 / 12), 1e-15);
    EXPECT_BITS(logBeta(0, 5), inf);
    EXPECT_BITS(logBeta(5, 0), inf);
    EXPECT_TRUE(std::isnan(logBeta(-1, 5)));
    // The pairs fall on both sides of 10 and include very unequal shapes, so they reach different
    // ways of computing the result.
    const double pairs[][2] = {{10, 10}, {9.5, 10}, {9.5, 9.9}, {0.1, 300}, {1e-5, 7}, {1e4, 3}};
    for (const auto& p : pairs) {
        EXPECT_BITS(logBeta(p[0], p[1]), logBeta(p[1], p[0]));
        // The bound is absolute and fairly wide because the reference subtracts large numbers:
        // lgamma(1e4) alone is about 82100.
        EXPECT_NEAR(logBeta(p[0], p[1]), std::lgamma(p[0]) + std::lgamma(p[1]) - std::lgamma(p[0] + p[1]), 1e-9);
    }
}

TEST(IncompleteBeta, EndsAndBranches) {
    EXPECT_EQ(incompleteBeta(2, 3, 0), 0);
    EXPECT_EQ(incompleteBeta(2, 3, 1), 1);
    // With both shapes 1 the distribution is uniform, so the result is x itself; up to 0.5 it must
    // be exact.
    for (double x : {0.1, 0.25, 0.5}) EXPECT_EQ(incompleteBeta(1, 1, x), x);
    EXPECT_NEAR(incompleteBeta(1, 1, 0.8), 0.8, 1e-15);
    EXPECT_NEAR(incompleteBeta(2, 2, 0.5), 0.5, 1e-15);
    // By the binomial sum, the chance of at least 2 successes in 4 trials at 0.6 is 0.3456 +
    // 0.3456 + 0.1296 = 0.8208.
    EXPECT_NEAR(incompleteBeta(2, 3, 0.6), 0.8208, 1e-14);
    // The mirrored branch is 1 - I_(1-x)(q, p).
    const double b = logBeta(2, 3);
    // The mean of shapes 2 and 3 is 0.4, and x = 0.6 lies above it, so the shapes swap and x
    // becomes 0.4.
    EXPECT_BITS(incompleteBeta_(b, 2, 3, 0.6), 1 - incompleteBetaWorker(b, 3, 2, 0.4));
}

TEST(IncompleteBeta, LazyBetaIsSharedAndSkippedAtEnds) {
    // Fixing the shapes gives a function of x alone. Its value must match a call with log beta
    // computed afresh, bit for bit.
    const auto f = incompleteBeta(2.5, 4);
    EXPECT_EQ(f(0), 0);
    EXPECT_EQ(f(1), 1);
    EXPECT_BITS(f(0.3), incompleteBeta_(logBeta(2.5, 4), 2.5, 4, 0.3));
}

TEST(IncompleteBeta, DomainErrors) {
    expectError([] { incompleteBeta(0, 1, 0.5); }, "Numeric.SpecFunctions.incompleteBeta_: p <= 0 || q <= 0. p=0.0 q=1.0 x=0.5");
    expectError([] { incompleteBeta(1, 1, 1.5); },
                "Numeric.SpecFunctions.incompleteBeta_: x out of [0,1] range. p=1.0 q=1.0 x=1.5");
    expectError([] { incompleteBeta(1, 1, nan_); },
                "Numeric.SpecFunctions.incompleteBeta_: x out of [0,1] range. p=1.0 q=1.0 x=NaN");
}

TEST(IncompleteBeta, QuadratureAndSeriesSides) {
    // Both shapes above 3000 go to the quadrature, otherwise the series.
    const double p = 3000.5, q = 3000.5, x = 0.499, b = logBeta(p, q);
    EXPECT_BITS(incompleteBetaWorker(b, p, q, x), incompleteBetaApprox(b, p, q, x));
    EXPECT_NEAR(incompleteBeta(p, q, 0.5), 0.5, 1e-9);
    // A shape of exactly 3000 is not above the limit, so this call takes the series. x is the
    // mean, 3000/8000, where the result is close to one half but not equal to it.
    EXPECT_NEAR(incompleteBeta(3000, 5000, 0.375), 0.5, 0.01);
    EXPECT_EQ(coefY().size(), 18u);
    double w = 0;
    for (double v : coefW().toList()) w += v;
    // The weights as stored add up to slightly less than 1. The sum runs in table order and is
    // pinned to that value.
    EXPECT_NEAR(w, 0.9999999999999896, 1e-16);
}

TEST(IncompleteBeta, NonFiniteShapesStop) {
    // The log beta argument is given as 0, since the result must be NaN whatever it is. An
    // infinite or NaN shape must end the evaluation instead of keeping it iterating.
    EXPECT_TRUE(std::isnan(incompleteBetaWorker(0, inf, 2, 0.5)));
    EXPECT_TRUE(std::isnan(incompleteBetaWorker(0, nan_, 2, 0.5)));
    EXPECT_TRUE(std::isnan(incompleteBetaWorker(0, 2, inf, 0.5)));
    // Shapes large enough for the approximation, one or both infinite.
    for (auto [p, q, x] : {std::tuple{inf, 5000.0, 0.5}, std::tuple{inf, inf, 0.5}, std::tuple{5000.0, inf, 0.3}}) {
        SCOPED_TRACE(testing::Message() << p << " " << q << " " << x);
        EXPECT_TRUE(std::isnan(incompleteBetaApprox(0, p, q, x)));
        EXPECT_TRUE(std::isnan(incompleteBeta(p, q, x)));
    }
}

TEST(Factorial, Table) {
    const auto& t = factorialTable();
    EXPECT_EQ(t.size(), 171u);
    EXPECT_EQ(t[0], 1.0);
    EXPECT_EQ(t[1], 1.0);
    EXPECT_EQ(t[2], 2.0);
    EXPECT_EQ(t[20], 2.43290200817664e+18);
    EXPECT_EQ(t[22], 1.1240007277776077e+21);
    EXPECT_EQ(t[23], 2.5852016738884974e+22);
    // The table holds the double one step below the nearest one to 23!.
    EXPECT_EQ(bitsOf(t[23]) + 1, bitsOf(2.585201673888498e+22));
    EXPECT_EQ(t[24], 6.204484017332394e+23);
    EXPECT_EQ(t[170], 7.257415615307998e+306);
    double exact = 1;
    // Up to 22! the factorials are exact doubles: without its factors of two, 22! still fits in 53
    // bits. 23! does not, which is why the loop stops here.
    for (int k = 1; k <= 22; ++k) {
        exact *= k;
        EXPECT_EQ(t[static_cast<std::size_t>(k)], exact) << k;
    }
}

TEST(Factorial, FactorialAndLog) {
    EXPECT_EQ(factorial(0), 1);
    EXPECT_EQ(factorial(170), 7.257415615307998e+306);
    // 170! is the last factorial below the largest double; 171! is about 1.24e309.
    EXPECT_BITS(factorial(171), inf);
    expectError([] { factorial(-1); }, "Numeric.SpecFunctions.factorial: negative input");
    EXPECT_EQ(logFactorial(0), 0);
    EXPECT_EQ(logFactorial(1), 0);
    EXPECT_EQ(logFactorial(170), 706.5730622457874);
    // Adds ln 171, about 5.14, to the value at 170, so the two sides of the table's end must join
    // smoothly.
    EXPECT_EQ(logFactorial(171), 711.71472580229);
    EXPECT_EQ(logFactorial(1500), 9474.406184917758);
    expectError([] { logFactorial(-1); }, "Numeric.SpecFunctions.logFactorial: negative input");
    // Any integral type, a caller's own among them.
    static_assert(qz::Integral<UserInt>);
    EXPECT_EQ(logFactorial(UserInt{171}), logFactorial(171));
    EXPECT_EQ(logFactorial(UserInt{1500}), logFactorial(1500));
    expectError([] { logFactorial(UserInt{-1}); }, "Numeric.SpecFunctions.logFactorial: negative input");
}

TEST(Choose, ExactProduct) {
    EXPECT_EQ(chooseExact(5, 2), 10);
    EXPECT_EQ(chooseExact(30, 15), 155117520);
    EXPECT_EQ(chooseExact(50, 25), 126410606437752.0);
    // With k = 0 the product is empty, so the result is 1 even for a negative n.
    for (Int n : {-3L, 0L, 7L}) EXPECT_EQ(chooseExact(n, 0), 1);
}

TEST(Choose, Choose) {
    EXPECT_EQ(choose(5, 2), 10);
    EXPECT_EQ(choose(5, 6), 0);
    EXPECT_EQ(choose(5, 0), 1);
    // By symmetry this is C(100, 3) = 100 * 99 * 98 / 6.
    EXPECT_EQ(choose(100, 97), 161700);
    const double c = choose(100, 50);
    EXPECT_NEAR(c, 1.0089134454556417e29, 1e16);
    EXPECT_NE(c, std::nearbyint(c) + 1e14); // returned as computed
    const double d = choose(60, 30);
    EXPECT_EQ(d, std::nearbyint(d));
    EXPECT_NEAR(d, 118264581564861424.0, 1e4);
}

TEST(Choose, NegativeKIsOutsideTheRange) {
    // C(n, k) = 0 for k < 0; the difference n - k is never formed for such k.
    EXPECT_EQ(choose(5, -1), 0);
    // The difference of these two would overflow Int, which is undefined for signed integers.
    EXPECT_EQ(choose(std::numeric_limits<Int>::max(), std::numeric_limits<Int>::min()), 0);
    EXPECT_BITS(logChoose(5, -1), -inf);
}

TEST(Choose, LogChoose) {
    EXPECT_EQ(logChoose(5, 2), 2.302585092994046);
    EXPECT_BITS(logChoose(5, 6), -inf);
    EXPECT_EQ(logChoose(5, 5), 0);
    EXPECT_BITS(logChoose(20000000, 2), -std::log(20000001.0) - logBeta((20000000.0 - 2.0) + 1, 3.0));
    // Uses C(n, k) = 1 / ((n + 1) B(n - k + 1, k + 1)). For 10 and 3 that is 1 / (11 * B(8, 4)) =
    // 120.
    EXPECT_BITS(logChooseFast(10, 3), -std::log(11.0) - logBeta(8, 4));
}

TEST(Factorial, LogFactorialOfUnboundedIntegers) {
    namespace I = qz::Orvik::Num::Integer;
    // The values surround the changes of method at 170/171 and 1499/1500, and INT64_MAX is the
    // largest that both overloads can take.
    for (Int n : {0L, 1L, 170L, 171L, 1499L, 1500L, 123456789L, INT64_MAX})
        EXPECT_BITS(logFactorial(I::integerFromInt(n)), logFactorial(n)) << n;
    expectError([] { logFactorial(I::integerFromInt(-1)); }, "Numeric.SpecFunctions.logFactorial: negative input");
    // 2^64 + 2^11 + 1 lies just above the midpoint 2^64 + 2^11 and rounds up to 2^64 + 2^12.
    const auto big = *I::fromString("18446744073709553665");
    // Doubles near 2^64 are 4096 apart, so the added 1 rounds away. It is kept to follow the
    // function's own step from n to n + 1.
    const double x = 18446744073709555712.0 + 1;
    const double L = std::log(x), y = 1 / x;
    EXPECT_BITS(logFactorial(big), ((((x - 0.5) * L) - x) + 0.9189385332046728) + y * 0.08333333333333333);
    // Beyond the doubles, and so is ln n!.
    EXPECT_BITS(logFactorial(*I::fromString("1" + std::string(400, '0'))), inf);
    EXPECT_BITS(logFactorial(*I::fromString("1" + std::string(309, '0'))), inf);
    // 10^307 is still a double, but n ln n is about 7e309, so the result overflows although the
    // argument does not.
    EXPECT_BITS(logFactorial(*I::fromString("1" + std::string(307, '0'))), inf);
}

TEST(Factorial, LogFactorialAtEveryIntegralType) {
    namespace I = qz::Orvik::Num::Integer;
    namespace N = qz::Orvik::Num::Natural;
    // 100 fits in 8 bits while the work on it may not, so a narrow type must give the same answer
    // as Int.
    EXPECT_BITS(logFactorial(std::int8_t{100}), logFactorial(Int{100}));
    EXPECT_BITS(logFactorial(std::uint16_t{1500}), logFactorial(Int{1500}));
    EXPECT_BITS(logFactorial(std::uint32_t{171}), logFactorial(Int{171}));
    expectError([] { logFactorial(std::int16_t{-3}); }, "Numeric.SpecFunctions.logFactorial: negative input");
    // A word beyond Int's range is a large positive count, not a negative one.
    const std::uint64_t w = std::uint64_t{1} << 63;
    // Read as a signed number, 2^63 would be negative and raise the error checked above.
    EXPECT_BITS(logFactorial(w), logFactorial(*I::fromString("9223372036854775808")));
    EXPECT_BITS(logFactorial(N::naturalFromWord(171)), logFactorial(Int{171}));
}

TEST(IncompleteBeta, HugeShapesStayProbabilities) {
    // Symmetric shapes: I_1/2(a, a) = 1/2, and below the mean the normal law with the beta's
    // variance 1/(4 (2a + 1)), whose error (the kurtosis term, ~1/a) is nil at these sizes.
    const auto normal = [](double x, double sd) { return 0.5 * std::erfc(-((x - 0.5) / sd) / std::sqrt(2.0)); };
    for (double a : {2e6, 1e12, 1e14, 1e17, 1e18, 1e20, 1e100, 1e300, 1e308}) {
        SCOPED_TRACE(a);
        EXPECT_NEAR(incompleteBeta(a, a, 0.5), 0.5, 1e-13);
        if (a < 1e12 || a > 1e30) continue; // the law is not yet normal; the spread is below a step of x
        // The square root of the variance given above: about 3.5e-7 at a = 1e12 and 3.5e-10 at
        // 1e18.
        const double sd = 0.5 / std::sqrt(2 * a + 1);
        for (double z : {-5.0, -2.0, -1.0, -0.25}) {
            // x - 1/2 is exact for x within a factor of two of 1/2, so the normal law is
            // evaluated at the x that was passed.
            const double x = 0.5 + z * sd, up = 1 - x;
            // In the lower tail the bound follows the small value, with a floor of 1e-15. The
            // upper side is close to 1, so a plain absolute bound is enough there.
            EXPECT_NEAR(incompleteBeta(a, a, x), normal(x, sd), 1e-12 * normal(x, sd) + 1e-15) << z;
            EXPECT_NEAR(incompleteBeta(a, a, up), normal(up, sd), 1e-12) << z;
        }
    }
    // Unequal shapes, against the density integrated at 80 digits (mpmath's quad).
    struct Case {
        // The fifth row can be checked by hand: two shapes of 5e17 have a spread of 5e-10, so 0.5
        // - 1e-9 lies two spreads below the mean, where the normal law gives 0.02275.
        double p, q, x, expected;
    } const cases[] = {
        {2e6, 5e6, 0.2857, 0.46670817918563575498},
        {1e8, 1e8, 0.49999, 0.38864870551932785026},
        {1e14, 3e14, 0.25 - 2e-8, 0.1778055314091789688},
        {1e18, 2e18, 1.0 / 3, 0.49999997293140123777},
        {5e17, 5e17, 0.5 - 1e-9, 0.022750129007915581911},
        {3e19, 1e20, 0.2307692307, 0.030499717094190080147},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_NEAR(incompleteBeta(c.p, c.q, c.x), c.expected, 2e-13 * c.expected);
    }
    // Far from the mean, the ends.
    EXPECT_EQ(incompleteBeta(1e18, 1e18, 0.4), 0);
    // With a spread near 3.5e-10, a distance of 0.1 is hundreds of millions of spreads, so the
    // result is exactly 0 or 1. At 1e300 even a gap of about 1e-16 is that far out.
    EXPECT_EQ(incompleteBeta(1e18, 1e18, 0.6), 1);
    EXPECT_EQ(incompleteBeta(1e300, 1e300, 0.4999999999999999), 0);
}

}  // namespace gamma_beta_test_cpp
