// The SplitMix draws chained through the pure generator beside a plain loop doing the same add
// and mix on a uint64_t (what the generator must cost), pcg64 and std::mt19937_64. Compare
// items/s of neighbouring rows within one run.
#include "System/Random/SplitMix.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#if __has_include(<pcg_random.hpp>)
#include <pcg_random.hpp>
#define QZ_HAVE_PCG 1
#endif

namespace {

namespace SM = qz::System::Random::SplitMix;

constexpr int kBatch = 1024;

template <class F>
void loop(benchmark::State& st, F&& draw) {
    for (auto _ : st) {
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(draw());
    }
    st.SetItemsProcessed(st.iterations() * kBatch);
}

// The hand-written generator: a seed word, its increment and the finaliser.
struct Plain {
    std::uint64_t s, gamma;
    std::uint64_t next() {
        std::uint64_t z = (s += gamma);
        z = (z ^ (z >> 33)) * 0xff51afd7ed558ccdULL;
        z = (z ^ (z >> 33)) * 0xc4ceb9fe1a85ec53ULL;
        return z ^ (z >> 33);
    }
};

void BM_Word64_SMGen(benchmark::State& st) {
    SM::SMGen g = SM::mkSMGen(1);
    loop(st, [&] {
        auto [w, n] = SM::nextWord64(g);
        g = n;
        return w;
    });
}
void BM_Word64_PlainLoop(benchmark::State& st) {
    const SM::SMGen g0 = SM::mkSMGen(1);
    Plain p{g0.seed, g0.gamma};
    loop(st, [&] { return p.next(); });
}
void BM_Double_SMGen(benchmark::State& st) {
    SM::SMGen g = SM::mkSMGen(1);
    loop(st, [&] {
        auto [d, n] = SM::nextDouble(g);
        g = n;
        return d;
    });
}
void BM_Double_PlainLoop(benchmark::State& st) {
    const SM::SMGen g0 = SM::mkSMGen(1);
    Plain p{g0.seed, g0.gamma};
    loop(st, [&] { return static_cast<double>(p.next() >> 11) * 0x1p-53; });
}
void BM_Word64_Mt19937_64(benchmark::State& st) {
    std::mt19937_64 m(1);
    loop(st, [&] { return m(); });
}
BENCHMARK(BM_Word64_SMGen);
BENCHMARK(BM_Word64_PlainLoop);
BENCHMARK(BM_Double_SMGen);
BENCHMARK(BM_Double_PlainLoop);
BENCHMARK(BM_Word64_Mt19937_64);
#ifdef QZ_HAVE_PCG
void BM_Word64_Pcg64(benchmark::State& st) {
    pcg64 p(1);
    loop(st, [&] { return p(); });
}
BENCHMARK(BM_Word64_Pcg64);
#endif

} // namespace
