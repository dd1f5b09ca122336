#pragma once
// The inner loops that turn 16-bit code units and Latin-1 bytes into UTF-8, and that sort and
// patch UTF-8 with invalid bytes in it: a portable one, and vector ones chosen at run time by
// what the processor has. Each converts a prefix of its input and stops before the first unit
// it does not take (a surrogate), or anywhere earlier; the caller goes on from there with its
// own general step.
#include "qz/Types.hpp"

namespace qz::Data::Text::Internal::Encoding::Widen {

// A block of UTF-8 that starts at a character boundary, up to the first byte that may begin a
// character longer than two bytes: how many bytes that is (one less when the last of them
// begins a pair that the next byte completes), and the mask of those bytes that belong to no
// whole character.
struct PairBlock {
    Int covered;
    Word64 bad;
};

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
    // The block of the 64 bytes at p (65 readable).
    PairBlock (*pairBlock)(const Word8* p) noexcept;
    // Blocks one after another from p, each through replace3: the number of bytes taken. Goes
    // on while 80 of the n bytes remain, 3 * 64 + 32 of the `room` bytes at q are left, and
    // `clean` (the bytes since the last bad one, carried in and out) is below 64; stops before
    // a block that covers nothing. q moves past what was written.
    Int (*replaceBlocks3)(const Word8* p, Int n, const Word8* rep, Word8*& q, Int room, Int& clean) noexcept;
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
// The AVX2 loops (SSSE3 ones where AVX2 gains nothing), or null where the processor lacks
// AVX2, BMI2 or POPCNT.
const Kernels* avx2() noexcept;
// The fastest this processor runs.
const Kernels& chosen() noexcept;

} // namespace qz::Data::Text::Internal::Encoding::Widen
