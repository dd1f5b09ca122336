#pragma once
// The C library's error functions, bound as they are.
namespace qz::Numeric::SpecFunctions::Compat {

double c_erf(double x) noexcept;
double c_erfc(double x) noexcept;
inline double erf(double x) noexcept { return c_erf(x); }
inline double erfc(double x) noexcept { return c_erfc(x); }

} // namespace qz::Numeric::SpecFunctions::Compat
