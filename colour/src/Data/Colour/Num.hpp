#pragma once
// The numeric vocabulary every colour module shares: constants made in the channel type from
// integers and exact ratios, and the arithmetic of the platform's tables under short names.
// Each constant is built the way the colour formulas state it (fromInteger of an integer,
// fromRational of a ratio), so a formula reads as written and gives the same bits.
#include "Lomen/Real.hpp"
#include "qz/Num.hpp"

namespace qz::Data::Colour::Num {

using Integer = Orvik::Num::Integer::Integer;
using Rational = Lomen::Real::Rational;

template <qz::Num T>
T lit(Int n) {
    return NumInstance<T>::fromInteger(Integer::IS(n));
}
inline Rational ratio(Int n, Int d) { return Lomen::Real::makeRatio(Integer::IS(n), Integer::IS(d)); }
template <qz::Fractional T>
T rat(Int n, Int d) {
    return FractionalInstance<T>::fromRational(ratio(n, d));
}
template <qz::Num T>
T add(const T& a, const T& b) {
    return NumInstance<T>::plus(a, b);
}
template <qz::Num T>
T sub(const T& a, const T& b) {
    return NumInstance<T>::minus(a, b);
}
template <qz::Num T>
T mul(const T& a, const T& b) {
    return NumInstance<T>::times(a, b);
}
template <qz::Fractional T>
T dvd(const T& a, const T& b) {
    return FractionalInstance<T>::divide(a, b);
}

} // namespace qz::Data::Colour::Num
