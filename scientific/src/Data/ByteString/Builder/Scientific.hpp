#pragma once
// Decimal numbers into the byte-string builder: exactly the characters of formatScientific,
// whatever the buffers. Each character is a write of its own, which may end a buffer, except a
// first digit with its point (2 bytes at once) and the exponent number of the exponent form,
// written at once with its 'e' (asking for 21 free bytes) or after ".0e" (asking for 20).
#include "Data/ByteString/Builder.hpp"
#include "Data/Scientific.hpp"

#include <optional>

namespace qz::Data::ByteString::Builder::Scientific {

using Data::Scientific::FPFormat;

Internal::Builder formatScientificBuilder(FPFormat fmt, std::optional<Int> decs, const Data::Scientific::Scientific& x);
Internal::Builder scientificBuilder(const Data::Scientific::Scientific& x);

} // namespace qz::Data::ByteString::Builder::Scientific
