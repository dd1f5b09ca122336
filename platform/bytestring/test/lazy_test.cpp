/*
 * Exercises lazy byte strings as chains of chunks: how they are built, compared, cut, and computed
 * on demand. The helpers build a string from given pieces and list its chunks again, so a test can
 * tell a change of boundaries from a change of bytes. Generators count their calls in captured
 * locals, which shows when a rest is computed. The order of the checks matters in those tests,
 * because forcing a string changes the counts that later lines expect.
 */
#include "Data/ByteString/Lazy.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace lazy_test_cpp {

namespace BS = qz::Data::ByteString;
namespace L = qz::Data::ByteString::Lazy;
using qz::Int;
using qz::Word8;

namespace {

BS::ByteString bs(std::string_view s) { return BS::ByteString(s); }

// Hands the pieces over unmerged, empty ones included, so the caller decides where the boundaries
// fall and fromChunks has to deal with the empties.
L::ByteString chunks(std::initializer_list<std::string_view> cs) {
    std::vector<BS::ByteString> v;
    for (auto c : cs) v.push_back(bs(c));
    return L::fromChunks(v);
}

// Walks to the end and so forces every deferred rest. Use it on finite strings only.
std::vector<std::string> chunkTexts(const L::ByteString& l) {
    std::vector<std::string> out;
    for (const auto& c : L::toChunks(l)) out.push_back(c.toStdString());
    return out;
}

using qz_test::errorOf;

using Texts = std::vector<std::string>;

} // namespace

TEST(Lazy, ChunksAreKeptInOrderAndNeverEmpty) {
    L::ByteString l = chunks({"ab", "", "c", "", "def"});
    EXPECT_EQ(chunkTexts(l), (Texts{"ab", "c", "def"}));
    EXPECT_EQ(L::length(l), 6);
    EXPECT_TRUE(L::null(chunks({"", ""})));
    // An empty first chunk adds no cell: the result is just the rest, which is empty here.
    EXPECT_TRUE(L::ByteString::Chunk(BS::ByteString(), L::ByteString()).isEmpty());
    EXPECT_EQ(L::toStrict(l).view(), "abcdef");
    EXPECT_EQ(L::unpack(L::pack({1, 2, 3})), (std::vector<Word8>{1, 2, 3}));
    EXPECT_EQ(L::show(l), R"("abcdef")");
    EXPECT_EQ(L::chunkOverhead, 16);
    // Each size plus the overhead of 16 is a power of two: 32752 + 16 = 32768 and 4080 + 16 =
    // 4096. Changing the overhead means changing both sizes.
    EXPECT_EQ(L::defaultChunkSize, 32752);
    EXPECT_EQ(L::smallChunkSize, 4080);

    // One chunk converts both ways without a copy.
    BS::ByteString s = bs("shared");
    L::ByteString one = L::fromStrict(s);
    // Comparing addresses is what proves the sharing; comparing contents would also pass for a
    // copy.
    EXPECT_EQ(one.chunk().data(), s.data());
    EXPECT_EQ(L::toStrict(one).data(), s.data());
    EXPECT_TRUE(L::fromStrict(BS::ByteString()).isEmpty());
    EXPECT_TRUE(L::toStrict(L::empty()).empty());

    auto u = l.unconsChunk();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->first.view(), "ab");
    EXPECT_EQ(chunkTexts(u->second), (Texts{"c", "def"}));
    EXPECT_EQ(L::empty().unconsChunk(), std::nullopt);
    // The ends of the byte range and one letter: 0 must not act as a terminator, and 0xFF must
    // survive as 255.
    for (int w : {0, 0x41, 0xFF}) {
        const L::ByteString one = L::singleton(static_cast<Word8>(w));
        EXPECT_EQ(L::toChunks(one).size(), 1u);
        EXPECT_EQ(L::unpack(one), std::vector<Word8>{static_cast<Word8>(w)});
        EXPECT_EQ(L::length(one), 1);
    }
}

TEST(Lazy, EqualityAndOrderingIgnoreChunkBoundaries) {
    struct Case {
        L::ByteString a, b;
        qz::Ordering expected;
    };
    // Most rows put boundaries in different places on the two sides. "ab","d" against "a","bc"
    // differs only at the third byte, which sits in a different position of its chunk on each
    // side. In the last row 0x7F is 127 and 0x80 is 128; read as signed bytes, the second would be
    // -128 and the order would flip.
    const Case cases[] = {
        {chunks({"abc", "def"}), chunks({"a", "bcde", "f"}), qz::EQ},
        {chunks({}), chunks({}), qz::EQ},
        {chunks({}), chunks({"a"}), qz::LT},
        {chunks({"ab", "c"}), chunks({"abcd"}), qz::LT},
        {chunks({"ab", "d"}), chunks({"a", "bc"}), qz::GT},
        {L::pack({'a', 0x7F}), L::fromChunks({bs("a"), BS::ByteString{0x80}}), qz::LT}, // unsigned bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(L::compare(c.a, c.b), c.expected) << L::show(c.a) << " vs " << L::show(c.b);
        EXPECT_EQ(c.a == c.b, c.expected == qz::EQ);
        // Swapping the operands must give the opposite answer. The negation relies on LT and GT
        // being opposite numbers and EQ being zero.
        EXPECT_EQ(qz::toOrdering(c.b <=> c.a), static_cast<qz::Ordering>(-static_cast<int>(c.expected)));
    }
}

