#pragma once
// A consumer of a whole data type assembled from consumers of its field types, for any
// decidable functor, by walking the type's generic representation: a choice among
// constructors becomes choose, the fields of a constructor divide, a constructor without
// fields conquer, a type without constructors lose, and every field goes to the consumer the
// caller's family gives for its type.
//
// The walk first rewrites (swizzles) the representation so that its products are pairs
// (`Prod`, the `::*:` node) and its sums Either values (`Sum`, the `::+:` node): divide and
// choose then split and classify by plain unwrapping. Swizzling rewrites one node at a time;
// nothing is moved or regrouped.
//
// The constraint class q is a class-table template Q (one table type Q<C> per field type C
// that has an instance); ClassProxy<Q> names it. The family is a callable taking Q<C>{} and
// answering a consumer of C, typically a template lambda `[]<class C>(Q<C>) { ... }`.
//
//   deciding<Q, A, F>(ClassProxy<Q>, u)      consumer of A (RepInstance<A> describes A)
//   deciding1<Q, T, F>(ClassProxy<Q>, u, r)  consumer of T applied to the parameter, with r
//                                            the consumer of the parameter (Rep1Instance<T>)
//
// Run-time type representations, all in Data.Functor.Contravariant.Generic: the node types
// "::*:" and "::+:" (each (Type -> Type) -> (Type -> Type) -> Type -> Type) with their
// constructors used as types "'Prod" and "'Sum", and the classes "GG", "GDeciding",
// "GDeciding1", "Deciding" and "Deciding1" as constraint constructors.
#include "Data/Functor/Contravariant/Divisible.hpp"
#include "Data/Typeable.hpp"
#include "qz/GenericRep.hpp"
#include "qz/Tag.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Functor::Contravariant::Generic {

// g ::*: h and g ::+: h over the parameter P.
template <class G, class H, class P>
struct Prod {
    std::pair<App<G, P>, App<H, P>> unProd;
};
template <class G, class H, class P>
struct Sum {
    Either<App<G, P>, App<H, P>> unSum;
};
template <class G, class H>
struct ProdF {
    template <class P>
    using apply = Prod<G, H, P>;
};
template <class G, class H>
struct SumF {
    template <class P>
    using apply = Sum<G, H, P>;
};

template <template <class> class Q>
struct ClassProxy {};

namespace detail {
namespace Ty = qz::Data::Typeable;
inline Ty::KindRep constraintKind() { return Ty::KindRepTyConApp{Ty::TyCons::Constraint(), {}}; }
// The constraint class q of the deciding classes: Type -> Constraint.
inline Ty::KindRep classKind() { return Ty::KindRepFun{Ty::KindRep(), constraintKind()}; }
inline Ty::TyCon genericTyCon(const char32_t* name, Int kindArgs, Ty::KindRep kind) {
    return Ty::mkTyCon(U"contravariant", U"Data.Functor.Contravariant.Generic", name, kindArgs, std::move(kind));
}
inline Ty::KindRep nodeKind() { return Ty::KindRepFun{Ty::typeArrowsKindRep(1), Ty::KindRepFun{Ty::typeArrowsKindRep(1), Ty::typeArrowsKindRep(1)}}; }
// forall g h a. field -> (node g h) a, field built from g a and h a.
inline Ty::TyCon nodeConTyCon(const char32_t* name, const Ty::TyCon& node, const Ty::TyCon& field) {
    const Ty::KindRep g = Ty::KindRepVar{0}, h = Ty::KindRepVar{1}, a = Ty::KindRepVar{2};
    return genericTyCon(name, 3,
                        Ty::KindRepFun{Ty::KindRepTyConApp{field, {Ty::KindRepApp{g, a}, Ty::KindRepApp{h, a}}},
                                       Ty::KindRepTyConApp{node, {g, h, a}}});
}
} // namespace detail

