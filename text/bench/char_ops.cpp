// Character-at-a-time operations on strict text against what a C++ user would otherwise
// write: case conversion against ICU's UTF-8 case mapping (into a buffer allocated once,
// ICU's best case), and map, filter, index and count on 1 MB texts against hand-written
// loops over the UTF-8 bytes.
#include "Data/Text.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#if __has_include(<unicode/ucasemap.h>)
#include <unicode/ucasemap.h>
// Guards both the ICU functions and their registrations below, so that without the header the
// benchmark still builds, with the other rows only.
#define QZ_BENCH_HAVE_ICU 1
#endif

namespace {

namespace T = qz::Data::Text;
using qz::Char;
using qz::Int;
using qz::Data::Text::Internal::Text;

// The values are also used as numbers: as the benchmark argument kind and as the first index into
// the input cache.
enum Kind { Ascii, Latin, GreekCyrillic };

// Joins random words with spaces up to the wanted size, then cuts back to a character boundary, so
// the result is valid UTF-8 and may be slightly shorter than bytes.
std::string makeInput(Kind k, std::size_t bytes) {
    static const char* ascii[] = {"The", "quick", "Brown", "fox", "JUMPS", "over", "the", "Lazy", "dog", "again,"};
    static const char* latin[] = {"Été", "déjà", "Naïve", "façade", "ÜBER", "año", "Crème", "brûlée", "Señor", "où"};
    static const char* greekCyr[] = {"Καλημέρα", "κόσμε", "ΑΛΦΑ", "βήτα", "Привет", "мир", "ЗДРАВСТВУЙ",
                                     "дружба", "Ελλάδα", "Россия"};
    const char** words = k == Ascii ? ascii : k == Latin ? latin : greekCyr;
    // A fixed seed gives the same text in every run, so that results can be compared.
    std::mt19937 g(7);
    std::string s;
    while (s.size() < bytes) {
        // Each table holds ten words; the modulus must follow if one changes.
        s += words[g() % 10];
        s += ' ';
    }
    while (s.size() > bytes) s.pop_back();
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    // The loop above removed the trailing continuation bytes, so a lead byte left at the end has
    // lost its character. A complete last character goes too: C3 A9 loses A9 above and C3 here.
    if (!s.empty() && static_cast<unsigned char>(s.back()) >= 0xC0) s.pop_back();
    return s;
}

const std::string& input(Kind k, std::size_t bytes) {
    static std::string cache[3][2];
    // The second index only tells small from big: 64 KiB goes to slot 0 and 1 MiB to slot 1. A
    // further size would share a slot with one of these and get whichever text was built first.
    std::string& s = cache[k][bytes > 100000];
    if (s.empty()) s = makeInput(k, bytes);
    return s;
}

constexpr std::size_t caseBytes = 64 * 1024;
constexpr std::size_t bigBytes = 1024 * 1024;

// ---- Case conversion ----

template <Text (*F)(const Text&)>
void qzCase(benchmark::State& st) {
    // The input and its Text are made before the loop, so only the conversion and the release of
    // its result are timed.
    const std::string& s = input(Kind(st.range(0)), caseBytes);
    Text t(s);
    for (auto _ : st) {
        Text r = F(t);
        benchmark::DoNotOptimize(r.bytes());
    }
    // The rate counts input bytes on both sides, so it stays comparable where a conversion changes
    // the length.
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.size()));
}
// These wrappers have exactly the signature that the template parameter of qzCase asks for.
Text up(const Text& t) { return T::toUpper(t); }
Text lo(const Text& t) { return T::toLower(t); }
Text fold(const Text& t) { return T::toCaseFold(t); }

