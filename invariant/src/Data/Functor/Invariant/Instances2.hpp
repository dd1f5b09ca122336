#pragma once
// Invariant2 instances, one specialisation per type:
//
//   bifunctor      bimap f g: Either, Arg, Tagged (pairs and tuples map their last two components
//                  by their own rule below)
//   profunctor     dimap f_ g: functions, Forget, WrappedProfunctor
//   constant       f on the stored first argument: Const, Constant, K1
//   component      each part through its own invmap: Kleisli, Star, Costar, Cokleisli, Clown, Joker,
//                  Biff, Tannen
//   invariant2     the inner bifunctors' own invmap2: Flip, the bifunctor Product and Sum
//   own rules      pairs and 3- to 5-tuples, Op, WrappedArrow, WrappedBifunctor
//
// Included at the end of Data/Functor/Invariant.hpp, and includes it, so that either comes with the
// other.
#include "Control/Applicative/WrappedArrow.hpp"
#include "Control/Arrow.hpp"
#include "Control/Comonad/Cokleisli.hpp"
#include "Data/Bifunctor/Types.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Constant.hpp"
#include "Data/Functor/Contravariant.hpp"
#include "Data/Functor/Invariant.hpp"
#include "Data/Profunctor.hpp"
#include "Data/Semigroup.hpp"
#include "qz/Bifunctor.hpp"
#include "qz/Category.hpp"
#include "qz/GenericRep.hpp"

#include <tuple>
#include <type_traits>
#include <utility>

namespace qz::Data::Functor::Invariant {

namespace detail {
template <class Fn, class A>
using Res2 = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
// The reader of an H c that maps the structure back with H's own invmap, reads it with x and
// maps the result forward: the body Costar and Cokleisli share.
template <class H, class A, class C, class D, class F1, class F2, class G1, class X>
auto costarBody(F1 f, F2 f_, G1 g, X x) {
    return [f = std::move(f), f_ = std::move(f_), g = std::move(g), x = std::move(x)](const App<H, C>& w) {
        return D(g(x(App<H, A>(InvariantInstance<H>::invmap(f_, f, w)))));
    };
}
}

template <>
struct Invariant2Instance<EitherF> : Invariant2ByBifunctor<EitherF> {};
template <>
struct Invariant2Instance<Semigroup::ArgF> : Invariant2ByBifunctor<Semigroup::ArgF> {};
template <>
struct Invariant2Instance<Tagged::TaggedF> : Invariant2ByBifunctor<Tagged::TaggedF> {};
template <>
struct Invariant2Instance<FunctionF> : Invariant2ByProfunctor<FunctionF> {};
template <class R>
struct Invariant2Instance<Profunctor::ForgetF<R>> : Invariant2ByProfunctor<Profunctor::ForgetF<R>> {};
template <Profunctor::Profunctor P>
struct Invariant2Instance<WrappedProfunctorF<P>> : Invariant2ByProfunctor<WrappedProfunctorF<P>> {};
template <qz::Bifunctor P>
struct Invariant2Instance<Bifunctor::WrappedBifunctorF<P>> {
    template <class F1, class F2, class G1, class G2, class X>
    static auto invmap2(F1&& f, F2&&, G1&& g, G2&&, const X& x) {
        auto y = BifunctorInstance<P>::bimap(std::forward<F1>(f), std::forward<G1>(g), x.unwrapBifunctor);
        using Y = decltype(y);
        return Bifunctor::WrappedBifunctor<P, Profunctor::InputOf<P, Y>, Profunctor::OutputOf<P, Y>>{std::move(y)};
    }
};

// Pairs and tuples: the leading components kept, f and g on the last two.
template <>
struct Invariant2Instance<PairF> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1&& f, F2&&, G1&& g, G2&&, const std::pair<A, B>& x) {
        return std::pair<detail::Res2<F1, A>, detail::Res2<G1, B>>(f(x.first), g(x.second));
    }
};
template <class... Lead>
    requires(sizeof...(Lead) >= 1 && sizeof...(Lead) <= 3)
struct Invariant2Instance<Tuple2F<Lead...>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1&& f, F2&&, G1&& g, G2&&, const std::tuple<Lead..., A, B>& x) {
        constexpr std::size_t n = sizeof...(Lead);
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::tuple<Lead..., detail::Res2<F1, A>, detail::Res2<G1, B>>(std::get<I>(x)..., f(std::get<n>(x)), g(std::get<n + 1>(x)));
        }(std::index_sequence_for<Lead...>{});
    }
};