// ::*: and ::+:, and their constructors used as types.
inline const Data::Typeable::TyCon& prodTyCon() {
    static const auto c = detail::genericTyCon(U"::*:", 0, detail::nodeKind());
    return c;
}
inline const Data::Typeable::TyCon& sumTyCon() {
    static const auto c = detail::genericTyCon(U"::+:", 0, detail::nodeKind());
    return c;
}
inline const Data::Typeable::TyCon& prodConTyCon() {
    static const auto c = detail::nodeConTyCon(U"'Prod", prodTyCon(), Data::Typeable::TyCons::Tuple2());
    return c;
}
inline const Data::Typeable::TyCon& sumConTyCon() {
    static const auto c = detail::nodeConTyCon(U"'Sum", sumTyCon(), Data::Typeable::TyCons::Either());
    return c;
}
// The classes: GG over a representation node, the walks over the class and a node, and the
// entry classes over the class and a type (Deciding) or a type constructor (Deciding1).
inline const Data::Typeable::TyCon& ggTyCon() {
    static const auto c = detail::genericTyCon(U"GG", 0, Data::Typeable::KindRepFun{Data::Typeable::typeArrowsKindRep(1), detail::constraintKind()});
    return c;
}
inline const Data::Typeable::TyCon& gDecidingTyCon() {
    static const auto c = detail::genericTyCon(
        U"GDeciding", 0,
        Data::Typeable::KindRepFun{detail::classKind(), Data::Typeable::KindRepFun{Data::Typeable::typeArrowsKindRep(1), detail::constraintKind()}});
    return c;
}
inline const Data::Typeable::TyCon& gDeciding1TyCon() {
    static const auto c = detail::genericTyCon(
        U"GDeciding1", 0,
        Data::Typeable::KindRepFun{detail::classKind(), Data::Typeable::KindRepFun{Data::Typeable::typeArrowsKindRep(1), detail::constraintKind()}});
    return c;
}
inline const Data::Typeable::TyCon& decidingTyCon() {
    static const auto c = detail::genericTyCon(
        U"Deciding", 0, Data::Typeable::KindRepFun{detail::classKind(), Data::Typeable::KindRepFun{Data::Typeable::KindRep(), detail::constraintKind()}});
    return c;
}
inline const Data::Typeable::TyCon& deciding1TyCon() {
    static const auto c = detail::genericTyCon(
        U"Deciding1", 0,
        Data::Typeable::KindRepFun{detail::classKind(), Data::Typeable::KindRepFun{Data::Typeable::typeArrowsKindRep(1), detail::constraintKind()}});
    return c;
}

// GG: Swizzled is the node tag of the rewritten representation, swizzle the rewriting.
template <class T>
struct GG {
    using Swizzled = T; // U1, V1, K1, Par1, Rec1: unchanged
    template <class P>
    static const App<T, P>& swizzle(const App<T, P>& x) {
        return x;
    }
};
template <class G, class H>
struct GG<Generics::ProductF<G, H>> {
    using Swizzled = ProdF<typename GG<G>::Swizzled, typename GG<H>::Swizzled>;
    template <class P>
    static App<Swizzled, P> swizzle(const Generics::Product<G, H, P>& x) {
        return {{App<typename GG<G>::Swizzled, P>(GG<G>::template swizzle<P>(x.first)),
                 App<typename GG<H>::Swizzled, P>(GG<H>::template swizzle<P>(x.second))}};
    }
};
template <class G, class H>
struct GG<Generics::SumF<G, H>> {
    using Swizzled = SumF<typename GG<G>::Swizzled, typename GG<H>::Swizzled>;
    template <class P>
    static App<Swizzled, P> swizzle(const Generics::Sum<G, H, P>& x) {
        using L = App<typename GG<G>::Swizzled, P>;
        using R = App<typename GG<H>::Swizzled, P>;
        if (x.isL1()) return {Either<L, R>(Left<L>{L(GG<G>::template swizzle<P>(x.l1()))})};
        return {Either<L, R>(Right<R>{R(GG<H>::template swizzle<P>(x.r1()))})};
    }
};
template <class I, class Meta, class G>
struct GG<Generics::M1F<I, Meta, G>> {
    using Swizzled = Generics::M1F<I, Meta, typename GG<G>::Swizzled>;
    template <class P>
    static App<Swizzled, P> swizzle(const Generics::M1<I, Meta, G, P>& x) {
        return {App<typename GG<G>::Swizzled, P>(GG<G>::template swizzle<P>(x.unM1))};
    }
};

template <class T>
using Swizzled = typename GG<T>::Swizzled;

// absurd1: a representation of a type without constructors has no values.
template <class P>
[[noreturn]] void absurd1(const Generics::V1<P>&) {
    __builtin_unreachable();
}

