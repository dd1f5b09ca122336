#pragma once
// Compositions that mix covariant and contravariant functors, each a wrapper of f (g a):
//
//   Compose f g     f and g contravariant: a (covariant) Functor
//   ComposeFC f g   f a functor outside a contravariant g: Contravariant, and Divisible and
//                   Decidable over an applicative f (the inner method under f's liftA2)
//   ComposeCF f g   a contravariant f outside a functor g: Contravariant, and Divisible over
//                   a divisible f and an applicative g (g's value split once per value)
//
// ComposeFC and ComposeCF are also Functors when both layers are. This Compose is its own
// type, apart from the runtime's covariant Data/Functor/Compose.hpp.
//
// Run-time type representations: the constructors "Compose", "ComposeFC" and "ComposeCF" of
// Data.Functor.Contravariant.Compose, each of kind (Type -> Type) -> (Type -> Type) -> Type
// -> Type, applied to F's, G's and A's; the constructors used as types are "'Compose",
// "'ComposeFC" and "'ComposeCF", each of kind f (g a) -> the composition of f, g and a.
#include "Data/Functor/Contravariant/Divisible.hpp"
#include "Data/Typeable.hpp"
#include "qz/Functor.hpp"
#include "qz/Tag.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Functor::Contravariant::Compose {

template <class F, class G, class A>
struct Compose {
    App<F, App<G, A>> getCompose;
};
template <class F, class G, class A>
struct ComposeFC {
    App<F, App<G, A>> getComposeFC;
};
template <class F, class G, class A>
struct ComposeCF {
    App<F, App<G, A>> getComposeCF;
};
template <class F, class G>
struct ComposeF {
    template <class A>
    using apply = Compose<F, G, A>;
};
template <class F, class G>
struct ComposeFCF {
    template <class A>
    using apply = ComposeFC<F, G, A>;
};
template <class F, class G>
struct ComposeCFF {
    template <class A>
    using apply = ComposeCF<F, G, A>;
};

namespace detail {
namespace Ty = qz::Data::Typeable;
// (Type -> Type) -> (Type -> Type) -> Type -> Type
inline Ty::KindRep composeKind() {
    return Ty::KindRepFun{Ty::typeArrowsKindRep(1), Ty::KindRepFun{Ty::typeArrowsKindRep(1), Ty::typeArrowsKindRep(1)}};
}
inline const Ty::TyCon& composeTyConNamed(int which) {
    static const Ty::TyCon cs[3] = {
        Ty::mkTyCon(U"contravariant", U"Data.Functor.Contravariant.Compose", U"Compose", 0, composeKind()),
        Ty::mkTyCon(U"contravariant", U"Data.Functor.Contravariant.Compose", U"ComposeFC", 0, composeKind()),
        Ty::mkTyCon(U"contravariant", U"Data.Functor.Contravariant.Compose", U"ComposeCF", 0, composeKind()),
    };
    return cs[which];
}
// forall f g a. f (g a) -> C f g a
inline const Ty::TyCon& composeConTyConNamed(int which) {
    static const auto con = [](int i, const char32_t* name) {
        const Ty::KindRep f = Ty::KindRepVar{0}, g = Ty::KindRepVar{1}, a = Ty::KindRepVar{2};
        return Ty::mkTyCon(U"contravariant", U"Data.Functor.Contravariant.Compose", name, 3,
                           Ty::KindRepFun{Ty::KindRepApp{f, Ty::KindRepApp{g, a}},
                                          Ty::KindRepTyConApp{composeTyConNamed(i), {f, g, a}}});
    };
    static const Ty::TyCon cs[3] = {con(0, U"'Compose"), con(1, U"'ComposeFC"), con(2, U"'ComposeCF")};
    return cs[which];
}
} // namespace detail

