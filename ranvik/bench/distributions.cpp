// Samplers and condensed tables beside what a C++ user would otherwise pick, every peer drawing
// its 32-bit words from one multiply-with-carry Gen, so that the rows differ only in the
// sampling method. Compare items/s of neighbouring rows within one run.
//  - standard: the ziggurat against boost::random::normal_distribution (a ziggurat too) and
//    std::normal_distribution (Marsaglia's polar method);
//  - gamma at shapes 2.5 and 0.5 against std::gamma_distribution (the same Marsaglia-Tsang
//    method over its own normal deviates);
//  - binomial 100 0.3 (its rejection set-up made per call) against std::binomial_distribution;
//  - genFromTable of tablePoisson 10 against boost::random::discrete_distribution (alias
//    method) over the same probabilities, std::discrete_distribution and
//    std::poisson_distribution.
#include "System/Random/MWC.hpp"
#include "System/Random/MWC/CondensedTable.hpp"
#include "System/Random/MWC/Distributions.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#if __has_include(<boost/random/normal_distribution.hpp>)
#include <boost/random/binomial_distribution.hpp>
#include <boost/random/discrete_distribution.hpp>
#include <boost/random/normal_distribution.hpp>
#define QZ_HAVE_BOOST_RANDOM 1
#endif

namespace {

using namespace qz::System::Random::MWC;
namespace D = qz::System::Random::MWC::Distributions;
namespace CT = qz::System::Random::MWC::CondensedTable;

constexpr int kBatch = 1024;

template <class F>
void loop(benchmark::State& st, F&& draw) {
    for (auto _ : st) {
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(draw());
    }
    st.SetItemsProcessed(st.iterations() * kBatch);
}

// The generator as a standard uniform random bit generator of 32-bit words.
struct Words {
    using result_type = std::uint32_t;
    Gen& g;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return UINT32_MAX; }
    result_type operator()() { return g.uniformWord32(); }
};

void BM_Normal_Ranvik(benchmark::State& st) {
    Gen g = create();
    loop(st, [&] { return D::standard(g); });
}
void BM_Normal_StdPolar(benchmark::State& st) {
    Gen g = create();
    Words w{g};
    std::normal_distribution<double> d;
    loop(st, [&] { return d(w); });
}
#ifdef QZ_HAVE_BOOST_RANDOM
void BM_Normal_BoostZiggurat(benchmark::State& st) {
    Gen g = create();
    Words w{g};
    boost::random::normal_distribution<double> d;
    loop(st, [&] { return d(w); });
}
BENCHMARK(BM_Normal_BoostZiggurat);
#endif
BENCHMARK(BM_Normal_Ranvik);
BENCHMARK(BM_Normal_StdPolar);

void BM_Gamma_Ranvik(benchmark::State& st) {
    Gen g = create();
    const double a = static_cast<double>(st.range(0)) / 10;
    loop(st, [&] { return D::gamma(a, 1, g); });
}
void BM_Gamma_Std(benchmark::State& st) {
    Gen g = create();
    Words w{g};
    std::gamma_distribution<double> d(static_cast<double>(st.range(0)) / 10, 1);
    loop(st, [&] { return d(w); });
}
BENCHMARK(BM_Gamma_Ranvik)->Arg(25)->Arg(5);
BENCHMARK(BM_Gamma_Std)->Arg(25)->Arg(5);

void BM_Binomial_Ranvik(benchmark::State& st) {
    Gen g = create();
    loop(st, [&] { return D::binomial(100, 0.3, g); });
}
void BM_Binomial_Std(benchmark::State& st) {
    Gen g = create();
    Words w{g};
    std::binomial_distribution<long> d(100, 0.3);
    loop(st, [&] { return d(w); });
}
BENCHMARK(BM_Binomial_Ranvik);
BENCHMARK(BM_Binomial_Std);
#ifdef QZ_HAVE_BOOST_RANDOM
void BM_Binomial_Boost(benchmark::State& st) {
    Gen g = create();
    Words w{g};
    boost::random::binomial_distribution<long> d(100, 0.3);
    loop(st, [&] { return d(w); });
}
BENCHMARK(BM_Binomial_Boost);
#endif

// The Poisson probabilities of mean 10 that the table keeps.
std::vector<double> poissonProbabilities() {
    std::vector<double> p;
    double x = std::exp(-10.0);
    for (int k = 0; x >= 0x1p-33; ++k) {
        p.push_back(x);
        x = x * 10 / (k + 1);
    }
    return p;
}

void BM_Table_Ranvik(benchmark::State& st) {
    Gen g = create();
    const CT::IntTable t = CT::tablePoisson(10);
    loop(st, [&] { return CT::genFromTable(t, g); });
}
void BM_Table_StdDiscrete(benchmark::State& st) {
    Gen g = create();
    Words w{g};
    const auto p = poissonProbabilities();
    std::discrete_distribution<int> d(p.begin(), p.end());
    loop(st, [&] { return d(w); });
}
void BM_Table_StdPoisson(benchmark::State& st) {
    Gen g = create();
    Words w{g};
    std::poisson_distribution<int> d(10);
    loop(st, [&] { return d(w); });
}
#ifdef QZ_HAVE_BOOST_RANDOM
void BM_Table_BoostDiscrete(benchmark::State& st) {
    Gen g = create();
    Words w{g};
    const auto p = poissonProbabilities();
    boost::random::discrete_distribution<int> d(p.begin(), p.end());
    loop(st, [&] { return d(w); });
}
BENCHMARK(BM_Table_BoostDiscrete);
#endif
BENCHMARK(BM_Table_Ranvik);
BENCHMARK(BM_Table_StdDiscrete);
BENCHMARK(BM_Table_StdPoisson);

} // namespace
