/*
 * Turns runs of digits that were checked beforehand into integers, exact rationals, doubles and
 * floats. Floating-point results come by two roads: nearestIn and its quick step round the exact
 * value once, while doubleValue converts the parts separately and rounds at each operation.
 * rationalDoubleValue chooses between rounding once and scaling a converted value, with exactPath
 * deciding for numbers that have a fraction. The digits are treated as a magnitude throughout, and
 * the two functions that return a finished double apply the sign last. Tables and messages are
 * function-local statics, built on first use and only read afterwards.
 */
#include "Data/Text/ReadParts.hpp"

#include "Orvik/Num/Decimal.hpp"
#include "qz/Exception.hpp"

#include <array>
#include <charconv>
#include <concepts>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#if __has_include(<fast_float/fast_float.h>)
#include <fast_float/fast_float.h>
#define QZ_READPARTS_FAST_FLOAT 1
#endif

namespace qz::Data::Text::ReadParts {

namespace I = Orvik::Num::Integer;

const String& noDigit() {
    static const String m = U"input does not start with a digit";
    return m;
}
const String& noHexDigit() {
    static const String m = U"input does not start with a hexadecimal digit";
    return m;
}

namespace {

// Up to 18 decimal digits always fit a machine int.
constexpr std::size_t smallDecimal = 18;

// Neither the bytes nor the length are checked here: callers compare with smallDecimal first,
// because a 19-digit run can exceed 2^63 − 1. An empty run gives 0.
Int smallValue(std::string_view digits) noexcept {
    Int v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

// The double of the digits, as the Integer of the same value converts.
Double digitsToDouble(std::string_view digits) {
    if (digits.size() <= smallDecimal) return static_cast<Double>(smallValue(digits));
    return I::integerToDouble(integerFromDecimal(digits));
}

// 10^k converted from the exact Integer; 10^341 and beyond are far above the largest double.
constexpr Int tenPowers = 341;
Double tenPowerDouble(Int k) {
    static const std::array<Double, tenPowers> table = [] {
        std::array<Double, tenPowers> t{};
        Integer p = Integer::IS(1);
        const Integer ten = Integer::IS(10);
        for (Int i = 0; i < tenPowers; ++i) {
            t[std::size_t(i)] = I::integerToDouble(p);
            p = I::integerMul(p, ten);
        }
        return t;
    }();
    if (k < tenPowers) return table[std::size_t(k)];
    return std::numeric_limits<Double>::infinity();
}

// powImpl(10, n) for n up to 308; every larger power overflows.
constexpr Int scalePowers = 309;
// n is used directly as an index, so it must not be negative; scaleDouble passes the magnitude of
// its exponent, and 0 gives 1.
Double tenPowImpl(Int n) {
    static const std::array<Double, scalePowers> table = [] {
        std::array<Double, scalePowers> t{};
        t[0] = 1.0;
        for (Int i = 1; i < scalePowers; ++i) t[std::size_t(i)] = qz::powImpl(10.0, i);
        return t;
    }();
    if (n < scalePowers) return table[std::size_t(n)];
    return qz::powImpl(10.0, n);
}

// The nearest T to m × 10^q where that is cheap and certain: both operands exact (Clinger),
// or the 128-bit product of fast_float's Eisel-Lemire step when it decides the rounding. The
// result is then the one the general path gives (both are correctly rounded); zero, infinity
// and the undecided cases are left to it.
template <class T>
std::optional<T> nearestQuick(Word m, Int q) noexcept {
    if (m == 0) return T(0);
    // The largest powers of ten each type holds exactly: 10^k needs only the bits of 5^k, and 5^22
    // is below 2^53 while 5^10 = 9765625 is below 2^24.
    constexpr int maxExact = std::same_as<T, Double> ? 22 : 10;
    constexpr Word maxMantissa = Word(1) << std::numeric_limits<T>::digits;
    if (m <= maxMantissa && q >= -maxExact && q <= maxExact) {
        static constexpr Double p10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const T x = T(m);
        const T p = T(p10[q < 0 ? -q : q]);
        // With both operands exact, the single operation is the only rounding. 123.45 arrives as m
        // = 12345, q = -2 and becomes 12345 / 100; multiplying by 0.01 would round twice, since
        // 0.01 is itself inexact.
        return q < 0 ? x / p : x * p;
    }
#ifdef QZ_READPARTS_FAST_FLOAT
    if (q < -400 || q > 400) return std::nullopt;
    using F = fast_float::binary_format<T>;
    const fast_float::adjusted_mantissa am = fast_float::compute_float<F>(int64_t(q), m);
    // An exponent field of 0 means zero or a subnormal, a negative one an undecided rounding, and
    // the top value infinity; only normal finite results are taken from here.
    if (am.power2 <= 0 || am.power2 >= F::infinite_power()) return std::nullopt;
    T v;
    fast_float::to_float(false, am, v);
    return v;
#else
    return std::nullopt;
#endif
}

template <class T>
T nearestIn(std::string_view intDigits, std::string_view fracDigits, Int e) {
    const Int k = Int(fracDigits.size());
    // Within these bounds e - k cannot overflow.
    if (e > -(Int(1) << 40) && e < (Int(1) << 40) && k < (Int(1) << 40)) {
        // At most 19 significant digits accumulate into one word.
        std::size_t i = 0;
        while (i < intDigits.size() && intDigits[i] == '0') ++i;
        // Zeros after the point are skipped only while no significant digit has come before them:
        // 0.00123 gives m = 123, but 1.05 must keep its zero to give 105. k still counts the
        // skipped zeros, so the first case has q = -5.
        std::size_t f = 0;
        if (i == intDigits.size())
            while (f < fracDigits.size() && fracDigits[f] == '0') ++f;
        // Nineteen digits stay below 10^19, which fits 64 unsigned bits; twenty might not.
        if ((intDigits.size() - i) + (fracDigits.size() - f) <= 19) {
            Word m = 0;
            for (; i < intDigits.size(); ++i) m = m * 10 + Word(intDigits[i] - '0');
            for (; f < fracDigits.size(); ++f) m = m * 10 + Word(fracDigits[f] - '0');
            if (const auto v = nearestQuick<T>(m, e - k)) return *v;
        }
    }
    char small[96];
    std::string big;
    char* buf = small;
    // Beyond the digits, 24 bytes leave room for the 'e', a sign and the 19 digits of the largest
    // exponent. Up to 72 digits therefore stay in the stack buffer.
    const std::size_t need = intDigits.size() + fracDigits.size() + 24;
    if (need > sizeof small) {
        big.resize(need);
        buf = big.data();
    }
    char* p = buf;
    // The point is dropped and the exponent makes up for it: "12" and "5" with e = 3 are written
    // as "125e2".
    p = std::copy(intDigits.begin(), intDigits.end(), p);
    p = std::copy(fracDigits.begin(), fracDigits.end(), p);
    *p++ = 'e';
    p = std::to_chars(p, buf + need, e - k).ptr;
    T v = 0;
    const auto r = std::from_chars(buf, p, v);
    if (r.ec == std::errc()) return v;
    // Out of range: the position of the leading significant digit says which way.
    const auto lead = intDigits.find_first_not_of('0');
    // The value lies between 10^(magnitude - 1) and 10^magnitude, before scaling by e. "0.001" has
    // magnitude -2, so with e = 400 the sum is 398 and the result infinity; "1" with e = -400
    // gives -399 and so zero.
    Int magnitude;
    if (lead != std::string_view::npos) magnitude = Int(intDigits.size() - lead);
    else {
        const auto f = fracDigits.find_first_not_of('0');
        if (f == std::string_view::npos) return T(0);
        magnitude = -Int(f);
    }
    return magnitude + e > 0 ? std::numeric_limits<T>::infinity() : T(0);
}

} // namespace

Double nearestDoubleOf(Word m, Int e) {
    if (const auto v = nearestQuick<Double>(m, e)) return *v;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, m).ptr;
    return nearestIn<Double>(std::string_view(digits, std::size_t(end - digits)), {}, e);
}
// Rounds straight to Float; going through a Double first could round twice and miss the nearest
// value.
Float nearestFloatOf(Word m, Int e) {
    if (const auto v = nearestQuick<Float>(m, e)) return *v;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, m).ptr;
    return nearestIn<Float>(std::string_view(digits, std::size_t(end - digits)), {}, e);
}

