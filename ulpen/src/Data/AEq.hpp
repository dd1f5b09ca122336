#pragma once
// Identity and approximate equality beside ordinary equality (the AEq class).
//
//   identical(a, b)   `===`: on floating values the same bit pattern (+0 and -0 differ, a NaN
//                     is identical to itself);
//   approxEq(a, b)    `~==`: on floating values at least half the leading significand bits
//                     agree (27 of 53, 12 of 24), or both are below epsilon in magnitude, or
//                     both are NaNs.
//
// AEqInstance<T> is the class table; AEqDefaults gives both methods as `==`. Instances: double
// and float (and so CDouble, CFloat), complex numbers over them, optional values, Either,
// vectors (lists), pairs and tuples of 2 to 15 components compared left to right with the
// first difference ending the walk, and the scalar types whose methods are `==`: booleans,
// characters and integers of every width (the C integer types are these), Ordering, Unit,
// Integer, pointers, function pointers, ForeignPtr and StablePtr.
#include "Numeric/IEEE.hpp"

#include "Foreign/C/Types.hpp"
#include "Foreign/ForeignPtr.hpp"
#include "qz/StablePtr.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Types.hpp"

#include <complex>
#include <cstddef>
#include <numbers>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::AEq {

template <class T>
struct AEqInstance;

template <class T>
concept AEq = requires(const T& a, const T& b) {
    { AEqInstance<T>::identical(a, b) } -> std::convertible_to<bool>;
    { AEqInstance<T>::approxEq(a, b) } -> std::convertible_to<bool>;
};

template <class T>
struct AEqDefaults {
    static bool identical(const T& a, const T& b) { return a == b; }
    static bool approxEq(const T& a, const T& b) { return a == b; }
};

template <AEq T>
bool identical(const T& a, const T& b) {
    return AEqInstance<T>::identical(a, b);
}
template <AEq T>
bool approxEq(const T& a, const T& b) {
    return AEqInstance<T>::approxEq(a, b);
}

// ---------------------------------------------------------------------------------------------
// Floating values

namespace detail {
template <class T>
inline constexpr Int threshold = std::is_same_v<T, double> ? 27 : 12;
} // namespace detail

template <Numeric::IEEE::IEEE T>
bool approxEqIEEE(T x, T y) noexcept {
    namespace I = Numeric::IEEE;
    if (I::sameSignificandBits(x, y) >= detail::threshold<T>) return true;
    const T eps = I::epsilon<T>();
    if (std::fabs(x) < eps && std::fabs(y) < eps) return true;
    return std::isnan(x) && std::isnan(y);
}

// Moduli approximately equal and arguments within 32 epsilon (or across the negative real axis),
// or both moduli below epsilon.
template <Numeric::IEEE::IEEE T>
bool approxEqComplexIEEE(const std::complex<T>& z1, const std::complex<T>& z2) noexcept {
    namespace I = Numeric::IEEE;
    const T eps = I::epsilon<T>();
    const T r1 = std::abs(z1), r2 = std::abs(z2);
    if (approxEqIEEE(r1, r2)) {
        const T delta = 32 * eps;
        const T d = std::fabs(std::arg(z1) - std::arg(z2));
        if (d < delta || d > static_cast<T>(2 * std::numbers::pi) - delta || std::isnan(d)) return true;
    }
    return r1 < eps && r2 < eps;
}

template <Numeric::IEEE::IEEE T>
bool identicalComplexIEEE(const std::complex<T>& z1, const std::complex<T>& z2) noexcept {
    namespace I = Numeric::IEEE;
    return I::identicalIEEE(z1.real(), z2.real()) && I::identicalIEEE(z1.imag(), z2.imag());
}

template <Numeric::IEEE::IEEE T>
struct AEqInstance<T> {
    static bool identical(T a, T b) noexcept { return Numeric::IEEE::identicalIEEE(a, b); }
    static bool approxEq(T a, T b) noexcept { return approxEqIEEE(a, b); }
};
template <Numeric::IEEE::IEEE T>
struct AEqInstance<std::complex<T>> {
    static bool identical(const std::complex<T>& a, const std::complex<T>& b) noexcept { return identicalComplexIEEE(a, b); }
    static bool approxEq(const std::complex<T>& a, const std::complex<T>& b) noexcept { return approxEqComplexIEEE(a, b); }
};

