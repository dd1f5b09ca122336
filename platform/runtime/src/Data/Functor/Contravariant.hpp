#pragma once
// The standard consumer types: a predicate, an equivalence, a comparison and a function into a
// fixed result type (`Op`). Each holds one type-erased function of the consumed type, so its
// tag names only that type and consumers built in different ways share one C++ type. Each is a
// Contravariant functor: contramap g turns a consumer of b into a consumer of a by applying g
// to every value first; contraReplace b (`>$`) ignores the consumed value and hands b instead.
//
// Also here: the Contravariant tables of Const, Proxy, Alt, Compose of a functor over a
// contravariant functor, Product, and the owned generic node types that can consume
// (U1, K1, Rec1, M1, `:*:`, `:.:`).
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Monoid.hpp"
#include "Data/Proxy.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/GenericRep.hpp"
#include "qz/Monoid.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Functor::Contravariant {

template <class A>
struct Predicate {
    using value_type = A;
    Closure<bool(const A&)> getPredicate;
    bool operator()(const A& x) const { return getPredicate(x); }
};
template <class A>
struct Equivalence {
    using value_type = A;
    Closure<bool(const A&, const A&)> getEquivalence;
    bool operator()(const A& x, const A& y) const { return getEquivalence(x, y); }
};
template <class A>
struct Comparison {
    using value_type = A;
    Closure<Ordering(const A&, const A&)> getComparison;
    Ordering operator()(const A& x, const A& y) const { return getComparison(x, y); }
};
template <class R, class A>
struct Op {
    using value_type = A;
    Closure<R(const A&)> getOp;
    R operator()(const A& x) const { return getOp(x); }
};

struct PredicateF {
    template <class A>
    using apply = Predicate<A>;
};
struct EquivalenceF {
    template <class A>
    using apply = Equivalence<A>;
};
struct ComparisonF {
    template <class A>
    using apply = Comparison<A>;
};
template <class R>
struct OpF {
    template <class A>
    using apply = Op<R, A>;
};
// Op as a constructor of two arguments, the result type first.
struct OpF2 {
    template <class R, class A>
    using apply2 = Op<R, A>;
};

// The comparison and equivalence of the type's own ordering and equality.
template <class A>
Comparison<A> defaultComparison() {
    return {[](const A& x, const A& y) { return toOrdering(x <=> y); }};
}
template <class A>
Equivalence<A> defaultEquivalence() {
    return {[](const A& x, const A& y) { return bool(x == y); }};
}

} // namespace qz::Data::Functor::Contravariant

