#include "Data/Text/Internal/Reverse.hpp"

#include "qz_text_cbits.h"

namespace qz::Data::Text::Internal::Reverse {

Text reverse(const Text& t) {
    if (t.len == 0) return empty();
    return reverseNonEmpty(t);
}

Text reverseNonEmpty(const Text& t) {
    Array::MutableByteArray m = Array::new_(t.len);
    _qz_text_reverse(m.data(), t.arr.data(), static_cast<size_t>(t.off), static_cast<size_t>(t.len));
    return Text(Array::unsafeFreeze(std::move(m)), 0, t.len);
}

} // namespace qz::Data::Text::Internal::Reverse
