// Character classification per code point, against ICU's equivalents when ICU is installed.
#include "Data/Char.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#if __has_include(<unicode/uchar.h>)
#include <unicode/uchar.h>
// Set when the ICU header is found; it switches on the second group of benchmarks below.
#define QZ_BENCH_ICU 1
#endif

namespace dc = qz::Data::Char;

namespace {

// Mostly ASCII with Latin, Greek, Cyrillic, CJK and emoji mixed in, as in real text.
const std::vector<char32_t>& mixed() {
    // Built on the first call and kept. The benchmarks call this while passing arguments to run,
    // so construction stays outside the timed loop.
    static const std::vector<char32_t> v = [] {
        std::vector<char32_t> out;
        const char32_t pieces[] = {U'T', U'h', U'e', U' ', U'q', U'u', U'i', U'c', U'k', U' ', 0xE9,
                                   0x3B1, 0x3A3, 0x416, 0x4E2D, 0x6587, U',', U'\n', 0x1F600, 0xA0};
        std::uint32_t x = 1;
        while (out.size() < 4096) {
            // A linear congruential step with a fixed seed, so the text is identical from run to
            // run; unsigned overflow simply wraps. The index comes from the upper bits because the
            // low bits of such a generator repeat after a short cycle. The first step gives
            // 1103527590, whose upper half 16838 modulo 20 is 18, the emoji.
            x = x * 1103515245u + 12345u;
            out.push_back(pieces[(x >> 16) % std::size(pieces)]);
        }
        return out;
    }();
    return v;
}

const std::vector<char32_t>& ascii() {
    static const std::vector<char32_t> v = [] {
        std::vector<char32_t> out;
        // Cycles through the 95 printable ASCII characters, 0x20 to 0x7E.
        for (int i = 0; i < 4096; ++i) out.push_back(static_cast<char32_t>(0x20 + i % 95));
        return out;
    }();
    return v;
}

// Times one pass of f over the whole input per iteration. F is a template parameter so that a
// lambda, and the inline function it calls, can be inlined into the loop. Summing the results and
// handing the sum to DoNotOptimize keeps the compiler from dropping the calls.
template <class F>
void run(benchmark::State& st, const std::vector<char32_t>& in, F f) {
    for (auto _ : st) {
        std::uint32_t acc = 0;
        for (char32_t c : in) acc += static_cast<std::uint32_t>(f(c));
        benchmark::DoNotOptimize(acc);
    }
    // Counts characters rather than passes, so the reported rate is per code point.
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(in.size()));
}

void BM_generalCategory(benchmark::State& st) { run(st, mixed(), [](char32_t c) { return dc::generalCategory(c); }); }
void BM_isSpace_mixed(benchmark::State& st) { run(st, mixed(), [](char32_t c) { return dc::isSpace(c); }); }
void BM_isSpace_ascii(benchmark::State& st) { run(st, ascii(), [](char32_t c) { return dc::isSpace(c); }); }
void BM_isAlpha(benchmark::State& st) { run(st, mixed(), [](char32_t c) { return dc::isAlpha(c); }); }
void BM_toUpper_mixed(benchmark::State& st) { run(st, mixed(), [](char32_t c) { return dc::toUpper(c); }); }
void BM_toUpper_ascii(benchmark::State& st) { run(st, ascii(), [](char32_t c) { return dc::toUpper(c); }); }
BENCHMARK(BM_generalCategory);
BENCHMARK(BM_isSpace_mixed);
BENCHMARK(BM_isSpace_ascii);
BENCHMARK(BM_isAlpha);
BENCHMARK(BM_toUpper_mixed);
BENCHMARK(BM_toUpper_ascii);

#ifdef QZ_BENCH_ICU
// These go through the same inputs and the same loop as the group above, so the figures can be
// compared pairwise. The cast is there because ICU's code point type is a signed 32-bit integer.
void BM_icu_charType(benchmark::State& st) { run(st, mixed(), [](char32_t c) { return u_charType(static_cast<UChar32>(c)); }); }
void BM_icu_isspace_mixed(benchmark::State& st) { run(st, mixed(), [](char32_t c) { return u_isspace(static_cast<UChar32>(c)); }); }
void BM_icu_isspace_ascii(benchmark::State& st) { run(st, ascii(), [](char32_t c) { return u_isspace(static_cast<UChar32>(c)); }); }
void BM_icu_isalpha(benchmark::State& st) { run(st, mixed(), [](char32_t c) { return u_isalpha(static_cast<UChar32>(c)); }); }
void BM_icu_toupper_mixed(benchmark::State& st) { run(st, mixed(), [](char32_t c) { return u_toupper(static_cast<UChar32>(c)); }); }
void BM_icu_toupper_ascii(benchmark::State& st) { run(st, ascii(), [](char32_t c) { return u_toupper(static_cast<UChar32>(c)); }); }
BENCHMARK(BM_icu_charType);
BENCHMARK(BM_icu_isspace_mixed);
BENCHMARK(BM_icu_isspace_ascii);
BENCHMARK(BM_icu_isalpha);
BENCHMARK(BM_icu_toupper_mixed);
BENCHMARK(BM_icu_toupper_ascii);
#endif

} // namespace
