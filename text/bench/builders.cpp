// The text builders against what a C++ user would otherwise write: the strict builder joining
// many short pieces against std::string with reserve and appends, the lazy builder writing
// single characters and short texts against fmt::memory_buffer.
//
// The builders allocate as they go and free at the end of each iteration; with glibc's default
// trimming the freed heap goes back to the system and the next iteration faults its pages in
// again, which on a virtual machine can cost more than the work itself. To see the steady
// state, keep the heap: GLIBC_TUNABLES=glibc.malloc.trim_threshold=4294967295:glibc.malloc.mmap_threshold=33554432
#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Internal/StrictBuilder.hpp"

#include "thread_time.hpp"

#include <benchmark/benchmark.h>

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
    benchmark::DoNotOptimize(r.len);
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
}
BENCHMARK(StrictBuilderAgainstStdString)->Unit(benchmark::kMillisecond);

// 10 MB: single characters and short texts, alternating.
constexpr std::size_t kRounds = 10'000'000 / 8;

void lazyChars(const Text& shortText) {
    B::Builder b;
    for (std::size_t i = 0; i < kRounds; ++i) b = std::move(b) + B::singleton(U'x') + B::fromText(shortText);
    std::size_t n = 0;
    for (auto t = B::toLazyText(b); t.isChunk();) {
        n += std::size_t(t.chunk().len);
        auto next = t.rest();
        t = std::move(next);
    }
    benchmark::DoNotOptimize(n);
}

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
}
BENCHMARK(LazyBuilderAgainstFmt)->Unit(benchmark::kMillisecond);
#endif

} // namespace

