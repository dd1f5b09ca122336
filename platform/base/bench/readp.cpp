// The backtracking parser on a comma-separated list of numbers, next to a hand loop with
// std::from_chars, and the lexer-based list reader on the same list.
#include "Text/ParserCombinators/ReadP.hpp"
#include "qz/Read.hpp"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace RP = qz::Text::ParserCombinators::ReadP;

// Shared by the three list benchmarks as the item count per round, so their rates compare per
// number.
constexpr int count = 1000;

qz::String numbers32() {
    qz::String s;
    for (int i = 0; i < count; ++i) {
        if (i) s += U',';
        // Gives 0, 7919, 15838 and so on, cut to at most five digits: i = 13 makes 102947, which
        // becomes 2947.
        for (char c : std::to_string(i * 7919 % 100000)) s += static_cast<char32_t>(c);
    }
    return s;
}

RP::ReadP<std::vector<qz::Int>> listParser() {
    auto number = RP::fmap(
        [](const qz::String& ds) {
            qz::Int n = 0;
            // Builds the value from the left: "791" goes 0, 7, 79, 791. The benchmark's numbers
            // stay below 100000, so n has ample room.
            for (char32_t c : ds) n = n * 10 + (c - U'0');
            return n;
        },
        RP::munch1([](char32_t c) { return c >= U'0' && c <= U'9'; }));
    // sepBy1 also offers the shorter lists it passes on the way; eof rejects those that leave
    // input behind, and before keeps the list as the result.
    return RP::before(RP::sepBy1(number, RP::char_(U',')), RP::eof());
}

void ReadPList(benchmark::State& st) {
    const qz::String s = numbers32();
    // Built once outside the loop, so the timing covers running the parser and not putting it
    // together.
    const auto p = listParser();
    for (auto _ : st) {
        auto r = RP::readP_to_S(p, s);
        benchmark::DoNotOptimize(r.data());
    }
    st.SetItemsProcessed(st.iterations() * count);
}
void ReadsList(benchmark::State& st) {
    // The list reader expects list syntax, so the same numbers are put in brackets.
    qz::String s = U"[" + numbers32() + U"]";
    for (auto _ : st) {
        auto r = qz::reads<std::vector<qz::Int>>(s);
        benchmark::DoNotOptimize(r.data());
    }
    st.SetItemsProcessed(st.iterations() * count);
}
void FromCharsList(benchmark::State& st) {
    std::string s;
    // The narrowing loses nothing, because the text holds just ASCII digits and commas.
    for (char32_t c : numbers32()) s += static_cast<char>(c);
    for (auto _ : st) {
        std::vector<long> out;
        const char* at = s.data();
        const char* end = s.data() + s.size();
        while (at < end) {
            long v = 0;
            auto r = std::from_chars(at, end, v);
            out.push_back(v);
            // Steps over the comma, but adds 0 at the end so that the pointer never passes it. For
            // "0,7919" the first number stops at offset 1 and the next starts at 2; the second
            // stops at 6, the end.
            at = r.ptr + (r.ptr < end);
        }
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(st.iterations() * count);
}

// Long repetitions, each followed by the end of the input: the parse at every count is tried
// and fails but the last, so the time per element should not grow with the count.
qz::String digitsAndCommas(std::int64_t n) {
    qz::String s;
    for (std::int64_t i = 0; i < n; ++i) {
        // One digit per element and no leading comma: n = 3 gives "0,1,2", which is 2n - 1
        // characters.
        if (i) s += U',';
        s += static_cast<char32_t>(U'0' + i % 10);
    }
    return s;
}
void ReadPManyLong(benchmark::State& st) {
    const std::int64_t n = st.range(0);
    const qz::String s(static_cast<std::size_t>(n), U'a');
    const auto p = RP::before(RP::many(RP::get()), RP::eof());
    for (auto _ : st) {
        auto r = RP::readP_to_S(p, s);
        // Exactly one parse holding all n elements must remain; anything else marks the run as
        // failed, so that a wrong parser gets no timing.
        if (r.size() != 1 || static_cast<std::int64_t>(r[0].first.size()) != n) st.SkipWithError("wrong parse");
        benchmark::DoNotOptimize(r.data());
    }
    st.SetItemsProcessed(st.iterations() * n);
}
void ReadPSepBy1Long(benchmark::State& st) {
    const std::int64_t n = st.range(0);
    const qz::String s = digitsAndCommas(n);
    // get would accept a comma as well, but elements and separators strictly alternate, one
    // character each, so just one split reaches the end.
    const auto p = RP::before(RP::sepBy1(RP::get(), RP::char_(U',')), RP::eof());
    for (auto _ : st) {
        auto r = RP::readP_to_S(p, s);
        if (r.size() != 1 || static_cast<std::int64_t>(r[0].first.size()) != n) st.SkipWithError("wrong parse");
        benchmark::DoNotOptimize(r.data());
    }
    st.SetItemsProcessed(st.iterations() * n);
}

} // namespace

// The two sizes lie a factor of ten apart, so a cost per element that grows with the length shows
// up in the item rate.
BENCHMARK(ReadPManyLong)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPSepBy1Long)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPList);
BENCHMARK(ReadsList);
BENCHMARK(FromCharsList);
