// Layout and rendering side by side with what a C++ user would otherwise write: a hand loop
// and fmt. Compare the ratios within one run.
#include "Folvane/Internal.hpp"
#include "Folvane/Util.hpp"
#include "lines.hpp"
#include "qz_bench/Smoke.hpp"

#include "Data/Text.hpp"

#include <benchmark/benchmark.h>

#if __has_include(<fmt/format.h>)
#include <fmt/format.h>
#define FOLVANE_HAVE_FMT 1
#endif

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <time.h>

namespace {

using namespace qz::Folvane::Internal;
using qz::Int;
using qz::Unit;
using Dc = Doc<Unit>;
using St = SimpleDocStream<Unit>;
using folvane_bench::lines;

void BM_RenderShowS(benchmark::State& st) {
    const auto& l = lines();
    for (auto _ : st) {
        qz::String out;
        renderShowS(l.stream, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RenderShowS)->Unit(benchmark::kMillisecond);

void decodeInto(const StrictText& t, std::u32string& out) {
    const unsigned char* b = t.bytes();
    const unsigned char* e = b + t.length;
    while (b < e) {
        unsigned char c = *b;
        if (c < 0x80) {
            out.push_back(c);
            ++b;
        } else if (c < 0xE0) {
            out.push_back((char32_t(c & 0x1F) << 6) | (b[1] & 0x3F));
            b += 2;
        } else if (c < 0xF0) {
            out.push_back((char32_t(c & 0x0F) << 12) | (char32_t(b[1] & 0x3F) << 6) | (b[2] & 0x3F));
            b += 3;
        } else {
            out.push_back((char32_t(c & 0x07) << 18) | (char32_t(b[1] & 0x3F) << 12) | (char32_t(b[2] & 0x3F) << 6) | (b[3] & 0x3F));
            b += 4;
        }
    }
}

void BM_HandLoopU32(benchmark::State& st) {
    const auto& l = lines();
    for (auto _ : st) {
        std::u32string out;
        for (std::size_t i = 0; i < l.texts.size(); ++i) {
            out.push_back(U'\n');
            out.append(static_cast<std::size_t>(l.indents[i]), U' ');
            decodeInto(l.texts[i], out);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_HandLoopU32)->Unit(benchmark::kMillisecond);

#ifdef FOLVANE_HAVE_FMT
void BM_FmtFormatTo(benchmark::State& st) {
    const auto& l = lines();
    for (auto _ : st) {
        fmt::memory_buffer out;
        for (std::size_t i = 0; i < l.texts.size(); ++i)
            fmt::format_to(std::back_inserter(out), "\n{:{}}{}", "", l.indents[i], l.texts[i].view());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FmtFormatTo)->Unit(benchmark::kMillisecond);
#endif

// ---------------------------------------------------------------------------------------------
// A JSON-like nested document: each record breaks into five lines at width 40.

Dc key(int i) { return prettyText<Unit>(StrictText(std::string_view(i % 2 ? "\"name\"" : "\"id\""))); }

Dc record(int r) {
    std::vector<Dc> fields;
    for (int f = 0; f < 5; ++f) fields.push_back(tupled(std::vector<Dc>{key(f), pretty<Unit>(r * 10 + f)}));
    return align(list(std::move(fields)));
}

Dc json(int records) {
    std::vector<Dc> rs;
    rs.reserve(static_cast<std::size_t>(records));
    for (int r = 0; r < records; ++r) rs.push_back(record(r));
    return nest(2, sep(std::move(rs)));
}

const LayoutOptions width40{PageWidth::AvailablePerLine(40, 1.0)};

// One document per size, its lazy parts forced by a first layout: the runs below measure the
// layouts a program makes of a document it keeps.
const Dc& keptJson(int records) {
    static std::map<int, Dc> docs;
    auto it = docs.find(records);
    if (it == docs.end()) it = docs.emplace(records, json(records)).first;
    return it->second;
}
const Dc& warmJson(int records) {
    static std::map<int, bool> warm;
    const Dc& d = keptJson(records);
    if (!warm[records]) {
        warm[records] = true;
        benchmark::DoNotOptimize(renderString(layoutPretty(width40, d)).size());
        benchmark::DoNotOptimize(renderString(layoutCompact<Unit>(d)).size());
    }
    return d;
}

// What the layout holds, in KB: the C library's heap less the output text, and the pooled
// blocks (where the stream's cells live) that this thread has taken and not given back.
std::ptrdiff_t heldKb(const qz::String& out) {
    auto heap = static_cast<std::ptrdiff_t>(mallinfo2().uordblks) - static_cast<std::ptrdiff_t>(out.capacity() * sizeof(qz::Char));
    return (heap + qz::SmallBlocks::threadNetBytes()) / 1024;
}

// Walks the stream as a renderer does, letting rendered cells go; returns the peak growth of
// what the layout holds.
std::size_t renderCounting(St s, qz::String& out) {
    std::ptrdiff_t base = heldKb(out), peak = 0;
    while (s.con() != St::Con::SEmpty) {
        if (s.con() == St::Con::SChar) out.push_back(s->ch);
        else if (s.con() == St::Con::SText) detail::appendDecoded(s->text, out);
        else if (s.con() == St::Con::SLine) {
            out.push_back(U'\n');
            out.append(static_cast<std::size_t>(std::max<Int>(0, s->n)), U' ');
        }
        St next = s.rest();
        s = std::move(next);
        if ((out.size() & 0xFFFFF) < 8) peak = std::max(peak, heldKb(out) - base);
    }
    return static_cast<std::size_t>(peak);
}

void BM_JsonLayoutPretty(benchmark::State& st) {
    int records = static_cast<int>(qz_bench::scaled(st.range(0)));
    const Dc& d = warmJson(records);
    std::size_t peak = 0;
    for (auto _ : st) {
        qz::String out;
        renderShowS(layoutPretty(width40, d), out);
        benchmark::DoNotOptimize(out.data());
    }
    {
        qz::String out;
        peak = renderCounting(layoutPretty(width40, d), out);
    }
    st.counters["lines/s"] = benchmark::Counter(static_cast<double>(records) * 5, benchmark::Counter::kIsIterationInvariantRate);
    // Growth of what the layout holds while its stream is rendered (the output text left out):
    // cells are freed as it goes, so it stays the same for any size of document.
    st.counters["growKB"] = static_cast<double>(peak);
}
BENCHMARK(BM_JsonLayoutPretty)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_JsonLayoutCompact(benchmark::State& st) {
    int records = static_cast<int>(qz_bench::scaled(st.range(0)));
    const Dc& d = warmJson(records);
    for (auto _ : st) {
        qz::String out;
        renderShowS(layoutCompact<Unit>(d), out);
        benchmark::DoNotOptimize(out.data());
    }
    st.counters["lines/s"] = benchmark::Counter(static_cast<double>(records) * 5, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JsonLayoutCompact)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The layouts alone: the stream is walked and let go, nothing is rendered.
Int consume(St s) {
    Int n = 0;
    while (s.con() != St::Con::SEmpty) {
        n += s.con() == St::Con::SText ? s->n : 1;
        s.toRest();
    }
    return n;
}

void BM_JsonLayoutPrettyOnly(benchmark::State& st) {
    int records = static_cast<int>(qz_bench::scaled(st.range(0)));
    const Dc& d = warmJson(records);
    for (auto _ : st) benchmark::DoNotOptimize(consume(layoutPretty(width40, d)));
    st.counters["lines/s"] = benchmark::Counter(static_cast<double>(records) * 5, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JsonLayoutPrettyOnly)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The smart layout's look-ahead reads on across the lines nested deeper than a choice.
void BM_JsonLayoutSmartOnly(benchmark::State& st) {
    int records = static_cast<int>(qz_bench::scaled(st.range(0)));
    const Dc& d = warmJson(records);
    for (auto _ : st) benchmark::DoNotOptimize(consume(layoutSmart(width40, d)));
    st.counters["lines/s"] = benchmark::Counter(static_cast<double>(records) * 5, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JsonLayoutSmartOnly)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_JsonLayoutCompactOnly(benchmark::State& st) {
    int records = static_cast<int>(qz_bench::scaled(st.range(0)));
    const Dc& d = warmJson(records);
    for (auto _ : st) benchmark::DoNotOptimize(consume(layoutCompact<Unit>(d)));
    st.counters["lines/s"] = benchmark::Counter(static_cast<double>(records) * 5, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JsonLayoutCompactOnly)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Building the document (its lazy parts not forced); freeing it is outside the timing.
void BM_JsonBuild(benchmark::State& st) {
    int records = static_cast<int>(qz_bench::scaled(st.range(0)));
    for (auto _ : st) {
        Dc d = json(records);
        benchmark::DoNotOptimize(d.get());
        st.PauseTiming();
        d = Dc();
        st.ResumeTiming();
    }
    st.counters["lines/s"] = benchmark::Counter(static_cast<double>(records) * 5, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JsonBuild)->Arg(50000)->Unit(benchmark::kMillisecond);

// The first layout of a fresh document (built outside the timing), which forces its lazy parts.
void BM_JsonLayoutPrettyFirst(benchmark::State& st) {
    int records = static_cast<int>(qz_bench::scaled(st.range(0)));
    for (auto _ : st) {
        st.PauseTiming();
        Dc d = json(records);
        st.ResumeTiming();
        qz::String out;
        renderShowS(layoutPretty(width40, d), out);
        benchmark::DoNotOptimize(out.data());
        st.PauseTiming();
        d = Dc();
        st.ResumeTiming();
    }
    st.counters["lines/s"] = benchmark::Counter(static_cast<double>(records) * 5, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JsonLayoutPrettyFirst)->Arg(50000)->Unit(benchmark::kMillisecond);

#ifdef FOLVANE_HAVE_FMT
// The same text, printed by hand: the first record starts the document at column 0 and the
// others its nested lines at column 2, each aligned under its own bracket.
void fmtPrint(int records, fmt::memory_buffer& out) {
    for (int r = 0; r < records; ++r) {
        const char* brk = r ? "\n  " : "\n";
        if (r) fmt::format_to(std::back_inserter(out), "\n  ");
        for (int f = 0; f < 5; ++f)
            fmt::format_to(std::back_inserter(out), "{}{}({}, {}){}", f ? brk : "", f ? ", " : "[ ", f % 2 ? "\"name\"" : "\"id\"",
                           r * 10 + f, f == 4 ? " ]" : "");
    }
}

// The compact layout's text: every line break kept, no indentation, so each tuple takes two
// lines.
void fmtPrintCompact(int records, fmt::memory_buffer& out) {
    for (int r = 0; r < records; ++r) {
        if (r) fmt::format_to(std::back_inserter(out), "\n");
        for (int f = 0; f < 5; ++f)
            fmt::format_to(std::back_inserter(out), "{}( {}\n, {} ){}", f ? "\n, " : "[ ", f % 2 ? "\"name\"" : "\"id\"", r * 10 + f,
                           f == 4 ? " ]" : "");
    }
}

// Whether the engine's text is the hand printer's (both are ASCII here).
bool sameText(const qz::String& a, const fmt::memory_buffer& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != static_cast<char32_t>(static_cast<unsigned char>(b.data()[k]))) return false;
    return true;
}

void BM_JsonFmtPrinter(benchmark::State& st) {
    int records = static_cast<int>(qz_bench::scaled(st.range(0)));
    for (auto _ : st) {
        fmt::memory_buffer out;
        fmtPrint(records, out);
        benchmark::DoNotOptimize(out.data());
    }
    st.counters["lines/s"] = benchmark::Counter(static_cast<double>(records) * 5, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JsonFmtPrinter)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each iteration renders with the engine (0 layoutPretty, 1 layoutCompact) and prints the same
// text by hand, so both meet the same load on a shared machine: "ratio" is their CPU time
// quotient. The hand printer runs twice and only its second run counts, so it finds the heap as
// its own previous run left it (as when it runs alone), not as the engine's output left it.
// "ratioPrettyText" sets the compact layout against the printer of the pretty text (five lines
// a record instead of ten), as this row was measured before.
void BM_JsonRatioToFmt(benchmark::State& st) {
    bool compact = st.range(0) == 1;
    int records = static_cast<int>(qz_bench::scaled(st.range(1)));
    const Dc& d = warmJson(records);
    auto layout = [&] { return compact ? layoutCompact<Unit>(d) : layoutPretty(width40, d); };
    auto printer = compact ? fmtPrintCompact : fmtPrint;
    {
        qz::String out;
        renderShowS(layout(), out);
        fmt::memory_buffer hand;
        printer(records, hand);
        if (!sameText(out, hand)) {
            st.SkipWithError("the hand printer's text differs from the engine's");
            return;
        }
    }
    double engine = 0, hand = 0, prettyHand = 0;
    auto print = [&](auto p) {
        fmt::memory_buffer out;
        p(records, out);
        benchmark::DoNotOptimize(out.data());
    };
    for (auto _ : st) {
        double t0 = threadSeconds();
        {
            qz::String out;
            renderShowS(layout(), out);
            benchmark::DoNotOptimize(out.data());
        }
        double t1 = threadSeconds();
        print(printer);
        double t2 = threadSeconds();
        print(printer);
        double t3 = threadSeconds();
        engine += t1 - t0;
        hand += t3 - t2;
        if (compact) {
            print(fmtPrint);
            double t4 = threadSeconds();
            print(fmtPrint);
            prettyHand += threadSeconds() - t4;
        }
    }
    st.counters["ratio"] = engine / hand;
    st.counters["fmtMs"] = hand * 1000 / static_cast<double>(st.iterations());
    if (compact) st.counters["ratioPrettyText"] = engine / prettyHand;
}
// 50 records stay in the processor's caches: beside 50000, they show what waiting on memory costs.
BENCHMARK(BM_JsonRatioToFmt)->ArgsProduct({{0, 1}, {50, 50000, 200000}})->Unit(benchmark::kMillisecond);
#endif

// ---------------------------------------------------------------------------------------------
// Fusing a run of pieces

// A run of n pieces, built in one go; `bytes` is what it takes: its texts' arrays (the C
// library's heap, made first) and its nodes (pooled blocks).
Dc run(int n, std::size_t& bytes) {
    std::vector<StrictText> texts;
    texts.reserve(static_cast<std::size_t>(n) / 2 + 1);
    std::size_t heap = mallinfo2().uordblks;
    for (int i = 0; i < n; i += 2) texts.emplace_back(std::string_view("abc"));
    bytes = mallinfo2().uordblks - heap;
    std::ptrdiff_t pooled = qz::SmallBlocks::threadNetBytes();
    Dc d = emptyDoc<Unit>();
    for (int i = 0; i < n; ++i)
        d = D<Unit>::Cat(i % 2 ? D<Unit>::Char('x') : D<Unit>::Text(3, std::move(texts[static_cast<std::size_t>(i) / 2])), d);
    bytes += static_cast<std::size_t>(qz::SmallBlocks::threadNetBytes() - pooled);
    return d;
}

std::map<int, std::size_t>& runBytes() {
    static std::map<int, std::size_t> bytes;
    return bytes;
}
const Dc& keptRun(int n) {
    static std::map<int, Dc> runs;
    auto it = runs.find(n);
    if (it == runs.end()) it = runs.emplace(n, run(n, runBytes()[n])).first;
    return it->second;
}
const std::vector<StrictText>& keptPieces(int n) {
    static std::map<int, std::vector<StrictText>> pieces;
    auto it = pieces.find(n);
    if (it == pieces.end()) {
        std::vector<StrictText> ps;
        for (int i = 0; i < n; ++i) ps.emplace_back(std::string_view(i % 2 ? "x" : "abc"));
        it = pieces.emplace(n, std::move(ps)).first;
    }
    return it->second;
}

void BM_FuseRun(benchmark::State& st) {
    const Dc& d = keptRun(static_cast<int>(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(fuse(FusionDepth::Shallow, d).get());
}
BENCHMARK(BM_FuseRun)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// How the machine's memory scales under a long run: the C library's vector memchr scanning as
// many bytes as the run takes (for a byte that is not there), the fastest read there is of a
// block of that size. Above the size of the last-level cache it runs at the memory's speed, as
// does the fusion of a run that size.
const std::vector<unsigned char>& keptBlock(int n) {
    static std::map<int, std::vector<unsigned char>> blocks;
    keptRun(n);
    auto& b = blocks[n];
    if (b.empty()) b.assign(runBytes()[n], 0);
    return b;
}
void BM_ReadRunBytes(benchmark::State& st) {
    int n = static_cast<int>(st.range(0));
    const auto& b = keptBlock(n);
    for (auto _ : st) benchmark::DoNotOptimize(std::memchr(b.data(), 1, b.size()));
    st.counters["bytes/piece"] = static_cast<double>(runBytes()[n]) / n;
}
BENCHMARK(BM_ReadRunBytes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_TextConcatRun(benchmark::State& st) {
    const std::vector<StrictText>& pieces = keptPieces(static_cast<int>(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(qz::Data::Text::concat(pieces).length);
}
BENCHMARK(BM_TextConcatRun)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Text into documents

// A text of n lines.
const StrictText& keptLines(int n) {
    static std::map<int, StrictText> texts;
    auto it = texts.find(n);
    if (it == texts.end()) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "line number " + std::to_string(i) + "\n";
        it = texts.emplace(n, StrictText(std::string_view(s))).first;
    }
    return it->second;
}
// Prose of n words, a line feed after every twelfth.
const StrictText& keptProse(int n) {
    static std::map<int, StrictText> texts;
    auto it = texts.find(n);
    if (it == texts.end()) {
        static const char* const ws[] = {"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog"};
        std::string s;
        for (int i = 0; i < n; ++i) s += std::string(ws[i % 9]) + (i % 12 == 11 ? "\n" : " ");
        it = texts.emplace(n, StrictText(std::string_view(s))).first;
    }
    return it->second;
}

// The text converted, laid out and rendered whole.
void BM_PrettyLines(benchmark::State& st) {
    const StrictText& t = keptLines(static_cast<int>(qz_bench::scaled(st.range(0))));
    for (auto _ : st) {
        qz::String out;
        renderShowS(layoutPretty(defaultLayoutOptions(), pretty<Unit>(t)), out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PrettyLines)->Arg(200000)->Unit(benchmark::kMillisecond);

// The text converted and only its first line laid out.
void BM_PrettyFirstLine(benchmark::State& st) {
    const StrictText& t = keptLines(static_cast<int>(qz_bench::scaled(st.range(0))));
    for (auto _ : st) {
        St s = layoutPretty(defaultLayoutOptions(), pretty<Unit>(t));
        while (s.con() != St::Con::SLine) s.toRest();
        benchmark::DoNotOptimize(s->n);
    }
}
BENCHMARK(BM_PrettyFirstLine)->Arg(200000)->Unit(benchmark::kMicrosecond);

// Prose reflowed to 60 columns, laid out and rendered whole.
void BM_ReflowProse(benchmark::State& st) {
    const StrictText& t = keptProse(static_cast<int>(qz_bench::scaled(st.range(0))));
    const LayoutOptions width60{PageWidth::AvailablePerLine(60, 1.0)};
    for (auto _ : st) {
        qz::String out;
        renderShowS(layoutPretty(width60, qz::Folvane::Util::reflow<Unit>(t)), out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ReflowProse)->Arg(200000)->Unit(benchmark::kMillisecond);

// A left-nested chain of n pieces before a short rest, fused and laid out: every piece that
// joins the run fuses the rest again.
void BM_FuseLeftChain(benchmark::State& st) {
    int n = static_cast<int>(qz_bench::scaled(st.range(0)));
    Dc chain = D<Unit>::Char('p');
    for (int i = 1; i < n; ++i) chain = D<Unit>::Cat(chain, i % 2 ? D<Unit>::Char('q') : D<Unit>::Text(2, StrictText(std::string_view("rs"))));
    Dc rest = D<Unit>::Cat(hardline<Unit>(), D<Unit>::Cat(D<Unit>::Nest(0, D<Unit>::Cat(emptyDoc<Unit>(), D<Unit>::Char('b'))), D<Unit>::Char('c')));
    Dc d = D<Unit>::Cat(chain, rest);
    for (auto _ : st) benchmark::DoNotOptimize(consume(layoutCompact<Unit>(fuse(FusionDepth::Shallow, d))));
}
BENCHMARK(BM_FuseLeftChain)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Every kept input is built before any row runs, all of it before any is laid out: one built
// after earlier rows (or warm-up layouts) have freed their blocks lies scattered over them, and
// the rows after it would measure the heap's history rather than their own work.
const bool keptFirst = [] {
    for (int n : {100000, 1000000}) keptRun(n);
    for (int n : {100000, 1000000}) keptPieces(n);
    for (int n : {100000, 1000000}) keptBlock(n);
    for (int n : {50, 50000, 200000}) keptJson(n);
    for (int n : {50, 50000, 200000}) warmJson(n);
    keptLines(static_cast<int>(qz_bench::scaled(200000)));
    keptProse(static_cast<int>(qz_bench::scaled(200000)));
    return true;
}();

} // namespace
