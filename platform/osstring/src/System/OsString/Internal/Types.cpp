/*
 * Converts native strings to and from code units. POSIX bytes are copied one for one; Windows
 * units are split and rebuilt with masks and shifts, so the stored order is low byte first
 * whatever the host's byte order.
 */
#include "System/OsString/Internal/Types.hpp"

#include "qz/Exception.hpp"

#include <cstring>
#include <vector>

namespace qz::System::OsString::Internal::Types {

std::u8string PosixString::units() const {
    std::u8string r(getPosixString.size(), u8'\0');
    // An empty string may have a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (!r.empty()) std::memcpy(r.data(), getPosixString.data(), r.size());
    return r;
}

PosixString PosixString::fromUnits(std::u8string_view u) {
    return {ShortByteString(reinterpret_cast<const Word8*>(u.data()), u.size())};
}

void WindowsString::checkEven() const {
    std::size_t n = getWindowsString.size();
    if (n % 2 != 0)
        throw ErrorCall("System.OsString.Windows: odd byte length " + std::to_string(n) +
                        " is not a sequence of 16-bit units");
}

std::u16string WindowsString::units() const {
    checkEven();
    std::size_t n = getWindowsString.size();
    const Word8* p = getWindowsString.data();
    std::u16string r(n / 2, u'\0');
    // Bytes AC 20 give 0xAC | 0x20 << 8 = 0x20AC; surrogates are not checked for pairing.
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    return r;
}

WindowsString WindowsString::fromUnits(std::u16string_view u) {
    std::vector<Word8> b(u.size() * 2, 0);
    for (std::size_t i = 0; i < u.size(); ++i) {
        b[2 * i] = static_cast<Word8>(u[i] & 0xFF);
        b[2 * i + 1] = static_cast<Word8>(u[i] >> 8);
    }
    return {ShortByteString(b.data(), b.size())};
}

} // namespace qz::System::OsString::Internal::Types
