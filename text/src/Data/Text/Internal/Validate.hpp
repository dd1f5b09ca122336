#pragma once
// Is a byte string, or a slice of a byte array, well-formed UTF-8 from start to end?
#include "Data/ByteString.hpp"
#include "Data/Text/Array.hpp"

namespace qz::Data::Text::Internal::Validate {

// The byte-string library's validity check.
bool isValidUtf8ByteString(const Data::ByteString::ByteString& bs) noexcept;
// Slices below 131072 bytes go straight to the automaton; longer ones by the array's pinning.
bool isValidUtf8ByteArray(const Array::ByteArray& arr, Int off, Int len) noexcept;
bool isValidUtf8ByteArrayPinned(const Array::ByteArray& arr, Int off, Int len) noexcept;
bool isValidUtf8ByteArrayUnpinned(const Array::ByteArray& arr, Int off, Int len) noexcept;

} // namespace qz::Data::Text::Internal::Validate
