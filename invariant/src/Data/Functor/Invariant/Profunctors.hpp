#pragma once
// Invariant and Invariant2 instances of the profunctors built from others
// (Data/Profunctor/Constructions.hpp):
//
//   Invariant, last argument   Procompose, Prep (p mapped inside), Rift, Coprep (the input
//                              mapped back into p), Ran (q mapped outside); Coyoneda,
//                              Environment, Pastro, PastroSum, FreeMapping, FreeTraversing,
//                              Cotambara, CotambaraSum, Copastro, CopastroSum by dimap id f;
//                              Codensity, Yoneda,
//                              Tambara, TambaraSum, Closure, CofreeMapping and
//                              CofreeTraversing through their invmap2
//   Invariant2                 Procompose (p the output side, q the input side), Rift, Ran,
//                              Codensity (outer and inner invmap2 formed once), Cayley (as
//                              Tannen); Coyoneda, Environment, Pastro, PastroSum, FreeMapping,
//                              FreeTraversing, Cotambara, CotambaraSum, Copastro, CopastroSum
//                              and Yoneda by dimap f_ g;
//                              Tambara and TambaraSum with first (left) of each function,
//                              Closure with each composed after the arguments' functions,
//                              CofreeMapping and CofreeTraversing with the functor's fmap of
//                              each
//
// Included at the end of Data/Functor/Invariant.hpp, and includes it, so that either comes with the
// other.
#include "Data/Functor/Invariant.hpp"
#include "Data/Profunctor.hpp"

#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/Types.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Functor::Invariant {

namespace detail {
template <class Fn, class A>
using Out = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
}

// ---------------------------------------------------------------------------------------------
// Invariant

template <class P, class Q, class X, class D>
    requires Invariant2<P>
struct InvariantInstance<Partial<Profunctor::ProcomposeF<P, Q, X>, D>> {
    template <class Fn, class Gn, class C>
    static auto invmap(Fn&& f, Gn&& g, const Profunctor::Procompose<P, Q, X, D, C>& x) {
        using C2 = detail::Out<Fn, C>;
        return Profunctor::Procompose<P, Q, X, D, C2>{
            App2<P, X, C2>(Invariant2Instance<P>::invmap2(detail::Id{}, detail::Id{}, std::forward<Fn>(f), std::forward<Gn>(g), x.first)), x.second};
    }
};
template <class P, class X>
    requires Invariant2<P>
struct InvariantInstance<Profunctor::PrepF<P, X>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn&& f, Gn&& g, const Profunctor::Prep<P, X, A>& x) {
        using B = detail::Out<Fn, A>;
        return Profunctor::Prep<P, X, B>{x.point,
                                         App2<P, X, B>(Invariant2Instance<P>::invmap2(detail::Id{}, detail::Id{}, std::forward<Fn>(f), std::forward<Gn>(g), x.value))};
    }
};
// Rift p q a b: u -> x (invmap2 g f id id u), p's mapping formed once.
template <class P, class Q, class A, class Fn0>
    requires Invariant2<P>
struct InvariantInstance<Profunctor::RiftTag<P, Q, A, Fn0>> {
    template <class Fn, class Gn, class B>
    static auto invmap(Fn f, Gn g, const Profunctor::Rift<P, Q, A, B, Fn0>& x) {
        using B2 = detail::Out<Fn, B>;
        auto h = [f = std::move(f), g = std::move(g), run = x.runRift](const auto& u) {
            return run(Invariant2Instance<P>::invmap2(g, f, detail::Id{}, detail::Id{}, u));
        };
        return Profunctor::Rift<P, Q, A, B2, decltype(h)>{std::move(h)};
    }
};
// Coprep p a: u -> x (invmap2 g f id id u).
template <class P, class Fn0>
    requires Invariant2<P>
struct InvariantInstance<Profunctor::CoprepTag<P, Fn0>> {
    template <class Fn, class Gn, class A>
    static auto invmap(Fn f, Gn g, const Profunctor::Coprep<P, A, Fn0>& x) {
        using B = detail::Out<Fn, A>;
        auto h = [f = std::move(f), g = std::move(g), run = x.runCoprep](const auto& u) {
            return run(Invariant2Instance<P>::invmap2(g, f, detail::Id{}, detail::Id{}, u));
        };
        return Profunctor::Coprep<P, B, decltype(h)>{std::move(h)};
    }
};
// Ran p q a b: u -> invmap2 id id f g (x u), q's mapping formed once.
template <class P, class Q, class A, class Fn0>
    requires Invariant2<Q>
