#pragma once
// Parsers of characters and literal strings, over any stream whose tokens are characters, in
// any monad and with any user state: Char::char_<S>(U'a'), or with the user state and monad
// given, Char::char_<S, U, M>(U'a'). Every one reads through `satisfy` (or `tokens` for the
// strings), so failures name the rejected character, rendered only if the error is read.
#include "Data/Char.hpp"
#include "Text/Morlin/Prim.hpp"

#include <memory>
#include <string>

namespace qz::Text::Morlin::Char {

using qz::String;

using Prim::MorlinT;
using qz::Char;

// A character or a string as the runtime renders a string: in double quotes, with escapes.
String showCharString(Char c);
String showString(const String& s);

template <class S, class U = Unit, class M = IdentityM, class P>
MorlinT<S, U, M, Char> satisfy(P pred) {
    return Prim::tokenPrim<S, U, M>(
        &showCharString, [](const Pos::SourcePos& pos, Char c, const S&) { return Pos::updatePosChar(pos, c); },
        [pred = std::move(pred)](Char c) -> std::optional<Char> {
            if (pred(c)) return c;
            return std::nullopt;
        });
}

// A predicate that is a plain function: the parser's closure stays small.
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Char> satisfyFn(bool (*pred)(Char)) {
    return satisfy<S, U, M>(pred);
}

template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Char> char_(Char c) {
    return Prim::label(satisfy<S, U, M>([c](Char x) { return x == c; }), showCharString(c));
}
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Char> anyChar() {
    return satisfy<S, U, M>([](Char) { return true; });
}
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Char> oneOf(String cs) {
    return satisfy<S, U, M>([cs = std::make_shared<const String>(std::move(cs))](Char c) { return cs->find(c) != String::npos; });
}
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Char> noneOf(String cs) {
    return satisfy<S, U, M>([cs = std::make_shared<const String>(std::move(cs))](Char c) { return cs->find(c) == String::npos; });
}

namespace detail {
inline bool isDigit(Char c) noexcept { return c >= U'0' && c <= U'9'; }
inline bool isOctDigit(Char c) noexcept { return c >= U'0' && c <= U'7'; }
inline bool isHexDigit(Char c) noexcept { return isDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F'); }
} // namespace detail

#define QZ_MORLIN_CLASS_PARSER(name, pred, text)                                                                       \
    template <class S, class U = Unit, class M = IdentityM>                                                            \
    MorlinT<S, U, M, Char> name() {                                                                                    \
        return Prim::label(satisfy<S, U, M>([](Char c) { return pred(c); }), text);                                   \
    }
QZ_MORLIN_CLASS_PARSER(space, Data::Char::isSpace, U"space")
QZ_MORLIN_CLASS_PARSER(upper, Data::Char::isUpper, U"uppercase letter")
QZ_MORLIN_CLASS_PARSER(lower, Data::Char::isLower, U"lowercase letter")
QZ_MORLIN_CLASS_PARSER(alphaNum, Data::Char::isAlphaNum, U"letter or digit")
QZ_MORLIN_CLASS_PARSER(letter, Data::Char::isAlpha, U"letter")
QZ_MORLIN_CLASS_PARSER(digit, detail::isDigit, U"digit")
QZ_MORLIN_CLASS_PARSER(hexDigit, detail::isHexDigit, U"hexadecimal digit")
QZ_MORLIN_CLASS_PARSER(octDigit, detail::isOctDigit, U"octal digit")
#undef QZ_MORLIN_CLASS_PARSER

template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Unit> spaces() {
    return Prim::label(Prim::skipMany(space<S, U, M>()), U"white space");
}
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Char> newline() {
    return Prim::label(satisfy<S, U, M>([](Char c) { return c == U'\n'; }), U"lf new-line");
}
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Char> crlf() {
    return Prim::label(Prim::then_(char_<S, U, M>(U'\r'), char_<S, U, M>(U'\n')), U"crlf new-line");
}
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Char> endOfLine() {
    return Prim::label(Prim::parserPlus(newline<S, U, M>(), crlf<S, U, M>()), U"new-line");
}
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Char> tab() {
    return Prim::label(satisfy<S, U, M>([](Char c) { return c == U'\t'; }), U"tab");
}

namespace detail {
inline String renderString(const String& s) { return showString(s); }
inline Pos::SourcePos advanceString(const Pos::SourcePos& p, const String& s) { return Pos::updatePosString(p, s); }
} // namespace detail

template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, String> string(String s) {
    return Prim::tokens<S, U, M>(&detail::renderString, &detail::advanceString, std::move(s));
}
// string': never fails after consuming.
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, String> string_(String s) {
    return Prim::tokens_<S, U, M>(&detail::renderString, &detail::advanceString, std::move(s));
}

#define QZ_MORLIN_INSTANCE extern template
#include "Text/Morlin/Internal/CharInstances.inc"
#undef QZ_MORLIN_INSTANCE

} // namespace qz::Text::Morlin::Char
