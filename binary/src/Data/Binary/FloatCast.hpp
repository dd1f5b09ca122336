#pragma once
// IEEE 754 bit casts: the same bits, no numeric conversion.
#include "qz/Types.hpp"

#include <bit>

namespace qz::Data::Binary::FloatCast {

inline Word32 floatToWord(Float x) noexcept { return std::bit_cast<Word32>(x); }
inline Float wordToFloat(Word32 w) noexcept { return std::bit_cast<Float>(w); }
inline Word64 doubleToWord(Double x) noexcept { return std::bit_cast<Word64>(x); }
inline Double wordToDouble(Word64 w) noexcept { return std::bit_cast<Double>(w); }

} // namespace qz::Data::Binary::FloatCast
