#pragma once
// The word mixer behind every salted combination of the hashing framework.
#include "qz/Types.hpp"

namespace qz::Data::Hashable::Mix {

// mixHash a b: a is the salt, b the word mixed into it. Not symmetric. The 128-bit product
// folds both operands into each other, the byte swap of b moves its low (usually busiest)
// bits to the top, and MurmurHash3's 64-bit finaliser spreads the result.
constexpr Word mixHash(Word a, Word b) noexcept {
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    const Word hi = static_cast<Word>(p >> 64);
    const Word lo = static_cast<Word>(p);
    Word x = a + __builtin_bswap64(b) + (hi ^ lo);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

} // namespace qz::Data::Hashable::Mix
