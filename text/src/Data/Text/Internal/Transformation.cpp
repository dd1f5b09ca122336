#include "Data/Text/Internal/Transformation.hpp"

#include "Data/Char.hpp"
#include "Data/Text/Internal/Fusion/CaseMapping.hpp"

#include <cstring>

namespace qz::Data::Text::Internal::Transformation {

namespace {

namespace A = Array;
namespace CM = Fusion::CaseMapping;
namespace U = qz::Data::Text::Unsafe::detail;

// The most bytes one source character can produce: three code points of four bytes.
constexpr Int reserve = 12;

constexpr Word64 ones = 0x0101010101010101ull;
constexpr Word64 highBits = 0x8080808080808080ull;

// Eight ASCII bytes with those in [lo, hi] changed by XOR 0x20 (which moves a letter to the
// other case). Every byte is below 0x80, so the sums never carry into the next byte.
inline Word64 flipRange(Word64 x, unsigned lo, unsigned hi) noexcept {
    const Word64 geLo = x + ones * (0x80 - lo);
    const Word64 gtHi = x + ones * (0x80 - hi - 1);
    return x ^ (((geLo & ~gtHi) & highBits) >> 2);
}

// The conversion loop shared by upper, lower and folded case: ASCII by a range test (eight
// bytes at a time where they are all ASCII), everything else through the member's table.
template <unsigned Lo, unsigned Hi, Int64 (*Table)(qz::Char)>
Text convertCase(const Text& t) {
    const Int end = t.offset + t.length;
    A::MutableByteArray buf = A::new_(t.length + reserve);
    Int cap = t.length; // a character is converted only while d + reserve <= cap
    Word8* dst = buf.data();
    const Word8* src = t.array.data();
    Int s = t.offset, d = 0;
    while (s < end) {
        if (d + reserve > cap) [[unlikely]] {
            cap += std::max<Int>(reserve, end - s);
            buf = A::resizeM(std::move(buf), cap);
            dst = buf.data();
            continue;
        }
        // Eight ASCII characters at once where each of them would pass the room test alone.
        if (end - s >= 8 && d + reserve + 8 <= cap) {
            Word64 w;
            std::memcpy(&w, src + s, 8);
            if ((w & highBits) == 0) {
                w = flipRange(w, Lo, Hi);
                std::memcpy(dst + d, &w, 8);
                s += 8;
                d += 8;
                continue;
            }
        }
        const Word8 b0 = src[s];
        if (b0 < 0x80) {
            dst[d++] = (b0 >= Lo && b0 <= Hi) ? Word8(b0 ^ 0x20) : b0;
            s += 1;
            continue;
        }
        Int n = U::leadLength(b0);
        if (n > 4) n = 4;
        const Int64 m = Table(U::decode(src + s, n));
        if (m == 0) {
            for (Int k = 0; k < n; ++k) dst[d + k] = src[s + k];
            d += n;
        } else {
            d = writeMapping(buf, m, d);
        }
        s += n;
    }
    A::shrinkM(buf, d);
    return Text(A::unsafeFreeze(std::move(buf)), 0, d);
}

// White space inside a word, for a character of two to four bytes, settled on its bytes:
// only the block U+2000..U+203F needs the general test.
inline bool isSpaceMultiByte(const Word8* p, Int n, qz::Char c) noexcept {
    if (n == 2) return p[0] == 0xC2 && p[1] == 0xA0;
    if (n != 3) return false;
    switch (p[0]) {
    case 0xE1: return p[1] == 0x9A && p[2] == 0x80;
    case 0xE2:
        if (p[1] == 0x80) return qz::Data::Char::isSpace(c);
        return p[1] == 0x81 && p[2] == 0x9F;
    case 0xE3: return p[1] == 0x80 && p[2] == 0x80;
    default: return false;
    }
}

inline bool isAsciiLetter(Word8 b) noexcept { return static_cast<Word8>((b | 0x20) - 'a') < 26; }
inline bool isAsciiWordEnd(Word8 b) noexcept { return b == 0x20 || static_cast<Word8>(b - 0x09) <= 4; }

} // namespace

Text toUpperNonEmpty(const Text& t) { return convertCase<'a', 'z', CM::upperMapping>(t); }
Text toLowerNonEmpty(const Text& t) { return convertCase<'A', 'Z', CM::lowerMapping>(t); }
Text toCaseFoldNonEmpty(const Text& t) { return convertCase<'A', 'Z', CM::foldMapping>(t); }

Text toTitleNonEmpty(const Text& t) {
    bool inWord = false;
    return toTitleNonEmptyIn(t, inWord);
}

Text toTitleNonEmptyIn(const Text& t, bool& inWord) {
    const Int end = t.offset + t.length;
    A::MutableByteArray buf = A::new_(t.length + reserve);
    Int cap = t.length;
    Word8* dst = buf.data();
    const Word8* src = t.array.data();
    Int s = t.offset, d = 0;
    while (s < end) {
        if (d + reserve > cap) [[unlikely]] {
            cap += std::max<Int>(reserve, end - s);
            buf = A::resizeM(std::move(buf), cap);
            dst = buf.data();
            continue;
        }
        const Word8 b = src[s];
        if (b < 0x80) {
            if (inWord) {
                dst[d++] = (b >= 'A' && b <= 'Z') ? Word8(b + 0x20) : b;
                inWord = !isAsciiWordEnd(b);
            } else {
                dst[d++] = (b >= 'a' && b <= 'z') ? Word8(b - 0x20) : b;
                inWord = isAsciiLetter(b);
            }
            s += 1;
            continue;
        }
        Int n = U::leadLength(b);
        if (n > 4) n = 4;
        const qz::Char c = U::decode(src + s, n);
        const Int64 m = inWord ? CM::lowerMapping(c) : CM::titleMapping(c);
        if (m == 0) {
            for (Int k = 0; k < n; ++k) dst[d + k] = src[s + k];
            d += n;
        } else {
            d = writeMapping(buf, m, d);
        }
        inWord = inWord ? !isSpaceMultiByte(src + s, n, c) : qz::Data::Char::isLetter(c);
        s += n;
    }
    A::shrinkM(buf, d);
    return Text(A::unsafeFreeze(std::move(buf)), 0, d);
}

} // namespace qz::Data::Text::Internal::Transformation
