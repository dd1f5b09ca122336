#pragma once
// Arbitrary-precision natural numbers in canonical form: `NS` holds every value below 2^64
// in one word, `NB` a big natural of at least two limbs (every value from 2^64 up). Every
// operation returns canonical values and relies on canonical arguments (an `NS` is always
// smaller than an `NB`).
//
// Small values live in the handle itself; only `NB` values refer to a shared limb array, so
// copying or destroying an `NS` never touches the heap.
#include "Orvik/Num/BigNat.hpp"
#include "qz/Exception.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "Text/Printf.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::Orvik::Num::Natural {

using BigNat::BigNat_u;

class Natural {
public:
    // Constructor positions: NS first, NB second.
    enum class Con : unsigned char { NS = 0, NB = 1 };

    Natural() noexcept = default;
    // From any machine integer; a negative value raises the underflow exception.
    template <std::integral T>
    Natural(T v) { // NOLINT(google-explicit-constructor): numbers convert implicitly
        if constexpr (std::is_signed_v<T>) {
            if (v < 0) throwUnderflow();
        }
        w_ = static_cast<Word>(v);
    }
    // Decimal digits (an optional '+'); anything else throws ErrorCall.
    explicit Natural(std::string_view decimal);

    // The constructors themselves. `NB` does not check its array (naturalCheck does).
    static Natural NS(Word w) noexcept {
        Natural n;
        n.w_ = w;
        return n;
    }
    static Natural NB(BigNat_u b) noexcept {
        Natural n;
        n.b_ = BigNat::detail::nonNull(std::move(b));
        return n;
    }

    Con con() const noexcept { return isNS() ? Con::NS : Con::NB; }
    bool isNS() const noexcept { return b_.identity() == nullptr; }
    bool isNB() const noexcept { return b_.identity() != nullptr; }
    // The field of `NS`.
    Word word() const noexcept { return w_; }
    // The field of `NB` (the empty array for `NS`).
    const BigNat_u& bigNat() const noexcept { return b_; }

private:
    BigNat_u b_;
    Word w_ = 0;
};

inline Natural NS(Word w) noexcept { return Natural::NS(w); }
inline Natural NB(BigNat_u b) noexcept { return Natural::NB(std::move(b)); }

// ---------------------------------------------------------------------------------------
// Constants, construction, inspection

const Natural& naturalZero() noexcept;
const Natural& naturalOne() noexcept;

Int naturalCheck_u(const Natural& n) noexcept;
inline bool naturalCheck(const Natural& n) noexcept { return naturalCheck_u(n) != 0; }

inline Natural naturalFromWord(Word w) noexcept { return Natural::NS(w); }
Natural naturalFromWord2(Word h, Word l);
Natural naturalFromBigNat(BigNat_u b);
BigNat_u naturalToBigNat(const Natural& n);
// Most significant word first.
Natural naturalFromWordList(const std::vector<Word>& ws);

inline Word naturalToWord(const Natural& n) noexcept { return n.isNS() ? n.word() : n.bigNat()[0]; }
inline Word naturalToWordClamp(const Natural& n) noexcept { return n.isNS() ? n.word() : ~Word(0); }
inline std::optional<Word> naturalToWordMaybe(const Natural& n) noexcept {
    if (n.isNS()) return n.word();
    return std::nullopt;
}
inline bool naturalIsZero(const Natural& n) noexcept { return n.isNS() && n.word() == 0; }
inline bool naturalIsOne(const Natural& n) noexcept { return n.isNS() && n.word() == 1; }
Natural naturalSignum(const Natural& n);
// Zero gives itself; anything else raises the underflow exception.
Natural naturalNegate(const Natural& n);

// ---------------------------------------------------------------------------------------
// Comparison

namespace detail {
Int naturalEqBig(const Natural& a, const Natural& b) noexcept;
Ordering naturalCompareBig(const Natural& a, const Natural& b) noexcept;
} // namespace detail

inline Int naturalEq_u(const Natural& a, const Natural& b) noexcept {
    if (a.isNS() && b.isNS()) return a.word() == b.word() ? 1 : 0;
    return detail::naturalEqBig(a, b);
}
inline Ordering naturalCompare(const Natural& a, const Natural& b) noexcept {
    if (a.isNS() && b.isNS()) return a.word() < b.word() ? LT : a.word() == b.word() ? EQ : GT;
    return detail::naturalCompareBig(a, b);
}
inline bool naturalEq(const Natural& a, const Natural& b) noexcept { return naturalEq_u(a, b) != 0; }
inline Int naturalNe_u(const Natural& a, const Natural& b) noexcept { return naturalEq_u(a, b) ^ 1; }
inline bool naturalNe(const Natural& a, const Natural& b) noexcept { return naturalEq_u(a, b) == 0; }
inline Int naturalGe_u(const Natural& a, const Natural& b) noexcept { return naturalCompare(a, b) != LT; }
inline bool naturalGe(const Natural& a, const Natural& b) noexcept { return naturalCompare(a, b) != LT; }
inline Int naturalGt_u(const Natural& a, const Natural& b) noexcept { return naturalCompare(a, b) == GT; }
inline bool naturalGt(const Natural& a, const Natural& b) noexcept { return naturalCompare(a, b) == GT; }
inline Int naturalLe_u(const Natural& a, const Natural& b) noexcept { return naturalCompare(a, b) != GT; }
inline bool naturalLe(const Natural& a, const Natural& b) noexcept { return naturalCompare(a, b) != GT; }
inline Int naturalLt_u(const Natural& a, const Natural& b) noexcept { return naturalCompare(a, b) == LT; }
inline bool naturalLt(const Natural& a, const Natural& b) noexcept { return naturalCompare(a, b) == LT; }

