#pragma once
// Arrows built from other classes: Kleisli M A B, a function from A to an action of the monad M
// giving B (M a tag with Applicative and Monad instances, qz/Functor.hpp, as every monad tag
// is), and ArrowMonad P B, an arrow of P from the unit value, which is a monad when P is an
// ArrowApply.
//
// Kleisli arrows are a Category, Arrow, ArrowChoice and ArrowApply, and ArrowZero and ArrowPlus
// where M is a MonadPlus. Their effects run in the order of the composed arrows, f's before
// g's in split, fanout and their defaults. With the input fixed, Kleisli M A is a Functor,
// Applicative and Monad over its result (every operand reads the same input; effects left to
// right). Where M has a monadic fixed point (Control/Monad/Fix.hpp) they are an ArrowLoop: the
// fed-back value, of type Lazy<X>, is the second output of the very action that receives it,
// taken from the fixed point of that action; demanding it before the action has given its
// result raises NonTermination ("<<loop>>"). ArrowMonad is a Functor and Applicative over an
// Arrow (liftA2 runs the first arrow's effects first), a Monad over an ArrowApply and an
// Alternative over an ArrowPlus.
#include "Control/Monad/Fix.hpp"
#include "qz/Arrow.hpp"
#include "qz/Category.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <type_traits>
#include <utility>

namespace qz::Control::Arrow {

template <class M, class A, class B>
struct Kleisli {
    Closure<App<M, B>(const A&)> runKleisli;
};
template <class M>
struct KleisliF {
    template <class A, class B>
    using apply2 = Kleisli<M, A, B>;
};

// kleisli<M, A>(f): the arrow of f, a callable from A to an action of M.
template <class M, class A, class F>
auto kleisli(F f) {
    using MB = std::decay_t<std::invoke_result_t<F&, const A&>>;
    return Kleisli<M, A, ElemIn<M, MB>>{std::move(f)};
}

template <class P, class B>
struct ArrowMonad {
    App2<P, Unit, B> runArrowMonad;
};
template <class P>
struct ArrowMonadF {
    template <class B>
    using apply = ArrowMonad<P, B>;
};

} // namespace qz::Control::Arrow

