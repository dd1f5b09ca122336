/*
 * Builds small syntax trees from char32_t literals and integers, wrapping names through mkNameS,
 * and prints documents and trees as UTF-8 so tests can compare against ordinary string literals.
 */
#pragma once
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "qz/Utf8.hpp"

#include <string>

namespace zt {

using namespace qz::Orvik::Internal::Zyntax::Syntax;
namespace P = qz::Orvik::Internal::Zyntax::Ppr;
using qz::Int;

inline Name n(const char32_t* s) { return mkNameS(s); }
inline Exp var(const char32_t* s) { return VarE{n(s)}; }
inline Exp con(const char32_t* s) { return ConE{n(s)}; }
inline Exp app(Exp f, Exp x) { return AppE{std::move(f), std::move(x)}; }
inline Exp intE(Int i) { return LitE{IntegerL{Integer::IS(i)}}; }
inline Exp op(Exp l, const char32_t* o, Exp r) { return InfixE{std::move(l), var(o), std::move(r)}; }
inline Type tcon(const char32_t* s) { return ConT{n(s)}; }
inline Type tvar(const char32_t* s) { return VarT{n(s)}; }
inline Type tapp(Type f, Type x) { return AppT{std::move(f), std::move(x)}; }
// An arrow type is ArrowT applied to its two sides in turn: fun(a, b) is AppT(AppT(ArrowT, a), b).
// A chain a -> b -> c is written fun(a, fun(b, c)).
inline Type fun(Type a, Type b) { return tapp(tapp(Type(ArrowT{}), std::move(a)), std::move(b)); }
inline Pat pvar(const char32_t* s) { return VarP{n(s)}; }
inline Pat pcon(const char32_t* s, std::vector<Pat> ps = {}) { return ConP{n(s), {}, std::move(ps)}; }

// Rendered in the default style (page mode, 100 columns, 1.5 ribbons per line).
inline std::string render(const P::Doc& d) { return qz::toUtf8(qz::show(d)); }
template <class T>
std::string pp(const T& x) {
    return qz::toUtf8(P::pprint(x));
}

} // namespace zt
