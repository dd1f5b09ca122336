/*
 * Forwards to std::erf and std::erfc, so the header itself needs no cmath.
 */
#include "Numeric/SpecFunctions/Compat.hpp"

#include <cmath>

namespace qz::Numeric::SpecFunctions::Compat {

double c_erf(double x) noexcept { return std::erf(x); }
double c_erfc(double x) noexcept { return std::erfc(x); }

} // namespace qz::Numeric::SpecFunctions::Compat
