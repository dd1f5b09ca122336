// Folds through the boxed vector's Foldable table beside std::accumulate over the same
// elements: sum, foldl' and length over 10^6 int64_t.
#include "Data/Vector/Foldable.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using V = qz::Data::Vector::Vector<std::int64_t>;

// Shared by the four benchmarks and built once, before the timed loop of whichever asks first.
const V& input() {
    static const V v = [] {
        std::vector<std::int64_t> xs(1000000);
        // Scatters the values over 0 to 999 in a fixed pattern, so the total stays below 10^9 and
        // cannot overflow.
        for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<std::int64_t>((i * 2654435761u) % 1000);
        return V::fromList(std::move(xs));
    }();
    return v;
}

void Accumulate(benchmark::State& st) {
    const V& v = input();
    // The baseline: a plain loop over the vector's element pointers.
    for (auto _ : st) benchmark::DoNotOptimize(std::accumulate(v.begin(), v.end(), std::int64_t{0}));
}
void Sum(benchmark::State& st) {
    const V& v = input();
    for (auto _ : st) benchmark::DoNotOptimize(qz::sum(v));
}
void FoldlStrict(benchmark::State& st) {
    const V& v = input();
    // Adds exactly as Accumulate does, so a difference in time comes from the fold itself.
    for (auto _ : st) benchmark::DoNotOptimize(qz::foldl_([](std::int64_t a, std::int64_t x) { return a + x; }, std::int64_t{0}, v));
}
void Length(benchmark::State& st) {
    const V& v = input();
    for (auto _ : st) benchmark::DoNotOptimize(qz::length(v));
}

} // namespace

BENCHMARK(Accumulate);
BENCHMARK(Sum);
BENCHMARK(FoldlStrict);
BENCHMARK(Length);
