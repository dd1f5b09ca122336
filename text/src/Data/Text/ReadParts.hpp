#pragma once
// What the strict and the lazy number readers share: the byte tests of digit runs, the values
// of whole runs, and the value of a decimal number from its parts (sign, integer digits,
// fraction digits, exponent), in double precision or exactly. The readers only find the parts;
// the arithmetic lives here once, so both kinds of text give the same number for the same
// characters.
#include "Data/Fixed.hpp"
#include "Data/Ratio.hpp"
#include "Lomen/Real.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Num.hpp"
#include "qz/Types.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace qz::Data::Text::ReadParts {

using Integer = Orvik::Num::Integer::Integer;

// The two messages of every number reader.
const String& noDigit();    // "input does not start with a digit"
const String& noHexDigit(); // "input does not start with a hexadecimal digit"

// The byte tests, as function objects so that the scans inline them.
struct IsDigit {
    constexpr bool operator()(Word8 b) const noexcept { return Word8(b - 0x30) < 10; }
};
struct IsHexDigit {
    constexpr bool operator()(Word8 b) const noexcept {
        return Word8(b - 0x30) < 10 || Word8(b - 0x41) < 6 || Word8(b - 0x61) < 6;
    }
};
inline constexpr IsDigit isDigit{};
inline constexpr IsHexDigit isHexDigit{};
constexpr unsigned hexValue(Word8 b) noexcept {
    if (Word8(b - 0x30) < 10) return unsigned(b - 0x30);
    if (Word8(b - 0x61) < 6) return unsigned(b - 0x61 + 10);
    return unsigned(b - 0x37);
}

// A fixed-width accumulator: value × base + digit in the type's own width, wrapping, done on
// the unsigned twin so that signed types wrap without undefined behaviour.
template <class A>
using Acc = std::make_unsigned_t<A>;
template <class A>
inline constexpr bool isMachine = std::is_same_v<A, Int8> || std::is_same_v<A, Int16> || std::is_same_v<A, Int32> ||
                                   std::is_same_v<A, Int64> || std::is_same_v<A, Word8> || std::is_same_v<A, Word16> ||
                                   std::is_same_v<A, Word32> || std::is_same_v<A, Word64>;

// Sixteen bytes at a time, where sixteen remain, as two words (the first byte lowest) each
// byte less its '0': a lane holds a digit exactly when its value is below 10. Bytes are read
// only within [s, s + n).
namespace swar {
inline constexpr std::uint64_t ones = 0x0101010101010101ULL;
inline std::uint64_t lanes(const Word8* s) noexcept {
    std::uint64_t w;
    std::memcpy(&w, s, 8);
    return w ^ (0x30 * ones);
}
// The number of leading digit lanes, 0 to 8. A lane's low seven bits plus 118 reach 128
// exactly from 10 on (never carrying out of the lane); a lane with its high bit set is no
// digit in any case.
inline unsigned leadingDigits(std::uint64_t x) noexcept {
    const std::uint64_t m = (((x & 0x7F * ones) + 0x76 * ones) | x) & 0x80 * ones;
    return static_cast<unsigned>(std::countr_zero(m)) >> 3;
}
// The value of the first k lanes, 0 <= k <= 8, each a digit: moved up so that the lanes
// below them are leading zeros (in two shifts, as k may be 0), then joined in pairs, fours
// and the eight.
inline std::uint64_t value(std::uint64_t x, unsigned k) noexcept {
    const unsigned half = 4 * (8 - k);
    std::uint64_t v = (x << half) << half;
    v = v * 10 + (v >> 8);
    return ((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)) +
            ((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))) >>
           32;
}
inline constexpr std::uint64_t pow10[17] = {1ULL,
                                            10ULL,
                                            100ULL,
                                            1000ULL,
                                            10000ULL,
                                            100000ULL,
                                            1000000ULL,
                                            10000000ULL,
                                            100000000ULL,
                                            1000000000ULL,
                                            10000000000ULL,
                                            100000000000ULL,
                                            1000000000000ULL,
                                            10000000000000ULL,
                                            100000000000000ULL,
                                            1000000000000000ULL,
                                            10000000000000000ULL};