inline bool operator==(const Natural& a, const Natural& b) noexcept { return naturalEq(a, b); }
inline std::strong_ordering operator<=>(const Natural& a, const Natural& b) noexcept {
    return toStrongOrdering(naturalCompare(a, b));
}
inline Ordering compare(const Natural& a, const Natural& b) noexcept { return naturalCompare(a, b); }
// Ties give the second argument for max and the first for min.
inline const Natural& max(const Natural& a, const Natural& b) noexcept { return naturalGt(a, b) ? a : b; }
inline const Natural& min(const Natural& a, const Natural& b) noexcept { return naturalGt(a, b) ? b : a; }

// ---------------------------------------------------------------------------------------
// Arithmetic

namespace detail {
Natural naturalAddBig(const Natural& a, const Natural& b);
Natural naturalMulBig(const Natural& a, const Natural& b);
Natural naturalSubThrowBig(const Natural& a, const Natural& b);
} // namespace detail

inline Natural naturalAdd(const Natural& a, const Natural& b) {
    if (a.isNS() && b.isNS()) {
        Word s;
        if (!__builtin_add_overflow(a.word(), b.word(), &s)) return Natural::NS(s);
    }
    return detail::naturalAddBig(a, b);
}
// Absent when b > a.
std::optional<Natural> naturalSub(const Natural& a, const Natural& b);
// Raises the underflow exception when b > a.
inline Natural naturalSubThrow(const Natural& a, const Natural& b) {
    if (a.isNS() && b.isNS()) {
        if (a.word() < b.word()) throwUnderflow();
        return Natural::NS(a.word() - b.word());
    }
    return detail::naturalSubThrowBig(a, b);
}
// The caller guarantees a >= b.
Natural naturalSubUnsafe(const Natural& a, const Natural& b);
inline Natural naturalMul(const Natural& a, const Natural& b) {
    if (a.isNS() && b.isNS()) {
        Word p;
        if (!__builtin_mul_overflow(a.word(), b.word(), &p)) return Natural::NS(p);
    }
    return detail::naturalMulBig(a, b);
}
inline Natural naturalSqr(const Natural& a) { return naturalMul(a, a); }
// Truncating; a zero divisor raises divide by zero.
std::pair<Natural, Natural> naturalQuotRem(const Natural& a, const Natural& b);
Natural naturalQuot(const Natural& a, const Natural& b);
Natural naturalRem(const Natural& a, const Natural& b);
Natural naturalGcd(const Natural& a, const Natural& b);
Natural naturalLcm(const Natural& a, const Natural& b);
// b^e mod m; a zero modulus raises divide by zero.
Natural naturalPowMod(const Natural& b, const Natural& e, const Natural& m);

// ---------------------------------------------------------------------------------------
// Bits and shifts (indices and counts are words)

Natural naturalAnd(const Natural& a, const Natural& b);
Natural naturalAndNot(const Natural& a, const Natural& b);
Natural naturalOr(const Natural& a, const Natural& b);
Natural naturalXor(const Natural& a, const Natural& b);

Int naturalTestBit_u(const Natural& n, Word i) noexcept;
inline bool naturalTestBit(const Natural& n, Word i) noexcept { return naturalTestBit_u(n, i) != 0; }
Natural naturalBit(Word i);
Natural naturalSetBit(const Natural& n, Word i);
Natural naturalClearBit(const Natural& n, Word i);
Natural naturalComplementBit(const Natural& n, Word i);
Word naturalPopCount(const Natural& n) noexcept;
Natural naturalShiftL(const Natural& n, Word s);
Natural naturalShiftR(const Natural& n, Word s);
std::optional<Word> naturalIsPowerOf2(const Natural& n) noexcept;

// ---------------------------------------------------------------------------------------
// Logarithms, sizes, floating point

// 2^64 - 1 for zero.
Word naturalLog2(const Natural& n) noexcept;
// A base below 2 raises the overflow exception.
Word naturalLogBaseWord(Word base, const Natural& n);
Word naturalLogBase(const Natural& base, const Natural& n);
Word naturalSizeInBase(Word base, const Natural& n);
Double naturalEncodeDouble(const Natural& n, Int e);
Float naturalEncodeFloat(const Natural& n, Int e);

