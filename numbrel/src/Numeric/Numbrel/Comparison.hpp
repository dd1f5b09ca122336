#pragma once
// Comparing doubles by relative error and by units in the last place. ULP arithmetic works on
// the bit patterns mapped to a key that is monotone over all non-NaN doubles.
#include <cstdint>

namespace qz::Numeric::Numbrel::Comparison {

double relativeError(double a, double b) noexcept;
bool eqRelErr(double eps, double a, double b) noexcept;
std::int64_t ulpDelta(double a, double b) noexcept;
std::uint64_t ulpDistance(double a, double b) noexcept;
double addUlps(std::int64_t n, double x) noexcept;
bool within(std::int64_t n, double a, double b) noexcept;

} // namespace qz::Numeric::Numbrel::Comparison
