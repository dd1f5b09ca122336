/*
 * Evaluates error functions, digamma, log-gamma, factorials, binomials and the regularised
 * incomplete beta and gamma functions with their inverses, in double precision. The work is mostly
 * a choice of formula by argument range, so that the method in use converges quickly and avoids
 * subtracting nearly equal numbers. The inverses take a cheap guess and correct it with Halley
 * steps that call the matching forward function. Log-gamma and its Stirling correction feed the
 * beta, gamma and binomial code, and the log of the beta function is computed once and handed down
 * as an argument. Coefficients sit in constexpr arrays, which accessor functions copy into vectors
 * on first use.
 */
#include "Numeric/SpecFunctions/Internal.hpp"

#include "Numeric/Numbrel/Constants.hpp"
#include "Numeric/Polynomial.hpp"
#include "Numeric/Polynomial/Chebyshev.hpp"
#include "Numeric/RootFinding.hpp"
#include "Numeric/Series.hpp"
#include "Numeric/SpecFunctions/Compat.hpp"
#include "Numeric/SpecFunctions/FactorialTable.hpp"
#include "Text/Printf.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"
#include "qz/Exception.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace qz::Numeric::SpecFunctions::Internal {

using namespace qz::Numeric::Numbrel::Constants;
namespace Series = qz::Numeric::Series;
using qz::Numeric::Polynomial::evaluatePolynomial;
using qz::Numeric::Polynomial::evaluateOddPolynomial;
using qz::Numeric::Polynomial::Chebyshev::chebyshevBroucke;

// Raises an error under the module's name. Callers such as invErfc carry straight on after it, so
// they rely on it not returning.
void modErr(const std::string& text) { qz::error("Numeric.SpecFunctions." + text); }

// ---------------------------------------------------------------------------------------------
// Error functions and their inverses

double erf(double x) noexcept { return Compat::c_erf(x); }
double erfc(double x) noexcept { return Compat::c_erfc(x); }

// Rational approximation of the normal quantile in t = sqrt(-2 ln(p/2)), scaled by 0.70711, about
// 1/sqrt(2), to turn it into an inverse erfc. It expects 0 < p <= 1. For p = 1, t and the fraction
// are both about 1.1774, so the guess is about 0, the true answer.
double guessInvErfc(double p) noexcept {
    const double a = std::log(p * 0.5);
    const double t = std::sqrt(-(a + a));
    const double num = 2.30753 + t * 0.27061;
    const double den = 1 + t * (0.99229 + t * 0.04481);
    return -((num / den - t) * 0.70711);
}

// One Halley step for erfc(x) = p, where err is erfc(x) - p. The slope of erfc is -2/sqrt(pi)
// e^(-x^2), which gives the constant 1.128..., and its second derivative is -2x times the slope,
// which reduces the Halley correction to the single term x * err.
double invErfcHalleyStep(double err, double x) noexcept {
    const double e = std::exp(-(x * x));
    const double d = e * 1.1283791670955126 - x * err;
    return x + err / d;
}

double invErfc(double p) {
    if (p == 2) return m_neg_inf;
    if (p == 0) return m_pos_inf;
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected as
    // well.
    if (!(0 < p && p < 2)) modErr("invErfc: p must be in [0,2] got " + qz::toUtf8(qz::show(p)));
    // Uses erfc(-x) = 2 - erfc(x): the iteration runs only for q in (0, 1], where guessInvErfc is
    // valid, and the sign is restored at the end. For p = 1.5 it solves for 0.5 and negates the
    // result.
    const double q = p <= 1 ? p : 2 - p;
    const double x0 = guessInvErfc(q);
    const double x1 = invErfcHalleyStep(std::erfc(x0) - q, x0);
    const double x2 = invErfcHalleyStep(std::erfc(x1) - q, x1);
    return p <= 1 ? x2 : -x2;
}

double invErf(double p) {
    if (p == 1) return m_pos_inf;
    if (p == -1) return m_neg_inf;
    if (!(-1 < p && p < 1)) qz::error("invErf: p must in [-1,1] range");
    const double a = std::fabs(p);
    // Below this the iteration from 1 - a loses every digit (and the sign under 1e-33), while the
    // first term of the series, sqrt(pi)/2 * p, is already exact to rounding.
    if (a < 1e-17) return p * 0.886226925452758;
    const double x0 = guessInvErfc(1 - a);
    // a - erf(x) equals erfc(x) - (1 - a), the error that invErfcHalleyStep expects, but it keeps
    // the digits of a small a that forming 1 - a would round off.
    const double x1 = invErfcHalleyStep(a - std::erf(x0), x0);
    const double x2 = invErfcHalleyStep(a - std::erf(x1), x1);
    return p > 0 ? x2 : -x2;
}

// ---------------------------------------------------------------------------------------------
// Digamma, log1pmx, sinc, integer base-2 logarithm

double digamma(double x) noexcept {
    if (!std::isfinite(x)) return m_NaN();
    // Every double at or below -2^52 is an integer, so the test is taken on the value itself
    // rather than through a 64-bit truncation that cannot hold x below -2^63.
    if (x <= 0 && std::trunc(x) == x) return m_neg_inf;
    // Reflection formula psi(x) = psi(1 - x) - pi / tan(pi x). Since 1 - x is above 1, the
    // recursion goes one level deep; the poles at zero and the negative integers have already been
    // answered.
    if (x < 0) return digamma(1 - x) + 3.141592653589793 / std::tan(x * -3.141592653589793);
    // Near zero the expansion -1/x - gamma + (pi^2/6) x is used, because its next term is of order
    // x^2 and so negligible here.
    if (x <= 1e-6) return (-m_eulerMascheroni - 1 / x) + x * 1.6449340668482264;
    double r = 0;
    // Applies psi(x) = psi(x + 1) - 1/x until x reaches 12, where the asymptotic series below is
    // accurate with its few terms. The subtracted reciprocals gather in r.
    while (x < 12) {
        r = r - 1 / x;
        x = x + 1;
    }
    const double s = 1 / x;
    // The asymptotic series runs in even powers of 1/x, so the logarithm, the recurrence sum and
    // the odd term -1/(2x) are folded into the constant coefficient.
    const std::array<double, 7> c{(r + std::log(x)) - s * 0.5,
                                  -0.08333333333333333,
                                  0.008333333333333333,
                                  -0.003968253968253968,
                                  0.004166666666666667,
                                  -0.007575757575757576,
                                  691.0 / 32760.0};
    return qz::Numeric::Polynomial::evaluateEvenPolynomial(s, c);
}

// Computes ln(1 + x) - x. For small x the two parts nearly cancel, so the direct form is kept for
// |x| > 0.95 and the series -x^2 (1/2 - x/3 + x^2/4 - ...) serves the rest. Below m_epsilon its
// first term is enough. Arguments under -1 raise an error, so noexcept callers must clamp first.
double log1pmx(double x) {
    if (x < -1) qz::error("Domain error");
    if (x == -1) return m_neg_inf;
    const double ax = std::fabs(x);
    if (ax > 0.95) return std::log(1 + x) - x;
    if (ax < m_epsilon) return -((x * x) / 2);
    const auto reciprocals = Series::fmap([](double n) { return 1 / n; }, Series::enumSequenceFrom(2.0));
    return -((x * x) * Series::sumPowerSeries(-x, reciprocals));
}

double sinc(double x) noexcept {
    const double a = std::fabs(x);
    // Each cutoff marks where the first omitted Taylor term no longer affects the result. At
    // 1.825e-8, x^2/6 is about 5.6e-17, too small to change 1. The branch also keeps x = 0 away
    // from the division at the end.
    if (a < 1.8250120749944284e-08) return 1;
    if (a < 0.00014284346431400855) return 1 - (x * x) / 6;
    if (a < 0.004043633626430947) {
        const double y = x * x;
        return (1 - y / 6) + (y * y) / 120;
    }
    return std::sin(x) / x;
}

