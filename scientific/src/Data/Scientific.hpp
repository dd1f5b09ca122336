#pragma once
// Exact decimal numbers: an Integer coefficient times a power of ten.
//
// A value keeps the representation it was built with (15e-1 and 150e-2 stay apart);
// construction and arithmetic never normalise. Equality, ordering and hashing work on the
// normal form (no trailing decimal zero in the coefficient; zero is 0e0), so they agree with
// each other and with the number. Comparison never forms 10^|e1 - e2|: orders of magnitude
// decide from the coefficients' logarithms, sums of exponents taken in 128 bits so that every
// value compares. Where a stored exponent cannot hold a result (`*`, `normalize`, digit
// extraction, the long division) ArithException Overflow is raised; a power of ten beyond
// Utils::powerLimit digits is refused the same way before anything is allocated.
//
//   Scientific x{Integer::IS(15), -1};          // 1.5
//   formatScientific(FPFormat::Fixed, 2, x)     // U"1.50"
//   toRealFloat<Double>(x)                      // 1.5
#include "Data/Text/Lazy/Builder/RealFloat.hpp"
#include "Lomen/Real.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Utils.hpp"
#include "qz/Enum.hpp"
#include "qz/Exception.hpp"
#include "qz/Num.hpp"
#include "qz/Read.hpp"
#include "qz/RealFrac.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"
#include "Text/ParserCombinators/ReadP.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"

#include <compare>
#include <concepts>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qz::Data::Scientific {

using Integer = Orvik::Num::Integer::Integer;
using Rational = Lomen::Real::Rational;
using Text::Lazy::Builder::RealFloat::FPFormat;

struct Scientific {
    Integer coefficient;
    Int base10Exponent = 0;
};

// The reader's strict pair: coefficient so far and exponent so far.
struct SP {
    Integer first;
    Int second = 0;
};

inline Scientific scientific(Integer c, Int e) { return Scientific{std::move(c), e}; }
inline const Integer& coefficient(const Scientific& s) noexcept { return s.coefficient; }
inline Int base10Exponent(const Scientific& s) noexcept { return s.base10Exponent; }

// The coefficient without its trailing zeros and the exponent raised by their number; a zero
// coefficient comes back unchanged.
std::pair<Integer, Int> normalizePositive(const Integer& c, Int e);
Scientific normalize(const Scientific& s);

bool operator==(const Scientific& x, const Scientific& y);
Ordering compare(const Scientific& x, const Scientific& y);
inline std::strong_ordering operator<=>(const Scientific& x, const Scientific& y) {
    return toStrongOrdering(compare(x, y));
}
// Between equal values min gives its first argument and max its second, as stored.
inline const Scientific& min(const Scientific& x, const Scientific& y) { return compare(x, y) == GT ? y : x; }
inline const Scientific& max(const Scientific& x, const Scientific& y) { return compare(x, y) == GT ? x : y; }

Int hashWithSalt(Int salt, const Scientific& x);
Int hash(const Scientific& x);
inline Unit rnf(const Scientific&) noexcept { return Unit{}; }

// Arithmetic (exact, never normalising).
Scientific plus(const Scientific& x, const Scientific& y);
Scientific minus(const Scientific& x, const Scientific& y);
Scientific times(const Scientific& x, const Scientific& y);
Scientific negate(const Scientific& x);
Scientific abs(const Scientific& x);
Scientific signum(const Scientific& x);
inline Scientific fromInteger(const Integer& i) { return Scientific{i, 0}; }
inline Scientific operator+(const Scientific& x, const Scientific& y) { return plus(x, y); }
inline Scientific operator-(const Scientific& x, const Scientific& y) { return minus(x, y); }
inline Scientific operator*(const Scientific& x, const Scientific& y) { return times(x, y); }
inline Scientific operator-(const Scientific& x) { return negate(x); }

