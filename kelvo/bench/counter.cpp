// Counter increments and compare-and-swap against std::atomic<int64_t>, on one thread and with
// four threads contending.
#include "Data/Atomics/Counter.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

using namespace qz;
using namespace qz::Data::Atomics::Counter;

namespace {

// Pits four loops against each other in pairs over two function-local statics, one counter and one
// atomic word, shared by every benchmark thread. Values carry over from run to run, so the loops
// rely on no starting number.
AtomicCounter& counter() {
    static AtomicCounter c = newCounter(0);
    return c;
}
std::atomic<std::int64_t>& word() {
    static std::atomic<std::int64_t> w{0};
    return w;
}

void BM_incrCounter(benchmark::State& st) {
    const AtomicCounter& c = counter();
    for (auto _ : st) benchmark::DoNotOptimize(incrCounter(1, c));
}
// The added 1 turns the old value from fetch_add into the value after, which is what incrCounter
// returns.
void BM_atomicFetchAdd(benchmark::State& st) {
    auto& w = word();
    for (auto _ : st) benchmark::DoNotOptimize(w.fetch_add(1) + 1);
}
void BM_casCounter(benchmark::State& st) {
    const AtomicCounter& c = counter();
    CTicket t = readCounterForCAS(c);
    for (auto _ : st) {
        // A lost swap still ends the iteration: next holds the number found, from which the
        // following round tries.
        auto [ok, next] = casCounter(c, t, peekCTicket(t) + 1);
        t = next;
        benchmark::DoNotOptimize(ok);
    }
}
void BM_atomicCas(benchmark::State& st) {
    auto& w = word();
    std::int64_t seen = w.load();
    for (auto _ : st) {
        std::int64_t e = seen;
        bool ok = w.compare_exchange_strong(e, seen + 1);
        seen = ok ? seen + 1 : e;
        benchmark::DoNotOptimize(ok);
    }
}

BENCHMARK(BM_incrCounter)->Threads(1)->Threads(4);
BENCHMARK(BM_atomicFetchAdd)->Threads(1)->Threads(4);
BENCHMARK(BM_casCounter)->Threads(1)->Threads(4);
BENCHMARK(BM_atomicCas)->Threads(1)->Threads(4);

} // namespace
