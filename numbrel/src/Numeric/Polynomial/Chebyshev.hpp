#pragma once
// Chebyshev sums by Clenshaw's recurrence: `chebyshev` weighs the first coefficient fully,
// `chebyshevBroucke` by one half.
#include "Data/Vector/Generic.hpp"
#include "Numeric/Polynomial.hpp"

namespace qz::Numeric::Polynomial::Chebyshev {

template <Polynomial::CoefficientVector V>
double chebyshev(double x, const V& c) {
    const std::size_t n = c.size();
    // The slice of all coefficients but the first: an empty table fails the slice check.
    Data::Vector::Generic::checkSlice(1, static_cast<Int>(n) - 1, static_cast<Int>(n));
    const double t = x + x;
    double b1 = 0.0, b2 = 0.0;
    for (std::size_t k = n - 1; k >= 1; --k) {
        const double b = (c[k] + t * b1) - b2;
        b2 = b1;
        b1 = b;
    }
    return (c[0] + x * b1) - b2;
}

template <Polynomial::CoefficientVector V>
double chebyshevBroucke(double x, const V& c) {
    const std::size_t n = c.size();
    if (n == 0) return 0.0;
    const double t = x + x;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    for (std::size_t k = n; k-- > 0;) {
        b2 = b1;
        b1 = b0;
        b0 = (c[k] + t * b1) - b2;
    }
    return (b0 - b2) * 0.5;
}

} // namespace qz::Numeric::Polynomial::Chebyshev
