#pragma once
// Native path strings: a POSIX string is the bytes the kernel takes; a Windows string is
// 16-bit units stored as little-endian byte pairs. Both wrap one short byte string.
#include "Data/ByteString/Short.hpp"

#include <string>
#include <string_view>

namespace qz::System::OsString::Internal::Types {

using ShortByteString = Data::ByteString::Short::ShortByteString;

struct PosixChar {
    Word8 getPosixChar;
    friend auto operator<=>(const PosixChar&, const PosixChar&) = default;
};

struct WindowsChar {
    Word16 getWindowsChar;
    friend auto operator<=>(const WindowsChar&, const WindowsChar&) = default;
};

struct PosixString {
    ShortByteString getPosixString;

    // The bytes as units of the path rules: a copy, or a view of the value's own bytes.
    std::u8string units() const;
    std::u8string_view unitView() const noexcept {
        return {reinterpret_cast<const char8_t*>(getPosixString.data()), getPosixString.size()};
    }
    static PosixString fromUnits(std::u8string_view u);

    friend bool operator==(const PosixString&, const PosixString&) = default;
    friend auto operator<=>(const PosixString& a, const PosixString& b) { return a.getPosixString <=> b.getPosixString; }
};

struct WindowsString {
    ShortByteString getWindowsString; // an even number of bytes, each unit low byte first

    // The 16-bit units; raises when the byte length is odd.
    std::u16string units() const;
    // Raises "System.OsString.Windows: odd byte length N is not a sequence of 16-bit units"
    // when the byte length is odd.
    void checkEven() const;
    static WindowsString fromUnits(std::u16string_view u);

    friend bool operator==(const WindowsString&, const WindowsString&) = default;
    friend auto operator<=>(const WindowsString& a, const WindowsString& b) { return a.getWindowsString <=> b.getWindowsString; }
};

using PosixPath = PosixString;
using WindowsPath = WindowsString;

// The native string of this platform is its POSIX string: one representation, so that
// passing a path between the native and the POSIX operations converts nothing.
using OsChar = PosixChar;
using OsString = PosixString;
using OsPath = OsString;

} // namespace qz::System::OsString::Internal::Types
