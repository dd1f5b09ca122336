/*
 * Checks the conversion between chunked lazy text and character streams in both directions. Texts
 * are built from explicit chunks, or streams from character lists with a size hint, then the
 * results are compared as characters, bytes or chunk lengths. Laziness is observed through
 * restIsEvaluated, and through a shared step counter handed to the stream, so a test can tell how
 * far a source was pulled. Chunk boundaries matter in some tests and are ignored in others,
 * depending on which helper reads the result.
 */
#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Internal/Lazy/Fusion.hpp"
#include "fusion_test_util.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lazy_fusion_test_cpp {

namespace {

using namespace fusion_test;
namespace LF = qz::Data::Text::Internal::Lazy::Fusion;
namespace Fu = qz::Data::Text::Internal::Fusion;
namespace Co = qz::Data::Text::Internal::Fusion::Common;
using Lz::Text;
using qz::Int;
using qz::Int64;
using Strict = qz::Data::Text::Internal::Text;

using qz_test::errorOf;

// Lengths are in UTF-8 bytes, not characters, so a chunk holding one emoji counts as 4.
std::vector<Int> chunkLengths(const Text& t) {
    std::vector<Int> out;
    for (const auto& c : chunksOf(t)) out.push_back(Int(c.size()));
    return out;
}

// Joins the chunks, so a comparison through it says nothing about where the boundaries fall.
std::string flat(const Text& t) {
    std::string s;
    for (const auto& c : chunksOf(t)) s += c;
    return s;
}

TEST(LazyFusion, StreamWalksChunksWithoutSkipping) {
    Text t = lazyOf({"ab", "\xC3\xA9", "c"});
    auto s = LF::stream(t);
    EXPECT_EQ(s.size, Hint(Unknown{}));
    EXPECT_EQ(collect(s), U"ab\u00E9c");
    // One yield per character and no skip where a chunk ends: four characters in three chunks give
    // four y's.
    EXPECT_EQ(shape(s), "yyyy");
    EXPECT_EQ(collect(LF::streamLn(t)), U"ab\u00E9c\n");
    EXPECT_EQ(shape(LF::streamLn(t)), "yyyyy");
    EXPECT_EQ(collect(LF::streamLn(Text())), U"\n");
    EXPECT_EQ(collect(LF::stream(Text())), U"");
}

TEST(LazyFusion, StreamForcesChunksOnlyAsFarAsStepped) {
    // The tail throws when forced, so reaching it too early fails the test instead of passing
    // unnoticed.
    Text t = Lz::Chunk(Strict(std::string_view("ab")), qz::Lazy<Text>([]() -> Text { throw std::runtime_error("x"); }));
    auto s = LF::stream(t);
    auto r1 = s.next(s.s0);
    ASSERT_TRUE(r1.isYield());
    auto r2 = s.next(std::move(r1.state()));
    ASSERT_TRUE(r2.isYield());
    EXPECT_EQ(r2.elem(), U'b');
    EXPECT_FALSE(t.restIsEvaluated());
}

TEST(LazyFusion, UnstreamChunkSizes) {
    // A character is written only while offset + 3 is below the limit, leaving room for four
    // bytes. With one-byte characters, offset 16364 passes and 16365 does not, so a chunk stops at
    // 16365.
    EXPECT_EQ(chunkLengths(LF::unstream(chars(std::u32string(16368, U'a')))), (std::vector<Int>{16365, 3}));
    EXPECT_EQ(chunkLengths(LF::unstream(chars(std::u32string(16365, U'a')))), (std::vector<Int>{16365}));
    // The 4092nd four-byte character starts at byte 16364, and 16364 + 3 < 16368 lets it in.
    EXPECT_EQ(chunkLengths(LF::unstream(chars(std::u32string(4093, U'\U0001F600')))), (std::vector<Int>{16368, 4}));
    // Limits too small for the room check still put one character in each chunk, so the output
    // always advances.
    EXPECT_EQ(chunksOf(LF::unstreamChunks(1, chars(U"abc"))), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(chunksOf(LF::unstreamChunks(2, chars(U"\U0001F600b"))),
              (std::vector<std::string>{"\xF0\x9F\x98\x80", "b"}));
    EXPECT_EQ(chunksOf(LF::unstreamChunks(0, chars(U"ab"))), (std::vector<std::string>{"a", "b"}));
    // With a limit of 10, offsets 0 to 6 pass the check, so 15 letters split as 7, 7 and 1.
    EXPECT_EQ(chunkLengths(LF::unstreamChunks(10, chars(U"abcdefghijklmno"))), (std::vector<Int>{7, 7, 1}));
}

TEST(LazyFusion, UnstreamNeverSplitsACharacter) {
    std::u32string many;
    const std::u32string pieces = U"a\u00E9\u20AC\U0001F600";
    // The index cycles 0, 3, 2, 1, mixing widths of 1, 4, 3 and 2 bytes. That makes 50000 bytes in
    // all, enough to need several chunks.
    for (int i = 0; i < 20000; ++i) many += pieces[(i * 7) % 4];
    Text t = LF::unstream(Fu::stream(Strict(many)));
    for (const auto& c : chunksOf(t)) {
        EXPECT_LE(c.size(), 16368u);
        EXPECT_EQ(qz::toUtf8(qz::fromUtf8(c)), c); // each chunk is well-formed on its own
    }
    EXPECT_EQ(flat(t), qz::toUtf8(many));
    EXPECT_TRUE(Lz::strictInvariant(t));
}

TEST(LazyFusion, UnstreamOfNothing) {
    auto steps = std::make_shared<int>(0);
    // A hint with an upper bound of 0 is believed without taking a step, even though the stream
    // holds characters. With an unknown size, one step is needed to find the end.
    EXPECT_TRUE(LF::unstream(chars(U"abc", Between{0, 0}, steps)).isEmpty());
    EXPECT_EQ(*steps, 0);
    EXPECT_TRUE(LF::unstream(chars(U"", Unknown{}, steps)).isEmpty());
    EXPECT_EQ(*steps, 1);
    EXPECT_TRUE(LF::unstream(scripted({skip, skip})).isEmpty());
}

TEST(LazyFusion, UnstreamIsProducedChunkByChunk) {
    auto steps = std::make_shared<int>(0);
    Text t = LF::unstreamChunks(4, chars(U"abcdefgh", Unknown{}, steps));
    ASSERT_TRUE(t.isChunk());
    EXPECT_EQ(t.chunk().view(), "a");
    // With a limit of 4, the chunk is full after one letter, and it is handed over without
    // stepping the source for the next one.
    EXPECT_EQ(*steps, 1);
    EXPECT_FALSE(t.restIsEvaluated());
    EXPECT_EQ(t.rest().chunk().view(), "b");
    EXPECT_EQ(*steps, 2);
}

TEST(LazyFusion, UnstreamReplacesSurrogates) {
    // A surrogate and a value above U+10FFFF each become U+FFFD, which is EF BF BD in UTF-8.
    std::u32string bad{U'a', char32_t(0xD800), char32_t(0x110000)};
    EXPECT_EQ(flat(LF::unstream(chars(bad))), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(LazyFusion, RoundTripsThroughStreams) {
    Text t = lazyOf({"he", "llo", " w\xC3\xB6", "rld"});
    EXPECT_TRUE(Lz::equal(LF::unstream(LF::stream(t)), t));
    Text up = LF::unstream(Co::toUpper(LF::stream(t)));
    EXPECT_EQ(flat(up), "HELLO W\xC3\x96RLD");
    // The strict unstream accepts the stream of a lazy text, so the two kinds of text share one
    // stream form.
    EXPECT_EQ(bytes(Fu::unstream(LF::stream(t))), "hello w\xC3\xB6rld");
}

TEST(LazyFusion, CountingOperations) {
    EXPECT_EQ(LF::length(scripted({skip, skip, U'a', skip, U'b'})), 2);
    EXPECT_EQ(LF::countChar(U'a', LF::stream(lazyOf({"ba", "na", "na"}))), 3);
    EXPECT_EQ(LF::countChar(U'\u00E9', chars(U"e\u00E9E")), 1);
    EXPECT_EQ(LF::index(LF::stream(lazyOf({"ab", "c"})), 2), U'c');
    auto steps = std::make_shared<int>(0);
    EXPECT_EQ(errorOf([&] { LF::index(chars(U"abc", Unknown{}, steps), -1); }),
              "Data.Text.Internal.Fusion.Common.index: Negative index");
    // A negative index is rejected before the stream is stepped.
    EXPECT_EQ(*steps, 0);
    EXPECT_EQ(errorOf([] { LF::index(chars(U"abc"), 3); }), "Data.Text.Internal.Fusion.Common.index: Index too large");
}

TEST(LazyFusion, UnfoldrN) {
    int calls = 0;
    // Never ends by itself, so only the count passed to unfoldrN can stop it.
    auto always = [&calls](int n) {
        ++calls;
        return std::optional<std::pair<Char, int>>(std::pair<Char, int>(U'x', n + 1));
    };
    EXPECT_EQ(collect(LF::unfoldrN(0, always, 0)), U"");
    // A count of 0 still calls the generator once and drops its result, while a negative count
    // calls it not at all.
    EXPECT_EQ(calls, 1);
    calls = 0;
    auto none = LF::unfoldrN(-1, always, 0);
    EXPECT_EQ(none.size, Hint(Between{0, 0}));
    EXPECT_EQ(collect(none), U"");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(LF::unfoldrN(5, always, 0).size, Hint(Between{0, 10}));
    EXPECT_EQ(flat(LF::unstream(LF::unfoldrN(3, always, 0))), "xxx");
}

TEST(LazyFusion, MillionChunkTextStreams) {
    constexpr Int n = qz_test::deepSize(1000000, 100000);
    Text t;
    Strict c{std::string_view("a")};
    // Prepending one-letter chunks builds a chain n links deep, which would strain the stack if
    // streaming or comparing recursed once per chunk.
    for (Int i = 0; i < n; ++i) t = Lz::Chunk(c, std::move(t));
    EXPECT_EQ(LF::length(LF::stream(t)), n);
    Text back = LF::unstream(LF::stream(t));
    EXPECT_TRUE(Lz::equal(back, t));
    // Repacking merges the letters into full chunks, and the expected count is n / 16365 rounded
    // up: 1000000 letters give 62.
    EXPECT_EQ(Lz::foldlChunks([](Int z, const Strict&) { return z + 1; }, Int(0), back), (n + 16364) / 16365);
}

} // namespace

}  // namespace lazy_fusion_test_cpp
