/*
 * Splits a class string into inclusive ranges, in order and unmerged.
 */
#include "Data/Zephran/ClassString.hpp"

namespace qz::Data::Zephran::FastSet {

std::vector<std::pair<Char, Char>> classRanges(const std::u32string& s) {
    std::vector<std::pair<Char, Char>> r;
    std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        // "a-" yields two single characters; "c-a" is consumed but yields nothing.
        if (i + 2 < n && s[i + 1] == U'-') {
            if (s[i] <= s[i + 2]) r.emplace_back(s[i], s[i + 2]);
            i += 3;
        } else {
            r.emplace_back(s[i], s[i]);
            ++i;
        }
    }
    return r;
}

} // namespace qz::Data::Zephran::FastSet