#ifdef QZ_BENCH_HAVE_ICU
enum IcuOp { IcuUpper, IcuLower, IcuFold };
void icuCase(benchmark::State& st, IcuOp op) {
    const std::string& s = input(Kind(st.range(0)), caseBytes);
    UErrorCode err = U_ZERO_ERROR;
    UCaseMap* csm = ucasemap_open("", 0, &err);
    // Case mapping can lengthen UTF-8: U+0390 takes 2 bytes and its full uppercase form 6, hence
    // the factor of three.
    std::vector<char> out(s.size() * 3 + 16);
    for (auto _ : st) {
        // ICU calls do nothing when they are given an error code that already holds a failure, so
        // it is cleared each time.
        err = U_ZERO_ERROR;
        int32_t n;
        if (op == IcuUpper)
            n = ucasemap_utf8ToUpper(csm, out.data(), int32_t(out.size()), s.data(), int32_t(s.size()), &err);
        else if (op == IcuLower)
            n = ucasemap_utf8ToLower(csm, out.data(), int32_t(out.size()), s.data(), int32_t(s.size()), &err);
        else
            n = ucasemap_utf8FoldCase(csm, out.data(), int32_t(out.size()), s.data(), int32_t(s.size()), &err);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    ucasemap_close(csm);
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.size()));
}
void icuUpper(benchmark::State& st) { icuCase(st, IcuUpper); }
void icuLower(benchmark::State& st) { icuCase(st, IcuLower); }
void icuFold(benchmark::State& st) { icuCase(st, IcuFold); }
#endif

// ---- Hand-written loops over the bytes ----

inline Char decodeAt(const unsigned char* p, int& n) {
    // The lead byte alone decides the length, and nothing is validated: p must stand on the first
    // byte of a complete, valid sequence. For C3 A9 the result is (3 << 6) | 0x29, which is 0xE9,
    // with n = 2.
    const unsigned b = p[0];
    if (b < 0x80) {
        n = 1;
        return b;
    }
    if (b < 0xE0) {
        n = 2;
        return ((b & 0x1F) << 6) | (p[1] & 0x3F);
    }
    if (b < 0xF0) {
        n = 3;
        return ((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    }
    n = 4;
    return ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
}

inline void encode(std::string& out, Char c) {
    // The inverse of decodeAt: 0xE9 is 0x80 or more and below 0x800, so it becomes C0 | 3 and 80 |
    // 0x29, the bytes C3 A9.
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// The mapping and the predicate used on both sides.
inline Char swapAb(Char c) { return c == U'a' ? U'b' : c == U'e' ? 0xE9 : c; }
// Just these four characters are dropped; i, u, capitals and other accented letters are kept.
inline bool notVowel(Char c) { return c != U'a' && c != U'e' && c != U'o' && c != 0xE9; }

void qzMap(benchmark::State& st) {
    const std::string& s = input(Kind(st.range(0)), bigBytes);
    Text t(s);
    for (auto _ : st) {
        Text r = T::map(swapAb, t);
        benchmark::DoNotOptimize(r.bytes());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.size()));
}
void handMap(benchmark::State& st) {
    const std::string& s = input(Kind(st.range(0)), bigBytes);
    for (auto _ : st) {
        std::string out;
        // Each 'e' turns into U+00E9 and grows from one byte to two, so a text with many of them
        // outgrows this reserve and the string reallocates inside the timed loop.
        out.reserve(s.size() + 4);
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        for (std::size_t i = 0; i < s.size();) {
            int n;
            Char c = decodeAt(p + i, n);
            encode(out, swapAb(c));
            i += std::size_t(n);
        }
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.size()));
}

void qzFilter(benchmark::State& st) {
    const std::string& s = input(Kind(st.range(0)), bigBytes);
    Text t(s);
    for (auto _ : st) {
        Text r = T::filter(notVowel, t);
        benchmark::DoNotOptimize(r.bytes());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.size()));
}
void handFilter(benchmark::State& st) {
    const std::string& s = input(Kind(st.range(0)), bigBytes);
    for (auto _ : st) {
        std::string out;
        // Filtering never lengthens the text, so this one allocation is enough.
        out.reserve(s.size());
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        for (std::size_t i = 0; i < s.size();) {
            int n;
            Char c = decodeAt(p + i, n);
            // A kept character is copied as its original bytes, with no need to encode it again.
            if (notVowel(c)) out.append(s.data() + i, std::size_t(n));
            i += std::size_t(n);
        }
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.size()));
}

Int charCount(const std::string& s) {
    Int n = 0;
    // Every byte that is not a continuation byte starts a character, so in valid UTF-8 this sum is
    // the number of characters.
    for (unsigned char b : s) n += (b & 0xC0) != 0x80;
    return n;
}

