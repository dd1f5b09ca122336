/*
 * Passes the signed salt to the seeded XXH3 one-shot calls as an unsigned 64-bit seed and returns
 * the digest as a signed Int, leaving length and range errors to be raised there.
 */
#include "Data/Hashable/LowLevel.hpp"

#include "Data/Hashable/XXH3.hpp"

namespace qz::Data::Hashable::LowLevel {

Int hashPtrWithSalt(const void* p, Int n, Int salt) {
    return static_cast<Int>(XXH3::xxh3_64bit_withSeed_ptr(p, n, static_cast<Word64>(salt)));
}

Int hashByteArrayWithSalt(const Data::Array::Byte::ByteArray& ba, Int off, Int len, Int salt) {
    return static_cast<Int>(XXH3::xxh3_64bit_withSeed_ba(ba, off, len, static_cast<Word64>(salt)));
}

Int hashByteArrayWithSalt(const Data::Text::Array::ByteArray& ba, Int off, Int len, Int salt) {
    return static_cast<Int>(XXH3::xxh3_64bit_withSeed_ba(ba, off, len, static_cast<Word64>(salt)));
}

} // namespace qz::Data::Hashable::LowLevel