inline const Data::Typeable::TyCon& composeTyCon() { return detail::composeTyConNamed(0); }
inline const Data::Typeable::TyCon& composeFCTyCon() { return detail::composeTyConNamed(1); }
inline const Data::Typeable::TyCon& composeCFTyCon() { return detail::composeTyConNamed(2); }
inline const Data::Typeable::TyCon& composeConTyCon() { return detail::composeConTyConNamed(0); }
inline const Data::Typeable::TyCon& composeFCConTyCon() { return detail::composeConTyConNamed(1); }
inline const Data::Typeable::TyCon& composeCFConTyCon() { return detail::composeConTyConNamed(2); }

} // namespace qz::Data::Functor::Contravariant::Compose

template <qz::Data::Typeable::Typeable F, qz::Data::Typeable::Typeable G, qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Functor::Contravariant::Compose::Compose<F, G, A>> {
    static SomeTypeRep typeRep() { return applyTyCon<F, G, A>(qz::Data::Functor::Contravariant::Compose::composeTyCon()); }
};
template <qz::Data::Typeable::Typeable F, qz::Data::Typeable::Typeable G, qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Functor::Contravariant::Compose::ComposeFC<F, G, A>> {
    static SomeTypeRep typeRep() { return applyTyCon<F, G, A>(qz::Data::Functor::Contravariant::Compose::composeFCTyCon()); }
};
template <qz::Data::Typeable::Typeable F, qz::Data::Typeable::Typeable G, qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Functor::Contravariant::Compose::ComposeCF<F, G, A>> {
    static SomeTypeRep typeRep() { return applyTyCon<F, G, A>(qz::Data::Functor::Contravariant::Compose::composeCFTyCon()); }
};

namespace qz {

template <class F, class G, class A>
struct TagOfTrait<Data::Functor::Contravariant::Compose::Compose<F, G, A>> {
    using type = Data::Functor::Contravariant::Compose::ComposeF<F, G>;
};
template <class F, class G, class A>
struct TagOfTrait<Data::Functor::Contravariant::Compose::ComposeFC<F, G, A>> {
    using type = Data::Functor::Contravariant::Compose::ComposeFCF<F, G>;
};
template <class F, class G, class A>
struct TagOfTrait<Data::Functor::Contravariant::Compose::ComposeCF<F, G, A>> {
    using type = Data::Functor::Contravariant::Compose::ComposeCFF<F, G>;
};

// fmap h over Compose: f's contramap of (g's contramap h), the inner mapping formed once.
template <Contravariant F, Contravariant G>
struct FunctorInstance<Data::Functor::Contravariant::Compose::ComposeF<F, G>>
    : FunctorDefaults<Data::Functor::Contravariant::Compose::ComposeF<F, G>> {
    template <class H, class A>
    static auto fmap(H h, const Data::Functor::Contravariant::Compose::Compose<F, G, A>& x) {
        using B = std::decay_t<std::invoke_result_t<H&, const A&>>;
        return Data::Functor::Contravariant::Compose::Compose<F, G, B>{ContravariantInstance<F>::template contramap<App<G, B>>(
            [h = std::move(h)](const App<G, B>& q) { return ContravariantInstance<G>::template contramap<A>(h, q); }, x.getCompose)};
    }
};

template <Functor F, Contravariant G>
struct ContravariantInstance<Data::Functor::Contravariant::Compose::ComposeFCF<F, G>>
    : ContravariantDefaults<Data::Functor::Contravariant::Compose::ComposeFCF<F, G>> {
    template <class A, class H, class B>
    static Data::Functor::Contravariant::Compose::ComposeFC<F, G, A> contramap(H h, const Data::Functor::Contravariant::Compose::ComposeFC<F, G, B>& x) {
        return {FunctorInstance<F>::fmap([h = std::move(h)](const App<G, B>& q) { return ContravariantInstance<G>::template contramap<A>(h, q); },
                                         x.getComposeFC)};
    }
};
template <Functor F, Functor G>
struct FunctorInstance<Data::Functor::Contravariant::Compose::ComposeFCF<F, G>>
    : FunctorDefaults<Data::Functor::Contravariant::Compose::ComposeFCF<F, G>> {
    template <class H, class A>
    static auto fmap(H h, const Data::Functor::Contravariant::Compose::ComposeFC<F, G, A>& x) {
        using B = std::decay_t<std::invoke_result_t<H&, const A&>>;
        return Data::Functor::Contravariant::Compose::ComposeFC<F, G, B>{
            FunctorInstance<F>::fmap([h = std::move(h)](const App<G, A>& q) { return App<G, B>(FunctorInstance<G>::fmap(h, q)); }, x.getComposeFC)};
    }
};

template <Contravariant F, Functor G>
struct ContravariantInstance<Data::Functor::Contravariant::Compose::ComposeCFF<F, G>>
    : ContravariantDefaults<Data::Functor::Contravariant::Compose::ComposeCFF<F, G>> {
    template <class A, class H, class B>
    static Data::Functor::Contravariant::Compose::ComposeCF<F, G, A> contramap(H h, const Data::Functor::Contravariant::Compose::ComposeCF<F, G, B>& x) {
        return {ContravariantInstance<F>::template contramap<App<G, A>>(
            [h = std::move(h)](const App<G, A>& w) { return App<G, B>(FunctorInstance<G>::fmap(h, w)); }, x.getComposeCF)};
    }
};
template <Functor F, Functor G>
struct FunctorInstance<Data::Functor::Contravariant::Compose::ComposeCFF<F, G>>
    : FunctorDefaults<Data::Functor::Contravariant::Compose::ComposeCFF<F, G>> {
    template <class H, class A>
    static auto fmap(H h, const Data::Functor::Contravariant::Compose::ComposeCF<F, G, A>& x) {
        using B = std::decay_t<std::invoke_result_t<H&, const A&>>;
        return Data::Functor::Contravariant::Compose::ComposeCF<F, G, B>{
            FunctorInstance<F>::fmap([h = std::move(h)](const App<G, A>& q) { return App<G, B>(FunctorInstance<G>::fmap(h, q)); }, x.getComposeCF)};
    }
};

} // namespace qz

