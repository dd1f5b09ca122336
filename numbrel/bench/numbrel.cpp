// Special functions against glibc and Boost.Math (when its headers are installed; its rows are
// left out otherwise), and compensated sums against hand-written loops.
#include "Numeric/SpecFunctions.hpp"
#include "Numeric/Sum.hpp"
#include "Numeric/Sum/Vectors.hpp"

#include <benchmark/benchmark.h>

#if __has_include(<boost/math/special_functions/beta.hpp>) && __has_include(<boost/math/special_functions/gamma.hpp>) && \
    __has_include(<boost/math/special_functions/digamma.hpp>)
// Set only when all three Boost headers are found. The macro is tested twice below, around the
// Boost functions and again around their registrations, and both tests must stay in step: a row
// registered outside the guard would name a function that does not exist without Boost.
#define QZ_BENCH_BOOST 1
#include <boost/math/policies/policy.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/digamma.hpp>
#include <boost/math/special_functions/gamma.hpp>
#endif

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {
namespace SF = qz::Numeric::SpecFunctions;
namespace S = qz::Numeric::Sum;

// The caller fixes the seed, so repeated runs of one build time the same inputs and their rows can
// be compared. Values lie in [lo, hi).
std::vector<double> uniform(std::size_t n, double lo, double hi, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> d(lo, hi);
    std::vector<double> v(n);
    for (auto& x : v) x = d(g);
    return v;
}
// Built on the first call and kept for the process. The range straddles the points 1, 3 and 15 at
// which BM_logGamma_logs_alone changes its path, so a pass mixes the cheap and the costly cases.
const std::vector<double>& xs() {
    static const auto v = uniform(4096, 0.01, 30, 1);
    return v;
}
// Must be as long as xs() and probs(): the two-argument benchmarks take their bound from this
// vector and use the same index in the others.
const std::vector<double>& shapes() {
    static const auto v = uniform(4096, 0.5, 50, 2);
    return v;
}
// Kept off 0 and 1, so the inverse functions are not asked for their end points. In BM_invErf the
// argument 2p - 1 stays within about -0.9998 to 0.9998.
const std::vector<double>& probs() {
    static const auto v = uniform(4096, 0.0001, 0.9999, 3);
    return v;
}
const std::vector<double>& million() {
    static const auto v = uniform(1000000, -1, 1, 4);
    return v;
}

// One benchmark iteration is a whole pass over the input, so the reported time is for in.size()
// calls. DoNotOptimize makes each result count as used; without it the compiler could drop calls
// whose value goes nowhere.
template <class F>
void over(benchmark::State& st, const std::vector<double>& in, F f) {
    for (auto _ : st)
        for (double x : in) benchmark::DoNotOptimize(f(x));
    // Turns passes into single calls for the items-per-second figure: 10 iterations over 4096
    // values count as 40960 items.
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * in.size()));
}

void BM_logGamma(benchmark::State& st) { over(st, xs(), SF::logGamma); }
void BM_glibc_lgamma(benchmark::State& st) { over(st, xs(), [](double x) { return std::lgamma(x); }); }
// The logarithms logGamma's method must take, and nothing else: one below 1, one for each
// unit step down to [2, 3) from below 15, two (the Lanczos sum's and its base's) from 15 on.
// What logGamma costs beyond glibc's lgamma is mostly these.
void BM_logGamma_logs_alone(benchmark::State& st) {
    over(st, xs(), [](double x) {
        if (x < 1) return std::log(x);
        if (x >= 15) return std::log(x + 5.5) + std::log(x);
        double acc = 0;
        // Tests z before stepping down, so x = 4.5 takes the logarithms of 3.5 and 2.5 and stops,
        // x = 14.5 takes twelve, and x in [1, 3) takes none and returns 0.
        for (double z = x; z >= 3;) {
            z = z - 1;
            acc = acc + std::log(z);
        }
        return acc;
    });
}
// logGamma's branch from 15 on alone: the Lanczos sum over its table and two logarithms.
void BM_lanczosApprox(benchmark::State& st) {
    // Has its own input because about half of xs() lies below 15, outside the branch measured
    // here.
    static const auto large = uniform(4096, 15, 300, 5);
    over(st, large, SF::lanczosApprox);
}
void BM_digamma(benchmark::State& st) { over(st, xs(), SF::digamma); }
void BM_invErf(benchmark::State& st) { over(st, probs(), [](double p) { return SF::invErf(2 * p - 1); }); }
// What invErf costs in libm alone: one log, one sqrt, two erf and two exp.
void BM_invErf_libm_calls(benchmark::State& st) {
    over(st, probs(), [](double p) {
        const double a = std::fabs(2 * p - 1);
        // (1 - a) / 2 is the smaller of p and 1 - p, hence at most 0.5, which keeps the logarithm
        // negative and the root real. For p = 0.9, a is 0.8, the tail 0.1 and t about 2.146.
        const double t = std::sqrt(-2 * std::log((1 - a) * 0.5));
        // The sum has no meaning of its own; it makes the returned value depend on all the calls,
        // so none can be left out.
        return std::erf(t) + std::erf(t * 0.5) + std::exp(-t) + std::exp(-a);
    });
}
void BM_incompleteGamma(benchmark::State& st) {
    const auto& a = shapes();
    const auto& x = xs();
    for (auto _ : st)
        for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(SF::incompleteGamma(a[i], x[i]));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * a.size()));
}
// Neighbouring shapes serve as the two parameters, so the loop stops one short of the end: 4096
// shapes give 4095 calls, and the item count below subtracts the same one.
void BM_incompleteBeta(benchmark::State& st) {
    const auto& a = shapes();
    const auto& p = probs();
    for (auto _ : st)
        for (std::size_t i = 0; i + 1 < a.size(); ++i) benchmark::DoNotOptimize(SF::incompleteBeta(a[i], a[i + 1], p[i]));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * (a.size() - 1)));
}
void BM_invIncompleteGamma(benchmark::State& st) {
    const auto& a = shapes();
    const auto& p = probs();
    for (auto _ : st)
        for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(SF::invIncompleteGamma(a[i], p[i]));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * a.size()));
}
void BM_invIncompleteBeta(benchmark::State& st) {
    const auto& a = shapes();
    const auto& p = probs();
    for (auto _ : st)
        for (std::size_t i = 0; i + 1 < a.size(); ++i) benchmark::DoNotOptimize(SF::invIncompleteBeta(a[i], a[i + 1], p[i]));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * (a.size() - 1)));
}

