/*
 * Both checks start the C automaton in state 0 and accept only a return to 0.
 */
#include "Data/Text/Internal/Validate/Native.hpp"

#include "qz_text_cbits.h"

namespace qz::Data::Text::Internal::Validate::Native {

bool isValidUtf8ByteStringLomen(const Data::ByteString::ByteString& bs) noexcept {
    return _qz_text_utf8_run(0, bs.data(), bs.size()) == 0;
}

bool isValidUtf8ByteArrayLomen(const Array::ByteArray& arr, Int off, Int len) noexcept {
    // Also keeps a negative len from becoming a huge size_t in the cast below.
    if (len <= 0) return true;
    return _qz_text_utf8_run(0, arr.data() + off, static_cast<size_t>(len)) == 0;
}

} // namespace qz::Data::Text::Internal::Validate::Native
