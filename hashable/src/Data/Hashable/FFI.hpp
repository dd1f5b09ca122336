#pragma once
// The foreign entries into xxHash and the C helpers of this library. Each is a short,
// non-blocking call. Nothing here checks an address, offset or length: the callers pass ranges
// inside memory they own.
#include "Data/Array/Byte.hpp"
#include "Data/Text/Array.hpp"
#include "qz/Types.hpp"
#include "qz_xxh3.h"

#include <cstddef>
#include <xxhash.h>

namespace qz::Data::Hashable::FFI {

inline Word64 unsafe_xxh3_64bit_withSeed_ptr(const void* p, Int len, Word64 seed) noexcept {
    return XXH3_64bits_withSeed(p, static_cast<std::size_t>(len), seed);
}
// Over [off, off + len) of a byte array; the content address is formed on the C side.
inline Word64 unsafe_xxh3_64bit_withSeed_ba(const Data::Array::Byte::ByteArray& ba, Int off, Int len, Word64 seed) noexcept {
    return qz_XXH3_64bits_withSeed_offset(reinterpret_cast<const std::uint8_t*>(ba.contents()),
                                          static_cast<std::size_t>(off), static_cast<std::size_t>(len), seed);
}
inline Word64 unsafe_xxh3_64bit_withSeed_ba(const Data::Text::Array::ByteArray& ba, Int off, Int len, Word64 seed) noexcept {
    return qz_XXH3_64bits_withSeed_offset(ba.data(), static_cast<std::size_t>(off), static_cast<std::size_t>(len), seed);
}
inline Word64 unsafe_xxh3_64bit_withSeed_u64(Word64 v, Word64 seed) noexcept { return qz_XXH3_64bits_withSeed_u64(v, seed); }
inline Word64 unsafe_xxh3_64bit_withSeed_u32(Word32 v, Word64 seed) noexcept { return qz_XXH3_64bits_withSeed_u32(v, seed); }

// The size of the streaming state record, asked of the C side once.
Int unsafe_xxh3_sizeof_state() noexcept;

// The streaming entries take the address of the state record.
inline void unsafe_xxh3_initState(void* state) noexcept { qz_XXH3_initState(state); }
inline void unsafe_xxh3_64bit_reset_withSeed(void* state, Word64 seed) noexcept {
    (void)XXH3_64bits_reset_withSeed(static_cast<XXH3_state_t*>(state), seed);
}
inline Word64 unsafe_xxh3_64bit_digest(const void* state) noexcept {
    return XXH3_64bits_digest(static_cast<const XXH3_state_t*>(state));
}
inline void unsafe_xxh3_64bit_update_ptr(void* state, const void* p, Int len) noexcept {
    (void)XXH3_64bits_update(static_cast<XXH3_state_t*>(state), p, static_cast<std::size_t>(len));
}
inline void unsafe_xxh3_64bit_update_ba(void* state, const Data::Array::Byte::ByteArray& ba, Int off, Int len) noexcept {
    qz_XXH3_64bits_update_offset(state, reinterpret_cast<const std::uint8_t*>(ba.contents()),
                                 static_cast<std::size_t>(off), static_cast<std::size_t>(len));
}
inline void unsafe_xxh3_64bit_update_ba(void* state, const Data::Text::Array::ByteArray& ba, Int off, Int len) noexcept {
    qz_XXH3_64bits_update_offset(state, ba.data(), static_cast<std::size_t>(off), static_cast<std::size_t>(len));
}
inline void unsafe_xxh3_64bit_update_u64(void* state, Word64 v) noexcept { qz_XXH3_64bits_update_u64(state, v); }
inline void unsafe_xxh3_64bit_update_u32(void* state, Word32 v) noexcept { qz_XXH3_64bits_update_u32(state, v); }

} // namespace qz::Data::Hashable::FFI