// The leading digits of sixteen lanes: k0 of the first word, k1 of the second (0 unless the
// first word is all digits).
struct Run16 {
    unsigned k0, k1;
};
inline Run16 run16(std::uint64_t x0, std::uint64_t x1) noexcept {
    const unsigned k0 = leadingDigits(x0);
    return {k0, leadingDigits(x1) & (0u - (k0 >> 3))};
}
} // namespace swar

// Scanners of a piece of a digit run: each takes the bytes at s[0..n), consumes the leading
// digits into its accumulator and returns how many it took. A run that spans chunks is
// scanned a piece at a time into the same accumulator.
// (The accumulator is a local copy: bytes may alias anything, so writing through the
// reference in the loop would store and reload it on every digit.)
// Up to sixteen decimal digits join the accumulator in one step, v × 10^k + their value: the
// same number modulo 2^64, and so modulo any narrower width, as k steps of one digit.
template <class U>
Int scanDecimal(U& v, const Word8* s, Int n) noexcept {
    std::uint64_t acc = v;
    Int i = 0;
    while (n - i >= 16) {
        const std::uint64_t x0 = swar::lanes(s + i), x1 = swar::lanes(s + i + 8);
        const auto [k0, k1] = swar::run16(x0, x1);
        const unsigned k = k0 + k1;
        acc = acc * swar::pow10[k] + swar::value(x0, k0) * swar::pow10[k1] + swar::value(x1, k1);
        i += k;
        if (k < 16) {
            v = U(acc);
            return i;
        }
    }
    for (; i < n; ++i) {
        const Word8 d = Word8(s[i] - 0x30);
        if (d >= 10) break;
        acc = acc * 10u + d;
    }
    v = U(acc);
    return i;
}
// The same a digit at a time, for runs known to be short (exponents), which end before the
// wide step would pay.
template <class U>
Int scanShortDecimal(U& v, const Word8* s, Int n) noexcept {
    U acc = v;
    Int i = 0;
    for (; i < n; ++i) {
        const Word8 d = Word8(s[i] - 0x30);
        if (d >= 10) break;
        acc = U(U(acc * 10u) + d);
    }
    v = acc;
    return i;
}
template <class U>
Int scanHex(U& v, const Word8* s, Int n) noexcept {
    U acc = v;
    Int i = 0;
    for (; i < n && isHexDigit(s[i]); ++i) acc = U(U(acc << 4) + hexValue(s[i]));
    v = acc;
    return i;
}
template <class Test>
Int scanRun(Test test, const Word8* s, Int n) noexcept {
    Int i = 0;
    while (i < n && test(s[i])) ++i;
    return i;
}

// The digits of a run, gathered: a view of the text while the run lies in one piece, copied
// into a buffer of its own once a second piece joins. Not movable: the view may point into it.
struct DigitRun {
    std::string_view digits;
    std::string buffer;
    DigitRun() = default;
    DigitRun(const DigitRun&) = delete;
    DigitRun& operator=(const DigitRun&) = delete;
    void add(const Word8* s, Int n) {
        if (n == 0) return;
        const std::string_view piece(reinterpret_cast<const char*>(s), std::size_t(n));
        if (digits.empty()) {
            digits = piece;
            return;
        }
        if (digits.data() != buffer.data()) buffer.assign(digits);
        buffer.append(piece);
        digits = buffer;
    }
};

// The exact values of non-empty runs of decimal or hexadecimal digits.
Integer integerFromDecimal(std::string_view digits);
Integer integerFromHex(std::string_view digits);

// The parts of a decimal number: the digit runs as read (views into the text, or into a
// buffer where a run spans chunks), the exponent after 64-bit wrap and its sign.
struct Number {
    bool negative = false;
    std::string_view intDigits;  // at least one digit
    std::string_view fracDigits; // empty without a fraction
    Int exponent = 0;
};

// The double (float) nearest to the exact value of "intDigits.fracDigits" × 10^e, ties to
// even, gradual underflow, infinity beyond the largest finite value: the digits go to
// std::from_chars. The one decimal-to-binary step of the readers and of Scientific.
Double nearestDouble(std::string_view intDigits, std::string_view fracDigits, Int e);
Float nearestFloat(std::string_view intDigits, std::string_view fracDigits, Int e);
// The same for the value m × 10^e.
Double nearestDoubleOf(Word m, Int e);
Float nearestFloatOf(Word m, Int e);
// The scale 10^e in double precision: powImpl for e > 0, the reciprocal of 10^−e for e < 0.
Double scaleDouble(Int e);