struct InvariantInstance<Profunctor::RanTag<P, Q, A, Fn0>> {
    template <class Fn, class Gn, class B>
    static auto invmap(Fn f, Gn g, const Profunctor::Ran<P, Q, A, B, Fn0>& x) {
        using B2 = detail::Out<Fn, B>;
        auto h = [f = std::move(f), g = std::move(g), run = x.runRan](const auto& u) {
            return Invariant2Instance<Q>::invmap2(detail::Id{}, detail::Id{}, f, g, run(u));
        };
        return Profunctor::Ran<P, Q, A, B2, decltype(h)>{std::move(h)};
    }
};
template <class P, class A, class Fn0>
    requires Invariant2<P>
struct InvariantInstance<Profunctor::CodensityTag<P, A, Fn0>> : InvariantByInvariant2<Profunctor::CodensityTag2<P, Fn0>> {};
template <class P, class X, class Y, class A>
struct InvariantInstance<Partial<Profunctor::CoyonedaF<P, X, Y>, A>> : InvariantByProfunctorSecond<Profunctor::CoyonedaF<P, X, Y>> {};
template <class P, class X, class Y, class A>
struct InvariantInstance<Partial<Profunctor::EnvironmentF<P, X, Y>, A>> : InvariantByProfunctorSecond<Profunctor::EnvironmentF<P, X, Y>> {};
template <class P, class X, class Y, class Z, class A>
struct InvariantInstance<Partial<Profunctor::PastroF<P, X, Y, Z>, A>> : InvariantByProfunctorSecond<Profunctor::PastroF<P, X, Y, Z>> {};

// ---------------------------------------------------------------------------------------------
// Invariant2

