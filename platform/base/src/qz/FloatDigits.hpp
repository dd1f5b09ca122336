#pragma once
// The shortest digits of floatToDigits (qz/Show.hpp) in a fixed buffer, for renderers that
// lay the digits out themselves and must not touch the heap per number.
#include "qz/Types.hpp"

#include <cstddef>
#include <cstdint>

namespace qz {

struct FloatDigitBuffer {
    char d[32]; // ASCII '0'..'9', the first n used; d[n] to d[23] are '0' too
    std::size_t n;
    Int exponent; // value = 0.d1d2... * 10^exponent
};
// x finite; the digits of its magnitude (callers write the sign). Zero gives "0" and exponent 0.
FloatDigitBuffer floatToDigitBuffer(Double x);
FloatDigitBuffer floatToDigitBuffer(Float x);

// The same digits as one number, for renderers that write them where they go: the magnitude of
// x is f * 10^e, f without trailing zeros and below 10^17; zero is f = 0, e = 0.
struct FloatDecimal {
    std::uint64_t f;
    Int e;
};
FloatDecimal floatToDecimal(Double x);
FloatDecimal floatToDecimal(Float x);

} // namespace qz
