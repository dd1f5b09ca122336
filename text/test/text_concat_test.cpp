/*
 * Checks two things about the joining functions: the text they produce, and whether the result
 * reuses existing storage or gets its own array. Content is compared through view(), while
 * isShared, same and sameArray cover identity. Empty input, a lone piece and several pieces are
 * treated as separate cases, because each has its own sharing rule. Size overflow is tested with a
 * text whose length is made up.
 */
#include "Data/Text.hpp"
#include "text_core_helpers.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace text_concat_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
using qz::Char;

namespace {

Text t(std::u32string_view s) { return Text(s); }

} // namespace

TEST(TextConcat, ConcatSharesWhatItCan) {
    EXPECT_TRUE(isShared(T::concat({})));
    EXPECT_TRUE(isShared(T::concat({T::empty(), Text(A::empty(), 0, 0), T::empty()})));
    Text slice = sliceOf(bytesOf("xyz"), 2);
    EXPECT_TRUE(same(T::concat({slice}), slice));
    Text emptySlice(arrayOf(bytesOf("abc")), 2, 0);
    EXPECT_TRUE(same(T::concat({emptySlice}), emptySlice)); // even an empty one
    Text ab = t(U"ab");
    Text r = T::concat({T::empty(), ab});
    EXPECT_EQ(r.view(), "ab");
    EXPECT_FALSE(r.array.sameArray(ab.array)); // a new copy
    // The pieces take 3, 3 and 4 bytes in UTF-8, so the result is 10 bytes, starting at offset 0
    // in an array of exactly that size.
    Text all = T::concat({t(U"a\u00e9"), T::empty(), slice, t(U"\U0001F600")});
    EXPECT_EQ(all.view(), utf8(U"a\u00e9xyz\U0001F600"));
    EXPECT_EQ(all.offset, 0);
    EXPECT_EQ(all.array.size(), all.length);
}

TEST(TextConcat, ConcatOverflowCarriesItsOwnFrames) {
    // Since max is odd, twice this value is max + 1: one huge piece plus "a" still fits, and only
    // the second huge piece overflows the sum.
    const Int big = std::numeric_limits<Int>::max() / 2 + 1;
    Text huge(A::empty(), 0, big); // never read: the check fires before any copy
    try {
        T::concat({huge, t(U"a"), huge});
        FAIL();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.Text.concat: size overflow");
        auto frames = e.callStack().getCallStack();
        // ASSERT rather than EXPECT, so that a wrong count ends the test before the indexing
        // below.
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[1].first, "overflowError");
        for (const auto& f : frames) EXPECT_EQ(f.second.srcLocModule, "Data.Text");
    }
}

TEST(TextConcat, ConcatMap) {
    // Counts calls per character, not per byte: the three-character input occupies four UTF-8
    // bytes.
    int calls = 0;
    auto twice = [&](Char c) {
        ++calls;
        return t(std::u32string(2, c));
    };
    EXPECT_EQ(T::concatMap(twice, t(U"ab\u00e9")).view(), utf8(U"aabb\u00e9\u00e9"));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(isShared(T::concatMap(twice, T::empty())));
    EXPECT_EQ(calls, 3);
    // With one input character there is a single piece, which comes back uncopied.
    Text fixed = t(U"zz");
    Text one = T::concatMap([&](Char) { return fixed; }, t(U"\U0001F600"));
    EXPECT_TRUE(same(one, fixed));
}

TEST(TextConcat, IntercalateUnlinesUnwords) {
    EXPECT_TRUE(isShared(T::intercalate(t(U","), {})));
    EXPECT_EQ(T::intercalate(t(U","), {t(U"a"), t(U"b"), t(U"c")}).view(), "a,b,c");
    Text x = t(U"x"), y = t(U"y");
    // An empty separator does not bring back sharing; two pieces are still copied.
    Text xy = T::intercalate(T::empty(), {x, y});
    EXPECT_EQ(xy.view(), "xy");
    EXPECT_FALSE(xy.array.sameArray(x.array));
    EXPECT_TRUE(same(T::intercalate(t(U"--"), {x}), x));

    EXPECT_TRUE(isShared(T::unlines({})));
    Text ls = T::unlines({t(U"a"), t(U"b")});
    EXPECT_EQ(ls.view(), "a\nb\n");
    EXPECT_EQ(ls.length, 4);
    Text nl1 = T::unlines({T::empty()});
    Text nl2 = T::unlines({T::empty()});
    EXPECT_EQ(nl1.view(), "\n");
    EXPECT_FALSE(nl1.array.sameArray(nl2.array)); // a new text, not the shared newline

    Text w = t(U"w");
    EXPECT_TRUE(same(T::unwords({w}), w));
    // An empty word keeps the separators on both sides, hence two spaces.
    EXPECT_EQ(T::unwords({t(U"a"), T::empty(), t(U"b")}).view(), "a  b");
    EXPECT_TRUE(isShared(T::unwords({})));
}

}  // namespace text_concat_test_cpp
