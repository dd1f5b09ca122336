#pragma once
// The filtering instances of the generic representation nodes (qz/GenericRep.hpp): V1, U1 and
// K1 hold no element, so filters give them back and withers give pure of them without calling
// the caller's function; M1 and Rec1 pass through to the wrapped structure (witherM to its
// witherM); :*: filters both sides and withers them in order, left first; :+: filters the
// side it holds; :.: filters every inner structure. Their drain empties the components with
// the components' mapMaybe. No indexed instances, and none for Par1.
#include "Sorvane/Combinators.hpp"
#include "Sorvane/Transformers.hpp"
#include "qz/GenericRep.hpp"

#include <optional>
#include <utility>

namespace qz::Sorvane {

namespace detail {
// The element-free nodes: every filter gives the argument back, every wither pure of it.
struct NoElements {
    template <class Fn, class X>
    static X mapMaybe(Fn&&, const X& x) {
        return x;
    }
    template <class X>
    static X catMaybes(const X& x) {
        return x;
    }
    template <class P, class X>
    static X filter(P&&, const X& x) {
        return x;
    }
    template <class X>
    static X drain(const X& x) {
        return x;
    }
    template <class M, class Fn, class X>
    static auto wither(Fn&&, const X& x) {
        return ApplicativeInstance<M>::pure(x);
    }
    template <class M, class Fn, class X>
    static auto witherM(Fn&&, const X& x) {
        return ApplicativeInstance<M>::pure(x);
    }
    template <class M, class P, class X>
    static auto filterA(P&&, const X& x) {
        return ApplicativeInstance<M>::pure(x);
    }
    template <class M, class R, class Fn, class X>
    static auto witherMap(R&& r, Fn&&, const X& x) {
        return FunctorInstance<M>::fmap(std::forward<R>(r), ApplicativeInstance<M>::pure(x));
    }
};
// drain of a node that holds other structures: its own mapMaybe with a function that keeps
// nothing, so each component is emptied by its mapMaybe, never by a drain of its own.
template <class Base>
struct DrainByMapMaybe : Base {
    template <class X>
    static X drain(const X& x) {
        using A = ElemOf<X>;
        return Base::mapMaybe([](const A&) { return std::optional<A>(); }, x);
    }
};
struct GetRec1 {
    template <class X>
    const auto& operator()(const X& x) const {
        return x.unRec1;
    }
};
struct GetM1 {
    template <class X>
    const auto& operator()(const X& x) const {
        return x.unM1;
    }
};
template <class F>
struct Rec1Of {
    template <class A>
    using T = Generics::Rec1<F, A>;
};
template <class I, class Meta, class F>
struct M1Of {
    template <class A>
    using T = Generics::M1<I, Meta, F, A>;
};
struct GenericCompose {
    template <class X>
    static const auto& get(const X& x) {
        return x.unComp1;
    }
    template <class F, class G, class X>
    static auto wrap(X x) {
        using GA = ElemIn<F, X>;
        return Generics::Comp1<F, G, ElemIn<G, GA>>{std::move(x)};
    }
};
struct GenericSum {
    template <class F, class G, class A>
    using Type = Generics::Sum<F, G, A>;
    template <class X>
    static bool isLeft(const X& x) {
        return x.isL1();
    }
    template <class X>
    static const auto& left(const X& x) {
        return x.l1();
    }
    template <class X>
    static const auto& right(const X& x) {
        return x.r1();
    }
    template <class R, class V>
    static R inL(V v) {
        return R::L1(std::move(v));
    }
    template <class R, class V>
    static R inR(V v) {
        return R::R1(std::move(v));
    }
};
} // namespace detail

// U1 and K1 keep their one shape; V1 has no value, so its filters are never run on one.
template <>
struct FilterableInstance<Generics::U1F> : detail::NoElements {};
template <>
struct SorvaneInstance<Generics::U1F> : detail::NoElements {};
template <class I, class Cn>
struct FilterableInstance<Generics::K1F<I, Cn>> : detail::NoElements {};
template <class I, class Cn>
struct SorvaneInstance<Generics::K1F<I, Cn>> : detail::NoElements {};
template <>
struct FilterableInstance<Generics::V1F> : detail::NoElements {};
template <>
struct SorvaneInstance<Generics::V1F> : detail::NoElements {};

template <Filterable F>
struct FilterableInstance<Generics::Rec1F<F>>
    : detail::DrainByMapMaybe<detail::WitherThrough<
          F, detail::PassThroughWith<F, detail::GetRec1, detail::Rec1Of<F>::template T>>> {};
template <Sorvane F>
struct SorvaneInstance<Generics::Rec1F<F>>
    : detail::WitherThrough<
          F, detail::PassThroughWith<F, detail::GetRec1, detail::Rec1Of<F>::template T>> {};
template <class I, class Meta, Filterable F>
struct FilterableInstance<Generics::M1F<I, Meta, F>>
    : detail::DrainByMapMaybe<detail::WitherThrough<
          F, detail::PassThroughWith<F, detail::GetM1, detail::M1Of<I, Meta, F>::template T>>> {};
template <class I, class Meta, Sorvane F>
struct SorvaneInstance<Generics::M1F<I, Meta, F>>
    : detail::WitherThrough<
          F, detail::PassThroughWith<F, detail::GetM1, detail::M1Of<I, Meta, F>::template T>> {};

template <Filterable F, Filterable G>
struct FilterableInstance<Generics::ProductF<F, G>>
    : detail::DrainByMapMaybe<ProductFilter<F, G, Generics::Product>> {};
template <Sorvane F, Sorvane G>
struct SorvaneInstance<Generics::ProductF<F, G>> : ProductFilter<F, G, Generics::Product> {};

template <qz::Functor F, Filterable G>
struct FilterableInstance<Generics::Comp1F<F, G>>
    : detail::DrainByMapMaybe<ComposeFilter<F, G, detail::GenericCompose>> {};
template <qz::Traversable F, Sorvane G>
struct SorvaneInstance<Generics::Comp1F<F, G>> : ComposeFilter<F, G, detail::GenericCompose> {};
template <Filterable F, Filterable G>
struct FilterableInstance<Generics::SumF<F, G>>
    : detail::DrainByMapMaybe<SumFilter<F, G, detail::GenericSum>> {};
template <Sorvane F, Sorvane G>
struct SorvaneInstance<Generics::SumF<F, G>> : SumFilter<F, G, detail::GenericSum> {};

} // namespace qz::Sorvane
