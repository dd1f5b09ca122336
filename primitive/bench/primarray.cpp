// Primitive-array map, filter and fold against the same loops over std::vector.
#include "Data/Primitive/PrimArray.hpp"

#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

using namespace qz;
using namespace qz::Data::Primitive::PrimArray;

namespace {

constexpr Int kN = 100000;

// Must yield the same values as inputVec (3, 10, 17, ...), or the paired benchmarks would no
// longer do equal work.
PrimArray<Int> input() {
    return generatePrimArray(kN, [](Int i) { return i * 7 + 3; });
}
std::vector<Int> inputVec() {
    std::vector<Int> v(kN);
    for (Int i = 0; i < kN; ++i) v[static_cast<std::size_t>(i)] = i * 7 + 3;
    return v;
}

void BM_mapPrimArray(benchmark::State& st) {
    auto a = input();
    // The input is built before the loop, so the timing covers the map and the handling of its
    // result.
    for (auto _ : st) benchmark::DoNotOptimize(mapPrimArray([](Int x) { return x * 3 + 1; }, a));
    st.SetItemsProcessed(st.iterations() * kN);
}
void BM_mapVector(benchmark::State& st) {
    auto v = inputVec();
    for (auto _ : st) {
        // Allocated on each pass as part of the measured work; the constructor also zero-fills the
        // elements before the loop overwrites them.
        std::vector<Int> out(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i] * 3 + 1;
        benchmark::DoNotOptimize(out);
    }
    st.SetItemsProcessed(st.iterations() * kN);
}

void BM_filterPrimArray(benchmark::State& st) {
    auto a = input();
    // Keeps one element in four: i * 7 + 3 leaves remainder 1 modulo 4 when i is 2, 6, 10, ...,
    // which is 25000 of the 100000.
    for (auto _ : st) benchmark::DoNotOptimize(filterPrimArray([](Int x) { return (x & 3) == 1; }, a));
    st.SetItemsProcessed(st.iterations() * kN);
}
void BM_filterVector(benchmark::State& st) {
    auto v = inputVec();
    for (auto _ : st) {
        std::vector<Int> out;
        // Room for the worst case, so push_back never reallocates; shrink_to_fit then asks for the
        // unused three quarters back, and that cost is timed too.
        out.reserve(v.size());
        for (Int x : v)
            if ((x & 3) == 1) out.push_back(x);
        out.shrink_to_fit();
        benchmark::DoNotOptimize(out);
    }
    st.SetItemsProcessed(st.iterations() * kN);
}

void BM_foldlPrimArray(benchmark::State& st) {
    auto a = input();
    // The sum is 34999950000, too large for 32 bits, so the accumulator has to be an Int.
    for (auto _ : st) benchmark::DoNotOptimize(foldlPrimArray_([](Int acc, Int x) { return acc + x; }, Int{0}, a));
    st.SetItemsProcessed(st.iterations() * kN);
}
void BM_foldlVector(benchmark::State& st) {
    auto v = inputVec();
    for (auto _ : st) {
        Int acc = 0;
        for (Int x : v) acc += x;
        // Without this use of acc the compiler could remove the whole loop.
        benchmark::DoNotOptimize(acc);
    }
    st.SetItemsProcessed(st.iterations() * kN);
}

BENCHMARK(BM_mapPrimArray);
BENCHMARK(BM_mapVector);
BENCHMARK(BM_filterPrimArray);
BENCHMARK(BM_filterVector);
BENCHMARK(BM_foldlPrimArray);
BENCHMARK(BM_foldlVector);

} // namespace