template <Invariant2 P, Invariant2 Q, class X>
struct Invariant2Instance<Profunctor::ProcomposeF<P, Q, X>> {
    template <class F1, class F2, class G1, class G2, class D, class C>
    static auto invmap2(F1&& f, F2&& f_, G1&& g, G2&& g_, const Profunctor::Procompose<P, Q, X, D, C>& x) {
        using D2 = detail::Out<F1, D>;
        using C2 = detail::Out<G1, C>;
        return Profunctor::Procompose<P, Q, X, D2, C2>{
            App2<P, X, C2>(Invariant2Instance<P>::invmap2(detail::Id{}, detail::Id{}, std::forward<G1>(g), std::forward<G2>(g_), x.first)),
            App2<Q, D2, X>(Invariant2Instance<Q>::invmap2(std::forward<F1>(f), std::forward<F2>(f_), detail::Id{}, detail::Id{}, x.second))};
    }
};
// Rift p q: u -> invmap2 f f_ id id (x (invmap2 g_ g id id u)).
template <Invariant2 P, Invariant2 Q, class Fn0>
struct Invariant2Instance<Profunctor::RiftTag2<P, Q, Fn0>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1 f, F2 f_, G1 g, G2 g_, const Profunctor::Rift<P, Q, A, B, Fn0>& x) {
        using A2 = detail::Out<F1, A>;
        using B2 = detail::Out<G1, B>;
        auto h = [f, f_, g, g_, run = x.runRift](const auto& u) {
            return Invariant2Instance<Q>::invmap2(f, f_, detail::Id{}, detail::Id{}, run(Invariant2Instance<P>::invmap2(g_, g, detail::Id{}, detail::Id{}, u)));
        };
        return Profunctor::Rift<P, Q, A2, B2, decltype(h)>{std::move(h)};
    }
};
// Ran p q and Codensity p: u -> invmap2 id id g g_ (x (invmap2 id id f_ f u)).
template <class Inner, class Outer, class Run, class F1, class F2, class G1, class G2>
auto ranMapping(F1 f, F2 f_, G1 g, G2 g_, Run run) {
    return [f, f_, g, g_, run = std::move(run)](const auto& u) {
        return Invariant2Instance<Outer>::invmap2(detail::Id{}, detail::Id{}, g, g_, run(Invariant2Instance<Inner>::invmap2(detail::Id{}, detail::Id{}, f_, f, u)));
    };
}
template <Invariant2 P, Invariant2 Q, class Fn0>
struct Invariant2Instance<Profunctor::RanTag2<P, Q, Fn0>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1 f, F2 f_, G1 g, G2 g_, const Profunctor::Ran<P, Q, A, B, Fn0>& x) {
        auto h = ranMapping<P, Q>(std::move(f), std::move(f_), std::move(g), std::move(g_), x.runRan);
        return Profunctor::Ran<P, Q, detail::Out<F1, A>, detail::Out<G1, B>, decltype(h)>{std::move(h)};
    }
};
template <Invariant2 P, class Fn0>
struct Invariant2Instance<Profunctor::CodensityTag2<P, Fn0>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1 f, F2 f_, G1 g, G2 g_, const Profunctor::Codensity<P, A, B, Fn0>& x) {
        auto h = ranMapping<P, P>(std::move(f), std::move(f_), std::move(g), std::move(g_), x.runCodensity);
        return Profunctor::Codensity<P, detail::Out<F1, A>, detail::Out<G1, B>, decltype(h)>{std::move(h)};
    }
};
// Cayley h p: h's invmap with p's invmap2 forward and backward.
template <Invariant H, Invariant2 P>
struct Invariant2Instance<Profunctor::CayleyF<H, P>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(const F1& f, const F2& f_, const G1& g, const G2& g_, const Profunctor::Cayley<H, P, A, B>& x) {
        using C = detail::Out<F1, A>;
        using D = detail::Out<G1, B>;
        auto fwd = [f, f_, g, g_](const App2<P, A, B>& y) { return App2<P, C, D>(Invariant2Instance<P>::invmap2(f, f_, g, g_, y)); };
        auto bwd = [f, f_, g, g_](const App2<P, C, D>& y) { return App2<P, A, B>(Invariant2Instance<P>::invmap2(f_, f, g_, g, y)); };
        return Profunctor::Cayley<H, P, C, D>{App<H, App2<P, C, D>>(InvariantInstance<H>::invmap(fwd, bwd, x.runCayley))};
    }
};
template <class P, class X, class Y>
struct Invariant2Instance<Profunctor::CoyonedaF<P, X, Y>> : Invariant2ByProfunctor<Profunctor::CoyonedaF<P, X, Y>> {};
template <class P, class X, class Y>
struct Invariant2Instance<Profunctor::EnvironmentF<P, X, Y>> : Invariant2ByProfunctor<Profunctor::EnvironmentF<P, X, Y>> {};
template <class P, class X, class Y, class Z>
struct Invariant2Instance<Profunctor::PastroF<P, X, Y, Z>> : Invariant2ByProfunctor<Profunctor::PastroF<P, X, Y, Z>> {};

template <class P, class F, class X, class Y, class A>
struct InvariantInstance<Partial<Profunctor::FreeMappingF<P, F, X, Y>, A>> : InvariantByProfunctorSecond<Profunctor::FreeMappingF<P, F, X, Y>> {};
template <class P, class F, class X, class Y>
struct Invariant2Instance<Profunctor::FreeMappingF<P, F, X, Y>> : Invariant2ByProfunctor<Profunctor::FreeMappingF<P, F, X, Y>> {};
template <class P, class F, class X, class Y, class A>
struct InvariantInstance<Partial<Profunctor::FreeTraversingF<P, F, X, Y>, A>> : InvariantByProfunctorSecond<Profunctor::FreeTraversingF<P, F, X, Y>> {};
template <class P, class F, class X, class Y>
struct Invariant2Instance<Profunctor::FreeTraversingF<P, F, X, Y>> : Invariant2ByProfunctor<Profunctor::FreeTraversingF<P, F, X, Y>> {};
template <class P, class R, class Nat, class A>
    requires Profunctor::Profunctor<R>
