#pragma once
// UTF-8 conversion between byte strings and character strings.
#include "qz/Show.hpp"

#include <string>
#include <string_view>

namespace qz {

// Surrogates and values above U+10FFFF, which have no UTF-8 form, become U+FFFD.
std::string toUtf8(std::u32string_view s);

// Each maximal ill-formed subsequence (a bad byte, a truncated, overlong or surrogate
// sequence) becomes one U+FFFD.
String fromUtf8(std::string_view s);

// The length of the well-formed UTF-8 sequence that starts with byte b, 0 for a byte no
// sequence starts with. lo and hi bound its second byte: the range excludes overlong forms,
// surrogates and values above U+10FFFF.
inline int utf8SequenceLength(unsigned char b, unsigned char& lo, unsigned char& hi) noexcept {
    lo = 0x80;
    hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) {
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
        return 4;
    }
    return 0;
}

// Writes the UTF-8 form of c (a scalar value: no surrogate, at most U+10FFFF) at out and
// returns the end of what was written (1 to 4 bytes). With Replace, any code point is taken and
// a surrogate or a value above U+10FFFF is written as U+FFFD; only the three-byte branch tests
// for them, so the others cost nothing more.
template <bool Replace = false, class Byte>
inline Byte* putUtf8(Char c, Byte* out) noexcept {
    if (c < 0x80) {
        *out++ = static_cast<Byte>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<Byte>(0xC0 | (c >> 6));
        *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
    } else if (c < 0x10000 || (Replace && c > 0x10FFFF)) {
        if constexpr (Replace)
            if ((c & 0xFFFFF800) == 0xD800 || c > 0x10FFFF) c = 0xFFFD;
        *out++ = static_cast<Byte>(0xE0 | (c >> 12));
        *out++ = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<Byte>(0xF0 | (c >> 18));
        *out++ = static_cast<Byte>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace qz