// Fractions.
Rational toRational(const Scientific& s);
// The error of fromRational, `/` and `recip` for a repeating decimal, one value shared by
// every caller (the number parsers raise it too).
const ErrorCall& repeatingDecimalError();
[[noreturn]] void throwRepeatingDecimal();
Scientific fromRational(const Rational& r);
Scientific divide(const Scientific& x, const Scientific& y);
Scientific recip(const Scientific& x);
inline Scientific operator/(const Scientific& x, const Scientific& y) { return divide(x, y); }
std::pair<Scientific, std::optional<Int>> fromRationalRepetendUnlimited(const Rational& r);
Either<std::pair<Scientific, Rational>, std::pair<Scientific, std::optional<Int>>>
fromRationalRepetendLimited(Int limit, const Rational& r);
Either<std::pair<Scientific, Rational>, std::pair<Scientific, std::optional<Int>>>
fromRationalRepetend(std::optional<Int> limit, const Rational& r);
Rational toRationalRepetend(const Scientific& s, Int r);
// For fractions whose expansion terminates; any other raises the repeating-decimal error.
Scientific unsafeFromRational(const Rational& r);

// Whole numbers.
bool isInteger(const Scientific& s);
inline bool isFloating(const Scientific& s) { return !isInteger(s); }

namespace detail {
// The normal form with its exponent in 128 bits, so that every value has one.
struct Normal {
    Integer c;
    __int128 e;
};
Normal normalWide(const Scientific& s);
// The coefficient without its trailing zeros, and their number.
std::pair<Integer, Int> stripZeros(const Integer& c);
// toDecimalDigits_ with the exponent in 128 bits, for the renderers.
std::pair<std::vector<Int>, __int128> digitsWide(const Integer& c, Int e);
// Integer value of s when it is a whole number whose exponent passes the type's guard
// (e <= 324 or e <= l): the exact n, else nothing.
std::optional<Integer> boundedWhole(const Scientific& s, Int l);
bool isTiny(const Integer& c, Int e);
template <class T>
constexpr bool fixedWidth = MachineInteger<T> || std::same_as<T, Int>;
template <class T>
Int boundLog10() {
    if constexpr (fixedWidth<T>) {
        // floor(log10 of the larger bound magnitude), from the width and signedness
        constexpr Word mag = std::is_signed_v<T> ? Word(1) << (8 * sizeof(T) - 1) : ~Word(0) >> (64 - 8 * sizeof(T));
        Int k = 0;
        for (Word m = mag; m >= 10; m /= 10) ++k;
        return k;
    } else {
        const Integer lo = Orvik::Num::Integer::integerAbs(toInteger(BoundedInstance<T>::minBound()));
        const Integer hi = Orvik::Num::Integer::integerAbs(toInteger(BoundedInstance<T>::maxBound()));
        return Utils::integerLog10_(Orvik::Num::Integer::integerGt(lo, hi) ? lo : hi);
    }
}
} // namespace detail

// Just v when s is a whole number inside the type's range; huge exponents are refused before
// any power of ten is formed.
template <class I>
    requires Integral<I> && Bounded<I>
std::optional<I> toBoundedInteger(const Scientific& s) {
    namespace N = Orvik::Num::Integer;
    auto inRange = [](const Integer& n) -> std::optional<I> {
        if (N::integerLt(n, toInteger(BoundedInstance<I>::minBound())) ||
            N::integerGt(n, toInteger(BoundedInstance<I>::maxBound())))
            return std::nullopt;
        return NumInstance<I>::fromInteger(n);
    };
    // Zero is a whole number of any exponent, but not in every type's range.
    if (N::integerIsZero(s.coefficient)) return inRange(Integer::IS(0));
    static const Int l = detail::boundLog10<I>();
    std::optional<Integer> n = detail::boundedWhole(s, l);
    if (!n) return std::nullopt;
    return inRange(*n);
}

// Floating point. Left: an exponent guard answered (±infinity, ±0); Right: the correctly
// rounded value of the exact number.
Either<Double, Double> toBoundedDouble(const Integer& c, Int e);
Either<Float, Float> toBoundedFloat(const Integer& c, Int e);

// The same from the coefficient and exponent, for the machine floating types.
template <class T>
    requires std::same_as<T, Double> || std::same_as<T, Float>
Either<T, T> toBoundedRealFloat(const Integer& c, Int e) {
    if constexpr (std::same_as<T, Double>)
        return toBoundedDouble(c, e);
    else
        return toBoundedFloat(c, e);
}