namespace detail {
namespace Dv = ::qz::Data::Functor::Contravariant::Divisible;

// The walk over a swizzled node tag T at parameter P. R is the parameter's consumer (Unit
// where there is none).
template <template <class> class Q, class T>
struct Walk;

template <template <class> class Q>
struct Walk<Q, Generics::U1F> {
    template <class F, class P, class U, class R>
    static auto run(const U&, const R&) {
        return Dv::DivisibleInstance<F>::template conquer<Generics::U1<P>>();
    }
};
template <template <class> class Q>
struct Walk<Q, Generics::V1F> {
    template <class F, class P, class U, class R>
    static auto run(const U&, const R&) {
        return Dv::DecidableInstance<F>::template lose<Generics::V1<P>>(
            [](const Generics::V1<P>& v) -> ::qz::Data::Void::Void { absurd1(v); });
    }
};
template <template <class> class Q, class I, class Cn>
    requires requires { sizeof(Q<Cn>); }
struct Walk<Q, Generics::K1F<I, Cn>> {
    template <class F, class P, class U, class R>
    static auto run(const U& u, const R&) {
        return ContravariantInstance<F>::template contramap<Generics::K1<I, Cn, P>>(
            [](const Generics::K1<I, Cn, P>& k) -> const Cn& { return k.unK1; }, u(Q<Cn>{}));
    }
};
template <template <class> class Q, class I, class Meta, class G>
struct Walk<Q, Generics::M1F<I, Meta, G>> {
    template <class F, class P, class U, class R>
    static auto run(const U& u, const R& r) {
        return ContravariantInstance<F>::template contramap<Generics::M1<I, Meta, G, P>>(
            [](const Generics::M1<I, Meta, G, P>& m) -> const App<G, P>& { return m.unM1; }, Walk<Q, G>::template run<F, P>(u, r));
    }
};
template <template <class> class Q, class G, class H>
struct Walk<Q, ProdF<G, H>> {
    template <class F, class P, class U, class R>
    static auto run(const U& u, const R& r) {
        return Dv::DivisibleInstance<F>::template divide<Prod<G, H, P>>([](const Prod<G, H, P>& x) -> const auto& { return x.unProd; },
                                                                        Walk<Q, G>::template run<F, P>(u, r), Walk<Q, H>::template run<F, P>(u, r));
    }
};
template <template <class> class Q, class G, class H>
struct Walk<Q, SumF<G, H>> {
    template <class F, class P, class U, class R>
    static auto run(const U& u, const R& r) {
        return Dv::DecidableInstance<F>::template choose<Sum<G, H, P>>([](const Sum<G, H, P>& x) -> const auto& { return x.unSum; },
                                                                       Walk<Q, G>::template run<F, P>(u, r), Walk<Q, H>::template run<F, P>(u, r));
    }
};
template <template <class> class Q>
struct Walk<Q, Generics::Par1F> {
    template <class F, class P, class U, class R>
    static auto run(const U&, const R& r) {
        return ContravariantInstance<F>::template contramap<Generics::Par1<P>>([](const Generics::Par1<P>& x) -> const P& { return x.unPar1; }, r);
    }
};
template <template <class> class Q, class G>
struct Walk<Q, Generics::Rec1F<G>>;
} // namespace detail

// gdeciding and gdeciding1 for a swizzled node tag T.
template <template <class> class Q, class T, class F, class U>
auto gdeciding(ClassProxy<Q>, const U& u) {
    return detail::Walk<Q, T>::template run<F, Unit>(u, Unit{});
}
template <template <class> class Q, class T, class F, class U, class R>
auto gdeciding1(ClassProxy<Q>, const U& u, const R& r) {
    return detail::Walk<Q, T>::template run<F, ElemIn<F, R>>(u, r);
}

// deciding: F's contramap of the swizzled representation over the walk.
template <template <class> class Q, class A, class F, class U>
    requires Generics::HasRep<A> && Divisible::Decidable<F>
App<F, A> deciding(ClassProxy<Q> q, const U& u) {
    using Rep = Generics::Rep<A>;
    return ContravariantInstance<F>::template contramap<A>(
        [](const A& x) { return App<Swizzled<Rep>, Unit>(GG<Rep>::template swizzle<Unit>(Generics::from<Unit>(x))); },
        gdeciding<Q, Swizzled<Rep>, F>(q, u));
}
// deciding1: as deciding through T's one-parameter representation, r consuming the parameter.
template <template <class> class Q, class T, class F, class U, class R>
    requires Generics::HasRep1<T> && Divisible::Decidable<F>
auto deciding1(ClassProxy<Q> q, const U& u, const R& r) {
    using A = ElemIn<F, R>;
    using Rep = Generics::Rep1<T>;
    return ContravariantInstance<F>::template contramap<App<T, A>>(
        [](const App<T, A>& x) { return App<Swizzled<Rep>, A>(GG<Rep>::template swizzle<A>(Generics::Rep1Instance<T>::from1(x))); },
        gdeciding1<Q, Swizzled<Rep>, F>(q, u, r));
}

namespace detail {
// A field of a type constructor G applied to the parameter goes through G's own deciding1
// with the same parameter consumer.
template <template <class> class Q, class G>
struct Walk<Q, Generics::Rec1F<G>> {
    template <class F, class P, class U, class R>
    static auto run(const U& u, const R& r) {
        return ContravariantInstance<F>::template contramap<Generics::Rec1<G, P>>(
            [](const Generics::Rec1<G, P>& x) -> const App<G, P>& { return x.unRec1; }, deciding1<Q, G, F>(ClassProxy<Q>{}, u, r));
    }
};
} // namespace detail

} // namespace qz::Data::Functor::Contravariant::Generic

template <qz::Data::Typeable::Typeable G, qz::Data::Typeable::Typeable H, qz::Data::Typeable::Typeable P>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Functor::Contravariant::Generic::Prod<G, H, P>> {
    static SomeTypeRep typeRep() { return applyTyCon<G, H, P>(qz::Data::Functor::Contravariant::Generic::prodTyCon()); }
};
template <qz::Data::Typeable::Typeable G, qz::Data::Typeable::Typeable H, qz::Data::Typeable::Typeable P>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Functor::Contravariant::Generic::Sum<G, H, P>> {
    static SomeTypeRep typeRep() { return applyTyCon<G, H, P>(qz::Data::Functor::Contravariant::Generic::sumTyCon()); }
};
