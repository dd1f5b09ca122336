/*
 * Compile-time constants only, where each type's size equals its alignment, so an element placed
 * at a multiple of its size is aligned. The pointer and word entries are literals for a 64-bit
 * target and do not adapt to another.
 */
#pragma once
// Sizes and alignments of the machine types, in bytes; they agree with the Prim instances.
#include "qz/Types.hpp"

namespace qz::Data::Primitive::MachDeps {

// Four bytes, unlike a C char: ten characters take 40 bytes.
inline constexpr Int sIZEOF_CHAR = 4, aLIGNMENT_CHAR = 4;
inline constexpr Int sIZEOF_INT = 8, aLIGNMENT_INT = 8;
inline constexpr Int sIZEOF_WORD = 8, aLIGNMENT_WORD = 8;
inline constexpr Int sIZEOF_DOUBLE = 8, aLIGNMENT_DOUBLE = 8;
inline constexpr Int sIZEOF_FLOAT = 4, aLIGNMENT_FLOAT = 4;
inline constexpr Int sIZEOF_PTR = 8, aLIGNMENT_PTR = 8;
inline constexpr Int sIZEOF_FUNPTR = 8, aLIGNMENT_FUNPTR = 8;
inline constexpr Int sIZEOF_STABLEPTR = 8, aLIGNMENT_STABLEPTR = 8;
inline constexpr Int sIZEOF_INT8 = 1, aLIGNMENT_INT8 = 1, sIZEOF_WORD8 = 1, aLIGNMENT_WORD8 = 1;
inline constexpr Int sIZEOF_INT16 = 2, aLIGNMENT_INT16 = 2, sIZEOF_WORD16 = 2, aLIGNMENT_WORD16 = 2;
inline constexpr Int sIZEOF_INT32 = 4, aLIGNMENT_INT32 = 4, sIZEOF_WORD32 = 4, aLIGNMENT_WORD32 = 4;
inline constexpr Int sIZEOF_INT64 = 8, aLIGNMENT_INT64 = 8, sIZEOF_WORD64 = 8, aLIGNMENT_WORD64 = 8;

} // namespace qz::Data::Primitive::MachDeps
