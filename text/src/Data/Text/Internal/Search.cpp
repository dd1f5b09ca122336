#include "Data/Text/Internal/Search.hpp"

#include "qz_text_cbits.h"

#include <cstring>

namespace qz::Data::Text::Internal::Search {

T prepare(const Text& needle) {
    const Word8* n = needle.bytes();
    const Int m = needle.len;
    const Word8 z = n[m - 1];
    Word64 mask = 0;
    Int skip = m - 2;
    for (Int i = 0; i < m - 1; ++i) {
        mask |= Word64(1) << (n[i] & 63);
        if (n[i] == z) skip = m - 2 - i;
    }
    mask |= Word64(1) << (z & 63);
    return T{mask, skip};
}

Scanner::Scanner(const Text& needle, const Text& haystack)
    : needle_(needle), haystack_(haystack), h_(haystack_.bytes()), len_(haystack_.len) {
    if (needle_.len == 0) {
        done_ = true;
        e_ = 0;
    } else if (needle_.len == 1) {
        byte_ = needle_.bytes()[0];
        e_ = 0;
    } else {
        t_ = prepare(needle_);
        e_ = needle_.len;
    }
}

std::optional<Int> Scanner::nextWindow() {
    const Word8* h = h_;
    const Int L = len_;
    const Word8* n = needle_.bytes();
    const Int m = needle_.len;

    // Long stretches are searched with the vector filter on the first and last byte, which
    // finds the same leftmost occurrence; the window scan below handles short haystacks.
    if (L - (e_ - m) >= 64) {
        const ptrdiff_t r = _qz_text_find(h, static_cast<size_t>(L), static_cast<size_t>(e_ - m), n,
                                          static_cast<size_t>(m));
        if (r < 0) {
            done_ = true;
            return std::nullopt;
        }
        e_ = r + 2 * m;
        return r;
    }

    const Word8 z = n[m - 1];
    const Word8 first = n[0];
    const Word64 mask = t_.mask;
    const Int skip = t_.skip;
    Int e = e_;
    for (;;) {
        if (e > L) break;
        if (h[e - 1] == z) {
            // The first byte is compared on its own first: most candidate windows fail there.
            if (h[e - m] == first && std::memcmp(h + e - m, n, static_cast<size_t>(m)) == 0) {
                e_ = e + m;
                return e - m;
            }
            e += skip + 1;
        } else {
            if (e == L) break;
            if (mask & (Word64(1) << (h[e] & 63))) {
                // The next z from h[e]: a few bytes inline, then the C library's search.
                Int p = e;
                const Int near = L - e < 16 ? L : e + 16;
                while (p < near && h[p] != z) ++p;
                if (p == near) {
                    if (near == L) break;
                    const void* r = std::memchr(h + near, z, static_cast<size_t>(L - near));
                    if (!r) break;
                    p = static_cast<const Word8*>(r) - h;
                }
                e = p + 1;
            } else {
                e += m + 1;
            }
        }
    }
    done_ = true;
    return std::nullopt;
}

namespace {
List<Int> fromScanner(Scanner s) {
    return List<Int>::defer([s]() mutable -> List<Int> {
        std::optional<Int> i = s.next();
        if (!i) return List<Int>();
        return List<Int>::cons(*i, fromScanner(s));
    });
}
} // namespace

List<Int> indices(const Text& needle, const Text& haystack) {
    if (needle.len == 0) return List<Int>();
    return fromScanner(Scanner(needle, haystack));
}

List<Int> scanOne(Word8 b, const Text& haystack) {
    Word8 one[1] = {b};
    Array::MutableByteArray m = Array::new_(1);
    Array::copyFromPointer(m, 0, one, 1);
    return fromScanner(Scanner(Text(Array::unsafeFreeze(std::move(m)), 0, 1), haystack));
}

List<Int> indices_(const Text& needle, const Text& haystack) { return fromScanner(Scanner(needle, haystack)); }

} // namespace qz::Data::Text::Internal::Search
