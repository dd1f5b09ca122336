#pragma once
// The one-pass kernels that rebuild a text character by character: case conversion (full
// one-to-many mappings), title casing, mapping and filtering, and the writer of packed case
// mappings. The kernels make no emptiness test (Data.Text does): given an empty text they
// return a zero-length text over a new array, not the shared `empty`. Lazy text runs them on
// each of its chunks.
//
// Each kernel writes into a private buffer that it grows ahead of need, so every character
// is examined, and every caller's function applied, exactly once; the buffer is then shrunk
// in place and frozen without a copy, and the result starts at offset 0.
#include "qz/Utf8.hpp"
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Unsafe.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace qz::Data::Text::Internal::Transformation {
using qz::Char;

namespace detail {

// Stores the UTF-8 form of c (no surrogate, at most U+10FFFF) at p; returns its length.
inline Int putChar(Word8* p, qz::Char c) noexcept {
    return qz::putUtf8(c, p) - p;
}

} // namespace detail

// Writes the code points packed in `mapping` (21-bit fields, lowest first, ending at the
// highest non-zero field) as UTF-8 at byte index i of dst and returns the index after the
// last byte written; a mapping of 0 writes nothing. The caller has made room (12 bytes
// suffice for any mapping); nothing is bounds-checked.
inline Int writeMapping(Array::MutableByteArray& dst, Int64 mapping, Int i) noexcept {
    Word8* p = dst.data();
    Word64 m = static_cast<Word64>(mapping);
    while (m != 0) {
        i += detail::putChar(p + i, qz::Char(m & 0x1FFFFF));
        m >>= 21;
    }
    return i;
}

// Upper, lower and folded case of a non-empty text, by the full Unicode mappings, every
// character on its own (no context rules, no locale).
Text toUpperNonEmpty(const Text& t);
Text toLowerNonEmpty(const Text& t);
Text toCaseFoldNonEmpty(const Text& t);

// Title case of a non-empty text: the first letter of each word in title case, the rest of
// the word in lower case. A word starts at a letter and ends at white space; every call
// starts outside a word.
Text toTitleNonEmpty(const Text& t);
// The same, starting inside a word when inWord is set; inWord is left as the text ends it,
// so consecutive pieces of one text convert as the whole text would.
Text toTitleNonEmptyIn(const Text& t, bool& inWord);

// safe (f c) for every character c of a non-empty text, in order.
template <class F>
Text mapNonEmpty(F&& f, const Text& t) {
    namespace U = qz::Data::Text::Unsafe::detail;
    const Int end = t.offset + t.length;
    Int cap = t.length + 4;
    Array::MutableByteArray buf = Array::new_(cap);
    Word8* dst = buf.data();
    const Word8* src = t.array.data();
    Int i = t.offset, d = 0;
    while (i < end) {
        if (d + 4 > cap) [[unlikely]] {
            // Room for the rest of the input at its present width, and one character more.
            cap += (end - i) + 4;
            buf = Array::resizeM(std::move(buf), cap);
            dst = buf.data();
        }
        const Word8 b = src[i];
        qz::Char c;
        Int n;
        if (b < 0x80) {
            c = b;
            n = 1;
        } else {
            n = U::leadLength(b);
            c = U::decode(src + i, n);
        }
        const qz::Char r = safe(static_cast<qz::Char>(f(c)));
        if (r < 0x80) {
            dst[d++] = Word8(r);
        } else {
            d += detail::putChar(dst + d, r);
        }
        i += n;
    }
    Array::shrinkM(buf, d);
    return Text(Array::unsafeFreeze(std::move(buf)), 0, d);
}

// The characters of t that satisfy p, copied as their bytes, handed to
// finish(array, 0, bytes written). The buffer starts at no more than 64 bytes, so a long
// text with few survivors never holds a buffer as large as itself.
template <class Finish, class P>
auto filter_(Finish&& finish, P&& p, const Text& t) {
    namespace U = qz::Data::Text::Unsafe::detail;
    const Int end = t.offset + t.length;
    Int cap = std::min<Int>(t.length, 64);
    Array::MutableByteArray buf = Array::new_(cap);
    Word8* dst = buf.data();
    const Word8* src = t.array.data();
    Int i = t.offset, d = 0;
    while (i < end) {
        if (d + 4 > cap) [[unlikely]] {
            const Int rest = end - i;
            cap += std::max<Int>(4, std::min(rest, cap));
            buf = Array::resizeM(std::move(buf), cap);
            dst = buf.data();
        }
        const Word8 b = src[i];
        if (b < 0x80) {
            // Four bytes are free: store first and keep the byte by advancing, so the
            // predicate's answer needs no branch.
            dst[d] = b;
            d += p(qz::Char(b)) ? 1 : 0;
            i += 1;
        } else {
            const Int n = U::leadLength(b);
            if (p(U::decode(src + i, n))) {
                // Four bytes are free here: copy in fixed-size pieces.
                if (n == 2) {
                    std::memcpy(dst + d, src + i, 2);
                } else if (n == 3) {
                    std::memcpy(dst + d, src + i, 3);
                } else {
                    for (Int k = 0; k < n; ++k) dst[d + k] = src[i + k];
                }
                d += n;
            }
            i += n;
        }
    }
    Array::shrinkM(buf, d);
    return std::forward<Finish>(finish)(Array::unsafeFreeze(std::move(buf)), Int(0), d);
}

} // namespace qz::Data::Text::Internal::Transformation