// The last character: the whole text is walked.
void qzIndex(benchmark::State& st) {
    const std::string& s = input(Kind(st.range(0)), bigBytes);
    Text t(s);
    // Indexes start at zero, and the count is taken outside the timed loop. The text must not be
    // empty, or this would be -1.
    const Int last = charCount(s) - 1;
    for (auto _ : st) benchmark::DoNotOptimize(T::index(t, last));
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.size()));
}
void handIndex(benchmark::State& st) {
    const std::string& s = input(Kind(st.range(0)), bigBytes);
    const Int last = charCount(s) - 1;
    for (auto _ : st) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        Int k = last;
        std::size_t i = 0;
        // Steps over the characters before the wanted one, using only their lengths. In "éab" with
        // last = 2, i goes 0, 2, 3 and the decode after the loop gives 'b'.
        while (k > 0) {
            int n;
            decodeAt(p + i, n);
            i += std::size_t(n);
            --k;
        }
        int n;
        benchmark::DoNotOptimize(decodeAt(p + i, n));
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.size()));
}

// range(1): the character counted, ASCII 'e' or U+00E9.
void qzCount(benchmark::State& st) {
    const std::string& s = input(Kind(st.range(0)), bigBytes);
    Text t(s);
    const Char c = st.range(1) ? Char(0xE9) : U'e';
    for (auto _ : st) benchmark::DoNotOptimize(T::countChar(c, t));
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.size()));
}
void handCount(benchmark::State& st) {
    const std::string& s = input(Kind(st.range(0)), bigBytes);
    const Char c = st.range(1) ? Char(0xE9) : U'e';
    for (auto _ : st) {
        Int tally = 0;
        // In UTF-8 an ASCII byte never occurs inside a longer sequence, so single bytes can be
        // compared. U+00E9 is stored as two bytes and needs the decoding loop.
        if (c < 0x80) {
            tally = std::count(s.begin(), s.end(), char(c));
        } else {
            const auto* p = reinterpret_cast<const unsigned char*>(s.data());
            for (std::size_t i = 0; i < s.size();) {
                int n;
                tally += decodeAt(p + i, n) == c;
                i += std::size_t(n);
            }
        }
        benchmark::DoNotOptimize(tally);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.size()));
}

// Adds one run per kind; the benchmarks read the value back as range(0).
void kinds(benchmark::internal::Benchmark* b) {
    b->ArgName("kind");
    for (int k : {Ascii, Latin, GreekCyrillic}) b->Arg(k);
}
// Gives six runs, each kind with both characters. The Ascii text has no U+00E9, so that run
// measures a full search that finds nothing.
void countArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"kind", "nonAscii"});
    for (int k : {Ascii, Latin, GreekCyrillic})
        for (int c : {0, 1}) b->Args({k, c});
}

} // namespace

// Rows that do the same work share the part of the name before the slash, so a name filter can
// select them together.
BENCHMARK(qzCase<up>)->Name("toUpper/qz")->Apply(kinds);
#ifdef QZ_BENCH_HAVE_ICU
BENCHMARK(icuUpper)->Name("toUpper/icu")->Apply(kinds);
#endif
BENCHMARK(qzCase<lo>)->Name("toLower/qz")->Apply(kinds);
#ifdef QZ_BENCH_HAVE_ICU
BENCHMARK(icuLower)->Name("toLower/icu")->Apply(kinds);
#endif
BENCHMARK(qzCase<fold>)->Name("toCaseFold/qz")->Apply(kinds);
#ifdef QZ_BENCH_HAVE_ICU
BENCHMARK(icuFold)->Name("toCaseFold/icu")->Apply(kinds);
#endif
BENCHMARK(qzMap)->Name("map/qz")->Apply(kinds);
BENCHMARK(handMap)->Name("map/hand")->Apply(kinds);
BENCHMARK(qzFilter)->Name("filter/qz")->Apply(kinds);
BENCHMARK(handFilter)->Name("filter/hand")->Apply(kinds);
BENCHMARK(qzIndex)->Name("index/qz")->Apply(kinds);
BENCHMARK(handIndex)->Name("index/hand")->Apply(kinds);
// The count benchmarks read range(1) as well, so they need countArgs; kinds would supply only the
// first argument.
BENCHMARK(qzCount)->Name("countChar/qz")->Apply(countArgs);
BENCHMARK(handCount)->Name("countChar/hand")->Apply(countArgs);
