// Fetch-add and compare-and-swap on a Kessa cell against std::atomic<int64_t>, on one thread
// and with four threads contending for the one word.
#include "Data/Primitive/Kessa.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

using namespace qz;
using namespace qz::Data::Primitive::Kessa;

namespace {

Kessa<Int>& cell() {
    // Made on the first call and then shared by all threads and runs. The count is never reset, so
    // a benchmark must start from whatever word it finds.
    static Kessa<Int> c = newKessa<Int>(0);
    return c;
}
std::atomic<std::int64_t>& word() {
    static std::atomic<std::int64_t> w{0};
    return w;
}

void BM_kessaFetchAdd(benchmark::State& st) {
    const Kessa<Int>& c = cell();
    for (auto _ : st) benchmark::DoNotOptimize(atomicAddIntKessa(c, 1));
}
void BM_atomicFetchAdd(benchmark::State& st) {
    auto& w = word();
    // The default order is sequentially consistent, matching the cell's fetch-add.
    for (auto _ : st) benchmark::DoNotOptimize(w.fetch_add(1));
}
void BM_kessaCas(benchmark::State& st) {
    const Kessa<Int>& c = cell();
    Int seen = atomicReadIntKessa(c);
    for (auto _ : st) {
        Int found = casIntKessa(c, seen, seen + 1);
        // The swap stored exactly when found equals seen. From seen 5, finding 5 makes the next
        // guess 6; finding 9 stores nothing and the next guess is 9. A failed swap still counts as
        // an iteration.
        seen = found == seen ? seen + 1 : found;
        benchmark::DoNotOptimize(seen);
    }
}
void BM_atomicCas(benchmark::State& st) {
    auto& w = word();
    std::int64_t seen = w.load();
    for (auto _ : st) {
        // A failed exchange overwrites e with the word found, so seen is passed as a copy.
        std::int64_t e = seen;
        seen = w.compare_exchange_strong(e, seen + 1) ? seen + 1 : e;
        benchmark::DoNotOptimize(seen);
    }
}

BENCHMARK(BM_kessaFetchAdd)->Threads(1)->Threads(4);
BENCHMARK(BM_atomicFetchAdd)->Threads(1)->Threads(4);
BENCHMARK(BM_kessaCas)->Threads(1)->Threads(4);
BENCHMARK(BM_atomicCas)->Threads(1)->Threads(4);

} // namespace
