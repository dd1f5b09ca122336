#pragma once
// Decimal numbers into the byte-string builder: exactly the characters of formatScientific,
// made once per builder value and held as its literal bytes (so a builder run any number of
// times, over buffers of any size, writes the same bytes).
#include "Data/ByteString/Builder.hpp"
#include "Data/Scientific.hpp"

#include <optional>

namespace qz::Data::ByteString::Builder::Scientific {

using Data::Scientific::FPFormat;

Internal::Builder formatScientificBuilder(FPFormat fmt, std::optional<Int> decs, const Data::Scientific::Scientific& x);
Internal::Builder scientificBuilder(const Data::Scientific::Scientific& x);

} // namespace qz::Data::ByteString::Builder::Scientific
