#pragma once
// Integers rendered into the lazy-text builder, in decimal and lowercase hexadecimal.
//
// A decimal number is counted when its builder is made and written with one reservation of its
// exact length, so it never spans two chunks. Hexadecimal digits, and the zero-padded blocks
// after the leading block of a big integer, go in one character at a time, each needing 4 free
// bytes, so such a number may straddle two chunks.
//
// `decimal(x)` and `hexadecimal(x)` choose the renderer by the type of x: the machine integer
// types have their own, Integer has `integer`, and any other type of the Integral class takes
// the generic forms, which work through the class operations alone.
//
// Inside this namespace `Int` names the module: the machine integer type is spelled qz::Int.
#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Internal/Builder/Int/Digits.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/Num.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace qz::Data::Text::Lazy::Builder::Int {

using Builder = Internal::Builder::Builder;
using Integer = Orvik::Num::Integer::Integer;

// A block of digits: the power of the base that one block spans, and its digit count.
struct T {
    Integer power;
    qz::Int digits;
    friend bool operator==(const T&, const T&) = default;
};
// The blocks a big integer is cut into: 18 decimal digits, or 15 hexadecimal ones (16^15 = 2^60).
const T& decimalBlock();
const T& hexBlock();

// k + (the number of decimal digits of v) - 1; v <= 9 has one digit.
inline qz::Int decimalDigitCount(qz::Int k, Word64 v) noexcept {
    const Word64* const pow10 = Internal::Builder::Int::Digits::powersOfTen;
    // The bit length of v gives its digit count or one more (1233 / 4096 is just above
    // log10 2): one comparison settles it, with no branch on the size.
    const Word64 u = v | 1;
    const unsigned t = static_cast<unsigned>(64 - __builtin_clzll(u)) * 1233u >> 12;
    return k + static_cast<qz::Int>(t) - (u < pow10[t] ? 1 : 0);
}

// The decimal digits of v, the last one at `last`, the first at last - d + 1, two at a time.
template <class U>
    requires std::unsigned_integral<U>
void writeDecimalDigits(Word8* last, U v) noexcept {
    const char* digits = Internal::Builder::Int::Digits::digits;
    while (v >= 100) {
        const unsigned r = static_cast<unsigned>(v % 100);
        v = static_cast<U>(v / 100);
        last[0] = static_cast<Word8>(digits[2 * r + 1]);
        last[-1] = static_cast<Word8>(digits[2 * r]);
        last -= 2;
    }
    if (v >= 10) {
        last[0] = static_cast<Word8>(digits[2 * v + 1]);
        last[-1] = static_cast<Word8>(digits[2 * v]);
    } else {
        last[0] = static_cast<Word8>('0' + v);
    }
}

// ---- machine integers ---------------------------------------------------------------------------

// The length of v's decimal text, '-' included.
qz::Int signedDecimalLength(Int64 v) noexcept;

namespace detail {
// Stores the low n bytes of w (1 <= n <= 8) at p, exactly those. The first, middle and last
// byte are right at any length; from four bytes on, two overlapping halves cover the rest,
// and below that they go to a scratch word instead (the lengths of exponents in a stream are
// seldom predictable).
[[gnu::always_inline]] inline void storeExact(Word8* p, Word64 w, qz::Int n) noexcept {
    Word8 scratch[8];
    Word8* const halves = n >= 4 ? p : scratch;
    const qz::Int back = n >= 4 ? n - 4 : 0;
    const auto a = static_cast<std::uint32_t>(w), b = static_cast<std::uint32_t>(w >> (8 * back));
    std::memcpy(halves, &a, 4);
    std::memcpy(halves + back, &b, 4);
    p[0] = static_cast<Word8>(w);
    p[n / 2] = static_cast<Word8>(w >> (8 * (n / 2)));
    p[n - 1] = static_cast<Word8>(w >> (8 * (n - 1)));
}
// writeSignedDecimal of a value whose magnitude is 1000 or more.
qz::Int writeSignedDecimalLong(Word8* p, Int64 v) noexcept;
} // namespace detail