// ---------------------------------------------------------------------------------------
// Memory: reads give the value of exactly the given bytes; writes store only the
// significant bytes and return how many. The flag is non-zero (true) for most significant
// byte first.

Natural naturalFromAddr_u(Word n, const Word8* addr, Int bigEndian);
inline Natural naturalFromAddr(Word n, const Word8* addr, bool bigEndian) {
    return naturalFromAddr_u(n, addr, bigEndian ? 1 : 0);
}
inline Natural naturalFromByteArray(Word n, const Word8* ba, Word off, Int bigEndian) {
    return naturalFromAddr_u(n, ba + off, bigEndian);
}
Word naturalToAddr_u(const Natural& x, Word8* addr, Int bigEndian) noexcept;
inline Word naturalToAddr(const Natural& x, Word8* addr, bool bigEndian) noexcept {
    return naturalToAddr_u(x, addr, bigEndian ? 1 : 0);
}
inline Word naturalToMutableByteArray(const Natural& x, Word8* mba, Word off, Int bigEndian) noexcept {
    return naturalToAddr_u(x, mba + off, bigEndian);
}

// ---------------------------------------------------------------------------------------
// Decimal text for C++ callers

std::string toString(const Natural& n);
// Decimal digits with an optional leading '+'; nothing for anything else.
std::optional<Natural> fromString(std::string_view s);

// ---------------------------------------------------------------------------------------
// Operators

inline Natural operator+(const Natural& a, const Natural& b) { return naturalAdd(a, b); }
// Raises the underflow exception when the result would be negative.
inline Natural operator-(const Natural& a, const Natural& b) { return naturalSubThrow(a, b); }
inline Natural operator*(const Natural& a, const Natural& b) { return naturalMul(a, b); }
inline Natural operator/(const Natural& a, const Natural& b) { return naturalQuot(a, b); }
inline Natural operator%(const Natural& a, const Natural& b) { return naturalRem(a, b); }
inline Natural operator&(const Natural& a, const Natural& b) { return naturalAnd(a, b); }
inline Natural operator|(const Natural& a, const Natural& b) { return naturalOr(a, b); }
inline Natural operator^(const Natural& a, const Natural& b) { return naturalXor(a, b); }
inline Natural operator<<(const Natural& a, Word n) { return naturalShiftL(a, n); }
inline Natural operator>>(const Natural& a, Word n) { return naturalShiftR(a, n); }
inline Natural& operator+=(Natural& a, const Natural& b) { return a = naturalAdd(a, b); }
inline Natural& operator-=(Natural& a, const Natural& b) { return a = naturalSubThrow(a, b); }
inline Natural& operator*=(Natural& a, const Natural& b) { return a = naturalMul(a, b); }
inline Natural& operator/=(Natural& a, const Natural& b) { return a = naturalQuot(a, b); }
inline Natural& operator%=(Natural& a, const Natural& b) { return a = naturalRem(a, b); }
inline Natural& operator&=(Natural& a, const Natural& b) { return a = naturalAnd(a, b); }
inline Natural& operator|=(Natural& a, const Natural& b) { return a = naturalOr(a, b); }
inline Natural& operator^=(Natural& a, const Natural& b) { return a = naturalXor(a, b); }
inline Natural& operator<<=(Natural& a, Word n) { return a = naturalShiftL(a, n); }
inline Natural& operator>>=(Natural& a, Word n) { return a = naturalShiftR(a, n); }

} // namespace qz::Orvik::Num::Natural

namespace qz {

// Decimal.
template <>
struct ShowInstance<Orvik::Num::Natural::Natural> : ShowDefaults<Orvik::Num::Natural::Natural> {
    static void showsPrec(Int d, const Orvik::Num::Natural::Natural& x, String& out);
};

// The readings of Integer that are not negative: decimal, hexadecimal (0x) and octal (0o)
// literals, optionally in parentheses; "-0" reads as zero, other negative numbers not at all.
template <>
struct ReadInstance<Orvik::Num::Natural::Natural> : ReadDefaults<Orvik::Num::Natural::Natural> {
    static ReadS<Orvik::Num::Natural::Natural> readsPrec(Int d, std::u32string_view s);
};

} // namespace qz

namespace qz::Text::Printf {
// printf: "v" formats as "u".
template <>
struct PrintfArgInstance<Orvik::Num::Natural::Natural> {
    static void formatArg(const Orvik::Num::Natural::Natural& x, const FieldFormat& f, String& out);
    static FormatParse parseFormat(const Orvik::Num::Natural::Natural&, std::u32string_view cs) {
        return parseIntFormat(cs);
    }
};

} // namespace qz::Text::Printf

// The type representation and data description of Natural: wherever a Natural can be named,
// so can its tables.
#include "Orvik/Num/Natural/Typeable.hpp"
#include "Orvik/Num/Natural/Data.hpp"
