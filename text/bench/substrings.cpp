// Substring operations on 1 MB texts against what a C++ user writes by hand:
// std::string_view::find loops for splitOn, replace, breakOn and isInfixOf, and plain byte
// loops for words, lines and strip.
#include "Data/Text.hpp"
#include "core_inputs.hpp"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

using namespace corebench;
namespace T = qz::Data::Text;
using qz::Data::Text::Internal::Text;

namespace {

constexpr std::size_t kSize = std::size_t(1) << 20;

// Latin-script input (mixed 1- and 2-byte characters) with a newline after every ~8 words
// and a little padding at both ends of each line.
const std::string& corpus() {
    static const std::string s = [] {
        std::string words = makeInput(Kind::Latin, kSize);
        std::string out;
        out.reserve(words.size() + words.size() / 8);
        int spaces = 0;
        for (char c : words) {
            out += c;
            if (c == ' ' && ++spaces % 8 == 0) out += "\n  ";
        }
        return out;
    }();
    return s;
}

// Needle and replacement are run-time values on both sides, as a caller's would be.
std::string_view runtime(const char* s) {
    static std::deque<std::string> keep; // never moves its elements
    keep.emplace_back(s);
    std::string* p = &keep.back();
    benchmark::DoNotOptimize(p);
    return *p;
}
const std::string_view kNeedle = runtime("façade");
const std::string_view kReplacement = runtime("front");
// A needle that occurs once, about three quarters in.
const std::string& lateNeedle() {
    static const std::string n = [] {
        const std::string& c = corpus();
        std::size_t at = c.size() * 3 / 4;
        while ((static_cast<unsigned char>(c[at]) & 0xC0) == 0x80) ++at;
        std::size_t end = at + 24;
        while ((static_cast<unsigned char>(c[end]) & 0xC0) == 0x80) ++end;
        return c.substr(at, end - at);
    }();
    return n;
}

// Walks a list held by nothing else, so that each cell is freed as it is passed.
void walk(qz::List<Text> l) {
    for (; !l.null(); l.advance()) benchmark::DoNotOptimize(l.head());
}

void bytes(benchmark::State& st) {
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(corpus().size()));
}

void BM_SplitOn_Text(benchmark::State& st) {
    Text hay(corpus()), needle(kNeedle);
    for (auto _ : st)
        walk(T::splitOn(needle, hay));
    bytes(st);
}
void BM_SplitOn_Find(benchmark::State& st) {
    std::string_view hay = corpus();
    for (auto _ : st) {
        std::vector<std::string_view> out;
        std::size_t s = 0;
        for (std::size_t k; (k = hay.find(kNeedle, s)) != std::string_view::npos; s = k + kNeedle.size())
            out.push_back(hay.substr(s, k - s));
        out.push_back(hay.substr(s));
        benchmark::DoNotOptimize(out);
    }
    bytes(st);
}

// The search alone, for reading the two above.
void BM_Count_Text(benchmark::State& st) {
    Text hay(corpus()), needle(kNeedle);
    for (auto _ : st) benchmark::DoNotOptimize(T::count(needle, hay));
    bytes(st);
}
void BM_Count_Find(benchmark::State& st) {
    std::string_view hay = corpus();
    for (auto _ : st) {
        std::size_t n = 0;
        for (std::size_t s = 0, k; (k = hay.find(kNeedle, s)) != std::string_view::npos; s = k + kNeedle.size()) ++n;
        benchmark::DoNotOptimize(n);
    }
    bytes(st);
}

void BM_Replace_Text(benchmark::State& st) {
    Text hay(corpus()), needle(kNeedle), rep(kReplacement);
    for (auto _ : st) benchmark::DoNotOptimize(T::replace(needle, rep, hay));
    bytes(st);
}
void BM_Replace_Find(benchmark::State& st) {
    std::string_view hay = corpus();
    for (auto _ : st) {
        std::string out;
        out.reserve(hay.size());
        std::size_t s = 0;
        for (std::size_t k; (k = hay.find(kNeedle, s)) != std::string_view::npos; s = k + kNeedle.size()) {
            out.append(hay.substr(s, k - s));
            out.append(kReplacement);
        }
        out.append(hay.substr(s));
        benchmark::DoNotOptimize(out);
    }
    bytes(st);
}

void BM_BreakOn_Text(benchmark::State& st) {
    Text hay(corpus()), needle(lateNeedle());
    for (auto _ : st) benchmark::DoNotOptimize(T::breakOn(needle, hay));
    bytes(st);
}
void BM_BreakOn_Find(benchmark::State& st) {
    std::string_view hay = corpus();
    const std::string& needle = lateNeedle();
    for (auto _ : st) {
        std::size_t k = hay.find(needle);
        auto r = k == std::string_view::npos ? std::pair(hay, std::string_view()) : std::pair(hay.substr(0, k), hay.substr(k));
        benchmark::DoNotOptimize(r);
    }
    bytes(st);
}

void BM_IsInfixOf_Text(benchmark::State& st) {
    Text hay(corpus()), needle(lateNeedle());
    for (auto _ : st) benchmark::DoNotOptimize(T::isInfixOf(needle, hay));
    bytes(st);
}
void BM_IsInfixOf_Find(benchmark::State& st) {
    std::string_view hay = corpus();
    const std::string& needle = lateNeedle();
    for (auto _ : st) benchmark::DoNotOptimize(hay.find(needle) != std::string_view::npos);
    bytes(st);
}

