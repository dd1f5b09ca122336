#pragma once
// The runtime's byte arrays (qz/ByteArray.hpp) and their monoid.
#include "qz/ByteArray.hpp"

#include <vector>

namespace qz::Data::Array::Byte {

// The byte-array monoid: concatenation and repetition. A total size beyond a machine integer
// raises "Data.Array.Byte.appendByteArray: size overflow" (or the same for concat and stimes).
ByteArray append(const ByteArray& a, const ByteArray& b);
ByteArray concat(const std::vector<ByteArray>& xs);
// n copies one after another; 0 gives the empty array; a negative n raises
// "Data.Array.Byte.stimes: negative multiplier".
ByteArray stimes(Int n, const ByteArray& a);

} // namespace qz::Data::Array::Byte