// Constant family: f on the stored first argument; f_, g and g_ never used.
template <>
struct Invariant2Instance<Const::ConstF> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1&& f, F2&&, G1&&, G2&&, const Const::Const<A, B>& x) {
        return Const::Const<detail::Res2<F1, A>, detail::Res2<G1, B>>{f(x.getConst)};
    }
};
template <>
struct Invariant2Instance<Constant::ConstantF> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1&& f, F2&&, G1&&, G2&&, const Constant::Constant<A, B>& x) {
        return Constant::Constant<detail::Res2<F1, A>, detail::Res2<G1, B>>{f(x.getConstant)};
    }
};
template <class I>
struct K1F2 {
    template <class C, class P>
    using apply2 = Generics::K1<I, C, P>;
};
template <class I>
struct Invariant2Instance<K1F2<I>> {
    template <class F1, class F2, class G1, class G2, class C, class P>
    static auto invmap2(F1&& f, F2&&, G1&&, G2&&, const Generics::K1<I, C, P>& x) {
        return Generics::K1<I, detail::Res2<F1, C>, detail::Res2<G1, P>>{f(x.unK1)};
    }
};

// Op: its first argument is the output, the second the input: f . x . g_.
template <>
struct Invariant2Instance<Contravariant::OpF2> {
    template <class F1, class F2, class G1, class G2, class R, class A>
    static auto invmap2(F1 f, F2&&, G1&&, G2 g_, const Contravariant::Op<R, A>& x) {
        using C = detail::Res2<F1, R>;
        using D = detail::Res2<G1, A>;
        return Contravariant::Op<C, D>{[f = std::move(f), g_ = std::move(g_), x = x.getOp](const D& d) { return C(f(x(A(g_(d))))); }};
    }
};

// WrappedArrow arr (the standard library's and the profunctor library's): arr g . (x . arr f_),
// the inner composite first.
namespace detail {
template <template <class, class, class> class Wrap, class P>
struct WrappedArrowInvariant2 {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1&&, F2 f_, G1 g, G2&&, const Wrap<P, A, B>& x) {
        using C = detail::Res2<F1, A>;
        auto inner = CategoryInstance<P>::compose(x.unwrapArrow, ArrowInstance<P>::template arr<C>(std::move(f_)));
        auto y = CategoryInstance<P>::compose(ArrowInstance<P>::template arr<B>(std::move(g)), std::move(inner));
        return Wrap<P, C, detail::Res2<G1, B>>{std::move(y)};
    }
};
} // namespace detail
template <Arrow P>
struct Invariant2Instance<Control::Applicative::WrappedArrowF<P>> : detail::WrappedArrowInvariant2<Control::Applicative::WrappedArrow, P> {};
template <Arrow P>
struct Invariant2Instance<qz::Data::Profunctor::WrappedArrowF<P>> : detail::WrappedArrowInvariant2<qz::Data::Profunctor::WrappedArrow, P> {};

