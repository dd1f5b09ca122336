// Rendering and reading numbers, next to std::to_chars / std::from_chars into plain char buffers.
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The seed is fixed, so each call returns the same values and the qz and standard library
// benchmarks work on equal input.
std::vector<qz::Int> someInts() {
    std::mt19937_64 rng(1);
    std::vector<qz::Int> v(1024);
    // Shifting by 0 to 59 varies the length of the numbers: unshifted ones use the full 64 bits,
    // while a shift by 59 leaves -16 to 15. The sign survives the shift.
    for (auto& x : v) x = static_cast<qz::Int>(rng()) >> (rng() % 60);
    return v;
}
std::vector<qz::Double> someDoubles() {
    std::mt19937_64 rng(2);
    std::uniform_real_distribution<double> u(-1e6, 1e6);
    std::vector<qz::Double> v(1024);
    for (auto& x : v) x = u(rng);
    return v;
}
// Prepares the texts for the qz readers with qz's own show; charsOf does the same for
// std::from_chars, so each reader gets the notation of its own side.
template <class T>
std::vector<qz::String> shown(const std::vector<T>& xs) {
    std::vector<qz::String> r;
    for (const auto& x : xs) r.push_back(qz::show(x));
    return r;
}
template <class T>
std::vector<std::string> charsOf(const std::vector<T>& xs) {
    std::vector<std::string> r;
    for (const auto& x : xs) {
        // 64 characters are enough for any value passed here: a 64-bit integer takes at most 20
        // and the shortest form of a double at most 24. So the error code is not looked at.
        char buf[64];
        auto e = std::to_chars(buf, buf + sizeof buf, x);
        r.emplace_back(buf, e.ptr);
    }
    return r;
}

// Each row renders or reads the same values, through qz or through the standard library.
template <class T>
void showEach(benchmark::State& st, const std::vector<T>& xs) {
    qz::String out;
    for (auto _ : st) {
        for (auto x : xs) {
            // One string serves all the values, so it is emptied before each; otherwise the
            // renderings would pile up.
            out.clear();
            qz::showsPrec(0, x, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(xs.size()));
}
template <class T>
void toCharsEach(benchmark::State& st, const std::vector<T>& xs) {
    std::string out;
    for (auto _ : st) {
        for (auto x : xs) {
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, x);
            // Copies the characters into a string, so that this side also ends with a string, as
            // showEach does.
            out.assign(buf, r.ptr);
            benchmark::DoNotOptimize(out.data());
        }
    }
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(xs.size()));
}
template <class T>
void readEach(benchmark::State& st, const std::vector<qz::String>& ss) {
    for (auto _ : st)
        for (const auto& s : ss) benchmark::DoNotOptimize(qz::readMaybe<T>(s));
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(ss.size()));
}
template <class T>
void fromCharsEach(benchmark::State& st, const std::vector<std::string>& ss) {
    for (auto _ : st)
        for (const auto& s : ss) {
            T v = 0;
            benchmark::DoNotOptimize(std::from_chars(s.data(), s.data() + s.size(), v));
            // The parsed value is kept alive as well as the returned pointer, so the compiler
            // cannot drop the conversion.
            benchmark::DoNotOptimize(v);
        }
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(ss.size()));
}
// Values with a short decimal exactly on an edge of the rounding interval (which the exclusive
// interval must pass over): 2f-1 = 7 * 5^22 puts the lower edge (2f-1) * 2^(e-1) on a decimal
// of a few digits.
std::vector<qz::Double> onEdges() {
    // 7 * 5^22 is odd, so adding 1 makes the halving exact: f = 8344650268554688. This lies
    // between 2^52 and 2^53, so it fills a double's 53-bit significand and the cast is exact.
    const std::uint64_t f = (7 * 2384185791015625ull + 1) / 2;
    std::vector<qz::Double> xs;
    // ldexp changes just the exponent, so f stays the significand. At e = 23 the lower edge is 7 *
    // 5^22 * 2^22 = 7e22, at e = 24 it is 1.4e23, and each further step doubles it.
    for (int e = 23; e < 23 + 40; ++e) xs.push_back(std::ldexp(static_cast<double>(f), e));
    return xs;
}

void ShowInt(benchmark::State& st) { showEach(st, someInts()); }
void ToCharsInt(benchmark::State& st) { toCharsEach(st, someInts()); }
void ShowDouble(benchmark::State& st) { showEach(st, someDoubles()); }
void ToCharsDouble(benchmark::State& st) { toCharsEach(st, someDoubles()); }
// Digit generation alone, on ordinary values and on values on an edge of the rounding interval.
void FloatToDigits(benchmark::State& st) {
    // About half of these values are negative; the loop takes the sign off, so floatToDigits gets
    // magnitudes.
    auto xs = someDoubles();
    for (auto _ : st)
        for (auto x : xs) benchmark::DoNotOptimize(qz::floatToDigits(x < 0 ? -x : x));
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(xs.size()));
}
void FloatToDigitsOnEdges(benchmark::State& st) {
    const auto xs = onEdges();
    for (auto _ : st)
        for (auto x : xs) benchmark::DoNotOptimize(qz::floatToDigits(x));
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(xs.size()));
}
void ToCharsDoubleOnEdges(benchmark::State& st) {
    const auto xs = onEdges();
    for (auto _ : st)
        for (auto x : xs) {
            char buf[64];
            // Scientific form keeps the output to the significant digits and an exponent; these
            // values have 23 or more digits before the point.
            benchmark::DoNotOptimize(std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific));
        }
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(xs.size()));
}
// The texts are made once, as the argument, before readEach starts its loop, so rendering them is
// not timed.
void ReadInt(benchmark::State& st) { readEach<qz::Int>(st, shown(someInts())); }
void FromCharsInt(benchmark::State& st) { fromCharsEach<qz::Int>(st, charsOf(someInts())); }
void ReadDouble(benchmark::State& st) { readEach<qz::Double>(st, shown(someDoubles())); }
void FromCharsDouble(benchmark::State& st) { fromCharsEach<double>(st, charsOf(someDoubles())); }
void ShowString(benchmark::State& st) {
    qz::String s;
    // Mixes plain letters with a character outside ASCII at every seventh place: i = 0 and i = 7
    // give U+00E9, i = 1 gives b.
    for (int i = 0; i < 4096; ++i) s.push_back(static_cast<qz::Char>(i % 7 == 0 ? 0xE9 : U'a' + i % 26));
    for (auto _ : st) benchmark::DoNotOptimize(qz::show(s));
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(s.size()));
}

} // namespace

BENCHMARK(ShowInt);
BENCHMARK(ToCharsInt);
BENCHMARK(ShowDouble);
BENCHMARK(ToCharsDouble);
BENCHMARK(FloatToDigits);
BENCHMARK(FloatToDigitsOnEdges);
BENCHMARK(ToCharsDoubleOnEdges);
BENCHMARK(ReadInt);
BENCHMARK(FromCharsInt);
BENCHMARK(ReadDouble);
BENCHMARK(FromCharsDouble);
BENCHMARK(ShowString);
