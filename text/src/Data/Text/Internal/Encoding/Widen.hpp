#pragma once
// The inner loops that turn 16-bit code units and Latin-1 bytes into UTF-8: a portable one,
// and vector ones chosen at run time by what the processor has. Each converts a prefix of its
// input and stops before the first unit it does not take (a surrogate), or anywhere earlier;
// the caller goes on from there with its own general step.
#include "qz/Types.hpp"

namespace qz::Data::Text::Internal::Encoding::Widen {

struct Kernels {
    const char* name;
    // Units of UTF-16 at p (little- or big-endian), at most `units` of them: the number taken.
    // q has room for three bytes per unit plus 16 and moves past what was written.
    Int (*utf16le)(const Word8* p, Int units, Word8*& q) noexcept;
    Int (*utf16be)(const Word8* p, Int units, Word8*& q) noexcept;
    // Latin-1 bytes, at most n: the number taken. q has room for two bytes per byte plus 16.
    Int (*latin1)(const Word8* p, Int n, Word8*& q) noexcept;
    // The n bytes at p (n at most 64, with 16 more readable behind them), each byte whose bit
    // is set in `bad` replaced by the three bytes of rep. q has room for three bytes per byte
    // plus 32 and moves past what was written.
    void (*replace3)(const Word8* p, Int n, Word64 bad, const Word8* rep, Word8*& q) noexcept;
    // Valid UTF-8 at p, at most n bytes, as UTF-16 units (little- or big-endian): the number
    // of bytes taken, stopping before a character outside the basic plane or the end of a
    // character cut by n. q has room for two bytes per byte plus 16.
    Int (*toUtf16le)(const Word8* p, Int n, Word8*& q) noexcept;
    Int (*toUtf16be)(const Word8* p, Int n, Word8*& q) noexcept;
};

// The portable loops.
const Kernels& portable() noexcept;
// The SSSE3 loops, or null where the processor lacks SSSE3.
const Kernels* ssse3() noexcept;
// The fastest this processor runs.
const Kernels& chosen() noexcept;

} // namespace qz::Data::Text::Internal::Encoding::Widen
