#pragma once
// Sets of characters built from class strings: a map of the first 256 code points, and the
// rest as sorted, disjoint ranges searched by halves.
#include "qz/Types.hpp"

#include <string>

#include <cstdint>
#include <utility>
#include <vector>

namespace qz::Data::Zephran::Text::FastSet {

// The character type, not the namespace Data::Char of the character tests.
using Char = qz::Char;

class FastSet {
public:
    FastSet() = default;
    bool member(Char c) const noexcept {
        if (c < 256) return (latin1_[c >> 6] >> (c & 63)) & 1;
        return memberHigh(c);
    }
    // From ranges of code points, in any order, overlapping or not.
    static FastSet ofRanges(std::vector<std::pair<Char, Char>> rs);

private:
    bool memberHigh(Char c) const noexcept;
    std::uint64_t latin1_[4]{};
    std::vector<std::pair<Char, Char>> high_; // sorted, disjoint, all above U+00FF
};

FastSet charClass(const std::u32string& s);
FastSet fromList(const std::u32string& cs);
inline bool member(Char c, const FastSet& s) noexcept { return s.member(c); }

} // namespace qz::Data::Zephran::Text::FastSet
