#pragma once
// Bytes at an address copied into a fresh byte array, and that function's name for generated
// code.
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/ByteArray.hpp"

namespace qz::Language::Lomen::Zyntax::Syntax {

// A new unpinned array holding a copy of n bytes from addr; the caller vouches for a
// non-negative n and n readable bytes.
Data::Array::Byte::ByteArray addrToByteArray(Int n, const void* addr);
// The global variable addrToByteArray of Language.Lomen.Zyntax.Syntax in zyntax's unit.
const Name& addrToByteArrayName();

} // namespace qz::Language::Lomen::Zyntax::Syntax
