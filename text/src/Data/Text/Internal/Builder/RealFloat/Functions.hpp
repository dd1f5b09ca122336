#pragma once
// Rounding a list of decimal digits, most significant first, to a number of digits, an exact
// half going to the even neighbour; for the floating-point renderers.
#include "qz/Types.hpp"

#include <utility>
#include <vector>

namespace qz::Data::Text::Internal::Builder::RealFloat::Functions {

// (Int is spelled in full: a namespace Builder::Int may be in scope.)
// The digit step: n digits still to keep, e whether the last kept digit is even. Gives the
// carry out of the kept digits and those digits (filled with zeros when ds runs short).
std::pair<qz::Int, std::vector<qz::Int>> roundTo_f(qz::Int n, bool e,
                                                  const std::vector<qz::Int>& ds);
// (0, d digits) or, when rounding carries out of the first digit, (1, 1 followed by d zeros).
// A negative d keeps every digit.
std::pair<qz::Int, std::vector<qz::Int>> roundTo(qz::Int d, const std::vector<qz::Int>& ds);

} // namespace qz::Data::Text::Internal::Builder::RealFloat::Functions
