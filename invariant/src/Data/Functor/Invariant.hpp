#pragma once
// Invariant functors and bifunctors: type constructors re-typed only with functions in both
// directions, since they may use a parameter both as an input and as an output.
//
//   InvariantInstance<F>:   invmap(f, g, x)             f from a to b, g back; F a to F b
//   Invariant2Instance<P>:  invmap2(f, f_, g, g_, x)    f, f_ forward and back for the first
//                                                       argument, g, g_ for the second
//
// Free functions dispatch on the tag of x (TagOf for invmap, Tag2Of for invmap2). The building
// blocks derive either method from a stronger class: invmapFunctor (never uses g),
// invmapContravariant (never uses f), invmapProfunctor, invmapArrow, invmap2Bifunctor (never
// uses f_ and g_) and invmap2Profunctor (never uses f and g_). genericInvmap maps through a
// one-parameter generic representation (qz/GenericRep.hpp), whose nodes are invariant here;
// InvariantDefaults<F> makes it an instance's invmap.
//
// InvariantProfunctor p a (over p a a with a Profunctor p) and InvariantArrow arr a (over
// arr a a with an Arrow arr) are invariant functors.
//
// The instances: Invariant/Wrapped.hpp (WrappedFunctor, WrappedContravariant,
// WrappedProfunctor), Invariant/Instances.hpp (Invariant) and Invariant/Instances2.hpp
// (Invariant2), all included at the end.
#include "Data/Profunctor.hpp"
#include "qz/Arrow.hpp"
#include "qz/Bifunctor.hpp"
#include "qz/Category.hpp"
#include "qz/Functor.hpp"
#include "qz/GenericRep.hpp"
#include "qz/Monoid.hpp"
#include "qz/Tag.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Functor::Invariant {

template <class F>
struct InvariantInstance;
template <class P>
struct Invariant2Instance;
template <class F>
concept Invariant = requires { sizeof(InvariantInstance<F>); };
template <class P>
concept Invariant2 = requires { sizeof(Invariant2Instance<P>); };

template <class Fn, class Gn, class X>
    requires Invariant<TagOf<std::decay_t<X>>>
auto invmap(Fn&& f, Gn&& g, X&& x) {
    return InvariantInstance<TagOf<std::decay_t<X>>>::invmap(std::forward<Fn>(f), std::forward<Gn>(g), std::forward<X>(x));
}
template <class F1, class F2, class G1, class G2, class X>
    requires Invariant2<Tag2Of<std::decay_t<X>>>
auto invmap2(F1&& f, F2&& f_, G1&& g, G2&& g_, X&& x) {
    return Invariant2Instance<Tag2Of<std::decay_t<X>>>::invmap2(std::forward<F1>(f), std::forward<F2>(f_), std::forward<G1>(g),
                                                                std::forward<G2>(g_), std::forward<X>(x));
}

