/*
 * Factors a matrix without changing it: a private copy of the input is turned column by column
 * into Q, while the norms and coefficients go into a zero-filled c x c matrix that becomes R. Both
 * are frozen without a copy at the end, so no write may follow.
 */
#include "Statistics/Matrix/Algorithms.hpp"

#include "Numeric/Sum.hpp"
#include "Statistics/Matrix/Mutable.hpp"

#include <cmath>

namespace qz::Statistics::Matrix::Algorithms {

namespace {
using Numeric::Sum::KBNSum;

// The compensated sum of x[i*stride] * y[i*stride], i = 0 ... n-1, in order.
Double columnDot(const Double* x, const Double* y, Int stride, Int n) noexcept {
    KBNSum st;
    for (Int i = 0; i < n; ++i)
        st = Numeric::Sum::SummationInstance<KBNSum>::add(st, x[i * stride] * y[i * stride]);
    return Numeric::Sum::kbn(st);
}
} // namespace

std::pair<Matrix, Matrix> qr(const Matrix& m) {
    const Int r = m.rows(), c = m.cols();
    const Types::MMatrix rm = Mutable::replicate(c, c, 0.0);
    const Types::MMatrix am = Mutable::thaw(m);
    Double* a = am.vector().data();
    for (Int j = 0; j < c; ++j) {
        Double* aj = a + j;
        const Double d = std::sqrt(columnDot(aj, aj, c, r));
        Mutable::unsafeWrite(rm, j, j, d);
        for (Int i = 0; i < r; ++i) aj[i * c] = aj[i * c] / d;
        for (Int k = j + 1; k < c; ++k) {
            Double* ak = a + k;
            // Column j already has norm 1 here, so p needs no further division. Column k is its
            // current state, reduced by the columns before j.
            const Double p = columnDot(aj, ak, c, r);
            Mutable::unsafeWrite(rm, j, k, p);
            for (Int i = 0; i < r; ++i) ak[i * c] = ak[i * c] - p * aj[i * c];
        }
    }
    return {Mutable::unsafeFreeze(am), Mutable::unsafeFreeze(rm)};
}

} // namespace qz::Statistics::Matrix::Algorithms
