#pragma once
// The transcendental functions as an instance table.
//
//   FloatingInstance<T>: pi, exp, log, sqrt, powerFloating (`**`), logBase, sin, cos, tan, asin,
//                        acos, atan, sinh, cosh, tanh, asinh, acosh, atanh, log1p, expm1,
//                        log1pexp, log1mexp
//
// FloatingDefaults<T> holds the class defaults: x ** y = exp (log x * y), logBase b x =
// log x / log b, sqrt x = x ** 0.5, tan and tanh as quotients, log1p x = log (1 + x),
// expm1 x = exp x - 1, log1pexp x = log1p (exp x), log1mexp x = log1p (-(exp x)).
// Instances: Double and Float, through the C library (no Rational: a ratio has no logarithm).
#include "qz/Num.hpp"

#include <cmath>
#include <numbers>

namespace qz {

template <class T>
struct FloatingInstance;

template <class T>
concept Floating = Fractional<T> && requires {
    sizeof(FloatingInstance<T>);
};

template <class T>
struct FloatingDefaults {
    using F = FloatingInstance<T>;
    static T powerFloating(const T& x, const T& y) {
        return F::exp(NumInstance<T>::times(F::log(x), y));
    }
    static T logBase(const T& b, const T& x) {
        return FractionalInstance<T>::divide(F::log(x), F::log(b));
    }
    static T sqrt(const T& x) {
        return F::powerFloating(x, FractionalInstance<T>::fromRational(Lomen::Real::makeRatio(
                                       NumDetail::Integer::IS(1), NumDetail::Integer::IS(2))));
    }
    static T tan(const T& x) { return FractionalInstance<T>::divide(F::sin(x), F::cos(x)); }
    static T tanh(const T& x) { return FractionalInstance<T>::divide(F::sinh(x), F::cosh(x)); }
    static T log1p(const T& x) { return F::log(NumInstance<T>::plus(one(), x)); }
    static T expm1(const T& x) { return NumInstance<T>::minus(F::exp(x), one()); }
    static T log1pexp(const T& x) { return F::log1p(F::exp(x)); }
    static T log1mexp(const T& x) { return F::log1p(NumInstance<T>::negate(F::exp(x))); }

  private:
    static T one() { return NumInstance<T>::fromInteger(NumDetail::Integer::IS(1)); }
};

template <MachineFloat T>
struct FloatingInstance<T> {
    static constexpr T pi() noexcept { return std::numbers::pi_v<T>; }
    static T exp(T x) noexcept { return std::exp(x); }
    static T log(T x) noexcept { return std::log(x); }
    static T sqrt(T x) noexcept { return std::sqrt(x); }
    static T powerFloating(T x, T y) noexcept { return std::pow(x, y); }
    static T logBase(T b, T x) noexcept { return std::log(x) / std::log(b); }
    static T sin(T x) noexcept { return std::sin(x); }
    static T cos(T x) noexcept { return std::cos(x); }
    static T tan(T x) noexcept { return std::tan(x); }
    static T asin(T x) noexcept { return std::asin(x); }
    static T acos(T x) noexcept { return std::acos(x); }
    static T atan(T x) noexcept { return std::atan(x); }
    static T sinh(T x) noexcept { return std::sinh(x); }
    static T cosh(T x) noexcept { return std::cosh(x); }
    static T tanh(T x) noexcept { return std::tanh(x); }
    static T asinh(T x) noexcept { return std::asinh(x); }
    static T acosh(T x) noexcept { return std::acosh(x); }
    static T atanh(T x) noexcept { return std::atanh(x); }
    static T log1p(T x) noexcept { return std::log1p(x); }
    static T expm1(T x) noexcept { return std::expm1(x); }
    // log (1 + e^x) without overflow: past 18, e^-x is below the last digit of log1p's result; past
    // 100 it is below the last digit of x.
    static T log1pexp(T x) noexcept {
        if (x <= T(18)) return std::log1p(std::exp(x));
        if (x <= T(100)) return x + std::exp(-x);
        return x;
    }
    // log (1 - e^x) for x <= 0: near 0, through expm1 so the difference keeps its digits.
    static T log1mexp(T x) noexcept {
        if (x > -std::numbers::ln2_v<T>) return std::log(-std::expm1(x));
        return std::log1p(-std::exp(x));
    }
};

// ---- free functions -----------------------------------------------------------------------------

template <Floating T>
T pi() {
    return FloatingInstance<T>::pi();
}
#define QZ_FLOATING_UNARY(name)                                                                    \
    template <Floating T>                                                                          \
    T name(const T& x) {                                                                           \
        return FloatingInstance<T>::name(x);                                                       \
    }
QZ_FLOATING_UNARY(exp)
QZ_FLOATING_UNARY(log)
QZ_FLOATING_UNARY(sqrt)
QZ_FLOATING_UNARY(sin)
QZ_FLOATING_UNARY(cos)
QZ_FLOATING_UNARY(tan)
QZ_FLOATING_UNARY(asin)
QZ_FLOATING_UNARY(acos)
QZ_FLOATING_UNARY(atan)
QZ_FLOATING_UNARY(sinh)
QZ_FLOATING_UNARY(cosh)
QZ_FLOATING_UNARY(tanh)
QZ_FLOATING_UNARY(asinh)
QZ_FLOATING_UNARY(acosh)
QZ_FLOATING_UNARY(atanh)
QZ_FLOATING_UNARY(log1p)
QZ_FLOATING_UNARY(expm1)
QZ_FLOATING_UNARY(log1pexp)
QZ_FLOATING_UNARY(log1mexp)
#undef QZ_FLOATING_UNARY
template <Floating T>
T powerFloating(const T& x, const T& y) {
    return FloatingInstance<T>::powerFloating(x, y);
}
template <Floating T>
T logBase(const T& b, const T& x) {
    return FloatingInstance<T>::logBase(b, x);
}

} // namespace qz