namespace detail {
template <class T>
T fromEither(const Either<T, T>& x) {
    return x.isLeft() ? x.left() : x.right();
}
} // namespace detail

template <RealFloat T>
Either<T, T> toBoundedRealFloat(const Scientific& s) {
    if constexpr (std::same_as<T, Double>) {
        return toBoundedDouble(s.coefficient, s.base10Exponent);
    } else if constexpr (std::same_as<T, Float>) {
        return toBoundedFloat(s.coefficient, s.base10Exponent);
    } else {
        namespace N = Orvik::Num::Integer;
        using NT = NumInstance<T>;
        const Integer& c = s.coefficient;
        const Int e = s.base10Exponent;
        const T zero = NT::fromInteger(Integer::IS(0));
        if (N::integerIsZero(c)) return Right<T>{zero};
        const bool neg = N::integerIsNegative(c);
        // The type's radix is asked only for an exponent beyond the table's reach.
        auto log10Radix = [&zero] {
            return std::log(N::integerToDouble(RealFloatInstance<T>::floatRadix(zero))) / std::log(10.0);
        };
        if (e > Utils::maxExpt) {
            const Int hi = Int(std::ceil(Double(RealFloatInstance<T>::floatRange(zero).second) * log10Radix()));
            if (e > hi) {
                const T inf = FractionalInstance<T>::divide(NT::fromInteger(Integer::IS(1)), zero);
                return Left<T>{neg ? NT::negate(inf) : inf};
            }
            return Right<T>{FractionalInstance<T>::fromRational(Rational(N::integerMul(c, Utils::magnitude<Integer>(e))))};
        }
        if (e < -Utils::maxExpt) {
            const Double l = log10Radix();
            const Int lo = Int(std::floor(Double(RealFloatInstance<T>::floatRange(zero).first) * l)) -
                           Int(std::ceil(Double(RealFloatInstance<T>::floatDigits(zero)) * l));
            if (e < lo && e + Utils::integerLog10_(N::integerAbs(c)) < lo) return Left<T>{neg ? NT::negate(zero) : zero};
            return Right<T>{FractionalInstance<T>::fromRational(
                Lomen::Real::makeRatio(c, Utils::magnitudeInteger(Word(0) - Word(e))))};
        }
        return Right<T>{FractionalInstance<T>::fromRational(toRational(s))};
    }
}

template <RealFloat T>
T toRealFloat(const Scientific& s) {
    return detail::fromEither(toBoundedRealFloat<T>(s));
}

// Left: the floating value of a non-whole number; Right: the whole number in I (exact for
// Integer, wrapping in fixed-width types).
template <RealFloat R, Integral I>
Either<R, I> floatingOrInteger(const Scientific& s) {
    using NI = NumInstance<I>;
    if (s.base10Exponent >= 0)
        return Right<I>{NI::times(NI::fromInteger(s.coefficient), Utils::magnitude<I>(s.base10Exponent))};
    Scientific n = normalize(s);
    if (n.base10Exponent >= 0)
        return Right<I>{NI::times(NI::fromInteger(n.coefficient), Utils::magnitude<I>(n.base10Exponent))};
    return Left<R>{toRealFloat<R>(n)};
}

// Digits. ([d1..dn], e) with the value 0.d1..dn × 10^e; zero gives ([0], 0).
std::pair<std::vector<Int>, Int> toDecimalDigits_(const Integer& c, Int e);
inline std::pair<std::vector<Int>, Int> toDecimalDigits(const Scientific& s) {
    return toDecimalDigits_(s.coefficient, s.base10Exponent);
}
// The decimal number the floating value prints as (its shortest digits); NaN and infinities
// raise an error.
Scientific fromFloatDigits(Double x);
Scientific fromFloatDigits(Float x);
namespace detail {
[[noreturn]] void fromFloatDigitsNotFinite();
// The digits d1..dn read as the coefficient, the exponent placing the point before d1 at e.
Scientific fromDigits(const std::vector<Int>& ds, Int e, bool negative);
} // namespace detail
// Any other type: the shortest digits among the values of x's own type, found through its class
// operations, so a single-precision type gives what Float gives.
template <RealFloat T>
Scientific fromFloatDigits(const T& x) {
    if (qz::isNaN(x) || qz::isInfinite(x)) detail::fromFloatDigitsNotFinite();
    const T zero = NumInstance<T>::fromInteger(Integer::IS(0));
    if (x == zero) return Scientific{Integer::IS(0), 0};
    const bool negative = x < zero;
    const auto d = Text::Lazy::Builder::RealFloat::shortestDigitsGeneric(negative ? NumInstance<T>::negate(x) : x);
    return detail::fromDigits(d.digits, d.exponent, negative);
}