// Stores v's decimal text at p, exactly its bytes, and returns its length. Magnitudes below
// 1000 (an exponent's) are written here, where the call is made: their digits and count are
// one table read, the sign a shift, with no branch on either (a caller's next write waits on
// the length).
[[gnu::always_inline]] inline qz::Int writeSignedDecimal(Word8* p, Int64 v) noexcept {
    const Word64 sign = static_cast<Word64>(v >> 63); // all ones when negative
    const Word64 magnitude = (static_cast<Word64>(v) ^ sign) - sign;
    if (magnitude >= 1000) [[unlikely]]
        return detail::writeSignedDecimalLong(p, v);
    const std::uint32_t t = Internal::Builder::Int::Digits::threeDigits[magnitude];
    const qz::Int n = static_cast<qz::Int>(t >> 24) + static_cast<qz::Int>(sign & 1);
    detail::storeExact(p, (Word64(t & 0xFFFFFF) << (8 & sign)) | ('-' & sign), n);
    return n;
}

// The decimal digits of an unsigned value.
[[gnu::always_inline]] inline Builder positive(Word64 v) {
    const qz::Int n = decimalDigitCount(1, v);
    if (n < 1) __builtin_unreachable(); // a number has a digit: no test for a piece of no bytes
    return Internal::Builder::exactWords(static_cast<std::size_t>(n), [&](Word8* p) {
        namespace D = Internal::Builder::Int::Digits;
        D::storeWords(p, D::decimalWords(v, static_cast<unsigned>(n)));
    });
}
inline Builder positive(Word32 v) { return positive(static_cast<Word64>(v)); }
inline Builder positive(Word16 v) { return positive(static_cast<Word64>(v)); }
inline Builder positive(Word8 v) { return positive(static_cast<Word64>(v)); }
// The decimal text of a signed value, '-' first when negative, in one reservation. The sign
// is taken without a branch (signs in a stream are seldom predictable); the minimum's
// magnitude is exact as an unsigned value (its quotient by 10 and last digit need no split).
[[gnu::always_inline]] inline Builder boundedDecimal(Int64 v) {
    namespace D = Internal::Builder::Int::Digits;
    const Word64 sign = static_cast<Word64>(v >> 63); // all ones when negative
    const Word64 magnitude = (static_cast<Word64>(v) ^ sign) - sign;
    const std::size_t n = static_cast<std::size_t>(decimalDigitCount(1, magnitude)) + (sign & 1);
    // A negative value keeps one leading '0' more, which becomes the '-'.
    D::Words digits = D::decimalWords(magnitude, static_cast<unsigned>(n));
    digits.w[0] ^= ('0' ^ '-') & sign;
    if (n < 1) __builtin_unreachable(); // as in positive
    return Internal::Builder::exactWords(n, [&](Word8* p) { D::storeWords(p, digits); });
}
inline Builder boundedDecimal(Int32 v) { return boundedDecimal(static_cast<Int64>(v)); }
inline Builder boundedDecimal(Int16 v) { return boundedDecimal(static_cast<Int64>(v)); }
inline Builder boundedDecimal(Int8 v) { return boundedDecimal(static_cast<Int64>(v)); }

// The error for a negative argument of `hexadecimal`: "Data.Text.Lazy.Builder.Int.hexadecimal:
// applied to negative number", with one call stack entry (line 158); one shared value.
const ErrorCall& hexNegativeError();
// The hexadecimal digits of n >= 0, most significant first, one character step each.
[[gnu::always_inline]] inline Builder hexDigitLoop(Word64 n) {
    namespace D = Internal::Builder::Int::Digits;
    const unsigned k = (static_cast<unsigned>(64 - __builtin_clzll(n | 1)) + 3) / 4;
    if (k < 1) __builtin_unreachable(); // as in positive
    return Internal::Builder::asciiWords(k, [&](Word8* p) { D::storeWords(p, D::hexWords(n, k)); });
}

// ---- big integers -------------------------------------------------------------------------------

