#pragma once
// Reflowing prose into filled lines, and printing a document at a given width.
#include "Folvane/Internal.hpp"
#include "Folvane/Render/Text.hpp"

#include "qz/List.hpp"

namespace qz::Folvane::Util {

namespace detail {
// The white-space separated words of t, found as the list is walked.
List<Internal::StrictText> wordsOf(const Internal::StrictText& t);
} // namespace detail

// One document per word (white space never survives), each made as the list is walked.
template <class A>
List<Internal::Doc<A>> words(const Internal::StrictText& t) {
    return qz::map([](const Internal::StrictText& w) { return Internal::pretty<A>(w); }, detail::wordsOf(t));
}

// The words joined with softline: as many on a line as fit. Each word after the first is found
// when the document is read that far.
template <class A>
Internal::Doc<A> reflow(const Internal::StrictText& t) { return Internal::fillSep(words<A>(t)); }

// The document without annotations, laid out for `width` columns, on standard output.
template <class A>
void putDocW(Int width, const Internal::Doc<A>& d) {
    Internal::LayoutOptions o{Internal::PageWidth::AvailablePerLine(width, 1.0)};
    Render::Text::renderIO(System::IO::stdout(), Internal::layoutPretty(o, Internal::unAnnotate<Unit>(d)));
}

} // namespace qz::Folvane::Util