namespace qz {

template <class A>
struct TagOfTrait<Data::Functor::Contravariant::Predicate<A>> {
    using type = Data::Functor::Contravariant::PredicateF;
};
template <class A>
struct TagOfTrait<Data::Functor::Contravariant::Equivalence<A>> {
    using type = Data::Functor::Contravariant::EquivalenceF;
};
template <class A>
struct TagOfTrait<Data::Functor::Contravariant::Comparison<A>> {
    using type = Data::Functor::Contravariant::ComparisonF;
};
template <class R, class A>
struct TagOfTrait<Data::Functor::Contravariant::Op<R, A>> {
    using type = Data::Functor::Contravariant::OpF<R>;
};
template <class R, class A>
struct Tag2OfTrait<Data::Functor::Contravariant::Op<R, A>> {
    using type = Data::Functor::Contravariant::OpF2;
};

// >$ b x, through the instance's contramap with the constant function.
template <class F>
struct ContravariantDefaults {
    template <class A, class B, class X>
    static auto contraReplace(B b, X&& x) {
        return ContravariantInstance<F>::template contramap<A>([b = std::move(b)](const A&) { return b; }, std::forward<X>(x));
    }
};

// contramap<F, A>(g, x): x is F applied to B, g takes an A to a B; the result consumes A.
// Each instance's contramap takes the consumed type A as its first template argument (a
// caller's function is usually a lambda, from which A cannot be read).
template <class F, class A, class G, class X>
auto contramap(G&& g, X&& x) {
    return ContravariantInstance<F>::template contramap<A>(std::forward<G>(g), std::forward<X>(x));
}
template <class A, class G, class X>
    requires Contravariant<TagOf<std::decay_t<X>>>
auto contramap(G&& g, X&& x) {
    return ContravariantInstance<TagOf<std::decay_t<X>>>::template contramap<A>(std::forward<G>(g), std::forward<X>(x));
}
template <class A, class B, class X>
    requires Contravariant<TagOf<std::decay_t<X>>>
auto contraReplace(B&& b, X&& x) {
    return ContravariantInstance<TagOf<std::decay_t<X>>>::template contraReplace<A>(std::forward<B>(b), std::forward<X>(x));
}

namespace detail {
// The input type of a consumer: the A with App<F, A> = T.
template <class T>
using ConsumedOf = ElemOf<T>;
} // namespace detail

template <>
struct ContravariantInstance<Data::Functor::Contravariant::PredicateF>
    : ContravariantDefaults<Data::Functor::Contravariant::PredicateF> {
    template <class A, class G, class B>
    static Data::Functor::Contravariant::Predicate<A> contramap(G g, Data::Functor::Contravariant::Predicate<B> p) {
        return {[g = std::move(g), p = std::move(p.getPredicate)](const A& x) { return p(g(x)); }};
    }
};
template <>
struct ContravariantInstance<Data::Functor::Contravariant::EquivalenceF>
    : ContravariantDefaults<Data::Functor::Contravariant::EquivalenceF> {
    template <class A, class G, class B>
    static Data::Functor::Contravariant::Equivalence<A> contramap(G g, Data::Functor::Contravariant::Equivalence<B> e) {
        return {[g = std::move(g), e = std::move(e.getEquivalence)](const A& x, const A& y) { return e(g(x), g(y)); }};
    }
};
template <>
struct ContravariantInstance<Data::Functor::Contravariant::ComparisonF>
    : ContravariantDefaults<Data::Functor::Contravariant::ComparisonF> {
    template <class A, class G, class B>
    static Data::Functor::Contravariant::Comparison<A> contramap(G g, Data::Functor::Contravariant::Comparison<B> c) {
        return {[g = std::move(g), c = std::move(c.getComparison)](const A& x, const A& y) { return c(g(x), g(y)); }};
    }
};
template <class R>
struct ContravariantInstance<Data::Functor::Contravariant::OpF<R>> : ContravariantDefaults<Data::Functor::Contravariant::OpF<R>> {
    template <class A, class G, class B>
    static Data::Functor::Contravariant::Op<R, A> contramap(G g, Data::Functor::Contravariant::Op<R, B> o) {
        return {[g = std::move(g), o = std::move(o.getOp)](const A& x) { return o(g(x)); }};
    }
};

// Const m and Proxy consume nothing: contramap only changes the type.
template <class M>
struct ContravariantInstance<Partial<Data::Functor::Const::ConstF, M>>
    : ContravariantDefaults<Partial<Data::Functor::Const::ConstF, M>> {
    template <class A, class G, class B>
    static Data::Functor::Const::Const<M, A> contramap(G&&, Data::Functor::Const::Const<M, B> x) {
        return {std::move(x.getConst)};
    }
};
template <>
struct ContravariantInstance<Data::Proxy::ProxyF> : ContravariantDefaults<Data::Proxy::ProxyF> {
    template <class A, class G, class B>
    static Data::Proxy::Proxy<A> contramap(G&&, Data::Proxy::Proxy<B>) {
        return {};
    }
};
template <Contravariant W>
struct ContravariantInstance<Data::Monoid::AltF<W>> : ContravariantDefaults<Data::Monoid::AltF<W>> {
    template <class A, class G, class B>
    static Data::Monoid::Alt<W, A> contramap(G&& g, Data::Monoid::Alt<W, B> x) {
        return {ContravariantInstance<W>::template contramap<A>(std::forward<G>(g), std::move(x.getAlt))};
    }
};
// A functor outside a contravariant functor: each inner consumer is mapped.
template <Functor F, Contravariant G>
struct ContravariantInstance<Data::Functor::Compose::ComposeF<F, G>> : ContravariantDefaults<Data::Functor::Compose::ComposeF<F, G>> {
    template <class A, class H, class B>
    static Data::Functor::Compose::Compose<F, G, A> contramap(H h, Data::Functor::Compose::Compose<F, G, B> x) {
        return {FunctorInstance<F>::fmap([h = std::move(h)](const App<G, B>& c) { return ContravariantInstance<G>::template contramap<A>(h, c); },
                                         std::move(x.getCompose))};
    }
};
template <Contravariant F, Contravariant G>
struct ContravariantInstance<Data::Functor::Product::ProductF<F, G>> : ContravariantDefaults<Data::Functor::Product::ProductF<F, G>> {
    template <class A, class H, class B>
    static Data::Functor::Product::Product<F, G, A> contramap(const H& h, Data::Functor::Product::Product<F, G, B> x) {
        return {ContravariantInstance<F>::template contramap<A>(h, std::move(x.first)),
                ContravariantInstance<G>::template contramap<A>(h, std::move(x.second))};
    }
};

template <>
struct ContravariantInstance<Generics::U1F> : ContravariantDefaults<Generics::U1F> {
    template <class A, class G, class B>
    static Generics::U1<A> contramap(G&&, Generics::U1<B>) {
        return {};
    }
};
template <>
struct ContravariantInstance<Generics::V1F> : ContravariantDefaults<Generics::V1F> {
    template <class A, class G, class B>
    static Generics::V1<A> contramap(G&&, const Generics::V1<B>& v) {
        absurdV1(v);
    }
    template <class B>
    [[noreturn]] static void absurdV1(const Generics::V1<B>&) {
        __builtin_unreachable();
    }
};
template <class I, class Cn>
struct ContravariantInstance<Generics::K1F<I, Cn>> : ContravariantDefaults<Generics::K1F<I, Cn>> {
    template <class A, class G, class B>
    static Generics::K1<I, Cn, A> contramap(G&&, Generics::K1<I, Cn, B> x) {
        return {std::move(x.unK1)};
    }
};
template <Contravariant F>
struct ContravariantInstance<Generics::Rec1F<F>> : ContravariantDefaults<Generics::Rec1F<F>> {
    template <class A, class G, class B>
    static Generics::Rec1<F, A> contramap(G&& g, Generics::Rec1<F, B> x) {
        return {ContravariantInstance<F>::template contramap<A>(std::forward<G>(g), std::move(x.unRec1))};
    }
};
template <class I, class Meta, Contravariant F>
struct ContravariantInstance<Generics::M1F<I, Meta, F>> : ContravariantDefaults<Generics::M1F<I, Meta, F>> {
    template <class A, class G, class B>
    static Generics::M1<I, Meta, F, A> contramap(G&& g, Generics::M1<I, Meta, F, B> x) {
        return {ContravariantInstance<F>::template contramap<A>(std::forward<G>(g), std::move(x.unM1))};
    }
};
template <Contravariant F, Contravariant G>
struct ContravariantInstance<Generics::ProductF<F, G>> : ContravariantDefaults<Generics::ProductF<F, G>> {
    template <class A, class H, class B>
    static Generics::Product<F, G, A> contramap(const H& h, Generics::Product<F, G, B> x) {
        return {ContravariantInstance<F>::template contramap<A>(h, std::move(x.first)),
                ContravariantInstance<G>::template contramap<A>(h, std::move(x.second))};
    }
};
template <Functor F, Contravariant G>
struct ContravariantInstance<Generics::Comp1F<F, G>> : ContravariantDefaults<Generics::Comp1F<F, G>> {
    template <class A, class H, class B>
    static Generics::Comp1<F, G, A> contramap(H h, Generics::Comp1<F, G, B> x) {
        return {FunctorInstance<F>::fmap([h = std::move(h)](const App<G, B>& c) { return ContravariantInstance<G>::template contramap<A>(h, c); },
                                         std::move(x.unComp1))};
    }
};

} // namespace qz