#ifdef QZ_BENCH_BOOST
// Boost computes in long double unless told not to; the comparison that matters is the double
// policy, the default one is reported beside it.
namespace BM = boost::math;
using DoublePolicy = BM::policies::policy<BM::policies::promote_double<false>>;
// Passed as the last argument to pick the double policy; the _default rows leave it out.
constexpr DoublePolicy dbl{};

// Repeats the pairing and the 4095-call count of BM_incompleteBeta and BM_invIncompleteBeta, so
// the Boost rows see the same arguments. A change to one loop needs the same change in the others.
template <class F>
void overPairs(benchmark::State& st, const std::vector<double>& a, const std::vector<double>& b, F f) {
    for (auto _ : st)
        for (std::size_t i = 0; i + 1 < a.size(); ++i) benchmark::DoNotOptimize(f(a[i], a[i + 1], b[i]));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * (a.size() - 1)));
}

void BM_boost_lgamma(benchmark::State& st) { over(st, xs(), [](double x) { return BM::lgamma(x, dbl); }); }
void BM_boost_lgamma_default(benchmark::State& st) { over(st, xs(), [](double x) { return BM::lgamma(x); }); }
void BM_boost_digamma(benchmark::State& st) { over(st, xs(), [](double x) { return BM::digamma(x, dbl); }); }
void BM_boost_digamma_default(benchmark::State& st) { over(st, xs(), [](double x) { return BM::digamma(x); }); }
// Same argument pairs as BM_incompleteGamma.
void BM_boost_gamma_p(benchmark::State& st) {
    const auto& a = shapes();
    const auto& x = xs();
    for (auto _ : st)
        for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(BM::gamma_p(a[i], x[i], dbl));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * a.size()));
}
void BM_boost_gamma_p_default(benchmark::State& st) {
    const auto& a = shapes();
    const auto& x = xs();
    for (auto _ : st)
        for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(BM::gamma_p(a[i], x[i]));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * a.size()));
}
// Same argument pairs as BM_invIncompleteGamma.
void BM_boost_gamma_p_inv(benchmark::State& st) {
    const auto& a = shapes();
    const auto& p = probs();
    for (auto _ : st)
        for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(BM::gamma_p_inv(a[i], p[i], dbl));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * a.size()));
}
void BM_boost_gamma_p_inv_default(benchmark::State& st) {
    const auto& a = shapes();
    const auto& p = probs();
    for (auto _ : st)
        for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(BM::gamma_p_inv(a[i], p[i]));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * a.size()));
}
void BM_boost_ibeta(benchmark::State& st) {
    overPairs(st, shapes(), probs(), [](double a, double b, double x) { return BM::ibeta(a, b, x, dbl); });
}
void BM_boost_ibeta_default(benchmark::State& st) {
    overPairs(st, shapes(), probs(), [](double a, double b, double x) { return BM::ibeta(a, b, x); });
}
void BM_boost_ibeta_inv(benchmark::State& st) {
    overPairs(st, shapes(), probs(), [](double a, double b, double p) { return BM::ibeta_inv(a, b, p, dbl); });
}
void BM_boost_ibeta_inv_default(benchmark::State& st) {
    overPairs(st, shapes(), probs(), [](double a, double b, double p) { return BM::ibeta_inv(a, b, p); });
}
#endif

// ---- Sums over 10^6 doubles

