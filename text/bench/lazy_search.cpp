// Lazy text searching, splitting and comparison. The pattern operations are set against
// std::string_view::find loops over the same bytes held contiguously, each loop delivering
// what its operation does (1 MiB and 64 MiB, in chunks of 16368 or 64 bytes; an occurrence
// every 54 bytes); lines, words and split against the strict text's own
// operation on the bytes as one chunk; comparisons against memcmp and length against the
// strict length. Beside each row that makes a result, its floor: the same result made and
// walked without searching.
#include "Data/Text/Internal/Lazy/Search.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Batch.hpp"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// glibc's default thresholds adapt to the sizes freed: a result vector of a few MiB was then
// handed back to the kernel after each iteration and faulted in again by the next, and a row
// swung tenfold between runs with what the rows before it had freed. Fixed thresholds keep
// freed memory in the heap, so every row measures its own work.
const bool fixedMallocThresholds = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

namespace L = qz::Data::Text::Lazy;
namespace T = qz::Data::Text;
using qz::Int;
using Strict = qz::Data::Text::Internal::Text;

const char* const piece = "the quick brown fox jumps over the lazy dog\nd\xC3\xA9j\xC3\xA0 vu ";
const std::string_view needle = "lazy dog";

struct Input {
    std::string bytes;
    Strict strict;
    L::Text lazy;
};

// The sample of `size` bytes cut at character boundaries into chunks of about `chunk` bytes.
const Input& input(std::size_t size, Int chunk) {
    static std::map<std::pair<std::size_t, Int>, Input> cache;
    Input& r = cache[{size, chunk}];
    if (r.bytes.empty()) {
        while (r.bytes.size() < size) r.bytes += piece;
        r.bytes.resize(size);
        while ((static_cast<unsigned char>(r.bytes.back()) & 0xC0) != 0) r.bytes.pop_back();
        r.strict = Strict(std::string_view(r.bytes));
        std::vector<Strict> cs;
        for (Int off = 0; off < r.strict.length;) {
            Int n = std::min<Int>(chunk, r.strict.length - off);
            while (off + n < r.strict.length && (r.strict.bytes()[off + n] & 0xC0) == 0x80) --n;
            cs.emplace_back(r.strict.array, r.strict.offset + off, n);
            off += n;
        }
        r.lazy = L::fromChunks(cs);
    }
    return r;
}

const L::Text& needleText() {
    static const L::Text t = L::fromStrict(Strict(needle));
    return t;
}

std::size_t sizeOf(const benchmark::State& st) { return static_cast<std::size_t>(st.range(0)) << 20; }

template <class F>
void walkList(qz::List<F> l) {
    for (auto cur = std::move(l); cur.uncons(); cur.advance()) benchmark::DoNotOptimize(cur.uncons()->first);
}

void args(benchmark::internal::Benchmark* b) {
    for (int mib : {1, 64})
        for (int chunk : {16368, 64}) b->Args({mib, chunk});
    b->Unit(benchmark::kMillisecond);
}