struct InvariantInstance<Partial<Profunctor::CotambaraF<P, R, Nat>, A>> : InvariantByProfunctorSecond<Profunctor::CotambaraF<P, R, Nat>> {};
template <class P, Profunctor::Profunctor R, class Nat>
struct Invariant2Instance<Profunctor::CotambaraF<P, R, Nat>> : Invariant2ByProfunctor<Profunctor::CotambaraF<P, R, Nat>> {};
template <class P, class R, class Nat, class A>
    requires Profunctor::Profunctor<R>
struct InvariantInstance<Partial<Profunctor::CotambaraSumF<P, R, Nat>, A>> : InvariantByProfunctorSecond<Profunctor::CotambaraSumF<P, R, Nat>> {};
template <class P, Profunctor::Profunctor R, class Nat>
struct Invariant2Instance<Profunctor::CotambaraSumF<P, R, Nat>> : Invariant2ByProfunctor<Profunctor::CotambaraSumF<P, R, Nat>> {};
template <class P, class X, class Y, class Z, class A>
struct InvariantInstance<Partial<Profunctor::PastroSumF<P, X, Y, Z>, A>> : InvariantByProfunctorSecond<Profunctor::PastroSumF<P, X, Y, Z>> {};
template <class P, class X, class Y, class Z>
struct Invariant2Instance<Profunctor::PastroSumF<P, X, Y, Z>> : Invariant2ByProfunctor<Profunctor::PastroSumF<P, X, Y, Z>> {};

// Yoneda p a b: dimap l r (Yoneda k) = Yoneda (\x y -> k (l . x) (y . r)).
template <class P, class Fn0>
struct Invariant2Instance<Profunctor::FieldTag2<Profunctor::Yoneda, P, Fn0>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1&&, F2 f_, G1 g, G2&&, const Profunctor::Yoneda<P, A, B, Fn0>& x) {
        using C = detail::Out<F1, A>;
        using D = detail::Out<G1, B>;
        auto h = [f_ = std::move(f_), g = std::move(g), run = x.runYoneda]<class X, class Y>(const Closure<C(const X&)>& l,
                                                                                           const Closure<Y(const D&)>& r) {
            return run(Closure<A(const X&)>([f_, l](const X& v) { return A(f_(l(v))); }),
                       Closure<Y(const B&)>([g, r](const B& b) { return r(D(g(b))); }));
        };
        return Profunctor::Yoneda<P, C, D, decltype(h)>{std::move(h)};
    }
};
template <class P, class A, class Fn0>
struct InvariantInstance<Profunctor::FieldTag<Profunctor::Yoneda, P, A, Fn0>> : InvariantByInvariant2<Profunctor::FieldTag2<Profunctor::Yoneda, P, Fn0>> {};

namespace detail {
// A function on the first component of a pair, on the Left of an Either, after a function, and
// under a functor's fmap.
template <class Fn>
auto onFirst(Fn f) {
    return [f = std::move(f)]<class A, class C>(const std::pair<A, C>& p) { return std::pair<Out<Fn, A>, C>(f(p.first), p.second); };
}
template <class Fn>
auto onLeft(Fn f) {
    return [f = std::move(f)]<class A, class C>(const Either<A, C>& e) {
        using R = Either<Out<Fn, A>, C>;
        return e.isLeft() ? R(Left<Out<Fn, A>>{f(e.left())}) : R(Right<C>{e.right()});
    };
}
template <class Fn>
auto after(Fn f) {
    return [f = std::move(f)]<class X, class A>(const Closure<A(const X&)>& k) {
        return Closure<Out<Fn, A>(const X&)>([f, k](const X& x) { return f(k(x)); });
    };
}
template <class F, class Fn>
auto under(Fn f) {
    return [f = std::move(f)](const auto& fa) { return FunctorInstance<F>::fmap(f, fa); };
}
// The callable of a type whose field answers a p for every type it is given: the same p
// mapped by invmap2 with the four functions lifted by Lift.
template <class P, class Run, class F1, class F2, class G1, class G2, class Lift>
auto liftedField(Run run, F1 f, F2 f_, G1 g, G2 g_, Lift lift) {
    return [run = std::move(run), f, f_, g, g_, lift]<class T>(std::type_identity<T> t) {
        return Invariant2Instance<P>::invmap2(lift(t, f), lift(t, f_), lift(t, g), lift(t, g_), run(t));
    };
}
} // namespace detail

