/*
 * Forwards every call to the byte string builder and adds no state or checks of its own. Callers
 * make small builders, join them in output order and turn the result into a lazy byte string at
 * the end.
 */
#pragma once
// The byte builder under this library's own names.
#include "Data/ByteString/Builder.hpp"

#include <string_view>

namespace qz::Data::Binary::Builder {
using qz::Char;

namespace B = qz::Data::ByteString::Builder;
using Builder = B::Builder;

inline Builder empty() { return Builder(); }
// Both operands are taken by const reference, so either can be used again in another builder.
inline Builder append(const Builder& a, const Builder& b) { return a + b; }
inline Builder singleton(Word8 w) { return B::word8(w); }
// Only the bytes go out, with no count before them; a reader needs the length from elsewhere.
inline Builder fromByteString(const qz::Data::ByteString::ByteString& bs) { return B::byteString(bs); }
inline Builder fromLazyByteString(const qz::Data::ByteString::Lazy::ByteString& l) { return B::lazyByteString(l); }
inline Builder fromShortByteString(const qz::Data::ByteString::Short::ShortByteString& s) {
    return B::Internal::shortByteString(s);
}
inline qz::Data::ByteString::Lazy::ByteString toLazyByteString(const Builder& b) { return B::toLazyByteString(b); }

// Most significant byte first: 0x0102 becomes 01 02, while the le form gives 02 01.
inline Builder putWord16be(Word16 x) { return B::word16BE(x); }
inline Builder putWord16le(Word16 x) { return B::word16LE(x); }
// Byte order follows the machine, so this output is not portable between machines of different
// endianness.
inline Builder putWord16host(Word16 x) { return B::word16Host(x); }
inline Builder putWord32be(Word32 x) { return B::word32BE(x); }
inline Builder putWord32le(Word32 x) { return B::word32LE(x); }
inline Builder putWord32host(Word32 x) { return B::word32Host(x); }
inline Builder putWord64be(Word64 x) { return B::word64BE(x); }
inline Builder putWord64le(Word64 x) { return B::word64LE(x); }
inline Builder putWord64host(Word64 x) { return B::word64Host(x); }
inline Builder putWordhost(Word x) { return B::wordHost(x); }
// Negative values go out in two's complement: -2 becomes FF FE.
inline Builder putInt16be(Int16 x) { return B::int16BE(x); }
inline Builder putInt16le(Int16 x) { return B::int16LE(x); }
inline Builder putInt16host(Int16 x) { return B::int16Host(x); }
inline Builder putInt32be(Int32 x) { return B::int32BE(x); }
inline Builder putInt32le(Int32 x) { return B::int32LE(x); }
inline Builder putInt32host(Int32 x) { return B::int32Host(x); }
inline Builder putInt64be(Int64 x) { return B::int64BE(x); }
inline Builder putInt64le(Int64 x) { return B::int64LE(x); }
inline Builder putInt64host(Int64 x) { return B::int64Host(x); }
inline Builder putInthost(Int x) { return B::intHost(x); }
// The length varies with the character: U+00E9 becomes the two bytes C3 A9.
inline Builder putCharUtf8(Char c) { return B::charUtf8(c); }
inline Builder putStringUtf8(std::u32string_view s) { return B::stringUtf8(s); }

} // namespace qz::Data::Binary::Builder
