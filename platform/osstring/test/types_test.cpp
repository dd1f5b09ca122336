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
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char8_t>(b));
    PosixString p = PosixString::fromUnits(all);
    EXPECT_EQ(p.getPosixString.size(), 256u);
    EXPECT_EQ(bytes(p.units()), bytes(all));
    EXPECT_TRUE(PosixString::fromUnits(u8"").units().empty());
}

TEST(OsStringTypes, WindowsUnitsAreLittleEndianPairs) {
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

} // namespace types_test_cpp
