#include "Data/Zephran/ByteString/FastSet.hpp"

#include "Data/Zephran/ClassString.hpp"

namespace qz::Data::Zephran::ByteString::FastSet {

FastSet charClass(const std::u32string& s) {
    FastSet r;
    for (auto [lo, hi] : Zephran::FastSet::classRanges(s)) {
        // A range of 256 or more code points covers every low byte.
        Char last = hi - lo >= 255 ? lo + 255 : hi;
        for (Char c = lo;; ++c) {
            r.insert(static_cast<Word8>(c & 0xFF));
            if (c == last) break;
        }
    }
    return r;
}

} // namespace qz::Data::Zephran::ByteString::FastSet
