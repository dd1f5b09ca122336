// Unboxed array loops side by side with the same loops over std::vector: checked reads, checked
// writes, and accumulation into buckets.
#include "Data/Array/Base.hpp"
#include "Data/Array/IO.hpp"

#include <benchmark/benchmark.h>

#include <vector>

using namespace qz;
using namespace qz::Data::Array::Base;
using qz::Data::Array::IO::IOUArray;

namespace {

// Elements or pairs handled per timed iteration, 65536. Array bounds are inclusive, hence {0, kN -
// 1} below, and the item count iterations * kN makes the reported rates per element.
constexpr Int kN = 1 << 16;

// Draws indices from a xorshift generator with a fixed seed, so all three accumulation benchmarks
// receive the same pairs in the same order on every run.
std::vector<std::pair<Int, Int>> bucketPairs() {
    std::vector<std::pair<Int, Int>> ps;
    ps.reserve(kN);
    Word x = 88172645463325252u;
    for (Int k = 0; k < kN; ++k) {
        // The state must start nonzero: from 0 these three steps give 0 again, and every pair
        // would land in bucket 0.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Word is unsigned, so the remainder lies in 0..1023, matching the 1024 buckets that the
        // callers allocate.
        ps.emplace_back(static_cast<Int>(x % 1024), k);
    }
    return ps;
}

void ReadSum_Vector(benchmark::State& st) {
    std::vector<Int> v(kN);
    for (Int k = 0; k < kN; ++k) v[static_cast<std::size_t>(k)] = k;
    for (auto _ : st) {
        Int s = 0;
        // operator[] on a vector does no bounds check, so this is the unchecked baseline for the
        // array reads.
        for (Int k = 0; k < kN; ++k) s += v[static_cast<std::size_t>(k)];
        // Makes the sum count as used; without it the compiler could drop the whole loop.
        benchmark::DoNotOptimize(s);
    }
    st.SetItemsProcessed(st.iterations() * kN);
}
void ReadSum_UArray(benchmark::State& st) {
    auto a = genArray<UArray<Int, Int>>({0, kN - 1}, [](Int k) { return k; });
    for (auto _ : st) {
        Int s = 0;
        // Each a[k] passes through safeIndex before the load, so the index test is part of the
        // measured time.
        for (Int k = 0; k < kN; ++k) s += a[k];
        benchmark::DoNotOptimize(s);
    }
    st.SetItemsProcessed(st.iterations() * kN);
}
void ReadSum_STUArray(benchmark::State& st) {
    auto a = newGenArray<STUArray<Int, Int>>({0, kN - 1}, [](Int k) { return k; });
    for (auto _ : st) {
        Int s = 0;
        // With no monad named, readArray picks the STm instance through DefaultMonad, then fetches
        // bounds and reachable count on every call.
        for (Int k = 0; k < kN; ++k) s += readArray(a, k);
        benchmark::DoNotOptimize(s);
    }
    st.SetItemsProcessed(st.iterations() * kN);
}
void ReadSum_IOUArrayDouble(benchmark::State& st) {
    auto a = newGenArray<IOUArray<Int, double>>({0, kN - 1}, [](Int k) { return double(k); });
    for (auto _ : st) {
        double s = 0;
        for (Int k = 0; k < kN; ++k) s += readArray(a, k);
        benchmark::DoNotOptimize(s);
    }
    st.SetItemsProcessed(st.iterations() * kN);
}
void ReadSum_VectorDouble(benchmark::State& st) {
    std::vector<double> v(kN);
    for (Int k = 0; k < kN; ++k) v[static_cast<std::size_t>(k)] = double(k);
    for (auto _ : st) {
        double s = 0;
        for (Int k = 0; k < kN; ++k) s += v[static_cast<std::size_t>(k)];
        benchmark::DoNotOptimize(s);
    }
    st.SetItemsProcessed(st.iterations() * kN);
}

void Write_Vector(benchmark::State& st) {
    std::vector<Int> v(kN);
    for (auto _ : st) {
        for (Int k = 0; k < kN; ++k) v[static_cast<std::size_t>(k)] = k * 3;
        benchmark::DoNotOptimize(v.data());
        // Treats memory as read here, so the stores of one iteration cannot be merged with or
        // removed in favour of the next.
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kN);
}
void Write_STUArray(benchmark::State& st) {
    auto a = newArray_<STUArray<Int, Int>>({0, kN - 1});
    for (auto _ : st) {
        for (Int k = 0; k < kN; ++k) writeArray(a, k, k * 3);
        benchmark::DoNotOptimize(a.bytes());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kN);
}
void Write_IOUArray(benchmark::State& st) {
    auto a = newArray_<IOUArray<Int, Int>>({0, kN - 1});
    for (auto _ : st) {
        for (Int k = 0; k < kN; ++k) writeArray(a, k, k * 3);
        // An IOUArray exposes its payload through the STUArray it wraps.
        benchmark::DoNotOptimize(a.stuArray().bytes());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kN);
}

void Accumulate_Vector(benchmark::State& st) {
    auto ps = bucketPairs();
    for (auto _ : st) {
        // Allocating and zeroing the buckets is timed here, as it is in the two array versions.
        std::vector<Int> v(1024, 0);
        // at() checks the index and throws when it is out of range, which keeps this loop
        // comparable with the checked array accesses.
        for (const auto& [i, x] : ps) v.at(static_cast<std::size_t>(i)) += x;
        benchmark::DoNotOptimize(v.data());
    }
    st.SetItemsProcessed(st.iterations() * kN);
}
void Accumulate_UArray(benchmark::State& st) {
    auto ps = bucketPairs();
    for (auto _ : st) {
        // The pairs are folded into private storage starting from 0, so two pairs (5, 10) and (5,
        // 20) leave 30 in element 5.
        auto a = accumArray<UArray<Int, Int>>(std::plus<>{}, Int{0}, {0, 1023}, ps);
        benchmark::DoNotOptimize(a.bytes());
    }
    st.SetItemsProcessed(st.iterations() * kN);
}
void Accumulate_STUArray(benchmark::State& st) {
    auto ps = bucketPairs();
    for (auto _ : st) {
        auto a = newArray<STUArray<Int, Int>>({0, 1023}, 0);
        // modifyArray checks the index once and uses that offset for both the read and the write.
        for (const auto& [i, x] : ps) modifyArray(a, i, [x = x](Int o) { return o + x; });
        benchmark::DoNotOptimize(a.bytes());
    }
    st.SetItemsProcessed(st.iterations() * kN);
}

} // namespace

// Benchmarks run in registration order by default, so each vector baseline is reported just before
// the arrays it is compared with.
BENCHMARK(ReadSum_Vector);
BENCHMARK(ReadSum_UArray);
BENCHMARK(ReadSum_STUArray);
BENCHMARK(ReadSum_VectorDouble);
BENCHMARK(ReadSum_IOUArrayDouble);
BENCHMARK(Write_Vector);
BENCHMARK(Write_STUArray);
BENCHMARK(Write_IOUArray);
BENCHMARK(Accumulate_Vector);
BENCHMARK(Accumulate_UArray);
BENCHMARK(Accumulate_STUArray);
