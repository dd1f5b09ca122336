#pragma once
// Floating-point numbers rendered into the lazy-text builder: the shortest decimal digits that
// read back to the value, or digits rounded half to even to a number of decimals, laid out in
// scientific (`Exponent`), positional (`Fixed`) or chosen-by-exponent (`Generic`) notation.
// NaN and the infinities are "NaN", "Infinity" and "-Infinity".
//
// Single and double precision have their own instances; `formatRealFloat` over any other type of
// the RealFloat class works through the class operations and gives the same text for the same
// value.
#include "Data/Text/Internal/Builder.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Enum.hpp"
#include "qz/List.hpp"
#include "qz/Num.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace qz::Data::Text::Lazy::Builder::RealFloat {

using Builder = Internal::Builder::Builder;
using Integer = Orvik::Num::Integer::Integer;

enum class FPFormat { Exponent, Fixed, Generic };

// ---- enumeration and bounds ---------------------------------------------------------------------
// The Enum and Bounded instances (qz::succ, qz::minBound<FPFormat>(), ...) are below; these are
// the same operations under the module's own names.

qz::Int fromEnum(FPFormat f) noexcept;
// Outside 0..2: the enumeration error naming "FPFormat".
FPFormat toEnum(qz::Int n);
FPFormat succ(FPFormat f);
FPFormat pred(FPFormat f);
std::vector<FPFormat> enumFrom(FPFormat x);
std::vector<FPFormat> enumFromTo(FPFormat x, FPFormat y);
// Steps of (y - x); a step of 0 repeats x without end, so these are lazy lists.
List<FPFormat> enumFromThen(FPFormat x, FPFormat y);
List<FPFormat> enumFromThenTo(FPFormat x, FPFormat y, FPFormat z);
template <class T>
T minBound();
template <class T>
T maxBound();
template <>
constexpr FPFormat minBound<FPFormat>() {
    return FPFormat::Exponent;
}
template <>
constexpr FPFormat maxBound<FPFormat>() {
    return FPFormat::Generic;
}

// ---- shortest digits ----------------------------------------------------------------------------

// Decimal digits d1..dn (most significant first) and e with x = 0.d1..dn * 10^e; zero is the digit
// 0 with e = 0. x is finite and not negative.
struct Digits {
    std::vector<qz::Int> digits;
    qz::Int exponent;
    friend bool operator==(const Digits&, const Digits&) = default;
};

// base^n: 2^0..2^1100 and 10^0..10^324 from tables made once; any other power computed; a
// negative n outside the tables raises "Negative exponent".
Integer cachedPower(const Integer& base, qz::Int n);

// The shortest digits strictly inside the value's rounding interval (both midpoints excluded),
// the nearer of two candidates, the upper on a tie.
Digits shortestDigits(Double x);
Digits shortestDigits(Float x);

namespace detail {
// The exact free-format generation in Integer arithmetic, from the decoded value: mantissa f0 and
// exponent e0 (x = f0 * b^e0, f0 of exactly p radix digits), radix b, digits p, minExp, and for a
// radix other than 2 the single-precision estimate of the decimal exponent.
struct FloatFormat {
    Integer radix;
    qz::Int digits;
    qz::Int minExp;
};
Digits exactShortestDigits(const FloatFormat& fmt, const Integer& f0, qz::Int e0);
} // namespace detail

// The same digits for any RealFloat type, through its class operations.
template <qz::RealFloat T>
Digits shortestDigitsGeneric(const T& x) {
    if (x == qz::fromInteger<T>(Integer::IS(0))) return Digits{{0}, 0};
    auto [f0, e0] = qz::decodeFloat(x);
    const qz::Int p = qz::floatDigits(x);
    return detail::exactShortestDigits({qz::floatRadix(x), p, qz::floatRange(x).first - p}, f0, e0);
}

// ---- formatting ---------------------------------------------------------------------------------

// The layout of digits and exponent in a format, with an optional number of decimals.
Builder doFmt(FPFormat fmt, std::optional<qz::Int> decs, const Digits& d);

