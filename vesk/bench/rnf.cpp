// Reducing structures of deferred values to normal form, against the loop a C++ programmer
// would write by hand to force every element.
#include "Control/Vesk.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace qz;
using namespace qz::Control::Vesk;

constexpr int kN = 100000;

// Builds a fresh batch of unforced values. The product is taken in long because the largest, 99999
// * 99999 = 9999800001, does not fit a 32-bit int.
std::vector<Lazy<long>> deferred() {
    std::vector<Lazy<long>> v;
    v.reserve(kN);
    for (int i = 0; i < kN; ++i) v.push_back(Lazy<long>([i] { return long{i} * i; }));
    return v;
}

void BM_RnfVectorOfLazy(benchmark::State& state) {
    for (auto _ : state) {
        // A Lazy stays evaluated once forced, so each iteration needs new ones, built off the
        // clock. The vector's destruction at the end of the body is timed, as in the hand loop.
        state.PauseTiming();
        auto v = deferred();
        state.ResumeTiming();
        rnf(v);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * kN);
}

void BM_HandLoopForce(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto v = deferred();
        state.ResumeTiming();
        // Sinking each forced value keeps the compiler from dropping the work.
        for (const auto& x : v) benchmark::DoNotOptimize(x.force());
    }
    state.SetItemsProcessed(state.iterations() * kN);
}

void BM_RnfLazyList(benchmark::State& state) {
    std::vector<long> xs(kN, 3);
    for (auto _ : state) {
        state.PauseTiming();
        List<long> l = List<long>::fromVector(xs);
        state.ResumeTiming();
        // The elements are plain longs, whose own reduction does nothing, so this times the walk
        // over the cells.
        rnf(l);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}

void BM_HandLoopList(benchmark::State& state) {
    std::vector<long> xs(kN, 3);
    for (auto _ : state) {
        state.PauseTiming();
        List<long> l = List<long>::fromVector(xs);
        state.ResumeTiming();
        // The sum, 3 * 100000 = 300000, gives the walk a result that must be computed.
        long s = 0;
        for (long x : l) s += x;
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}

} // namespace

BENCHMARK(BM_RnfVectorOfLazy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandLoopForce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RnfLazyList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandLoopList)->Unit(benchmark::kMicrosecond);
