/*
 * Tests substring search, which gives the byte offsets of a needle within a haystack, counted from
 * the start of the haystack slice. Occurrences are taken leftmost first and do not overlap. Fixed
 * tables pin down known answers, while the generated cases compare the search with naive, a plain
 * byte-by-byte reference. Other tests cover the values prepared from the needle, slices surrounded
 * by tempting bytes, and results read one at a time through a list or a scanner.
 */
#include "Data/Text/Internal/Search.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

#include <random>

namespace search_test_cpp {

using namespace textcore;
namespace S = qz::Data::Text::Internal::Search;

namespace {

Text t(std::u32string_view s) { return Text(s); }

// Reads the list to its end, which forces the whole search to run.
std::vector<Int> all(const qz::List<Int>& l) { return l.toVector(); }

// Greedy, non-overlapping, leftmost occurrences found the plain way.
std::vector<Int> naive(const Text& needle, const Text& hay) {
    std::vector<Int> out;
    // An empty needle has no occurrences. Without this exit the loop would match at each position
    // and add 0 to i, and so never end.
    if (needle.length == 0) return out;
    std::string_view h = hay.view(), n = needle.view();
    // The bound is written as a sum because the sizes are unsigned: h.size() - n.size() would wrap
    // round for a needle longer than the haystack.
    for (size_t i = 0; i + n.size() <= h.size();) {
        if (h.compare(i, n.size(), n) == 0) {
            out.push_back(static_cast<Int>(i));
            // Jumping over the whole match is what keeps occurrences from overlapping: "aa" in
            // "aaaa" gives 0 and 2, not 1.
            i += n.size();
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

TEST(TextSearch, Occurrences) {
    struct Case {
        std::u32string needle, hay;
        std::vector<Int> expect;
    };
    // Offsets are in bytes: in U+00E9, 'a', U+00E9 the second match is at 3, because the first
    // character takes two bytes. In "xabcabcab" the needle "abcab" also fits at 4, but that
    // overlaps the match covering 1 to 5 and is dropped.
    const Case cases[] = {
        {U"aa", U"aaaa", {0, 2}},
        {U"aa", U"aaa", {0}},
        {U"abcdef", U"abc", {}},
        {U"abc", U"abc", {0}},
        {U"", U"abc", {}},
        {U"", U"", {}},
        {U"a", U"", {}},
        {U"ab", U"", {}},
        {U"a", U"banana", {1, 3, 5}},
        {U"an", U"banana", {1, 3}},
        {U"na", U"banana", {2, 4}},
        {U"\u00e9", U"\u00e9a\u00e9", {0, 3}},
        {U"abcab", U"xabcabcab", {1}},
        {U"needle", U"haystack with a needle and another needle", {16, 35}},
        {U"\u4e2d\u6587", U"\u4e2d\u6587\u4e2d\u6587x\u4e2d\u6587", {0, 6, 13}},
        {U"\U0001F600", U"a\U0001F600\U0001F600", {1, 5}},
        {U"xz", U"xyxz", {2}},
        {U"zz", U"azbzczzd", {5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(all(S::indices(t(c.needle), t(c.hay))), c.expect) << Text(c.needle).view() << " in " << Text(c.hay).view();
        // Giving the needle alone returns a function that takes the haystack, and it must find the
        // same offsets.
        EXPECT_EQ(all(S::indices(t(c.needle))(t(c.hay))), c.expect);
    }
    EXPECT_EQ(all(S::scanOne('a', t(U"banana"))), (std::vector<Int>{1, 3, 5}));
    EXPECT_EQ(all(S::indices_(t(U"an"), t(U"banana"))), (std::vector<Int>{1, 3}));
}

TEST(TextSearch, NeedlePreparation) {
    // Bit (b & 63) for every needle byte; the skip after a mismatch whose last byte matched.
    S::T abc = S::prepare(t(U"abc"));
    // Keeping the low six bits maps 'a', 'b' and 'c' (97, 98, 99) to bits 33, 34 and 35. Bytes
    // that differ by a multiple of 64 share a bit, so a set bit means only that a byte may occur
    // in the needle.
    EXPECT_EQ(abc.mask, (qz::Word64(1) << ('a' & 63)) | (qz::Word64(1) << ('b' & 63)) | (qz::Word64(1) << ('c' & 63)));
    EXPECT_EQ(abc.skip, 1); // 'c' does not occur before the end: m - 2
    // When the last byte also occurs earlier, the skip is m - 2 - i, with i the index of its
    // latest earlier occurrence. Here 'b' is at index 1, giving 5 - 2 - 1 = 2; for "aa" it is 2 -
    // 2 - 0 = 0, and for "abab" 4 - 2 - 1 = 1.
    EXPECT_EQ(S::prepare(t(U"abcab")).skip, 2);
    EXPECT_EQ(S::prepare(t(U"aa")).skip, 0);
    EXPECT_EQ(S::prepare(t(U"abab")).skip, 1);
}

TEST(TextSearch, SlicesAreSearchedWithinTheirBounds) {
    // The haystack "xaab" sits between bytes that would complete matches if read.
    std::vector<Word8> v = bytesOf("ab|xaab|ab");
    A::ByteArray arr = arrayOf(v);
    Text hay(arr, 3, 4);
    // The match starts at index 5 of the array, but the result counts from the slice's offset 3,
    // hence 2.
    EXPECT_EQ(all(S::indices(t(U"ab"), hay)), (std::vector<Int>{2}));
    EXPECT_EQ(all(S::indices(t(U"|x"), hay)), (std::vector<Int>{}));
    EXPECT_EQ(all(S::indices(t(U"b|"), hay)), (std::vector<Int>{}));
    EXPECT_EQ(all(S::indices(t(U"|"), hay)), (std::vector<Int>{}));
    EXPECT_EQ(all(S::indices(t(U"xaab"), hay)), (std::vector<Int>{0}));
    // The needle may be a slice too.
    Text needle(arr, 5, 2); // "ab"
    EXPECT_EQ(all(S::indices(needle, hay)), (std::vector<Int>{2}));
}

// Long slices whose following bytes would complete an occurrence: whatever pass over the
// haystack ends where, no window reaches past the slice (every kernel this machine runs).
TEST(TextSearch, NoWindowReachesPastTheSlice) {
    for (const char* needle : {"ab", "abc", "a\xC3\xA9"}) {
        const std::string n(needle);
        for (std::size_t len = 1; len < 400; ++len) {
            // The slice ends just after the run of 'a', and the rest of the needle follows
            // directly. A search that read on would report a match at len - 1, while the right
            // answer is no match at any length.
            const std::string whole = std::string(len, 'a') + n.substr(1) + "tail";
            std::vector<Word8> v(whole.begin(), whole.end());
            Text hay(arrayOf(v), 0, static_cast<Int>(len));
            const Text nd{std::string_view(n)};
            EXPECT_EQ(all(S::indices(nd, hay)), naive(nd, hay)) << n << " " << len;
        }
    }
}

TEST(TextSearch, MultiByteNeedlesAtEveryBoundary) {
    // A needle of 1 to 4-byte characters placed at every byte position of a haystack made of
    // the same characters: only whole-character positions can match.
    const std::u32string alphabet = U"a\u00e9\u20ac\U0001F600";
    for (char32_t c : alphabet) {
        for (char32_t d : alphabet) {
            Text needle = t(std::u32string{c, d});
            for (size_t k = 0; k < 12; ++k) {
                std::u32string hay;
                // The filler cycles through characters of 1, 2, 3 and 4 bytes, so raising k moves
                // the needle to a new byte offset each time: 0, 1, 3, 6, 10, 11 and so on.
                for (size_t i = 0; i < k; ++i) hay += alphabet[i % alphabet.size()];
                hay += c;
                hay += d;
                hay += U"\u20ac";
                Text h = t(hay);
                EXPECT_EQ(all(S::indices(needle, h)), naive(needle, h));
            }
        }
    }
}

TEST(TextSearch, RandomHaystacksMatchThePlainSearch) {
    // The fixed seed makes each run produce the same cases, so a failing pair can be reproduced.
    std::mt19937 g(31337);
    const std::u32string alphabet = U"ab\u00e9\u4e2d";
    for (int round = 0; round < 400; ++round) {
        std::u32string hay, needle;
        // The haystack has 0 to 59 characters and the needle 1 to 5, so empty haystacks and
        // needles longer than the haystack occur too.
        size_t hn = g() % 60, nn = 1 + g() % 5;
        // Odd rounds use only 'a' and 'b', which makes matches and near matches frequent; even
        // rounds mix in two- and three-byte characters.
        for (size_t i = 0; i < hn; ++i) hay += alphabet[g() % (round % 2 ? 2 : 4)];
        for (size_t i = 0; i < nn; ++i) needle += alphabet[g() % (round % 2 ? 2 : 4)];
        Text h = t(hay), n = t(needle);
        ASSERT_EQ(all(S::indices(n, h)), naive(n, h)) << n.view() << " in " << h.view();
    }
}

TEST(TextSearch, LongNeedles) {
    std::u32string chunk(40, U'q');
    chunk += U"needle-of-some-length-\u00e9";
    std::u32string hay;
    for (int i = 0; i < 50; ++i) hay += (i % 7 == 3) ? chunk : std::u32string(37, U'q');
    // The needle is the last 10 'q' of the chunk followed by the words. The long runs of 'q'
    // around it therefore match its beginning again and again without completing it.
    Text h = t(hay), n = t(chunk.substr(30));
    std::vector<Int> got = all(S::indices(n, h));
    EXPECT_EQ(got, naive(n, h));
    // chunk is used for i = 3, 10, 17, 24, 31, 38 and 45, which makes 7 occurrences.
    EXPECT_EQ(got.size(), 7u);
}

TEST(TextSearch, TheListIsProducedAsItIsRead) {
    Text h = t(U"abababab");
    qz::List<Int> l = S::indices(t(U"ab"), h);
    EXPECT_EQ(l.head(), 0);
    // Taking the head did not consume it: each read of the list starts again from the first
    // offset.
    EXPECT_EQ(l.take(2), (std::vector<Int>{0, 2}));
    EXPECT_EQ(l.toVector(), (std::vector<Int>{0, 2, 4, 6}));
    S::Scanner s(t(U"ba"), h);
    EXPECT_EQ(s.next(), std::optional<Int>(1));
    EXPECT_EQ(s.next(), std::optional<Int>(3));
    EXPECT_EQ(s.next(), std::optional<Int>(5));
    // After the match at 5 the scan goes on at 7, where one byte is left, too few for "ba". An
    // exhausted scanner keeps answering with nothing when asked again.
    EXPECT_EQ(s.next(), std::nullopt);
    EXPECT_EQ(s.next(), std::nullopt);
}

TEST(TextSearch, LongSlicesAreSearchedWithinTheirBounds) {
    // 100 bytes of "x" between bytes that would complete a match if read.
    std::string framed = "yz" + std::string(100, 'x') + "yz";
    A::ByteArray arr = arrayOf(bytesOf(framed));
    Text hay(arr, 2, 100);
    EXPECT_EQ(all(S::indices(t(U"zx"), hay)), (std::vector<Int>{}));
    EXPECT_EQ(all(S::indices(t(U"xy"), hay)), (std::vector<Int>{}));
    // 100 bytes hold 33 whole groups of three. The last starts at 32 * 3 = 96, and the single byte
    // left over must not be joined with the 'y' after the slice.
    EXPECT_EQ(all(S::indices(t(U"xxx"), hay)).size(), 33u);
    EXPECT_EQ(all(S::indices(t(U"xxx"), hay)).back(), 96);
    std::vector<Int> pairs = all(S::indices(t(U"xx"), hay));
    EXPECT_EQ(pairs.size(), 50u);
    EXPECT_EQ(pairs.back(), 98);
}

}  // namespace search_test_cpp