void FindLoop(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    std::string_view h(in.bytes);
    for (auto _ : st) {
        std::size_t n = 0;
        for (std::size_t i = h.find(needle); i != h.npos; i = h.find(needle, i + needle.size())) ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(FindLoop)->Apply(args);

// The loops that do what each pattern operation delivers, over the contiguous bytes: every
// piece between the occurrences as a view, visited; every (before, from) pair of views; the
// replaced bytes in a string.
void FindSplitLoop(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    std::string_view h(in.bytes);
    for (auto _ : st) {
        std::size_t from = 0;
        for (std::size_t i = h.find(needle); i != h.npos; i = h.find(needle, from)) {
            std::string_view piece = h.substr(from, i - from);
            benchmark::DoNotOptimize(piece);
            from = i + needle.size();
        }
        std::string_view last = h.substr(from);
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(FindSplitLoop)->Apply(args);

void FindBreakLoop(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    std::string_view h(in.bytes);
    for (auto _ : st) {
        for (std::size_t i = h.find(needle); i != h.npos; i = h.find(needle, i + needle.size())) {
            std::pair<std::string_view, std::string_view> p(h.substr(0, i), h.substr(i));
            benchmark::DoNotOptimize(p);
        }
    }
}
BENCHMARK(FindBreakLoop)->Apply(args);

void FindReplaceLoop(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    std::string_view h(in.bytes);
    const std::string_view by = "busy cat";
    // One buffer for all iterations, so the loop pays no page faults for its output.
    std::string out;
    out.reserve(h.size());
    for (auto _ : st) {
        out.clear();
        std::size_t from = 0;
        for (std::size_t i = h.find(needle); i != h.npos; i = h.find(needle, from)) {
            out.append(h.substr(from, i - from));
            out.append(by);
            from = i + needle.size();
        }
        out.append(h.substr(from));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(FindReplaceLoop)->Apply(args);

void Count(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    for (auto _ : st) benchmark::DoNotOptimize(L::count(needleText(), in.lazy));
}
BENCHMARK(Count)->Apply(args);

// The substring search alone, whose list of offsets every pattern operation walks.
void IndicesWalked(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    for (auto _ : st) walkList(qz::Data::Text::Internal::Lazy::Search::indices(needleText(), in.lazy));
}
BENCHMARK(IndicesWalked)->Apply(args);

void SplitOnWalked(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    for (auto _ : st) walkList(L::splitOn(needleText(), in.lazy));
}
BENCHMARK(SplitOnWalked)->Apply(args);

// The floors: each result made in the shape its operation makes it, at offsets found
// beforehand, and walked or consumed as the row does; no search. A row's ratio can come no
// nearer its loop's than its floor's does.
struct Cuts {
    std::vector<Int> at; // each piece's first byte in its chunk, then its length
    std::vector<std::size_t> chunkEnd; // the pieces of chunk k end at chunkEnd[k]
};
// Where the next separator in c from byte `from` on starts, and its length (npos if none).
using Finder = std::pair<std::size_t, std::size_t> (*)(std::string_view c, std::size_t from);
std::pair<std::size_t, std::size_t> findNeedle(std::string_view c, std::size_t from) {
    return {c.find(needle, from), needle.size()};
}
std::pair<std::size_t, std::size_t> findLineFeed(std::string_view c, std::size_t from) {
    return {c.find('\n', from), 1};
}
std::pair<std::size_t, std::size_t> findSpace(std::string_view c, std::size_t from) { return {c.find(' ', from), 1}; }
// The sample's white space is ASCII.
std::pair<std::size_t, std::size_t> findWhite(std::string_view c, std::size_t from) {
    return {c.find_first_of(" \t\n\v\f\r", from), 1};
}
// The pieces between the separators inside each chunk (those across a seam are not looked
// for: a few dozen of a million pieces), without the empty ones when dropEmpty.
const Cuts& cutsOf(const Input& in, Finder find, bool dropEmpty = false) {
    static std::map<std::pair<const Input*, Finder>, Cuts> cache;
    Cuts& r = cache[{&in, find}];
    if (r.chunkEnd.empty())
        for (L::Text cur = in.lazy; cur.isChunk(); cur = L::Text(cur.rest())) {
            std::string_view c(reinterpret_cast<const char*>(cur.chunk().bytes()), std::size_t(cur.chunk().length));
            std::size_t from = 0;
            auto piece = [&](std::size_t end) {
                if (dropEmpty && end == from) return;
                r.at.push_back(Int(from));
                r.at.push_back(Int(end - from));
            };
            for (auto [i, n] = find(c, 0); i != c.npos; std::tie(i, n) = find(c, from)) {
                piece(i);
                from = i + n;
            }
            piece(c.size());
            r.chunkEnd.push_back(r.at.size());
        }
    return r;
}
// The pieces as splitOn, lines and the field splitters make them: slices of a chunk linked
// in runs of 128, the rest deferred per run. With cellsOnly every piece is Empty: the list's
// cells alone, without the pieces' chunk nodes.
qz::List<L::Text> floorPieces(std::shared_ptr<const Cuts> cuts, L::Text node, std::size_t k, std::size_t i,
                              bool cellsOnly) {
    return qz::List<L::Text>::defer([cuts, node, k, i, cellsOnly]() mutable -> qz::List<L::Text> {
        if (node.isEmpty()) return qz::List<L::Text>();
        L::detail::SliceBatch<> batch;
        const Strict& c = node.chunk();
        for (; i < cuts->chunkEnd[k] && !batch.full(); i += 2)
            batch.slice(c.offset + cuts->at[i], cellsOnly ? 0 : cuts->at[i + 1]);
        if (i == cuts->chunkEnd[k]) {
            L::Text next = node.rest();
            auto rest = floorPieces(cuts, std::move(next), k + 1, i, cellsOnly);
            return batch.prepend(c.array, std::move(rest));
        }
        auto rest = floorPieces(cuts, node, k, i, cellsOnly);
        return batch.prepend(c.array, std::move(rest));
    });
}
void piecesFloor(benchmark::State& st, const Input& in, Finder find, bool dropEmpty, bool cellsOnly = false) {
    auto cuts = std::make_shared<const Cuts>(cutsOf(in, find, dropEmpty));
    for (auto _ : st) walkList(floorPieces(cuts, in.lazy, 0, 0, cellsOnly));
}
void SplitFloorWalked(benchmark::State& st) { piecesFloor(st, input(sizeOf(st), st.range(1)), findNeedle, false); }
BENCHMARK(SplitFloorWalked)->Apply(args);
void SplitCellsFloorWalked(benchmark::State& st) {
    piecesFloor(st, input(sizeOf(st), st.range(1)), findNeedle, false, true);
}
BENCHMARK(SplitCellsFloorWalked)->Apply(args);

// The floor of breakOnAll walked: per occurrence a pair, in list runs of 32, of a prefix
// (the haystack's first slice with a deferred rest, the rests cells of one block) and a
// suffix (a slice of the chunk from the occurrence on, followed by the chunk's rest).
struct FloorRests {
    static constexpr std::size_t max = 32;
    using Cell = qz::OnceCell<L::Text>;
    alignas(Cell) unsigned char room[max][sizeof(Cell)];
    std::size_t made = 0;
    Cell* cell(std::size_t k) { return std::launder(reinterpret_cast<Cell*>(room[k])); }
    qz::Lazy<L::Text> add(const std::shared_ptr<FloorRests>& self) {
        ::new (static_cast<void*>(room[made])) Cell(std::function<L::Text()>([] { return L::Text(); }));
        return qz::Lazy<L::Text>::inBlock(self, cell(made++));
    }
    ~FloorRests() {
        while (made > 0) cell(--made)->~Cell();
    }
};
using Pairs = qz::List<std::pair<L::Text, L::Text>>;
Pairs floorBreaks(std::shared_ptr<const Cuts> cuts, Strict first, L::Text node, std::size_t k, std::size_t i) {
    return Pairs::defer([cuts, first, node, k, i]() mutable -> Pairs {
        namespace I = qz::Data::Text::Internal::Lazy;
        // Past the chunk's last occurrence: on to the next chunk.
        while (node.isChunk() && i + 2 >= cuts->chunkEnd[k]) {
            i = cuts->chunkEnd[k++];
            L::Text next = node.rest();
            node = std::move(next);
        }
        if (node.isEmpty()) return Pairs();
        const Strict& c = node.chunk();
        I::Slice firsts[FloorRests::max], ends[FloorRests::max];
        L::detail::Batch<qz::Lazy<L::Text>, FloorRests::max> lazy;
        auto block = std::make_shared<FloorRests>();
        std::size_t n = 0;
        for (; i + 2 < cuts->chunkEnd[k] && n < FloorRests::max; i += 2, ++n) {
            const Int at = cuts->at[i] + cuts->at[i + 1];
            firsts[n] = {first.offset, first.length};
            ends[n] = {c.offset + at, c.length - at};
            lazy.push(block->add(block));
        }
        L::detail::Batch<L::Text, FloorRests::max> before, after;
        I::SliceRests each, shared;
        each.each = lazy.data();
        shared.shared = &node.rest();
        I::sliceChunks(first.array, firsts, n, before.room(), each);
        before.grown(n);
        I::sliceChunks(c.array, ends, n, after.room(), shared);
        after.grown(n);
        L::detail::Batch<std::pair<L::Text, L::Text>, FloorRests::max> batch;
        for (std::size_t j = 0; j < n; ++j) batch.push(std::move(before.data()[j]), std::move(after.data()[j]));
        return batch.prepend(floorBreaks(std::move(cuts), std::move(first), std::move(node), k, i));
    });
}
void BreakOnAllFloorWalked(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    auto cuts = std::make_shared<const Cuts>(cutsOf(in, findNeedle));
    const Strict& c = in.lazy.chunk();
    const Strict first(c.array, c.offset, cuts->at[1]);
    for (auto _ : st) walkList(floorBreaks(cuts, first, in.lazy, 0, 0));
}
BENCHMARK(BreakOnAllFloorWalked)->Apply(args);

void BreakOnAllWalked(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    for (auto _ : st) walkList(L::breakOnAll(needleText(), in.lazy));
}
BENCHMARK(BreakOnAllWalked)->Apply(args);

void ReplaceConsumed(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    const L::Text by = L::fromStrict(Strict(std::string_view("busy cat")));
    for (auto _ : st) {
        Int n = 0;
        for (L::Text cur = L::replace(needleText(), by, in.lazy); cur.isChunk();) {
            n += cur.chunk().length;
            L::Text next = cur.rest();
            cur = std::move(next);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(ReplaceConsumed)->Apply(args);

// The walk alone, as ReplaceConsumed walks, over the replaced text made once beforehand: what
// consuming its chunks costs, whatever made them.
void ReplaceResultWalked(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    const L::Text by = L::fromStrict(Strict(std::string_view("busy cat")));
    const L::Text made = L::replace(needleText(), by, in.lazy);
    benchmark::DoNotOptimize(L::length(made));
    for (auto _ : st) {
        Int n = 0;
        for (L::Text cur = made; cur.isChunk();) {
            n += cur.chunk().length;
            L::Text next = cur.rest();
            cur = std::move(next);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(ReplaceResultWalked)->Apply(args);

// The floor of replace consumed: each chunk's pieces and replacements as slices of the two
// arrays linked in one run, the text after the chunk deferred, consumed as ReplaceConsumed.
L::Text floorReplaced(std::shared_ptr<const Cuts> cuts, Strict by, const L::Text& node, std::size_t k, std::size_t i) {
    namespace I = qz::Data::Text::Internal::Lazy;
    if (node.isEmpty()) return L::Text();
    thread_local std::vector<I::ArraySlice> s;
    s.clear();
    const Strict& c = node.chunk();
    for (; i < cuts->chunkEnd[k]; i += 2) {
        if (cuts->at[i + 1] > 0) s.push_back({c.offset + cuts->at[i], cuts->at[i + 1], 0});
        if (i + 2 < cuts->chunkEnd[k]) s.push_back({by.offset, by.length, 1});
    }
    const qz::Data::Text::Array::ByteArray arrs[2] = {c.array, by.array};
    const I::ArraySlice last = s.back();
    s.pop_back();
    L::Text rest = L::Chunk(Strict(arrs[last.arr], last.off, last.len),
                            [cuts, by, next = node.restLazy(), k, i]() { return floorReplaced(cuts, by, next.force(), k + 1, i); });
    return I::chainOfSlices(arrs, s.data(), s.size(), std::move(rest));
}
void ReplaceFloorConsumed(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    auto cuts = std::make_shared<const Cuts>(cutsOf(in, findNeedle));
    const Strict by(std::string_view("busy cat"));
    for (auto _ : st) {
        Int n = 0;
        for (L::Text cur = floorReplaced(cuts, by, in.lazy, 0, 0); cur.isChunk();) {
            n += cur.chunk().length;
            L::Text next = cur.rest();
            cur = std::move(next);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(ReplaceFloorConsumed)->Apply(args);

// ---- fields, against the strict text's own operation ----

void strictArgs(benchmark::internal::Benchmark* b) { b->Args({1, 16368})->Unit(benchmark::kMillisecond); }

void StrictLines(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    for (auto _ : st) walkList(T::lines(in.strict));
}
BENCHMARK(StrictLines)->Apply(strictArgs);
void LazyLines(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    for (auto _ : st) walkList(L::lines(in.lazy));
}
BENCHMARK(LazyLines)->Apply(strictArgs);
void StrictWords(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    for (auto _ : st) walkList(T::words(in.strict));
}
BENCHMARK(StrictWords)->Apply(strictArgs);
void LazyWords(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    for (auto _ : st) walkList(L::words(in.lazy));
}
BENCHMARK(LazyWords)->Apply(strictArgs);
const std::function<bool(qz::Char)> isSpace = [](qz::Char c) { return c == U' '; };
void StrictSplit(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    for (auto _ : st) walkList(T::split(isSpace, in.strict));
}
BENCHMARK(StrictSplit)->Apply(strictArgs);
void LazySplit(benchmark::State& st) {
    const Input& in = input(sizeOf(st), st.range(1));
    for (auto _ : st) walkList(L::split(isSpace, in.lazy));
}
BENCHMARK(LazySplit)->Apply(strictArgs);
// The floors of the three: the same pieces, slices of the chunks, walked.
void LinesFloorWalked(benchmark::State& st) { piecesFloor(st, input(sizeOf(st), st.range(1)), findLineFeed, false); }
BENCHMARK(LinesFloorWalked)->Apply(strictArgs);
void WordsFloorWalked(benchmark::State& st) { piecesFloor(st, input(sizeOf(st), st.range(1)), findWhite, true); }
BENCHMARK(WordsFloorWalked)->Apply(strictArgs);
void WordsCellsFloorWalked(benchmark::State& st) {
    piecesFloor(st, input(sizeOf(st), st.range(1)), findWhite, true, true);
}
BENCHMARK(WordsCellsFloorWalked)->Apply(strictArgs);
void SplitFieldsFloorWalked(benchmark::State& st) { piecesFloor(st, input(sizeOf(st), st.range(1)), findSpace, false); }
BENCHMARK(SplitFieldsFloorWalked)->Apply(strictArgs);

// ---- comparison and length, 64 MiB ----

void Memcmp(benchmark::State& st) {
    const Input& a = input(64 << 20, 16368);
    const std::string copy = a.bytes;
    for (auto _ : st) benchmark::DoNotOptimize(std::memcmp(a.bytes.data(), copy.data(), copy.size()));
}
BENCHMARK(Memcmp)->Unit(benchmark::kMillisecond);
// The 64 MiB sample again, in an array of its own, in chunks of about 10000 bytes.
const Input& otherChunking() {
    static const Input b = [] {
        Input r;
        const Input& src = input(64 << 20, 16368);
        r.bytes = src.bytes;
        r.strict = Strict(std::string_view(r.bytes));
        std::vector<Strict> cs;
        for (Int off = 0; off < r.strict.length;) {
            Int n = std::min<Int>(10000, r.strict.length - off);
            while (off + n < r.strict.length && (r.strict.bytes()[off + n] & 0xC0) == 0x80) --n;
            cs.emplace_back(r.strict.array, r.strict.offset + off, n);
            off += n;
        }
        r.lazy = L::fromChunks(cs);
        return r;
    }();
    return b;
}
// Two equal texts over different arrays, chunked differently.
void CompareText(benchmark::State& st) {
    const Input& a = input(64 << 20, 16368);
    const Input& b = otherChunking();
    for (auto _ : st) benchmark::DoNotOptimize(L::compareText(a.lazy, b.lazy));
}
BENCHMARK(CompareText)->Unit(benchmark::kMillisecond);
void IsPrefixOf(benchmark::State& st) {
    const Input& a = input(64 << 20, 16368);
    const Input& b = otherChunking();
    for (auto _ : st) benchmark::DoNotOptimize(L::isPrefixOf(a.lazy, b.lazy));
}
BENCHMARK(IsPrefixOf)->Unit(benchmark::kMillisecond);
// Against a million chunks of 64 bytes, next to the bare walk over those chunks.
void IsPrefixOfSmallChunks(benchmark::State& st) {
    const Input& a = input(64 << 20, 16368);
    const Input& b = input(64 << 20, 64);
    for (auto _ : st) benchmark::DoNotOptimize(L::isPrefixOf(a.lazy, b.lazy));
}
BENCHMARK(IsPrefixOfSmallChunks)->Unit(benchmark::kMillisecond);
void WalkSmallChunks(benchmark::State& st) {
    const Input& b = input(64 << 20, 64);
    for (auto _ : st) {
        Int n = 0;
        for (L::Text cur = b.lazy; cur.isChunk();) {
            n += cur.chunk().length;
            L::Text next = cur.rest();
            cur = std::move(next);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(WalkSmallChunks)->Unit(benchmark::kMillisecond);
void StrictLength(benchmark::State& st) {
    const Input& a = input(64 << 20, 16368);
    for (auto _ : st) benchmark::DoNotOptimize(T::length(a.strict));
}
BENCHMARK(StrictLength)->Unit(benchmark::kMillisecond);
void LazyLength(benchmark::State& st) {
    const Input& a = input(64 << 20, 16368);
    for (auto _ : st) benchmark::DoNotOptimize(L::length(a.lazy));
}
BENCHMARK(LazyLength)->Unit(benchmark::kMillisecond);

} // namespace
