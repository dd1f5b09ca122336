/*
 * Raises the slice error for zero coefficients: start 1, length -1, total 0.
 */
#include "Numeric/Polynomial/Chebyshev.hpp"

#include "qz/Exception.hpp"

namespace qz::Numeric::Polynomial::Chebyshev::detail {

void emptySliceError() { qz::error("Data.Vector.Generic.slice: invalid slice (1,-1,0)"); }

} // namespace qz::Numeric::Polynomial::Chebyshev::detail