namespace qz {

template <class M, class A, class B>
struct Tag2OfTrait<Control::Arrow::Kleisli<M, A, B>> {
    using type = Control::Arrow::KleisliF<M>;
};
template <class M, class A, class B>
struct TagOfTrait<Control::Arrow::Kleisli<M, A, B>> {
    using type = Partial<Control::Arrow::KleisliF<M>, A>;
};
template <class P, class B>
struct TagOfTrait<Control::Arrow::ArrowMonad<P, B>> {
    using type = Control::Arrow::ArrowMonadF<P>;
};

template <class M>
struct CategoryInstance<Control::Arrow::KleisliF<M>> {
    template <class A>
    static Control::Arrow::Kleisli<M, A, A> id() {
        return {[](const A& a) { return ApplicativeInstance<M>::pure(a); }};
    }
    template <class A, class B, class C>
    static Control::Arrow::Kleisli<M, A, C> compose(Control::Arrow::Kleisli<M, B, C> f, Control::Arrow::Kleisli<M, A, B> g) {
        return {[f = std::move(f), g = std::move(g)](const A& a) {
            return MonadInstance<M>::bind(g.runKleisli(a), [f](const B& b) { return f.runKleisli(b); });
        }};
    }
};

template <class M>
struct ArrowInstance<Control::Arrow::KleisliF<M>> : ArrowDefaults<Control::Arrow::KleisliF<M>> {
    template <class A, class F>
    static auto arr(F f) {
        using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
        return Control::Arrow::Kleisli<M, A, B>{[f = std::move(f)](const A& a) { return ApplicativeInstance<M>::pure(f(a)); }};
    }
    template <class D, class B, class C>
    static Control::Arrow::Kleisli<M, std::pair<B, D>, std::pair<C, D>> first(Control::Arrow::Kleisli<M, B, C> f) {
        return {[f = std::move(f)](const std::pair<B, D>& p) {
            return MonadInstance<M>::bind(f.runKleisli(p.first), [d = p.second](const C& c) { return ApplicativeInstance<M>::pure(std::pair<C, D>(c, d)); });
        }};
    }
    template <class D, class B, class C>
    static Control::Arrow::Kleisli<M, std::pair<D, B>, std::pair<D, C>> second(Control::Arrow::Kleisli<M, B, C> f) {
        return {[f = std::move(f)](const std::pair<D, B>& p) {
            return MonadInstance<M>::bind(f.runKleisli(p.second), [d = p.first](const C& c) { return ApplicativeInstance<M>::pure(std::pair<D, C>(d, c)); });
        }};
    }
    template <class B, class C, class B2, class C2>
    static Control::Arrow::Kleisli<M, std::pair<B, B2>, std::pair<C, C2>> split(Control::Arrow::Kleisli<M, B, C> f, Control::Arrow::Kleisli<M, B2, C2> g) {
        return {[f = std::move(f), g = std::move(g)](const std::pair<B, B2>& p) {
            return MonadInstance<M>::bind(f.runKleisli(p.first), [g, b2 = p.second](const C& c) {
                return MonadInstance<M>::bind(g.runKleisli(b2), [c](const C2& c2) { return ApplicativeInstance<M>::pure(std::pair<C, C2>(c, c2)); });
            });
        }};
    }
    template <class B, class C, class C2>
    static Control::Arrow::Kleisli<M, B, std::pair<C, C2>> fanout(Control::Arrow::Kleisli<M, B, C> f, Control::Arrow::Kleisli<M, B, C2> g) {
        return {[f = std::move(f), g = std::move(g)](const B& b) {
            return MonadInstance<M>::bind(f.runKleisli(b), [g, b](const C& c) {
                return MonadInstance<M>::bind(g.runKleisli(b), [c](const C2& c2) { return ApplicativeInstance<M>::pure(std::pair<C, C2>(c, c2)); });
            });
        }};
    }
};

template <class M>
struct ArrowChoiceInstance<Control::Arrow::KleisliF<M>> : ArrowChoiceDefaults<Control::Arrow::KleisliF<M>> {
    template <class D, class B, class C>
    static Control::Arrow::Kleisli<M, Either<B, D>, Either<C, D>> left(Control::Arrow::Kleisli<M, B, C> f) {
        return splitEither(std::move(f), CategoryInstance<Control::Arrow::KleisliF<M>>::template id<D>());
    }
    template <class D, class B, class C>
    static Control::Arrow::Kleisli<M, Either<D, B>, Either<D, C>> right(Control::Arrow::Kleisli<M, B, C> f) {
        return splitEither(CategoryInstance<Control::Arrow::KleisliF<M>>::template id<D>(), std::move(f));
    }
    template <class B, class C, class B2, class C2>
    static Control::Arrow::Kleisli<M, Either<B, B2>, Either<C, C2>> splitEither(Control::Arrow::Kleisli<M, B, C> f, Control::Arrow::Kleisli<M, B2, C2> g) {
        using E = Either<C, C2>;
        return {[f = std::move(f), g = std::move(g)](const Either<B, B2>& e) -> App<M, E> {
            if (e.isLeft()) return MonadInstance<M>::bind(f.runKleisli(e.left()), [](const C& c) { return ApplicativeInstance<M>::pure(E(Left<C>{c})); });
            return MonadInstance<M>::bind(g.runKleisli(e.right()), [](const C2& c) { return ApplicativeInstance<M>::pure(E(Right<C2>{c})); });
        }};
    }
    template <class B, class C, class D>
    static Control::Arrow::Kleisli<M, Either<B, C>, D> fanin(Control::Arrow::Kleisli<M, B, D> f, Control::Arrow::Kleisli<M, C, D> g) {
        return {[f = std::move(f), g = std::move(g)](const Either<B, C>& e) -> App<M, D> {
            return e.isLeft() ? f.runKleisli(e.left()) : g.runKleisli(e.right());
        }};
    }
};

template <class M>
struct ArrowApplyInstance<Control::Arrow::KleisliF<M>> {
    template <class B, class C>
    static Control::Arrow::Kleisli<M, std::pair<Control::Arrow::Kleisli<M, B, C>, B>, C> app() {
        return {[](const std::pair<Control::Arrow::Kleisli<M, B, C>, B>& p) { return p.first.runKleisli(p.second); }};
    }
};

template <class M>
    requires MonadPlus<M>
struct ArrowZeroInstance<Control::Arrow::KleisliF<M>> {
    template <class B, class C>
    static Control::Arrow::Kleisli<M, B, C> zeroArrow() {
        return {[](const B&) { return MonadPlusInstance<M>::template mzero<C>(); }};
    }
};
template <class M>
    requires MonadPlus<M>
struct ArrowPlusInstance<Control::Arrow::KleisliF<M>> {
    template <class A, class B>
    static Control::Arrow::Kleisli<M, A, B> plusArrow(Control::Arrow::Kleisli<M, A, B> f, Control::Arrow::Kleisli<M, A, B> g) {
        return {[f = std::move(f), g = std::move(g)](const A& a) { return MonadPlusInstance<M>::mplus(f.runKleisli(a), g.runKleisli(a)); }};
    }
};

// loop f b: the second component of f's result fed back into f, through M's fixed point.
template <Control::Monad::Fix::MonadFix M>
struct ArrowLoopInstance<Control::Arrow::KleisliF<M>> {
    template <class B, class C, class X>
    static Control::Arrow::Kleisli<M, B, C> loop(Control::Arrow::Kleisli<M, std::pair<B, Lazy<X>>, std::pair<C, Lazy<X>>> f) {
        using Out = std::pair<C, Lazy<X>>;
        return {[f = std::move(f)](const B& b) {
            auto fixed = Control::Monad::Fix::MonadFixInstance<M>::template mfix<Out>([f, b](const Lazy<Out>& y) {
                Lazy<X> fed([y] { return y.force().second.force(); });
                return f.runKleisli(std::pair<B, Lazy<X>>(b, std::move(fed)));
            });
            return App<M, C>(FunctorInstance<M>::fmap([](const Out& o) { return o.first; }, std::move(fixed)));
        }};
    }
};

// Kleisli M A over its result.
template <Functor M, class A>
struct FunctorInstance<Partial<Control::Arrow::KleisliF<M>, A>> : FunctorDefaults<Partial<Control::Arrow::KleisliF<M>, A>> {
    template <class Fn, class B>
    static auto fmap(Fn f, const Control::Arrow::Kleisli<M, A, B>& k) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const B&>>;
        return Control::Arrow::Kleisli<M, A, C>{
            [f = std::move(f), g = k.runKleisli](const A& a) { return App<M, C>(FunctorInstance<M>::fmap(f, g(a))); }};
    }
};
template <Applicative M, class A>
struct ApplicativeInstance<Partial<Control::Arrow::KleisliF<M>, A>> : ApplicativeDefaults<Partial<Control::Arrow::KleisliF<M>, A>> {
    template <class X>
    static auto pure(X&& x) {
        using V = std::decay_t<X>;
        return Control::Arrow::Kleisli<M, A, V>{[x = V(std::forward<X>(x))](const A&) { return App<M, V>(ApplicativeInstance<M>::pure(x)); }};
    }
    template <class Fn, class B>
    static auto ap(const Control::Arrow::Kleisli<M, A, Fn>& ff, const Control::Arrow::Kleisli<M, A, B>& k) {
        using C = std::decay_t<std::invoke_result_t<const Fn&, const B&>>;
        return Control::Arrow::Kleisli<M, A, C>{
            [ff, k](const A& a) { return App<M, C>(ApplicativeInstance<M>::ap(ff.runKleisli(a), k.runKleisli(a))); }};
    }
    template <class Fn, class B, class C>
    static auto liftA2(Fn h, const Control::Arrow::Kleisli<M, A, B>& f, const Control::Arrow::Kleisli<M, A, C>& g) {
        using D = std::decay_t<std::invoke_result_t<Fn&, const B&, const C&>>;
        return Control::Arrow::Kleisli<M, A, D>{[h = std::move(h), f, g](const A& a) {
            return App<M, D>(ApplicativeInstance<M>::liftA2(h, f.runKleisli(a), g.runKleisli(a)));
        }};
    }
};
// k >>= f: k's action at the input, then the action of f's arrow at the same input.
template <Monad M, class A>
struct MonadInstance<Partial<Control::Arrow::KleisliF<M>, A>> {
    template <class B, class Fn>
    static auto bind(const Control::Arrow::Kleisli<M, A, B>& k, Fn f) {
        using R = std::decay_t<std::invoke_result_t<Fn&, const B&>>;
        using C = detail::ArrowOut<Control::Arrow::KleisliF<M>, R>;
        return Control::Arrow::Kleisli<M, A, C>{[k, f = std::move(f)](const A& a) {
            return App<M, C>(MonadInstance<M>::bind(k.runKleisli(a), [f, a](const B& b) { return App<M, C>(f(b).runKleisli(a)); }));
        }};
    }
};