bool asciiSpace(unsigned char b) { return b == ' ' || (b >= 0x09 && b <= 0x0D); }

// The white space both sides split on and trim: ASCII white space, U+00A0 and the other
// characters of general category Zs, which a C++ user tests by hand after decoding.
bool uniSpace(char32_t c) {
    return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}
// The character at p (a lead byte of well-formed UTF-8) and its width.
char32_t decodeAt(const unsigned char* p, std::size_t& w) {
    if (p[0] < 0xE0) {
        w = 2;
        return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    }
    if (p[0] < 0xF0) {
        w = 3;
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    }
    w = 4;
    return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
}
// The width of the white-space character at p, 0 when it is something else.
std::size_t spaceAt(const unsigned char* p) {
    if (p[0] < 0x80) return asciiSpace(p[0]) ? 1 : 0;
    std::size_t w;
    return uniSpace(decodeAt(p, w)) ? w : 0;
}
// The width of the white-space character that ends at e (exclusive), 0 when it is something else.
std::size_t spaceBefore(const unsigned char* e) {
    if (e[-1] < 0x80) return asciiSpace(e[-1]) ? 1 : 0;
    const unsigned char* p = e - 1;
    while ((*p & 0xC0) == 0x80) --p;
    std::size_t w;
    return uniSpace(decodeAt(p, w)) ? w : 0;
}

void BM_Words_Text(benchmark::State& st) {
    Text hay(corpus());
    for (auto _ : st)
        walk(T::words(hay));
    bytes(st);
}
void BM_Words_Loop(benchmark::State& st) {
    std::string_view hay = corpus();
    for (auto _ : st) {
        std::vector<std::string_view> out;
        const auto* b = reinterpret_cast<const unsigned char*>(hay.data());
        std::size_t start = 0, i = 0;
        while (i < hay.size()) {
            std::size_t w = 1;
            const bool space = b[i] < 0x80 ? asciiSpace(b[i]) : uniSpace(decodeAt(b + i, w));
            if (space && start != i) out.push_back(hay.substr(start, i - start));
            i += w;
            if (space) start = i;
        }
        if (start != i) out.push_back(hay.substr(start, i - start));
        benchmark::DoNotOptimize(out);
    }
    bytes(st);
}

void BM_Lines_Text(benchmark::State& st) {
    Text hay(corpus());
    for (auto _ : st)
        walk(T::lines(hay));
    bytes(st);
}
void BM_Lines_Loop(benchmark::State& st) {
    std::string_view hay = corpus();
    for (auto _ : st) {
        std::vector<std::string_view> out;
        std::size_t start = 0;
        for (std::size_t i = 0; i < hay.size(); ++i)
            if (hay[i] == '\n') {
                out.push_back(hay.substr(start, i - start));
                start = i + 1;
            }
        if (start < hay.size()) out.push_back(hay.substr(start));
        benchmark::DoNotOptimize(out);
    }
    bytes(st);
}

// strip of every line of the corpus (each has white space at both ends).
void BM_Strip_Text(benchmark::State& st) {
    const std::vector<Text> ls = T::lines(Text(corpus())).toVector();
    for (auto _ : st)
        for (const Text& l : ls) benchmark::DoNotOptimize(T::strip(l));
    bytes(st);
}
void BM_Strip_Loop(benchmark::State& st) {
    std::vector<std::string_view> ls;
    std::string_view hay = corpus();
    for (std::size_t s = 0, k; s < hay.size(); s = k + 1) {
        k = hay.find('\n', s);
        if (k == std::string_view::npos) k = hay.size();
        ls.push_back(hay.substr(s, k - s));
    }
    for (auto _ : st)
        for (std::string_view l : ls) {
            const auto* p = reinterpret_cast<const unsigned char*>(l.data());
            std::size_t a = 0, b = l.size();
            for (std::size_t w; b > 0 && (w = spaceBefore(p + b)) != 0;) b -= w;
            for (std::size_t w; a < b && (w = spaceAt(p + a)) != 0;) a += w;
            benchmark::DoNotOptimize(l.substr(a, b - a));
        }
    bytes(st);
}

} // namespace

BENCHMARK(BM_SplitOn_Text);
BENCHMARK(BM_SplitOn_Find);
BENCHMARK(BM_Count_Text);
BENCHMARK(BM_Count_Find);
BENCHMARK(BM_Replace_Text);
BENCHMARK(BM_Replace_Find);
BENCHMARK(BM_BreakOn_Text);
BENCHMARK(BM_BreakOn_Find);
BENCHMARK(BM_IsInfixOf_Text);
BENCHMARK(BM_IsInfixOf_Find);
BENCHMARK(BM_Words_Text);
BENCHMARK(BM_Words_Loop);
BENCHMARK(BM_Lines_Text);
BENCHMARK(BM_Lines_Loop);
BENCHMARK(BM_Strip_Text);
BENCHMARK(BM_Strip_Loop);

BENCHMARK_MAIN();
