#pragma once
// UTF-32 code units: the test the decoders apply and the step that judges the bytes at a
// position (an error gives up one byte, and decoding resumes at the next one).
#include "Data/Text/Internal/Encoding/Utf16.hpp"
#include "qz/Types.hpp"

namespace qz::Data::Text::Internal::Encoding::Utf32 {
using qz::Char;

// A scalar value: no surrogate, nothing above U+10FFFF.
constexpr bool validate(Word32 x) noexcept { return x < 0xD800 || (x > 0xDFFF && x <= 0x10FFFF); }

using Utf16::UnitStep;

template <bool BigEndian>
constexpr Word32 unitAt(const Word8* p) noexcept {
    return BigEndian ? (Word32(p[0]) << 24) | (Word32(p[1]) << 16) | (Word32(p[2]) << 8) | p[3]
                     : Word32(p[0]) | (Word32(p[1]) << 8) | (Word32(p[2]) << 16) | (Word32(p[3]) << 24);
}

template <bool BigEndian>
constexpr UnitStep step(const Word8* p, Int avail, bool atEnd) noexcept {
    if (avail < 4) return atEnd ? UnitStep{1, 0, false, false} : UnitStep{0, 0, false, true};
    Word32 w = unitAt<BigEndian>(p);
    if (validate(w)) return {4, Char(w), true, false};
    return {1, 0, false, false};
}

} // namespace qz::Data::Text::Internal::Encoding::Utf32
