/*
 * Array slices of any length or pinning end in the same native automaton, so the branches choose a
 * path and not an answer; byte strings go to a separate C check.
 */
#include "Data/Text/Internal/Validate.hpp"

#include "Data/Text/Internal/Validate/Native.hpp"
#include "qz_text_cbits.h"

namespace qz::Data::Text::Internal::Validate {

bool isValidUtf8ByteString(const Data::ByteString::ByteString& bs) noexcept {
    return qz_bytes_is_valid_utf8(bs.data(), bs.size()) != 0;
}

bool isValidUtf8ByteArray(const Array::ByteArray& arr, Int off, Int len) noexcept {
    // A len of 131071 leaves here and 131072 goes on; zero or negative also leaves here and counts
    // as valid.
    if (len < 131072) return Native::isValidUtf8ByteArrayLomen(arr, off, len);
    return arr.isPinned() ? isValidUtf8ByteArrayPinned(arr, off, len) : isValidUtf8ByteArrayUnpinned(arr, off, len);
}

bool isValidUtf8ByteArrayPinned(const Array::ByteArray& arr, Int off, Int len) noexcept {
    return Native::isValidUtf8ByteArrayLomen(arr, off, len);
}

bool isValidUtf8ByteArrayUnpinned(const Array::ByteArray& arr, Int off, Int len) noexcept {
    return Native::isValidUtf8ByteArrayLomen(arr, off, len);
}

} // namespace qz::Data::Text::Internal::Validate
