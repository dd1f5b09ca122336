#pragma once
// Arbitrary-precision integers in canonical form. Three constructors, in this order:
//   IS  one signed machine int: every value from -2^63 to 2^63-1;
//   IP  a big natural: the value itself, only above 2^63-1;
//   IN  a big natural: the magnitude of a value below -2^63.
// Every value has exactly one representation, so equality is structural and the sign is
// known from the constructor. Every operation returns canonical values.
//
// An IS value lives entirely in the handle: copying, destroying and the arithmetic fast
// paths below never touch the heap. Big values share an immutable limb array.
#include "Orvik/Num/BigNat.hpp"
#include "Orvik/Num/Natural.hpp"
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
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Orvik::Num::Integer {

using BigNat::BigNat_u;
using Natural::Natural;

class Integer {
public:
    // Constructor positions: IS first, IP second, IN third.
    enum class Con : unsigned char { IS = 0, IP = 1, IN = 2 };

    Integer() noexcept = default;
    // From any machine integer.
    template <std::integral T>
    Integer(T v) { // NOLINT(google-explicit-constructor): numbers convert implicitly
        if constexpr (std::is_signed_v<T> || sizeof(T) < sizeof(Int)) {
            v_ = static_cast<Int>(v);
        } else {
            if (static_cast<Word>(v) <= static_cast<Word>(INT64_MAX)) v_ = static_cast<Int>(v);
            else *this = fromBigWord(static_cast<Word>(v));
        }
    }
    explicit Integer(const Natural& n);
    // Decimal digits with an optional sign; anything else throws ErrorCall.
    explicit Integer(std::string_view decimal);

    // The constructors themselves; IP and IN take the array as it is (integerCheck tests it).
    static Integer IS(Int i) noexcept {
        Integer x;
        x.v_ = i;
        return x;
    }
    static Integer IP(BigNat_u b) noexcept { return Integer(std::move(b), Con::IP); }
    static Integer IN(BigNat_u b) noexcept { return Integer(std::move(b), Con::IN); }

    Con con() const noexcept { return isIS() ? Con::IS : static_cast<Con>(v_); }
    bool isIS() const noexcept { return b_.identity() == nullptr; }
    bool isIP() const noexcept { return !isIS() && v_ == static_cast<Int>(Con::IP); }
    bool isIN() const noexcept { return !isIS() && v_ == static_cast<Int>(Con::IN); }
    // The field of IS.
    Int smallInt() const noexcept { return v_; }
    // The field of IP or IN (the empty array for IS).
    const BigNat_u& bigNat() const noexcept { return b_; }

private:
    Integer(BigNat_u b, Con c) noexcept : b_(BigNat::detail::nonNull(std::move(b))), v_(static_cast<Int>(c)) {}
    static Integer fromBigWord(Word w);

    BigNat_u b_;
    Int v_ = 0; // the value of IS; the constructor's position for IP and IN
};

inline Integer IS(Int i) noexcept { return Integer::IS(i); }
inline Integer IP(BigNat_u b) noexcept { return Integer::IP(std::move(b)); }
inline Integer IN(BigNat_u b) noexcept { return Integer::IN(std::move(b)); }

// ---------------------------------------------------------------------------------------
// Constants, construction and conversions

const Integer& integerZero() noexcept;
const Integer& integerOne() noexcept;

inline Integer integerFromInt(Int i) noexcept { return Integer::IS(i); }
Integer integerFromWord(Word w);
// The value -w.
Integer integerFromWordNeg(Word w);
inline Integer integerFromWordSign(Int sign, Word w) {
    return sign == 0 ? integerFromWord(w) : integerFromWordNeg(w);
}
Integer integerFromNatural(const Natural& n);
// The magnitude's array is shared, not copied.
inline Integer integerFromBigNat(BigNat_u n) {
    Int k = n.size();
    if (k == 0) return Integer::IS(0);
    if (k == 1 && n[0] <= static_cast<Word>(INT64_MAX)) return Integer::IS(static_cast<Int>(n[0]));
    return Integer::IP(std::move(n));
}
inline Integer integerFromBigNatNeg(BigNat_u n) {
    Int k = n.size();
    if (k == 0) return Integer::IS(0);
    if (k == 1 && n[0] <= (Word(1) << 63)) return Integer::IS(static_cast<Int>(Word(0) - n[0]));
    return Integer::IN(std::move(n));
}
inline Integer integerFromBigNatSign(Int sign, BigNat_u n) {
    return sign == 0 ? integerFromBigNat(std::move(n)) : integerFromBigNatNeg(std::move(n));
}
// Most significant word first.
Integer integerFromWordList(bool negative, const std::vector<Word>& ws);
// Reads `size` bytes as an unsigned number; a non-zero flag means most significant first.
Integer integerFromAddr(Word size, const Word8* addr, Int bigEndian);
inline Integer integerFromByteArray(Word size, const Word8* ba, Word off, Int bigEndian) {
    return integerFromAddr(size, ba + off, bigEndian);
}

// (sign, magnitude): sign 1 for a negative value, else 0.
std::pair<Int, BigNat_u> integerToBigNatSign(const Integer& x);
// The value for a positive x, zero otherwise.
BigNat_u integerToBigNatClamp(const Integer& x);
// The absolute value.
Natural integerToNatural(const Integer& x);
// Zero for a negative value.
Natural integerToNaturalClamp(const Integer& x);
// A negative value raises the underflow exception.
Natural integerToNaturalThrow(const Integer& x);

inline Int integerIsNegative_u(const Integer& x) noexcept {
    return (x.isIS() ? x.smallInt() < 0 : x.isIN()) ? 1 : 0;
}
inline bool integerIsNegative(const Integer& x) noexcept { return integerIsNegative_u(x) != 0; }
inline bool integerIsZero(const Integer& x) noexcept { return x.isIS() && x.smallInt() == 0; }
inline bool integerIsOne(const Integer& x) noexcept { return x.isIS() && x.smallInt() == 1; }
Int integerCheck_u(const Integer& x) noexcept;
inline bool integerCheck(const Integer& x) noexcept { return integerCheck_u(x) != 0; }

// ---------------------------------------------------------------------------------------
// Comparison

namespace detail {
Int integerEqBig(const Integer& x, const Integer& y) noexcept;
Ordering integerCompareBig(const Integer& x, const Integer& y) noexcept;
Integer integerAddBig(const Integer& x, const Integer& y);
Integer integerSubBig(const Integer& x, const Integer& y);
Integer integerMulBig(const Integer& x, const Integer& y);
Integer integerQuotBig(const Integer& n, const Integer& d);
Integer integerRemBig(const Integer& n, const Integer& d);
} // namespace detail

inline Int integerEq_u(const Integer& x, const Integer& y) noexcept {
    if (x.isIS() && y.isIS()) return x.smallInt() == y.smallInt() ? 1 : 0;
    return detail::integerEqBig(x, y);
}
inline Ordering integerCompare(const Integer& x, const Integer& y) noexcept {
    if (x.isIS() && y.isIS()) {
        Int a = x.smallInt(), b = y.smallInt();
        return a < b ? LT : a == b ? EQ : GT;
    }
    return detail::integerCompareBig(x, y);
}
inline bool integerEq(const Integer& x, const Integer& y) noexcept { return integerEq_u(x, y) != 0; }
inline Int integerNe_u(const Integer& x, const Integer& y) noexcept { return integerEq_u(x, y) ^ 1; }
inline bool integerNe(const Integer& x, const Integer& y) noexcept { return integerEq_u(x, y) == 0; }
inline Int integerLt_u(const Integer& x, const Integer& y) noexcept { return integerCompare(x, y) == LT; }
inline bool integerLt(const Integer& x, const Integer& y) noexcept { return integerCompare(x, y) == LT; }
inline Int integerLe_u(const Integer& x, const Integer& y) noexcept { return integerCompare(x, y) != GT; }
inline bool integerLe(const Integer& x, const Integer& y) noexcept { return integerCompare(x, y) != GT; }
inline Int integerGt_u(const Integer& x, const Integer& y) noexcept { return integerCompare(x, y) == GT; }
inline bool integerGt(const Integer& x, const Integer& y) noexcept { return integerCompare(x, y) == GT; }
inline Int integerGe_u(const Integer& x, const Integer& y) noexcept { return integerCompare(x, y) != LT; }
inline bool integerGe(const Integer& x, const Integer& y) noexcept { return integerCompare(x, y) != LT; }

inline bool operator==(const Integer& x, const Integer& y) noexcept { return integerEq(x, y); }
inline std::strong_ordering operator<=>(const Integer& x, const Integer& y) noexcept {
    return toStrongOrdering(integerCompare(x, y));
}
inline Ordering compare(const Integer& x, const Integer& y) noexcept { return integerCompare(x, y); }
// On equal arguments max gives the second and min the first.
inline const Integer& max(const Integer& x, const Integer& y) noexcept { return integerLe(x, y) ? y : x; }
inline const Integer& min(const Integer& x, const Integer& y) noexcept { return integerLe(x, y) ? x : y; }

// ---------------------------------------------------------------------------------------
// Addition, subtraction, negation, and, or, right shift, logarithms, inverse

inline Integer integerAdd(const Integer& x, const Integer& y) {
    if (x.isIS() && y.isIS()) {
        Int r;
        if (!__builtin_add_overflow(x.smallInt(), y.smallInt(), &r)) return Integer::IS(r);
    }
    return detail::integerAddBig(x, y);
}
inline Integer integerSub(const Integer& x, const Integer& y) {
    if (x.isIS() && y.isIS()) {
        Int r;
        if (!__builtin_sub_overflow(x.smallInt(), y.smallInt(), &r)) return Integer::IS(r);
    }
    return detail::integerSubBig(x, y);
}
Integer integerNegate(const Integer& x);
// Two's-complement bitwise or and and.
Integer integerOr(const Integer& x, const Integer& y);
Integer integerAnd(const Integer& x, const Integer& y);
// floor(x / 2^n).
Integer integerShiftR(const Integer& x, Word n);
// Negative x gives 0; otherwise a base below 2 raises the overflow exception.
Word integerLogBaseWord(Word base, const Integer& x);
// The base counts by its magnitude.
Word integerLogBase(const Integer& base, const Integer& x);
// The inverse of x modulo m, or nothing.
std::optional<Natural> integerRecipMod(const Integer& x, const Natural& m);

// ---------------------------------------------------------------------------------------
// Multiplication, division, modular power

inline Integer integerMul(const Integer& x, const Integer& y) {
    if (x.isIS() && y.isIS()) {
        Int r;
        if (!__builtin_mul_overflow(x.smallInt(), y.smallInt(), &r)) return Integer::IS(r);
    }
    return detail::integerMulBig(x, y);
}
inline Integer integerSqr(const Integer& x) { return integerMul(x, x); }
// Truncating: the quotient rounds toward zero, the remainder has the sign of n. A zero
// divisor raises divide by zero whatever n is.
std::pair<Integer, Integer> integerQuotRem(const Integer& n, const Integer& d);
inline Integer integerQuot(const Integer& n, const Integer& d) {
    if (n.isIS() && d.isIS() && d.smallInt() != 0 && d.smallInt() != -1)
        return Integer::IS(n.smallInt() / d.smallInt());
    return detail::integerQuotBig(n, d);
}
inline Integer integerRem(const Integer& n, const Integer& d) {
    if (n.isIS() && d.isIS() && d.smallInt() != 0 && d.smallInt() != -1)
        return Integer::IS(n.smallInt() % d.smallInt());
    return detail::integerRemBig(n, d);
}
// Flooring: the quotient rounds toward minus infinity, the modulus has the sign of d.
std::pair<Integer, Integer> integerDivMod(const Integer& n, const Integer& d);
Integer integerDiv(const Integer& n, const Integer& d);
Integer integerMod(const Integer& n, const Integer& d);
// b^e mod m in [0, m); nothing for m = 0 or a negative e whose base has no inverse.
std::optional<Natural> integerPowMod(const Integer& b, const Integer& e, const Natural& m);

// ---------------------------------------------------------------------------------------
// Gcd, lcm, sign, absolute value

Integer integerGcd(const Integer& a, const Integer& b);
Integer integerLcm(const Integer& a, const Integer& b);
// (g, x, y) with a*x + b*y = g = gcd(a, b).
std::tuple<Integer, Integer, Integer> integerGcde(const Integer& a, const Integer& b);
inline Int integerSignum_u(const Integer& x) noexcept {
    if (x.isIS()) return (x.smallInt() > 0) - (x.smallInt() < 0);
    return x.isIP() ? 1 : -1;
}
inline Integer integerSignum(const Integer& x) noexcept { return Integer::IS(integerSignum_u(x)); }
Integer integerAbs(const Integer& x);

// ---------------------------------------------------------------------------------------
// Bits

// The population count of the magnitude, negated for a negative value.
Int integerPopCount(const Integer& x) noexcept;
Integer integerBit(Word i);
Int integerTestBit_u(const Integer& x, Word i) noexcept;
inline bool integerTestBit(const Integer& x, Word i) noexcept { return integerTestBit_u(x, i) != 0; }
// -x - 1.
Integer integerComplement(const Integer& x);
Integer integerXor(const Integer& a, const Integer& b);
// x * 2^n.
Integer integerShiftL(const Integer& x, Word n);
// 0 for zero and negative values.
Word integerLog2(const Integer& x) noexcept;
std::optional<Word> integerIsPowerOf2(const Integer& x) noexcept;

// ---------------------------------------------------------------------------------------
// Machine values and floating point

inline Integer integerFromInt64(Int64 v) noexcept { return Integer::IS(v); }
inline Integer integerFromWord64(Word64 w) { return integerFromWord(w); }
// The low 64 bits of the two's-complement form.
inline Word integerToWord(const Integer& x) noexcept {
    if (x.isIS()) return static_cast<Word>(x.smallInt());
    Word w = x.bigNat()[0];
    return x.isIP() ? w : Word(0) - w;
}
inline Int integerToInt(const Integer& x) noexcept { return static_cast<Int>(integerToWord(x)); }
inline Int64 integerToInt64(const Integer& x) noexcept { return integerToInt(x); }
inline Word64 integerToWord64(const Integer& x) noexcept { return integerToWord(x); }

// (m, e) with d = m * 2^e; m has 53 significant bits for every non-zero d.
std::pair<Integer, Int> integerDecodeDouble(Double d);
// m * 2^e. A small m with e = 0 rounds to nearest; a big m is truncated to 53 bits.
Double integerEncodeDouble(const Integer& m, Int e);
Float integerEncodeFloat(const Integer& m, Int e);
// x rounded once to the nearest value (ties to even), infinity beyond the range. Unlike
// integerEncodeDouble, a big x rounds too; single precision never passes through double.
Double integerToDouble(const Integer& x) noexcept;
Float integerToFloat(const Integer& x) noexcept;
// Digits of |x| in the base; zero has none.
Word integerSizeInBase(Word base, const Integer& x);
// Writes |x| in its minimal number of bytes (most significant first for a non-zero flag)
// and returns the count; the caller provides integerSizeInBase(256, x) bytes.
Word integerToAddr(const Integer& x, Word8* addr, Int bigEndian) noexcept;
inline Word integerToMutableByteArray(const Integer& x, Word8* mba, Word off, Int bigEndian) noexcept {
    return integerToAddr(x, mba + off, bigEndian);
}

// ---------------------------------------------------------------------------------------
// Decimal text for C++ callers

std::string toString(const Integer& x);
// Decimal digits with an optional leading '-' or '+'; nothing for anything else.
std::optional<Integer> fromString(std::string_view s);

// ---------------------------------------------------------------------------------------
// Operators. `/` and `%` truncate (integerQuot, integerRem); shifts take a bit count.

inline Integer operator+(const Integer& a, const Integer& b) { return integerAdd(a, b); }
inline Integer operator-(const Integer& a, const Integer& b) { return integerSub(a, b); }
inline Integer operator*(const Integer& a, const Integer& b) { return integerMul(a, b); }
inline Integer operator/(const Integer& a, const Integer& b) { return integerQuot(a, b); }
inline Integer operator%(const Integer& a, const Integer& b) { return integerRem(a, b); }
inline Integer operator&(const Integer& a, const Integer& b) { return integerAnd(a, b); }
inline Integer operator|(const Integer& a, const Integer& b) { return integerOr(a, b); }
inline Integer operator^(const Integer& a, const Integer& b) { return integerXor(a, b); }
inline Integer operator-(const Integer& a) { return integerNegate(a); }
inline Integer operator+(const Integer& a) { return a; }
inline Integer operator~(const Integer& a) { return integerComplement(a); }
inline Integer operator<<(const Integer& a, Word n) { return integerShiftL(a, n); }
inline Integer operator>>(const Integer& a, Word n) { return integerShiftR(a, n); }
inline Integer& operator+=(Integer& a, const Integer& b) { return a = integerAdd(a, b); }
inline Integer& operator-=(Integer& a, const Integer& b) { return a = integerSub(a, b); }
inline Integer& operator*=(Integer& a, const Integer& b) { return a = integerMul(a, b); }
inline Integer& operator/=(Integer& a, const Integer& b) { return a = integerQuot(a, b); }
inline Integer& operator%=(Integer& a, const Integer& b) { return a = integerRem(a, b); }
inline Integer& operator&=(Integer& a, const Integer& b) { return a = integerAnd(a, b); }
inline Integer& operator|=(Integer& a, const Integer& b) { return a = integerOr(a, b); }
inline Integer& operator^=(Integer& a, const Integer& b) { return a = integerXor(a, b); }
inline Integer& operator<<=(Integer& a, Word n) { return a = integerShiftL(a, n); }
inline Integer& operator>>=(Integer& a, Word n) { return a = integerShiftR(a, n); }

} // namespace qz::Orvik::Num::Integer

