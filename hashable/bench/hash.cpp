// Hashing hot paths side by side with the raw xxHash call and std::hash.
#include "Data/Hashable.hpp"

#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <functional>
#include <string>
#include <vector>

using namespace qz;
using namespace qz::Data::Hashable::Class;

namespace {

// The content is the same on every call, so the 1K benchmarks all hash identical input. The cast
// keeps the low byte of i * 131 + 7, giving 7, 138, 13 and so on; as 131 is odd, each byte value
// turns up once in every 256 positions.
Data::ByteString::ByteString bytes1k() {
    std::string s(1024, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 131 + 7);
    return Data::ByteString::ByteString(s);
}

void BM_ByteString1K_hashWithSalt(benchmark::State& st) {
    const auto bs = bytes1k();
    Int salt = defaultSalt;
    for (auto _ : st) {
        // Makes the compiler assume the salt may have changed, so the hash cannot be computed once
        // and moved out of the loop.
        benchmark::DoNotOptimize(salt);
        benchmark::DoNotOptimize(hashWithSalt(salt, bs));
    }
    // Turns the iteration count into a byte rate. The 1024 has to match the length built by
    // bytes1k.
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * 1024);
}
BENCHMARK(BM_ByteString1K_hashWithSalt);

void BM_ByteString1K_hash(benchmark::State& st) {
    const auto bs = bytes1k();
    for (auto _ : st) benchmark::DoNotOptimize(hash(bs));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * 1024);
}
BENCHMARK(BM_ByteString1K_hash);

void BM_Raw_XXH3_64bits_withSeed_1K(benchmark::State& st) {
    const auto bs = bytes1k();
    XXH64_hash_t seed = 0xcbf29ce484222325ULL;
    // The same loop shape as the salted benchmark, with the seed in place of the salt, so the
    // difference between them is the cost around the raw call.
    for (auto _ : st) {
        benchmark::DoNotOptimize(seed);
        benchmark::DoNotOptimize(XXH3_64bits_withSeed(bs.data(), bs.size(), seed));
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * 1024);
}
BENCHMARK(BM_Raw_XXH3_64bits_withSeed_1K);

void BM_Int_hash(benchmark::State& st) {
    Int x = 12345;
    for (auto _ : st) {
        // Without this the constant 12345 could be folded into the hash at compile time.
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(hash(x));
    }
}
BENCHMARK(BM_Int_hash);

void BM_Int_hashWithSalt(benchmark::State& st) {
    Int x = 12345;
    Int salt = defaultSalt;
    for (auto _ : st) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(salt);
        benchmark::DoNotOptimize(hashWithSalt(salt, x));
    }
}
BENCHMARK(BM_Int_hashWithSalt);

void BM_StdHash_uint64(benchmark::State& st) {
    std::uint64_t x = 12345;
    for (auto _ : st) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(std::hash<std::uint64_t>{}(x));
    }
}
BENCHMARK(BM_StdHash_uint64);

void BM_IntList100_hash(benchmark::State& st) {
    std::vector<Int> xs(100);
    // Filled with 0, 7, 14 up to 693 before the loop, so only the hashing is timed.
    for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<Int>(i * 7);
    for (auto _ : st) benchmark::DoNotOptimize(hash(xs));
}
BENCHMARK(BM_IntList100_hash);

void BM_StdHash_string1K(benchmark::State& st) {
    // The conversion to std::string happens once, outside the timed loop.
    const std::string s = bytes1k().toStdString();
    for (auto _ : st) benchmark::DoNotOptimize(std::hash<std::string>{}(s));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * 1024);
}
BENCHMARK(BM_StdHash_string1K);

} // namespace
