#pragma once
// Horner evaluation of polynomials with coefficients in ascending order of degree. Written once
// over the number type and the coefficient container (any type with size() and operator[]: the
// library's vectors, std::vector, std::array, std::span), so a table of doubles compiles to a
// plain loop.
#include "qz/Num.hpp"

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Numeric::Polynomial {

template <class V>
concept CoefficientVector = requires(const V& v, std::size_t i) {
    v.size();
    v[i];
};

// The coefficients are of the point's own type: a narrower point would otherwise truncate them
// without a word (2 with 0.5, 0.5 gives 0, not 1.5).
template <class A, CoefficientVector V>
    requires std::same_as<std::remove_cvref_t<decltype(std::declval<const V&>()[0])>, A>
A evaluatePolynomial(const A& x, const V& coefficients) {
    const std::size_t n = coefficients.size();
    if constexpr (std::is_arithmetic_v<A>) {
        if (n == 0) return A(0);
        A r = coefficients[n - 1];
        // The special functions' tables have fixed sizes; unrolled, their loop-free bodies overlap.
#pragma GCC unroll 16
        for (std::size_t k = n - 1; k > 0; --k) r = coefficients[k - 1] + r * x;
        return r;
    } else {
        // Any other number type through its Num table.
        using N = NumInstance<A>;
        if (n == 0) return N::fromInteger(NumDetail::Integer::IS(0));
        A r = coefficients[n - 1];
        for (std::size_t k = n - 1; k > 0; --k) r = N::plus(coefficients[k - 1], N::times(r, x));
        return r;
    }
}

namespace detail {
template <class A>
A times(const A& a, const A& b) {
    if constexpr (std::is_arithmetic_v<A>)
        return a * b;
    else
        return NumInstance<A>::times(a, b);
}
} // namespace detail

template <class A, CoefficientVector V>
A evaluateEvenPolynomial(const A& x, const V& coefficients) {
    return evaluatePolynomial(detail::times(x, x), coefficients);
}

template <class A, CoefficientVector V>
A evaluateOddPolynomial(const A& x, const V& coefficients) {
    return detail::times(x, evaluatePolynomial(detail::times(x, x), coefficients));
}

// The list forms take the coefficients as a finite list.
template <class A>
A evaluatePolynomialL(const A& x, const std::vector<A>& coefficients) {
    return evaluatePolynomial(x, coefficients);
}
template <class A>
A evaluateEvenPolynomialL(const A& x, const std::vector<A>& coefficients) {
    return evaluateEvenPolynomial(x, coefficients);
}
template <class A>
A evaluateOddPolynomialL(const A& x, const std::vector<A>& coefficients) {
    return evaluateOddPolynomial(x, coefficients);
}

} // namespace qz::Numeric::Polynomial
