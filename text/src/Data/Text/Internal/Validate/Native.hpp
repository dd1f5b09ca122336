#pragma once
// UTF-8 validation by the library's own automaton.
#include "Data/ByteString.hpp"
#include "Data/Text/Array.hpp"

namespace qz::Data::Text::Internal::Validate::Native {

// True when the bytes decode with the automaton and end in the accept state.
bool isValidUtf8ByteStringLomen(const Data::ByteString::ByteString& bs) noexcept;
bool isValidUtf8ByteArrayLomen(const Array::ByteArray& arr, Int off, Int len) noexcept;

} // namespace qz::Data::Text::Internal::Validate::Native
