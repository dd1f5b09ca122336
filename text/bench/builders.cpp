// The text builders against what a C++ user would otherwise write: the strict builder joining
// many short pieces against std::string with reserve and appends, the lazy builder writing
// single characters and short texts against fmt::memory_buffer.
//
// The builders allocate as they go and free at the end of each iteration, and fmt's buffer grows
// through fresh mappings; with glibc's default thresholds the freed heap goes back to the system
// and the next iteration faults its pages in again, which on a virtual machine can cost more
// than the work itself and swings with what the rows before freed. The heap is kept instead,
// for every form alike (counter steady_heap); set QZ_BENCH_SYSTEM_HEAP to measure with the
// defaults.
#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Internal/StrictBuilder.hpp"

#include "thread_time.hpp"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if __has_include(<fmt/format.h>)
#include <fmt/format.h>
#define QZ_BENCH_FMT 1
#endif

namespace B = qz::Data::Text::Internal::Builder;
namespace SB = qz::Data::Text::Internal::StrictBuilder;
using qz::Data::Text::Internal::Text;

namespace {

const bool steadyHeap = [] {
    if (std::getenv("QZ_BENCH_SYSTEM_HEAP")) return false;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

std::vector<std::string> pieces(std::size_t n) {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back("p" + std::to_string(i % 1000));
    return v;
}
std::vector<Text> texts(std::size_t n) {
    std::vector<Text> v;
    for (const std::string& s : pieces(n)) v.push_back(qz::Data::Text::Internal::pack(std::u32string(s.begin(), s.end())));
    return v;
}

constexpr std::size_t kPieces = 1'000'000;

void strictJoin(const std::vector<Text>& ts) {
    SB::StrictTextBuilder b;
    for (const Text& t : ts) b = std::move(b) + SB::fromText(t);
    Text r = SB::toText(b);
    benchmark::DoNotOptimize(r.length);
}
void stdJoin(const std::vector<std::string>& ps) {
    std::size_t total = 0;
    for (const std::string& p : ps) total += p.size();
    std::string r;
    r.reserve(total);
    for (const std::string& p : ps) r += p;
    benchmark::DoNotOptimize(r.data());
}

void StrictBuilderJoin(benchmark::State& st) {
    const auto ts = texts(kPieces);
    for (auto _ : st) strictJoin(ts);
    st.SetItemsProcessed(int64_t(st.iterations() * kPieces));
}
BENCHMARK(StrictBuilderJoin)->Unit(benchmark::kMillisecond);

void StdStringReserveJoin(benchmark::State& st) {
    const auto ps = pieces(kPieces);
    for (auto _ : st) stdJoin(ps);
    st.SetItemsProcessed(int64_t(st.iterations() * kPieces));
}
BENCHMARK(StdStringReserveJoin)->Unit(benchmark::kMillisecond);

using qz_bench::threadSeconds;

// Both forms in every iteration, one after the other, so that a change in the machine's load
// falls on both: the counter `ratio` is the builder's CPU time over std::string's.
void StrictBuilderAgainstStdString(benchmark::State& st) {
    const auto ts = texts(kPieces);
    const auto ps = pieces(kPieces);
    double mine = 0, theirs = 0;
    for (auto _ : st) {
        mine += threadSeconds([&] { strictJoin(ts); });
        theirs += threadSeconds([&] { stdJoin(ps); });
    }
    st.counters["ratio"] = mine / theirs;
    st.counters["steady_heap"] = steadyHeap ? 1 : 0;
}
BENCHMARK(StrictBuilderAgainstStdString)->Unit(benchmark::kMillisecond);

// The same join over 10,000 pieces, 100 times, so that every piece's bytes are in the cache: what
// is left of the ratio is the builder's own work per piece, not the reading of the pieces.
void StrictBuilderCachedAgainstStdString(benchmark::State& st) {
    const auto ts = texts(10'000);
    const auto ps = pieces(10'000);
    double mine = 0, theirs = 0;
    for (auto _ : st) {
        mine += threadSeconds([&] {
            for (int i = 0; i < 100; ++i) strictJoin(ts);
        });
        theirs += threadSeconds([&] {
            for (int i = 0; i < 100; ++i) stdJoin(ps);
        });
    }
    st.counters["ratio"] = mine / theirs;
}
BENCHMARK(StrictBuilderCachedAgainstStdString)->Unit(benchmark::kMillisecond);

// The first row in its parts, each over std::string's time in the same iteration: the appends
// (build) and running the builder (run); what any join of these texts must do at least:
// read each text's bytes once in order (read_floor), and copy them side by side into one
// buffer in a loop of a few instructions (copy_floor); and std::string's own pass over its
// pieces' sizes (std_read). Each text's bytes lie in an array of their own, a cache line
// apart, where the strings' lie inside the vector: read_floor is the cost of that layout.
void StrictBuilderPartsAgainstStdString(benchmark::State& st) {
    const auto ts = texts(kPieces);
    const auto ps = pieces(kPieces);
    double build = 0, run = 0, floor = 0, copy = 0, stdRead = 0, theirs = 0;
    std::vector<unsigned char> tape(kPieces * 9 + 64);
    for (auto _ : st) {
        SB::StrictTextBuilder b;
        build += threadSeconds([&] {
            for (const Text& t : ts) b = std::move(b) + SB::fromText(t);
        });
        run += threadSeconds([&] {
            Text r = SB::toText(b);
            benchmark::DoNotOptimize(r.length);
        });
        floor += threadSeconds([&] {
            std::uint64_t x = 0;
            for (const Text& t : ts) x += t.bytes()[0];
            benchmark::DoNotOptimize(x);
        });
        stdRead += threadSeconds([&] {
            std::size_t total = 0;
            for (const std::string& p : ps) total += p.size();
            benchmark::DoNotOptimize(total);
        });
        theirs += threadSeconds([&] { stdJoin(ps); });
        // Each text here is at most 4 bytes at the start of an array of 32: a word read of it
        // stays inside its array.
        copy += threadSeconds([&] {
            unsigned char* e = tape.data();
            for (const Text& t : ts) {
                const std::size_t n = std::size_t(t.length);
                std::uint64_t w;
                std::memcpy(&w, t.bytes(), 8);
                w &= ~0ull >> (64 - 8 * n);
                std::memcpy(e, &w, 8);
                e += n;
            }
            benchmark::DoNotOptimize(e);
        });
    }
    st.counters["build"] = build / theirs;
    st.counters["run"] = run / theirs;
    st.counters["read_floor"] = floor / theirs;
    st.counters["std_read"] = stdRead / theirs;
    st.counters["copy_floor"] = copy / theirs;
}
BENCHMARK(StrictBuilderPartsAgainstStdString)->Unit(benchmark::kMillisecond);

// 10 MB: single characters and short texts, alternating.
constexpr std::size_t kRounds = 10'000'000 / 8;

B::Builder lazyCharsBuilder(const Text& shortText) {
    B::Builder b;
    for (std::size_t i = 0; i < kRounds; ++i) b = std::move(b) + B::singleton(U'x') + B::fromText(shortText);
    return b;
}
// Runs b, walking its chunks as a consumer would; returns how many there were.
std::size_t consume(const B::Builder& b) {
    std::size_t n = 0, chunks = 0;
    for (auto t = B::toLazyText(b); t.isChunk(); ++chunks) {
        n += std::size_t(t.chunk().length);
        auto next = t.rest();
        t = std::move(next);
    }
    benchmark::DoNotOptimize(n);
    return chunks;
}
void lazyChars(const Text& shortText) { consume(lazyCharsBuilder(shortText)); }

void LazyBuilderChars(benchmark::State& st) {
    const Text shortText = qz::Data::Text::Internal::pack(U"abcdefg");
    for (auto _ : st) lazyChars(shortText);
    st.SetBytesProcessed(int64_t(st.iterations() * kRounds * 8));
}
BENCHMARK(LazyBuilderChars)->Unit(benchmark::kMillisecond);

#ifdef QZ_BENCH_FMT
void fmtChars(const std::string& shortText) {
    fmt::memory_buffer b;
    for (std::size_t i = 0; i < kRounds; ++i) {
        b.push_back('x');
        b.append(shortText.data(), shortText.data() + shortText.size());
    }
    benchmark::DoNotOptimize(b.data());
}

void FmtMemoryBufferChars(benchmark::State& st) {
    const std::string shortText = "abcdefg";
    for (auto _ : st) fmtChars(shortText);
    st.SetBytesProcessed(int64_t(st.iterations() * kRounds * 8));
}
BENCHMARK(FmtMemoryBufferChars)->Unit(benchmark::kMillisecond);

// Both forms in every iteration, as above: `ratio` is the builder's CPU time over fmt's.
void LazyBuilderAgainstFmt(benchmark::State& st) {
    const Text shortText = qz::Data::Text::Internal::pack(U"abcdefg");
    const std::string shortString = "abcdefg";
    double mine = 0, theirs = 0;
    for (auto _ : st) {
        mine += threadSeconds([&] { lazyChars(shortText); });
        theirs += threadSeconds([&] { fmtChars(shortString); });
    }
    st.counters["ratio"] = mine / theirs;
    st.counters["steady_heap"] = steadyHeap ? 1 : 0;
}
BENCHMARK(LazyBuilderAgainstFmt)->Unit(benchmark::kMillisecond);

// The row above in its parts, each over fmt's time in the same iteration: making the builder
// (build), running it and walking its chunks (run), and what the fixed chunk rules alone demand
// of a run: one new 112-byte array per chunk, filled and freed (chunk_floor). ns_per_chunk is
// the run's time per chunk.
void LazyBuilderPartsAgainstFmt(benchmark::State& st) {
    const Text shortText = qz::Data::Text::Internal::pack(U"abcdefg");
    const std::string shortString = "abcdefg";
    double build = 0, run = 0, floor = 0, theirs = 0;
    std::size_t chunks = 0;
    for (auto _ : st) {
        B::Builder b;
        build += threadSeconds([&] { b = lazyCharsBuilder(shortText); });
        run += threadSeconds([&] { chunks = consume(b); });
        floor += threadSeconds([&] {
            for (std::size_t i = 0; i < chunks; ++i) {
                auto m = qz::Data::Text::Array::new_(qz::Data::Text::Internal::Lazy::smallChunkSize);
                std::memset(m.data(), 'x', std::size_t(qz::Data::Text::Internal::Lazy::smallChunkSize));
                Text c(qz::Data::Text::Array::unsafeFreeze(std::move(m)), 0, qz::Data::Text::Internal::Lazy::smallChunkSize);
                benchmark::DoNotOptimize(c.length);
            }
        });
        theirs += threadSeconds([&] { fmtChars(shortString); });
    }
    st.counters["build"] = build / theirs;
    st.counters["run"] = run / theirs;
    st.counters["chunk_floor"] = floor / theirs;
    st.counters["ns_per_chunk"] = run * 1e9 / double(st.iterations() * chunks);
}
BENCHMARK(LazyBuilderPartsAgainstFmt)->Unit(benchmark::kMillisecond);

// 10 MB of single characters, one append each, against fmt's push_back.
constexpr std::size_t kChars = 10'000'000;
void LazyBuilderSingletonsAgainstFmt(benchmark::State& st) {
    double mine = 0, theirs = 0;
    for (auto _ : st) {
        mine += threadSeconds([&] {
            B::Builder b;
            for (std::size_t i = 0; i < kChars; ++i) b = std::move(b) + B::singleton(U'x');
            consume(b);
        });
        theirs += threadSeconds([&] {
            fmt::memory_buffer b;
            for (std::size_t i = 0; i < kChars; ++i) b.push_back('x');
            benchmark::DoNotOptimize(b.data());
        });
    }
    st.counters["ratio"] = mine / theirs;
}
BENCHMARK(LazyBuilderSingletonsAgainstFmt)->Unit(benchmark::kMillisecond);
#endif

} // namespace

