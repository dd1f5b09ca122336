/*
 * Reverses a text by letting a C routine fill a freshly allocated array, which then becomes the
 * result.
 */
#include "Data/Text/Internal/Reverse.hpp"

#include "qz_text_cbits.h"

namespace qz::Data::Text::Internal::Reverse {

Text reverse(const Text& t) {
    if (t.length == 0) return empty();
    return reverseNonEmpty(t);
}

Text reverseNonEmpty(const Text& t) {
    Array::MutableByteArray m = Array::new_(t.length);
    _qz_text_reverse(m.data(), t.array.data(), static_cast<size_t>(t.offset), static_cast<size_t>(t.length));
    // Reordering characters keeps the byte count, so t.length fits exactly.
    return Text(Array::unsafeFreeze(std::move(m)), 0, t.length);
}

} // namespace qz::Data::Text::Internal::Reverse
