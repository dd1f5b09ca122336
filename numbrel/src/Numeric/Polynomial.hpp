#pragma once
// Horner evaluation of polynomials with coefficients in ascending order of degree. Written once
// over the number type and the coefficient container (any type with size() and operator[]: the
// library's vectors, std::vector, std::array, std::span), so a table of doubles compiles to a
// plain loop.
#include <cstddef>
#include <vector>

namespace qz::Numeric::Polynomial {

template <class V>
concept CoefficientVector = requires(const V& v, std::size_t i) {
    v.size();
    v[i];
};

template <class A, CoefficientVector V>
A evaluatePolynomial(const A& x, const V& coefficients) {
    const std::size_t n = coefficients.size();
    if (n == 0) return A(0);
    A r = coefficients[n - 1];
    // The special functions' tables have fixed sizes; unrolled, their loop-free bodies overlap.
#pragma GCC unroll 16
    for (std::size_t k = n - 1; k > 0; --k) r = coefficients[k - 1] + r * x;
    return r;
}

template <class A, CoefficientVector V>
A evaluateEvenPolynomial(const A& x, const V& coefficients) {
    return evaluatePolynomial(A(x * x), coefficients);
}

template <class A, CoefficientVector V>
A evaluateOddPolynomial(const A& x, const V& coefficients) {
    return x * evaluatePolynomial(A(x * x), coefficients);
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
