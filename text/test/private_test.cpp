/*
 * Checks how a text is split by a predicate and how a text is built from a freshly written array.
 * The span tests compare not only the characters but also the array, offset and length of both
 * halves, because the halves must be slices of the input and not copies. An empty half is expected
 * to be the shared empty text. Predicates that record their arguments show how far the input was
 * read.
 */
#include "Data/Text/Internal/Private.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

namespace private_test_cpp {

using namespace textcore;
namespace P = qz::Data::Text::Internal::Private;
namespace I = qz::Data::Text::Internal;
using qz::Char;

namespace {
bool isDigit(Char c) { return c >= U'0' && c <= U'9'; }
} // namespace

TEST(TextPrivate, SpanSplitsIntoSlicesOfTheInput) {
    int calls = 0;
    auto [a, b] = P::span_([&](Char) { ++calls; return true; }, I::empty());
    EXPECT_TRUE(isShared(a));
    EXPECT_TRUE(isShared(b));
    EXPECT_EQ(calls, 0);

    Text t = sliceOf(bytesOf("12ab"), 3);
    auto [digits, rest] = P::span_(isDigit, t);
    EXPECT_EQ(digits.view(), "12");
    EXPECT_EQ(rest.view(), "ab");
    EXPECT_TRUE(digits.array.sameArray(t.array));
    EXPECT_TRUE(rest.array.sameArray(t.array));
    // The slice starts after 3 filler bytes and the two digits take one byte each, so the rest
    // starts at 3 + 2 = 5.
    EXPECT_EQ(digits.offset, 3);
    EXPECT_EQ(rest.offset, 5);

    auto [allOf, none] = P::span_(isDigit, sliceOf(bytesOf("123"), 1));
    EXPECT_EQ(allOf.view(), "123");
    EXPECT_TRUE(isShared(none));
    // The first character already fails, so the prefix is empty and the rest is the whole input
    // slice, with its offset and length unchanged.
    auto [n2, w2] = P::span_([](Char c) { return c == U'x'; }, t);
    EXPECT_TRUE(isShared(n2));
    EXPECT_EQ(w2.offset, t.offset);
    EXPECT_EQ(w2.length, t.length);
}

TEST(TextPrivate, SpanDecodesWholeCharactersUpToTheFirstFailure) {
    std::vector<Char> seen;
    auto letters = [&](Char c) {
        seen.push_back(c);
        return c > 0x7F || (c >= U'a' && c <= U'z');
    };
    Text t(U"\u00e9\u4e2d\U0001F6001xyz");
    auto [p, r] = P::span_(letters, t);
    EXPECT_EQ(p.length, 2 + 3 + 4);
    EXPECT_EQ(r.view(), "1xyz");
    // The failing '1' is tested once, and "xyz" after it is not tested at all.
    EXPECT_EQ(seen, (std::vector<Char>{0xE9, 0x4E2D, 0x1F600, U'1'}));
}

TEST(TextPrivate, SpanAsciiTestsBytes) {
    std::vector<Word8> seen;
    Text t(U"ab\u00e9c");
    auto [p, r] = P::spanAscii_([&](Word8 b) { seen.push_back(b); return b < 0x80; }, t);
    EXPECT_EQ(p.view(), "ab");
    EXPECT_EQ(r.view(), utf8(U"\u00e9c"));
    // The predicate is given raw bytes: 0xC3 is the first byte of U+00E9. Since it is refused, the
    // split falls before the whole character and not inside it.
    EXPECT_EQ(seen, bytes({'a', 'b', 0xC3}));
    auto [all, none] = P::spanAscii_([](Word8) { return true; }, t);
    EXPECT_EQ(all.length, t.length);
    EXPECT_TRUE(isShared(none));
}

TEST(TextPrivate, RunTextFinishesTheArray) {
    Text t = P::runText([](auto done) {
        A::MutableByteArray m = A::new_(16);
        std::memcpy(m.data(), "hello", 5);
        return done(m, 5);
    });
    EXPECT_EQ(t.view(), "hello");
    EXPECT_EQ(t.offset, 0);
    // 16 bytes were allocated but done was told 5, so the finished array is cut to the 5 bytes
    // written.
    EXPECT_EQ(t.array.size(), 5);
    Text e = P::runText([](auto done) { return done(A::new_(8), 0); });
    EXPECT_TRUE(isShared(e));
}

}  // namespace private_test_cpp
