#pragma once
// Salts, the integer mixers and salted byte-range hashing.
#include "Data/Array/Byte.hpp"
#include "Data/Hashable/Mix.hpp"
#include "Data/Text/Array.hpp"
#include "qz/Types.hpp"

namespace qz::Data::Hashable::LowLevel {

// The one salt of the framework, 0xcbf29ce484222325 read as a machine integer. Fixed: hashes
// are stable across processes and runs.
inline constexpr Int defaultSalt = static_cast<Int>(0xcbf29ce484222325ULL);

// mixHash(salt, v) on the 64 bits of both.
constexpr Int hashInt(Int salt, Int v) noexcept {
    return static_cast<Int>(Mix::mixHash(static_cast<Word>(salt), static_cast<Word>(v)));
}
constexpr Int hashInt64(Int salt, Int64 v) noexcept { return hashInt(salt, v); }
constexpr Int hashWord64(Int salt, Word64 v) noexcept {
    return static_cast<Int>(Mix::mixHash(static_cast<Word>(salt), v));
}

// XXH3-64 of the n bytes at p with the salt as seed (an action on the caller's memory; a
// negative n raises).
Int hashPtrWithSalt(const void* p, Int n, Int salt);
// XXH3-64 of [off, off + len) with the salt as seed; a range outside the array raises.
Int hashByteArrayWithSalt(const Data::Array::Byte::ByteArray& ba, Int off, Int len, Int salt);
Int hashByteArrayWithSalt(const Data::Text::Array::ByteArray& ba, Int off, Int len, Int salt);

} // namespace qz::Data::Hashable::LowLevel
