// Tagged<S, Double> against plain double, in one run: summing 1,000,000 values through the Num
// table (qz::plus) and sorting them through the Ord comparison, beside the same loops over the
// doubles a C++ user would keep. The wrapper has the value's representation, so the two should
// cost the same; a gap is a missed inline.
#include "Data/Tagged.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Metres {};
using T = qz::Data::Tagged::Tagged<Metres, qz::Double>;
constexpr std::size_t n = 1'000'000;
using Int64 = long long;

const std::vector<double>& doubles() {
    static const std::vector<double> xs = [] {
        std::mt19937_64 g(42);
        std::uniform_real_distribution<double> d(-1e6, 1e6);
        std::vector<double> v(n);
        for (double& x : v) x = d(g);
        return v;
    }();
    return xs;
}
const std::vector<T>& taggeds() {
    static const std::vector<T> xs = [] {
        std::vector<T> v;
        v.reserve(n);
        for (double x : doubles()) v.push_back(T{x});
        return v;
    }();
    return xs;
}

void SumDouble(benchmark::State& st) {
    const auto& xs = doubles();
    for (auto _ : st) {
        double s = 0;
        for (double x : xs) s = qz::plus(s, x);
        benchmark::DoNotOptimize(s);
    }
    st.SetItemsProcessed(st.iterations() * Int64(n));
}
void SumTagged(benchmark::State& st) {
    const auto& xs = taggeds();
    for (auto _ : st) {
        T s{0};
        for (const T& x : xs) s = qz::plus(s, x);
        benchmark::DoNotOptimize(s);
    }
    st.SetItemsProcessed(st.iterations() * Int64(n));
}
void SortDouble(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        std::vector<double> xs = doubles();
        st.ResumeTiming();
        std::sort(xs.begin(), xs.end(), [](double a, double b) { return a < b; });
        benchmark::DoNotOptimize(xs.data());
    }
    st.SetItemsProcessed(st.iterations() * Int64(n));
}
void SortTagged(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        std::vector<T> xs = taggeds();
        st.ResumeTiming();
        std::sort(xs.begin(), xs.end(), [](const T& a, const T& b) { return a < b; });
        benchmark::DoNotOptimize(xs.data());
    }
    st.SetItemsProcessed(st.iterations() * Int64(n));
}
BENCHMARK(SumDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(SumTagged)->Unit(benchmark::kMillisecond);
BENCHMARK(SortDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(SortTagged)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