Builder formatRealFloat(FPFormat fmt, std::optional<qz::Int> decs, Double x);
Builder formatRealFloat(FPFormat fmt, std::optional<qz::Int> decs, Float x);
// formatRealFloat(FPFormat::Generic, std::nullopt, x).
Builder realFloat(Double x);
Builder realFloat(Float x);

namespace detail {
const Builder& nanText();
const Builder& infinityText();
const Builder& negativeInfinityText();
// '-' and then the layout of the magnitude's digits.
Builder signedFmt(FPFormat fmt, std::optional<qz::Int> decs, const Digits& d);
} // namespace detail

// Any RealFloat type.
template <qz::RealFloat T>
Builder formatRealFloatGeneric(FPFormat fmt, std::optional<qz::Int> decs, const T& x) {
    if (qz::isNaN(x)) return detail::nanText();
    const T zero = qz::fromInteger<T>(Integer::IS(0));
    if (qz::isInfinite(x)) return x < zero ? detail::negativeInfinityText() : detail::infinityText();
    if (x < zero || qz::isNegativeZero(x)) return detail::signedFmt(fmt, decs, shortestDigitsGeneric(qz::negate(x)));
    return doFmt(fmt, decs, shortestDigitsGeneric(x));
}
template <qz::RealFloat T>
Builder realFloatGeneric(const T& x) {
    return formatRealFloatGeneric(FPFormat::Generic, std::nullopt, x);
}
// The same under the plain names, for every RealFloat type but the machine ones (whose
// overloads above take their fast paths).
template <qz::RealFloat T>
    requires(!std::is_same_v<T, Double> && !std::is_same_v<T, Float>)
Builder formatRealFloat(FPFormat fmt, std::optional<qz::Int> decs, const T& x) {
    return formatRealFloatGeneric(fmt, decs, x);
}
template <qz::RealFloat T>
    requires(!std::is_same_v<T, Double> && !std::is_same_v<T, Float>)
Builder realFloat(const T& x) {
    return realFloatGeneric(x);
}
template <qz::RealFloat T>
    requires(!std::is_same_v<T, Double> && !std::is_same_v<T, Float>)
Digits shortestDigits(const T& x) {
    return shortestDigitsGeneric(x);
}

} // namespace qz::Data::Text::Lazy::Builder::RealFloat

namespace qz {
// Exponent, Fixed, Generic numbered 0, 1, 2; the standard errors name "FPFormat".
template <>
struct EnumInstance<Data::Text::Lazy::Builder::RealFloat::FPFormat>
    : ConstructorEnum<Data::Text::Lazy::Builder::RealFloat::FPFormat> {
    static constexpr Int size = 3;
    static constexpr std::string_view typeName = "FPFormat";
};
template <>
struct BoundedInstance<Data::Text::Lazy::Builder::RealFloat::FPFormat> {
    static constexpr Data::Text::Lazy::Builder::RealFloat::FPFormat minBound() noexcept {
        return Data::Text::Lazy::Builder::RealFloat::FPFormat::Exponent;
    }
    static constexpr Data::Text::Lazy::Builder::RealFloat::FPFormat maxBound() noexcept {
        return Data::Text::Lazy::Builder::RealFloat::FPFormat::Generic;
    }
};
// The constructor's name; the precedence plays no part.
template <>
struct ShowInstance<Data::Text::Lazy::Builder::RealFloat::FPFormat>
    : ShowDefaults<Data::Text::Lazy::Builder::RealFloat::FPFormat> {
    static void showsPrec(Int d, Data::Text::Lazy::Builder::RealFloat::FPFormat f, String& out);
};
// One identifier, exactly a constructor's name, at any precedence, in any number of parentheses.
template <>
struct ReadInstance<Data::Text::Lazy::Builder::RealFloat::FPFormat>
    : ReadDefaults<Data::Text::Lazy::Builder::RealFloat::FPFormat>, ReadPrecDefaults<Data::Text::Lazy::Builder::RealFloat::FPFormat> {
    static ReadS<Data::Text::Lazy::Builder::RealFloat::FPFormat> readsPrec(Int d, std::u32string_view s);
};
} // namespace qz