namespace detail {
// The type f maps the element of X (at tag F) to.
template <class F, class Fn, class X>
using Mapped = std::decay_t<std::invoke_result_t<Fn&, const ElemIn<F, X>&>>;
// The identity, for the fixed sides of invmap2.
struct Id {
    template <class T>
    T operator()(T x) const {
        return x;
    }
};
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Building blocks

// invmapFunctor f g = fmap f; g is never used.
template <class Fn, class Gn, class X>
auto invmapFunctor(Fn&& f, Gn&&, X&& x) {
    return FunctorInstance<TagOf<std::decay_t<X>>>::fmap(std::forward<Fn>(f), std::forward<X>(x));
}
// invmapContravariant f g = contramap g; f is never used (only its result type is read).
template <class Fn, class Gn, class X>
auto invmapContravariant(Fn&&, Gn&& g, X&& x) {
    using F = TagOf<std::decay_t<X>>;
    using B = detail::Mapped<F, Fn, X>;
    return ContravariantInstance<F>::template contramap<B>(std::forward<Gn>(g), std::forward<X>(x));
}
// invmapProfunctor f g = dimap g f, over p a a.
template <class Fn, class Gn, class X>
auto invmapProfunctor(Fn&& f, Gn&& g, X&& x) {
    using P = Tag2Of<std::decay_t<X>>;
    using A = Profunctor::InputOf<P, X>;
    using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
    return Profunctor::ProfunctorInstance<P>::template dimap<B>(std::forward<Gn>(g), std::forward<Fn>(f), std::forward<X>(x));
}
// invmapArrow f g x = arr f . (x . arr g): the inner composite first.
template <class Fn, class Gn, class X>
auto invmapArrow(Fn f, Gn g, X x) {
    using P = Tag2Of<std::decay_t<X>>;
    using A = Profunctor::InputOf<P, X>;
    using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
    auto inner = CategoryInstance<P>::compose(std::move(x), ArrowInstance<P>::template arr<B>(std::move(g)));
    return CategoryInstance<P>::compose(ArrowInstance<P>::template arr<A>(std::move(f)), std::move(inner));
}
// invmap2Bifunctor f f_ g g_ = bimap f g.
template <class F1, class F2, class G1, class G2, class X>
auto invmap2Bifunctor(F1&& f, F2&&, G1&& g, G2&&, X&& x) {
    return BifunctorInstance<Tag2Of<std::decay_t<X>>>::bimap(std::forward<F1>(f), std::forward<G1>(g), std::forward<X>(x));
}
// invmap2Profunctor f f_ g g_ = dimap f_ g: the first argument is an input, mapped back.
template <class F1, class F2, class G1, class G2, class X>
auto invmap2Profunctor(F1&&, F2&& f_, G1&& g, G2&&, X&& x) {
    using P = Tag2Of<std::decay_t<X>>;
    using A = Profunctor::InputOf<P, X>;
    using C = std::decay_t<std::invoke_result_t<F1&, const A&>>;
    return Profunctor::ProfunctorInstance<P>::template dimap<C>(std::forward<F2>(f_), std::forward<G1>(g), std::forward<X>(x));
}

// genericInvmap f g x = to1 (invmap f g (from1 x)), through the representation's instance.
template <class F, class Fn, class Gn, class A>
    requires Generics::HasRep1<F> && Invariant<Generics::Rep1<F>>
auto genericInvmap(Fn f, Gn g, const App<F, A>& x) {
    return Generics::Rep1Instance<F>::to1(InvariantInstance<Generics::Rep1<F>>::invmap(std::move(f), std::move(g), Generics::Rep1Instance<F>::from1(x)));
}
// The same with the type constructor read off the argument.
template <class Fn, class Gn, class X>
    requires Generics::HasRep1<TagOf<X>> && Invariant<Generics::Rep1<TagOf<X>>>
auto genericInvmap(Fn f, Gn g, const X& x) {
    return genericInvmap<TagOf<X>>(std::move(f), std::move(g), x);
}
// An instance without an invmap of its own inherits this one.
template <class F>
struct InvariantDefaults {
    template <class Fn, class Gn, class X>
    static auto invmap(Fn&& f, Gn&& g, const X& x) {
        return genericInvmap<F>(std::forward<Fn>(f), std::forward<Gn>(g), x);
    }
};

// ---------------------------------------------------------------------------------------------
// The families every instance below is one of: a helper base per family.

// Covariant: invmap f g = fmap f.
template <class F>
struct InvariantByFunctor {
    template <class Fn, class Gn, class X>
    static auto invmap(Fn&& f, Gn&& g, X&& x) {
        return invmapFunctor(std::forward<Fn>(f), std::forward<Gn>(g), std::forward<X>(x));
    }
};
// Contravariant: invmap f g = contramap g.
template <class F>
struct InvariantByContravariant {
    template <class Fn, class Gn, class X>
    static auto invmap(Fn&& f, Gn&& g, X&& x) {
        return invmapContravariant(std::forward<Fn>(f), std::forward<Gn>(g), std::forward<X>(x));
    }
};
// Invariant2: invmap f g = invmap2 id id f g.
template <class P>
struct InvariantByInvariant2 {
    template <class Fn, class Gn, class X>
    static auto invmap(Fn&& f, Gn&& g, X&& x) {
        return Invariant2Instance<P>::invmap2(detail::Id{}, detail::Id{}, std::forward<Fn>(f), std::forward<Gn>(g), std::forward<X>(x));
    }
};
// Second argument of a profunctor: invmap f g = dimap id f (rmap f).
template <class P>
struct InvariantByProfunctorSecond {
    template <class Fn, class Gn, class X>
    static auto invmap(Fn&& f, Gn&&, X&& x) {
        return Profunctor::rmap<P>(std::forward<Fn>(f), std::forward<X>(x));
    }
};
// Second argument of a bifunctor: invmap f g = bimap id f.
template <class P>
struct InvariantByBifunctorSecond {
    template <class Fn, class Gn, class X>
    static auto invmap(Fn&& f, Gn&&, X&& x) {
        return BifunctorInstance<P>::second(std::forward<Fn>(f), std::forward<X>(x));
    }
};
// Bifunctor family: invmap2 f f_ g g_ = bimap f g.
template <class P>
struct Invariant2ByBifunctor {
    template <class F1, class F2, class G1, class G2, class X>
    static auto invmap2(F1&& f, F2&& f_, G1&& g, G2&& g_, X&& x) {
        return invmap2Bifunctor(std::forward<F1>(f), std::forward<F2>(f_), std::forward<G1>(g), std::forward<G2>(g_), std::forward<X>(x));
    }
};
// Profunctor family: invmap2 f f_ g g_ = dimap f_ g.
template <class P>
struct Invariant2ByProfunctor {
    template <class F1, class F2, class G1, class G2, class X>
    static auto invmap2(F1&& f, F2&& f_, G1&& g, G2&& g_, X&& x) {
        return invmap2Profunctor(std::forward<F1>(f), std::forward<F2>(f_), std::forward<G1>(g), std::forward<G2>(g_), std::forward<X>(x));
    }
};

// ---------------------------------------------------------------------------------------------
// The generic representation nodes

// No value of V1 exists, so this is never called with one.
template <>
struct InvariantInstance<Generics::V1F> {
    template <class Fn, class Gn, class P>
    [[noreturn]] static Generics::V1<std::decay_t<std::invoke_result_t<Fn&, const P&>>> invmap(Fn&&, Gn&&, const Generics::V1<P>&) {
        __builtin_unreachable();
    }
};
template <>
struct InvariantInstance<Generics::U1F> {
    template <class Fn, class Gn, class P>
    static auto invmap(Fn&&, Gn&&, const Generics::U1<P>&) {
        return Generics::U1<std::decay_t<std::invoke_result_t<Fn&, const P&>>>{};
    }
};
template <>
struct InvariantInstance<Generics::Par1F> {
    template <class Fn, class Gn, class P>
    static auto invmap(Fn&& f, Gn&&, const Generics::Par1<P>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const P&>>;
        return Generics::Par1<B>{f(x.unPar1)};
    }
};
template <class I, class Cn>
struct InvariantInstance<Generics::K1F<I, Cn>> {
    template <class Fn, class Gn, class P>
    static auto invmap(Fn&&, Gn&&, const Generics::K1<I, Cn, P>& x) {
        return Generics::K1<I, Cn, std::decay_t<std::invoke_result_t<Fn&, const P&>>>{x.unK1};
    }
};
template <class I, class Meta, Invariant G>
struct InvariantInstance<Generics::M1F<I, Meta, G>> {
    template <class Fn, class Gn, class P>
    static auto invmap(Fn&& f, Gn&& g, const Generics::M1<I, Meta, G, P>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const P&>>;
        return Generics::M1<I, Meta, G, B>{InvariantInstance<G>::invmap(f, g, x.unM1)};
    }
};
template <Invariant H>
struct InvariantInstance<Generics::Rec1F<H>> {
    template <class Fn, class Gn, class P>
    static auto invmap(Fn&& f, Gn&& g, const Generics::Rec1<H, P>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const P&>>;
        return Generics::Rec1<H, B>{App<H, B>(InvariantInstance<H>::invmap(f, g, x.unRec1))};
    }
};
template <Invariant G, Invariant H>
struct InvariantInstance<Generics::SumF<G, H>> {
    template <class Fn, class Gn, class P>
    static auto invmap(Fn&& f, Gn&& g, const Generics::Sum<G, H, P>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const P&>>;
        using S = Generics::Sum<G, H, B>;
        if (x.isL1()) return S::L1(App<G, B>(InvariantInstance<G>::invmap(f, g, x.l1())));
        return S::R1(App<H, B>(InvariantInstance<H>::invmap(f, g, x.r1())));
    }
};
template <Invariant G, Invariant H>
struct InvariantInstance<Generics::ProductF<G, H>> {
    template <class Fn, class Gn, class P>
    static auto invmap(Fn&& f, Gn&& g, const Generics::Product<G, H, P>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const P&>>;
        return Generics::Product<G, H, B>{App<G, B>(InvariantInstance<G>::invmap(f, g, x.first)),
                                          App<H, B>(InvariantInstance<H>::invmap(f, g, x.second))};
    }
};
// An unboxed field is not the parameter: the same bits at the new parameter.
template <class U>
struct InvariantInstance<Generics::URecF<U>> {
    template <class Fn, class Gn, class P>
    static auto invmap(Fn&&, Gn&&, const Generics::URec<U, P>& x) {
        return Generics::retagURec<std::decay_t<std::invoke_result_t<Fn&, const P&>>>(x);
    }
};
// h (k a): h's invmap with k's invmap f g forward and k's invmap g f backward.
template <Invariant H, Invariant K>
struct InvariantInstance<Generics::Comp1F<H, K>> {
    template <class Fn, class Gn, class P>
    static auto invmap(Fn f, Gn g, const Generics::Comp1<H, K, P>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const P&>>;
        auto fwd = [f, g](const App<K, P>& y) { return App<K, B>(InvariantInstance<K>::invmap(f, g, y)); };
        auto bwd = [f, g](const App<K, B>& y) { return App<K, P>(InvariantInstance<K>::invmap(g, f, y)); };
        return Generics::Comp1<H, K, B>{App<H, App<K, B>>(InvariantInstance<H>::invmap(fwd, bwd, x.unComp1))};
    }
};

// ---------------------------------------------------------------------------------------------
// InvariantProfunctor and InvariantArrow

template <class P, class A>
struct InvariantProfunctor {
    App2<P, A, A> value;
};
template <class P, class A>
struct InvariantArrow {
    App2<P, A, A> value;
};
template <class P>
struct InvariantProfunctorF {
    template <class A>
    using apply = InvariantProfunctor<P, A>;
};
template <class P>
struct InvariantArrowF {
    template <class A>
    using apply = InvariantArrow<P, A>;
};

template <Profunctor::Profunctor P>
struct InvariantInstance<InvariantProfunctorF<P>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn&& f, Gn&& g, const InvariantProfunctor<P, A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return InvariantProfunctor<P, B>{invmapProfunctor(std::forward<Fn>(f), std::forward<Gn>(g), x.value)};
    }
};
template <Arrow P>
struct InvariantInstance<InvariantArrowF<P>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn g, const InvariantArrow<P, A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return InvariantArrow<P, B>{invmapArrow(std::move(f), std::move(g), x.value)};
    }
};

} // namespace qz::Data::Functor::Invariant

template <class P, class A>
struct qz::TagOfTrait<qz::Data::Functor::Invariant::InvariantProfunctor<P, A>> {
    using type = qz::Data::Functor::Invariant::InvariantProfunctorF<P>;
};
template <class P, class A>
struct qz::TagOfTrait<qz::Data::Functor::Invariant::InvariantArrow<P, A>> {
    using type = qz::Data::Functor::Invariant::InvariantArrowF<P>;
};

#include "Data/Functor/Invariant/Wrapped.hpp"
#include "Data/Functor/Invariant/Instances.hpp"
#include "Data/Functor/Invariant/Instances2.hpp"
#include "Data/Functor/Invariant/Profunctors.hpp"
// The hash map's: wherever the class and a map can both be named, so can its table.
#include "Data/Functor/Invariant/HashMap.hpp"
// The exception handlers' likewise.
#include "Data/Functor/Invariant/Handler.hpp"
