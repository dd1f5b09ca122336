// Splitting 64 MiB of bytes (fixed seed, a comma about every 16 bytes) into
// std::vector<std::vector<char>>, in one run: eager splitOn of a one-byte sublist and chunksOf 64
// against hand loops building the same vectors, wordsBy with a lambda against a hand loop; and
// the lazy splitOn over qz::List at 1/10 and the whole input, fields dropped as read; and splitOn
// of a two-character delimiter over 1 MiB against a string_view::find loop (level with it: the
// first element is found by memchr, the rest compared where it is).
#include "Data/List/Split.hpp"

#include "qz_bench/Smoke.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <string_view>
#include <vector>

namespace {

namespace S = qz::Data::ListSplit;

const std::vector<char>& input(std::size_t n) {
    static std::vector<std::vector<char>> cache(2);
    std::vector<char>& v = cache[n == qz_bench::scaled(std::size_t{64} << 20) ? 0 : 1];
    if (v.empty()) {
        std::mt19937_64 rng(59);
        v.resize(n);
        for (auto& c : v) c = (rng() % 16 == 0) ? ',' : static_cast<char>('a' + rng() % 26);
    }
    return v;
}
const std::size_t big = qz_bench::scaled(std::size_t{64} << 20);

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
// A two-character delimiter over 1 MiB ("; " about every 16 bytes) against a string_view::find
// loop building the same vectors.
const std::vector<char>& twoCharInput() {
    static const std::vector<char> v = [] {
        std::mt19937_64 rng(61);
        std::vector<char> out;
        while (out.size() < (1u << 20)) {
            if (rng() % 16 == 0) {
                out.push_back(';');
                out.push_back(' ');
            } else {
                // Lone semicolons and spaces too, so that the first element alone does not decide.
                const unsigned r = static_cast<unsigned>(rng() % 28);
                out.push_back(r == 26 ? ';' : r == 27 ? ' ' : static_cast<char>('a' + r));
            }
        }
        return out;
    }();
    return v;
}
void BM_SplitOnTwo_Eager(benchmark::State& st) {
    const auto& in = twoCharInput();
    for (auto _ : st) benchmark::DoNotOptimize(S::splitOn(std::vector<char>{';', ' '}, in));
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * in.size()));
}
void BM_SplitOnTwo_StringViewFind(benchmark::State& st) {
    const auto& in = twoCharInput();
    const std::string_view all(in.data(), in.size());
    for (auto _ : st) {
        std::vector<std::vector<char>> out;
        std::size_t start = 0;
        for (std::size_t at; (at = all.find("; ", start)) != std::string_view::npos; start = at + 2)
            out.emplace_back(in.begin() + start, in.begin() + at);
        out.emplace_back(in.begin() + start, in.end());
        benchmark::DoNotOptimize(out);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * in.size()));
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
BENCHMARK(BM_SplitOnTwo_Eager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitOnTwo_StringViewFind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChunksOf64_Eager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunksOf64_HandLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordsBy_Eager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordsBy_HandLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitOn_Lazy)->Arg(static_cast<std::int64_t>(big / 10))->Arg(static_cast<std::int64_t>(big))->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
