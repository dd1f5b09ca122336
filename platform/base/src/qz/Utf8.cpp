/*
 * Converts UTF-32 to UTF-8 and back in one pass each, putting U+FFFD in place of what has no valid
 * form, so bad input never stops a conversion.
 */
#include "qz/Utf8.hpp"

namespace qz {

std::string toUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (Char c : s) {
        // Must come before putUtf8, which by default encodes a surrogate such as 0xD800 without
        // checking it.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        char units[4];
        out.append(units, putUtf8(c, units));
    }
    return out;
}

String fromUtf8(std::string_view s) {
    String out;
    out.reserve(s.size());
    std::size_t i = 0, n = s.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < n) {
        unsigned b = byte(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        unsigned char lo, hi;
        const std::size_t len = static_cast<std::size_t>(utf8SequenceLength(static_cast<unsigned char>(b), lo, hi));
        if (len == 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        Char c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        std::size_t k = 1;
        // The offending byte is not consumed: for E2 82 41, k stops at 2, one U+FFFD is written
        // and 41 is read afresh as 'A'.
        for (; k < len && i + k < n; ++k) {
            unsigned t = byte(i + k);
            if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) break;
            c = (c << 6) | (t & 0x3F);
        }
        out.push_back(k == len ? c : Char{0xFFFD});
        i += k;
    }
    return out;
}

} // namespace qz
