#pragma once
// Ready language definitions and the token parsers of two of them, over the string stream
// and the identity monad, for any user state U (Unit when not given):
//
//     auto tp = Language::lomen();           // the record, built once
//     auto def = Language::emptyDef();       // copy, then replace fields
//     def.reservedNames = {U"if", U"then"};
//
// Each definition is derived from the one before it by copying and replacing fields, so the
// fields they share are one parser value (opStart is opLetter in all five). Each value is
// built on its first use, by one thread while any other waits, and is the same object on
// every later use.
#include "Text/Morlin/Token.hpp"

namespace qz::Text::Morlin::Language {

namespace MChar = Morlin::Char;

template <class U>
using LanguageDef_ = Token::GenLanguageDef<Prim::StringView, U, IdentityM>;
template <class U>
using TokenParser_ = Token::GenTokenParser<Prim::StringView, U, IdentityM>;

namespace detail {
// The operator characters, in their fixed order.
inline constexpr const char32_t* opChars = U":!#$%&*+./<=>?@\\^|-~";
} // namespace detail

template <class U = Unit>
const LanguageDef_<U>& emptyDef() {
    using S = Prim::StringView;
    using M = IdentityM;
    static const LanguageDef_<U> def = [] {
        auto op = MChar::oneOf<S, U, M>(detail::opChars);
        return Token::LanguageDef(qz::String(), qz::String(), qz::String(), true,
                                  Prim::parserPlus(MChar::letter<S, U, M>(), MChar::char_<S, U, M>(U'_')),
                                  Prim::parserPlus(MChar::alphaNum<S, U, M>(), MChar::oneOf<S, U, M>(U"_'")), op, op,
                                  std::vector<qz::String>(), std::vector<qz::String>(), true);
    }();
    return def;
}

template <class U = Unit>
const LanguageDef_<U>& lomenStyle() {
    static const LanguageDef_<U> def = [] {
        LanguageDef_<U> d = emptyDef<U>();
        d.commentStart = U"{-";
        d.commentEnd = U"-}";
        d.commentLine = U"--";
        d.identStart = MChar::letter<Prim::StringView, U, IdentityM>();
        return d;
    }();
    return def;
}

template <class U = Unit>
const LanguageDef_<U>& javaStyle() {
    static const LanguageDef_<U> def = [] {
        LanguageDef_<U> d = emptyDef<U>();
        d.commentStart = U"/*";
        d.commentEnd = U"*/";
        d.commentLine = U"//";
        d.identStart = MChar::letter<Prim::StringView, U, IdentityM>();
        d.caseSensitive = false;
        return d;
    }();
    return def;
}

template <class U = Unit>
const LanguageDef_<U>& lomenDef() {
    static const LanguageDef_<U> def = [] {
        LanguageDef_<U> d = lomenStyle<U>();
        d.identLetter = Prim::parserPlus(d.identLetter, MChar::char_<Prim::StringView, U, IdentityM>(U'#'));
        d.reservedNames = {U"let",     U"in",     U"case",     U"of",       U"if",     U"then",    U"else",    U"data",
                           U"type",    U"class",  U"default",  U"deriving", U"do",     U"import",  U"infix",   U"infixl",
                           U"infixr",  U"instance", U"module", U"newtype",  U"where",  U"primitive", U"foreign", U"import",
                           U"export",  U"primitive", U"_ccall_", U"_casm_", U"forall"};
        d.reservedOpNames = {U"::", U"..", U"=", U"\\", U"|", U"<-", U"->", U"@", U"~", U"=>"};
        return d;
    }();
    return def;
}

template <class U = Unit>
const LanguageDef_<U>& mondrianDef() {
    static const LanguageDef_<U> def = [] {
        LanguageDef_<U> d = javaStyle<U>();
        d.reservedNames = {U"case", U"class", U"default", U"extends", U"import", U"in", U"let", U"new", U"of", U"package"};
        d.caseSensitive = true;
        return d;
    }();
    return def;
}

template <class U = Unit>
const TokenParser_<U>& lomen() {
    static const TokenParser_<U> tp = Token::makeTokenParser(lomenDef<U>());
    return tp;
}

template <class U = Unit>
const TokenParser_<U>& mondrian() {
    static const TokenParser_<U> tp = Token::makeTokenParser(mondrianDef<U>());
    return tp;
}

// Built once in Language.cpp for the unit state.
extern template const LanguageDef_<Unit>& emptyDef<Unit>();
extern template const LanguageDef_<Unit>& lomenStyle<Unit>();
extern template const LanguageDef_<Unit>& javaStyle<Unit>();
extern template const LanguageDef_<Unit>& lomenDef<Unit>();
extern template const LanguageDef_<Unit>& mondrianDef<Unit>();
extern template const TokenParser_<Unit>& lomen<Unit>();
extern template const TokenParser_<Unit>& mondrian<Unit>();

} // namespace qz::Text::Morlin::Language
