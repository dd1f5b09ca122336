#pragma once
// The shortest digits of floatToDigits (qz/Show.hpp) in a fixed buffer, for renderers that
// lay the digits out themselves and must not touch the heap per number.
#include "qz/Types.hpp"

#include <cstddef>

namespace qz {

struct FloatDigitBuffer {
    char d[32]; // ASCII '0'..'9', the first n used; d[n] to d[23] are '0' too
    std::size_t n;
    Int exponent; // value = 0.d1d2... * 10^exponent
};
// x finite; the digits of its magnitude (callers write the sign). Zero gives "0" and exponent 0.
FloatDigitBuffer floatToDigitBuffer(Double x);
FloatDigitBuffer floatToDigitBuffer(Float x);

} // namespace qz