namespace qz {

// Decimal; a negative value is parenthesised above precedence 6.
template <>
struct ShowInstance<Orvik::Num::Integer::Integer> : ShowDefaults<Orvik::Num::Integer::Integer> {
    static void showsPrec(Int d, const Orvik::Num::Integer::Integer& x, String& out);
};

// Decimal, hexadecimal (0x) and octal (0o) literals with an optional minus sign, optionally
// in parentheses.
template <>
struct ReadInstance<Orvik::Num::Integer::Integer> : ReadDefaults<Orvik::Num::Integer::Integer> {
    static ReadS<Orvik::Num::Integer::Integer> readsPrec(Int d, std::u32string_view s);
};

} // namespace qz

namespace qz::Text::Printf {
// printf: unbounded, so a negative value under an unsigned conversion needs a modifier.
template <>
struct PrintfArgInstance<Orvik::Num::Integer::Integer> {
    static void formatArg(const Orvik::Num::Integer::Integer& x, const FieldFormat& f, String& out);
    static FormatParse parseFormat(const Orvik::Num::Integer::Integer&, std::u32string_view cs) {
        return parseIntFormat(cs);
    }
};

} // namespace qz::Text::Printf

// The type representation and data description of Integer: wherever an Integer can be named,
// so can its tables.
#include "Orvik/Num/Integer/Typeable.hpp"
#include "Orvik/Num/Integer/Data.hpp"
