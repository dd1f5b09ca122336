/*
 * Checks the unchecked text primitives against offsets, lengths and characters worked out by hand.
 * Most slices start at a non-zero array offset with filler bytes in front, so an index taken from
 * the array's start instead of the slice's gives a wrong answer. The iteration tests read single
 * characters at known byte positions and then scan a whole text by following the returned deltas.
 */
#include "Data/Text/Unsafe.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

namespace unsafe_test_cpp {

using namespace textcore;
namespace Un = qz::Data::Text::Unsafe;
using qz::Char;
using qz::String;
using Un::Iter;

namespace {
// a, U+00E9, U+20AC, U+1F600: one character of each encoded length.
const std::vector<Word8> mixed = bytes({0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80});
} // namespace

// Indexes given to iter and iter_ count from the start of the slice, while iterArray takes an
// absolute array index, hence the added offset. At index 3 the bytes E2 82 AC give 0x2000 + 0x80 +
// 0x2C = 0x20AC and a delta of 3.
TEST(TextUnsafe, ForwardIterationDecodesEachLength) {
    Text t = sliceOf(mixed, 3, 0x80);
    struct Case {
        Int i;
        Iter it;
    };
    const Case cases[] = {{0, {0x61, 1}}, {1, {0xE9, 2}}, {3, {0x20AC, 3}}, {6, {0x1F600, 4}}};
    for (const Case& c : cases) {
        EXPECT_EQ(Un::iter(t, c.i), c.it) << c.i;
        EXPECT_EQ(Un::iter_(t, c.i), c.it.delta) << c.i;
        EXPECT_EQ(Un::iterArray(t.array, t.offset + c.i), c.it) << c.i;
    }
    // A whole forward scan visits exactly the four characters.
    std::u32string seen;
    // Following the deltas visits 0, 1, 3 and 6 and stops at 10, the length. An index must stand
    // on a lead byte for this to work.
    for (Int i = 0; i < t.length;) {
        Iter it = Un::iter(t, i);
        seen.push_back(it.character);
        i += it.delta;
    }
    EXPECT_EQ(seen, U"a\u00e9\u20ac\U0001F600");
}

// Here the index names the last byte of a character and the delta is negative, so adding it lands
// on the last byte of the character before.
TEST(TextUnsafe, BackwardIterationDecodesEachLength) {
    Text t = sliceOf(mixed, 3, 0xC3);
    struct Case {
        Int i;
        Iter it;
    };
    const Case cases[] = {{9, {0x1F600, -4}}, {5, {0x20AC, -3}}, {2, {0xE9, -2}}, {0, {0x61, -1}}};
    for (const Case& c : cases) {
        EXPECT_EQ(Un::reverseIter(t, c.i), c.it) << c.i;
        EXPECT_EQ(Un::reverseIter_(t, c.i), c.it.delta) << c.i;
        EXPECT_EQ(Un::reverseIterArray(t.array, t.offset + c.i), c.it) << c.i;
    }
    std::u32string seen;
    Int i = t.length - 1;
    while (i >= 0) {
        Iter it = Un::reverseIter(t, i);
        seen.push_back(it.character);
        i += it.delta;
    }
    // The scan visits 9, 5, 2 and 0. Ending on exactly -1 shows that the four deltas sum to minus
    // the length of 10.
    EXPECT_EQ(i, -1);
    EXPECT_EQ(seen, U"\U0001F600\u20ac\u00e9a");
}

TEST(TextUnsafe, LeadByteRuleCoversBytesNoTextHolds) {
    // A continuation byte counts as one byte; 0xF8..0xFF as five to eight.
    const std::pair<int, Int> cases[] = {{0x00, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2},
                                         {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5},
                                         {0xFC, 6}, {0xFD, 6}, {0xFE, 7}, {0xFF, 8}};
    // The length is the number of leading one bits, with a minimum of one: 0xE0 has three, 0xFF
    // has eight. Seven bytes follow the lead so that even a length of eight stays inside the
    // slice.
    for (auto [b, n] : cases) {
        Text t = sliceOf(bytes({b, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}));
        EXPECT_EQ(Un::iter_(t, 0), n) << std::hex << b;
        EXPECT_EQ(Un::iter(t, 0).delta, n) << std::hex << b;
    }
    // At a continuation byte the byte itself is the character.
    EXPECT_EQ(Un::iter(sliceOf(bytes({0xA9})), 0), (Iter{0xA9, 1}));
}

TEST(TextUnsafe, HeadAndTailWorkAtTheOffset) {
    Text t = sliceOf(bytes({0xE2, 0x82, 0xAC, 'x'}), 2, 'q');
    EXPECT_EQ(Un::unsafeHead(t), U'\u20ac');
    // The tail moves the offset past the three bytes of the first character and shortens the
    // length by the same three, without copying.
    Text rest = Un::unsafeTail(t);
    EXPECT_TRUE(rest.array.sameArray(t.array));
    EXPECT_EQ(rest.offset, t.offset + 3);
    EXPECT_EQ(rest.length, 1);
    EXPECT_EQ(Un::unsafeHead(rest), U'x');
    // The tail of a one-character text is a zero-length slice, not the shared empty text.
    Text none = Un::unsafeTail(rest);
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(none.offset, t.offset + 4);
    EXPECT_TRUE(none.array.sameArray(t.array));
}

TEST(TextUnsafe, ByteSlicesShareTheArray) {
    Text t = sliceOf(bytes({'a', 0xE2, 0x82, 0xAC, 'b'}), 1);
    EXPECT_EQ(Un::lengthWord8(t), 5);
    // Taking four bytes leaves a and the euro sign; dropping one then leaves the three bytes of
    // the euro sign.
    EXPECT_EQ(Un::lengthWord8(Un::dropWord8(1, Un::takeWord8(4, t))), 3);
    struct Case {
        Int k;
        Int takeLen, dropOff, dropLen;
    };
    // Taking keeps the offset and sets the length to k; dropping adds k to the offset and
    // subtracts it from the length. With the slice at offset 1, k = 4 drops to offset 5 and length
    // 1. The full length, k = 5, is still allowed.
    for (const Case& c : {Case{0, 0, 1, 5}, Case{1, 1, 2, 4}, Case{4, 4, 5, 1}, Case{5, 5, 6, 0}}) {
        Text a = Un::takeWord8(c.k, t), b = Un::dropWord8(c.k, t);
        EXPECT_TRUE(a.array.sameArray(t.array));
        EXPECT_TRUE(b.array.sameArray(t.array));
        EXPECT_EQ(a.offset, 1);
        EXPECT_EQ(a.length, c.takeLen);
        EXPECT_EQ(b.offset, c.dropOff);
        EXPECT_EQ(b.length, c.dropLen);
    }
}

TEST(TextUnsafe, IterRendering) {
    struct Case {
        Int prec;
        Iter it;
        String out;
    };
    // The brackets around the whole value appear above precedence 10. A negative delta has its own
    // brackets even at precedence 0, because it is a constructor argument. Characters outside
    // ASCII are escaped in decimal, so 0xE9 becomes \233.
    const Case cases[] = {
        {0, {U'a', 1}, U"Iter 'a' 1"},
        {11, {U'a', 1}, U"(Iter 'a' 1)"},
        {10, {U'a', 1}, U"Iter 'a' 1"},
        {0, {U'a', -2}, U"Iter 'a' (-2)"},
        {0, {U'\'', 1}, U"Iter '\\'' 1"},
        {0, {U'\n', 1}, U"Iter '\\n' 1"},
        {0, {0xE9, 2}, U"Iter '\\233' 2"},
    };
    for (const Case& c : cases) {
        String out;
        qz::showsPrec(c.prec, c.it, out);
        EXPECT_EQ(out, c.out);
    }
    EXPECT_EQ(qz::show(Iter{U'b', -1}), U"Iter 'b' (-1)");
    EXPECT_EQ(qz::show(std::vector<Iter>{{U'a', 1}, {U'b', -1}}), U"[Iter 'a' 1,Iter 'b' (-1)]");
}

#ifndef NDEBUG
// Debug builds check the callers' obligations.
TEST(TextUnsafeDeathTest, PreconditionsAreAssertedInDebugBuilds) {
    // This style runs the death test in a freshly started copy of the test program, which avoids
    // forking a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Text e = qz::Data::Text::Internal::empty();
    Text ab = sliceOf(bytes({'a', 'b'}), 1);
    // The empty pattern accepts whatever message the failed assertion prints.
    EXPECT_DEATH(Un::unsafeHead(e), "");
    EXPECT_DEATH(Un::unsafeTail(e), "");
    EXPECT_DEATH(Un::takeWord8(3, ab), "");
    EXPECT_DEATH(Un::dropWord8(-1, ab), "");
    // Index 2 equals the length, so it is the first position past the text.
    EXPECT_DEATH(Un::iter(ab, 2), "");
    EXPECT_DEATH(Un::reverseIter(ab, -1), "");
}
#endif

}  // namespace unsafe_test_cpp
