#include "Numeric/Numbrel/Constants.hpp"

namespace qz::Numeric::Numbrel::Constants {

namespace {
double divideZeroByZero() noexcept {
    // volatile keeps the compiler from folding the division into its own NaN pattern.
    volatile double zero = 0.0;
    return zero / zero;
}
} // namespace

double m_NaN() noexcept {
    static const double nan = divideZeroByZero();
    return nan;
}

} // namespace qz::Numeric::Numbrel::Constants