// The number in double-precision arithmetic throughout: (dI + dF / dD) × S(e).
Double doubleValue(const Number& n);
// The number as `rational` gives it at double precision: with a fraction and |e| < 1000 the
// double nearest the exact value; otherwise the converted value scaled as `doubleValue` does.
Double rationalDoubleValue(const Number& n);

// Whether `rational` computes the number exactly: a fraction, and |e| < 1000 after 64-bit wrap
// (so −2^63 is in range, and is refused later by the exact power).
constexpr bool exactPath(const Number& n) noexcept {
    if (n.fracDigits.empty()) return false;
    const Word m = n.exponent < 0 ? Word(0) - Word(n.exponent) : Word(n.exponent);
    return Int(m) < 1000;
}

// The value of a digit run in any integral type, through the type's own operations: the base
// converted once, the accumulator starting from the conversion of 0, and each step the product
// of the accumulator and the base plus the converted digit.
template <Integral A>
A integralFromDigits(std::string_view digits, unsigned base) {
    using N = NumInstance<A>;
    const A b = N::fromInteger(Integer::IS(Int(base)));
    A v = N::fromInteger(Integer::IS(0));
    for (char c : digits) {
        A product = N::times(v, b); // before the digit's conversion: argument order is unspecified
        v = N::plus(product, N::fromInteger(Integer::IS(Int(hexValue(Word8(c))))));
    }
    return v;
}

// The largest exponent magnitude applied in a type of exact arithmetic: 10^e is formed digit
// for digit there, and beyond this it would take more memory than any use warrants. Other
// types' powers overflow or vanish as their own arithmetic has them.
inline constexpr Int exactExponentLimit = 1000000;
template <class A>
inline constexpr bool exactArithmetic = false;
template <>
inline constexpr bool exactArithmetic<Lomen::Real::Rational> = true;
template <class X>
inline constexpr bool exactArithmetic<Data::Ratio::Ratio<X>> = true;
template <class R, class I>
inline constexpr bool exactArithmetic<Data::Fixed::Fixed<R, I>> = true;
// Raised as "<module>.rational: exponent beyond 1000000 at an exact type".
[[noreturn]] void exponentTooLarge(const char* module);

// 10^e formed in the type: powImpl from the converted 10, the reciprocal for e < 0.
template <Fractional A>
A scaleIn(Int e, const char* module) {
    if (e == std::numeric_limits<Int>::min()) negativeExponentError();
    if constexpr (exactArithmetic<A>)
        if (e > exactExponentLimit || e < -exactExponentLimit) exponentTooLarge(module);
    const A ten = NumInstance<A>::fromInteger(Integer::IS(10));
    if (e > 0) return qz::powImpl(ten, e);
    return FractionalInstance<A>::recip(qz::powImpl(ten, -e));
}

// I + F / 10^k, exactly.
Lomen::Real::Rational unscaled(const Number& n);
// The exact value of the number (e in the exact range, not −2^63).
Lomen::Real::Rational exactValue(const Number& n);

// The number in any fractional type: exact with one conversion when it has a fraction and
// |e| < 1000, otherwise the converted value scaled in the type.
template <Fractional A>
A rationalValue(const Number& n, const char* module) {
    using N = NumInstance<A>;
    A v;
    if (n.fracDigits.empty()) {
        v = N::fromInteger(integerFromDecimal(n.intDigits));
        if (n.exponent != 0) v = N::times(v, scaleIn<A>(n.exponent, module));
    } else if (exactPath(n)) {
        v = FractionalInstance<A>::fromRational(exactValue(n));
    } else {
        const A scale = scaleIn<A>(n.exponent, module); // a refused exponent fails before the exact work
        v = N::times(FractionalInstance<A>::fromRational(unscaled(n)), scale);
    }
    return n.negative ? N::negate(v) : v;
}

} // namespace qz::Data::Text::ReadParts
