#pragma once
// Bitwise operations as instance tables.
//
//   BitsInstance<T>:       andBits (.&.), orBits (.|.), xor_ (xor, .^.), complement, shift, rotate,
//                          zeroBits, bit, setBit, clearBit, complementBit, testBit, bitSizeMaybe,
//                          bitSize, isSigned, shiftL (.<<.), unsafeShiftL (!<<.), shiftR (.>>.),
//                          unsafeShiftR (!>>.), rotateL, rotateR, popCount
//   FiniteBitsInstance<T>: finiteBitSize, countLeadingZeros, countTrailingZeros
//
// BitsDefaults<T> holds the class defaults: shift from shiftL/shiftR and those from shift, rotate
// likewise, the unsafe shifts as the checked ones, zeroBits, setBit, clearBit and complementBit
// from bit and the logic operations. bitDefault, testBitDefault and popCountDefault are the
// helpers an instance of a Num type may take.
//
// Instances: the eight machine integers (shifts by at least the width give 0, or -1 for a
// negative signed value shifted right; a negative count to shiftL, shiftR or bit raises
// ArithException Overflow; rotations take the count modulo the width, on the bit pattern) and
// Integer (two's complement with infinitely many sign bits; no size; rotation is shifting).
#include "qz/Num.hpp"

#include <bit>
#include <optional>

