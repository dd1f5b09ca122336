/*
 * The volatile zero keeps the compiler from folding the division that yields each NaN.
 */
#include "Numeric/IEEE.hpp"

namespace qz::Numeric::IEEE::detail {

double runtimeNaN() noexcept {
    volatile double zero = 0.0;
    return zero / zero;
}
float runtimeNaNf() noexcept {
    volatile float zero = 0.0f;
    return zero / zero;
}

} // namespace qz::Numeric::IEEE::detail
