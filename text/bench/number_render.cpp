// Numbers rendered into the lazy text builder against what a C++ user would otherwise write:
// std::to_chars into a buffer (and fmt where installed) for machine integers and floating-point
// numbers, mpz_get_str for big integers. Each benchmark renders the whole batch and runs the
// builder to its lazy text, touching every chunk.
//
// The builders allocate as they go and free at the end of each iteration; with glibc's default
// thresholds the freed heap goes back to the system and the next iteration faults its pages in
// again (some rows every iteration, some never, by what the rows before freed), which on a
// virtual machine can cost more than the work itself. The heap is kept instead, for every form
// alike (counter steady_heap); set QZ_BENCH_SYSTEM_HEAP to measure with the defaults. Inputs are
// made once, before any row runs, and shared by the rows that compare.
//
// The rows named ...AgainstToChars run both forms in every iteration, one after the other, and
// report the counter `ratio`, ours over std::to_chars in CPU time of this thread: a change in
// the machine's load then falls on both.
#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Builder/Int.hpp"
#include "Data/Text/Lazy/Builder/RealFloat.hpp"

#include "thread_time.hpp"

#include <benchmark/benchmark.h>
#include <gmp.h>
#include <malloc.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if __has_include(<fmt/format.h>)
#include <fmt/format.h>
#define QZ_BENCH_FMT 1
#endif

namespace B = qz::Data::Text::Internal::Builder;
namespace BI = qz::Data::Text::Lazy::Builder::Int;
namespace RF = qz::Data::Text::Lazy::Builder::RealFloat;
namespace LZ = qz::Data::Text::Internal::Lazy;
namespace I = qz::Orvik::Num::Integer;

