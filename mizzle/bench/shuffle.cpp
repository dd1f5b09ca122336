// Shuffling 10^6 Ints moved in and out of the list shuffle (the standard generator's in-line
// path) beside std::shuffle with std::mt19937_64 on the same vector. Both are bound by random
// memory traffic; compare items/s within one run.
#include "List/Shuffle.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <numeric>
#include <random>
#include <vector>

namespace {

namespace S = qz::List_::Shuffle;
constexpr std::size_t kLen = 1'000'000;

std::vector<qz::Int> ints() {
    std::vector<qz::Int> v(kLen);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

void BM_Shuffle_Mizzle(benchmark::State& st) {
    auto v = ints();
    S::StdGen g{qz::System::Random::SplitMix::mkSMGen(1)};
    for (auto _ : st) {
        auto [w, n] = S::shuffle(std::move(v), g);
        v = std::move(w);
        g = n;
        benchmark::DoNotOptimize(v.data());
    }
    st.SetItemsProcessed(st.iterations() * static_cast<long>(kLen));
}
void BM_Shuffle_StdMt19937_64(benchmark::State& st) {
    auto v = ints();
    std::mt19937_64 m(1);
    for (auto _ : st) {
        std::shuffle(v.begin(), v.end(), m);
        benchmark::DoNotOptimize(v.data());
    }
    st.SetItemsProcessed(st.iterations() * static_cast<long>(kLen));
}
// The words the shuffle must draw and nothing else: one SplitMix step per try, masked to the
// distance's width and drawn again above it (about 1.4 tries a position), summed so that none
// is left out. The order of draws and the rejection are the shuffle's definition.
void BM_Shuffle_DrawsAlone(benchmark::State& st) {
    S::StdGen g{qz::System::Random::SplitMix::mkSMGen(1)};
    for (auto _ : st) {
        qz::Word64 seed = g.unStdGen.seed, acc = 0;
        const qz::Word64 gamma = g.unStdGen.gamma;
        for (std::size_t i = 0; i + 1 < kLen; ++i) {
            const qz::Word64 width = kLen - 1 - i, mask = ~qz::Word64{0} >> std::countl_zero(width | 1);
            qz::Word64 v;
            do {
                seed += gamma;
                v = qz::System::Random::SplitMix::mix64(seed) & mask;
            } while (v > width);
            acc += v;
        }
        g = S::StdGen{qz::System::Random::SplitMix::SMGen{seed, gamma}};
        benchmark::DoNotOptimize(acc);
    }
    st.SetItemsProcessed(st.iterations() * static_cast<long>(kLen));
}
BENCHMARK(BM_Shuffle_Mizzle);
BENCHMARK(BM_Shuffle_DrawsAlone);
BENCHMARK(BM_Shuffle_StdMt19937_64);

} // namespace