// The digits of x in base 10 or 16 ('-' first when negative). A value that fits qz::Int goes to
// the machine renderers (so base 16 refuses a negative one with hexNegativeError); a larger
// magnitude's digits are made piece by piece as the run reaches them, so that the first chunks
// come out before the rest is converted. Any other base is refused with an error.
Builder integer(qz::Int base, const Integer& x);
// The hexadecimal digits of x >= 0; a negative x raises the hexadecimal error with the call
// stack entry of line 167.
Builder hexInteger(const Integer& x);
const ErrorCall& hexIntegerNegativeError();

// ---- generic forms ------------------------------------------------------------------------------

namespace detail {
// The digits of magnitudes beyond qz::Int that runs on this thread have made so far: what a
// consumer has made `integer` do.
std::uint64_t bigIntegerDigitsRendered() noexcept;
Builder writeN(qz::Int n, Internal::Builder::WriterN f);
Builder digitString(std::u32string s);
[[noreturn]] void throwError(const ErrorCall& e);
qz::Char hexDigitChar(qz::Int d);

template <Integral T>
T literal(qz::Int i) {
    return qz::fromInteger<T>(Integer::IS(i));
}
template <Integral T>
qz::Int lowInt(const T& v) {
    return Orvik::Num::Integer::integerToInt(qz::toInteger(v));
}

// The number of decimal digits of v > 0: through 64 bits when v survives the trip, else by
// divisions of its Integer by 10^19.
template <Integral T>
qz::Int integralDigitCount(const T& v) {
    namespace I = Orvik::Num::Integer;
    const Word64 w = I::integerToWord64(qz::toInteger(v));
    if (qz::fromInteger<T>(I::integerFromWord64(w)) == v) return decimalDigitCount(1, w);
    Integer big = qz::toInteger(v);
    const Integer tenTo19 = I::integerFromWord64(10000000000000000000ULL);
    qz::Int k = 1;
    while (I::integerGt(big, tenTo19)) {
        big = I::integerQuot(big, tenTo19);
        k += 19;
    }
    return decimalDigitCount(k, I::integerToWord64(big));
}

// The n digits of v, the first at p[0].
template <Integral T>
void writeGenericDigits(Word8* p, qz::Int n, T v) {
    const char* digits = Internal::Builder::Int::Digits::digits;
    const T ten = literal<T>(10), hundred = literal<T>(100);
    Word8* last = p + n - 1;
    if (!(ten < hundred)) {
        // 100 wraps in a type this narrow: one digit per division by 10.
        while (v >= ten) {
            auto [q, r] = qz::quotRem(v, ten);
            *last-- = static_cast<Word8>(48 + lowInt(r));
            v = std::move(q);
        }
        *last = static_cast<Word8>(48 + lowInt(v));
        return;
    }
    while (v >= hundred) {
        auto [q, r] = qz::quotRem(v, hundred);
        const qz::Int i = lowInt(r);
        last[0] = static_cast<Word8>(digits[2 * i + 1]);
        last[-1] = static_cast<Word8>(digits[2 * i]);
        last -= 2;
        v = std::move(q);
    }
    if (v < ten) {
        last[0] = static_cast<Word8>(48 + (Orvik::Num::Integer::integerToWord(qz::toInteger(v)) & 0xFF));
    } else {
        const qz::Int i = lowInt(v);
        last[0] = static_cast<Word8>(digits[2 * i + 1]);
        last[-1] = static_cast<Word8>(digits[2 * i]);
    }
}
} // namespace detail

