#pragma once
// Unchecked access to the bytes of a text: decoding the character that starts (or ends) at a
// byte index, and slicing by byte counts. Every loop of the library that walks a text one
// character at a time rests on these and on their lead-byte rule.
//
// Nothing here checks its arguments: indices must lie on character boundaries inside the
// slice, a first character is taken only from a non-empty text, and byte counts stay within
// the slice. Debug builds assert these preconditions; release builds trust the caller.
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <bit>
#include <cassert>
#include <span>

namespace qz::Data::Text::Unsafe {

using Internal::Text;

// One step of iteration: the decoded character and the signed byte count to the next
// position (1 to 4 forward, -1 to -4 backward).
struct Iter {
    qz::Char character;
    Int delta;
    friend constexpr bool operator==(const Iter&, const Iter&) = default;
};

namespace detail {

// Bytes in the character that starts with b: its leading one bits, none counting as 1 (so a
// continuation byte counts as 1, and 0xF8..0xFF as 5..8). Branch-free.
constexpr Int leadLength(Word8 b) noexcept {
    const int n = std::countl_zero(static_cast<Word8>(~b));
    return n ^ static_cast<int>(n <= 0);
}

// The character of n bytes starting at p, by the lead-byte formulas; nothing is validated.
constexpr qz::Char decode(const Word8* p, Int n) noexcept {
    const Int b0 = p[0];
    if (n == 1) return qz::Char(b0);
    if (n == 2) return qz::Char(((b0 - 0xC0) << 6) + (Int(p[1]) - 0x80));
    if (n == 3) return qz::Char(((b0 - 0xE0) << 12) + ((Int(p[1]) - 0x80) << 6) + (Int(p[2]) - 0x80));
    return qz::Char(((b0 - 0xF0) << 18) + ((Int(p[1]) - 0x80) << 12) + ((Int(p[2]) - 0x80) << 6) +
                    (Int(p[3]) - 0x80));
}

// The character whose last byte is at p, reading backwards no further than it needs.
inline Iter decodeBackward(const Word8* p) noexcept {
    const Int m0 = p[0];
    if (m0 < 0x80) return Iter{qz::Char(m0), -1};
    const Int m1 = p[-1];
    if (m1 >= 0xC0) return Iter{qz::Char(((m1 - 0xC0) << 6) + (m0 - 0x80)), -2};
    const Int m2 = p[-2];
    if (m2 >= 0xC0) return Iter{qz::Char(((m2 - 0xE0) << 12) + ((m1 - 0x80) << 6) + (m0 - 0x80)), -3};
    const Int m3 = p[-3];
    return Iter{qz::Char(((m3 - 0xF0) << 18) + ((m2 - 0x80) << 12) + ((m1 - 0x80) << 6) + (m0 - 0x80)), -4};
}

} // namespace detail

// The character starting at absolute byte index j of the array, and its byte count.
inline Iter iterArray(const Array::ByteArray& arr, Int j) noexcept {
    assert(j >= 0 && j < arr.size());
    const Word8* p = arr.data() + j;
    const Int n = detail::leadLength(p[0]);
    return Iter{detail::decode(p, n), n};
}

// The character starting at byte index i of the text (relative to its offset).
inline Iter iter(const Text& t, Int i) noexcept {
    assert(i >= 0 && i < t.length);
    return iterArray(t.array, t.offset + i);
}

// The byte count of the character starting at byte index i of the text.
inline Int iter_(const Text& t, Int i) noexcept {
    assert(i >= 0 && i < t.length);
    return detail::leadLength(t.array.data()[t.offset + i]);
}

// The character whose last byte is at absolute index j of the array; a negative delta.
inline Iter reverseIterArray(const Array::ByteArray& arr, Int j) noexcept {
    assert(j >= 0 && j < arr.size());
    return detail::decodeBackward(arr.data() + j);
}

// The character whose last byte is at byte index i of the text; a negative delta.
inline Iter reverseIter(const Text& t, Int i) noexcept {
    assert(i >= 0 && i < t.length);
    return detail::decodeBackward(t.array.data() + t.offset + i);
}

// The negative byte count of the character whose last byte is at byte index i of the text.
// Never looks at a fourth byte.
inline Int reverseIter_(const Text& t, Int i) noexcept {
    assert(i >= 0 && i < t.length);
    const Word8* p = t.array.data() + t.offset + i;
    if (p[0] < 0x80) return -1;
    if (p[-1] >= 0xC0) return -2;
    if (p[-2] >= 0xC0) return -3;
    return -4;
}

// The first character of a non-empty text.
inline qz::Char unsafeHead(const Text& t) noexcept {
    assert(t.length > 0);
    const Word8* p = t.array.data() + t.offset;
    return detail::decode(p, detail::leadLength(p[0]));
}

// A non-empty text without its first character (a slice of the same array).
inline Text unsafeTail(const Text& t) noexcept {
    assert(t.length > 0);
    const Int d = detail::leadLength(t.array.data()[t.offset]);
    return Text(t.array, t.offset + d, t.length - d);
}

// The length in bytes.
inline Int lengthWord8(const Text& t) noexcept { return t.length; }

// The first k bytes (0 <= k <= length, on a character boundary); no copy.
inline Text takeWord8(Int k, const Text& t) noexcept {
    assert(k >= 0 && k <= t.length);
    return Text(t.array, t.offset, k);
}

// The bytes after the first k (0 <= k <= length, on a character boundary); no copy.
inline Text dropWord8(Int k, const Text& t) noexcept {
    assert(k >= 0 && k <= t.length);
    return Text(t.array, t.offset + k, t.length - k);
}

// "Iter 'a' 1", "Iter 'a' (-2)"; in parentheses at precedence 11 and above.
void showsPrec(Int d, const Iter& it, String& out);

} // namespace qz::Data::Text::Unsafe

namespace qz {

template <>
struct ShowInstance<Data::Text::Unsafe::Iter> : ShowDefaults<Data::Text::Unsafe::Iter> {
    static void showsPrec(Int d, const Data::Text::Unsafe::Iter& it, String& out) {
        Data::Text::Unsafe::showsPrec(d, it, out);
    }
};

} // namespace qz