// Rendering.
String formatScientific(FPFormat fmt, std::optional<Int> decs, const Scientific& x);
String fmtAsExponent(const std::vector<Int>& ds, Int e);
String fmtAsFixed(const std::vector<Int>& ds, Int e);

namespace detail {
// The characters of formatScientific, appended as ASCII; emptyError is the message of an
// empty digit list (unreachable from a value).
void formatInto(std::string& out, FPFormat fmt, std::optional<Int> decs, const Scientific& x,
                const char* emptyError);
} // namespace detail

// Reading: every parse of the grammar, shortest consumption first.
ReadS<Scientific> readScientific(std::u32string_view s);
::qz::Text::ParserCombinators::ReadP::ReadP<Scientific> scientificP();

} // namespace qz::Data::Scientific

namespace qz {

template <>
struct NumInstance<Data::Scientific::Scientific> {
    using S = Data::Scientific::Scientific;
    static S plus(const S& a, const S& b) { return Data::Scientific::plus(a, b); }
    static S minus(const S& a, const S& b) { return Data::Scientific::minus(a, b); }
    static S times(const S& a, const S& b) { return Data::Scientific::times(a, b); }
    static S negate(const S& a) { return Data::Scientific::negate(a); }
    static S abs(const S& a) { return Data::Scientific::abs(a); }
    static S signum(const S& a) { return Data::Scientific::signum(a); }
    static S fromInteger(const NumDetail::Integer& i) { return Data::Scientific::fromInteger(i); }
};
template <>
struct RealInstance<Data::Scientific::Scientific> {
    static NumDetail::Rational toRational(const Data::Scientific::Scientific& a) { return Data::Scientific::toRational(a); }
};
template <>
struct FractionalInstance<Data::Scientific::Scientific> {
    using S = Data::Scientific::Scientific;
    static S divide(const S& a, const S& b) { return Data::Scientific::divide(a, b); }
    static S recip(const S& a) { return Data::Scientific::recip(a); }
    static S fromRational(const NumDetail::Rational& r) { return Data::Scientific::fromRational(r); }
};

// Roundings into any integral type: e >= 0 works in the target type alone; a tiny value
// (e < -324 and below a tenth) is answered without a power of ten.
template <>
struct RealFracInstance<Data::Scientific::Scientific> {
    using S = Data::Scientific::Scientific;
    using Integer = NumDetail::Integer;
    template <Integral B>
    static B whole(const S& s) {
        return NumInstance<B>::times(NumInstance<B>::fromInteger(s.coefficient), Utils::magnitude<B>(s.base10Exponent));
    }
    static Integer power(Int e) { return Utils::magnitudeInteger(Word(0) - Word(e)); }
    template <Integral B>
    static std::pair<B, S> properFraction(const S& s) {
        if (s.base10Exponent >= 0) return {whole<B>(s), S{Integer::IS(0), 0}};
        if (Data::Scientific::detail::isTiny(s.coefficient, s.base10Exponent)) return {NumInstance<B>::fromInteger(Integer::IS(0)), s};
        auto [q, r] = Orvik::Num::Integer::integerQuotRem(s.coefficient, power(s.base10Exponent));
        return {NumInstance<B>::fromInteger(q), S{std::move(r), s.base10Exponent}};
    }
    template <Integral B>
    static B truncate(const S& s) {
        if (s.base10Exponent >= 0) return whole<B>(s);
        if (Data::Scientific::detail::isTiny(s.coefficient, s.base10Exponent)) return NumInstance<B>::fromInteger(Integer::IS(0));
        return NumInstance<B>::fromInteger(Orvik::Num::Integer::integerQuot(s.coefficient, power(s.base10Exponent)));
    }
    template <Integral B>
    static B ceiling(const S& s) {
        namespace N = Orvik::Num::Integer;
        if (s.base10Exponent >= 0) return whole<B>(s);
        if (Data::Scientific::detail::isTiny(s.coefficient, s.base10Exponent))
            return NumInstance<B>::fromInteger(Integer::IS(N::integerGt(s.coefficient, Integer::IS(0)) ? 1 : 0));
        auto [q, r] = N::integerQuotRem(s.coefficient, power(s.base10Exponent));
        return NumInstance<B>::fromInteger(N::integerGt(r, Integer::IS(0)) ? N::integerAdd(q, Integer::IS(1)) : q);
    }
    template <Integral B>
    static B floor(const S& s) {
        namespace N = Orvik::Num::Integer;
        if (s.base10Exponent >= 0) return whole<B>(s);
        if (Data::Scientific::detail::isTiny(s.coefficient, s.base10Exponent))
            return N::integerIsNegative(s.coefficient) ? NumInstance<B>::negate(NumInstance<B>::fromInteger(Integer::IS(1)))
                                                        : NumInstance<B>::fromInteger(Integer::IS(0));
        return NumInstance<B>::fromInteger(N::integerDiv(s.coefficient, power(s.base10Exponent)));
    }
    template <Integral B>
    static B round(const S& s) {
        namespace N = Orvik::Num::Integer;
        using NB = NumInstance<B>;
        if (s.base10Exponent >= 0) return whole<B>(s);
        if (Data::Scientific::detail::isTiny(s.coefficient, s.base10Exponent)) return NB::fromInteger(Integer::IS(0));
        const Integer m = power(s.base10Exponent);
        auto [q, r] = N::integerQuotRem(s.coefficient, m);
        const B n = NB::fromInteger(q);
        // The neighbour away from zero is made only when it is the answer: at a type without
        // negative numbers, -1 would not exist where the answer is 0.
        auto away = [&] {
            const B one = NB::fromInteger(Integer::IS(1));
            return N::integerIsNegative(r) ? NB::minus(n, one) : NB::plus(n, one);
        };
        // |r| × 10^e against one half, exactly: 2|r| against 10^-e.
        const Ordering o = N::integerCompare(N::integerShiftL(N::integerAbs(r), 1), m);
        if (o == LT) return n;
        if (o == GT) return away();
        const bool even = IntegralInstance<B>::rem(n, NB::fromInteger(Integer::IS(2))) == NB::fromInteger(Integer::IS(0));
        return even ? n : away();
    }
};

template <>
struct ShowInstance<Data::Scientific::Scientific> : ShowDefaults<Data::Scientific::Scientific> {
    static void showsPrec(Int d, const Data::Scientific::Scientific& x, String& out);
};
template <>
struct ReadInstance<Data::Scientific::Scientific> : ReadDefaults<Data::Scientific::Scientific> {
    using S = Data::Scientific::Scientific;
    static ReadS<S> readsPrec(Int d, std::u32string_view s);
    // The number reader as a parser at the current precedence.
    static Text::ParserCombinators::ReadPrec::ReadPrec<S> readPrec() {
        return Text::ParserCombinators::ReadPrec::readS_to_Prec([](Int d, std::u32string_view s) { return readsPrec(d, s); });
    }
    // The list reader as a parser; the precedence is ignored.
    static Text::ParserCombinators::ReadPrec::ReadPrec<std::vector<S>> readListPrec() {
        return Text::ParserCombinators::ReadPrec::readS_to_Prec([](Int, std::u32string_view s) { return qz::readList<S>(s); });
    }
};

} // namespace qz

// The tables of the classes whose libraries the number's own operations do not need (hashing,
// serialisation, deep evaluation, generic description, lifting): in headers of their own, and
// brought in here, so that wherever a Scientific can be named its instances are visible.
#include "Data/Scientific/Describe.hpp"
#include "Data/Scientific/Instances.hpp"
