#pragma once
// Character counts to byte counts: the one call through which the library takes, drops,
// splits and counts by characters.
#include "Data/Text/Array.hpp"
#include "qz/Types.hpp"
#include "qz_text_cbits.h"

namespace qz::Data::Text::Internal::Measure {

// The C size type.
using CSize = Word64;

// Over the UTF-8 slice arr[off, off + len): r >= 0 when it holds at least n characters, r
// being the bytes that its first n occupy (0 for n = 0); otherwise minus the number of
// characters it holds. An empty slice gives 0 for every n. Nothing is checked.
inline Int64 measure_off(const Array::ByteArray& arr, CSize off, CSize len, CSize n) noexcept {
    return static_cast<Int64>(_qz_text_measure_off(arr.data(), static_cast<size_t>(off),
                                                   static_cast<size_t>(len), static_cast<size_t>(n)));
}

} // namespace qz::Data::Text::Internal::Measure
