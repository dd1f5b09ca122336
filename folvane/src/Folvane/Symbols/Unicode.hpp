/*
 * Supplies typographic marks outside ASCII and wraps documents in pairs of them. As with the ASCII
 * symbols, an accessor builds its document once per annotation type, on first use, and then
 * returns a reference to that one object. The quoting functions at the end combine the same few
 * marks in different roles, so a changed code point alters each pair that uses it.
 */
#pragma once
// Typographic quotation marks, guillemets, a bullet, an en dash and currency signs.
#include "Folvane/Internal.hpp"

namespace qz::Folvane::Symbols::Unicode {

using Internal::Doc;

template <class A>
const Doc<A>& b99dquote() {
    static const Doc<A> d = Internal::D<A>::Char(0x201E);
    return d;
}
template <class A>
const Doc<A>& t66dquote() {
    // Has two roles: it closes in d9966quotes and opens in d6699quotes.
    static const Doc<A> d = Internal::D<A>::Char(0x201C);
    return d;
}
template <class A>
const Doc<A>& t99dquote() {
    static const Doc<A> d = Internal::D<A>::Char(0x201D);
    return d;
}
template <class A>
const Doc<A>& b9quote() {
    static const Doc<A> d = Internal::D<A>::Char(0x201A);
    return d;
}
template <class A>
const Doc<A>& t6quote() {
    // Closes in s96quotes but opens in s69quotes.
    static const Doc<A> d = Internal::D<A>::Char(0x2018);
    return d;
}
template <class A>
const Doc<A>& t9quote() {
    static const Doc<A> d = Internal::D<A>::Char(0x2019);
    return d;
}
template <class A>
const Doc<A>& rdGuillemet() {
    // This mark points right, so it opens the In pair and closes the Out pair.
    static const Doc<A> d = Internal::D<A>::Char(0x00BB);
    return d;
}
template <class A>
const Doc<A>& ldGuillemet() {
    static const Doc<A> d = Internal::D<A>::Char(0x00AB);
    return d;
}
template <class A>
const Doc<A>& rsGuillemet() {
    static const Doc<A> d = Internal::D<A>::Char(0x203A);
    return d;
}
template <class A>
const Doc<A>& lsGuillemet() {
    static const Doc<A> d = Internal::D<A>::Char(0x2039);
    return d;
}
template <class A>
const Doc<A>& bullet() {
    static const Doc<A> d = Internal::D<A>::Char(0x2022);
    return d;
}
template <class A>
const Doc<A>& endash() {
    static const Doc<A> d = Internal::D<A>::Char(0x2013);
    return d;
}
template <class A>
const Doc<A>& euro() {
    // Takes three bytes in UTF-8, while the cent, yen and pound signs take two.
    static const Doc<A> d = Internal::D<A>::Char(0x20AC);
    return d;
}
template <class A>
const Doc<A>& cent() {
    static const Doc<A> d = Internal::D<A>::Char(0x00A2);
    return d;
}
template <class A>
const Doc<A>& yen() {
    static const Doc<A> d = Internal::D<A>::Char(0x00A5);
    return d;
}
template <class A>
const Doc<A>& pound() {
    static const Doc<A> d = Internal::D<A>::Char(0x00A3);
    return d;
}

// Opens with the low mark U+201E and closes with the raised U+201C.
template <class A>
Doc<A> d9966quotes(const Doc<A>& x) { return Internal::enclose(b99dquote<A>(), t66dquote<A>(), x); }
template <class A>
Doc<A> d6699quotes(const Doc<A>& x) { return Internal::enclose(t66dquote<A>(), t99dquote<A>(), x); }
template <class A>
Doc<A> s96quotes(const Doc<A>& x) { return Internal::enclose(b9quote<A>(), t6quote<A>(), x); }
template <class A>
Doc<A> s69quotes(const Doc<A>& x) { return Internal::enclose(t6quote<A>(), t9quote<A>(), x); }
// Both marks point at the content: »x«.
template <class A>
Doc<A> dGuillemetsIn(const Doc<A>& x) { return Internal::enclose(rdGuillemet<A>(), ldGuillemet<A>(), x); }
// The same two marks swapped, pointing away from the content: «x».
template <class A>
Doc<A> dGuillemetsOut(const Doc<A>& x) { return Internal::enclose(ldGuillemet<A>(), rdGuillemet<A>(), x); }
template <class A>
Doc<A> sGuillemetsIn(const Doc<A>& x) { return Internal::enclose(rsGuillemet<A>(), lsGuillemet<A>(), x); }
template <class A>
Doc<A> sGuillemetsOut(const Doc<A>& x) { return Internal::enclose(lsGuillemet<A>(), rsGuillemet<A>(), x); }

} // namespace qz::Folvane::Symbols::Unicode
