// Input fed in small pieces through both forms of pushChunk: the copying one, where the caller
// keeps every decoder it was given, and the moving one. Either way the heap a decoding holds at
// once stays proportional to the input read (counted by the allocator below), and a decoder kept
// along the way resumes later on its own.
#include "helpers.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <malloc.h>
#include <new>
#include <string>
#include <tuple>
#include <vector>

namespace copy_feeding_test_cpp {
namespace {
// Heap bytes live, and their peak since the last reset; every allocation of this test program
// is counted.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
std::atomic<std::size_t> allocatedBytes{0};

void* countedAlloc(std::size_t n, std::size_t align) {
    void* p = align <= alignof(std::max_align_t) ? std::malloc(n ? n : 1)
                                                  : std::aligned_alloc(align, (n + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    allocatedBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
    std::size_t now = liveBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t old = peakBytes.load(std::memory_order_relaxed);
    while (now > old && !peakBytes.compare_exchange_weak(old, now, std::memory_order_relaxed)) {
    }
    return p;
}
void countedFree(void* p) noexcept {
    if (!p) return;
    liveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
} // namespace
} // namespace copy_feeding_test_cpp

// The replaced allocation functions live in the global namespace, as the language requires; they
// count through the file's own helpers.

void* operator new(std::size_t n) { return copy_feeding_test_cpp::countedAlloc(n, 0); }
void* operator new[](std::size_t n) { return copy_feeding_test_cpp::countedAlloc(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return copy_feeding_test_cpp::countedAlloc(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return copy_feeding_test_cpp::countedAlloc(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return copy_feeding_test_cpp::countedAlloc(n, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { copy_feeding_test_cpp::countedFree(p); }
void operator delete[](void* p) noexcept { copy_feeding_test_cpp::countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { copy_feeding_test_cpp::countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { copy_feeding_test_cpp::countedFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { copy_feeding_test_cpp::countedFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { copy_feeding_test_cpp::countedFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { copy_feeding_test_cpp::countedFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { copy_feeding_test_cpp::countedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { copy_feeding_test_cpp::countedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { copy_feeding_test_cpp::countedFree(p); }

namespace copy_feeding_test_cpp {

using namespace binary_test;
using qz::Int;
using qz::Int64;
using qz::Word8;
using qz::Word32;

namespace {

struct HeapUse {
    std::size_t peak;      // the most heap held at once beyond what was live at the start
    std::size_t allocated; // all heap handed out
};
template <class F>
HeapUse heapUseOf(F f) {
    std::size_t base = liveBytes.load();
    std::size_t before = allocatedBytes.load();
    peakBytes.store(base);
    f();
    return {peakBytes.load() - base, allocatedBytes.load() - before};
}

// Heap a decoding may hold per byte of input, the value included: an element of a few bytes
// becomes a value of a few dozen (a byte string's handle and its storage, a tree node). A state
// that kept one reservation per piece sized by the bytes seen so far would need thousands.
constexpr std::size_t heapPerInputByte = 64;
// Heap a decoding may hand out in all per byte of input: a paused state fed a single byte makes
// a few small objects for each level of nesting it is paused in (a few thousand bytes for a tree
// in a list in a pair). One that copied what it gathered at every piece would hand out heap
// growing with the input, per byte.
constexpr std::size_t allocatedPerInputByte = 8192;

// Feeds the input in pieces of `piece` bytes through both forms of pushChunk (keeping, by copy,
// every decoder given back), then ends it; the outcome is the whole run's, and the heap held at
// once stays within the bound.
Outcome<Boxed> feedBoxedBothWaysWithin(const G::Get<Boxed>& g, const Bytes& input, std::size_t piece) {
    Outcome<Boxed> w = whole(g, input);
    for (bool moved : {false, true}) {
        std::optional<Outcome<Boxed>> p;
        HeapUse use = heapUseOf([&] { p = pieces(g, input, piece, moved); });
        std::string how = "piece " + std::to_string(piece) + (moved ? " moved" : " copied");
        EXPECT_LE(use.peak, heapPerInputByte * input.size() + 65536) << how << ", input " << input.size();
        EXPECT_LE(use.allocated, allocatedPerInputByte * input.size() + 65536) << how << ", input " << input.size();
        expectSameOutcome(*p, w, how);
    }
    return w;
}

template <class T>
Outcome<T> feedBothWaysWithin(const G::Get<T>& g, const Bytes& input, std::size_t piece) {
    return unboxed<T>(feedBoxedBothWaysWithin(boxed(g), input, piece));
}

template <class T>
void roundTripsInPieces(const T& x, std::initializer_list<std::size_t> sizes = {1, 8}) {
    const Bytes b = enc(x);
    for (std::size_t piece : sizes) {
        Outcome<T> w = feedBothWaysWithin(C::get<T>(), b, piece);
        ASSERT_TRUE(w.ok) << w.message;
        EXPECT_TRUE(*w.value == x);
        EXPECT_EQ(w.offset, static_cast<Int64>(b.size()));
    }
}

ByteString text(const std::string& s) { return ByteString(std::string_view(s)); }

using Tree = qz::Data::Tree::Tree<Word8>;
// Trees of one shape for each n; `base` shifts their labels.
Tree wideTree(int n, int base = 0) {
    std::vector<Tree> kids;
    for (int j = 0; j < n; ++j)
        kids.push_back(Tree(static_cast<Word8>(base + j), j % 3 == 0 ? std::vector<Tree>{Tree(1)} : std::vector<Tree>{}));
    return Tree(static_cast<Word8>(base), std::move(kids));
}
Tree deepTree(int n, int base = 0) {
    Tree t(static_cast<Word8>(base));
    for (int j = 0; j < n; ++j)
        t = Tree(static_cast<Word8>(base + j), j % 5 == 0 ? std::vector<Tree>{Tree(9), t} : std::vector<Tree>{t});
    return t;
}

// The list that made piecewise decoding by copy quadratic: thousands of short strings.
TEST(FeedingByCopy, ListsOfShortStrings) {
    roundTripsInPieces(std::vector<ByteString>(5000, text("ab")));
    std::vector<ByteString> mixed;
    for (int j = 0; j < 2000; ++j) mixed.push_back(text(std::string(static_cast<std::size_t>(j % 40), 'x')));
    roundTripsInPieces(mixed, {1, 7, 300});
    std::vector<std::u32string> strs(1500, U"\u00e9t\U0001F600");
    roundTripsInPieces(strs, {1, 5});
}

TEST(FeedingByCopy, MapsAndSets) {
    std::vector<std::pair<ByteString, Word32>> kv;
    for (int j = 0; j < 3000; ++j) kv.emplace_back(text("k" + std::to_string(10000 + j)), static_cast<Word32>(j * 7));
    roundTripsInPieces(qz::Data::Map::fromList(kv));
    std::vector<Int> ks;
    for (int j = 0; j < 3000; ++j) ks.push_back(j * 3 - 4000);
    roundTripsInPieces(qz::Data::Set::fromList(ks));
    roundTripsInPieces(qz::Data::IntMap::fromList(std::vector<std::pair<Int, ByteString>>{{5, text("five")}, {-5, text("")}}));
}

TEST(FeedingByCopy, WideAndDeepTrees) {
    roundTripsInPieces(wideTree(3000), {1, 7, 4096});
    roundTripsInPieces(deepTree(3000), {1, 7, 4096});
    using TS = qz::Data::Tree::Tree<ByteString>;
    std::vector<TS> kids(800, TS(text("leaf"), {TS(text(""))}));
    roundTripsInPieces(TS(text("root"), kids), {1, 9});
}

TEST(FeedingByCopy, NestedStructures) {
    std::vector<std::vector<ByteString>> nested;
    for (int j = 0; j < 300; ++j) nested.push_back(std::vector<ByteString>(static_cast<std::size_t>(j % 17), text("xy")));
    roundTripsInPieces(nested, {1, 8, 100});
    std::vector<std::pair<Word8, std::vector<Tree>>> forests;
    for (int j = 0; j < 200; ++j) forests.emplace_back(static_cast<Word8>(j), std::vector<Tree>(static_cast<std::size_t>(j % 4), wideTree(3)));
    roundTripsInPieces(forests, {1, 13});
    std::vector<std::tuple<std::optional<ByteString>, qz::Either<Word8, std::u32string>, qz::Data::Map::Map<Word8, ByteString>>> mix;
    for (int j = 0; j < 300; ++j) {
        using E = qz::Either<Word8, std::u32string>;
        E e = j % 2 ? E(qz::Left{static_cast<Word8>(j)}) : E(qz::Right{std::u32string(static_cast<std::size_t>(j % 5), U'q')});
        mix.emplace_back(j % 3 ? std::optional<ByteString>(text("o")) : std::nullopt, e,
                         qz::Data::Map::fromList(std::vector<std::pair<Word8, ByteString>>{{static_cast<Word8>(j), text("v")}}));
    }
    roundTripsInPieces(mix, {1, 6});
}

// A count no input backs: the decoder waits for elements that never come and fails at the end,
// holding only what it was given, whichever form fed it.
TEST(FeedingByCopy, HostileCountsHoldOnlyTheInput) {
    using E = std::pair<Word8, ByteString>;
    Bytes b = count(std::numeric_limits<Int64>::max());
    for (int j = 0; j < 3000; ++j) {
        b.push_back(static_cast<Word8>(j));
        for (Word8 x : count(2)) b.push_back(x);
        b.push_back('a');
        b.push_back('b');
    }
    for (std::size_t piece : {1u, 8u, 4096u}) {
        Outcome<std::vector<E>> w = feedBothWaysWithin(C::get<std::vector<E>>(), b, piece);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.message, "not enough bytes");
    }
    // A tree whose nodes announce more children than any input could hold.
    Bytes t = cat({{0}, count(std::numeric_limits<Int64>::max())});
    for (int j = 0; j < 3000; ++j) {
        t.push_back(1);
        for (Word8 x : count(j % 2 ? std::numeric_limits<Int64>::max() - j : 0)) t.push_back(x);
    }
    for (std::size_t piece : {1u, 8u}) {
        Outcome<Tree> w = feedBothWaysWithin(C::get<Tree>(), t, piece);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.message, "not enough bytes");
    }
}

// Every decoder given back along a run fed by copy, kept and resumed later with the rest of the
// input through either form, ends as the whole run does; one resumed with other bytes ends as
// a whole run of those bytes does, and the run it came from is not disturbed.
void keptBoxedDecodersResumeIndependently(const G::Get<Boxed>& g, const Bytes& a, const Bytes& b, const Boxed& x,
                                          std::size_t piece) {
    ASSERT_EQ(a.size(), b.size());
    std::vector<G::Decoder<Boxed>> kept;
    G::Decoder<Boxed> d = G::runGetIncremental(g);
    for (std::size_t at = 0; at < a.size(); at += piece) {
        kept.push_back(d);
        d = G::pushChunk(d, ByteString(a.data() + at, std::min(piece, a.size() - at)));
    }
    d = G::pushEndOfInput(d);
    ASSERT_TRUE(d.isDone());
    EXPECT_TRUE(d.done().value == x);
    for (std::size_t j = 0; j < kept.size(); j += 3) {
        const std::size_t at = j * piece;
        const Bytes rest(a.begin() + static_cast<std::ptrdiff_t>(at), a.end());
        const Bytes other(b.begin() + static_cast<std::ptrdiff_t>(at), b.end());
        const Boxed expected = G::runGet(g, lazy(cat({Bytes(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(at)), other})));
        G::Decoder<Boxed> same = G::pushEndOfInput(G::pushChunk(kept[j], ByteString(rest)));
        G::Decoder<Boxed> fork = G::pushEndOfInput(G::pushChunk(kept[j], ByteString(other)));
        ASSERT_TRUE(same.isDone() && fork.isDone()) << "at " << at;
        EXPECT_TRUE(same.done().value == x) << "at " << at;
        EXPECT_TRUE(fork.done().value == expected) << "at " << at;
        // Elements read from bytes joined across pieces by one run are not rewritten by another.
        EXPECT_TRUE(same.done().value == x) << "at " << at;
        // The kept one given up last: the pieces it gathered are handed on.
        G::Decoder<Boxed> last = G::pushEndOfInput(G::pushChunk(std::move(kept[j]), ByteString(rest)));
        ASSERT_TRUE(last.isDone()) << "at " << at;
        EXPECT_TRUE(last.done().value == x) << "at " << at;
    }
    EXPECT_TRUE(d.done().value == x);
}
template <class T>
void keptDecodersResumeIndependently(const T& x, const T& y, std::size_t piece) {
    keptBoxedDecodersResumeIndependently(boxed(C::get<T>()), enc(x), enc(y), box(x), piece);
}

TEST(FeedingByCopy, KeptDecodersResumeIndependently) {
    std::vector<ByteString> xs, ys;
    for (int j = 0; j < 120; ++j) {
        xs.push_back(text(std::string(static_cast<std::size_t>(j % 9), 'a')));
        ys.push_back(text(std::string(static_cast<std::size_t>(j % 9), 'b')));
    }
    keptDecodersResumeIndependently(xs, ys, 1);
    keptDecodersResumeIndependently(xs, ys, 7);
    keptDecodersResumeIndependently(wideTree(60), wideTree(60, 100), 5);
    keptDecodersResumeIndependently(deepTree(60), deepTree(60, 100), 1);
    std::vector<std::vector<ByteString>> nx{xs, {}, ys}, ny{ys, {}, xs};
    keptDecodersResumeIndependently(nx, ny, 11);
}

// A paused decoder is a handle on its run's suspension: keeping a copy allocates nothing, and a
// kept one given the end of input (twice, or after a request that follows the end) ends every
// time in the same outcome, never paused again.
TEST(FeedingByCopy, KeptDecodersAreHandlesAndEndOnce) {
    std::vector<ByteString> xs(50, text("abc"));
    const Bytes b = enc(xs);
    G::Decoder<std::vector<ByteString>> d = G::runGetIncremental(C::get<std::vector<ByteString>>());
    for (std::size_t i = 0; i < 37; ++i) d = G::pushChunk(d, ByteString(&b[i], 1));
    ASSERT_TRUE(d.isPartial());
    std::optional<G::Decoder<std::vector<ByteString>>> kept;
    HeapUse use = heapUseOf([&] { kept.emplace(d); });
    EXPECT_EQ(use.allocated, 0u);
    for (int round = 0; round < 2; ++round) {
        G::Decoder<std::vector<ByteString>> e = G::pushEndOfInput(*kept);
        ASSERT_TRUE(e.isFail()) << round;
        EXPECT_EQ(e.fail().message, "not enough bytes");
        EXPECT_EQ(e.fail().offset + static_cast<Int64>(e.fail().input.size()), 37);
    }
    // The kept decoder still takes the rest of the input.
    G::Decoder<std::vector<ByteString>> rest = G::pushChunk(*kept, ByteString(&b[37], b.size() - 37));
    ASSERT_TRUE(rest.isDone());
    EXPECT_TRUE(rest.done().value == xs);

    // Asked for more after the end: answered with the end again.
    auto g = G::bindG(G::isEmpty(), [](bool e) { return G::fmapG<Word8>([e](Word8 w) { return std::pair<bool, Word8>{e, w}; }, G::getWord8()); });
    G::Decoder<std::pair<bool, Word8>> p = G::runGetIncremental(g);
    ASSERT_TRUE(p.isPartial());
    G::Decoder<std::pair<bool, Word8>> end = G::pushEndOfInput(p);
    ASSERT_TRUE(end.isFail());
    EXPECT_EQ(end.fail().message, "not enough bytes");
    EXPECT_EQ(end.fail().offset, 0);
}

} // namespace

}  // namespace copy_feeding_test_cpp
