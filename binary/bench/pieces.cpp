// Decoding fed piece by piece: the copying pushChunk (the caller keeps its decoder) side by side
// with the moving one, for a list of short strings, a wide tree and a deep tree. Besides time,
// each run reports the peak of heap bytes live during one decoding (`peak_heap`), counted by the
// allocator below, so that memory growth can be read off the same run.
#include "Data/Binary.hpp"
#include "qz/Functor.hpp"
#include "qz_bench/HeapCount.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <malloc.h>
#include <new>
#include <vector>


namespace {

// Every iteration frees all it decoded. The C library would give the top of its heap back to the
// system each time and fault the same pages in again on the next iteration, at a cost (tens of
// microseconds a page on a virtual machine) that swamps the decoding and varies from run to run
// with the library's heuristics. The heap is kept instead, for both feeding forms alike, so that
// the figures are the decoders' own; set QZ_BENCH_SYSTEM_HEAP to measure with the defaults.
const bool steadyHeap = [] {
    if (std::getenv("QZ_BENCH_SYSTEM_HEAP")) return false;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

namespace B = qz::Data::Binary;
namespace G = qz::Data::Binary::Get;
using SBS = qz::Data::ByteString::ByteString;
using Tree = qz::Data::Tree::Tree<qz::Word8>;

template <class T>
SBS encoded(const T& v) {
    return qz::Data::ByteString::Lazy::toStrict(B::encode(v));
}

// Feeds `in` in pieces of `piece` bytes, by copy (`d = pushChunk(d, c)`) or by move, and ends it.
template <class T>
G::Decoder<T> feed(const SBS& in, std::size_t piece, bool moved) {
    G::Decoder<T> d = G::runGetIncremental(B::get<T>());
    for (std::size_t i = 0; i < in.size() && d.isPartial(); i += piece) {
        SBS c = in.unsafeSlice(i, std::min(piece, in.size() - i));
        if (moved) d = G::pushChunk(std::move(d), c);
        else d = G::pushChunk(d, c);
    }
    return G::pushEndOfInput(d);
}

template <class T>
void feedBench(benchmark::State& st, const SBS& in, std::size_t piece, bool moved) {
    for (auto _ : st) {
        G::Decoder<T> d = feed<T>(in, piece, moved);
        if (!d.isDone()) st.SkipWithError("not decoded");
        benchmark::DoNotOptimize(d);
    }
    qz_bench::heap::start();
    {
        G::Decoder<T> d = feed<T>(in, piece, moved);
        benchmark::DoNotOptimize(d);
    }
    qz_bench::heap::stop();
    st.counters["peak_heap"] = static_cast<double>(qz_bench::heap::peak);
    st.counters["allocs"] = static_cast<double>(qz_bench::heap::allocs);
    st.counters["input"] = static_cast<double>(in.size());
    st.counters["steady_heap"] = steadyHeap ? 1 : 0;
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * in.size()));
}

// The list of N two-byte strings: 8 + 10 N bytes (50 KB, 200 KB and 2 MB), in 8-byte pieces.
SBS strings(std::size_t n) { return encoded(std::vector<SBS>(n, SBS(std::string_view("ab")))); }
void BM_Strings8(benchmark::State& st) {
    static std::vector<std::pair<std::size_t, SBS>> inputs;
    std::size_t n = static_cast<std::size_t>(st.range(0));
    auto it = std::find_if(inputs.begin(), inputs.end(), [n](const auto& p) { return p.first == n; });
    if (it == inputs.end()) it = inputs.insert(inputs.end(), {n, strings(n)});
    feedBench<std::vector<SBS>>(st, it->second, 8, st.range(1) != 0);
}
BENCHMARK(BM_Strings8)
    ->ArgNames({"n", "moved"})
    ->ArgsProduct({{5000, 20000, 200000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A root with 100,000 leaves (900 KB) and a chain 30,000 deep (270 KB), in 4 KB pieces.
Tree wide() {
    std::vector<Tree> kids(100000, Tree(1));
    return Tree(0, std::move(kids));
}
Tree deep() {
    Tree t(0);
    for (int j = 0; j < 30000; ++j) t = Tree(static_cast<qz::Word8>(j), {t});
    return t;
}
void BM_WideTree4K(benchmark::State& st) {
    static const SBS in = encoded(wide());
    feedBench<Tree>(st, in, 4096, st.range(0) != 0);
}
void BM_DeepTree4K(benchmark::State& st) {
    static const SBS in = encoded(deep());
    feedBench<Tree>(st, in, 4096, st.range(0) != 0);
}
BENCHMARK(BM_WideTree4K)->ArgName("moved")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepTree4K)->ArgName("moved")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Chains 10,000 and 100,000 deep (90 KB and 900 KB) in 4 KB pieces, moved: the time per level
// should not grow with the depth.
void BM_DeepTreeDepth4K(benchmark::State& st) {
    static std::vector<std::pair<std::int64_t, SBS>> inputs;
    const std::int64_t depth = st.range(0);
    auto it = std::find_if(inputs.begin(), inputs.end(), [depth](const auto& p) { return p.first == depth; });
    if (it == inputs.end()) {
        Tree t(0);
        for (std::int64_t j = 0; j < depth; ++j) t = Tree(static_cast<qz::Word8>(j), {t});
        it = inputs.insert(inputs.end(), {depth, encoded(t)});
    }
    feedBench<Tree>(st, it->second, 4096, true);
    st.SetItemsProcessed(st.iterations() * depth);
}
BENCHMARK(BM_DeepTreeDepth4K)->ArgName("depth")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One byte a level, the levels joined by the generic operations (bind nested to the left and
// to the right, liftA2 to the left), 10,000 and 100,000 deep, fed in 4 KB pieces: the time per
// level should not grow with the depth.
G::Get<qz::Word8> nestedDecoder(int how, std::int64_t depth) {
    using W = qz::Word8;
    G::Get<W> m = G::getWord8();
    for (std::int64_t j = 0; j < depth; ++j) {
        if (how == 0) m = qz::bind(std::move(m), [](W a) { return qz::fmap([a](W b) { return W(a + b); }, G::getWord8()); });
        else if (how == 1) m = qz::bind(G::getWord8(), [m](W a) { return qz::fmap([a](W b) { return W(a + b); }, m); });
        else m = qz::liftA2([](W a, W b) { return W(a + b); }, std::move(m), G::getWord8());
    }
    return m;
}
void BM_NestedDecoder4K(benchmark::State& st) {
    const int how = static_cast<int>(st.range(0));
    const std::int64_t depth = st.range(1);
    const G::Get<qz::Word8> g = nestedDecoder(how, depth);
    const SBS in(std::string(static_cast<std::size_t>(depth + 1), '\1'));
    for (auto _ : st) {
        G::Decoder<qz::Word8> d = G::runGetIncremental(g);
        for (std::size_t i = 0; i < in.size() && d.isPartial(); i += 4096)
            d = G::pushChunk(std::move(d), in.unsafeSlice(i, std::min<std::size_t>(4096, in.size() - i)));
        d = G::pushEndOfInput(d);
        if (!d.isDone() || d.done().value != static_cast<qz::Word8>(depth + 1)) st.SkipWithError("not decoded");
        benchmark::DoNotOptimize(d);
    }
    st.SetItemsProcessed(st.iterations() * depth);
}
BENCHMARK(BM_NestedDecoder4K)
    ->ArgNames({"how", "depth"})
    ->ArgsProduct({{0, 1, 2}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond);

} // namespace
