#pragma once
// Bytes at an address copied into a fresh byte array, that function's name for generated
// code, and the lifting of a byte array that calls it.
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/ByteArray.hpp"

namespace qz::Language::Lomen::Zyntax::Syntax {

// A new unpinned array holding a copy of n bytes from addr; the caller vouches for a
// non-negative n and n readable bytes.
Data::Array::Byte::ByteArray addrToByteArray(Int n, const void* addr);
// The global variable addrToByteArray of Language.Lomen.Zyntax.Syntax in zyntax's unit.
const Name& addrToByteArrayName();

// A byte array lifts to addrToByteArray applied to its byte count (an integer literal) and to
// its bytes (a byte literal over a copy of them): the tree rebuilds an array of the same bytes.
template <>
struct LiftInstance<Data::Array::Byte::ByteArray> : LiftDefaults<Data::Array::Byte::ByteArray> {
    static Q<Exp> lift(const Data::Array::Byte::ByteArray& b);
};

} // namespace qz::Language::Lomen::Zyntax::Syntax