Double nearestDouble(std::string_view intDigits, std::string_view fracDigits, Int e) {
    return nearestIn<Double>(intDigits, fracDigits, e);
}
Float nearestFloat(std::string_view intDigits, std::string_view fracDigits, Int e) {
    return nearestIn<Float>(intDigits, fracDigits, e);
}

Integer integerFromDecimal(std::string_view digits) {
    if (digits.size() <= smallDecimal) return Integer::IS(smallValue(digits));
    // The result is dereferenced untested, so the run must hold nothing but digits.
    return *I::fromString(digits);
}

Integer integerFromHex(std::string_view digits) {
    // Fifteen hexadecimal digits take 60 bits; a sixteenth could reach the sign bit.
    if (digits.size() <= 15) {
        Int v = 0;
        for (char c : digits) v = v * 16 + Int(hexValue(Word8(c)));
        return Integer::IS(v);
    }
    return I::integerFromBigNat(*Orvik::Num::Decimal::bigNatFromDigits(digits, 16));
}

void exponentTooLarge(const char* module) {
    error(std::string(module) + ".rational: exponent beyond " + std::to_string(exactExponentLimit) + " at an exact type");
}

namespace {
// The digits of the number without its point, times 10^(e − k), exactly.
Lomen::Real::Rational scaledExactly(const Number& n, Int e) {
    std::string all;
    all.reserve(n.intDigits.size() + n.fracDigits.size());
    all.append(n.intDigits).append(n.fracDigits);
    // For 1.25 and e = 1 the digits are "125" and s = -1, giving 125 / 10; with e = 3, s = 1 and
    // the text becomes "1250". Memory grows with the size of s, so callers pass only 0 or an
    // exponent that exactPath accepted.
    const Int s = e - Int(n.fracDigits.size());
    if (s >= 0) return Lomen::Real::Rational(integerFromDecimal(all.append(std::size_t(s), '0')));
    return Lomen::Real::makeRatio(integerFromDecimal(all), integerFromDecimal("1" + std::string(std::size_t(-s), '0')));
}
} // namespace