namespace qz {

template <class T>
struct BitsInstance;
template <class T>
struct FiniteBitsInstance;

template <class T>
concept Bits = requires {
    sizeof(BitsInstance<T>);
};
template <class T>
concept FiniteBits = Bits<T> && requires {
    sizeof(FiniteBitsInstance<T>);
};

// ---- defaults -----------------------------------------------------------------------------------

template <class T>
struct BitsDefaults {
    using B = BitsInstance<T>;
    static T shift(const T& x, Int i) {
        if (i < 0)
            return B::shiftR(
                x, i == std::numeric_limits<Int>::min() ? std::numeric_limits<Int>::max() : -i);
        if (i > 0) return B::shiftL(x, i);
        return x;
    }
    static T rotate(const T& x, Int i) {
        if (i < 0)
            return B::rotateR(
                x, i == std::numeric_limits<Int>::min() ? std::numeric_limits<Int>::max() : -i);
        if (i > 0) return B::rotateL(x, i);
        return x;
    }
    static T shiftL(const T& x, Int i) { return B::shift(x, i); }
    static T shiftR(const T& x, Int i) { return B::shift(x, -i); }
    static T unsafeShiftL(const T& x, Int i) { return B::shiftL(x, i); }
    static T unsafeShiftR(const T& x, Int i) { return B::shiftR(x, i); }
    static T rotateL(const T& x, Int i) { return B::rotate(x, i); }
    static T rotateR(const T& x, Int i) { return B::rotate(x, -i); }
    static T zeroBits() { return B::clearBit(B::bit(0), 0); }
    static T setBit(const T& x, Int i) { return B::orBits(x, B::bit(i)); }
    static T clearBit(const T& x, Int i) { return B::andBits(x, B::complement(B::bit(i))); }
    static T complementBit(const T& x, Int i) { return B::xor_(x, B::bit(i)); }
};

// bit i = 1 shifted left by i.
template <class T>
requires Bits<T> && Num<T> T bitDefault(Int i) {
    return BitsInstance<T>::shiftL(NumInstance<T>::fromInteger(NumDetail::Integer::IS(1)), i);
}
template <class T>
requires Bits<T> && Num<T>
bool testBitDefault(const T& x, Int i) {
    return !(BitsInstance<T>::andBits(x, BitsInstance<T>::bit(i)) ==
             NumInstance<T>::fromInteger(NumDetail::Integer::IS(0)));
}
// Clears the lowest set bit until none is left, so a fixed-width value counts its bit pattern. A
// negative value of a type without a size has infinitely many set bits: it counts as its negation,
// negated, as Integer's popCount does, instead of never ending.
template <class T>
requires Bits<T> && Num<T> Int popCountDefault(T x) {
    using N = NumInstance<T>;
    const T zero = N::fromInteger(NumDetail::Integer::IS(0));
    const T one = N::fromInteger(NumDetail::Integer::IS(1));
    if constexpr (std::totally_ordered<T>)
        if (!BitsInstance<T>::bitSizeMaybe(x) && x < zero) return -popCountDefault(N::negate(x));
    Int c = 0;
    for (; !(x == zero); ++c) x = BitsInstance<T>::andBits(x, N::minus(x, one));
    return c;
}

// ---- free functions -----------------------------------------------------------------------------

template <Bits T>
T andBits(const T& a, const T& b) {
    return BitsInstance<T>::andBits(a, b);
}
template <Bits T>
T orBits(const T& a, const T& b) {
    return BitsInstance<T>::orBits(a, b);
}
template <Bits T>
T xor_(const T& a, const T& b) {
    return BitsInstance<T>::xor_(a, b);
}
template <Bits T>
T complement(const T& a) {
    return BitsInstance<T>::complement(a);
}
template <Bits T>
T shift(const T& x, Int i) {
    return BitsInstance<T>::shift(x, i);
}
template <Bits T>
T rotate(const T& x, Int i) {
    return BitsInstance<T>::rotate(x, i);
}
template <Bits T>
T zeroBits() {
    return BitsInstance<T>::zeroBits();
}
// All bits set: complement zeroBits.
template <Bits T>
T oneBits() {
    return BitsInstance<T>::complement(BitsInstance<T>::zeroBits());
}
template <Bits T>
T bit(Int i) {
    return BitsInstance<T>::bit(i);
}
template <Bits T>
T setBit(const T& x, Int i) {
    return BitsInstance<T>::setBit(x, i);
}
template <Bits T>
T clearBit(const T& x, Int i) {
    return BitsInstance<T>::clearBit(x, i);
}
template <Bits T>
T complementBit(const T& x, Int i) {
    return BitsInstance<T>::complementBit(x, i);
}
template <Bits T>
bool testBit(const T& x, Int i) {
    return BitsInstance<T>::testBit(x, i);
}
template <Bits T>
std::optional<Int> bitSizeMaybe(const T& x) {
    return BitsInstance<T>::bitSizeMaybe(x);
}
template <Bits T>
Int bitSize(const T& x) {
    return BitsInstance<T>::bitSize(x);
}
template <Bits T>
bool isSigned(const T& x) {
    return BitsInstance<T>::isSigned(x);
}
template <Bits T>
T shiftL(const T& x, Int i) {
    return BitsInstance<T>::shiftL(x, i);
}
template <Bits T>
T unsafeShiftL(const T& x, Int i) {
    return BitsInstance<T>::unsafeShiftL(x, i);
}
template <Bits T>
T shiftR(const T& x, Int i) {
    return BitsInstance<T>::shiftR(x, i);
}
template <Bits T>
T unsafeShiftR(const T& x, Int i) {
    return BitsInstance<T>::unsafeShiftR(x, i);
}
template <Bits T>
T rotateL(const T& x, Int i) {
    return BitsInstance<T>::rotateL(x, i);
}
template <Bits T>
T rotateR(const T& x, Int i) {
    return BitsInstance<T>::rotateR(x, i);
}
template <Bits T>
Int popCount(const T& x) {
    return BitsInstance<T>::popCount(x);
}
template <FiniteBits T>
Int finiteBitSize(const T& x) {
    return FiniteBitsInstance<T>::finiteBitSize(x);
}
template <FiniteBits T>
Int countLeadingZeros(const T& x) {
    return FiniteBitsInstance<T>::countLeadingZeros(x);
}
template <FiniteBits T>
Int countTrailingZeros(const T& x) {
    return FiniteBitsInstance<T>::countTrailingZeros(x);
}

// The value of x in type B when B holds it exactly, else nothing.
template <Integral B, Integral A>
requires Bits<A> && Bits<B> std::optional<B> toIntegralSized(const A& x) {
    if constexpr (MachineInteger<A> && MachineInteger<B>) {
        if (!std::in_range<B>(x)) return std::nullopt;
        return static_cast<B>(x);
    } else {
        const NumDetail::Integer i = IntegralInstance<A>::toInteger(x);
        B y = NumInstance<B>::fromInteger(i);
        if (!(IntegralInstance<B>::toInteger(y) == i)) return std::nullopt;
        return y;
    }
}

// ---- machine integers ---------------------------------------------------------------------------

template <MachineInteger T>
struct BitsInstance<T> {
    using U = NumDetail::U<T>;
    static constexpr Int width = std::numeric_limits<U>::digits;
    static constexpr T andBits(T a, T b) noexcept { return static_cast<T>(a & b); }
    static constexpr T orBits(T a, T b) noexcept { return static_cast<T>(a | b); }
    static constexpr T xor_(T a, T b) noexcept { return static_cast<T>(a ^ b); }
    static constexpr T complement(T a) noexcept { return static_cast<T>(~static_cast<U>(a)); }
    static T shift(T x, Int i) noexcept {
        if (i >= 0) return i >= width ? T(0) : unsafeShiftL(x, i);
        return i <= -width ? fill(x) : unsafeShiftR(x, -i);
    }
    static constexpr T rotate(T x, Int i) noexcept {
        return static_cast<T>(std::rotl(static_cast<U>(x), static_cast<int>(i & (width - 1))));
    }
    static constexpr T zeroBits() noexcept { return 0; }
    static T bit(Int i) { return shiftL(T(1), i); }
    static T setBit(T x, Int i) { return static_cast<T>(x | bit(i)); }
    static T clearBit(T x, Int i) { return static_cast<T>(x & complement(bit(i))); }
    static T complementBit(T x, Int i) { return static_cast<T>(x ^ bit(i)); }
    static bool testBit(T x, Int i) { return (x & bit(i)) != 0; }
    static constexpr std::optional<Int> bitSizeMaybe(T) noexcept { return width; }
    static constexpr Int bitSize(T) noexcept { return width; }
    static constexpr bool isSigned(T) noexcept { return std::is_signed_v<T>; }
    static T shiftL(T x, Int i) {
        if (i < 0) NumDetail::overflowError();
        return i >= width ? T(0) : unsafeShiftL(x, i);
    }
    static T shiftR(T x, Int i) {
        if (i < 0) NumDetail::overflowError();
        return i >= width ? fill(x) : unsafeShiftR(x, i);
    }
    // For 0 <= i < width; the count is taken modulo the width so no count is undefined.
    static constexpr T unsafeShiftL(T x, Int i) noexcept {
        return static_cast<T>(static_cast<U>(static_cast<U>(x) << (i & (width - 1))));
    }
    static constexpr T unsafeShiftR(T x, Int i) noexcept {
        return static_cast<T>(x >> (i & (width - 1)));
    }
    static constexpr T rotateL(T x, Int i) noexcept { return rotate(x, i); }
    static constexpr T rotateR(T x, Int i) noexcept {
        return static_cast<T>(std::rotr(static_cast<U>(x), static_cast<int>(i & (width - 1))));
    }
    static constexpr Int popCount(T x) noexcept { return std::popcount(static_cast<U>(x)); }