#define QZ_INVARIANT_LIFTED_FIELD2(T, field, LIFT)                                                                                 \
    template <Invariant2 P, class Fn0>                                                                                             \
    struct Invariant2Instance<Profunctor::FieldTag2<Profunctor::T, P, Fn0>> {                                                    \
        template <class F1, class F2, class G1, class G2, class A, class B>                                                        \
        static auto invmap2(F1 f, F2 f_, G1 g, G2 g_, const Profunctor::T<P, A, B, Fn0>& x) {                                     \
            auto h = detail::liftedField<P>(x.field, std::move(f), std::move(f_), std::move(g), std::move(g_), LIFT);              \
            return Profunctor::T<P, detail::Out<F1, A>, detail::Out<G1, B>, decltype(h)>{std::move(h)};                            \
        }                                                                                                                          \
    };
#define QZ_INVARIANT_LIFTED_FIELD(T, field, LIFT)                                                                                  \
    QZ_INVARIANT_LIFTED_FIELD2(T, field, LIFT)                                                                                     \
    template <Invariant2 P, class A, class Fn0>                                                                                    \
    struct InvariantInstance<Profunctor::FieldTag<Profunctor::T, P, A, Fn0>> : InvariantByInvariant2<Profunctor::FieldTag2<Profunctor::T, P, Fn0>> {};
QZ_INVARIANT_LIFTED_FIELD(Tambara, runTambara, [](auto, const auto& fn) { return detail::onFirst(fn); })
QZ_INVARIANT_LIFTED_FIELD(TambaraSum, runTambaraSum, [](auto, const auto& fn) { return detail::onLeft(fn); })
QZ_INVARIANT_LIFTED_FIELD(ClosureP, runClosure, [](auto, const auto& fn) { return detail::after(fn); })
// CofreeMapping and CofreeTraversing map as two-argument types only: their one-argument form
// has no table of its own.
QZ_INVARIANT_LIFTED_FIELD2(CofreeMapping, runCofreeMapping,
                           []<class F>(std::type_identity<F>, const auto& fn) { return detail::under<F>(fn); })
QZ_INVARIANT_LIFTED_FIELD2(CofreeTraversing, runCofreeTraversing,
                           []<class F>(std::type_identity<F>, const auto& fn) { return detail::under<F>(fn); })
#undef QZ_INVARIANT_LIFTED_FIELD
#undef QZ_INVARIANT_LIFTED_FIELD2

// Copastro and CopastroSum: given r's tag and the transformation n, r's dimap f_ g over the
// old value at r and n.
#define QZ_INVARIANT_COPASTRO(T, field)                                                                                          \
    template <class P, class Fn0>                                                                                                \
    struct Invariant2Instance<Profunctor::FieldTag2<Profunctor::T, P, Fn0>> {                                                    \
        template <class F1, class F2, class G1, class G2, class A, class B>                                                      \
        static auto invmap2(F1&&, F2 f_, G1 g, G2&&, const Profunctor::T<P, A, B, Fn0>& x) {                                      \
            using C = detail::Out<F1, A>;                                                                                        \
            auto h = [f_ = std::move(f_), g = std::move(g), run = x.field]<class R, class Nat>(std::type_identity<R> r, const Nat& n) { \
                return Profunctor::ProfunctorInstance<R>::template dimap<C>(f_, g, run(r, n));                                   \
            };                                                                                                                   \
            return Profunctor::T<P, C, detail::Out<G1, B>, decltype(h)>{std::move(h)};                                           \
        }                                                                                                                        \
    };                                                                                                                           \
    template <class P, class A, class Fn0>                                                                                       \
    struct InvariantInstance<Profunctor::FieldTag<Profunctor::T, P, A, Fn0>> : InvariantByInvariant2<Profunctor::FieldTag2<Profunctor::T, P, Fn0>> {};
QZ_INVARIANT_COPASTRO(Copastro, runCopastro)
QZ_INVARIANT_COPASTRO(CopastroSum, runCopastroSum)
#undef QZ_INVARIANT_COPASTRO

} // namespace qz::Data::Functor::Invariant
