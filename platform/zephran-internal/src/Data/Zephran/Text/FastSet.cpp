/*
 * Builds a character set in two parts, a bitmap for code points below 256 and sorted, merged
 * ranges for the rest. charClass and fromList both go through ofRanges, whose ordering
 * memberHigh's binary search depends on.
 */
#include "Data/Zephran/Text/FastSet.hpp"

#include "Data/Zephran/ClassString.hpp"

#include <algorithm>

namespace qz::Data::Zephran::Text::FastSet {

FastSet FastSet::ofRanges(std::vector<std::pair<Char, Char>> rs) {
    FastSet r;
    std::vector<std::pair<Char, Char>> high;
    for (auto [lo, hi] : rs) {
        for (Char c = lo; c <= hi && c < 256; ++c) r.latin1_[c >> 6] |= std::uint64_t{1} << (c & 63);
        // A range crossing the boundary is split: (250, 300) sets bits 250 to 255 and stores (256,
        // 300).
        if (hi >= 256) high.emplace_back(std::max<Char>(lo, 256), hi);
    }
    std::sort(high.begin(), high.end());
    for (auto& x : high) {
        // The + 1 also joins ranges that only touch: (300, 310) and (311, 320) become (300, 320).
        if (!r.high_.empty() && x.first <= r.high_.back().second + 1) r.high_.back().second = std::max(r.high_.back().second, x.second);
        else r.high_.push_back(x);
    }
    return r;
}

bool FastSet::memberHigh(Char c) const noexcept {
    // Finds the first range starting above c, so only the one before it can hold c.
    auto it = std::upper_bound(high_.begin(), high_.end(), c, [](Char x, const std::pair<Char, Char>& r) { return x < r.first; });
    return it != high_.begin() && c <= std::prev(it)->second;
}

FastSet charClass(const std::u32string& s) { return FastSet::ofRanges(Zephran::FastSet::classRanges(s)); }

FastSet fromList(const std::u32string& cs) {
    std::vector<std::pair<Char, Char>> rs;
    rs.reserve(cs.size());
    for (Char c : cs) rs.emplace_back(c, c);
    return FastSet::ofRanges(std::move(rs));
}

} // namespace qz::Data::Zephran::Text::FastSet
