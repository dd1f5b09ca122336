// Coarse independent tasks evaluated by the parallel strategies, against a sequential loop and
// against std::async, which a C++ programmer would otherwise reach for. The speed-up of a
// strategy is the sequential time divided by its time; the ideal is the number of hardware
// threads (the pool's size).
#include "Control/Parallel/Strategies.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace qz;
using namespace qz::Control::Parallel::Strategies;

constexpr int kTasks = 64;

// About a millisecond of arithmetic that the optimiser cannot skip.
std::uint64_t task(std::uint64_t seed) {
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (int i = 0; i < 400000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    return x;
}

std::vector<Lazy<std::uint64_t>> jobs() {
    std::vector<Lazy<std::uint64_t>> js;
    js.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i) js.push_back(Lazy<std::uint64_t>([i] { return task(static_cast<std::uint64_t>(i)); }));
    return js;
}

void BM_Sequential(benchmark::State& state) {
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (int i = 0; i < kTasks; ++i) sum += task(static_cast<std::uint64_t>(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_ParListRvesk(benchmark::State& state) {
    for (auto _ : state) {
        auto js = jobs();
        auto done = using_(js, parList(rvesk));
        std::uint64_t sum = 0;
        for (const auto& d : done) sum += d.force();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
    state.counters["workers"] = static_cast<double>(sparkWorkers());
}

void BM_ParMapRseq(benchmark::State& state) {
    std::vector<std::uint64_t> seeds(kTasks);
    for (int i = 0; i < kTasks; ++i) seeds[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(i);
    for (auto _ : state) {
        std::vector<std::uint64_t> r = parMap(rseq, [](const std::uint64_t& s) { return task(s); }, seeds);
        benchmark::DoNotOptimize(r.data());
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_ParListChunk4(benchmark::State& state) {
    for (auto _ : state) {
        auto js = jobs();
        auto done = using_(js, parListChunk(4, rvesk));
        std::uint64_t sum = 0;
        for (const auto& d : done) sum += d.force();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_StdAsync(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::future<std::uint64_t>> fs;
        fs.reserve(kTasks);
        for (int i = 0; i < kTasks; ++i) fs.push_back(std::async(std::launch::async, task, static_cast<std::uint64_t>(i)));
        std::uint64_t sum = 0;
        for (auto& f : fs) sum += f.get();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

} // namespace

BENCHMARK(BM_Sequential)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParListRvesk)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParMapRseq)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParListChunk4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdAsync)->UseRealTime()->Unit(benchmark::kMillisecond);
