/*
 * Checks UTF-8 validation through its array, byte string and C entry points. Small cases with
 * known answers fix the rules at the edges of the encoding. The larger tests generate input and
 * take the expected answer from referenceValid, which steps the automaton one byte at a time. The
 * random generators have fixed seeds, so a failure comes back on the next run.
 */
#include "Data/Text/Internal/Validate.hpp"
#include "Data/Text/Internal/Validate/Native.hpp"
#include "qz_text_cbits.h"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

#include <random>

namespace validate_test_cpp {

using namespace textcore;
namespace V = qz::Data::Text::Internal::Validate;
namespace N = qz::Data::Text::Internal::Validate::Native;
namespace BS = qz::Data::ByteString;

namespace {

// The automaton stepped one byte at a time, straight from the tables.
bool referenceValid(const Word8* p, size_t n) {
    // State 0 is both the start and the only accepting state. Each byte is mapped to its class,
    // and the sum of state and class indexes the transition table. Input that is malformed or
    // stops inside a character ends in another state; empty input never leaves 0 and is valid.
    Word8 s = 0;
    for (size_t i = 0; i < n; ++i) s = _qz_text_utf8_transition[Word8(s + _qz_text_utf8_class[p[i]])];
    return s == 0;
}

A::ByteArray pinnedArrayOf(const std::vector<Word8>& v) {
    A::MutableByteArray m = A::newPinned(static_cast<Int>(v.size()));
    // An empty vector may give a null data pointer, which must not be passed to memcpy even for
    // zero bytes.
    if (!v.empty()) std::memcpy(m.data(), v.data(), v.size());
    return A::unsafeFreeze(std::move(m));
}

// Every entry point on the same bytes.
void expectAll(const std::vector<Word8>& v, bool valid) {
    // The trace adds the input bytes to any failure below, since the same expectations serve every
    // case.
    SCOPED_TRACE(::testing::PrintToString(v));
    const Int n = static_cast<Int>(v.size());
    A::ByteArray a = arrayOf(v);
    EXPECT_EQ(V::isValidUtf8ByteArray(a, 0, n), valid);
    // The pinned and unpinned entry points both receive this one array: the choice between them
    // must not change the answer.
    EXPECT_EQ(V::isValidUtf8ByteArrayPinned(a, 0, n), valid);
    EXPECT_EQ(V::isValidUtf8ByteArrayUnpinned(a, 0, n), valid);
    EXPECT_EQ(N::isValidUtf8ByteArrayLomen(a, 0, n), valid);
    BS::ByteString bs(v);
    EXPECT_EQ(N::isValidUtf8ByteStringLomen(bs), valid);
    EXPECT_EQ(V::isValidUtf8ByteString(bs), valid);
}

} // namespace

TEST(TextValidate, SmallCases) {
    struct Case {
        std::vector<Word8> in;
        bool valid;
    };
    // The three-byte and four-byte cases sit on both sides of each limit. ED 9F BF is U+D7FF, the
    // last character before the surrogates, and ED A0 80 would be U+D800. F4 8F BF BF is U+10FFFF,
    // and F4 90 80 80 would lie one past it. C0 80, E0 9F BF and F0 8F BF BF are overlong forms of
    // U+0000, U+07FF and U+FFFF.
    const Case cases[] = {
        {{}, true},
        {bytes({0xE2, 0x82}), false},
        {bytes({0xE2, 0x82, 0xAC}), true},
        {bytes({0xC0, 0x80}), false},
        {bytes({0xED, 0xA0, 0x80}), false},
        {bytes({0xED, 0x9F, 0xBF}), true},
        {bytes({0xF4, 0x8F, 0xBF, 0xBF}), true},
        {bytes({0xF4, 0x90, 0x80, 0x80}), false},
        {bytes({0xF0, 0x8F, 0xBF, 0xBF}), false},
        {bytes({0xE0, 0x9F, 0xBF}), false},
        {bytes({0x80}), false},
        {bytes({'a', 0xC3}), false},
        {bytes({0xFF}), false},
        {bytes({0x00, 0x7F}), true},
    };
    for (const Case& c : cases) expectAll(c.in, c.valid);
}

TEST(TextValidate, SlicesAreJudgedOnTheirOwnBytes) {
    A::ByteArray a = arrayOf(bytes({0xE2, 0x82, 0xAC}));
    EXPECT_FALSE(V::isValidUtf8ByteArray(a, 1, 2)); // starts on a continuation byte
    EXPECT_TRUE(V::isValidUtf8ByteArray(a, 0, 3));
    // An empty slice is valid wherever it starts, even inside a character or, as in the next
    // check, at the very end of the array.
    EXPECT_TRUE(V::isValidUtf8ByteArray(a, 2, 0));
    EXPECT_TRUE(N::isValidUtf8ByteArrayLomen(a, 3, 0));
    // A complete character followed by a cut one outside the slice.
    A::ByteArray b = arrayOf(bytes({'x', 'y', 0xE2}));
    EXPECT_TRUE(V::isValidUtf8ByteArray(b, 0, 2));
}

TEST(TextValidate, LongSlicesPinnedAndUnpinned) {
    // The array is large and entirely ASCII, so the second check can start at the odd offset 7 and
    // end well before the last byte.
    std::vector<Word8> v(200000, 'a');
    for (const A::ByteArray& a : {arrayOf(v), pinnedArrayOf(v)}) {
        EXPECT_TRUE(V::isValidUtf8ByteArray(a, 0, 200000)) << a.isPinned();
        EXPECT_TRUE(V::isValidUtf8ByteArray(a, 7, 150000));
    }
    v[199999] = 0xC3; // a cut character at the very end
    // The arrays are built again because the earlier ones hold the bytes from before the change.
    for (const A::ByteArray& a : {arrayOf(v), pinnedArrayOf(v)}) {
        EXPECT_FALSE(V::isValidUtf8ByteArray(a, 0, 200000)) << a.isPinned();
        // Leaving out the last byte makes the slice valid again, so the lead byte just outside it
        // must not be looked at.
        EXPECT_TRUE(V::isValidUtf8ByteArray(a, 0, 199999));
    }
}

TEST(TextValidate, AgreesWithTheAutomatonAtEveryAlignmentAndLength) {
    // Valid text with one byte changed, at every offset and length: the block paths of the
    // validator must agree with the byte-by-byte automaton wherever the damage falls.
    std::mt19937 g(2024);
    static const char32_t pool[] = {U'a', U'Z', 0xE9, 0x3B1, 0x20AC, 0x4E2D, 0xFFFD, 0x1F600, 0x10FFFF, 0xD7FF, 0xE000};
    static const Word8 damage[] = {0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xE0, 0xED, 0xF0, 0xF4, 0xF5, 0xFF, 0xA0, 0x90, 0x41};
    // Data starts at 64 + align, at most 127, and is at most 130 bytes long, so it ends by 257 and
    // leaves room on both sides.
    std::vector<Word8> buf(64 + 200 + 64);
    for (size_t len = 0; len <= 130; ++len) {
        std::string s;
        while (s.size() < len + 4) s += utf8(std::u32string(1, pool[g() % std::size(pool)]));
        // Sixty-four consecutive start addresses cover every alignment to a 64-byte block,
        // whatever the address of the buffer itself.
        for (size_t align = 0; align < 64; ++align) {
            for (int variant = 0; variant < 3; ++variant) {
                // Cutting at len may split the last character, so even the undamaged variant 0 can
                // be invalid.
                std::vector<Word8> v(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(len));
                // Damage does not always invalidate the text: 0x41 written over an ASCII letter
                // leaves it valid. The expected answer is therefore computed, not assumed.
                if (variant > 0 && len > 0) v[g() % len] = damage[g() % std::size(damage)];
                // Bytes beyond the copied range stay from earlier rounds, and the result must not
                // depend on them.
                std::copy(v.begin(), v.end(), buf.begin() + 64 + static_cast<std::ptrdiff_t>(align));
                const Word8* p = buf.data() + 64 + align;
                const bool expect = referenceValid(p, len);
                ASSERT_EQ(_qz_text_utf8_run(0, p, len) == 0, expect) << len << " " << align;
                ASSERT_EQ(V::isValidUtf8ByteString(BS::ByteString(p, len)), expect);
            }
        }
    }
}

TEST(TextValidate, RunResumesFromAnyState) {
    // The automaton run over two pieces ends where one run over both ends.
    const std::string s = utf8(U"a\u00e9\u20ac\U0001F600z");
    const Word8* p = reinterpret_cast<const Word8*>(s.data());
    for (size_t cut = 0; cut <= s.size(); ++cut) {
        // The state returned for the first piece is the starting state of the second. The text has
        // 11 bytes, so the cuts from 0 to 11 fall between characters, inside each longer one, and
        // at both ends.
        Word8 mid = _qz_text_utf8_run(0, p, cut);
        EXPECT_EQ(_qz_text_utf8_run(mid, p + cut, s.size() - cut), 0) << cut;
    }
    EXPECT_EQ(_qz_text_utf8_run(0, p, 2), 24);  // inside é
    // The byte here is an ASCII a, which state 0 would accept. Since rejection is permanent, a
    // caller feeding pieces can test the state once at the end.
    EXPECT_EQ(_qz_text_utf8_run(12, p, 1), 12); // reject stays
}

TEST(TextValidate, ShortSequencesAcrossBlockBoundaries) {
    // Every 2-byte sequence and a wide sample of 3- and 4-byte ones, set into ASCII at the
    // edges of the 32- and 64-byte blocks of the vector check.
    static const Word8 tails[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xE0, 0xF0, 0xFF};
    std::vector<Word8> buf(160, 'a');
    // The lambda returns a bool because the fatal assertions return without a value, which only a
    // void function allows; the caller asserts on the result.
    auto check = [&](size_t at, std::initializer_list<Word8> seq) {
        // Refilling removes the previous sequence, which could otherwise decide the answer.
        std::fill(buf.begin(), buf.end(), 'a');
        std::copy(seq.begin(), seq.end(), buf.begin() + static_cast<std::ptrdiff_t>(at));
        // The lengths stop at a block edge, right after the sequence, and in the ASCII that
        // follows it. A four-byte sequence at 126 is cut in half by length 128.
        for (size_t len : {size_t(128), at + seq.size(), size_t(160)}) {
            // Everything before `at` is ASCII, so the automaton is in its start state there.
            bool expect = referenceValid(buf.data() + at, len - at);
            if ((_qz_text_utf8_run(0, buf.data(), len) == 0) != expect) return false;
        }
        return true;
    };
    // From 31 and 63 a pair straddles the edge at 32 or 64. From 62 and 126 a pair ends exactly at
    // the edge and longer sequences cross it.
    for (size_t at : {size_t(31), size_t(62), size_t(63), size_t(126)}) {
        for (int b1 = 0x80; b1 < 0x100; ++b1)
            for (int b2 = 0; b2 < 0x100; ++b2) ASSERT_TRUE(check(at, {Word8(b1), Word8(b2)})) << at << " " << b1 << " " << b2;
        // Second bytes are limited to continuation bytes, as any other after these leads is
        // already wrong in the pair loop.
        for (int b1 = 0xE0; b1 < 0x100; ++b1)
            for (int b2 = 0x80; b2 < 0xC0; ++b2)
                for (Word8 b3 : tails) ASSERT_TRUE(check(at, {Word8(b1), Word8(b2), b3})) << at << " " << b1 << " " << b2;
        for (int b1 = 0xF0; b1 < 0xF8; ++b1)
            for (Word8 b2 : tails)
                for (Word8 b3 : tails)
                    for (Word8 b4 : tails) ASSERT_TRUE(check(at, {Word8(b1), b2, b3, b4})) << at << " " << b1;
    }
}

TEST(TextValidate, LongMixedTextWithDamageAnywhere) {
    std::mt19937 g(77);
    static const char32_t pool[] = {U'a', U' ', 0xE9, 0x3B1, 0x20AC, 0x4E2D, 0x1F600, 0x10FFFF, 0xD7FF, 0xE000, 0x800};
    std::string s;
    while (s.size() < 4096) s += utf8(std::u32string(1 + g() % 8, pool[g() % std::size(pool)]));
    std::vector<Word8> base(s.begin(), s.end());
    // The undamaged text must be valid first, or the comparisons below could agree on rejection
    // alone.
    EXPECT_TRUE(referenceValid(base.data(), base.size()));
    EXPECT_EQ(_qz_text_utf8_run(0, base.data(), base.size()), 0);
    static const Word8 damage[] = {0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xE0, 0xED, 0xF0, 0xF4, 0xF5, 0xFF, 0xA0, 0x90, 0x41};
    for (int round = 0; round < 2000; ++round) {
        std::vector<Word8> v = base;
        // The length runs from 64 to one less than the full size, and the damage is placed below
        // it, so the changed byte is always part of what is checked.
        size_t len = 64 + g() % (v.size() - 64);
        v[g() % len] = damage[g() % std::size(damage)];
        ASSERT_EQ(_qz_text_utf8_run(0, v.data(), len) == 0, referenceValid(v.data(), len)) << round;
    }
}

}  // namespace validate_test_cpp