TEST(Lazy, RestsAreComputedOnlyOnDemand) {
    int calls = 0;
    // An endless generator: only what is demanded may be produced.
    L::ByteString endless = L::fromGenerator([&]() -> std::optional<BS::ByteString> {
        ++calls;
        // Odd calls yield "xy" and even calls an empty chunk, so the generator must be asked again
        // until it has bytes to give.
        return bs(calls % 2 ? "xy" : "");
    });
    EXPECT_EQ(calls, 0);
    L::ByteString five = L::take(5, endless);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(L::toStrict(five).view(), "xyxyx");
    EXPECT_EQ(calls, 5); // three chunks, and the two empty ones between them were skipped
    // A second take starts from the same endless string, so it walks the cells that the first one
    // already computed.
    EXPECT_EQ(L::toStrict(L::take(5, endless)).view(), "xyxyx");
    EXPECT_EQ(calls, 5); // memoised: nothing computed twice
    // The non-empty chunks are two bytes long, so offset 1001 is the second byte of chunk 500,
    // counting from zero.
    EXPECT_EQ(L::index(endless, 1001), 'y');

    int deferred = 0;
    L::ByteString d = L::ByteString::Chunk(bs("head"), [&] {
        ++deferred;
        return L::fromStrict(bs("tail"));
    });
    EXPECT_EQ(d.chunk().view(), "head");
    EXPECT_EQ(deferred, 0);
    // Appending must not look past the first cell of d, or the deferred rest would run here and
    // the next check would fail.
    L::ByteString joined = L::append(d, chunks({"!"}));
    EXPECT_EQ(deferred, 0);
    EXPECT_EQ(chunkTexts(joined), (Texts{"head", "tail", "!"}));
    EXPECT_EQ(deferred, 1);

    // A generator that ends is not called again.
    int n = 0;
    L::ByteString finite = L::fromGenerator([&]() -> std::optional<BS::ByteString> {
        ++n;
        // Calls one and two give "ab", and the third ends the string. The second length reuses the
        // computed cells, so n stays at 3.
        if (n > 2) return std::nullopt;
        return bs("ab");
    });
    EXPECT_EQ(L::length(finite), 4);
    EXPECT_EQ(L::length(finite), 4);
    EXPECT_EQ(n, 3);
}

TEST(Lazy, SlicingSharesChunksAndClampsCounts) {
    const L::ByteString l = chunks({"abc", "def", "gh"});
    struct Case {
        Int n;
        Texts taken, dropped;
    };
    // Counts below zero act as zero, and counts beyond the 8 bytes take everything. For 4, "abc"
    // is used whole and one byte remains, so "def" is cut into "d" and "ef". For 3, the cut falls
    // on a boundary and leaves no empty chunk on either side.
    const Case cases[] = {
        {INT64_MIN, {}, {"abc", "def", "gh"}},
        {-1, {}, {"abc", "def", "gh"}},
        {0, {}, {"abc", "def", "gh"}},
        {2, {"ab"}, {"c", "def", "gh"}},
        {3, {"abc"}, {"def", "gh"}},
        {4, {"abc", "d"}, {"ef", "gh"}},
        {8, {"abc", "def", "gh"}, {}},
        {INT64_MAX, {"abc", "def", "gh"}, {}},
    };
    for (const Case& c : cases) {
        auto [t, d] = L::splitAt(c.n, l);
        EXPECT_EQ(chunkTexts(t), c.taken) << c.n;
        EXPECT_EQ(chunkTexts(d), c.dropped) << c.n;
    }
    // The cut chunk is a view of the original.
    EXPECT_EQ(L::drop(4, l).chunk().data(), l.rest().chunk().data() + 1);

    EXPECT_EQ(L::index(l, 7), 'h');
    EXPECT_EQ(L::head(l), 'a');
    EXPECT_EQ(errorOf([&] { L::index(l, -1); }), "Data.ByteString.Lazy.index: negative index: -1");
    // The string has 3 + 3 + 2 = 8 bytes, so 7 is the last valid index and 8 the first one
    // refused.
    EXPECT_EQ(errorOf([&] { L::index(l, 8); }), "Data.ByteString.Lazy.index: index too large: 8");
    EXPECT_EQ(errorOf([&] { L::head(L::empty()); }), "Data.ByteString.Lazy.head: empty ByteString");
    EXPECT_EQ(L::toStrict(L::cons('>', l)).view(), ">abcdefgh");
    EXPECT_EQ(L::toStrict(L::concat({l, L::empty(), chunks({"ij"})})).view(), "abcdefghij");
}

TEST(Lazy, AMillionChunksNeedNoDeepRecursion) {
    const Int n = qz_test::deepSize(1000000, 100000);
    BS::ByteString one = bs("z");
    L::ByteString built; // evaluated cells, built from the end
    // Each pass makes the chain so far the rest of a new first cell. Moving it in hands the chain
    // over without walking it.
    for (Int i = 0; i < n; ++i) built = L::ByteString::Chunk(one, std::move(built));
    EXPECT_EQ(L::length(built), n);
    EXPECT_TRUE(built == built); // walks both sides cell by cell
    built = L::ByteString(); // freed here, cell by cell

    // Deferred cells, as a generator makes them, are freed the same way once computed.
    const Int m = qz_test::deepSize(200000, 100000);
    Int k = 0;
    L::ByteString generated = L::fromGenerator([&]() -> std::optional<BS::ByteString> {
        if (k == m) return std::nullopt;
        ++k;
        return one;
    });
    // The name still holds the first cell during the fold, so the computed chain stays alive as a
    // whole and is freed at the end of the test. Each chunk is one byte, so the sum equals m.
    EXPECT_EQ(L::foldlChunks([](Int a, const BS::ByteString& c) { return a + BS::length(c); }, Int{0}, generated), m);
}

}  // namespace lazy_test_cpp
