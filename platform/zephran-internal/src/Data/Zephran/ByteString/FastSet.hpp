#pragma once
// Sets of bytes built from class strings: a 256-bit map, one lookup per byte.
#include "qz/Types.hpp"

#include <string>

#include <cstdint>

namespace qz::Data::Zephran::ByteString::FastSet {

// The character type, not the namespace Data::Char of the character tests.
using Char = qz::Char;

class FastSet {
public:
    constexpr FastSet() = default;
    constexpr bool member(Word8 b) const noexcept { return (bits_[b >> 6] >> (b & 63)) & 1; }
    constexpr void insert(Word8 b) noexcept { bits_[b >> 6] |= std::uint64_t{1} << (b & 63); }
    friend bool operator==(const FastSet&, const FastSet&) = default;

private:
    std::uint64_t bits_[4]{};
};

// The bytes of a class string. A character above U+00FF stands for its low 8 bits, and so do
// the ends of a range (the range is taken over the code points, then reduced).
FastSet charClass(const std::u32string& s);
inline bool memberWord8(const FastSet& s, Word8 b) noexcept { return s.member(b); }

} // namespace qz::Data::Zephran::ByteString::FastSet
