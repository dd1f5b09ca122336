#pragma once
// Reading a number at the start of a strict text: the number and the unread rest (a slice of
// the same array, or `empty`), or a message. Only ASCII digits count, no blank is skipped,
// and fixed-width types wrap silently modulo 2^width.
//
//     decimal<T>, hex<T>      one or more decimal / hexadecimal digits, no sign
//     hexadecimal<T>          an optional "0x" or "0X", then what hex reads; a prefix once
//                             seen is never given back ("0xg" fails)
//     signed_(reader)         an optional '+' or '-' in front of what the reader reads
//     rational<T>, double_    sign, digits, optional ".digits", optional e/E, sign, digits
//
// T is a machine integer or word of any width, Integer, or any other integral type; `rational`
// reads into double precision or any fractional type. A point or an exponent marker that no
// digit follows ends the number and stays in the rest.
#include "Data/Text/Internal.hpp"
#include "Data/Text/ReadParts.hpp"
#include "qz/Types.hpp"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qz::Data::Text::Read {

using Text = Internal::Text;
using Integer = ReadParts::Integer;

template <class A>
using ReadResult = Either<String, std::pair<A, Text>>;
template <class A>
using Reader = ReadResult<A> (*)(const Text&);

namespace detail {

// The text after its first n bytes: a slice of the same array, or `empty`.
inline Text after(const Text& t, Int n) {
    if (n == t.length) return Internal::empty();
    return Text(t.array, t.offset + n, t.length - n);
}

// The machine types accumulate as they scan: one range test, one multiply and one add a byte.
template <class A>
ReadResult<A> decimalMachine(const Text& t) {
    ReadParts::Acc<A> v = 0;
    const Int i = ReadParts::scanDecimal(v, t.bytes(), t.length);
    if (i == 0) return Left{ReadParts::noDigit()};
    return Right{std::pair<A, Text>(A(v), after(t, i))};
}
template <class A>
ReadResult<A> hexMachine(const Text& t) {
    ReadParts::Acc<A> v = 0;
    const Int i = ReadParts::scanHex(v, t.bytes(), t.length);
    if (i == 0) return Left{ReadParts::noHexDigit()};
    return Right{std::pair<A, Text>(A(v), after(t, i))};
}

ReadResult<Integer> decimalInteger(const Text& t);
ReadResult<Integer> hexInteger(const Text& t);

// Negation in the type's own arithmetic: fixed widths wrap, floating types flip the sign bit.
template <class A>
A negateValue(const A& v) {
    return NumInstance<A>::negate(v);
}

// The text after a "0x" or "0X" prefix, or t itself.
inline Text afterHexPrefix(const Text& t) {
    if (t.length >= 2) {
        const Word8* s = t.bytes();
        if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return after(t, 2);
    }
    return t;
}

// The parts of a decimal number at the start of t, and where it ends; false when no digit
// follows the optional sign.
bool scanNumber(const Text& t, ReadParts::Number& n, Int& end) noexcept;

template <class A, class Test>
ReadResult<A> digitsGeneric(const Text& t, Test test, unsigned base, const String& message) {
    const Int n = ReadParts::scanRun(test, t.bytes(), t.length);
    if (n == 0) return Left{message};
    const std::string_view digits(reinterpret_cast<const char*>(t.bytes()), std::size_t(n));
    return Right{std::pair<A, Text>(ReadParts::integralFromDigits<A>(digits, base), after(t, n))};
}

template <class A>
ReadResult<A> rationalGeneric(const Text& t) {
    ReadParts::Number n;
    Int end = 0;
    if (!scanNumber(t, n, end)) return Left{ReadParts::noDigit()};
    A v = ReadParts::rationalValue<A>(n, "Data.Text.Read");
    return Right{std::pair<A, Text>(std::move(v), after(t, end))};
}

} // namespace detail

template <Integral A>
ReadResult<A> decimal(const Text& t) {
    if constexpr (ReadParts::isMachine<A>) return detail::decimalMachine<A>(t);
    else if constexpr (std::is_same_v<A, Integer>) return detail::decimalInteger(t);
    else return detail::digitsGeneric<A>(t, ReadParts::isDigit, 10, ReadParts::noDigit());
}

template <Integral A>
ReadResult<A> hex(const Text& t) {
    if constexpr (ReadParts::isMachine<A>) return detail::hexMachine<A>(t);
    else if constexpr (std::is_same_v<A, Integer>) return detail::hexInteger(t);
    else return detail::digitsGeneric<A>(t, ReadParts::isHexDigit, 16, ReadParts::noHexDigit());
}

template <Integral A>
ReadResult<A> hexadecimal(const Text& t) {
    return hex<A>(detail::afterHexPrefix(t));
}

// The reader f with one optional leading sign; a '-' negates f's value in its own type.
template <class F>
auto signed_(F f) {
    return [f = std::move(f)](const Text& t) -> decltype(f(t)) {
        if (t.length == 0) return f(t);
        const Word8 b = t.bytes()[0];
        if (b == '+') return f(detail::after(t, 1));
        if (b != '-') return f(t);
        auto r = f(detail::after(t, 1));
        if (r.isLeft()) return r;
        using P = typename decltype(r)::right_type;
        const auto& [v, rest] = r.right();
        return Right{P(detail::negateValue(v), rest)};
    };
}

// The number in double-precision arithmetic: (I + F / 10^k) × 10^e, where I, F and 10^k are
// the doubles nearest those integers and each operation then rounds on its own, so the result
// can be a unit or more in the last place from the double nearest the number. 10^e is the
// power by repeated squaring; a negative exponent multiplies by the reciprocal of 10^−e.
// "Negative exponent" is raised for an exponent that wraps to −2^63.
ReadResult<Double> double_(const Text& t);

// The number as a double: exact up to one rounding when it has a fraction and an exponent
// within ±999, otherwise the converted value scaled as double_ scales.
ReadResult<Double> rationalDouble(const Text& t);

template <Fractional A>
ReadResult<A> rational(const Text& t) {
    if constexpr (std::is_same_v<A, Double>) return rationalDouble(t);
    else return detail::rationalGeneric<A>(t);
}

} // namespace qz::Data::Text::Read