template <Arrow P>
struct FunctorInstance<Control::Arrow::ArrowMonadF<P>> : FunctorDefaults<Control::Arrow::ArrowMonadF<P>> {
    template <class Fn, class B>
    static auto fmap(Fn f, Control::Arrow::ArrowMonad<P, B> m) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const B&>>;
        return Control::Arrow::ArrowMonad<P, C>{
            CategoryInstance<P>::compose(ArrowInstance<P>::template arr<B>(std::move(f)), std::move(m.runArrowMonad))};
    }
};
template <Arrow P>
struct ApplicativeInstance<Control::Arrow::ArrowMonadF<P>> : ApplicativeDefaults<Control::Arrow::ArrowMonadF<P>> {
    template <class B>
    static auto pure(B&& x) {
        using V = std::decay_t<B>;
        return Control::Arrow::ArrowMonad<P, V>{ArrowInstance<P>::template arr<Unit>([x = V(std::forward<B>(x))](Unit) { return x; })};
    }
    // (x &&& y) >>> arr (uncurry f)
    template <class Fn, class B, class C>
    static auto liftA2(Fn f, Control::Arrow::ArrowMonad<P, B> x, Control::Arrow::ArrowMonad<P, C> y) {
        using D = std::decay_t<std::invoke_result_t<Fn&, const B&, const C&>>;
        auto both = ArrowInstance<P>::fanout(std::move(x.runArrowMonad), std::move(y.runArrowMonad));
        auto apply = ArrowInstance<P>::template arr<std::pair<B, C>>([f = std::move(f)](const std::pair<B, C>& p) { return f(p.first, p.second); });
        return Control::Arrow::ArrowMonad<P, D>{CategoryInstance<P>::compose(std::move(apply), std::move(both))};
    }
    template <class Fn, class B>
    static auto ap(Control::Arrow::ArrowMonad<P, Fn> ff, Control::Arrow::ArrowMonad<P, B> x) {
        return liftA2([](const Fn& f, const B& b) { return f(b); }, std::move(ff), std::move(x));
    }
};
// m >>= f = m >>> arr (\x -> (the arrow of f x, ())) >>> app
template <ArrowApply P>
struct MonadInstance<Control::Arrow::ArrowMonadF<P>> {
    template <class B, class K>
    static auto bind(Control::Arrow::ArrowMonad<P, B> m, K k) {
        using MC = std::decay_t<std::invoke_result_t<K&, const B&>>;
        using C = ElemIn<Control::Arrow::ArrowMonadF<P>, MC>;
        auto pick = ArrowInstance<P>::template arr<B>(
            [k = std::move(k)](const B& b) { return std::pair<App2<P, Unit, C>, Unit>(k(b).runArrowMonad, unit); });
        return Control::Arrow::ArrowMonad<P, C>{CategoryInstance<P>::compose(
            ArrowApplyInstance<P>::template app<Unit, C>(), CategoryInstance<P>::compose(std::move(pick), std::move(m.runArrowMonad)))};
    }
};
template <ArrowPlus P>
struct AlternativeInstance<Control::Arrow::ArrowMonadF<P>> {
    template <class B>
    static Control::Arrow::ArrowMonad<P, B> empty() {
        return {ArrowZeroInstance<P>::template zeroArrow<Unit, B>()};
    }
    template <class B>
    static Control::Arrow::ArrowMonad<P, B> alt(Control::Arrow::ArrowMonad<P, B> x, Control::Arrow::ArrowMonad<P, B> y) {
        return {ArrowPlusInstance<P>::plusArrow(std::move(x.runArrowMonad), std::move(y.runArrowMonad))};
    }
};

} // namespace qz
