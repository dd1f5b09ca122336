// Lazy text cut into pieces of k characters: each piece and each list cell demands no more of
// the input than it needs, and the pieces are views of the input's arrays.
#include "lazy_text_util.hpp"

#include <string>
#include <vector>

namespace lazy_text_chunking_test_cpp {

using namespace lazy_text_test;

// The list cell of a piece that ends where a chunk ends does not look at the next chunk; the
// next cell does, and a piece that fills a chunk exactly reaches the rest only through its tail.
TEST(LazyTextChunksOf, EndingAtAChunksEndLeavesTheRestAlone) {
    qz::List<Text> l = L::chunksOf(2, chunks({"ab"}, failing()));
    ASSERT_FALSE(l.null());
    EXPECT_EQ(std::string(l.head().chunk().view()), "ab");
    EXPECT_THROW(l.head().rest(), RestDemanded);
    EXPECT_THROW((void)l.tail().null(), RestDemanded);

    // Two whole pieces, then the failing rest: the second cell is reached without it.
    qz::List<Text> two = L::chunksOf(2, chunks({"ab", "cd"}, failing()));
    ASSERT_FALSE(two.null());
    qz::List<Text> second = two.tail();
    ASSERT_FALSE(second.null());
    EXPECT_EQ(std::string(second.head().chunk().view()), "cd");
    EXPECT_THROW((void)second.tail().null(), RestDemanded);
}

// A piece that spans chunks: its cell is known from the first chunk alone.
TEST(LazyTextChunksOf, APieceOverSeveralChunksIsDemandedChunkByChunk) {
    qz::List<Text> l = L::chunksOf(3, chunks({"a"}, failing()));
    ASSERT_FALSE(l.null());
    EXPECT_EQ(std::string(l.head().chunk().view()), "a");
    EXPECT_THROW(l.head().rest(), RestDemanded);

    struct Case {
        std::vector<std::string_view> in;
        Int64 k;
        std::vector<std::vector<std::string>> want; // each piece's chunks
    } cases[] = {
        {{"abcde"}, 2, {{"ab"}, {"cd"}, {"e"}}},
        {{"ab", "cd"}, 3, {{"ab", "c"}, {"d"}}},
        {{"a", "b", "c"}, 2, {{"a", "b"}, {"c"}}},
        {{"ab", "cd"}, 2, {{"ab"}, {"cd"}}},
        {{"\xC3\xA9\xC3\xA9", "\xC3\xA9"}, 1, {{"\xC3\xA9"}, {"\xC3\xA9"}, {"\xC3\xA9"}}},
        {{"ab"}, 5, {{"ab"}}},
    };
    for (const Case& c : cases) {
        Text t;
        for (std::size_t i = c.in.size(); i-- > 0;) t = L::Chunk(Strict(c.in[i]), std::move(t));
        SCOPED_TRACE(utf8(t) + " by " + std::to_string(c.k));
        std::vector<std::vector<std::string>> got;
        for (const Text& p : L::chunksOf(c.k, t).toVector()) got.push_back(chunkBytes(p));
        EXPECT_EQ(got, c.want);
    }
}

// Pieces share the input's array.
TEST(LazyTextChunksOf, PiecesAreViews) {
    Text t = chunks({"abcdef"});
    std::vector<Text> ps = L::chunksOf(4, t).toVector();
    ASSERT_EQ(ps.size(), 2u);
    for (const Text& p : ps) EXPECT_EQ(p.chunk().array.data(), t.chunk().array.data());
    EXPECT_EQ(ps[1].chunk().offset, t.chunk().offset + 4);
}

} // namespace lazy_text_chunking_test_cpp
