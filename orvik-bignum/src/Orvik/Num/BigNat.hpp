#pragma once
// Big natural numbers: immutable limb arrays (64-bit limbs, least significant first) with no
// most significant zero limb; zero has no limbs. Every operation here returns a valid value
// when its arguments are valid. Results that need no computation share an argument or one of
// the shared constants instead of allocating.
//
// The unboxed value is the limb array itself (`BigNat_u`, a WordArray); `BigNat` is the boxed
// one-field record around it, which carries the equality and ordering instances. Where an
// operation has an unboxed form and a boxed twin that differ only in their result type, the
// unboxed one ends in `_u` (a truth int or a limb count as Int) and the boxed one returns
// bool or Word.
#include "Orvik/Num/WordArray.hpp"
#include "qz/Exception.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <optional>
#include <utility>
#include <vector>

namespace qz::Orvik::Num::BigNat {

using BigNat_u = qz::Orvik::Num::WordArray::WordArray;

// The boxed record (constructor `BN#`, field `unBigNat`).
struct BigNat {
    BigNat_u unBigNat;
};
inline BigNat BN(BigNat_u a) noexcept { return BigNat{std::move(a)}; }
inline const BigNat_u& unBigNat(const BigNat& b) noexcept { return b.unBigNat; }

namespace detail {
// An allocated array of no limbs. Natural and Integer tell their small forms by the absence
// of an array, so a big constructor given the (block-less) zero array keeps this instead:
// the value stays a non-canonical big form, as built, rather than turning into a small one.
const BigNat_u& allocatedEmpty() noexcept;
inline BigNat_u nonNull(BigNat_u b) noexcept {
    if (b.identity() == nullptr) return allocatedEmpty();
    return b;
}
// Freezes a freshly filled array after dropping its most significant zero limbs (the last
// step of every producer, kept inline because it runs after every operation).
inline BigNat_u freezeTrimmed(qz::Orvik::Num::WordArray::MutableWordArray m) noexcept {
    Int n = m.size();
    const Word* d = m.data();
    Int k = n;
    while (k > 0 && d[k - 1] == 0) --k;
    if (k != n) m.setByteSize(k * 8);
    return unsafeFreeze(std::move(m));
}
} // namespace detail

// ---------------------------------------------------------------------------------------
// Shared constants

const BigNat_u& bigNatZero_u() noexcept;
const BigNat_u& bigNatOne_u() noexcept;
const BigNat& bigNatZero() noexcept;
const BigNat& bigNatOne() noexcept;
// The shared one-limb [1] that bigNatPowMod hands back, allocating nothing, when the
// result is 1 without computation.
const BigNat_u& bigNatPowMod1() noexcept;

// ---------------------------------------------------------------------------------------
// Validity, size and small tests

Int bigNatCheck_u(const BigNat_u& a) noexcept;
inline bool bigNatCheck(const BigNat_u& a) noexcept { return bigNatCheck_u(a) != 0; }
inline Int bigNatSize_u(const BigNat_u& a) noexcept { return a.size(); }
inline Word bigNatSize(const BigNat_u& a) noexcept { return static_cast<Word>(a.size()); }
// Unchecked: the caller keeps the index below the limb count.
inline Word bigNatIndex(const BigNat_u& a, Int i) noexcept { return a[i]; }
inline Int bigNatIsZero_u(const BigNat_u& a) noexcept { return a.size() == 0 ? 1 : 0; }
inline bool bigNatIsZero(const BigNat_u& a) noexcept { return a.size() == 0; }
inline Int bigNatIsOne_u(const BigNat_u& a) noexcept { return a.size() == 1 && a[0] == 1 ? 1 : 0; }
inline bool bigNatIsOne(const BigNat_u& a) noexcept { return a.size() == 1 && a[0] == 1; }
inline Int bigNatIsTwo_u(const BigNat_u& a) noexcept { return a.size() == 1 && a[0] == 2 ? 1 : 0; }
inline bool bigNatIsTwo(const BigNat_u& a) noexcept { return a.size() == 1 && a[0] == 2; }

// ---------------------------------------------------------------------------------------
// Construction

BigNat_u bigNatFromWord(Word w);
inline BigNat_u bigNatFromWord64(Word w) { return bigNatFromWord(w); }
BigNat_u bigNatFromAbsInt(Int i);
BigNat_u bigNatFromWord2(Word h, Word l);
// Most significant word first; leading zero words are skipped.
BigNat_u bigNatFromWordList(const std::vector<Word>& ws);
// Most significant word first; the first word must be non-zero (no trimming).
BigNat_u bigNatFromWordListUnsafe(const std::vector<Word>& ws);
// The value of the first n limbs of wa (shared when wa is already that value).
BigNat_u bigNatFromWordArray_u(const qz::Orvik::Num::WordArray::WordArray& wa, Int n);
inline BigNat bigNatFromWordArray(const qz::Orvik::Num::WordArray::WordArray& wa, Int n) {
    return BigNat{bigNatFromWordArray_u(wa, n)};
}

// ---------------------------------------------------------------------------------------
// Conversions

inline Word bigNatToWord(const BigNat_u& a) noexcept { return a.size() == 0 ? 0 : a[0]; }
inline Word bigNatToWord64(const BigNat_u& a) noexcept { return bigNatToWord(a); }
inline Int bigNatToInt(const BigNat_u& a) noexcept { return static_cast<Int>(bigNatToWord(a)); }
std::optional<Word> bigNatToWordMaybe(const BigNat_u& a) noexcept;
// Most significant limb first.
std::vector<Word> bigNatToWordList(const BigNat_u& a);
// a * 2^e, the value truncated to 53 bits (zero gives 0.0).
Double bigNatEncodeDouble(const BigNat_u& a, Int e);

// ---------------------------------------------------------------------------------------
// Comparison

Ordering bigNatCompare(const BigNat_u& a, const BigNat_u& b) noexcept;
Int bigNatEq_u(const BigNat_u& a, const BigNat_u& b) noexcept;
inline bool bigNatEq(const BigNat_u& a, const BigNat_u& b) noexcept { return bigNatEq_u(a, b) != 0; }
inline Int bigNatNe_u(const BigNat_u& a, const BigNat_u& b) noexcept { return bigNatEq_u(a, b) ^ 1; }
inline bool bigNatNe(const BigNat_u& a, const BigNat_u& b) noexcept { return bigNatEq_u(a, b) == 0; }
inline Int bigNatLt_u(const BigNat_u& a, const BigNat_u& b) noexcept { return bigNatCompare(a, b) == LT; }
inline bool bigNatLt(const BigNat_u& a, const BigNat_u& b) noexcept { return bigNatCompare(a, b) == LT; }
inline Int bigNatLe_u(const BigNat_u& a, const BigNat_u& b) noexcept { return bigNatCompare(a, b) != GT; }
inline bool bigNatLe(const BigNat_u& a, const BigNat_u& b) noexcept { return bigNatCompare(a, b) != GT; }
inline Int bigNatGt_u(const BigNat_u& a, const BigNat_u& b) noexcept { return bigNatCompare(a, b) == GT; }
inline bool bigNatGt(const BigNat_u& a, const BigNat_u& b) noexcept { return bigNatCompare(a, b) == GT; }
inline Int bigNatGe_u(const BigNat_u& a, const BigNat_u& b) noexcept { return bigNatCompare(a, b) != LT; }
inline bool bigNatGe(const BigNat_u& a, const BigNat_u& b) noexcept { return bigNatCompare(a, b) != LT; }

Ordering bigNatCompareWord(const BigNat_u& a, Word w) noexcept;
Int bigNatEqWord(const BigNat_u& a, Word w) noexcept;
Int bigNatGtWord_u(const BigNat_u& a, Word w) noexcept;
inline bool bigNatGtWord(const BigNat_u& a, Word w) noexcept { return bigNatGtWord_u(a, w) != 0; }
inline Int bigNatLeWord_u(const BigNat_u& a, Word w) noexcept { return bigNatGtWord_u(a, w) ^ 1; }
inline bool bigNatLeWord(const BigNat_u& a, Word w) noexcept { return bigNatGtWord_u(a, w) == 0; }

// Instances of the boxed record.
inline bool operator==(const BigNat& a, const BigNat& b) noexcept { return bigNatEq(a.unBigNat, b.unBigNat); }
inline std::strong_ordering operator<=>(const BigNat& a, const BigNat& b) noexcept {
    return toStrongOrdering(bigNatCompare(a.unBigNat, b.unBigNat));
}
inline Ordering compare(const BigNat& a, const BigNat& b) noexcept {
    return bigNatCompare(a.unBigNat, b.unBigNat);
}
// max: the first when it compares GT, else the second; min: the second when the first
// compares GT, else the first.
inline const BigNat& max(const BigNat& a, const BigNat& b) noexcept {
    return bigNatCompare(a.unBigNat, b.unBigNat) == GT ? a : b;
}
inline const BigNat& min(const BigNat& a, const BigNat& b) noexcept {
    return bigNatCompare(a.unBigNat, b.unBigNat) == GT ? b : a;
}

// ---------------------------------------------------------------------------------------
// Import from and export to memory. The byte-order flag is 0 for little-endian, any other
// value for big-endian. Imports read exactly n bytes; exports write the minimal byte length
// of the value and return it.

BigNat_u bigNatFromAddrLE(Word n, const Word8* addr);
BigNat_u bigNatFromAddrBE(Word n, const Word8* addr);
BigNat_u bigNatFromAddr(Word n, const Word8* addr, Int bigEndian);
inline BigNat_u bigNatFromByteArrayLE(Word n, const Word8* ba, Word off) { return bigNatFromAddrLE(n, ba + off); }
inline BigNat_u bigNatFromByteArrayBE(Word n, const Word8* ba, Word off) { return bigNatFromAddrBE(n, ba + off); }
inline BigNat_u bigNatFromByteArray(Word n, const Word8* ba, Word off, Int bigEndian) {
    return bigNatFromAddr(n, ba + off, bigEndian);
}

Word bigNatToAddrLE(const BigNat_u& a, Word8* addr) noexcept;
Word bigNatToAddrBE(const BigNat_u& a, Word8* addr) noexcept;
Word bigNatToAddr(const BigNat_u& a, Word8* addr, Int bigEndian) noexcept;
inline Word bigNatToMutableByteArrayLE(const BigNat_u& a, Word8* mba, Word off) noexcept {
    return bigNatToAddrLE(a, mba + off);
}
inline Word bigNatToMutableByteArrayBE(const BigNat_u& a, Word8* mba, Word off) noexcept {
    return bigNatToAddrBE(a, mba + off);
}
inline Word bigNatToMutableByteArray(const BigNat_u& a, Word8* mba, Word off, Int bigEndian) noexcept {
    return bigNatToAddr(a, mba + off, bigEndian);
}

// ---------------------------------------------------------------------------------------
// Arithmetic

BigNat_u bigNatAdd(const BigNat_u& a, const BigNat_u& b);
BigNat_u bigNatAddWord(const BigNat_u& a, Word w);
// a - b; absent when b > a.
std::optional<BigNat_u> bigNatSub(const BigNat_u& a, const BigNat_u& b);
std::optional<BigNat_u> bigNatSubWord(const BigNat_u& a, Word w);
// a - b for a >= b; raises the underflow exception when the subtraction borrows out.
BigNat_u bigNatSubUnsafe(const BigNat_u& a, const BigNat_u& b);
// a - w for a >= w, unchecked.
BigNat_u bigNatSubWordUnsafe(const BigNat_u& a, Word w);

BigNat_u bigNatMul(const BigNat_u& a, const BigNat_u& b);
inline BigNat_u bigNatSqr(const BigNat_u& a) { return bigNatMul(a, a); }
BigNat_u bigNatMulWord(const BigNat_u& a, Word w);

// Truncating division; a zero divisor raises divide by zero before the dividend is looked at.
BigNat_u bigNatQuot(const BigNat_u& a, const BigNat_u& b);
BigNat_u bigNatRem(const BigNat_u& a, const BigNat_u& b);
std::pair<BigNat_u, BigNat_u> bigNatQuotRem(const BigNat_u& a, const BigNat_u& b);
BigNat_u bigNatQuotWord(const BigNat_u& a, Word w);
Word bigNatRemWord(const BigNat_u& a, Word w);
std::pair<BigNat_u, Word> bigNatQuotRemWord(const BigNat_u& a, Word w);
[[noreturn]] BigNat_u raiseDivZero_BigNat();

// ---------------------------------------------------------------------------------------
// Bit operations (counts and indices are words)

BigNat_u bigNatShiftL(const BigNat_u& a, Word n);
BigNat_u bigNatShiftR(const BigNat_u& a, Word n);
// ceiling(a / 2^n), the magnitude of the arithmetic shift of -a; zero when n / 64 >= size.
BigNat_u bigNatShiftRNeg(const BigNat_u& a, Word n);

Int bigNatTestBit_u(const BigNat_u& a, Word i) noexcept;
inline bool bigNatTestBit(const BigNat_u& a, Word i) noexcept { return bigNatTestBit_u(a, i) != 0; }
BigNat_u bigNatBit(Word i);
BigNat_u bigNatSetBit(const BigNat_u& a, Word i);
BigNat_u bigNatClearBit(const BigNat_u& a, Word i);
BigNat_u bigNatComplementBit(const BigNat_u& a, Word i);

BigNat_u bigNatAnd(const BigNat_u& a, const BigNat_u& b);
BigNat_u bigNatOr(const BigNat_u& a, const BigNat_u& b);
BigNat_u bigNatXor(const BigNat_u& a, const BigNat_u& b);
BigNat_u bigNatAndNot(const BigNat_u& a, const BigNat_u& b);
BigNat_u bigNatAndWord(const BigNat_u& a, Word w);
BigNat_u bigNatAndNotWord(const BigNat_u& a, Word w);
BigNat_u bigNatOrWord(const BigNat_u& a, Word w);
BigNat_u bigNatXorWord(const BigNat_u& a, Word w);
// a and i in two's complement (a negative i keeps the limbs above limb 0).
BigNat_u bigNatAndInt(const BigNat_u& a, Int i);

Word bigNatPopCount(const BigNat_u& a) noexcept;
Word bigNatCtz(const BigNat_u& a) noexcept;
Word bigNatCtzWord(const BigNat_u& a) noexcept;
std::optional<Word> bigNatIsPowerOf2(const BigNat_u& a) noexcept;

// ---------------------------------------------------------------------------------------
// Logarithms, digit counts, gcd, lcm, modular powers

Word bigNatLog2(const BigNat_u& a) noexcept;
// A base of zero or one raises the overflow exception.
Word bigNatLogBase(const BigNat_u& base, const BigNat_u& a);
// A base below 2 raises the overflow exception.
Word bigNatLogBaseWord(Word base, const BigNat_u& a);
// Digits of a in the base; a base below 2 raises the overflow exception first.
Word bigNatSizeInBase(Word base, const BigNat_u& a);

Word gcdWord(Word a, Word b) noexcept;
Int gcdInt(Int a, Int b) noexcept;
// gcd of a and w, except 0 when either is zero.
Word bigNatGcdWord(const BigNat_u& a, Word w);
BigNat_u bigNatGcd(const BigNat_u& a, const BigNat_u& b);
BigNat_u bigNatLcmWordWord(Word a, Word b);
BigNat_u bigNatLcmWord(const BigNat_u& a, Word w);
BigNat_u bigNatLcm(const BigNat_u& a, const BigNat_u& b);

// b^e mod m over words; m must be non-zero (0 raises divide by zero here).
Word powModWord(Word b, Word e, Word m);
Word bigNatPowModWord(const BigNat_u& b, const BigNat_u& e, Word m);
BigNat_u bigNatPowMod(const BigNat_u& b, const BigNat_u& e, const BigNat_u& m);

} // namespace qz::Orvik::Num::BigNat
