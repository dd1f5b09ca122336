#pragma once
// Byte search within a text array.
#include "Data/Text/Array.hpp"
#include "qz_text_cbits.h"

namespace qz::Data::Text::Internal::ArrayUtils {

// Index, counted from off, of the first byte equal to b within len bytes at off, or -1.
inline Int memchr(const Array::ByteArray& arr, Int off, Int len, Word8 b) noexcept {
    return _qz_text_memchr(arr.data(), static_cast<size_t>(off), static_cast<size_t>(len), b);
}

} // namespace qz::Data::Text::Internal::ArrayUtils
