// A fused strict pipeline (decode, map, filter, write) against the loop a C++ programmer
// would write by hand over the UTF-8 bytes, on ASCII, Latin and CJK text of 1 KB and 1 MB.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Internal/Lazy/Fusion.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace Fu = qz::Data::Text::Internal::Fusion;
namespace Co = qz::Data::Text::Internal::Fusion::Common;
namespace LF = qz::Data::Text::Internal::Lazy::Fusion;
using qz::Char;
using Strict = qz::Data::Text::Internal::Text;

// The same per-character work in both versions, as a C++ caller would pass it: lambdas.
constexpr auto upcase = [](Char c) { return c >= U'a' && c <= U'z' ? Char(c - 32) : c; };
// Drops U+0020 and nothing else, so line breaks or other white space would pass.
constexpr auto keep = [](Char c) { return c != U' '; };

// Repeats one phrase up to the size asked for. Kind 0 is ASCII, 1 is Latin, and any other value
// gives CJK.
std::string sample(int kind, std::size_t bytes) {
    // The Latin literal is split after \xA7 and \xBC because a hex escape takes in all hex digits
    // that follow, and the next letters, a and b, are such digits.
    const char* piece = kind == 0   ? "the quick brown fox jumps over the lazy dog "
                        : kind == 1 ? "d\xC3\xA9j\xC3\xA0 vu, na\xC3\xAFve fa\xC3\xA7" "ade, \xC3\xBC" "ber "
                                    : "\xE6\x96\x87\xE5\xAD\x97\xE5\x88\x97 \xE3\x81\xAE\xE5\x87\xA6\xE7\x90\x86 ";
    std::string s;
    while (s.size() < bytes) s += piece;
    // Cut at a character boundary.
    std::size_t n = bytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    // n now stands at the first byte of a character, so the cut splits none. The CJK phrase is 20
    // bytes long, so 1024 falls on its offset 4, inside the second character; n steps back once
    // and the result has 1023 bytes.
    s.resize(n);
    return s;
}

void BM_FusedPipeline(benchmark::State& state) {
    Strict t(std::string_view(sample(int(state.range(0)), std::size_t(state.range(1)))));
    for (auto _ : state) {
        // Calls nest from the inside out: stream reads t, map changes each character, filter drops
        // spaces and unstream builds the new text. BM_HandLoop must keep the same order to do
        // equal work.
        Strict r = Fu::unstream(Co::filter(keep, Co::map(upcase, Fu::stream(t))));
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * t.length);
}

// Decode, map, filter and encode by hand into a string sized for the input.
void BM_HandLoop(benchmark::State& state) {
    std::string in = sample(int(state.range(0)), std::size_t(state.range(1)));
    for (auto _ : state) {
        std::string out;
        // The output cannot outgrow the input: upcase turns one ASCII byte into another and keep
        // only removes characters. The writes through o therefore need no bounds check.
        out.resize(in.size() + 3);
        char* o = out.data();
        const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data());
        const unsigned char* end = p + in.size();
        while (p < end) {
            // The lead byte alone decides the length, and continuation bytes are read unchecked.
            // This relies on sample giving valid UTF-8 that ends on a whole character.
            unsigned b0 = p[0];
            Char c;
            if (b0 < 0x80) {
                c = b0;
                p += 1;
            } else if (b0 < 0xE0) {
                // For é, C3 A9, this gives 3 << 6 | 0x29 = 0xE9.
                c = ((b0 & 0x1F) << 6) | (p[1] & 0x3F);
                p += 2;
            } else if (b0 < 0xF0) {
                // For E6 96 87 this gives 0x6000 | 0x580 | 0x07 = 0x6587.
                c = ((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
                p += 3;
            } else {
                // The samples hold no four-byte characters, so this branch is not taken with them.
                c = ((b0 & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
                p += 4;
            }
            c = upcase(c);
            // p has already moved past the character, so skipping the encoding still makes
            // progress.
            if (!keep(c)) continue;
            if (c < 0x80) {
                *o++ = char(c);
            } else if (c < 0x800) {
                *o++ = char(0xC0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                *o++ = char(0xE0 | (c >> 12));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            } else {
                *o++ = char(0xF0 | (c >> 18));
                *o++ = char(0x80 | ((c >> 12) & 0x3F));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            }
        }
        // Trims the string to the bytes written. The string is new on each pass, so its allocation
        // and the fill done by the first resize are timed too.
        out.resize(std::size_t(o - out.data()));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

// The same pipeline from and to lazy text.
void BM_LazyPipeline(benchmark::State& state) {
    Strict t(std::string_view(sample(int(state.range(0)), std::size_t(state.range(1)))));
    // The lazy input is made once, outside the timing; each pass then streams it again.
    auto lazy = LF::unstream(Fu::stream(t));
    for (auto _ : state) {
        auto r = LF::unstream(Co::filter(keep, Co::map(upcase, LF::stream(lazy))));
        // Demand every chunk.
        auto n = qz::Data::Text::Internal::Lazy::foldlChunks([](qz::Int z, const Strict& c) { return z + c.length; },
                                                             qz::Int(0), r);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * t.length);
}

// The benchmarks read kind and bytes by position; the names only label the report.
void inputs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"kind", "bytes"});
    for (int kind : {0, 1, 2})
        for (int bytes : {1 << 10, 1 << 20}) b->Args({kind, bytes});
}

BENCHMARK(BM_FusedPipeline)->Apply(inputs);
BENCHMARK(BM_HandLoop)->Apply(inputs);
BENCHMARK(BM_LazyPipeline)->Apply(inputs);

} // namespace
