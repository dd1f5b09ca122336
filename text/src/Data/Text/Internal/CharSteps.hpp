#pragma once
// Character steps over the UTF-8 bytes of a text, shared by the inline templates of
// Data.Text. The bytes are trusted: a Text always holds well-formed UTF-8.
#include "qz/Utf8.hpp"
#include "qz/Types.hpp"

#include <bit>

namespace qz::Data::Text::Internal::CharSteps {
using qz::Char;

// Width of the character whose first byte is b (1 when the top bit is clear).
inline Int widthOfLead(Word8 b) noexcept {
    const int n = std::countl_one(b);
    return n == 0 ? 1 : n;
}

// The character starting at p; its width is stored in w.
inline Char decodeFwd(const Word8* p, Int& w) noexcept {
    const Word8 b = p[0];
    if (b < 0x80) { w = 1; return Char(b); }
    if (b < 0xE0) { w = 2; return Char((Word32(b) - 0xC0) * 64 + (Word32(p[1]) - 0x80)); }
    if (b < 0xF0) {
        w = 3;
        return Char((Word32(b) - 0xE0) * 4096 + (Word32(p[1]) - 0x80) * 64 + (Word32(p[2]) - 0x80));
    }
    w = 4;
    return Char((Word32(b) - 0xF0) * 262144 + (Word32(p[1]) - 0x80) * 4096 + (Word32(p[2]) - 0x80) * 64 +
                (Word32(p[3]) - 0x80));
}

// The character whose last byte is at p; its width is stored in w. At most three bytes
// before p are read.
inline Char decodeBack(const Word8* p, Int& w) noexcept {
    if (p[0] < 0x80) { w = 1; return Char(p[0]); }
    if (p[-1] >= 0xC0) w = 2;
    else if (p[-2] >= 0xC0) w = 3;
    else w = 4;
    Int ignored;
    return decodeFwd(p - (w - 1), ignored);
}

inline Int utf8Width(Char c) noexcept { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes c (already passed through `safe`) at p and returns its width.
inline Int encode(Word8* p, Char c) noexcept {
    return qz::putUtf8(c, p) - p;
}

} // namespace qz::Data::Text::Internal::CharSteps
