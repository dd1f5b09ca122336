// Substring search against glibc memmem, for needles of 1, 4 and 32 bytes taken from the text.
#include "Data/Text/Internal/Search.hpp"
#include "core_inputs.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string.h>

using namespace corebench;
namespace S = qz::Data::Text::Internal::Search;
using qz::Data::Text::Internal::Text;

namespace {

// Argument 2 is the needle length in bytes. Three kinds, two sizes and three lengths make 18 runs
// for each benchmark.
void args(benchmark::internal::Benchmark* b) {
    for (int k = 0; k < 3; ++k)
        for (int64_t n : {int64_t(1) << 10, int64_t(1) << 20})
            for (int64_t m : {1, 4, 32}) b->Args({k, n, m});
}

struct Fixture {
    std::string hay, needle;
};

// True if position i lies between characters: at the end of s, or at a byte that is not a
// continuation byte. i must not exceed s.size().
bool starts(const std::string& s, size_t i) {
    return i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

// The needle is m bytes of whole characters of the text, from about three quarters in.
Fixture make(const benchmark::State& st) {
    Fixture f;
    f.hay = makeInput(static_cast<Kind>(st.range(0)), static_cast<size_t>(st.range(1)));
    size_t m = static_cast<size_t>(st.range(2));
    // A text of 1024 bytes starts the search for a needle at 768. From there the position moves on
    // until both ends of the needle fall between characters, or until the needle touches the end
    // of the text.
    size_t at = f.hay.size() * 3 / 4;
    while (at + m < f.hay.size() && !(starts(f.hay, at) && starts(f.hay, at + m))) ++at;
    f.needle = f.hay.substr(at, m);
    return f;
}

// The rate counts the searched text only, not the needle. The hit count goes into the label, so
// that the searches can be checked against each other for the same arguments.
void finish(benchmark::State& st, const Fixture& f, size_t hits) {
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(f.hay.size()));
    st.SetLabel(std::string(kindName(static_cast<Kind>(st.range(0)))) + " hits=" + std::to_string(hits));
}

void BM_Indices(benchmark::State& st) {
    Fixture f = make(st);
    Text hay(f.hay), needle(f.needle);
    size_t hits = 0;
    for (auto _ : st) {
        // Reset on each pass, so the label shows the hits of one pass and not a running total.
        hits = 0;
        // The scanner is built inside the loop because next() uses it up, so its setup is part of
        // the time.
        S::Scanner s(needle, hay);
        while (s.next()) ++hits;
        benchmark::DoNotOptimize(hits);
    }
    finish(st, f, hits);
}

// The same search as BM_Indices, but walking the result of indices instead of calling next() by
// hand.
void BM_IndicesList(benchmark::State& st) {
    Fixture f = make(st);
    Text hay(f.hay), needle(f.needle);
    size_t hits = 0;
    for (auto _ : st) {
        hits = 0;
        for (qz::Int i : S::indices(needle, hay)) {
            benchmark::DoNotOptimize(i);
            ++hits;
        }
    }
    finish(st, f, hits);
}

void BM_Memmem(benchmark::State& st) {
    Fixture f = make(st);
    size_t hits = 0;
    for (auto _ : st) {
        hits = 0;
        const char* p = f.hay.data();
        const char* end = p + f.hay.size();
        // The loop ends when memmem returns null. The needle must not be empty: memmem would then
        // match at p each time and p would not move.
        while (const void* r = memmem(p, static_cast<size_t>(end - p), f.needle.data(), f.needle.size())) {
            ++hits;
            // Searching for "aa" in "aaaa" therefore counts the matches at 0 and 2, but not the
            // one at 1.
            p = static_cast<const char*>(r) + f.needle.size(); // non-overlapping, as the text search
        }
        benchmark::DoNotOptimize(hits);
    }
    finish(st, f, hits);
}

} // namespace

BENCHMARK(BM_Indices)->Apply(args);
BENCHMARK(BM_Memmem)->Apply(args);
BENCHMARK(BM_IndicesList)->Apply(args);
