#pragma once
// Reflowing prose into filled lines, and printing a document at a given width.
#include "Folvane/Internal.hpp"
#include "Folvane/Render/Text.hpp"

#include <vector>

namespace qz::Folvane::Util {

namespace detail {
std::vector<Internal::StrictText> wordsOf(const Internal::StrictText& t);
} // namespace detail

// One document per word (white space never survives).
template <class A>
std::vector<Internal::Doc<A>> words(const Internal::StrictText& t) {
    std::vector<Internal::Doc<A>> ds;
    for (const auto& w : detail::wordsOf(t)) ds.push_back(Internal::pretty<A>(w));
    return ds;
}

// The words joined with softline: as many on a line as fit.
template <class A>
Internal::Doc<A> reflow(const Internal::StrictText& t) { return Internal::fillSep(words<A>(t)); }

// The document without annotations, laid out for `width` columns, on standard output.
template <class A>
void putDocW(Int width, const Internal::Doc<A>& d) {
    Internal::LayoutOptions o{Internal::PageWidth::AvailablePerLine(width, 1.0)};
    Render::Text::renderIO(System::IO::stdout(), Internal::layoutPretty(o, Internal::unAnnotate<Unit>(d)));
}

} // namespace qz::Folvane::Util
