/*
 * Checks the unit conversions of both native string types, then decoding of Windows strings
 * through each codec. Expected values are written as raw bytes, so a swapped byte order cannot
 * cancel out in a round trip.
 */
#include "System/OsString/Encoding.hpp"
#include "System/OsString/Internal/Types.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

namespace types_test_cpp {

using namespace qz::System::OsString::Internal::Types;

namespace {
// gtest prints plain strings only; the bytes are carried over unchanged.
std::string bytes(const std::u8string& u) { return std::string(u.begin(), u.end()); }
} // namespace

TEST(OsStringTypes, PosixUnitsRoundTripEveryByte) {
    std::u8string all;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char8_t>(b));
    PosixString p = PosixString::fromUnits(all);
    EXPECT_EQ(p.getPosixString.size(), 256u);
    EXPECT_EQ(bytes(p.units()), bytes(all));
    EXPECT_TRUE(PosixString::fromUnits(u8"").units().empty());
}

TEST(OsStringTypes, WindowsUnitsAreLittleEndianPairs) {
    // U+D800 stands alone here: the unit conversion must carry it through, although the strict
    // codec refuses it.
    WindowsString w = WindowsString::fromUnits(u"A\u20AC\xD800");
    const ShortByteString expect{0x41, 0x00, 0xAC, 0x20, 0x00, 0xD8};
    EXPECT_EQ(w.getWindowsString, expect);
    EXPECT_EQ(w.units(), std::u16string(u"A\u20AC\xD800"));
}

TEST(OsStringTypes, WindowsOddLengthRaises) {
    WindowsString w{ShortByteString{0x41, 0x00, 0x42}};
    try {
        (void)w.units();
        FAIL();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "System.OsString.Windows: odd byte length 3 is not a sequence of 16-bit units");
    }
}

// A native Windows string decoded with the caller's encoding: its bytes as that encoding reads
// them; an odd length is refused before any decoding.
TEST(OsStringEncoding, DecodeWithWindowsReadsTheBytesInTheGivenEncoding) {
    namespace E = qz::System::OsString::Encoding;
    struct Case {
        const char* name;
        E::TextEncoding enc;
        ShortByteString in;
        std::u32string out;
    };
    // In the first row, bytes 3D D8 00 DE are the units D83D DE00, a surrogate pair for U+1F600.
    // The second row gives its length, 3, because the zero character would otherwise end the
    // literal early.
    const Case cases[] = {
        {"utf-16le", E::utf16le(), {0x41, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}, U"A\u20AC\U0001F600"},
        {"utf-8", E::utf8(), {0x41, 0x00, 0xC3, 0xA9}, std::u32string(U"A\0\u00E9", 3)},
        {"latin-1", E::latin1(), {0xE9, 0xFF}, U"\u00E9\u00FF"},
        {"empty", E::utf16le(), {}, U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = E::decodeWithWindows(c.enc, WindowsString{c.in});
        ASSERT_TRUE(r.isRight());
        EXPECT_EQ(r.right(), c.out);
        // Only UTF-16 gives the same bytes back: a byte codec makes one 16-bit unit per byte, so
        // Latin-1 E9 FF would return as E9 00 FF 00.
        if (c.enc.codec == E::TextEncoding::Codec::Utf16LE) {
            const auto back = E::encodeWithWindows(c.enc, c.out);
            ASSERT_TRUE(back.isRight());
            EXPECT_EQ(back.right().getWindowsString, c.in);
        }
    }
    // The unit D801 is followed by 0061, not a low surrogate, and the error reports its low byte,
    // 01.
    const auto lone = E::decodeWithWindows(E::utf16le(), WindowsString{ShortByteString{0x01, 0xD8, 0x61, 0x00}});
    ASSERT_TRUE(lone.isLeft());
    EXPECT_EQ(E::showEncodingException(lone.left()), "lone surrogate in UTF-16 input at byte 0x01");
    // C3 opens a two-byte sequence, but 28 is no continuation byte.
    const auto bad = E::decodeWithWindows(E::utf8(), WindowsString{ShortByteString{0xC3, 0x28}});
    EXPECT_TRUE(bad.isLeft());
    try {
        (void)E::decodeWithWindows(E::utf16le(), WindowsString{ShortByteString{0x41, 0x00, 0x42}});
        FAIL();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "System.OsString.Windows: odd byte length 3 is not a sequence of 16-bit units");
    }
}

} // namespace types_test_cpp