Lomen::Real::Rational unscaled(const Number& n) { return scaledExactly(n, 0); }

Lomen::Real::Rational exactValue(const Number& n) {
    // exactPath lets −2^63 through, because its magnitude wraps to a negative Int. It is caught
    // here, before the subtraction in scaledExactly could overflow.
    if (n.exponent == std::numeric_limits<Int>::min()) negativeExponentError();
    return scaledExactly(n, n.exponent);
}

Double scaleDouble(Int e) {
    if (e > 0) return tenPowImpl(e);
    if (e == std::numeric_limits<Int>::min()) negativeExponentError();
    // The test above must come first, as −2^63 has no positive counterpart. e = 0 also ends here,
    // as 1 / 1.
    return 1.0 / tenPowImpl(-e);
}

Double doubleValue(const Number& n) {
    const Double dI = digitsToDouble(n.intDigits);
    Double v;
    if (n.fracDigits.empty()) {
        v = n.exponent == 0 ? dI : dI * scaleDouble(n.exponent);
    } else {
        const Double dF = digitsToDouble(n.fracDigits);
        const Double dD = tenPowerDouble(Int(n.fracDigits.size()));
        const Double s = n.exponent == 0 ? 1.0 : scaleDouble(n.exponent);
        // 1.5e2 is computed as (1 + 5 / 10) × 100. Each step rounds, so the result can differ from
        // what nearestDouble gives for the same digits.
        v = (dI + dF / dD) * s;
    }
    // Negating at the end keeps the sign of a zero: "-0" gives -0.0.
    return n.negative ? -v : v;
}

Double rationalDoubleValue(const Number& n) {
    Double v;
    if (n.fracDigits.empty()) {
        const Double dI = digitsToDouble(n.intDigits);
        v = n.exponent == 0 ? dI : dI * scaleDouble(n.exponent);
    } else if (exactPath(n)) {
        if (n.exponent == std::numeric_limits<Int>::min()) negativeExponentError();
        // The exponent goes in with the digits, so scaling adds no second rounding.
        v = nearestDouble(n.intDigits, n.fracDigits, n.exponent);
    } else {
        v = nearestDouble(n.intDigits, n.fracDigits, 0) * scaleDouble(n.exponent);
    }
    return n.negative ? -v : v;
}

} // namespace qz::Data::Text::ReadParts