namespace {

const bool steadyHeap = [] {
    if (std::getenv("QZ_BENCH_SYSTEM_HEAP")) return false;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

constexpr std::size_t kNumbers = 1'000'000;

// Magnitudes of every bit length alike, half of them negative.
const std::vector<qz::Int> kInts = [] {
    std::mt19937_64 rng(1);
    std::vector<qz::Int> v(kNumbers);
    for (auto& x : v) x = static_cast<qz::Int>(rng()) >> (rng() % 64);
    return v;
}();
const std::vector<qz::Int>& randomInts() { return kInts; }
const std::vector<qz::Double> kDoubles = [] {
    std::mt19937_64 rng(2);
    std::vector<qz::Double> v;
    while (v.size() < kNumbers) {
        const qz::Double d = std::bit_cast<qz::Double>(rng());
        if (std::isfinite(d)) v.push_back(d);
    }
    return v;
}();
const std::vector<qz::Double>& randomDoubles() { return kDoubles; }
const std::vector<qz::Float> kFloats = [] {
    std::mt19937_64 rng(3);
    std::vector<qz::Float> v;
    while (v.size() < kNumbers) {
        const qz::Float f = std::bit_cast<qz::Float>(static_cast<qz::Word32>(rng()));
        if (std::isfinite(f)) v.push_back(f);
    }
    return v;
}();
const std::vector<qz::Float>& randomFloats() { return kFloats; }

qz::Int consume(const LZ::Text& t) {
    qz::Int n = 0;
    for (LZ::Text c = t; c.isChunk();) {
        n += c.chunk().length;
        LZ::Text r = c.rest();
        c = std::move(r);
    }
    return n;
}

// One pass of each form: the values rendered in order, and the length of the output taken.
template <class F, class V>
void builderPass(const V& values, F render) {
    B::Builder b;
    for (const auto& x : values) b = B::append(std::move(b), render(x));
    benchmark::DoNotOptimize(consume(B::toLazyText(b)));
}
template <class F, class V>
void charsPass(std::string& out, const V& values, F render) {
    char* p = out.data();
    for (const auto& x : values) p = render(p, x);
    benchmark::DoNotOptimize(p - out.data());
}
template <class F, class V>
void runBuilder(benchmark::State& st, const V& values, F render) {
    for (auto _ : st) builderPass(values, render);
    st.SetItemsProcessed(int64_t(st.iterations() * values.size()));
    st.counters["steady_heap"] = steadyHeap ? 1 : 0;
}
template <class F, class V>
void runChars(benchmark::State& st, const V& values, F render) {
    std::string out(values.size() * 32, '\0');
    for (auto _ : st) charsPass(out, values, render);
    st.SetItemsProcessed(int64_t(st.iterations() * values.size()));
    st.counters["steady_heap"] = steadyHeap ? 1 : 0;
}
using qz_bench::threadSeconds;
// Both forms over the same values in every iteration; `ratio` is ours over theirs.
template <class V, class F, class G>
void runAgainst(benchmark::State& st, const V& values, F ours, G theirs) {
    std::string out(values.size() * 32, '\0');
    double mine = 0, other = 0;
    for (auto _ : st) {
        mine += threadSeconds([&] { builderPass(values, ours); });
        other += threadSeconds([&] { charsPass(out, values, theirs); });
    }
    st.counters["ratio"] = mine / other;
    st.counters["steady_heap"] = steadyHeap ? 1 : 0;
}
// The row above in its parts, each over theirs in the same iteration: making the builder
// (build), then running it and walking its chunks (run).
template <class V, class F, class G>
void runPartsAgainst(benchmark::State& st, const V& values, F ours, G theirs) {
    std::string out(values.size() * 32, '\0');
    double build = 0, run = 0, other = 0;
    for (auto _ : st) {
        B::Builder b;
        build += threadSeconds([&] {
            for (const auto& x : values) b = B::append(std::move(b), ours(x));
        });
        run += threadSeconds([&] { benchmark::DoNotOptimize(consume(B::toLazyText(b))); });
        other += threadSeconds([&] { charsPass(out, values, theirs); });
    }
    st.counters["build"] = build / other;
    st.counters["run"] = run / other;
    st.counters["steady_heap"] = steadyHeap ? 1 : 0;
}

// Each form's step is inlined into every loop that runs it (several rows share these).
auto decimalOurs = [](qz::Int x) __attribute__((always_inline)) { return BI::decimal(x); };
auto decimalToChars = [](char* p, qz::Int x) __attribute__((always_inline)) { return std::to_chars(p, p + 32, x).ptr; };
auto hexOurs = [](qz::Int x) __attribute__((always_inline)) { return BI::hexadecimal(static_cast<qz::Word64>(x)); };
auto hexToChars = [](char* p, qz::Int x) __attribute__((always_inline)) {
    return std::to_chars(p, p + 32, static_cast<qz::Word64>(x), 16).ptr;
};
void DecimalInt(benchmark::State& st) { runBuilder(st, randomInts(), decimalOurs); }
void DecimalIntToChars(benchmark::State& st) { runChars(st, randomInts(), decimalToChars); }
void DecimalIntAgainstToChars(benchmark::State& st) { runAgainst(st, randomInts(), decimalOurs, decimalToChars); }
void DecimalIntPartsAgainstToChars(benchmark::State& st) { runPartsAgainst(st, randomInts(), decimalOurs, decimalToChars); }
void HexadecimalWord(benchmark::State& st) { runBuilder(st, randomInts(), hexOurs); }
void HexadecimalWordToChars(benchmark::State& st) { runChars(st, randomInts(), hexToChars); }
void HexadecimalWordAgainstToChars(benchmark::State& st) { runAgainst(st, randomInts(), hexOurs, hexToChars); }
void HexadecimalWordPartsAgainstToChars(benchmark::State& st) { runPartsAgainst(st, randomInts(), hexOurs, hexToChars); }
// The builder alone: the same bytes, rendered before the clock starts, appended as texts. What a
// renderer costs above this is its digits.
template <class V, class F>
void runPrerendered(benchmark::State& st, const V& values, F render) {
    std::vector<qz::Data::Text::Internal::Text> texts;
    texts.reserve(values.size());
    for (const auto& x : values) texts.push_back(render(x));
    runBuilder(st, texts, [](const qz::Data::Text::Internal::Text& t) { return B::fromText(t); });
}
qz::Data::Text::Internal::Text renderedText(const B::Builder& b) {
    return qz::Data::Text::Lazy::toStrict(B::toLazyText(b));
}
void DecimalIntPrerendered(benchmark::State& st) {
    runPrerendered(st, randomInts(), [](qz::Int x) { return renderedText(BI::decimal(x)); });
}
// The first n bytes of w repeated, as the three words a renderer stores, the rest zero: masks
// rather than a fill of variable length, whose branches would be charged to the builder.
[[gnu::always_inline]] inline void storePattern(qz::Word8* p, std::uint64_t w, unsigned n) {
    // Word i keeps min(8, n - 8i) bytes: all of a word from 8 on, none at 0 or below.
    auto keep = [w, n](unsigned i) {
        const int bytes = static_cast<int>(n) - static_cast<int>(8 * i);
        const std::uint64_t low = (std::uint64_t(1) << (8 * (bytes & 7))) - 1;
        return w & (bytes >= 8 ? ~std::uint64_t(0) : bytes <= 0 ? 0 : low);
    };
    const std::uint64_t a = keep(0), b = keep(1), c = keep(2);
    std::memcpy(p, &a, 8);
    std::memcpy(p + 8, &b, 8);
    std::memcpy(p + 16, &c, 8);
}
// The builder's own share of a decimal: pieces of each number's exact length, their bytes one
// fixed pattern, go through the same steps as the digits would.
void DecimalIntBuilderOnly(benchmark::State& st) {
    std::vector<std::uint8_t> lengths;
    for (qz::Int x : randomInts()) lengths.push_back(static_cast<std::uint8_t>(BI::signedDecimalLength(x)));
    runBuilder(st, lengths, [](std::uint8_t n) {
        return B::exactWords(n, [n](qz::Word8* p) { storePattern(p, 0x3736353433323130ULL, n); });
    });
}
BENCHMARK(DecimalInt)->Unit(benchmark::kMillisecond);
BENCHMARK(DecimalIntBuilderOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(DecimalIntPrerendered)->Unit(benchmark::kMillisecond);
BENCHMARK(DecimalIntToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(DecimalIntAgainstToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(DecimalIntPartsAgainstToChars)->Unit(benchmark::kMillisecond);
// The same for hexadecimal: character runs of each number's digit count.
void HexadecimalWordBuilderOnly(benchmark::State& st) {
    std::vector<std::uint8_t> lengths;
    for (qz::Int x : randomInts())
        lengths.push_back(static_cast<std::uint8_t>((64 - __builtin_clzll(static_cast<qz::Word64>(x) | 1) + 3) / 4));
    runBuilder(st, lengths, [](std::uint8_t n) {
        return B::asciiWords(n, [n](qz::Word8* p) { storePattern(p, 0x6665646362613938ULL, n); });
    });
}
BENCHMARK(HexadecimalWord)->Unit(benchmark::kMillisecond);
BENCHMARK(HexadecimalWordBuilderOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(HexadecimalWordToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(HexadecimalWordAgainstToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(HexadecimalWordPartsAgainstToChars)->Unit(benchmark::kMillisecond);
#ifdef QZ_BENCH_FMT
void DecimalIntFmt(benchmark::State& st) {
    runChars(st, randomInts(), [](char* p, qz::Int x) { return fmt::format_to(p, "{}", x); });
}
void HexadecimalWordFmt(benchmark::State& st) {
    runChars(st, randomInts(), [](char* p, qz::Int x) { return fmt::format_to(p, "{:x}", static_cast<qz::Word64>(x)); });
}
BENCHMARK(DecimalIntFmt)->Unit(benchmark::kMillisecond);
BENCHMARK(HexadecimalWordFmt)->Unit(benchmark::kMillisecond);
#endif

// A number of 10^5 decimal digits (and one of as many bits for hexadecimal).
I::Integer bigNumber(qz::Word bits) {
    std::mt19937_64 rng(4);
    I::Integer x = I::Integer::IS(1);
    for (qz::Word b = 0; b < bits; b += 63) x = I::integerAdd(I::integerShiftL(x, 63), I::Integer::IS(static_cast<qz::Int>(rng() >> 1)));
    return x;
}
constexpr qz::Word kBigBits = 332193; // about 10^5 decimal digits

void BigInteger(benchmark::State& st, int base) {
    const I::Integer x = bigNumber(kBigBits);
    for (auto _ : st) benchmark::DoNotOptimize(consume(B::toLazyText(BI::integer(base, x))));
}
void BigIntegerGmp(benchmark::State& st, int base) {
    const I::Integer x = bigNumber(kBigBits);
    mpz_t z;
    mpz_init(z);
    mpz_set_str(z, I::toString(x).c_str(), 10);
    std::string out(mpz_sizeinbase(z, base) + 2, '\0');
    for (auto _ : st) benchmark::DoNotOptimize(mpz_get_str(out.data(), base, z));
    mpz_clear(z);
}
BENCHMARK_CAPTURE(BigInteger, decimal, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BigIntegerGmp, decimal, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BigInteger, hexadecimal, 16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BigIntegerGmp, hexadecimal, 16)->Unit(benchmark::kMillisecond);

auto doubleOurs = [](qz::Double x) __attribute__((always_inline)) { return RF::realFloat(x); };
auto doubleToChars = [](char* p, qz::Double x) __attribute__((always_inline)) { return std::to_chars(p, p + 32, x).ptr; };
auto floatOurs = [](qz::Float x) __attribute__((always_inline)) { return RF::realFloat(x); };
auto floatToChars = [](char* p, qz::Float x) __attribute__((always_inline)) { return std::to_chars(p, p + 32, x).ptr; };
void RealFloatDouble(benchmark::State& st) { runBuilder(st, randomDoubles(), doubleOurs); }
void RealFloatDoubleToChars(benchmark::State& st) { runChars(st, randomDoubles(), doubleToChars); }
void RealFloatDoubleAgainstToChars(benchmark::State& st) { runAgainst(st, randomDoubles(), doubleOurs, doubleToChars); }
void RealFloatFloat(benchmark::State& st) { runBuilder(st, randomFloats(), floatOurs); }
void RealFloatFloatToChars(benchmark::State& st) { runChars(st, randomFloats(), floatToChars); }
void RealFloatFloatAgainstToChars(benchmark::State& st) { runAgainst(st, randomFloats(), floatOurs, floatToChars); }
void RealFloatDoublePrerendered(benchmark::State& st) {
    runPrerendered(st, randomDoubles(), [](qz::Double x) { return renderedText(RF::realFloat(x)); });
}
// The builder's own share of the exponent form: each double's characters before the exponent
// (of their real count, one fixed pattern) and its exponent, in the one step the form makes.
void RealFloatDoubleBuilderOnly(benchmark::State& st) {
    struct Shape {
        std::uint8_t chars;
        std::int32_t exponent;
    };
    std::vector<Shape> shapes;
    for (qz::Double x : randomDoubles()) {
        char buf[32];
        const std::string s(buf, std::to_chars(buf, buf + 32, x, std::chars_format::scientific).ptr);
        const auto e = s.find('e');
        shapes.push_back({static_cast<std::uint8_t>(e + 1 + (s.find('.') == std::string::npos ? 2 : 0)),
                          static_cast<std::int32_t>(std::stoi(s.substr(e + 1)))});
    }
    // The step realFloat makes: its header (the exponent in it) stored as one word, then the
    // characters as whole words.
    runBuilder(st, shapes, [](const Shape& sh) {
        using B::detail::Step;
        const std::uint64_t head = Step::headOf(B::detail::StepKind::Chars, Step::asciiFlag | Step::tailFlag) |
                                   std::uint64_t(sh.chars) << 8 | std::uint64_t(static_cast<std::uint32_t>(sh.exponent)) << 32;
        B::Builder b(Step::WordsTag{}, head, 0);
        storePattern(b.step().bytes, 0x3736353433322e31ULL, sh.chars);
        return b;
    });
}
BENCHMARK(RealFloatDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(RealFloatDoubleBuilderOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(RealFloatDoublePrerendered)->Unit(benchmark::kMillisecond);
BENCHMARK(RealFloatDoubleToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(RealFloatDoubleAgainstToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(RealFloatFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(RealFloatFloatToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(RealFloatFloatAgainstToChars)->Unit(benchmark::kMillisecond);

// Six decimals: doubles of ordinary size, so that the fixed text stays short.
std::vector<qz::Double> ordinaryDoubles() {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<qz::Double> u(-1e6, 1e6);
    std::vector<qz::Double> v(kNumbers);
    for (auto& x : v) x = u(rng);
    return v;
}
void FixedSix(benchmark::State& st) {
    runBuilder(st, ordinaryDoubles(), [](qz::Double x) { return RF::formatRealFloat(RF::FPFormat::Fixed, 6, x); });
}
void FixedSixToChars(benchmark::State& st) {
    runChars(st, ordinaryDoubles(), [](char* p, qz::Double x) { return std::to_chars(p, p + 32, x, std::chars_format::fixed, 6).ptr; });
}
void ExponentSix(benchmark::State& st) {
    runBuilder(st, ordinaryDoubles(), [](qz::Double x) { return RF::formatRealFloat(RF::FPFormat::Exponent, 6, x); });
}
void ExponentSixToChars(benchmark::State& st) {
    runChars(st, ordinaryDoubles(),
             [](char* p, qz::Double x) { return std::to_chars(p, p + 32, x, std::chars_format::scientific, 6).ptr; });
}
auto fixedSixOurs = [](qz::Double x) __attribute__((always_inline)) { return RF::formatRealFloat(RF::FPFormat::Fixed, 6, x); };
auto fixedSixToChars = [](char* p, qz::Double x) __attribute__((always_inline)) {
    return std::to_chars(p, p + 32, x, std::chars_format::fixed, 6).ptr;
};
auto exponentSixOurs = [](qz::Double x) __attribute__((always_inline)) { return RF::formatRealFloat(RF::FPFormat::Exponent, 6, x); };
auto exponentSixToChars = [](char* p, qz::Double x) __attribute__((always_inline)) {
    return std::to_chars(p, p + 32, x, std::chars_format::scientific, 6).ptr;
};
void FixedSixAgainstToChars(benchmark::State& st) { runAgainst(st, ordinaryDoubles(), fixedSixOurs, fixedSixToChars); }
void ExponentSixAgainstToChars(benchmark::State& st) { runAgainst(st, ordinaryDoubles(), exponentSixOurs, exponentSixToChars); }
void FixedSixPartsAgainstToChars(benchmark::State& st) { runPartsAgainst(st, ordinaryDoubles(), fixedSixOurs, fixedSixToChars); }
void ExponentSixPartsAgainstToChars(benchmark::State& st) {
    runPartsAgainst(st, ordinaryDoubles(), exponentSixOurs, exponentSixToChars);
}
BENCHMARK(FixedSix)->Unit(benchmark::kMillisecond);
BENCHMARK(FixedSixToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(FixedSixAgainstToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(FixedSixPartsAgainstToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(ExponentSix)->Unit(benchmark::kMillisecond);
BENCHMARK(ExponentSixToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(ExponentSixAgainstToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(ExponentSixPartsAgainstToChars)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
