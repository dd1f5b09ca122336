#pragma once
// One vocabulary for type-variable binders: building one with a chosen flag, taking it apart,
// reading its name, flag and kind, and mapping or traversing its three parts purely,
// applicatively (over an applicative tag G) or monadically (over a monad tag M, with its
// static pure and bind). The one rule decided here: a binder without a kind annotation has the
// star kind (tvKind); nothing else ever adds a kind to a PlainTV.
//
// The namespace is the module's name with a trailing underscore, so that the binder type
// TyVarBndr stays visible beside it.
#include "Orvik/Internal/Zyntax/Syntax.hpp"
#include "qz/Functor.hpp"

#include <utility>
#include <variant>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Datatype::TyVarBndr_ {

namespace S = qz::Orvik::Internal::Zyntax::Syntax;
using S::BndrVis;
using S::Kind;
using S::KindedTV;
using S::Name;
using S::PlainTV;
using S::Specificity;

namespace detail {
// The value an action of the tag M yields, read through the tag (so the Right of an Either, the
// second of a writer pair), and the new flag type a flag action gives.
template <class M, class F, class Flag>
using NewFlagOf = qz::ElemIn<M, std::invoke_result_t<F&, const Flag&>>;
} // namespace detail

// ---- construction ----

template <class Flag>
S::TyVarBndr<Flag> plainTVFlag(Name n, Flag flag) {
    return PlainTV<Flag>{std::move(n), std::move(flag)};
}
inline S::TyVarBndr<Specificity> plainTVInferred(Name n) { return plainTVFlag(std::move(n), Specificity::InferredSpec); }
inline S::TyVarBndr<Specificity> plainTVSpecified(Name n) { return plainTVFlag(std::move(n), Specificity::SpecifiedSpec); }
inline S::TyVarBndr<BndrVis> plainTVReq(Name n) { return plainTVFlag(std::move(n), BndrVis::BndrReq); }
inline S::TyVarBndr<BndrVis> plainTVInvis(Name n) { return plainTVFlag(std::move(n), BndrVis::BndrInvis); }

template <class Flag>
S::TyVarBndr<Flag> kindedTVFlag(Name n, Flag flag, Kind k) {
    return KindedTV<Flag>{std::move(n), std::move(flag), std::move(k)};
}
inline S::TyVarBndr<Specificity> kindedTVInferred(Name n, Kind k) {
    return kindedTVFlag(std::move(n), Specificity::InferredSpec, std::move(k));
}
inline S::TyVarBndr<Specificity> kindedTVSpecified(Name n, Kind k) {
    return kindedTVFlag(std::move(n), Specificity::SpecifiedSpec, std::move(k));
}
inline S::TyVarBndr<BndrVis> kindedTVReq(Name n, Kind k) { return kindedTVFlag(std::move(n), BndrVis::BndrReq, std::move(k)); }
inline S::TyVarBndr<BndrVis> kindedTVInvis(Name n, Kind k) { return kindedTVFlag(std::move(n), BndrVis::BndrInvis, std::move(k)); }

// ---- elimination and access ----

template <class P, class K, class Flag>
auto elimTV(P&& plain, K&& kinded, const S::TyVarBndr<Flag>& b) {
    if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) return kinded(k->name, k->kind);
    return plain(std::get<PlainTV<Flag>>(b).name);
}
template <class P, class K, class Flag>
auto elimTVFlag(P&& plain, K&& kinded, const S::TyVarBndr<Flag>& b) {
    if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) return kinded(k->name, k->flag, k->kind);
    const auto& p = std::get<PlainTV<Flag>>(b);
    return plain(p.name, p.flag);
}
template <class Flag>
const Name& tvName(const S::TyVarBndr<Flag>& b) {
    return std::visit([](const auto& v) -> const Name& { return v.name; }, b);
}
template <class Flag>
const Flag& tvFlag(const S::TyVarBndr<Flag>& b) {
    return std::visit([](const auto& v) -> const Flag& { return v.flag; }, b);
}
// The kind; StarT for a binder without one.
template <class Flag>
Kind tvKind(const S::TyVarBndr<Flag>& b) {
    if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) return k->kind;
    return S::StarT{};
}

