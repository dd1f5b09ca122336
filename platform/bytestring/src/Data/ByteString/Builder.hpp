#pragma once
// Byte-string builders: values that describe a sequence of bytes and are run into output
// buffers, giving lazy byte strings. See Builder/Internal.hpp for the representation and the
// buffer protocol.
#include "Data/ByteString/Builder/Internal.hpp"
#include "Data/ByteString/Builder/Prim.hpp"

#include <bit>
#include <cstring>
#include <string>
#include <string_view>

namespace qz::Data::ByteString::Builder {
using qz::Char;

using Internal::Builder;
using Internal::append;
using Internal::empty;
using Internal::flush;
using Internal::mconcat;
using Internal::byteStringCopy;
using Internal::byteStringInsert;
using Internal::byteStringThreshold;
using Internal::lazyByteStringCopy;
using Internal::lazyByteStringInsert;
using Internal::shortByteString;

// The output as a lazy byte string, chunks produced on demand: a first buffer of
// smallChunkSize bytes, then buffers of defaultChunkSize.
Data::ByteString::Lazy::ByteString toLazyByteString(const Builder& b);

// Byte strings of at most 8160 bytes are copied into the output; longer ones become output
// chunks of their own (no copy). A lazy byte string is treated so chunk by chunk.
inline Builder byteString(const Data::ByteString::ByteString& bs) {
    return Builder::bytesThreshold(Internal::maximalCopySize, bs);
}
inline Builder lazyByteString(const Data::ByteString::Lazy::ByteString& lbs) {
    return Builder::lazyBytes(lbs, Internal::maximalCopySize);
}

// ---- fixed-width numbers ----------------------------------------------------------------

namespace detail {
template <class U>
U byteSwap(U v) {
    if constexpr (sizeof(U) == 1) return v;
    else if constexpr (sizeof(U) == 2) return __builtin_bswap16(v);
    else if constexpr (sizeof(U) == 4) return __builtin_bswap32(v);
    else return __builtin_bswap64(v);
}
template <class U>
Builder hostOrder(U v) {
    return Builder::encoded(sizeof(U), [v](Word8* p) { std::memcpy(p, &v, sizeof(U)); });
}
template <class U>
Builder bigEndian(U v) {
    return hostOrder(std::endian::native == std::endian::big ? v : byteSwap(v));
}
template <class U>
Builder littleEndian(U v) {
    return hostOrder(std::endian::native == std::endian::little ? v : byteSwap(v));
}
} // namespace detail

inline Builder word8(Word8 w) { return Builder::encoded(1, [w](Word8* p) { *p = w; }); }
inline Builder int8(Int8 x) { return word8(static_cast<Word8>(x)); }

inline Builder word16BE(Word16 x) { return detail::bigEndian(x); }
inline Builder word16LE(Word16 x) { return detail::littleEndian(x); }
inline Builder word16Host(Word16 x) { return detail::hostOrder(x); }
inline Builder word32BE(Word32 x) { return detail::bigEndian(x); }
inline Builder word32LE(Word32 x) { return detail::littleEndian(x); }
inline Builder word32Host(Word32 x) { return detail::hostOrder(x); }
inline Builder word64BE(Word64 x) { return detail::bigEndian(x); }
inline Builder word64LE(Word64 x) { return detail::littleEndian(x); }
inline Builder word64Host(Word64 x) { return detail::hostOrder(x); }
inline Builder wordHost(Word x) { return detail::hostOrder(x); }

inline Builder int16BE(Int16 x) { return word16BE(static_cast<Word16>(x)); }
inline Builder int16LE(Int16 x) { return word16LE(static_cast<Word16>(x)); }
inline Builder int16Host(Int16 x) { return word16Host(static_cast<Word16>(x)); }
inline Builder int32BE(Int32 x) { return word32BE(static_cast<Word32>(x)); }
inline Builder int32LE(Int32 x) { return word32LE(static_cast<Word32>(x)); }
inline Builder int32Host(Int32 x) { return word32Host(static_cast<Word32>(x)); }
inline Builder int64BE(Int64 x) { return word64BE(static_cast<Word64>(x)); }
inline Builder int64LE(Int64 x) { return word64LE(static_cast<Word64>(x)); }
inline Builder int64Host(Int64 x) { return word64Host(static_cast<Word64>(x)); }
inline Builder intHost(Int x) { return word64Host(static_cast<Word64>(x)); }

// IEEE 754 bit patterns (signs of zero and NaN payloads kept).
inline Builder floatBE(Float x) { return word32BE(std::bit_cast<Word32>(x)); }
inline Builder floatLE(Float x) { return word32LE(std::bit_cast<Word32>(x)); }
inline Builder floatHost(Float x) { return word32Host(std::bit_cast<Word32>(x)); }
inline Builder doubleBE(Double x) { return word64BE(std::bit_cast<Word64>(x)); }
inline Builder doubleLE(Double x) { return word64LE(std::bit_cast<Word64>(x)); }
inline Builder doubleHost(Double x) { return word64Host(std::bit_cast<Word64>(x)); }

// ---- characters and strings -------------------------------------------------------------

// UTF-8 of the code point (1 to 4 bytes); surrogate code points are encoded like any other
// (U+D800 gives ED A0 80).
Builder charUtf8(Char c);
Builder stringUtf8(std::u32string_view s);
// The low 7 bits, or the low 8 bits, of each character as one byte.
Builder char7(Char c);
Builder string7(std::u32string_view s);
Builder char8(Char c);
Builder string8(std::u32string_view s);

// ---- decimal numbers --------------------------------------------------------------------

Builder int64Dec(Int64 x);
inline Builder intDec(Int x) { return int64Dec(x); }
Builder word64Dec(Word64 x);
inline Builder wordDec(Word x) { return word64Dec(x); }

} // namespace qz::Data::ByteString::Builder
