/*
 * Implements the out-of-line half of the text renderers: the handle writes renderIO makes for each
 * piece, and the buffer growth and final freeze behind renderStrict.
 */
#include "Folvane/Render/Text.hpp"

#include "Data/Text/Internal/IO.hpp"

#include <algorithm>
#include <new>

namespace qz::Folvane::Render::Text::detail {

void putChar(const System::IO::Handle& h, Char c) { System::IO::hPutChar(h, c); }
void putText(const System::IO::Handle& h, const Internal::StrictText& t) { Data::Text::Internal::IO::hPutStr(h, t); }
void putLine(const System::IO::Handle& h, Int indent) {
    System::IO::hPutChar(h, U'\n');
    Data::Text::Internal::IO::hPutStr(h, Internal::indentSpaces(indent));
}

StrictWriter::StrictWriter() : a_(Data::Text::Array::new_(256)), cap_(256) {}

void StrictWriter::grow(Int more) {
    Int want = 0;
    if (__builtin_add_overflow(n_, more, &want)) throw std::bad_alloc();
    // Doubling keeps repeated appends cheap: with cap_ 256, n_ 250 and more 10, want is 260 and
    // cap 512. Past half of INT64_MAX doubling would overflow, so the exact need is used.
    const Int cap = std::max(want, cap_ > INT64_MAX / 2 ? want : cap_ * 2);
    a_ = Data::Text::Array::resizeM(std::move(a_), cap);
    cap_ = cap;
}

Internal::StrictText StrictWriter::finish() {
    if (n_ == 0) return Data::Text::Internal::empty();
    Data::Text::Array::shrinkM(a_, n_);
    return Internal::StrictText(Data::Text::Array::unsafeFreeze(std::move(a_)), 0, n_);
}

} // namespace qz::Folvane::Render::Text::detail