// ---- pure mapping ----

template <class FN, class FF, class FK, class Flag>
auto mapTV(FN&& fn, FF&& ff, FK&& fk, const S::TyVarBndr<Flag>& b) -> S::TyVarBndr<std::decay_t<std::invoke_result_t<FF&, const Flag&>>> {
    using G = std::decay_t<std::invoke_result_t<FF&, const Flag&>>;
    if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) return KindedTV<G>{fn(k->name), ff(k->flag), fk(k->kind)};
    const auto& p = std::get<PlainTV<Flag>>(b);
    return PlainTV<G>{fn(p.name), ff(p.flag)};
}
template <class FN, class Flag>
S::TyVarBndr<Flag> mapTVName(FN&& fn, const S::TyVarBndr<Flag>& b) {
    return mapTV(std::forward<FN>(fn), [](const Flag& f) { return f; }, [](const Kind& k) { return k; }, b);
}
template <class FF, class Flag>
auto mapTVFlag(FF&& ff, const S::TyVarBndr<Flag>& b) {
    return mapTV([](const Name& n) { return n; }, std::forward<FF>(ff), [](const Kind& k) { return k; }, b);
}
// A PlainTV comes back unchanged: it does not gain a kind.
template <class FK, class Flag>
S::TyVarBndr<Flag> mapTVKind(FK&& fk, const S::TyVarBndr<Flag>& b) {
    return mapTV([](const Name& n) { return n; }, [](const Flag& f) { return f; }, std::forward<FK>(fk), b);
}
template <class New, class Flag>
std::vector<S::TyVarBndr<New>> changeTVFlags(const New& flag, const std::vector<S::TyVarBndr<Flag>>& bs) {
    std::vector<S::TyVarBndr<New>> out;
    out.reserve(bs.size());
    for (const auto& b : bs) out.push_back(mapTVFlag([&flag](const Flag&) { return flag; }, b));
    return out;
}

// ---- applicative traversal over the tag G: effects name, flag, kind ----

template <class G, class FN, class FF, class FK, class Flag>
auto traverseTV(FN&& fn, FF&& ff, FK&& fk, const S::TyVarBndr<Flag>& b) {
    using A = ApplicativeInstance<G>;
    using NewFlag = detail::NewFlagOf<G, FF, Flag>;
    if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) {
        auto nf = A::liftA2([](Name n, NewFlag f) { return std::pair<Name, NewFlag>(std::move(n), std::move(f)); }, fn(k->name), ff(k->flag));
        return A::liftA2([](std::pair<Name, NewFlag> p, Kind kk) { return S::TyVarBndr<NewFlag>(KindedTV<NewFlag>{std::move(p.first), std::move(p.second), std::move(kk)}); },
                         std::move(nf), fk(k->kind));
    }
    const auto& p = std::get<PlainTV<Flag>>(b);
    return A::liftA2([](Name n, NewFlag f) { return S::TyVarBndr<NewFlag>(PlainTV<NewFlag>{std::move(n), std::move(f)}); }, fn(p.name), ff(p.flag));
}
template <class G, class FN, class Flag>
auto traverseTVName(FN&& fn, const S::TyVarBndr<Flag>& b) {
    return FunctorInstance<G>::fmap([b](Name n) { return mapTVName([&n](const Name&) { return n; }, b); }, fn(tvName(b)));
}
template <class G, class FF, class Flag>
auto traverseTVFlag(FF&& ff, const S::TyVarBndr<Flag>& b) {
    using NewFlag = detail::NewFlagOf<G, FF, Flag>;
    return FunctorInstance<G>::fmap([b](NewFlag f) { return mapTVFlag([&f](const Flag&) { return f; }, b); }, ff(tvFlag(b)));
}
// A PlainTV comes back as it is, through pure; the action is not run.
template <class G, class FK, class Flag>
auto traverseTVKind(FK&& fk, const S::TyVarBndr<Flag>& b) {
    if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) {
        return FunctorInstance<G>::fmap([name = k->name, flag = k->flag](Kind kk) { return S::TyVarBndr<Flag>(KindedTV<Flag>{name, flag, std::move(kk)}); },
                                        fk(k->kind));
    }
    return ApplicativeInstance<G>::pure(b);
}

