// Sorting through an assembled comparison beside what a C++ user would write, in one run:
//   - std::sort of 1,000,000 (Int, Int) records through a Comparison built by divide of two
//     Int comparisons, against std::sort with a hand-written lexicographic lambda. The
//     comparison's cost is its indirect calls: the consumer, the split of each side, the first
//     comparison, and the second only on ties. Keys come from a small range so that ties on
//     the first component are common.
#include "Data/Functor/Contravariant/Divisible.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

namespace {

using qz::Int;
using Rec = std::pair<Int, Int>;
namespace C = qz::Data::Functor::Contravariant;
namespace D = qz::Data::Functor::Contravariant::Divisible;

const std::vector<Rec>& records() {
    static const std::vector<Rec> rs = [] {
        std::mt19937_64 gen(64);
        std::uniform_int_distribution<Int> first(0, 999), second(0, 1 << 30);
        std::vector<Rec> v(1'000'000);
        for (Rec& r : v) r = {first(gen), second(gen)};
        return v;
    }();
    return rs;
}

void BM_SortDividedComparison(benchmark::State& state) {
    const C::Comparison<Rec> cmp = D::divide<Rec>([](const Rec& r) -> const Rec& { return r; }, C::defaultComparison<Int>(),
                                                  C::defaultComparison<Int>());
    for (auto _ : state) {
        std::vector<Rec> v = records();
        std::sort(v.begin(), v.end(), [&](const Rec& a, const Rec& b) { return cmp(a, b) == qz::LT; });
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_SortDividedComparison)->Unit(benchmark::kMillisecond);

void BM_SortHandLambda(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Rec> v = records();
        std::sort(v.begin(), v.end(), [](const Rec& a, const Rec& b) { return a.first != b.first ? a.first < b.first : a.second < b.second; });
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_SortHandLambda)->Unit(benchmark::kMillisecond);

// Both sorts in turns within one benchmark, their thread times summed apart: the counter
// "divided/lambda" is the ratio, free of drift between two benchmarks.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
void BM_Sort_DividedBesideLambda(benchmark::State& state) {
    const C::Comparison<Rec> cmp = D::divide<Rec>([](const Rec& r) -> const Rec& { return r; }, C::defaultComparison<Int>(),
                                                  C::defaultComparison<Int>());
    double divided = 0, lambda = 0;
    for (auto _ : state) {
        std::vector<Rec> v = records(), w = records();
        double t0 = threadSeconds();
        std::sort(v.begin(), v.end(), [&](const Rec& a, const Rec& b) { return cmp(a, b) == qz::LT; });
        double t1 = threadSeconds();
        std::sort(w.begin(), w.end(), [](const Rec& a, const Rec& b) { return a.first != b.first ? a.first < b.first : a.second < b.second; });
        double t2 = threadSeconds();
        divided += t1 - t0;
        lambda += t2 - t1;
        benchmark::DoNotOptimize(v.data());
        benchmark::DoNotOptimize(w.data());
        if (v != w) state.SkipWithError("the two sorts disagree");
    }
    state.counters["divided/lambda"] = lambda > 0 ? divided / lambda : 0;
}
BENCHMARK(BM_Sort_DividedBesideLambda)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