// ---------------------------------------------------------------------------------------------
// Structures

// p on the pairs of elements in order while it holds; lists of different lengths differ (p is
// not called once one of them has ended).
template <class P, class A>
bool eqListsWith(P&& p, const std::vector<A>& xs, const std::vector<A>& ys) {
    for (std::size_t i = 0;; ++i) {
        const bool xEnd = i == xs.size(), yEnd = i == ys.size();
        if (xEnd || yEnd) return xEnd && yEnd;
        if (!p(xs[i], ys[i])) return false;
    }
}

template <AEq A>
struct AEqInstance<std::vector<A>> {
    static bool identical(const std::vector<A>& a, const std::vector<A>& b) {
        return eqListsWith([](const A& x, const A& y) { return AEqInstance<A>::identical(x, y); }, a, b);
    }
    static bool approxEq(const std::vector<A>& a, const std::vector<A>& b) {
        return eqListsWith([](const A& x, const A& y) { return AEqInstance<A>::approxEq(x, y); }, a, b);
    }
};

template <AEq A>
struct AEqInstance<std::optional<A>> {
    static bool identical(const std::optional<A>& a, const std::optional<A>& b) {
        if (!a || !b) return !a && !b;
        return AEqInstance<A>::identical(*a, *b);
    }
    static bool approxEq(const std::optional<A>& a, const std::optional<A>& b) {
        if (!a || !b) return !a && !b;
        return AEqInstance<A>::approxEq(*a, *b);
    }
};

template <AEq L, AEq R>
struct AEqInstance<Either<L, R>> {
    static bool identical(const Either<L, R>& a, const Either<L, R>& b) {
        if (a.isLeft() != b.isLeft()) return false;
        return a.isLeft() ? AEqInstance<L>::identical(a.left(), b.left()) : AEqInstance<R>::identical(a.right(), b.right());
    }
    static bool approxEq(const Either<L, R>& a, const Either<L, R>& b) {
        if (a.isLeft() != b.isLeft()) return false;
        return a.isLeft() ? AEqInstance<L>::approxEq(a.left(), b.left()) : AEqInstance<R>::approxEq(a.right(), b.right());
    }
};

template <AEq A, AEq B>
struct AEqInstance<std::pair<A, B>> {
    static bool identical(const std::pair<A, B>& a, const std::pair<A, B>& b) {
        return AEqInstance<A>::identical(a.first, b.first) && AEqInstance<B>::identical(a.second, b.second);
    }
    static bool approxEq(const std::pair<A, B>& a, const std::pair<A, B>& b) {
        return AEqInstance<A>::approxEq(a.first, b.first) && AEqInstance<B>::approxEq(a.second, b.second);
    }
};

// Tuples of 2 to 15 components, left to right, the first difference ending the walk.
template <AEq... Ts>
    requires(sizeof...(Ts) >= 2 && sizeof...(Ts) <= 15)
struct AEqInstance<std::tuple<Ts...>> {
    static bool identical(const std::tuple<Ts...>& a, const std::tuple<Ts...>& b) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (AEqInstance<Ts>::identical(std::get<I>(a), std::get<I>(b)) && ...);
        }(std::index_sequence_for<Ts...>{});
    }
    static bool approxEq(const std::tuple<Ts...>& a, const std::tuple<Ts...>& b) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (AEqInstance<Ts>::approxEq(std::get<I>(a), std::get<I>(b)) && ...);
        }(std::index_sequence_for<Ts...>{});
    }
};

// ---------------------------------------------------------------------------------------------
// Scalars: both methods are `==`

namespace detail {
template <class T>
inline constexpr bool scalar = std::is_integral_v<T> || std::is_pointer_v<T> || std::is_member_pointer_v<T> ||
                               std::is_same_v<T, Ordering> || std::is_same_v<T, Unit> ||
                               std::is_same_v<T, Orvik::Num::Integer::Integer>;
template <class T>
struct IsForeignPtr : std::false_type {};
template <class A>
struct IsForeignPtr<Foreign::ForeignPtr::ForeignPtr<A>> : std::true_type {};
template <class A>
struct IsForeignPtr<StablePtr<A>> : std::true_type {};
} // namespace detail

template <class T>
    requires(detail::scalar<T> || detail::IsForeignPtr<T>::value)
struct AEqInstance<T> : AEqDefaults<T> {};

} // namespace qz::Data::AEq