// ---- monadic mapping over the tag M: the same, sequenced with M's bind ----

template <class M, class FN, class FF, class FK, class Flag>
auto mapMTV(FN fn, FF ff, FK fk, const S::TyVarBndr<Flag>& b) {
    using NewFlag = detail::NewFlagOf<M, FF, Flag>;
    using R = S::TyVarBndr<NewFlag>;
    if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) {
        return qz::MonadInstance<M>::bind(fn(k->name), [ff, fk, k = *k](Name n) {
            return qz::MonadInstance<M>::bind(ff(k.flag), [fk, k, n = std::move(n)](NewFlag f) {
                return qz::MonadInstance<M>::bind(fk(k.kind), [n, f](Kind kk) { return qz::pure<M>(R(KindedTV<NewFlag>{n, f, std::move(kk)})); });
            });
        });
    }
    const auto& p = std::get<PlainTV<Flag>>(b);
    return qz::MonadInstance<M>::bind(fn(p.name), [ff, flag = p.flag](Name n) {
        return qz::MonadInstance<M>::bind(ff(flag), [n = std::move(n)](NewFlag f) { return qz::pure<M>(R(PlainTV<NewFlag>{n, std::move(f)})); });
    });
}
template <class M, class FN, class Flag>
auto mapMTVName(FN fn, const S::TyVarBndr<Flag>& b) {
    return qz::MonadInstance<M>::bind(fn(tvName(b)), [b](Name n) { return qz::pure<M>(mapTVName([&n](const Name&) { return n; }, b)); });
}
template <class M, class FF, class Flag>
auto mapMTVFlag(FF ff, const S::TyVarBndr<Flag>& b) {
    using NewFlag = detail::NewFlagOf<M, FF, Flag>;
    return qz::MonadInstance<M>::bind(ff(tvFlag(b)), [b](NewFlag f) { return qz::pure<M>(mapTVFlag([&f](const Flag&) { return f; }, b)); });
}
// A PlainTV comes back as it is, through return; the action is not run.
template <class M, class FK, class Flag>
auto mapMTVKind(FK fk, const S::TyVarBndr<Flag>& b) -> decltype(qz::pure<M>(b)) {
    if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) {
        return qz::MonadInstance<M>::bind(fk(k->kind), [name = k->name, flag = k->flag](Kind kk) { return qz::pure<M>(S::TyVarBndr<Flag>(KindedTV<Flag>{name, flag, std::move(kk)})); });
    }
    return qz::pure<M>(b);
}

// The binder as a functor over its flag: fmap is mapTVFlag.
struct TyVarBndrF {
    template <class A>
    using apply = S::TyVarBndr<A>;
};

} // namespace qz::Language::Lomen::Zyntax::Datatype::TyVarBndr_

namespace qz {
template <class Flag>
struct TagOfTrait<Orvik::Internal::Zyntax::Syntax::TyVarBndr<Flag>> {
    using type = Language::Lomen::Zyntax::Datatype::TyVarBndr_::TyVarBndrF;
};
template <>
struct FunctorInstance<Language::Lomen::Zyntax::Datatype::TyVarBndr_::TyVarBndrF>
    : FunctorDefaults<Language::Lomen::Zyntax::Datatype::TyVarBndr_::TyVarBndrF> {
    template <class Fn, class Flag>
    static auto fmap(Fn&& f, const Orvik::Internal::Zyntax::Syntax::TyVarBndr<Flag>& b) {
        return Language::Lomen::Zyntax::Datatype::TyVarBndr_::mapTVFlag(std::forward<Fn>(f), b);
    }
};
} // namespace qz
