#pragma once
// UTF-16 code units: the tests the decoders apply and the step that judges the bytes at a
// position. After an error the strict and fused decoders resume one byte further on, so the
// bytes that follow are read at the shifted alignment; the lazy byte streams slide a
// four-byte window instead (Internal/Lazy/Encoding/Fusion.hpp).
#include "qz/Types.hpp"

namespace qz::Data::Text::Internal::Encoding::Utf16 {
using qz::Char;

// No surrogate.
constexpr bool validate1(Word16 x) noexcept { return x < 0xD800 || x > 0xDFFF; }
// A high surrogate followed by a low one (x2 is looked at only when x1 passes).
constexpr bool validate2(Word16 x1, Word16 x2) noexcept {
    return x1 >= 0xD800 && x1 <= 0xDBFF && x2 >= 0xDC00 && x2 <= 0xDFFF;
}
// The character of a pair that validate2 accepted.
constexpr Char chr2(Word16 x1, Word16 x2) noexcept { return Char(Word32(x1) * 0x400 + x2 - 0x35FDC00); }

// The judgement of the bytes at a position: a character (ok) or an error, and how many bytes
// it takes; or that more bytes are needed to decide.
struct UnitStep {
    Int consumed;
    Char c;
    bool ok;
    bool needMore;
};

template <bool BigEndian>
constexpr Word16 unitAt(const Word8* p) noexcept {
    return BigEndian ? Word16((p[0] << 8) | p[1]) : Word16(p[0] | (p[1] << 8));
}

// The bytes p[0 .. avail), at least one: atEnd says that no byte follows them. A unit cut by
// the end, a lone low surrogate and a high surrogate not followed by a low one are one error
// each, and an error gives up its first byte only: what follows it is judged again from the
// next byte.
template <bool BigEndian>
constexpr UnitStep step(const Word8* p, Int avail, bool atEnd) noexcept {
    if (avail < 2) return atEnd ? UnitStep{1, 0, false, false} : UnitStep{0, 0, false, true};
    Word16 u = unitAt<BigEndian>(p);
    if (validate1(u)) return {2, Char(u), true, false};
    if (u <= 0xDBFF) {
        if (avail < 4) return atEnd ? UnitStep{1, 0, false, false} : UnitStep{0, 0, false, true};
        Word16 u2 = unitAt<BigEndian>(p + 2);
        if (validate2(u, u2)) return {4, chr2(u, u2), true, false};
    }
    return {1, 0, false, false};
}

} // namespace qz::Data::Text::Internal::Encoding::Utf16
