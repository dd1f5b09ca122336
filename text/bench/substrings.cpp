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

void bytes(benchmark::State& st) {
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(corpus().size()));
}

void BM_SplitOn_Text(benchmark::State& st) {
    Text hay(corpus()), needle(kNeedle);
    for (auto _ : st) benchmark::DoNotOptimize(T::splitOn(needle, hay));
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

void BM_Words_Text(benchmark::State& st) {
    Text hay(corpus());
    for (auto _ : st) benchmark::DoNotOptimize(T::words(hay));
    bytes(st);
}
void BM_Words_Loop(benchmark::State& st) {
    std::string_view hay = corpus();
    for (auto _ : st) {
        std::vector<std::string_view> out;
        std::size_t start = 0, i = 0;
        for (; i < hay.size(); ++i)
            if (asciiSpace(static_cast<unsigned char>(hay[i]))) {
                if (start != i) out.push_back(hay.substr(start, i - start));
                start = i + 1;
            }
        if (start != i) out.push_back(hay.substr(start, i - start));
        benchmark::DoNotOptimize(out);
    }
    bytes(st);
}

void BM_Lines_Text(benchmark::State& st) {
    Text hay(corpus());
    for (auto _ : st) benchmark::DoNotOptimize(T::lines(hay));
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
    std::vector<Text> ls = T::lines(Text(corpus()));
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
            std::size_t a = 0, b = l.size();
            while (b > 0 && asciiSpace(static_cast<unsigned char>(l[b - 1]))) --b;
            while (a < b && asciiSpace(static_cast<unsigned char>(l[a]))) ++a;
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
