#pragma once
// Machine-word operations that the word arrays, big naturals, naturals and integers are built
// on. Everything here works on machine values only and never touches the heap.
//
// Conventions: a truth int is an Int that is exactly 1 or 0; a byte-order flag is 0 for
// little-endian and any other value for big-endian. Wrap-around arithmetic is always done on
// unsigned words, so the minimum int and shift counts of 64 are well defined.
#include "qz/Exception.hpp"
#include "qz/Types.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace qz::Orvik::Num::Primitives {

// A two-word result: hi:lo.
struct Word2 {
    Word hi;
    Word lo;
    friend bool operator==(const Word2&, const Word2&) = default;
};

// Result of quotRemWord3: the 128-bit quotient and the remainder.
struct QuotRemWord3 {
    Word2 quot;
    Word rem;
    friend bool operator==(const QuotRemWord3&, const QuotRemWord3&) = default;
};

// ---------------------------------------------------------------------------------------
// Boolean words, comparisons and single bits

inline constexpr Int andB(Int a, Int b) noexcept { return a & b; } // &&#
inline constexpr Int orB(Int a, Int b) noexcept { return a | b; }  // ||#
inline constexpr Int notB(Int a) noexcept { return a ^ 1; }

// The minimum int is its own absolute value (two's complement wrap on the unsigned word).
inline constexpr Int absI(Int i) noexcept {
    Word w = static_cast<Word>(i);
    return static_cast<Int>(i < 0 ? Word(0) - w : w);
}
// Magnitude as a word; the minimum int gives 2^63.
inline constexpr Word wordFromAbsInt(Int i) noexcept {
    Word w = static_cast<Word>(i);
    return i < 0 ? Word(0) - w : w;
}
inline constexpr Int sgnI(Int i) noexcept { return (i > 0) - (i < 0); }
inline constexpr Int popCntI(Int i) noexcept { return std::popcount(static_cast<Word>(i)); }
inline constexpr Int cmpI(Int a, Int b) noexcept { return (a > b) - (a < b); }
inline constexpr Ordering cmpW(Word a, Word b) noexcept { return a < b ? LT : a == b ? EQ : GT; }
inline constexpr Int minI(Int a, Int b) noexcept { return a < b ? a : b; }
inline constexpr Int maxI(Int a, Int b) noexcept { return a > b ? a : b; }
inline constexpr Word minW(Word a, Word b) noexcept { return a < b ? a : b; }
inline constexpr Word maxW(Word a, Word b) noexcept { return a > b ? a : b; }
inline constexpr Word andNot(Word a, Word b) noexcept { return a & ~b; }
inline constexpr Word bitW(Int i) noexcept { return Word(1) << (static_cast<Word>(i) & 63); }
inline constexpr Int testBitI(Int x, Int i) noexcept {
    return static_cast<Int>((static_cast<Word>(x) >> (static_cast<Word>(i) & 63)) & 1);
}
inline constexpr Int testBitW(Word x, Int i) noexcept {
    return static_cast<Int>((x >> (static_cast<Word>(i) & 63)) & 1);
}
// Logical right shift; counts of 64 and more give 0 (a plain >> would be undefined).
inline constexpr Word shiftRW(Word x, Word n) noexcept { return n >= 64 ? 0 : x >> n; }

// ---------------------------------------------------------------------------------------
// Two-word arithmetic

// Adds b to x1:x0 (modulo 2^128).
inline constexpr Word2 plusWord12(Word x0, Word x1, Word b) noexcept {
    Word lo = x0 + b;
    return Word2{x1 + (lo < b ? 1 : 0), lo};
}
// a + b + c as a 128-bit value; the high word is the number of carries.
inline constexpr Word2 plusWord3(Word a, Word b, Word c) noexcept {
    Word s = a + b;
    Word c1 = s < a ? 1 : 0;
    Word lo = s + c;
    Word c2 = lo < c ? 1 : 0;
    return Word2{c1 + c2, lo};
}
// hi:lo divided by d (d != 0).
inline QuotRemWord3 quotRemWord3(Word2 n, Word d) noexcept {
    Word qh = n.hi / d;
    unsigned __int128 rest = (static_cast<unsigned __int128>(n.hi % d) << 64) | n.lo;
    Word ql = static_cast<Word>(rest / d);
    Word r = static_cast<Word>(rest % d);
    return QuotRemWord3{Word2{qh, ql}, r};
}

// ---------------------------------------------------------------------------------------
// Logarithms, powers of two and reversals

// 63 - clz; 2^64-1 for 0.
inline constexpr Word wordLog2(Word w) noexcept {
    return Word(63) - static_cast<Word>(std::countl_zero(w));
}
// The bit index when exactly one bit is set.
inline constexpr std::optional<Word> wordIsPowerOf2(Word w) noexcept {
    if (w == 0 || (w & (w - 1)) != 0) return std::nullopt;
    return static_cast<Word>(std::countr_zero(w));
}
// floor(log_base(a)); a base of 0 or 1 raises the overflow exception.
Word wordLogBase(Word base, Word a);
// Number of digits of a in the base (0 for a = 0, whatever the base).
Word wordSizeInBase(Word base, Word a);

