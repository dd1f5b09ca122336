// The first fused pipeline (foldl' (+) 0 of filter of map of enumFromStepN, 10^7 doubles)
// behind one AnyStream, beside the fused form and the hand-written loop, in one run. A replaced
// operator new counts allocations; the counter allocs/step must stay 0.
#include "pipelines.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free, which GCC cannot see through inlined calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace strevik_bench;

template <class Run>
void measure(benchmark::State& state, Run run) {
    long before = 0, during = 0;
    for (auto _ : state) {
        double x0 = 1, step = 1;
        benchmark::DoNotOptimize(x0);
        benchmark::DoNotOptimize(step);
        before = allocations.load();
        double r = run(x0, step);
        during += allocations.load() - before;
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["allocs/step"] = static_cast<double>(during) / static_cast<double>(state.iterations() * count);
}

void BM_AnyPipeline(benchmark::State& state) {
    measure(state, [](double x0, double step) {
        SM::AnyStream<SM::BoxM, double> s = SM::anyStream(pipeline(x0, step));
        return SM::foldl_([](double a, double b) { return a + b; }, 0.0, s).unBox;
    });
}
void BM_FusedPipeline(benchmark::State& state) {
    measure(state, [](double x0, double step) { return SM::foldl_([](double a, double b) { return a + b; }, 0.0, pipeline(x0, step)).unBox; });
}
void BM_HandPipeline(benchmark::State& state) {
    measure(state, [](double x0, double step) { return handPipeline(x0, step); });
}
// A stream built up one erased layer at a time, as a program choosing its stages at run time
// does: range(0) layers of map over an erased enumFromStepN of `stackedCount` elements, each
// layer erased again; then range(0) layers of append of a one-element stream. Every element
// passes through every layer, so the time per element and layer should not grow with the depth.
constexpr Int stackedCount = 4096;

void BM_AnyMapStack(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    long during = 0;
    for (auto _ : state) {
        SM::AnyStream<SM::BoxM, Int> s = SM::anyStream(SM::enumFromStepN(Int(0), Int(1), stackedCount));
        for (int i = 0; i < depth; ++i) s = SM::anyStream(SM::map([](Int x) { return x + 1; }, std::move(s)));
        const long before = allocations.load();
        Int r = SM::foldl_([](Int a, Int b) { return a + b; }, Int(0), std::move(s)).unBox;
        during += allocations.load() - before;
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * stackedCount * depth);
    state.counters["allocs/layer-step"] = static_cast<double>(during) / static_cast<double>(state.iterations() * stackedCount * depth);
}
void BM_AnyAppendStack(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    long during = 0;
    for (auto _ : state) {
        SM::AnyStream<SM::BoxM, Int> s = SM::anyStream(SM::enumFromStepN(Int(0), Int(1), stackedCount));
        for (int i = 0; i < depth; ++i) s = SM::anyStream(SM::snoc(std::move(s), Int(i)));
        const long before = allocations.load();
        Int r = SM::foldl_([](Int a, Int b) { return a + b; }, Int(0), std::move(s)).unBox;
        during += allocations.load() - before;
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * stackedCount * depth);
    state.counters["allocs/layer-step"] = static_cast<double>(during) / static_cast<double>(state.iterations() * stackedCount * depth);
}

BENCHMARK(BM_AnyPipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnyMapStack)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnyAppendStack)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FusedPipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandPipeline)->Unit(benchmark::kMillisecond);

} // namespace
