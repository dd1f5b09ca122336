#pragma once
// Decimal numbers into the lazy-text builder: exactly the characters of formatScientific, as
// characters that each need 4 free bytes, except the exponent number (one reservation of its
// length) and the runs of zeros before the digits of a fixed-form value below 1 and in the
// decimals of zero, which go in as one text each.
#include "Data/Scientific.hpp"
#include "Data/Text/Internal/Builder.hpp"

#include <optional>

namespace qz::Data::Text::Lazy::Builder::Scientific {

using Data::Scientific::FPFormat;
using TextBuilder = Internal::Builder::Builder;

// qz::Int in full, as the namespace of Data/Text/Lazy/Builder/Int.hpp, where included, would
// hide it here.
TextBuilder formatScientificBuilder(FPFormat fmt, std::optional<qz::Int> decs, const Data::Scientific::Scientific& x);
TextBuilder scientificBuilder(const Data::Scientific::Scientific& x);

} // namespace qz::Data::Text::Lazy::Builder::Scientific