inline constexpr Word wordReverseBytes(Word w) noexcept { return __builtin_bswap64(w); }
inline constexpr Word wordReverseBits(Word w) noexcept {
    w = ((w >> 1) & 0x5555555555555555ull) | ((w & 0x5555555555555555ull) << 1);
    w = ((w >> 2) & 0x3333333333333333ull) | ((w & 0x3333333333333333ull) << 2);
    w = ((w >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((w & 0x0F0F0F0F0F0F0F0Full) << 4);
    return __builtin_bswap64(w);
}
// Bit reversal within each 32-bit half.
inline constexpr Word wordReverseBits32(Word w) noexcept {
    Word r = wordReverseBits(w);
    return (r >> 32) | (r << 32);
}

// ---------------------------------------------------------------------------------------
// Words to and from memory. Byte-array forms take the array's first payload byte and a byte
// offset into it; address forms take the address itself.

namespace detail {
inline Word load64(const void* p) noexcept {
    Word w;
    std::memcpy(&w, p, 8);
    return w;
}
inline void store64(void* p, Word w) noexcept { std::memcpy(p, &w, 8); }
} // namespace detail

// Writes the bytes of w from the least significant up while the rest is non-zero.
inline Word wordToAddrLE(Word w, Word8* p) noexcept {
    Word n = 0;
    while (w != 0) {
        p[n++] = static_cast<Word8>(w);
        w >>= 8;
    }
    return n;
}
// Writes the significant bytes of w, most significant first.
inline Word wordToAddrBE(Word w, Word8* p) noexcept {
    Word z = static_cast<Word>(std::countl_zero(w));
    Word k = 64 - (z & ~Word(7));
    Word n = 0;
    while (k > 0) {
        k -= 8;
        p[n++] = static_cast<Word8>(w >> k);
    }
    return n;
}
inline Word wordToAddr(Word w, Word8* p, Int bigEndian) noexcept {
    return bigEndian != 0 ? wordToAddrBE(w, p) : wordToAddrLE(w, p);
}
inline Word wordToMutableByteArrayLE(Word w, Word8* ba, Word off) noexcept {
    return wordToAddrLE(w, ba + off);
}
inline Word wordToMutableByteArrayBE(Word w, Word8* ba, Word off) noexcept {
    return wordToAddrBE(w, ba + off);
}
inline Word wordToMutableByteArray(Word w, Word8* ba, Word off, Int bigEndian) noexcept {
    return wordToAddr(w, ba + off, bigEndian);
}

// n bytes (n <= 8), least significant first.
inline Word wordFromAddrLE(Word n, const Word8* p) noexcept {
    if (n == 8) {
        Word w = detail::load64(p);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        return w;
    }
    Word w = 0;
    for (Word i = 0; i < n; ++i) w |= static_cast<Word>(p[i]) << (8 * i);
    return w;
}
// n bytes (n <= 8), most significant first.
inline Word wordFromAddrBE(Word n, const Word8* p) noexcept {
    if (n == 8) {
        Word w = detail::load64(p);
        if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
        return w;
    }
    Word w = 0;
    for (Word i = 0; i < n; ++i) w = (w << 8) | p[i];
    return w;
}
inline Word wordFromAddr(Word n, const Word8* p, Int bigEndian) noexcept {
    return bigEndian != 0 ? wordFromAddrBE(n, p) : wordFromAddrLE(n, p);
}
inline Word wordFromByteArrayLE(Word n, const Word8* ba, Word off) noexcept {
    return wordFromAddrLE(n, ba + off);
}
inline Word wordFromByteArrayBE(Word n, const Word8* ba, Word off) noexcept {
    return wordFromAddrBE(n, ba + off);
}
inline Word wordFromByteArray(Word n, const Word8* ba, Word off, Int bigEndian) noexcept {
    return wordFromAddr(n, ba + off, bigEndian);
}

// All 8 bytes in the given order.
inline void wordWriteAddrLE(Word w, Word8* p) noexcept {
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    detail::store64(p, w);
}
inline void wordWriteAddrBE(Word w, Word8* p) noexcept {
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    detail::store64(p, w);
}
inline void wordWriteMutableByteArrayLE(Word w, Word8* ba, Word off) noexcept {
    wordWriteAddrLE(w, ba + off);
}
inline void wordWriteMutableByteArrayBE(Word w, Word8* ba, Word off) noexcept {
    wordWriteAddrBE(w, ba + off);
}

// ---------------------------------------------------------------------------------------
// State-thread runners: run an effectful action and hand back its result unboxed.

template <class F>
inline void ioVoid(F&& f) {
    static_cast<void>(static_cast<F&&>(f)());
}
template <class F>
inline Word ioWord(F&& f) {
    return static_cast<Word>(static_cast<F&&>(f)());
}
template <class F>
inline Int ioInt(F&& f) {
    return static_cast<Int>(static_cast<F&&>(f)());
}
template <class F>
inline Int ioBool(F&& f) {
    return static_cast<F&&>(f)() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Exception raisers; the result types only let them stand where such a value is expected.

[[noreturn]] Word raiseDivZero_Word();
[[noreturn]] Word raiseUnderflow_Word();
[[noreturn]] Word unexpectedValue_Word();
[[noreturn]] Int unexpectedValue_Int();
// The overflow exception itself, one shared value.
const ArithException& unexpectedValue();

// ---------------------------------------------------------------------------------------
// Floating-point encoding: m * 2^e.

Double intEncodeDouble(Int m, Int e) noexcept;
Double wordEncodeDouble(Word m, Int e) noexcept;

} // namespace qz::Orvik::Num::Primitives
