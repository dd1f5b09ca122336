// Fused stream pipelines over Box beside the loops a C++ user would write by hand, in one run:
//   - foldl' (+) 0 of filter of map of enumFromStepN, 10^7 doubles (and Int, whose hand loop
//     the compiler vectorises);
//   - zipWith (+) of two enumFromStepN sources, then foldl', 10^7 doubles;
//   - concatMap (\k -> enumFromStepN k 1 8) over 10^7 / 8 outer doubles, summed, against the
//     nested loops.
#include "pipelines.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace strevik_bench;

// T is double or Int below. Start and step pass through DoNotOptimize so that the compiler cannot
// work out the sum ahead of time, and the call on r keeps the fold from being dropped as unused.
template <class T>
void BM_Pipeline(benchmark::State& state) {
    for (auto _ : state) {
        T x0 = 1, step = 1;
        benchmark::DoNotOptimize(x0);
        benchmark::DoNotOptimize(step);
        // foldl_ runs in the Box monad here, so unBox takes the sum out. With x0 = step = 1 the
        // mapped values run 4, 7, 10 and so on; each leaves remainder 1 by 3, so the filter passes
        // them all.
        T r = SM::foldl_([](T a, T b) { return a + b; }, T(0), pipeline(x0, step)).unBox;
        benchmark::DoNotOptimize(r);
    }
    // Counts elements drawn from the source, whatever the filter keeps, so the rate compares
    // directly with the hand loop's.
    state.SetItemsProcessed(state.iterations() * count);
}
template <class T>
void BM_PipelineHand(benchmark::State& state) {
    for (auto _ : state) {
        T x0 = 1, step = 1;
        benchmark::DoNotOptimize(x0);
        benchmark::DoNotOptimize(step);
        T r = handPipeline(x0, step);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Pipeline<double>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineHand<double>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pipeline<Int>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineHand<Int>)->Unit(benchmark::kMillisecond);

void BM_ZipWith(benchmark::State& state) {
    for (auto _ : state) {
        double a0 = 1, b0 = 2;
        benchmark::DoNotOptimize(a0);
        benchmark::DoNotOptimize(b0);
        // Both sources hold count elements and end together. The first sums are 1 + 2 = 3, 2 + 2.5
        // = 4.5 and 3 + 3 = 6.
        auto z = SM::zipWith([](double a, double b) { return a + b; }, SM::enumFromStepN(a0, 1.0, count), SM::enumFromStepN(b0, 0.5, count));
        double r = SM::foldl_([](double a, double b) { return a + b; }, 0.0, z).unBox;
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
void BM_ZipWithHand(benchmark::State& state) {
    for (auto _ : state) {
        double a = 1, b = 2;
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        double r = 0;
        // One counter serves both operands because the zipped sources have equal length.
        for (Int k = count; k > 0; --k) {
            r += a + b;
            a += 1.0;
            b += 0.5;
        }
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ZipWith)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipWithHand)->Unit(benchmark::kMillisecond);

void BM_ConcatMap(benchmark::State& state) {
    for (auto _ : state) {
        double x0 = 0;
        benchmark::DoNotOptimize(x0);
        // Each outer k opens the run k to k + 7, and the outer step of 8 makes the runs adjoin: 0
        // to 7, 8 to 15. count / 8 is 1250000 without remainder, so exactly count elements are
        // summed.
        auto c = SM::concatMap([](double k) { return SM::enumFromStepN(k, 1.0, 8); }, SM::enumFromStepN(x0, 8.0, count / 8));
        double r = SM::foldl_([](double a, double b) { return a + b; }, 0.0, c).unBox;
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
void BM_ConcatMapHand(benchmark::State& state) {
    for (auto _ : state) {
        double k = 0;
        benchmark::DoNotOptimize(k);
        double r = 0;
        for (Int i = count / 8; i > 0; --i) {
            // v restarts from k as each inner stream does, leaving k to advance by 8 on its own.
            double v = k;
            for (Int j = 8; j > 0; --j) {
                r += v;
                v += 1.0;
            }
            k += 8.0;
        }
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ConcatMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConcatMapHand)->Unit(benchmark::kMillisecond);

} // namespace
