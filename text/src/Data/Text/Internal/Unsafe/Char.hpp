#pragma once
// Unchecked character operations of the text writers.
#include "qz/Utf8.hpp"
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
    return qz::putUtf8(c, p) - p;
}

} // namespace qz::Data::Text::Internal::Unsafe::Char
