/*
 * Supplies punctuation documents and wraps other documents in them. An accessor keeps its document
 * in a function-local static of its template instance, so there is one per annotation type: the
 * first call builds it, under the language's thread-safe initialisation, and later calls return a
 * reference to the same object. The enclosure functions at the end fetch an opener and a closer
 * from these accessors and pass them to Internal::enclose ahead of the content.
 */
#pragma once
// One-character ASCII documents, and enclosures between pairs of them.
#include "Folvane/Internal.hpp"

namespace qz::Folvane::Symbols::Ascii {

using Internal::Doc;

template <class A>
const Doc<A>& squote() {
    // The reference stays valid until statics are destroyed at exit, so a caller can hold it
    // without a copy.
    static const Doc<A> d = Internal::D<A>::Char(0x0027);
    return d;
}
template <class A>
const Doc<A>& dquote() {
    static const Doc<A> d = Internal::D<A>::Char(0x0022);
    return d;
}
template <class A>
const Doc<A>& lparen() {
    static const Doc<A> d = Internal::D<A>::Char(0x0028);
    return d;
}
template <class A>
const Doc<A>& rparen() {
    static const Doc<A> d = Internal::D<A>::Char(0x0029);
    return d;
}
template <class A>
const Doc<A>& langle() {
    static const Doc<A> d = Internal::D<A>::Char(0x003C);
    return d;
}
template <class A>
const Doc<A>& rangle() {
    static const Doc<A> d = Internal::D<A>::Char(0x003E);
    return d;
}
template <class A>
const Doc<A>& lbracket() {
    static const Doc<A> d = Internal::D<A>::Char(0x005B);
    return d;
}
template <class A>
const Doc<A>& rbracket() {
    static const Doc<A> d = Internal::D<A>::Char(0x005D);
    return d;
}
template <class A>
const Doc<A>& lbrace() {
    static const Doc<A> d = Internal::D<A>::Char(0x007B);
    return d;
}
template <class A>
const Doc<A>& rbrace() {
    static const Doc<A> d = Internal::D<A>::Char(0x007D);
    return d;
}
template <class A>
const Doc<A>& semi() {
    static const Doc<A> d = Internal::D<A>::Char(0x003B);
    return d;
}
template <class A>
const Doc<A>& colon() {
    static const Doc<A> d = Internal::D<A>::Char(0x003A);
    return d;
}
template <class A>
const Doc<A>& comma() {
    static const Doc<A> d = Internal::D<A>::Char(0x002C);
    return d;
}
template <class A>
const Doc<A>& space() {
    // A character, not a line node, so no layout breaks here: even at width 0 it prints as a
    // space.
    static const Doc<A> d = Internal::D<A>::Char(0x0020);
    return d;
}
template <class A>
const Doc<A>& dot() {
    static const Doc<A> d = Internal::D<A>::Char(0x002E);
    return d;
}
template <class A>
const Doc<A>& slash() {
    static const Doc<A> d = Internal::D<A>::Char(0x002F);
    return d;
}
template <class A>
const Doc<A>& equals() {
    static const Doc<A> d = Internal::D<A>::Char(0x003D);
    return d;
}
template <class A>
const Doc<A>& pipe() {
    static const Doc<A> d = Internal::D<A>::Char(0x007C);
    return d;
}
// Built once, on first demand, from the one-character string.
template <class A>
const Doc<A>& backslash() {
    // A one-character string converts to a Char node, so this has the same node kind as its
    // siblings.
    static const Doc<A> d = Internal::fromString<A>(U"\\");
    return d;
}

// One shared node serves as both ends.
template <class A>
Doc<A> squotes(const Doc<A>& x) { return Internal::enclose(squote<A>(), squote<A>(), x); }
template <class A>
Doc<A> dquotes(const Doc<A>& x) { return Internal::enclose(dquote<A>(), dquote<A>(), x); }
// The content goes last. All three arguments have the same type, so a wrong order would still
// compile. Empty content keeps both ends and prints as ().
template <class A>
Doc<A> parens(const Doc<A>& x) { return Internal::enclose(lparen<A>(), rparen<A>(), x); }
template <class A>
Doc<A> angles(const Doc<A>& x) { return Internal::enclose(langle<A>(), rangle<A>(), x); }
template <class A>
Doc<A> brackets(const Doc<A>& x) { return Internal::enclose(lbracket<A>(), rbracket<A>(), x); }
template <class A>
Doc<A> braces(const Doc<A>& x) { return Internal::enclose(lbrace<A>(), rbrace<A>(), x); }

} // namespace qz::Folvane::Symbols::Ascii
