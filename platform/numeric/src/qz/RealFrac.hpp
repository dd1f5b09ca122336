#pragma once
// Splitting fractions and rounding to integers as an instance table. Each method produces a value
// of any integral type B, named at the call: truncate<Int>(x), properFraction<Integer>(x).
//
//   RealFracInstance<T>: properFraction<B>(x) (the whole part towards zero and the rest, of x's
//                        sign), truncate<B>, round<B> (to nearest, ties to even), ceiling<B>,
//                        floor<B>
//
// RealFracDefaults<T> derives the four roundings from properFraction. Instances: Double and
// Float (a value beyond B's range wraps as B's fromInteger does; Integer receives it exactly,
// and the infinities and NaN give the integer their bits decode to) and Rational.
#include "qz/Num.hpp"

#include <cmath>
#include <utility>

namespace qz {

template <class T>
struct RealFracInstance;

template <class T>
concept RealFrac = Real<T> && Fractional<T> && requires {
    sizeof(RealFracInstance<T>);
};

template <class T>
struct RealFracDefaults {
    template <Integral B>
    static B truncate(const T& x) {
        return RealFracInstance<T>::template properFraction<B>(x).first;
    }
    // Ties go to the even neighbour.
    template <Integral B>
    static B round(const T& x) {
        using NB = NumInstance<B>;
        auto [n, r] = RealFracInstance<T>::template properFraction<B>(x);
        const T zero = NumInstance<T>::fromInteger(NumDetail::Integer::IS(0));
        static const T half = FractionalInstance<T>::fromRational(
            Lomen::Real::makeRatio(NumDetail::Integer::IS(1), NumDetail::Integer::IS(2)));
        // The neighbour away from zero is made only when it is the answer: at a type without
        // negative numbers, -1 would not exist where the answer is 0.
        auto away = [&] {
            const B one = NB::fromInteger(NumDetail::Integer::IS(1));
            return r < zero ? NB::minus(n, one) : NB::plus(n, one);
        };
        const T d = NumInstance<T>::minus(NumInstance<T>::abs(r), half);
        if (d < zero) return n;
        if (d > zero) return away();
        const bool even = IntegralInstance<B>::rem(n, NB::fromInteger(NumDetail::Integer::IS(2))) ==
                          NB::fromInteger(NumDetail::Integer::IS(0));
        return even ? n : away();
    }
    template <Integral B>
    static B ceiling(const T& x) {
        auto [n, r] = RealFracInstance<T>::template properFraction<B>(x);
        return r > NumInstance<T>::fromInteger(NumDetail::Integer::IS(0))
                   ? NumInstance<B>::plus(n, NumInstance<B>::fromInteger(NumDetail::Integer::IS(1)))
                   : n;
    }
    template <Integral B>
    static B floor(const T& x) {
        auto [n, r] = RealFracInstance<T>::template properFraction<B>(x);
        return r < NumInstance<T>::fromInteger(NumDetail::Integer::IS(0))
                   ? NumInstance<B>::minus(n,
                                           NumInstance<B>::fromInteger(NumDetail::Integer::IS(1)))
                   : n;
    }
};

namespace NumDetail {
// The integer a whole float of magnitude at least 2^63 (or an infinity or NaN) decodes to.
Integer wholeFloatInteger(Double x);
Integer wholeFloatInteger(Float x);
} // namespace NumDetail

template <MachineFloat T>
struct RealFracInstance<T> : RealFracDefaults<T> {
    template <Integral B>
    static std::pair<B, T> properFraction(T x) {
        // Below 2^63 the whole part fits an Int and the rest is exact; above, every float is whole.
        constexpr T lim = T(9223372036854775808.0);
        if (x > -lim && x < lim) {
            const T n = std::trunc(x);
            return {NumInstance<B>::fromInteger(NumDetail::Integer::IS(static_cast<Int>(n))),
                    x - n};
        }
        return {NumInstance<B>::fromInteger(NumDetail::wholeFloatInteger(x)), T(0)};
    }
};

template <>
struct RealFracInstance<NumDetail::Rational> : RealFracDefaults<NumDetail::Rational> {
    template <Integral B>
    static std::pair<B, NumDetail::Rational> properFraction(const NumDetail::Rational& x) {
        auto [q, r] = splitRational(x);
        return {NumInstance<B>::fromInteger(q), std::move(r)};
    }
    static std::pair<NumDetail::Integer, NumDetail::Rational>
    splitRational(const NumDetail::Rational& x);
};

// ---- free functions -----------------------------------------------------------------------------

template <Integral B, RealFrac T>
std::pair<B, T> properFraction(const T& x) {
    return RealFracInstance<T>::template properFraction<B>(x);
}
template <Integral B, RealFrac T>
B truncate(const T& x) {
    return RealFracInstance<T>::template truncate<B>(x);
}
template <Integral B, RealFrac T>
B round(const T& x) {
    return RealFracInstance<T>::template round<B>(x);
}
template <Integral B, RealFrac T>
B ceiling(const T& x) {
    return RealFracInstance<T>::template ceiling<B>(x);
}
template <Integral B, RealFrac T>
B floor(const T& x) {
    return RealFracInstance<T>::template floor<B>(x);
}

} // namespace qz