// The generic decimal: one reservation of the exact length. Values at or below -128 split off
// their last digit with quotRem by 10 before negating, so a bounded type's minimum renders.
template <Integral T>
Builder decimalGeneric(const T& x) {
    namespace I = Orvik::Num::Integer;
    using detail::literal;
    auto digitByte = [](const T& d) { return static_cast<Word8>(48 + (I::integerToWord(qz::toInteger(d)) & 0xFF)); };
    if (x < literal<T>(0)) {
        const T t = qz::negate(literal<T>(128));
        // A type narrower than 8 bits wraps 128 to a value not below zero: there every negative
        // value takes the quotient route, which cannot overflow.
        if (x <= t || !(t < literal<T>(0))) {
            auto [q, r] = qz::quotRem(x, literal<T>(10));
            T qq = qz::negate(q);
            const Word8 last = digitByte(qz::negate(r));
            if (qq == literal<T>(0)) {
                return detail::writeN(2, [last](Array::MArray& a, qz::Int o) {
                    a.data()[o] = '-';
                    a.data()[o + 1] = last;
                });
            }
            const qz::Int n = detail::integralDigitCount(qq);
            return detail::writeN(n + 2, [qq = std::move(qq), n, last](Array::MArray& a, qz::Int o) {
                a.data()[o] = '-';
                detail::writeGenericDigits(a.data() + o + 1, n, qq);
                a.data()[o + n + 1] = last;
            });
        }
        T j = qz::negate(x);
        const qz::Int n = detail::integralDigitCount(j);
        return detail::writeN(n + 1, [j = std::move(j), n](Array::MArray& a, qz::Int o) {
            a.data()[o] = '-';
            detail::writeGenericDigits(a.data() + o + 1, n, j);
        });
    }
    if (x < literal<T>(10)) {
        const Word8 d = digitByte(x);
        return detail::writeN(1, [d](Array::MArray& a, qz::Int o) { a.data()[o] = d; });
    }
    const qz::Int n = detail::integralDigitCount(x);
    return detail::writeN(n, [x, n](Array::MArray& a, qz::Int o) { detail::writeGenericDigits(a.data() + o, n, x); });
}

// The generic hexadecimal, made once per type's table: the literals 0, 9 and 16 are converted
// once and shared by every value rendered through it.
template <Integral T>
class HexadecimalGeneric {
public:
    HexadecimalGeneric() : zero_(detail::literal<T>(0)), nine_(detail::literal<T>(9)), sixteen_(detail::literal<T>(16)) {}
    // A negative x raises hexNegativeError before anything is written.
    Builder operator()(const T& x) const {
        if (x < zero_) detail::throwError(hexNegativeError());
        // Digits least significant first, then reversed: the same character steps in the
        // same order as the chain of quot and rem by 16.
        std::u32string s;
        T n = x;
        while (!(n < sixteen_)) {
            s.push_back(digit(qz::rem(n, sixteen_)));
            n = qz::quot(n, sixteen_);
        }
        s.push_back(digit(n));
        if (s.size() == 1) return Internal::Builder::singleton(s[0]);
        return detail::digitString(std::u32string(s.rbegin(), s.rend()));
    }

private:
    qz::Char digit(const T& d) const {
        const qz::Int i = detail::lowInt(d);
        return d <= nine_ ? qz::Char(48 + i) : detail::hexDigitChar(i + 87);
    }
    T zero_, nine_, sixteen_;
};
template <Integral T>
HexadecimalGeneric<T> hexadecimalGeneric() {
    return HexadecimalGeneric<T>();
}

// ---- entry points -------------------------------------------------------------------------------

template <class T>
concept MachineInteger = qz::MachineInteger<T>;

template <Integral T>
[[gnu::always_inline]] inline Builder decimal(const T& x) {
    if constexpr (MachineInteger<T> && std::is_unsigned_v<T>) return positive(x);
    else if constexpr (MachineInteger<T>) return boundedDecimal(x);
    else if constexpr (std::same_as<T, Integer>) return integer(10, x);
    else return decimalGeneric(x);
}

template <Integral T>
[[gnu::always_inline]] inline Builder hexadecimal(const T& x) {
    if constexpr (MachineInteger<T>) {
        if constexpr (std::is_signed_v<T>)
            if (x < 0) detail::throwError(hexNegativeError());
        return hexDigitLoop(static_cast<Word64>(x));
    } else if constexpr (std::same_as<T, Integer>) {
        return hexInteger(x);
    } else {
        return HexadecimalGeneric<T>()(x);
    }
}

} // namespace qz::Data::Text::Lazy::Builder::Int
