/*
 * Checks the UTF-8 kernels that turn a character count into a byte length, reverse a text by
 * characters and find the length of a leading ASCII run, along with the size conversions beside
 * them. Most inputs go through sliceOf, and the raw kernels receive the array with the slice's own
 * offset and length, so expected results count from the slice's start, not the array's.
 */
#include "Data/Text/Internal/IsAscii.hpp"
#include "Data/Text/Internal/Measure.hpp"
#include "Data/Text/Internal/Reverse.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

namespace measure_reverse_ascii_test_cpp {

using namespace textcore;
namespace Me = qz::Data::Text::Internal::Measure;
namespace Re = qz::Data::Text::Internal::Reverse;
namespace As = qz::Data::Text::Internal::IsAscii;
using qz::Data::ByteString::ByteString;
using qz::Data::Text::Internal::empty;

TEST(TextMeasure, CharacterCountsToBytes) {
    struct Case {
        std::vector<Word8> bytes;
        Me::CSize n;
        qz::Int64 r;
    };
    // A positive result is the byte length of the first n characters; a negative one is minus the
    // number of characters in a text that has fewer than n. For the five bytes of U+00E9 and
    // U+20AC, n = 2 gives 5 and n = 3 gives -2. Zero is ambiguous: it comes from n = 0 and also
    // from an empty text asked for 5.
    const Case cases[] = {
        {bytes({'a', 'b', 'c'}), 2, 2},
        {bytes({'a', 'b', 'c'}), 3, 3},
        {bytes({'a', 'b', 'c'}), 4, -3},
        {bytes({'a', 'b', 'c'}), 0, 0},
        {bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC}), 1, 2},
        {bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC}), 2, 5},
        {bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC}), 3, -2},
        {bytes({}), 0, 0},
        {bytes({}), 5, 0},
    };
    for (const Case& c : cases) {
        Text t = sliceOf(c.bytes, 7, 'z');
        EXPECT_EQ(Me::measure_off(t.array, Me::CSize(t.offset), Me::CSize(t.length), c.n), c.r) << c.n;
    }
    // Long slices at odd offsets, across the kernel's blocks.
    std::u32string s;
    // Each run of five characters takes 4 + 2 + 1 + 1 + 1 = 9 bytes, so wide characters drift
    // across block boundaries; the whole text is 540 bytes.
    for (int i = 0; i < 300; ++i) s.push_back(i % 5 == 0 ? char32_t(0x1F600) : i % 5 == 1 ? char32_t(0xE9) : char32_t('a'));
    Text t = sliceOf(bytesOf(utf8(s)), 13, 'q');
    qz::Int64 bytesSoFar = 0;
    for (std::size_t n = 0; n <= s.size(); ++n) {
        ASSERT_EQ(Me::measure_off(t.array, Me::CSize(t.offset), Me::CSize(t.length), n), bytesSoFar) << n;
        // Added after the check, so bytesSoFar covers exactly the n characters before s[n].
        if (n < s.size()) bytesSoFar += s[n] < 0x80 ? 1 : s[n] < 0x800 ? 2 : s[n] < 0x10000 ? 3 : 4;
    }
    EXPECT_EQ(Me::measure_off(t.array, Me::CSize(t.offset), Me::CSize(t.length), s.size() + 1), -qz::Int64(s.size()));
}

TEST(TextReverse, ByCharacters) {
    // Characters of one, two and three bytes swap places while the bytes inside each keep their
    // order.
    Text r = Re::reverse(sliceOf(bytes({0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}), 3, 'x'));
    EXPECT_EQ(bytesOf(r), bytes({0xE2, 0x82, 0xAC, 0xC3, 0xA9, 0x61}));
    EXPECT_EQ(r.offset, 0);
    EXPECT_EQ(r.array.size(), 6);
    Text four = sliceOf(bytes({0xF0, 0x9F, 0x98, 0x80, 'b'}));
    EXPECT_EQ(bytesOf(Re::reverse(four)), bytes({'b', 0xF0, 0x9F, 0x98, 0x80}));
    Text twice = Re::reverse(Re::reverse(four));
    EXPECT_EQ(bytesOf(twice), bytesOf(four));
    EXPECT_TRUE(Re::reverse(empty()).array.sameArray(empty().array));
    // The kernel called directly gives a zero-length text with its own array, whereas reverse
    // returns the shared empty one.
    Text none = Re::reverseNonEmpty(empty());
    EXPECT_EQ(none.length, 0);
    EXPECT_FALSE(none.array.sameArray(empty().array));
}

TEST(TextIsAscii, TextsAndByteStrings) {
    struct Case {
        std::vector<Word8> bytes;
        bool ascii;
    };
    std::vector<Word8> sixteenThenE9(16, 'a');
    sixteenThenE9.push_back(0xC3);
    sixteenThenE9.push_back(0xA9);
    const Case cases[] = {
        {bytes({}), true},         {bytes({0x00}), true},       {bytes({0x7F}), true},
        {bytes({0xC2, 0x80}), false}, {sixteenThenE9, false}, {std::vector<Word8>(100, 'q'), true},
    };
    // The 0xFF handed to sliceOf is not ASCII, so reading outside the slice would spoil the true
    // cases.
    for (const Case& c : cases) EXPECT_EQ(As::isAscii(sliceOf(c.bytes, 5, 0xFF)), c.ascii) << c.bytes.size();
    EXPECT_TRUE(As::isAscii(empty()));

    EXPECT_EQ(As::asciiPrefixLength(ByteString(std::string_view("abc"))), 3);
    EXPECT_EQ(As::asciiPrefixLength(ByteString(std::string_view("ab\xC3\xA9"))), 2);
    EXPECT_EQ(As::asciiPrefixLength(ByteString(std::string_view("\x80" "abc"))), 0);
    EXPECT_EQ(As::asciiPrefixLength(ByteString()), 0);
    std::string longer(40, 'z');
    longer[33] = char(0xFF);
    EXPECT_EQ(As::asciiPrefixLength(ByteString(std::string_view(longer))), 33);
    Text t = sliceOf(bytes({'a', 'b', 0x80, 'c'}), 2, 0x80);
    EXPECT_EQ(As::c_is_ascii_offset(t.array, As::CSize(t.offset), As::CSize(t.length)), 2u);
    EXPECT_EQ(As::c_is_ascii(t.bytes(), t.bytes() + t.length), 2u);
}

TEST(TextIsAscii, SizeConversions) {
    // Conversion wraps modulo the size type's range, so -1 becomes all ones and converts back
    // unchanged.
    EXPECT_EQ(As::intToCSize(-1), ~As::CSize(0));
    EXPECT_EQ(As::cSizeToInt(As::intToCSize(-1)), -1);
    EXPECT_EQ(As::cSizeToInt(As::CSize(1) << 63), INT64_MIN);
    EXPECT_EQ(As::intToCSize(42), 42u);
}

}  // namespace measure_reverse_ascii_test_cpp
