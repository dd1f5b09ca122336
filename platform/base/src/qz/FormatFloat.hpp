#pragma once
// The runtime's floating-point formatter, formatRealFloatAlt: a value in exponent, fixed or
// generic notation, laid out from its shortest decimal digits (floatToDigits, qz/Show.hpp),
// not from its exact binary value. With a decimal count the digits are rounded to that many
// places, an exact half going to the even neighbour ("%.4f" of printf in Text/Printf.hpp
// gives the same text). `alt` forces the decimal point where no digits follow it. NaN is
// "NaN", the infinities "Infinity" and "-Infinity"; a negative value, -0.0 included, starts
// with "-".
#include "qz/Types.hpp"

#include <optional>
#include <string>

namespace qz {

enum class FFFormat { Exponent, Fixed, Generic };

std::u32string formatRealFloatAlt(FFFormat fmt, std::optional<Int> decs, bool alt, Double x);
std::u32string formatRealFloatAlt(FFFormat fmt, std::optional<Int> decs, bool alt, Float x);

// showFFloat: fixed notation, the point only where digits follow it.
inline std::u32string showFFloat(std::optional<Int> decs, Double x) {
    return formatRealFloatAlt(FFFormat::Fixed, decs, false, x);
}

} // namespace qz