namespace qz::Data::Functor::Contravariant::Divisible {

namespace detail {
struct GetComposeFC {
    template <class X>
    auto&& operator()(X&& x) const {
        return std::forward<X>(x).getComposeFC;
    }
};
} // namespace detail
template <Applicative F, Divisible G>
struct DivisibleInstance<Compose::ComposeFCF<F, G>> : ComposeDivisible<Compose::ComposeFCF<F, G>, F, G, detail::GetComposeFC> {};
template <Applicative F, Decidable G>
struct DecidableInstance<Compose::ComposeFCF<F, G>> : ComposeDecidable<Compose::ComposeFCF<F, G>, F, G, detail::GetComposeFC> {};

// divide s over ComposeCF: f's divide with k w = (fmap fst t, fmap snd t), t = fmap s w,
// computed once per value.
template <Divisible F, Applicative G>
struct DivisibleInstance<Compose::ComposeCFF<F, G>> {
    template <class A>
    using CF = Compose::ComposeCF<F, G, A>;
    template <class A, class Fn, class B, class C>
    static CF<A> divide(Fn s, CF<B> x, CF<C> y) {
        auto k = [s = std::move(s)](const App<G, A>& w) {
            auto t = FunctorInstance<G>::fmap(s, w);
            using T = decltype(t);
            return std::pair<App<G, B>, App<G, C>>(FunctorInstance<G>::fmap([](const ElemIn<G, T>& p) { return p.first; }, t),
                                                   FunctorInstance<G>::fmap([](const ElemIn<G, T>& p) { return p.second; }, t));
        };
        return {DivisibleInstance<F>::template divide<App<G, A>>(std::move(k), std::move(x.getComposeCF), std::move(y.getComposeCF))};
    }
    template <class A>
    static CF<A> conquer() {
        return {DivisibleInstance<F>::template conquer<App<G, A>>()};
    }
};

} // namespace qz::Data::Functor::Contravariant::Divisible
