#pragma once
// ASCII scanning of texts and byte strings through the C kernels.
#include "Data/ByteString.hpp"
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "qz/Types.hpp"
#include "qz_text_cbits.h"

namespace qz::Data::Text::Internal::IsAscii {

// The C size type.
using CSize = Word64;

// The 64 bits reinterpreted, with no range check: -1 becomes the largest CSize and back.
constexpr CSize intToCSize(Int x) noexcept { return static_cast<CSize>(x); }
constexpr Int cSizeToInt(CSize x) noexcept { return static_cast<Int>(x); }

// Bytes from the start of arr[off, off + len) before the first one of 0x80 or more.
inline CSize c_is_ascii_offset(const Array::ByteArray& arr, CSize off, CSize len) noexcept {
    return _qz_text_is_ascii_offset(arr.data(), static_cast<size_t>(off), static_cast<size_t>(len));
}
// Bytes from start before the first one of 0x80 or more, at most end - start.
inline CSize c_is_ascii(const Word8* start, const Word8* end) noexcept { return _qz_text_is_ascii(start, end); }

// Whether every byte of the text is below 0x80.
inline bool isAscii(const Text& t) noexcept {
    return cSizeToInt(c_is_ascii_offset(t.array, intToCSize(t.offset), intToCSize(t.length))) == t.length;
}

// The number of leading bytes below 0x80.
inline Int asciiPrefixLength(const ByteString::ByteString& bs) noexcept {
    const Word8* p = bs.data();
    return cSizeToInt(c_is_ascii(p, p + bs.size()));
}

} // namespace qz::Data::Text::Internal::IsAscii