  private:
    // What shifting right by the whole width leaves: the sign bits.
    static constexpr T fill(T x) noexcept { return std::is_signed_v<T> && x < 0 ? T(-1) : T(0); }
};
template <MachineInteger T>
struct FiniteBitsInstance<T> {
    using U = NumDetail::U<T>;
    static constexpr Int finiteBitSize(T) noexcept { return std::numeric_limits<U>::digits; }
    static constexpr Int countLeadingZeros(T x) noexcept {
        return std::countl_zero(static_cast<U>(x));
    }
    static constexpr Int countTrailingZeros(T x) noexcept {
        return std::countr_zero(static_cast<U>(x));
    }
};

// ---- Integer ------------------------------------------------------------------------------------

namespace NumDetail {
[[noreturn]] void integerBitSizeError();
}

template <>
struct BitsInstance<NumDetail::Integer> {
    using Integer = NumDetail::Integer;
    static Integer andBits(const Integer& a, const Integer& b) {
        return Orvik::Num::Integer::integerAnd(a, b);
    }
    static Integer orBits(const Integer& a, const Integer& b) {
        return Orvik::Num::Integer::integerOr(a, b);
    }
    static Integer xor_(const Integer& a, const Integer& b) {
        return Orvik::Num::Integer::integerXor(a, b);
    }
    static Integer complement(const Integer& a) {
        return Orvik::Num::Integer::integerComplement(a);
    }
    static Integer shift(const Integer& x, Int i) {
        if (i >= 0) return Orvik::Num::Integer::integerShiftL(x, static_cast<Word>(i));
        return Orvik::Num::Integer::integerShiftR(x, Word(0) - static_cast<Word>(i));
    }
    static Integer rotate(const Integer& x, Int i) { return shift(x, i); }
    static Integer zeroBits() { return Integer::IS(0); }
    static Integer bit(Int i) {
        if (i < 0) NumDetail::overflowError();
        return Orvik::Num::Integer::integerBit(static_cast<Word>(i));
    }
    static Integer setBit(const Integer& x, Int i) { return orBits(x, bit(i)); }
    static Integer clearBit(const Integer& x, Int i) { return andBits(x, complement(bit(i))); }
    static Integer complementBit(const Integer& x, Int i) { return xor_(x, bit(i)); }
    // A negative index reads as a huge unsigned one: a sign bit.
    static bool testBit(const Integer& x, Int i) noexcept {
        return Orvik::Num::Integer::integerTestBit(x, static_cast<Word>(i));
    }
    static std::optional<Int> bitSizeMaybe(const Integer&) noexcept { return std::nullopt; }
    // "Data.Bits.bitSize(Integer)": Integer has no size.
    [[noreturn]] static Int bitSize(const Integer&) { NumDetail::integerBitSizeError(); }
    static bool isSigned(const Integer&) noexcept { return true; }
    static Integer shiftL(const Integer& x, Int i) {
        if (i < 0) NumDetail::overflowError();
        return Orvik::Num::Integer::integerShiftL(x, static_cast<Word>(i));
    }
    static Integer shiftR(const Integer& x, Int i) {
        if (i < 0) NumDetail::overflowError();
        return Orvik::Num::Integer::integerShiftR(x, static_cast<Word>(i));
    }
    static Integer unsafeShiftL(const Integer& x, Int i) { return shiftL(x, i); }
    static Integer unsafeShiftR(const Integer& x, Int i) { return shiftR(x, i); }
    static Integer rotateL(const Integer& x, Int i) { return shift(x, i); }
    static Integer rotateR(const Integer& x, Int i) {
        return shift(x,
                     i == std::numeric_limits<Int>::min() ? std::numeric_limits<Int>::max() : -i);
    }
    static Int popCount(const Integer& x) noexcept {
        return Orvik::Num::Integer::integerPopCount(x);
    }
};

} // namespace qz