// Kleisli m and Star h: c -> invmap g g_ (x (f_ c)), m's invmap g g_ formed once.
template <Invariant M>
struct Invariant2Instance<Control::Arrow::KleisliF<M>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1&&, F2 f_, G1 g, G2 g_, const Control::Arrow::Kleisli<M, A, B>& x) {
        using C = detail::Res2<F1, A>;
        using D = detail::Res2<G1, B>;
        return Control::Arrow::Kleisli<M, C, D>{[f_ = std::move(f_), g = std::move(g), g_ = std::move(g_), x = x.runKleisli](const C& c) {
            return App<M, D>(InvariantInstance<M>::invmap(g, g_, x(A(f_(c)))));
        }};
    }
};
template <Invariant H>
struct Invariant2Instance<Profunctor::StarF<H>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1&&, F2 f_, G1 g, G2 g_, const Profunctor::Star<H, A, B>& x) {
        using C = detail::Res2<F1, A>;
        using D = detail::Res2<G1, B>;
        return Profunctor::Star<H, C, D>{[f_ = std::move(f_), g = std::move(g), g_ = std::move(g_), x = x.runStar](const C& c) {
            return App<H, D>(InvariantInstance<H>::invmap(g, g_, x(A(f_(c)))));
        }};
    }
};
// Costar h: w -> g (x (invmap f_ f w)).
template <Invariant H>
struct Invariant2Instance<Profunctor::CostarF<H>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1 f, F2 f_, G1 g, G2&&, const Profunctor::Costar<H, A, B>& x) {
        using C = detail::Res2<F1, A>;
        using D = detail::Res2<G1, B>;
        return Profunctor::Costar<H, C, D>{detail::costarBody<H, A, C, D>(std::move(f), std::move(f_), std::move(g), x.runCostar)};
    }
};
// Cokleisli w, as Costar: w -> g (x (invmap f_ f w)).
template <Invariant W>
struct Invariant2Instance<Control::Comonad::CokleisliF<W>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1 f, F2 f_, G1 g, G2&&, const Control::Comonad::Cokleisli<W, A, B>& x) {
        using C = detail::Res2<F1, A>;
        using D = detail::Res2<G1, B>;
        return Control::Comonad::Cokleisli<W, C, D>{detail::costarBody<W, A, C, D>(std::move(f), std::move(f_), std::move(g), x.runCokleisli)};
    }
};
template <Invariant H>
struct Invariant2Instance<Bifunctor::ClownF<H>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1&& f, F2&& f_, G1&&, G2&&, const Bifunctor::Clown<H, A, B>& x) {
        using C = detail::Res2<F1, A>;
        return Bifunctor::Clown<H, C, detail::Res2<G1, B>>{App<H, C>(InvariantInstance<H>::invmap(std::forward<F1>(f), std::forward<F2>(f_), x.runClown))};
    }
};
template <Invariant K>
struct Invariant2Instance<Bifunctor::JokerF<K>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1&&, F2&&, G1&& g, G2&& g_, const Bifunctor::Joker<K, A, B>& x) {
        using D = detail::Res2<G1, B>;
        return Bifunctor::Joker<K, detail::Res2<F1, A>, D>{App<K, D>(InvariantInstance<K>::invmap(std::forward<G1>(g), std::forward<G2>(g_), x.runJoker))};
    }
};
// Biff p h k: p's invmap2 with h's invmap both ways on the first argument, k's on the second.
template <Invariant2 P, Invariant H, Invariant K>
struct Invariant2Instance<Bifunctor::BiffF<P, H, K>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(const F1& f, const F2& f_, const G1& g, const G2& g_, const Bifunctor::Biff<P, H, K, A, B>& x) {
        using C = detail::Res2<F1, A>;
        using D = detail::Res2<G1, B>;
        auto hf = [f, f_](const App<H, A>& y) { return App<H, C>(InvariantInstance<H>::invmap(f, f_, y)); };
        auto hb = [f, f_](const App<H, C>& y) { return App<H, A>(InvariantInstance<H>::invmap(f_, f, y)); };
        auto kf = [g, g_](const App<K, B>& y) { return App<K, D>(InvariantInstance<K>::invmap(g, g_, y)); };
        auto kb = [g, g_](const App<K, D>& y) { return App<K, B>(InvariantInstance<K>::invmap(g_, g, y)); };
        return Bifunctor::Biff<P, H, K, C, D>{App2<P, App<H, C>, App<K, D>>(Invariant2Instance<P>::invmap2(hf, hb, kf, kb, x.runBiff))};
    }
};
// Tannen h p: h's invmap with p's invmap2 forward and backward.
template <Invariant H, Invariant2 P>
struct Invariant2Instance<Bifunctor::TannenF<H, P>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(const F1& f, const F2& f_, const G1& g, const G2& g_, const Bifunctor::Tannen<H, P, A, B>& x) {
        using C = detail::Res2<F1, A>;
        using D = detail::Res2<G1, B>;
        auto fwd = [f, f_, g, g_](const App2<P, A, B>& y) { return App2<P, C, D>(Invariant2Instance<P>::invmap2(f, f_, g, g_, y)); };
        auto bwd = [f, f_, g, g_](const App2<P, C, D>& y) { return App2<P, A, B>(Invariant2Instance<P>::invmap2(f_, f, g_, g, y)); };
        return Bifunctor::Tannen<H, P, C, D>{App<H, App2<P, C, D>>(InvariantInstance<H>::invmap(fwd, bwd, x.runTannen))};
    }
};
template <Invariant2 P>
struct Invariant2Instance<Bifunctor::FlipF<P>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(F1&& f, F2&& f_, G1&& g, G2&& g_, const Bifunctor::Flip<P, A, B>& x) {
        using C = detail::Res2<F1, A>;
        using D = detail::Res2<G1, B>;
        return Bifunctor::Flip<P, C, D>{App2<P, D, C>(Invariant2Instance<P>::invmap2(std::forward<G1>(g), std::forward<G2>(g_), std::forward<F1>(f),
                                                                                    std::forward<F2>(f_), x.runFlip))};
    }
};
template <Invariant2 P, Invariant2 Q>
struct Invariant2Instance<Bifunctor::ProductF<P, Q>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(const F1& f, const F2& f_, const G1& g, const G2& g_, const Bifunctor::Product<P, Q, A, B>& x) {
        using C = detail::Res2<F1, A>;
        using D = detail::Res2<G1, B>;
        return Bifunctor::Product<P, Q, C, D>::Pair(App2<P, C, D>(Invariant2Instance<P>::invmap2(f, f_, g, g_, x.first)),
                                                    App2<Q, C, D>(Invariant2Instance<Q>::invmap2(f, f_, g, g_, x.second)));
    }
};
template <Invariant2 P, Invariant2 Q>
struct Invariant2Instance<Bifunctor::SumF<P, Q>> {
    template <class F1, class F2, class G1, class G2, class A, class B>
    static auto invmap2(const F1& f, const F2& f_, const G1& g, const G2& g_, const Bifunctor::Sum<P, Q, A, B>& x) {
        using C = detail::Res2<F1, A>;
        using D = detail::Res2<G1, B>;
        using S = Bifunctor::Sum<P, Q, C, D>;
        if (x.isL2()) return S::L2(App2<P, C, D>(Invariant2Instance<P>::invmap2(f, f_, g, g_, x.l2())));
        return S::R2(App2<Q, C, D>(Invariant2Instance<Q>::invmap2(f, f_, g, g_, x.r2())));
    }
};

} // namespace qz::Data::Functor::Invariant

template <class I, class C, class P>
struct qz::Tag2OfTrait<qz::Generics::K1<I, C, P>> {
    using type = qz::Data::Functor::Invariant::K1F2<I>;
};
