// Splitting 64 MiB of bytes (fixed seed, a comma about every 16 bytes) into
// std::vector<std::vector<char>>, in one run: eager splitOn of a one-byte sublist and chunksOf 64
// against hand loops building the same vectors, wordsBy with a lambda against a hand loop; and
// the lazy splitOn over qz::List at 1/10 and the whole input, fields dropped as read.
#include "Data/List/Split.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

namespace S = qz::Data::ListSplit;

const std::vector<char>& input(std::size_t n) {
    static std::vector<std::vector<char>> cache(2);
    std::vector<char>& v = cache[n == (64u << 20) ? 0 : 1];
    if (v.empty()) {
        std::mt19937_64 rng(59);
        v.resize(n);
        for (auto& c : v) c = (rng() % 16 == 0) ? ',' : static_cast<char>('a' + rng() % 26);
    }
    return v;
}
constexpr std::size_t big = 64u << 20;

void BM_SplitOn_Eager(benchmark::State& st) {
    const auto& in = input(big);
    for (auto _ : st) benchmark::DoNotOptimize(S::splitOn(std::vector<char>{','}, in));
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * big));
}
void BM_SplitOn_HandLoop(benchmark::State& st) {
    for (auto _ : st) {
        const auto& in = input(big);
        std::vector<std::vector<char>> out;
        std::size_t start = 0;
        for (std::size_t i = 0; i < in.size(); ++i)
            if (in[i] == ',') {
                out.emplace_back(in.begin() + start, in.begin() + i);
                start = i + 1;
            }
        out.emplace_back(in.begin() + start, in.end());
        benchmark::DoNotOptimize(out);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * big));
}
void BM_ChunksOf64_Eager(benchmark::State& st) {
    const auto& in = input(big);
    for (auto _ : st) benchmark::DoNotOptimize(S::chunksOf(64, in));
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * big));
}
void BM_ChunksOf64_HandLoop(benchmark::State& st) {
    for (auto _ : st) {
        const auto& in = input(big);
        std::vector<std::vector<char>> out;
        out.reserve(in.size() / 64 + 1);
        for (std::size_t i = 0; i < in.size(); i += 64)
            out.emplace_back(in.begin() + i, in.begin() + std::min(in.size(), i + 64));
        benchmark::DoNotOptimize(out);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * big));
}
void BM_WordsBy_Eager(benchmark::State& st) {
    const auto& in = input(big);
    for (auto _ : st) benchmark::DoNotOptimize(S::wordsBy<char>([](char c) { return c == ','; }, in));
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * big));
}
void BM_WordsBy_HandLoop(benchmark::State& st) {
    for (auto _ : st) {
        const auto& in = input(big);
        std::vector<std::vector<char>> out;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= in.size(); ++i)
            if (i == in.size() || in[i] == ',') {
                if (i > start) out.emplace_back(in.begin() + start, in.begin() + i);
                start = i + 1;
            }
        benchmark::DoNotOptimize(out);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * big));
}
// Lazily, fields dropped as they are read: linear in the input (state.range(0) bytes).
void BM_SplitOn_Lazy(benchmark::State& st) {
    const std::size_t n = static_cast<std::size_t>(st.range(0));
    const auto& in = input(n);
    for (auto _ : st) {
        st.PauseTiming();
        qz::List<char> l = qz::List<char>::fromVector(in);
        st.ResumeTiming();
        std::size_t fields = 0, elems = 0;
        for (auto fs = S::splitOn(std::vector<char>{','}, std::move(l)); !fs.null(); fs.advance(), ++fields)
            for (qz::List<char> f = fs.head(); !f.null(); f.advance()) ++elems;
        benchmark::DoNotOptimize(fields + elems);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * n));
}

BENCHMARK(BM_SplitOn_Eager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitOn_HandLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunksOf64_Eager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunksOf64_HandLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordsBy_Eager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordsBy_HandLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitOn_Lazy)->Arg(big / 10)->Arg(big)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
