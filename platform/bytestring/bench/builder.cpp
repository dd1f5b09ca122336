// Builder throughput: a million big-endian Int64 values turned into a lazy byte string,
// against writing the same bytes with a raw loop into one preallocated buffer.
#include "Data/ByteString/Builder.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace B = qz::Data::ByteString::Builder;
namespace L = qz::Data::ByteString::Lazy;

namespace {

constexpr std::int64_t count = 1000000;

void BM_builder_int64BE(benchmark::State& st) {
    for (auto _ : st) {
        B::Builder b;
        for (std::int64_t i = 0; i < count; ++i) b += B::int64BE(i);
        L::ByteString out = B::toLazyByteString(b);
        std::size_t total = 0;
        for (const auto& c : out.chunkList()) total += c.size();
        benchmark::DoNotOptimize(total);
    }
    st.SetBytesProcessed(st.iterations() * count * 8);
}

// Only making the builder: encoding the values into its literal bytes.
void BM_builder_construct_only(benchmark::State& st) {
    for (auto _ : st) {
        B::Builder b;
        for (std::int64_t i = 0; i < count; ++i) b += B::int64BE(i);
        benchmark::DoNotOptimize(b);
    }
    st.SetBytesProcessed(st.iterations() * count * 8);
}

// Only running a builder that is already made: the copying into output chunks.
void BM_builder_run_only(benchmark::State& st) {
    B::Builder b;
    for (std::int64_t i = 0; i < count; ++i) b += B::int64BE(i);
    for (auto _ : st) {
        L::ByteString out = B::toLazyByteString(b);
        std::size_t total = 0;
        for (const auto& c : out.chunkList()) total += c.size();
        benchmark::DoNotOptimize(total);
    }
    st.SetBytesProcessed(st.iterations() * count * 8);
}

void BM_raw_buffer_loop(benchmark::State& st) {
    for (auto _ : st) {
        std::vector<std::uint8_t> buf(static_cast<std::size_t>(count) * 8);
        std::uint8_t* p = buf.data();
        for (std::int64_t i = 0; i < count; ++i) {
            std::uint64_t v = __builtin_bswap64(static_cast<std::uint64_t>(i));
            std::memcpy(p, &v, 8);
            p += 8;
        }
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(st.iterations() * count * 8);
}

} // namespace

BENCHMARK(BM_builder_int64BE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_builder_construct_only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_builder_run_only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_raw_buffer_loop)->Unit(benchmark::kMillisecond);
