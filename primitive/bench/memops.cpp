// Byte-array fill, copy and compare against the C library on raw buffers.
#include "Data/Primitive/ByteArray.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace qz;
using namespace qz::Data::Primitive::ByteArray;

namespace {

// The array is allocated once, outside the timed loop, so only the fill is measured. The fill byte
// changes on each pass and wraps from 255 to 0.
void BM_fillByteArray(benchmark::State& st) {
    Int n = st.range(0);
    auto a = newByteArray(n);
    Word8 v = 1;
    for (auto _ : st) {
        fillByteArray(a, 0, n, v++);
        // Exposing the pointer and then clobbering memory makes the compiler treat the bytes as
        // read, so it can't drop the stores as dead.
        benchmark::DoNotOptimize(a.contents());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(st.iterations() * n);
}
void BM_memset(benchmark::State& st) {
    auto n = static_cast<std::size_t>(st.range(0));
    std::vector<unsigned char> a(n);
    unsigned char v = 1;
    for (auto _ : st) {
        // Takes a changing byte like the fill above, so neither side repeats the same store on
        // consecutive passes.
        std::memset(a.data(), v++, n);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(st.iterations() * static_cast<Int>(n));
}

void BM_copyMutableByteArray(benchmark::State& st) {
    Int n = st.range(0);
    auto a = newByteArray(n), b = newByteArray(n);
    // The source b is written before timing starts, so the loop reads initialised memory.
    fillByteArray(b, 0, n, 7);
    for (auto _ : st) {
        copyMutableByteArray(a, 0, b, 0, n);
        benchmark::DoNotOptimize(a.contents());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(st.iterations() * n);
}
void BM_memcpy(benchmark::State& st) {
    auto n = static_cast<std::size_t>(st.range(0));
    // Both vectors are filled here, before the loop, which leaves only the copy in the timing.
    std::vector<unsigned char> a(n), b(n, 7);
    for (auto _ : st) {
        std::memcpy(a.data(), b.data(), n);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(st.iterations() * static_cast<Int>(n));
}

// Both arrays hold the same bytes, so no early difference can end the comparison and the result
// depends on all n bytes.
void BM_compareByteArrays(benchmark::State& st) {
    Int n = st.range(0);
    auto a = newByteArray(n), b = newByteArray(n);
    fillByteArray(a, 0, n, 7);
    fillByteArray(b, 0, n, 7);
    // The arrays are frozen after their last write; nothing may write to a or b from here on,
    // since x and y are read as immutable.
    ByteArray x = unsafeFreezeByteArray(a), y = unsafeFreezeByteArray(b);
    for (auto _ : st) {
        // Nothing changes between passes, so the pointer is exposed each time to keep the compiler
        // from computing the comparison once and reusing it.
        benchmark::DoNotOptimize(x.contents());
        benchmark::DoNotOptimize(compareByteArrays(x, 0, y, 0, n));
    }
    st.SetBytesProcessed(st.iterations() * n);
}
void BM_memcmp(benchmark::State& st) {
    auto n = static_cast<std::size_t>(st.range(0));
    // Equal contents again, to match the full-length comparison above.
    std::vector<unsigned char> a(n, 7), b(n, 7);
    for (auto _ : st) {
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), n));
    }
    st.SetBytesProcessed(st.iterations() * static_cast<Int>(n));
}

// Wider fills go through the element kernels.
void BM_setByteArrayWord64(benchmark::State& st) {
    // The benchmark argument is in bytes but the fill counts elements: 4096 bytes give n = 512,
    // and the byte total below multiplies by 8 again.
    Int n = st.range(0) / 8;
    auto a = newByteArray(n * 8);
    // Only the first pass has eight equal bytes; after v++ the low byte is 0x02 and the others
    // stay 0x01.
    Word64 v = 0x0101010101010101;
    for (auto _ : st) {
        setByteArray<Word64>(a, 0, n, v++);
        benchmark::DoNotOptimize(a.contents());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(st.iterations() * n * 8);
}
void BM_stdFillWord64(benchmark::State& st) {
    auto n = static_cast<std::size_t>(st.range(0) / 8);
    std::vector<Word64> a(n);
    Word64 v = 0x0101010101010101;
    for (auto _ : st) {
        std::fill(a.begin(), a.end(), v++);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(st.iterations() * static_cast<Int>(n * 8));
}

// Sizes in bytes: 64, 4 KiB and 1 MiB. All are multiples of 8, so the Word64 pair covers exactly
// as many bytes as the byte-wise benchmarks.
#define SIZES Arg(64)->Arg(4096)->Arg(1 << 20)
BENCHMARK(BM_fillByteArray)->SIZES;
BENCHMARK(BM_memset)->SIZES;
BENCHMARK(BM_copyMutableByteArray)->SIZES;
BENCHMARK(BM_memcpy)->SIZES;
BENCHMARK(BM_compareByteArrays)->SIZES;
BENCHMARK(BM_memcmp)->SIZES;
BENCHMARK(BM_setByteArrayWord64)->SIZES;
BENCHMARK(BM_stdFillWord64)->SIZES;

} // namespace
