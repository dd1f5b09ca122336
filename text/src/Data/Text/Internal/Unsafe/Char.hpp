#pragma once
// Unchecked character operations of the text writers.
#include "Data/Text/Array.hpp"
#include "qz/Types.hpp"

namespace qz::Data::Text::Internal::Unsafe::Char {

constexpr Int ord(qz::Char c) noexcept { return static_cast<Int>(c); }

// The character of a code point, with no range or surrogate check.
constexpr qz::Char unsafeChr8(Word8 w) noexcept { return qz::Char(w); }
constexpr qz::Char unsafeChr16(Word16 w) noexcept { return qz::Char(w); }
constexpr qz::Char unsafeChr32(Word32 w) noexcept { return qz::Char(w); }

// Writes the UTF-8 form of c at byte index i and returns the bytes written (1 to 4). No
// bounds or surrogate check: c went through `safe` or came out of a valid text.
inline Int unsafeWrite(Array::MutableByteArray& m, Int i, qz::Char c) noexcept {
    Word8* p = m.data() + i;
    if (c < 0x80) {
        p[0] = Word8(c);
        return 1;
    }
    if (c < 0x800) {
        p[0] = Word8(0xC0 + (c >> 6));
        p[1] = Word8(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        p[0] = Word8(0xE0 + (c >> 12));
        p[1] = Word8(0x80 | ((c >> 6) & 0x3F));
        p[2] = Word8(0x80 | (c & 0x3F));
        return 3;
    }
    p[0] = Word8(0xF0 + (c >> 18));
    p[1] = Word8(0x80 | ((c >> 12) & 0x3F));
    p[2] = Word8(0x80 | ((c >> 6) & 0x3F));
    p[3] = Word8(0x80 | (c & 0x3F));
    return 4;
}

} // namespace qz::Data::Text::Internal::Unsafe::Char
