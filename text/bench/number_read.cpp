// The number readers against what a C++ user would otherwise write: std::from_chars over the
// same bytes (and fast_float where it is installed). Each benchmark reads a text of 1M numbers
// separated by single spaces, from the front, taking each rest as the next input. The lazy
// readers read the same bytes cut into the default chunk size.
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Read.hpp"
#include "Data/Text/Read.hpp"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if __has_include(<fast_float/fast_float.h>)
#include <fast_float/fast_float.h>
#define QZ_BENCH_FAST_FLOAT 1
#endif

namespace R = qz::Data::Text::Read;
namespace LR = qz::Data::Text::Lazy::Read;
using qz::Double;
using qz::Int;
using Text = qz::Data::Text::Internal::Text;
using LText = qz::Data::Text::Lazy::Text;

namespace {

constexpr std::size_t kNumbers = 1'000'000;

// Non-negative Ints of every length (a random 63-bit value shifted right by a random amount).
const std::string& intInput() {
    static const std::string s = [] {
        std::mt19937_64 rng(1);
        std::string out;
        char buf[32];
        for (std::size_t i = 0; i < kNumbers; ++i) {
            const Int v = Int((rng() >> 1) >> (rng() % 63));
            out.append(buf, std::to_chars(buf, buf + 32, v).ptr);
            out.push_back(' ');
        }
        return out;
    }();
    return s;
}

// Shortest forms of random finite doubles whose decimal exponent is within ±999: every one has
// a fraction when written in scientific form, as to_chars writes "1.5e+300"; integral ones get ".0".
const std::string& doubleInput() {
    static const std::string s = [] {
        std::mt19937_64 rng(2);
        std::string out;
        char buf[64];
        for (std::size_t i = 0; i < kNumbers;) {
            Double d;
            const std::uint64_t bits = rng();
            std::memcpy(&d, &bits, sizeof d);
            if (!std::isfinite(d)) continue;
            char* e = std::to_chars(buf, buf + 64, d, std::chars_format::scientific).ptr;
            std::string one(buf, e);
            if (one.find('.') == std::string::npos) one.insert(one.find('e'), ".0");
            out += one;
            out.push_back(' ');
            ++i;
        }
        return out;
    }();
    return s;
}

template <class A, class Read>
void strictLoop(benchmark::State& st, const std::string& input, Read read) {
    const Text whole(input);
    for (auto _ : st) {
        Text t = whole;
        A sum{};
        while (t.length > 0) {
            auto r = read(t);
            auto& [v, rest] = r.right();
            sum += v;
            t = Text(std::move(rest.array), rest.offset + 1, rest.length - 1);
        }
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(int64_t(st.iterations() * kNumbers));
}

// Each input is moved into the reader, as a loop that consumes its text would; with `keep` the
// loop holds on to each input while it is read, so every rest needs a node of its own.
template <class A, class Read>
void lazyLoop(benchmark::State& st, const std::string& input, Read read, bool keep = false) {
    const LText whole = qz::Data::Text::Lazy::fromStrict(Text(input));
    for (auto _ : st) {
        LText t = whole;
        A sum{};
        while (t.isChunk()) {
            auto r = keep ? read(t) : read(std::move(t));
            auto& [v, rest] = r.right();
            sum += v;
            t = LR::detail::afterFirst(std::move(rest));
        }
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(int64_t(st.iterations() * kNumbers));
}

template <class A, class Parse>
void fromCharsLoop(benchmark::State& st, const std::string& input, Parse parse) {
    for (auto _ : st) {
        const char* p = input.data();
        const char* end = p + input.size();
        A sum{};
        while (p < end) {
            A v{};
            p = parse(p, end, v) + 1;
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(int64_t(st.iterations() * kNumbers));
}

void DecimalInt(benchmark::State& st) { strictLoop<Int>(st, intInput(), R::decimal<Int>); }
void DecimalIntLazy(benchmark::State& st) { lazyLoop<Int>(st, intInput(), LR::decimal<Int>); }
void DecimalIntLazyKept(benchmark::State& st) { lazyLoop<Int>(st, intInput(), LR::decimal<Int>, true); }
void FromCharsInt(benchmark::State& st) {
    fromCharsLoop<Int>(st, intInput(), [](const char* p, const char* e, Int& v) { return std::from_chars(p, e, v).ptr; });
}
void DoubleReader(benchmark::State& st) { strictLoop<Double>(st, doubleInput(), R::double_); }
void DoubleReaderLazy(benchmark::State& st) { lazyLoop<Double>(st, doubleInput(), LR::double_); }
void RationalDouble(benchmark::State& st) { strictLoop<Double>(st, doubleInput(), R::rational<Double>); }
void RationalDoubleLazy(benchmark::State& st) { lazyLoop<Double>(st, doubleInput(), LR::rational<Double>); }
void FromCharsDouble(benchmark::State& st) {
    fromCharsLoop<Double>(st, doubleInput(),
                          [](const char* p, const char* e, Double& v) { return std::from_chars(p, e, v).ptr; });
}
#ifdef QZ_BENCH_FAST_FLOAT
void FastFloatDouble(benchmark::State& st) {
    fromCharsLoop<Double>(st, doubleInput(),
                          [](const char* p, const char* e, Double& v) { return fast_float::from_chars(p, e, v).ptr; });
}
BENCHMARK(FastFloatDouble)->Unit(benchmark::kMillisecond);
#endif

// How many of the inputs `rational` reads to a double other than from_chars's (0 expected).
void RationalUlpsFromFromChars(benchmark::State& st) {
    const std::string& in = doubleInput();
    std::size_t differ = 0;
    for (auto _ : st) {
        differ = 0;
        Text t{in};
        const char* p = in.data();
        while (t.length > 0) {
            auto r = R::rational<Double>(t);
            Double want = 0;
            p = std::from_chars(p, in.data() + in.size(), want).ptr + 1;
            if (std::memcmp(&want, &r.right().first, sizeof want) != 0) ++differ;
            const Text& rest = r.right().second;
            t = Text(rest.array, rest.offset + 1, rest.length - 1);
        }
    }
    st.counters["differing"] = double(differ);
}

// One long run: the per-byte cost of scanning across chunks, without the per-call cost of a rest.
const std::string& longRun() {
    static const std::string s = [] {
        std::mt19937_64 rng(3);
        std::string out;
        for (int i = 0; i < 100000; ++i) out.push_back(char('0' + rng() % 10));
        return out;
    }();
    return s;
}
void LongRunWord(benchmark::State& st) {
    const Text t(longRun());
    for (auto _ : st) benchmark::DoNotOptimize(R::decimal<qz::Word>(t).right().first);
}
void LongRunWordLazy(benchmark::State& st) {
    const LText t = qz::Data::Text::Lazy::fromChunks({Text(longRun().substr(0, 16368)), Text(longRun().substr(16368))});
    for (auto _ : st) benchmark::DoNotOptimize(LR::decimal<qz::Word>(t).right().first);
}
void LongRunInteger(benchmark::State& st) {
    const Text t(longRun());
    for (auto _ : st) benchmark::DoNotOptimize(R::decimal<R::Integer>(t).right().first);
}
void LongRunIntegerLazy(benchmark::State& st) {
    const LText t = qz::Data::Text::Lazy::fromChunks({Text(longRun().substr(0, 16368)), Text(longRun().substr(16368))});
    for (auto _ : st) benchmark::DoNotOptimize(LR::decimal<R::Integer>(t).right().first);
}
BENCHMARK(LongRunWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(LongRunWordLazy)->Unit(benchmark::kMicrosecond);
BENCHMARK(LongRunInteger)->Unit(benchmark::kMicrosecond);
BENCHMARK(LongRunIntegerLazy)->Unit(benchmark::kMicrosecond);

BENCHMARK(FromCharsInt)->Unit(benchmark::kMillisecond);
BENCHMARK(DecimalInt)->Unit(benchmark::kMillisecond);
BENCHMARK(DecimalIntLazy)->Unit(benchmark::kMillisecond);
BENCHMARK(DecimalIntLazyKept)->Unit(benchmark::kMillisecond);
BENCHMARK(FromCharsDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(DoubleReader)->Unit(benchmark::kMillisecond);
BENCHMARK(DoubleReaderLazy)->Unit(benchmark::kMillisecond);
BENCHMARK(RationalDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(RationalDoubleLazy)->Unit(benchmark::kMillisecond);
BENCHMARK(RationalUlpsFromFromChars)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