void BM_sumVector_kbn(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(S::sumVector(S::kbn, million()));
}
void BM_hand_kbn(benchmark::State& st) {
    const auto& v = million();
    for (auto _ : st) {
        double s = 0, c = 0;
        for (double x : v) {
            const double t = s + x;
            // Recovers what rounding lost in t, starting from the larger operand, and needs the
            // old s, so it must come before s = t. For 1, 1e100, -1e100 the second step puts 1
            // into c, the sum ends at 0 and s + c gives 1, where a plain loop gives 0. Compiler
            // flags that allow reassociation would cancel the term to zero.
            c += std::fabs(s) >= std::fabs(x) ? (s - t) + x : (x - t) + s;
            s = t;
        }
        benchmark::DoNotOptimize(s + c);
    }
}
void BM_sumVector_kahan(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(S::sumVector(S::kahan, million()));
}
void BM_hand_kahan(benchmark::State& st) {
    const auto& v = million();
    for (auto _ : st) {
        double s = 0, c = 0;
        for (double x : v) {
            const double y = x - c;
            const double t = s + y;
            // c holds the excess of t over the exact sum, and the next x is corrected by it. With
            // s = 1e16 and x = 1, t rounds back to 1e16 and c becomes -1; another 1 then gives y =
            // 2 and t = 1e16 + 2.
            c = (t - s) - y;
            s = t;
        }
        benchmark::DoNotOptimize(s);
    }
}
void BM_sumVector_kb2(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(S::sumVector(S::kb2, million()));
}
void BM_sumVector_double(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(S::sumVector(S::identity, million()));
}
// Floating-point additions stay in order unless the compiler may regroup them, so each waits for
// the one before. This is the uncompensated baseline for the loops above.
void BM_plain_loop(benchmark::State& st) {
    const auto& v = million();
    for (auto _ : st) {
        double s = 0;
        for (double x : v) s += x;
        benchmark::DoNotOptimize(s);
    }
}
void BM_pairwiseSum(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(S::pairwiseSum(million()));
}
// Starts from 0.0 and, unlike the plain loop, is allowed by the standard to group the additions
// freely.
void BM_std_reduce(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(std::reduce(million().begin(), million().end()));
}

// add over an unboxed vector of KBNSum states against two std::vector<double>.
void BM_unboxed_kbn_add(benchmark::State& st) {
    const auto& v = million();
    // Made once, outside the timed loop, so the states keep growing from pass to pass; the number
    // of additions per pass stays the same.
    const auto states = S::MV_KBNSum::basicUnsafeReplicate(static_cast<qz::Int>(v.size()), S::KBNSum{});
    for (auto _ : st) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            const auto k = static_cast<qz::Int>(i);
            states.basicUnsafeWrite(k, S::add(states.basicUnsafeRead(k), v[i]));
        }
        // Makes the compiler treat the stored states as read, so the writes of a pass cannot be
        // discarded.
        benchmark::ClobberMemory();
    }
}
void BM_two_vectors_kbn_add(benchmark::State& st) {
    const auto& v = million();
    std::vector<double> s(v.size()), c(v.size());
    for (auto _ : st) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double t = s[i] + v[i];
            // Same correction as in BM_hand_kbn, kept per element; it reads the old s[i] and so
            // must precede the store to it.
            c[i] += std::fabs(s[i]) >= std::fabs(v[i]) ? (s[i] - t) + v[i] : (v[i] - t) + s[i];
            s[i] = t;
        }
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_logGamma);
BENCHMARK(BM_glibc_lgamma);
BENCHMARK(BM_logGamma_logs_alone);
BENCHMARK(BM_lanczosApprox);
BENCHMARK(BM_digamma);
BENCHMARK(BM_invErf);
BENCHMARK(BM_invErf_libm_calls);
BENCHMARK(BM_incompleteGamma);
BENCHMARK(BM_incompleteBeta);
BENCHMARK(BM_invIncompleteGamma);
BENCHMARK(BM_invIncompleteBeta);
#ifdef QZ_BENCH_BOOST
BENCHMARK(BM_boost_lgamma);
BENCHMARK(BM_boost_lgamma_default);
BENCHMARK(BM_boost_digamma);
BENCHMARK(BM_boost_digamma_default);
BENCHMARK(BM_boost_gamma_p);
BENCHMARK(BM_boost_gamma_p_default);
BENCHMARK(BM_boost_ibeta);
BENCHMARK(BM_boost_ibeta_default);
BENCHMARK(BM_boost_gamma_p_inv);
BENCHMARK(BM_boost_gamma_p_inv_default);
BENCHMARK(BM_boost_ibeta_inv);
BENCHMARK(BM_boost_ibeta_inv_default);
#endif
BENCHMARK(BM_sumVector_kbn);
BENCHMARK(BM_hand_kbn);
BENCHMARK(BM_sumVector_kahan);
BENCHMARK(BM_hand_kahan);
BENCHMARK(BM_sumVector_kb2);
BENCHMARK(BM_sumVector_double);
BENCHMARK(BM_plain_loop);
BENCHMARK(BM_pairwiseSum);
BENCHMARK(BM_std_reduce);
BENCHMARK(BM_unboxed_kbn_add);
BENCHMARK(BM_two_vectors_kbn_add);