// Floor of the base-2 logarithm by binary search over bit groups, widest first: when the upper
// group holds a set bit, its shift is added to r and w is moved down. For 1000, the mask 0xFF00
// matches (r = 8, w = 3), then 0x2 matches, giving 9. The order matters, since each mask assumes
// the wider groups are already clear.
Int log2(Int v) {
    if (v <= 0) modErr("log2: nonpositive input, got " + std::to_string(v));
    static constexpr std::uint64_t masks[6] = {0x2, 0xC, 0xF0, 0xFF00, 0xFFFF0000, 0xFFFFFFFF00000000};
    static constexpr int shifts[6] = {1, 2, 4, 8, 16, 32};
    auto w = static_cast<std::uint64_t>(v);
    Int r = 0;
    for (int i = 5; i >= 0; --i) {
        if (w & masks[i]) {
            r |= shifts[i];
            w >>= shifts[i];
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Log-gamma family

namespace {
// Numerator and denominator coefficients of the Lanczos sum, lowest power first. The second column
// is the expansion of x(x + 1)...(x + 11), hence the leading 0 for the root at x = 0, then 11! =
// 39916800, and 1 for x^12.
constexpr std::array<std::pair<double, double>, 13> lanczos{{
    {56906521.913471565, 0.0},
    {103794043.11634454, 39916800.0},
    {86363131.2881386, 120543840.0},
    {43338889.32467614, 150917976.0},
    {14605578.087685067, 105258076.0},
    {3481712.154980646, 45995730.0},
    {601859.6171681099, 13339535.0},
    {75999.29304014542, 2637558.0},
    {6955.999602515376, 357423.0},
    {449.9445569063168, 32670.0},
    {19.519927882476175, 1925.0},
    {0.5098416655656676, 66.0},
    {0.006061842346248907, 1.0},
}};
// Rational corrections for log-gamma, P over Q with the lowest power first: one pair for arguments
// from 1 to 1.5, one for 1.5 to 2, and one for 2 to 3. Each pair is fitted to its own variable and
// to the leading constant in its lgamma function, so none of the three can change alone.
constexpr std::array<double, 7> lg_1_15P{0.04906224540690395,  -0.09691175301595212, -0.4149833583594954,
                                         -0.4065671242119384,  -0.1584135863906922,  -0.024014982064857155,
                                         -0.0010034668769627955};
constexpr std::array<double, 7> lg_1_15Q{1.0,                 3.0234982984646304,  3.4873958536072385,
                                         1.9141558827442668,  0.5071377386143635,  0.05770397226904519,
                                         0.001957681026011072};
constexpr std::array<double, 6> lg_15_2P{-0.029232972183027003, 0.14421626775719232,  -0.14244039073863127,
                                         0.05428096940550536,   -0.008505359768683364, 0.0004311713426792973};
constexpr std::array<double, 7> lg_15_2Q{1.0,                  -1.5016935605448505,   0.846973248876495,
                                         -0.22009515181499575, 0.02558279715597587,   -0.0010066679553914337,
                                         -8.271935218912905e-07};
constexpr std::array<double, 7> lg_2_3P{-0.01803556856784494,   0.02512664961998968,    0.049410315156753225,
                                        0.0172491608709614,     -0.0002594535632054381, -0.0005410098692152044,
                                        -3.245886498259485e-05};
constexpr std::array<double, 8> lg_2_3Q{1.0,
                                        1.962029871977952,
                                        1.4801966942423133,
                                        0.5413914320717209,
                                        0.09885042511280101,
                                        0.008213096746488934,
                                        0.00022493629192211576,
                                        -2.2335276320861708e-07};
// Chebyshev coefficients of x times the Stirling correction. Broucke's scheme halves the first
// coefficient, so the sum tends to about 1/12 for large x and meets the 1/(12x) branch of
// logGammaCorrection.
constexpr std::array<double, 7> correctionCoefs{0.16663894804518634,   -1.384948176067564e-05, 9.81082564692473e-09,
                                                -1.809129475572494e-11, 6.221098041892606e-14,  -3.399615005417722e-16,
                                                2.683181998482699e-18};
// Stirling error at n = i/2 for i = 0 to 30, indexed by 2n. Entry 2, for n = 1, is 1 - ln sqrt(2
// pi), about 0.08106.
constexpr std::array<double, 31> stirlingTable{
    0.0,                   0.15342640972002736,  0.08106146679532726,  0.05481412105191765,
    0.0413406959554093,    0.03316287351993629,  0.02767792568499834,  0.023746163656297496,
    0.020790672103765093,  0.018488450532673187, 0.016644691189821193, 0.015134973221917378,
    0.013876128823070748,  0.012810465242920227, 0.01189670994589177,  0.011104559758206917,
    0.010411265261972096,  0.009799416126158804, 0.009255462182712733, 0.008768700134139386,
    0.00833056343336287,   0.00793411456431402,  0.007573675487951841, 0.007244554301320383,
    0.00694284010720953,   0.006665247032707682, 0.006408994188004207, 0.006171712263039458,
    0.0059513701127588475, 0.0057462165130101155, 0.005554733551962801};
// Coefficients of 1/n, 1/n^3, 1/n^5 and so on in Stirling's series: 1/12, -1/360, 1/1260, -1/1680,
// 1/1188.
constexpr std::array<double, 5> stirlingSeries{0.08333333333333333, -0.002777777777777778, 0.0007936507936507937,
                                               -0.0005952380952380953, 0.0008417508417508417};

// The shift that belongs to the lanczos coefficients; a different value needs a different table.
constexpr double lanczosG = 6.024680040776729583740234375;

// The first m coefficients of the Stirling series as a view for the odd-polynomial evaluation.
struct Prefix {
    // Borrowed pointer: the array must outlive the view and hold at least n elements. Indexing is
    // unchecked.
    const double* p;
    std::size_t n;
    std::size_t size() const noexcept { return n; }
    double operator[](std::size_t i) const noexcept { return p[i]; }
};

// Truncation toward zero into Int64; values beyond the range saturate, NaN gives 0.
std::int64_t truncToInt64(double d) noexcept {
    // NaN and out-of-range values are settled before the cast, because converting them to an
    // integer is undefined behaviour in C++. The upper bound is 2^63 itself, as the largest Int64
    // has no exact double.
    if (!(d == d)) return 0;
    if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(d);
}
} // namespace

namespace {
namespace U = qz::Data::Vector::Unboxed;
using PairTable = U::Vector<std::pair<double, double>>;

template <std::size_t N>
U::Vector<double> unboxed(const std::array<double, N>& a) {
    return U::Vector<double>::fromList(std::vector<double>(a.begin(), a.end()));
}
template <std::size_t N>
PairTable unboxed(const std::array<std::pair<double, double>, N>& a) {
    // All N slots are written before the freeze, and the mutable vector is not touched afterwards.
    const auto mv = U::MVector<std::pair<double, double>>::basicUnsafeNew(static_cast<Int>(N));
    for (std::size_t k = 0; k < N; ++k) mv.basicUnsafeWrite(static_cast<Int>(k), a[k]);
    return PairTable::basicUnsafeFreeze(mv);
}
} // namespace

// Like the accessors after it, builds its vector on the first call. Initialisation of a
// function-local static is thread-safe, and the returned reference stays valid until the statics
// are destroyed at exit.
const PairTable& tableLanczos() {
    static const PairTable t = unboxed(lanczos);
    return t;
}
const U::Vector<double>& tableLogGamma_1_15P() {
    static const U::Vector<double> t = unboxed(lg_1_15P);
    return t;
}
const U::Vector<double>& tableLogGamma_1_15Q() {
    static const U::Vector<double> t = unboxed(lg_1_15Q);
    return t;
}
const U::Vector<double>& tableLogGamma_15_2P() {
    static const U::Vector<double> t = unboxed(lg_15_2P);
    return t;
}
const U::Vector<double>& tableLogGamma_15_2Q() {
    static const U::Vector<double> t = unboxed(lg_15_2Q);
    return t;
}
const U::Vector<double>& tableLogGamma_2_3P() {
    static const U::Vector<double> t = unboxed(lg_2_3P);
    return t;
}
const U::Vector<double>& tableLogGamma_2_3Q() {
    static const U::Vector<double> t = unboxed(lg_2_3Q);
    return t;
}

// Evaluates both polynomials of the ratio in one Horner pass. Above 1 it works in 1/x from the
// lowest coefficient up, which divides numerator and denominator by the same power of x; the
// quotient is unchanged, but large powers cannot overflow. An empty table gives NaN on either
// path, through 0/0 on the second.
double evalRatio(const PairTable& table, double x) noexcept {
    const Int n = table.basicLength();
    double num = 0, den = 0;
    if (x > 1) {
        if (n == 0) return m_NaN();
        const double y = 1 / x;
        for (Int k = 0; k < n; ++k) {
            const auto [a, b] = table.basicUnsafeIndex(k);
            num = num * y + a;
            den = den * y + b;
        }
        return num / den;
    }
    for (Int k = n; k > 0; --k) {
        const auto [a, b] = table.basicUnsafeIndex(k - 1);
        num = num * x + a;
        den = den * x + b;
    }
    return num / den;
}

// Lanczos form ln Gamma(x) = (x - 0.5)(ln a - 1) + ln s, with a = x + g - 0.5. Taking logarithms
// before combining keeps large x from overflowing as Gamma itself would. logGamma uses it from 15
// upwards.
double lanczosApprox(double x) noexcept {
    const double a = (x + lanczosG) - 0.5;
    const double l = std::log(a);
    const double s = evalRatio(tableLanczos(), x);
    return (l - 1) * (x - 0.5) + std::log(s);
}

// Log-gamma of z on [1, 1.5], given z - 1 and z - 2. The result carries the factor (z - 1)(z - 2),
// which is zero exactly where ln Gamma is, so relative accuracy survives close to 1. Passing both
// differences lets the caller form them without first rounding z.
double lgamma1_15(double zm1, double zm2) noexcept {
    const double r = zm1 * zm2;
    const double R = evaluatePolynomial(zm1, tableLogGamma_1_15P()) / evaluatePolynomial(zm1, tableLogGamma_1_15Q());
    return r * 0.5281534194946289 + r * R;
}

double lgamma15_2(double zm1, double zm2) noexcept {
    const double r = zm1 * zm2;
    // This fit runs in 2 - z, which is small and non-negative on [1.5, 2].
    const double t = -zm2;
    const double R = evaluatePolynomial(t, tableLogGamma_15_2P()) / evaluatePolynomial(t, tableLogGamma_15_2Q());
    return r * 0.45201730728149414 + r * R;
}

double lgamma2_3(double z) noexcept {
    const double t = z - 2;
    // The factor z - 2 gives an exact zero at z = 2; the fitted part multiplies it and cannot
    // disturb the root.
    const double r = t * (z + 1);
    const double R = evaluatePolynomial(t, tableLogGamma_2_3P()) / evaluatePolynomial(t, tableLogGamma_2_3Q());
    return r * 0.15896368026733398 + r * R;
}

double lgammaSmall(double x) noexcept {
    // Beyond 2^53 a decrement no longer changes z, so the loop would never end: such arguments
    // (and +inf, NaN) answer the value the recurrence tends to.
    if (!(x < 9007199254740992.0)) return x;
    double acc = 0, z = x;
    // Uses Gamma(z) = (z - 1) Gamma(z - 1) to bring the argument into [2, 3), the range of
    // lgamma2_3. For 5.5 it adds ln 4.5, ln 3.5 and ln 2.5, then evaluates at 2.5.
    while (z >= 3) {
        z = z - 1;
        acc = acc + std::log(z);
    }
    return acc + lgamma2_3(z);
}

// Returns infinity for every x <= 0, not only at the poles. NaN fails every comparison and comes
// out of lanczosApprox as NaN.
double logGamma(double x) noexcept {
    if (x <= 0) return m_pos_inf;
    if (x < m_sqrt_eps) {
        // 1/x overflows below 2^-1024; there -log x is already the exact leading term.
        const double inv = 1 / x;
        if (inv == m_pos_inf) return -std::log(x);
        // Close to zero Gamma(x) is 1/x - gamma plus terms of order x, so its logarithm is taken
        // directly.
        return std::log(inv - m_eulerMascheroni);
    }
    // Below 1 the result is ln Gamma(x + 1) - ln x. With z = x + 1 the two differences are x and x
    // - 1, passed as they are so that a small x loses no digits in x + 1.
    if (x < 0.5) return lgamma1_15(x, x - 1) - std::log(x);
    if (x < 1) return lgamma15_2(x, x - 1) - std::log(x);
    if (x <= 1.5) return lgamma1_15(x - 1, x - 2);
    if (x < 2) return lgamma15_2(x - 1, x - 2);
    if (x < 15) return lgammaSmall(x);
    return lanczosApprox(x);
}

double logGammaL(double x) noexcept { return logGamma(x); }

// The remainder c(x) in ln Gamma(x) = (x - 0.5) ln x - x + ln sqrt(2 pi) + c(x). It is defined
// here only from 10 upwards and answers NaN below, so callers must choose their branches
// accordingly.
double logGammaCorrection(double x) noexcept {
    if (x < 10) return m_NaN();
    if (x < 94906265.62425156) {
        const double t = 10 / x;
        // Maps x >= 10 to y = 2(10/x)^2 - 1 in (-1, 1], the domain of the Chebyshev sum; x = 10
        // gives y = 1.
        const double y = (t * t + t * t) - 1;
        return chebyshevBroucke(y, correctionCoefs) / x;
    }
    return 1 / (x * 12);
}

// ln n! minus Stirling's (n + 0.5) ln n - n + ln sqrt(2 pi). Up to 15, whole and half values come
// from the table: n = 7.5 gives d = 15 and entry 15. Other values go through logGamma, and larger
// n use the series.
double stirlingError(double n) {
    if (n <= 15) {
        const double d = n + n;
        const std::int64_t i = truncToInt64(d);
        const double f = d - static_cast<double>(i);
        if (f != 0) return ((logGamma(n + 1) - (n + 0.5) * std::log(n)) + n) - m_ln_sqrt_2_pi;
        // A negative whole 2n must stop here, before it is converted to an unsigned index.
        if (i < 0) qz::error("negative index (" + std::to_string(i) + ")");
        return stirlingTable[static_cast<std::size_t>(i)];
    }
    const double x = 1 / n;
    // Later terms shrink quickly as n grows, so fewer are summed. The count must not exceed the
    // five stored coefficients.
    std::size_t m = 5;
    if (n > 500) m = 2;
    else if (n > 80) m = 3;
    else if (n > 35) m = 4;
    return evaluateOddPolynomial(x, Prefix{stirlingSeries.data(), m});
}

// ---------------------------------------------------------------------------------------------
// Beta function and regularised incomplete beta

namespace {
// Quadrature nodes as fractions of the way from x to the far cutoff, packed more densely near x
// where the integrand is largest; the matching weights add up to about 1.
constexpr std::array<double, 18> quadY{
    0.0021695375159141994, 0.011413521097787704, 0.027972308950302116, 0.05172701560049242,
    0.08250222548434094,   0.12007019910960293,  0.1641528330075247,   0.21442376986779355,
    0.27051082840644336,   0.33199876341447887,  0.39843234186401943,  0.46931971407375483,
    0.5441360555665797,    0.6223274528803108,   0.7033150046559717,   0.7864991076831345,
    0.8712638961906152,    0.9569818015262914};
constexpr std::array<double, 18> quadW{
    0.005565719664244557, 0.01291594728406542,  0.020181515297735382, 0.027298621498568734,
    0.03421381077029954,  0.04087575092364326,  0.04723508349026558,  0.05324471397775969,
    0.0588601442453248,   0.06403979735501548,  0.06874532383573641,  0.07294188500565309,
    0.07659841064587064,  0.07968782891207167,  0.0821872667043397,   0.08407821897966195,
    0.08534668573933872,  0.08598327567039482};
} // namespace

// Vector copy of the nodes for callers; the quadratures in this namespace read the arrays
// directly.
const U::Vector<double>& coefY() {
    static const U::Vector<double> t = unboxed(quadY);
    return t;
}
const U::Vector<double>& coefW() {
    static const U::Vector<double> t = unboxed(quadW);
    return t;
}

// ln B(a, b), which is symmetric, so the arguments are ordered with p the smaller. A negative
// argument gives NaN and a zero one gives infinity.
double logBeta(double a, double b) noexcept {
    double p, q;
    if (b >= a) {
        p = a;
        q = b;
    } else {
        p = b;
        q = a;
    }
    if (p < 0) return m_NaN();
    if (p == 0) return m_pos_inf;
    const double s = p + q;
    // With both arguments at least 10, the large Stirling parts of the three log-gammas are
    // cancelled algebraically, leaving only small corrections and logarithms of ratios.
    // Subtracting the log-gammas themselves would lose digits as p and q grow.
    if (p >= 10) {
        const double ps = p / s;
        return -0.5 * std::log(q) + m_ln_sqrt_2_pi + logGammaCorrection(p) +
               (logGammaCorrection(q) - logGammaCorrection(s)) + (p - 0.5) * std::log(ps) + q * std::log1p(-ps);
    }
    // Here only q and s are large enough for logGammaCorrection, so p goes through logGamma and
    // the Stirling parts of the other two are cancelled.
    if (q >= 10) {
        return logGamma(p) + (logGammaCorrection(q) - logGammaCorrection(s)) + p - p * std::log(s) +
               (q - 0.5) * std::log1p(-(p / s));
    }
    return logGamma(p) + (logGamma(q) - logGamma(s));
}

// beta must be logBeta(p, q). The worker is applied to whichever tail has x at or below the mean
// p/(p + q), using I_x(p, q) = 1 - I_(1-x)(q, p). For p = 2, q = 3, x = 0.7 the mean is 0.4, so
// the result is 1 minus the worker at (3, 2, 0.3).
double incompleteBeta_(double beta, double p, double q, double x) {
    using qz::Text::Printf::printf;
    if (p <= 0 || q <= 0) modErr(printf("incompleteBeta_: p <= 0 || q <= 0. p=%g q=%g x=%g", p, q, x));
    if (x < 0 || x > 1 || x != x) modErr(printf("incompleteBeta_: x out of [0,1] range. p=%g q=%g x=%g", p, q, x));
    if (x == 0 || x == 1) return x;
    // A probability: what rounding puts a hair outside [0, 1] is the nearest end.
    const double r = p >= (p + q) * x ? incompleteBetaWorker(beta, p, q, x) : 1 - incompleteBetaWorker(beta, q, p, 1 - x);
    // NaN fails both comparisons and is returned unchanged.
    return r < 0 ? 0 : r > 1 ? 1 : r;
}

// The logarithm is deferred in beta_. The lambda captures p and q by value, so it does not depend
// on this object's address.
IncompleteBeta::IncompleteBeta(double p, double q) : p_(p), q_(q), beta_([p, q] { return logBeta(p, q); }) {}

// The 0 passed as beta in the first branch is not read: for those same arguments incompleteBeta_
// raises an error or returns x beforehand.
double IncompleteBeta::operator()(double x) const {
    // The checks and end points come first so that logBeta is computed only when needed.
    if (p_ <= 0 || q_ <= 0 || x < 0 || x > 1 || x != x || x == 0 || x == 1) return incompleteBeta_(0, p_, q_, x);
    return incompleteBeta_(beta_.force(), p_, q_, x);
}

double incompleteBeta(double p, double q, double x) { return IncompleteBeta(p, q)(x); }

// Sums a series whose terms come from integrating by parts, times x^p (1 - x)^(q - 1) / B, divided
// by p. It expects x strictly between 0 and 1. With q = 1 the first term is 0, the sum stays 1
// and, as B = 1/p, the result is x^p.
double incompleteBetaWorker(double beta, double p, double q, double x) noexcept {
    if (p > 3000 && q > 3000) return incompleteBetaApprox(beta, p, q, x);
    const double cx = 1 - x;
    double factor;
    const auto viaLog = [&] { return std::exp(p * std::log(x) + (q - 1) * std::log(cx) - beta); };
    // For a beta this low exp(beta) would underflow and the division would blow up, so the whole
    // prefactor is formed as a single exponent. The same route serves when the product of powers
    // is too small to keep its precision.
    if (beta < m_min_log) {
        factor = viaLog();
    } else {
        const double r = std::pow(x, p) * std::pow(cx, q - 1);
        factor = r < m_tiny ? viaLog() : r / std::exp(beta);
    }
    // The series cannot converge for a non-finite p or q; the step count below is defined only
    // for a finite q + cx*psq, so such arguments answer NaN.
    double psq = p + q;
    // The step count for the first stage, in which each term lowers q by one. Once ns falls below
    // zero the recurrence raises p instead, with psq growing by one per term. At ns = 0 the factor
    // 1/(1 - x) is dropped to join the two stages.
    const double nsd = q + cx * psq;
    if (!std::isfinite(nsd) || !std::isfinite(p) || !std::isfinite(q)) return m_NaN();
    std::int64_t ns = truncToInt64(nsd);
    double sum = 1, term = 1, ai = 1;
    for (;;) {
        if (ns > 0) term = term * ((q - ai) * x / cx) / (p + ai);
        else if (ns == 0) term = term * ((q - ai) * x) / (p + ai);
        else {
            term = term * (psq * x) / (p + ai);
            psq = psq + 1;
        }
        sum = sum + term;
        const double at = std::fabs(term);
        // The last term must be small both absolutely and against the sum. An exact zero, reached
        // at ai = q when q is a whole number, also ends the loop.
        if (at <= 1e-15 && at <= 1e-15 * sum) return sum * factor / p;
        ai = ai + 1;
        // The count saturates instead of overflowing at the bottom of the Int64 range.
        if (ns != std::numeric_limits<std::int64_t>::min()) ns = ns - 1;
    }
}

namespace {

// The quadrature of incompleteBetaApprox for huge p + q. There the exponent of the density,
// (p - 1)(ln t - ln mu) + (q - 1)(ln(1 - t) - ln(1 - mu)), is a difference of terms of the
// size of p and q, and exp((p - 1) ln mu + (q - 1) ln(1 - mu) - beta) one of terms of the size
// of p + q: each loses a digit per decade of p + q (6e-3 at 1e14, no digit at all by 1e17,
// where results leave [0, 1]). The same sum, written in D = t (p + q) - p (the distance from
// the mean, scaled), has the exponent (p - 1) log1pmx(D/p) + (q - 1) log1pmx(-D/q)
// + D (1/q - 1/p) and the density at the mean from Stirling's series,
// (p + q)^(3/2) / sqrt(2 pi p q) exp(c(p + q) - c(p) - c(q)): no term larger than the result.
// The nodes, weights and interval are the same; the interval's ends are placed in D too, as
// the spread can be far below the resolution of t.
double incompleteBetaScaled(double p, double q, double x) noexcept {
    const double s = p + q;
    // Shapes so large that p + q overflows spread the density over far less than one step of
    // x; a quarter of each has the same mean and still does.
    if (s == m_pos_inf) {
        // An infinite shape stays infinite when quartered: the quadrature's arithmetic then
        // gives NaN, which is the answer.
        if (std::isinf(p) || std::isinf(q)) return std::numeric_limits<double>::quiet_NaN();
        return incompleteBetaScaled(p * 0.25, q * 0.25, x);
    }
    // What rounding dropped from p + q, so that D is measured from the exact mean.
    const double sp = s - p;
    const double sLow = (p - (s - sp)) + (q - sp);
    // The standard deviation in D: s sqrt(p q / (s^2 (s + 1))), without overflow.
    const double sd = std::sqrt(p / s) * std::sqrt(q / s) / std::sqrt(s + 1) * s;
    // The distance of x from the mean in D. The fused multiply-add rounds x s - p once, which
    // matters because the two are nearly equal near the mean; the second part restores what s
    // lost.
    const double dx = std::fma(x, s, -p) + x * sLow;
    const double lo = -10 * sd, hi = dx - 5 * sd;
    double du = -p;
    // The far cutoff lies at least 10 standard deviations below the mean and 5 below x, but not
    // past D = -p, which is t = 0. The comparisons of lo and hi with themselves filter out NaN.
    if (lo == lo && hi == hi) du = std::max(-p, std::min(lo, hi));
    const double width = dx - du;
    const double linear = 1 / q - 1 / p;
    double S = 0;
    for (std::size_t j = 0; j < quadY.size(); ++j) {
        const double d = dx - width * quadY[j];
        // The clamps at -1 stop rounding from pushing a ratio outside the domain of log1pmx, whose
        // error must not escape this noexcept function.
        const double e = (p - 1) * log1pmx(std::max(d / p, -1.0)) + (q - 1) * log1pmx(std::max(-d / q, -1.0)) + d * linear;
        S = S + quadW[j] * std::exp(e);
    }
    const double atMean = 1.5 * std::log(s) - 0.5 * std::log(p) - 0.5 * std::log(q) - m_ln_sqrt_2_pi - logGammaCorrection(p) -
                          logGammaCorrection(q) + logGammaCorrection(s);
    // Dividing the width by s converts the interval from D back to t.
    return S * (width / s) * std::exp(atMean);
}

// Where incompleteBetaScaled takes over: the plain quadrature is within 1e-10 below it.
constexpr double scaledQuadratureFrom = 1e6;

} // namespace

// Integrates the density from x down to a cutoff where it is negligible, so it gives a lower tail
// and suits x at or below the mean, as incompleteBeta_ arranges. The integrand is taken relative
// to the density at the mean, which keeps the exponentials in range; that density is multiplied
// back in at the end.
double incompleteBetaApprox(double beta, double p, double q, double x) noexcept {
    const double s = p + q;
    if (s > scaledQuadratureFrom) return incompleteBetaScaled(p, q, x);
    const double err = std::sqrt(p * q / (s * s * (s + 1)));
    const double mu = p / s;
    const double lo = mu - 10 * err, hi = x - 5 * err;
    double xu = 0;
    if (lo == lo && hi == hi) xu = std::max(0.0, std::min(lo, hi));
    const double lnmu = std::log(mu);
    const double lnmuc = std::log1p(-mu);
    double S = 0;
    for (std::size_t j = 0; j < quadY.size(); ++j) {
        const double t = x + (xu - x) * quadY[j];
        S = S + quadW[j] * std::exp((p - 1) * (std::log(t) - lnmu) + (q - 1) * (std::log(1 - t) - lnmuc));
    }
    const double A = S * (xu - x) * std::exp((p - 1) * lnmu + (q - 1) * lnmuc - beta);
    // xu lies below x, so xu - x and with it A are negative; the sign is turned here.
    return -A;
}

// ---------------------------------------------------------------------------------------------
// Regularised incomplete gamma and its inverse

namespace {
// Expansion coefficients for gammaTemme, which reads entries 1 to 21.
constexpr std::array<double, 22> temmeD{
    1.0,                    -0.33333333333333337,   0.08333333333333333,   -0.014814814814814815,
    0.0011574074074074073,  0.00035273368606701937, -0.00017875514403292183, 3.919263178522438e-05,
    -2.1854485106799924e-06, -1.85406221071516e-06, 8.296711340953085e-07,  -1.766595273682608e-07,
    6.707853543401498e-09,  1.0261809784240307e-08, -4.382036018453354e-09, 9.14769958223679e-10,
    -2.551419399494625e-11, -5.830772132550426e-11, 2.4361948020667415e-11, -5.027669280114176e-12,
    1.1004392031956135e-13, 3.371763262400985e-13};

constexpr double twoPi = 6.283185307179586;

std::string showD(double x) { return qz::toUtf8(qz::show(x)); }

// Power series for P: sum x^n / ((a+1)...(a+n)), times x^a e^-x / Gamma(a+1).
double gammaSeriesS1(double a, double x) {
    // The state is the current coefficient and its index: 1, then 1/(a + 1), then 1/((a + 1)(a +
    // 2)).
    const auto coefs = Series::Seq{std::pair{1.0, 0.0}, [](const std::pair<double, double>& s) { return s.first; },
                                   [a](const std::pair<double, double>& s) {
                                       const double n = s.second + 1;
                                       return std::pair{s.first / (a + n), n};
                                   }};
    const double sum = Series::sumPowerSeries(x, coefs);
    const double e = std::exp(1.0);
    double factor;
    // Three forms of x^a e^-x / Gamma(a + 1). From a = 10, Stirling's formula replaces Gamma,
    // which is as low as logGammaCorrection reaches. From 1182.5, e^(-x/a) moves inside the power,
    // so that neither the power nor e^x overflows on its own.
    if (a < 10) factor = std::pow(x, a) / (std::exp(x) * std::exp(logGamma(a + 1)));
    else if (a < 1182.5)
        factor = std::pow(x * e / a, a) / std::exp(x) / std::sqrt(twoPi * a) / std::exp(logGammaCorrection(a));
    else factor = std::pow((x * e / a) * std::exp(-x / a), a) / std::sqrt(twoPi * a) / std::exp(logGammaCorrection(a));
    return sum * factor;
}

// Alternating series sum (-x)^n / (n! (a+n)), times x^a / Gamma(a).
double gammaSeriesS2(double a, double x) {
    // State: r_n and n.
    const auto coefs = Series::Seq{std::pair{1.0, 0.0},
                                   [a](const std::pair<double, double>& s) { return s.first / (a + s.second); },
                                   [](const std::pair<double, double>& s) {
                                       const double n = s.second + 1;
                                       return std::pair{n == 1 ? 1.0 : s.first / n, n};
                                   }};
    const double sum = Series::sumPowerSeries(-x, coefs);
    return sum * std::pow(x, a) / std::exp(logGamma(a));
}

// Continued fraction for Q = 1 - P.
double gammaContFraction(double a, double x) {
    // Pair i holds the partial numerator i(a - i) and the denominator x - a + 2i + 1, so the
    // fraction starts x - a + 1 + (a - 1)/(x - a + 3 + ...).
    const auto pairs = Series::Seq{0.0, [a, x](double i) { return std::pair{i * (a - i), x - a + 2 * i + 1}; },
                                   [](double i) { return i + 1; }};
    const double f = Series::evalContFractionB(pairs);
    // The prefactor x^a e^-x / Gamma(a) is built as one exponent, since its parts overflow
    // separately for large a.
    return 1 - std::exp(a * std::log(x) - x - logGamma(a)) / f;
}

// Temme's uniform expansion.
double gammaTemme(double a, double x) {
    // The variable eta satisfies eta^2/2 = mu - ln(1 + mu) and takes the sign of mu. log1pmx
    // supplies that difference without cancellation when x is close to a.
    const double mu = (x - a) / a;
    const double lambda = log1pmx(mu);
    const double sgn = mu > 0 ? 1 : mu < 0 ? -1 : mu;
    const double eta = sgn * std::sqrt(-2 * lambda);
    std::array<double, 21> beta{};
    beta[20] = temmeD[21];
    beta[19] = temmeD[20];
    // Backward recurrence beta[m] = d[m+1] + (m + 2) beta[m+2] / a. It reaches two places up, so
    // the top two entries are set first.
    for (int m = 18; m >= 0; --m)
        beta[static_cast<std::size_t>(m)] =
            temmeD[static_cast<std::size_t>(m + 1)] + (static_cast<double>(m + 2) * beta[static_cast<std::size_t>(m + 2)]) / a;
    double S = beta[18];
    for (int m = 17; m >= 0; --m) S = beta[static_cast<std::size_t>(m)] + S * eta;
    // A normal-tail term minus a correction of order 1/sqrt(a). At x = a, eta is 0 and S is about
    // -1/3, so a = 100 gives about 0.5 + 1/(3 sqrt(200 pi)) = 0.513.
    return 0.5 * erfc(-(eta * std::sqrt(a / 2))) -
           (std::exp(a * lambda) / std::sqrt(twoPi * a)) * (S / std::exp(logGammaCorrection(a)));
}
} // namespace

const U::Vector<double>& coefD() {
    static const U::Vector<double> t = unboxed(temmeD);
    return t;
}

double incompleteGamma(double a, double x) {
    if (a <= 0 || x < 0) qz::error("incompleteGamma: Domain error z=" + showD(a) + " x=" + showD(x));
    if (x == 0) return 0;
    if (x == m_pos_inf) return 1;
    // The first two terms of the power series suffice for an x this small.
    if (x < m_sqrt_eps && a > 1) return (std::pow(x, a) / a) / std::exp(logGamma(a)) * (1 - a * x / (a + 1));
    // Picks the series that avoids cancellation. For x = 0.1 the limit is about 0.174, so a = 0.2
    // goes to the first and a = 0.1 to the alternating one.
    if (x < 0.5) return a > -0.4 / std::log(x) ? gammaSeriesS1(a, x) : gammaSeriesS2(a, x);
    if (x < 1.1) return a > 0.75 * x ? gammaSeriesS1(a, x) : gammaSeriesS2(a, x);
    if (a > 20) {
        const double mu = (x - a) / a;
        // With large a and x within reach of a, both the series and the fraction converge slowly,
        // so the uniform expansion takes over. For a = 30 and x = 40, mu is 0.33 and this branch
        // applies.
        if ((a > 200 && mu * mu < 20 / a) || std::fabs(mu) < 0.4) return gammaTemme(a, x);
    }
    // The power series converges well for x below about a, the continued fraction for x above it.
    if (a > x - 1 / (3 * x)) return gammaSeriesS1(a, x);
    return gammaContFraction(a, x);
}

// Solves incompleteGamma(a, x) = p by at most 13 Halley steps from a closed-form guess. The end
// points are answered first, because p = 0 and p = 1 would send the logarithms in the guess to
// infinity.
double invIncompleteGamma(double a, double p) {
    using qz::Text::Printf::printf;
    if (a <= 0) modErr(printf("invIncompleteGamma: a must be positive. a=%g p=%g", a, p));
    if (p < 0 || p > 1) modErr(printf("invIncompleteGamma: p must be in [0,1] range. a=%g p=%g", a, p));
    if (p == 0) return 0;
    if (p == 1) return m_pos_inf;
    const double gln = logGamma(a);
    const double a1 = a - 1;
    const bool big = a > 1;
    const double lna1 = big ? std::log(a1) : 0;
    // Beyond 1e10 the density's two forms below lose a digit per decade of a: afac is exp of
    // a difference of terms near a ln a (it under- or overflows by 1e16, and the result is NaN
    // or 0), and its exponent one of terms near a. There ln afac comes from Stirling's series,
    // a1 ln a1 - a1 - ln Gamma(a) = a1 log1p(-1/a) + 1 - ln sqrt(2 pi a) - c(a), and the
    // exponent is a1 log1pmx((x - a1)/a1).
    const bool huge = a > 1e10;
    const double lnAfac =
        huge ? a1 * std::log1p(-1 / a) + 1 - 0.5 * std::log(a) - m_ln_sqrt_2_pi - logGammaCorrection(a) : 0;
    const double afac = big && !huge ? std::exp(a1 * (lna1 - 1) - gln) : 0;
    double x;
    if (big) {
        const double pp = p < 0.5 ? p : 1 - p;
        const double t = std::sqrt(-2 * std::log(pp));
        // Normal quantile by the same rational fit as guessInvErfc, turned into a gamma quantile
        // by the Wilson-Hilferty cube below. z is positive for p < 0.5 and is subtracted, giving
        // an x below the centre.
        double z = (2.30753 + t * 0.27061) / (1 + t * (0.99229 + t * 0.04481)) - t;
        if (p < 0.5) z = -z;
        x = a * std::pow(1 - 1 / (9 * a) - z / (3 * std::sqrt(a)), 3.0);
        // The negated comparison also replaces NaN, so the iteration starts from a positive x.
        if (!(x >= 0.001)) x = 0.001;
    } else {
        // t approximates the probability below 1. Under it x follows the power law (p/t)^(1/a);
        // above it the tail is treated as exponential. For a = 1, t is 0.627 against the exact
        // 0.632.
        const double t = 1 - a * (0.253 + a * 0.12);
        x = p < t ? std::pow(p / t, 1 / a) : 1 - std::log(1 - (p - t) / (1 - t));
    }
    for (int k = 1;; ++k) {
        const double g = huge  ? std::exp(lnAfac + a1 * log1pmx((x - a1) / a1))
                         : big ? afac * std::exp(-(x - a1) + a1 * (std::log(x) - lna1))
                               : std::exp(-x + a1 * std::log(x) - gln);
        // An infinite density means x has collapsed towards zero, where the result is 0.
        if (k < 13 && g == m_pos_inf) return 0;
        const double u = (incompleteGamma(a, x) - p) / g;
        // v is the Newton step times the logarithmic derivative of the density, (a - 1)/x - 1.
        // Capping it at 1 keeps the divisor at 0.5 or more, so the correction at most doubles the
        // step.
        const double v = u * (a1 / x - 1);
        const double w = v >= 1 ? 1 : v;
        const double dx = u / (1 - 0.5 * w);
        // A step that would carry x below zero is replaced by halving x.
        const double next = dx > x ? 0.5 * x : x - dx;
        if (k == 13 || 1e-8 * next > std::fabs(dx)) return next;
        x = next;
    }
}

// ---------------------------------------------------------------------------------------------
// Inverse regularised incomplete beta

namespace {
// p much larger than q: a corrected gamma quantile, then a root of phi.
double invIncBetaGuessLargeRatio(double p, double q, double a) {
    // With p large, 1 - x behaves like a gamma variable of shape q divided by p, so the gamma
    // quantile at 1 - a gives the leading value g0. The coefficients c1 to c3 correct it in powers
    // of 1/p and are themselves expanded in d, the distance of g0 from q/p.
    const double r = q / p;
    const double g0 = invIncompleteGamma(q, 1 - a) / p;
    const double d = g0 - r, s = std::sqrt(r + 1), u = s + 1;
    const double s2 = s * s, s3 = s2 * s, s4 = s3 * s, s5 = s4 * s, s6 = s5 * s, s7 = s6 * s, s8 = s7 * s,
                 s9 = s8 * s, s10 = s9 * s;
    const double u2 = u * u, u3 = u2 * u, u4 = u3 * u;
    const double d2 = d * d, d3 = d2 * d, d4 = d3 * d;
    const double c1 = (s + 2) * (s - 1) / (3 * s) + (s3 + 9 * s2 + 21 * s + 5) * d / (36 * s2 * u) -
                      (s4 - 13 * s3 + 69 * s2 + 167 * s + 46) * d2 / (1620 * u2 * s3) -
                      (7 * s5 + 21 * s4 + 70 * s3 + 26 * s2 - 93 * s - 31) * d3 / (6480 * u3 * s4) -
                      (75 * s6 + 202 * s5 + 188 * s4 - 888 * s3 - 1345 * s2 + 118 * s + 138) * d4 / (272160 * u4 * s5);
    const double c2 =
        (28 * s4 + 131 * s3 + 402 * s2 + 581 * s + 208) * (s - 1) / (1620 * u * s3) -
        (35 * s6 - 154 * s5 - 623 * s4 - 1636 * s3 - 3983 * s2 - 3514 * s - 925) * d / (12960 * u2 * s4) -
        (2132 * s7 + 7915 * s6 + 16821 * s5 + 35066 * s4 + 87490 * s3 + 141183 * s2 + 95993 * s + 21640) * d2 /
            (816480 * s5 * u3) -
        (11053 * s8 + 53308 * s7 + 117010 * s6 + 163924 * s5 + 116188 * s4 - 258428 * s3 - 677042 * s2 - 481940 * s -
         105497) *
            d3 / (14696640 * u4 * s6);
    const double c3 =
        -((3592 * s7 + 8375 * s6 - 1323 * s5 - 29198 * s4 - 89578 * s3 - 154413 * s2 - 116063 * s - 29632) * (s - 1) /
          (816480 * s5 * u2)) -
        (442043 * s9 + 2054169 * s8 + 3803094 * s7 + 3470754 * s6 + 2141568 * s5 - 2393568 * s4 - 19904934 * s3 -
         34714674 * s2 - 23128299 * s - 5253353) *
            d / (146966400 * s6 * u3) -
        (116932 * s10 + 819281 * s9 + 2378172 * s8 + 4341330 * s7 + 6806004 * s6 + 10622748 * s5 + 18739500 * s4 +
         30651894 * s3 + 30869976 * s2 + 15431867 * s + 2919016) *
            d2 / (146966400 * u4 * s7);
    const double g = qz::Numeric::Polynomial::evaluatePolynomialL(1 / p, std::vector<double>{g0, c1, c2, c3});
    // Chosen so that phi is zero where ln x + r ln(1 - x) matches the corrected g. phi peaks at x
    // = 1/(1 + r) with the value g - r - r ln(g/r), which is 0 when g = r and positive otherwise,
    // so there is one root on each side.
    const double C = ((g - r * std::log(g)) + (1 + r) * std::log(r + 1)) - r;
    const auto phi = [C, r](double x) {
        return std::pair{(C + std::log(x)) + r * std::log(1 - x), 1 / x - r / (1 - x)};
    };
    double lo, hi;
    // A small g means x near 1, so the root right of the peak is wanted when r > g and the left
    // one otherwise.
    if (r > g) {
        lo = 1 / (r + 1);
        hi = 1;
    } else {
        lo = 0;
        hi = 1 / (r + 1);
    }
    namespace RF = qz::Numeric::RootFinding;
    const auto root = RF::newtonRaphson(RF::NewtonParam{50, RF::RelTol{1e-8}}, {lo, (lo + hi) / 2, hi}, phi);
    // Without a root (g too close to r for phi to change sign) the two roots meet at 1/(1 + r).
    return RF::fromRoot(1 / (1 + r), root);
}
} // namespace

// Starting point for invIncompleteBetaWorker; accuracy matters less here than landing on the right
// side. lnB must be logBeta(p, q).
double invIncBetaGuess(double lnB, double p, double q, double a) {
    if (p < 1 && q < 1) {
        // With both shapes below 1 the density is U-shaped and xm is its minimum. Comparing a with
        // the probability there tells which end holds the answer; then I_x is about x^p / (p B)
        // near 0, or its mirror image near 1. Mapping z to z/(z + 1) keeps the guess below 1.
        const double xm = (1 - p) / ((2 - p) - q);
        const double Im = incompleteBeta(p, q, xm);
        const double B = std::exp(lnB);
        if (Im > a) {
            const double z = std::pow((p * a) * B, 1 / p);
            return z / (z + 1);
        }
        const double z = std::pow((q * (1 - a)) * B, 1 / q);
        return 1 - z / (z + 1);
    }
    // For a single-peaked density with small shapes, xm is the mode, and the same leading power
    // laws are inverted through logarithms.
    if (p + q <= 6 && p > 1 && q > 1) {
        const double xm = (p - 1) / ((p + q) - 2);
        const double Im = incompleteBeta(p, q, xm);
        if (Im > a) return std::exp((std::log(a * p) + lnB) / p);
        return 1 - std::exp((std::log((1 - a) * q) + lnB) / q);
    }
    if (q < 5 && p <= 1) {
        const double B = std::exp(lnB);
        if (std::pow(a, 1 / p) < 0.5) return std::pow(std::pow(a, p * B), 1 / p);
        return 1 - std::pow(1 - std::pow(a, q * B), 1 / q);
    }
    if (p + q > 5 && p / q > 4) return invIncBetaGuessLargeRatio(p, q, a);
    const double rho = std::sqrt(-(std::log(a) + std::log(a)));
    // Upper-tail normal quantile for a, about 0 at a = 0.5, from the rational fit used in
    // guessInvErfc.
    const double y = rho - (rho * 0.27061 + 2.30753) / ((rho * 0.04481 + 0.99229) * rho + 1);
    if (p > 1 && q > 1) {
        const double s1 = 1 / ((p + p) - 1), s2 = 1 / ((q + q) - 1);
        const double h = 2 / (s1 + s2), lambda = (y * y - 3) / 6;
        const double w = y * std::sqrt(h + lambda) / h - (s2 - s1) * ((lambda + 0.8333333333333334) - 2 / (h * 3));
        // For p = q = 5 and a = 0.5 the two reciprocals s1 and s2 cancel and w is about 0, so the
        // guess is the median 1/2.
        return p / (p + q * std::exp(w + w));
    }
    const double t = 1 / (q * 9);
    // Wilson-Hilferty approximation of a chi-square quantile with 2q degrees of freedom. It is
    // used only when T is positive and the resulting ratio exceeds 1, which keeps the guess above
    // 0.
    const double T = (q + q) * std::pow((1 - t) + y * std::sqrt(t), 3);
    if (T > 0) {
        const double T2 = ((p * 4 + (q + q)) - 2) / T;
        if (T2 > 1) return 1 - 2 / (T2 + 1);
    }
    // Splits the integral at the mean: Lp is the integral of t^(p-1) below it and Lq that of (1 -
    // t)^(q-1) above it. Their shares of W decide which power law to invert.
    const double Lp = std::exp(p * std::log(p / (p + q))) / p;
    const double Lq = std::exp(q * std::log(q / (p + q))) / q;
    const double W = Lp + Lq;
    if (Lp / W > a) return std::pow((p * a) * W, 1 / p);
    return 1 - std::pow((q * (1 - a)) * W, 1 / q);
}

double invIncompleteBeta(double p, double q, double a) {
    using qz::Text::Printf::printf;
    if (p <= 0 || q <= 0) modErr(printf("invIncompleteBeta p <= 0 || q <= 0.  p=%g q=%g a=%g", p, q, a));
    if (a < 0 || a > 1) modErr(printf("invIncompleteBeta x must be in [0,1].  p=%g q=%g a=%g", p, q, a));
    if (a == 0 || a == 1) return a;
    return invIncompleteBetaWorker(logBeta(p, q), p, q, a);
}

namespace {
// I_x(p, q) increases with x: halve the bracket around x until the value meets a or the bracket
// cannot shrink further.
double invIncompleteBetaBisect(double lnB, double p, double q, double a, double x) {
    // Keeps the value at lo below a and at hi at or above it, starting from the known values 0 and
    // 1 at the ends. The first evaluation at x already narrows the bracket.
    double lo = 0, hi = 1;
    const double ix = incompleteBeta_(lnB, p, q, x);
    if (ix == a) return x;
    (ix < a ? lo : hi) = x;
    // A root close to zero can need over a thousand halvings, since the width is measured against
    // hi and doubles reach down to about 2^-1074. The loop stops sooner once no double lies
    // between the ends.
    for (int i = 0; i < 2200; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (!(lo < mid && mid < hi)) break;
        const double im = incompleteBeta_(lnB, p, q, mid);
        if (im == a) return mid;
        (im < a ? lo : hi) = mid;
        if (hi - lo <= hi * 1.1102230246251565e-16) break;
    }
    const double flo = lo == 0 ? 0 : incompleteBeta_(lnB, p, q, lo);
    const double fhi = hi == 1 ? 1 : incompleteBeta_(lnB, p, q, hi);
    // Returns the end whose probability is closer to a, and the lower one on a tie.
    return a - flo <= fhi - a ? lo : hi;
}
} // namespace

// Halley iteration on I_x(p, q) = a from the guess, where lnB must equal logBeta(p, q).
// Evaluations go through incompleteBeta_, which reuses lnB instead of computing it again.
double invIncompleteBetaWorker(double lnB, double p, double q, double a) {
    double x = invIncBetaGuess(lnB, p, q, a);
    for (int k = 0;; ++k) {
        if (x == 0 || x == 1) return x;
        // The beta density, which is the derivative of the function being inverted; log1p keeps
        // its accuracy when x is small.
        const double f = std::exp((p - 1) * std::log(x) + (q - 1) * std::log1p(-x) - lnB);
        if (std::isinf(f)) return x;
        // Ten updates without meeting the test: the Halley steps were not converging, so finish
        // by bisection, which cannot fail to.
        if (k == 10) return invIncompleteBetaBisect(lnB, p, q, a, x);
        double dx = (incompleteBeta_(lnB, p, q, x) - a) / f;
        const double m = dx * ((p - 1) / x - (q - 1) / (1 - x));
        // The curvature term is held to [-1, 1], so the divisor below stays between 0.5 and 1.5.
        // NaN becomes 0, which leaves a plain Newton step.
        const double c = m > 1 ? 1 : m < -1 ? -1 : m != m ? 0 : m;
        dx = dx / (1 - c * 0.5);
        double x2 = x - dx;
        // A step that leaves the interval goes halfway to the end it crossed, so x stays within
        // [0, 1].
        if (x2 < 0) x2 = x / 2;
        else if (x2 > 1) x2 = (x + 1) / 2;
        // The tolerance is 16 machine epsilons relative to x.
        if (std::fabs(dx) <= x * 3.552713678800501e-15) return x2;
        x = x2;
    }
}

// ---------------------------------------------------------------------------------------------
// Factorials and binomial coefficients

const U::Vector<double>& factorialTable() {
    // The factorials 0! to 170! are held as bit patterns, so the doubles are reproduced exactly
    // without any multiplication. 170! is the last one that fits in a double.
    static const U::Vector<double> table = [] {
        std::array<double, 171> t{};
        for (std::size_t k = 0; k < t.size(); ++k) t[k] = std::bit_cast<double>(detail::factorialBits[k]);
        return unboxed(t);
    }();
    return table;
}

double factorial(Int n) {
    if (n < 0) qz::error("Numeric.SpecFunctions.factorial: negative input");
    if (n > 170) return m_pos_inf;
    return factorialTable()[static_cast<std::size_t>(n)];
}

double logFactorial(Int n) {
    if (n < 0) qz::error("Numeric.SpecFunctions.logFactorial: negative input");
    // Up to 170 the logarithm of the table entry is used; past it Stirling's series at x = n + 1
    // gives ln Gamma(n + 1), with 0.9189... for ln sqrt(2 pi).
    if (n <= 170) return std::log(factorialTable()[static_cast<std::size_t>(n)]);
    const double x = static_cast<double>(n) + 1;
    const double L = std::log(x);
    const double y = 1 / x;
    const double B = (((x - 0.5) * L) - x) + 0.9189385332046728;
    // From n = 1500 the term 1/(360 x^3) is under 1e-12, while ln n! is above 9000 and its last
    // place is worth about 1.8e-12, so the term is dropped.
    if (n < 1500) return B + y * (0.08333333333333333 - (y * 0.002777777777777778) * y);
    return B + y * 0.08333333333333333;
}

double logFactorial(const Orvik::Num::Integer::Integer& n) {
    namespace I = Orvik::Num::Integer;
    if (I::integerLt(n, I::integerFromInt(0))) qz::error("Numeric.SpecFunctions.logFactorial: negative input");
    // The conversion to a machine integer happens only after both bounds are known to hold, so it
    // cannot lose digits.
    if (I::integerLe(n, I::integerFromInt(170))) return std::log(factorialTable()[static_cast<std::size_t>(I::integerToInt(n))]);
    // The decimal digits read by strtod give the correctly rounded double (the encoding from
    // mantissa and exponent would truncate).
    const double dn = std::strtod(I::toString(n).c_str(), nullptr);
    // Beyond the doubles ln n! is beyond them too; the formula below would give inf - inf.
    if (dn == m_pos_inf) return m_pos_inf;
    const double x = dn + 1;
    const double L = std::log(x);
    const double y = 1 / x;
    const double B = (((x - 0.5) * L) - x) + 0.9189385332046728;
    if (I::integerLt(n, I::integerFromInt(1500))) return B + y * (0.08333333333333333 - (y * 0.002777777777777778) * y);
    return B + y * 0.08333333333333333;
}

// Multiplies (n - k + i)/i for i = 1 to k. After step i the product is C(n - k + i, i), a whole
// number, so each division is exact until values outgrow 53 bits. For n = 5, k = 2: 4, then 4 * 5
// / 2 = 10. Time grows with k, which is why callers keep it under 50.
double chooseExact(Int n, Int k) noexcept {
    if (k <= 0) return 1;
    // n - k wraps on unsigned words rather than overflowing.
    if (k == 1) return static_cast<double>(static_cast<Int>(static_cast<std::uint64_t>(n) - 1)) + 1;
    const double d = static_cast<double>(static_cast<Int>(static_cast<std::uint64_t>(n) - static_cast<std::uint64_t>(k)));
    double acc = d + 1;
    for (Int i = 2; i <= k; ++i) acc = (acc * (d + static_cast<double>(i))) / static_cast<double>(i);
    return acc;
}

double choose(Int n, Int k) noexcept {
    // A negative k counts as outside 0..n: C(n, k) = 0 there, as above n.
    if (k > n || k < 0) return 0;
    // C(n, k) = C(n, n - k), so the shorter product is taken. The range test above makes n - k
    // free of overflow.
    const Int kk = std::min(k, n - k);
    if (kk < 50) return chooseExact(n, kk);
    const double dn = static_cast<double>(n), dk = static_cast<double>(kk);
    // Uses C(n, k) = 1 / ((n + 1) B(n - k + 1, k + 1)); for C(4, 2) that is 1 / (5 * 1/30) = 6.
    // The exponential leaves rounding noise, so results below 2^63 are brought to a whole number.
    const double a = std::exp(-std::log(dn + 1) - logBeta((dn - dk) + 1, dk + 1));
    if (a < 9.223372036854776e18) return std::nearbyint(a);
    return a;
}

double logChoose(Int n, Int k) noexcept {
    if (k > n || k < 0) return m_neg_inf;
    const Int kk = std::min(k, n - k);
    // The limit on n keeps the product finite: at n = 20000000 and k = 49 it is about 1e295, while
    // a tenfold larger n would overflow before the logarithm is taken.
    if (kk < 50 && n < 20000000) return std::log(chooseExact(n, kk));
    const double dn = static_cast<double>(n), dk = static_cast<double>(k);
    return -std::log(dn + 1) - logBeta((dn - dk) + 1, dk + 1);
}

// The same identity for real arguments, without range checks or symmetry. When k exceeds n + 1 or
// lies below -1, an argument of logBeta is negative and the result is NaN.
double logChooseFast(double n, double k) noexcept { return -std::log(n + 1) - logBeta((n - k) + 1, k + 1); }

} // namespace qz::Numeric::SpecFunctions::Internal
