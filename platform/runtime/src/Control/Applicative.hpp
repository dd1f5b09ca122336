/*
 * Gives lists and monads a second set of class instances by wrapping them in one-field structs.
 * Each wrapper has a constructor tag, and the TagOfTrait specialisations lead from a wrapped value
 * back to that tag, under which the instances are registered. The ZipList instances unwrap, work
 * on the plain lazy list and wrap again, with the two helpers in detail doing the
 * position-by-position work. The WrappedMonad instances reach the inner monad only through its
 * bind and pure, so its own Functor and ap are not consulted.
 */
#pragma once
// Applicative wrappers: ZipList, a lazy list whose applicative combines elements position by
// position (pure repeats its value forever, liftA2 zips, stopping at the shorter list), and
// WrappedMonad, a monad seen through its applicative and functor derived from bind and pure.
#include "qz/List.hpp"
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"

#include <type_traits>
#include <utility>

namespace qz::Control::Applicative {

template <class A>
struct ZipList {
    List<A> getZipList;
};
struct ZipListF {
    template <class A>
    using apply = ZipList<A>;
};

// M is a monad tag (or a constructor with Monad tables).
template <class M, class A>
struct WrappedMonad {
    App<M, A> unwrapMonad;
};
template <class M>
struct WrappedMonadF {
    template <class A>
    using apply = WrappedMonad<M, A>;
};

namespace detail {
// Each call builds one deferred cell, and the tail is another deferred call, so unending lists can
// be zipped. f is copied into every cell and called through a const capture, so it must be
// copyable and callable as const.
template <class C, class F, class A, class B>
List<C> zipWith(F f, List<A> xs, List<B> ys) {
    return List<C>::defer([f = std::move(f), xs = std::move(xs), ys = std::move(ys)]() -> List<C> {
        const auto& s = xs.uncons();
        if (!s) return List<C>();
        // ys is looked at only once xs has proved non-empty, so an empty xs ends the result
        // without forcing ys.
        const auto& t = ys.uncons();
        if (!t) return List<C>();
        // f runs when this cell is demanded, not when its element is later read.
        return List<C>::cons(f(s->first, t->first), zipWith<C>(f, s->second, t->second));
    });
}
// xs ++ drop (length xs) ys, lazily: ys loses one element for each element of xs.
template <class A>
List<A> padWith(List<A> xs, List<A> ys) {
    return List<A>::defer([xs = std::move(xs), ys = std::move(ys)]() -> List<A> {
        const auto& s = xs.uncons();
        // Once xs is used up, what remains of ys is the rest of the result: [1,2] padded with
        // [10,20,30,40] gives [1,2,30,40].
        if (!s) return ys;
        const auto& t = ys.uncons();
        // A ys that runs out first is replaced by an empty list, so the rest of xs still comes
        // through: [1,2,3] with [9] gives [1,2,3].
        return List<A>::cons(s->first, padWith(s->second, t ? t->second : List<A>()));
    });
}
} // namespace detail

} // namespace qz::Control::Applicative

template <class A>
struct qz::TagOfTrait<qz::Control::Applicative::ZipList<A>> {
    using type = qz::Control::Applicative::ZipListF;
};
template <class M, class A>
struct qz::TagOfTrait<qz::Control::Applicative::WrappedMonad<M, A>> {
    using type = qz::Control::Applicative::WrappedMonadF<M>;
};

template <>
struct qz::FunctorInstance<qz::Control::Applicative::ZipListF> : qz::FunctorDefaults<qz::Control::Applicative::ZipListF> {
    template <class Fn, class A>
    static auto fmap(Fn f, const qz::Control::Applicative::ZipList<A>& xs) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        // B is the decayed result type, so an f that returns a reference still fills the list with
        // values.
        return qz::Control::Applicative::ZipList<B>{qz::map<A, Fn, B>(std::move(f), xs.getZipList)};
    }
};
template <>
struct qz::ApplicativeInstance<qz::Control::Applicative::ZipListF> : qz::ApplicativeDefaults<qz::Control::Applicative::ZipListF> {
    template <class A>
    static qz::Control::Applicative::ZipList<std::decay_t<A>> pure(A&& a) {
        // The list has to be unending: liftA2 stops at the shorter side, so any finite length here
        // would cut off longer lists combined with it.
        return {qz::repeat<std::decay_t<A>>(std::forward<A>(a))};
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn f, const qz::Control::Applicative::ZipList<A>& xs, const qz::Control::Applicative::ZipList<B>& ys) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        return qz::Control::Applicative::ZipList<C>{qz::Control::Applicative::detail::zipWith<C>(std::move(f), xs.getZipList, ys.getZipList)};
    }
    template <class Fn, class A>
    static auto ap(const qz::Control::Applicative::ZipList<Fn>& fs, const qz::Control::Applicative::ZipList<A>& xs) {
        // Functions meet arguments by position, not in every combination: [+1, *2] applied to
        // [10,20,30] gives [11,40], and the 30 is dropped.
        return liftA2([](const Fn& f, const A& x) { return f(x); }, fs, xs);
    }
};
template <>
struct qz::AlternativeInstance<qz::Control::Applicative::ZipListF> {
    template <class A>
    static qz::Control::Applicative::ZipList<A> empty() {
        // The empty list is neutral for alt on both sides, since padWith then returns the other
        // list's elements unchanged.
        return {};
    }
    template <class A>
    static qz::Control::Applicative::ZipList<A> alt(const qz::Control::Applicative::ZipList<A>& xs,
                                                     const qz::Control::Applicative::ZipList<A>& ys) {
        return {qz::Control::Applicative::detail::padWith(xs.getZipList, ys.getZipList)};
    }
};
template <>
struct qz::FoldableInstance<qz::Control::Applicative::ZipListF> : qz::FoldableDefaults<qz::Control::Applicative::ZipListF> {
    template <class A, class Fn>
    static bool each(const qz::Control::Applicative::ZipList<A>& xs, Fn&& f) {
        return qz::FoldableInstance<qz::LazyListF>::each(xs.getZipList, f);
    }
    template <class Fn, class B, class A>
    static B foldrLazy(Fn&& f, qz::Lazy<B> z, const qz::Control::Applicative::ZipList<A>& xs) {
        // z is handed on still deferred, so delegating does not force the fold's end value.
        return qz::FoldableInstance<qz::LazyListF>::foldrLazy(std::forward<Fn>(f), std::move(z), xs.getZipList);
    }
};
template <>
struct qz::TraversableInstance<qz::Control::Applicative::ZipListF> : qz::TraversableDefaults<qz::Control::Applicative::ZipListF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Control::Applicative::ZipList<A>& xs) {
        return qz::traverseWith<G, qz::Control::Applicative::ZipListF>(f, xs, [](auto ys) {
            using B = typename std::decay_t<decltype(ys)>::value_type;
            // The results arrive as a complete vector before the list is rebuilt, so the traversed
            // list must be finite; one made by pure is not.
            return qz::Control::Applicative::ZipList<B>{qz::List<B>::fromVector(std::move(ys))};
        });
    }
};

template <qz::Monad M>
struct qz::FunctorInstance<qz::Control::Applicative::WrappedMonadF<M>>
    : qz::FunctorDefaults<qz::Control::Applicative::WrappedMonadF<M>> {
    template <class Fn, class A>
    static auto fmap(Fn f, const qz::Control::Applicative::WrappedMonad<M, A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        // Converting pure's result to App<M, B> gives the continuation the exact action type that
        // the wrapper stores.
        return qz::Control::Applicative::WrappedMonad<M, B>{qz::MonadInstance<M>::bind(
            x.unwrapMonad, [f = std::move(f)](const A& a) { return qz::App<M, B>(qz::ApplicativeInstance<M>::pure(f(a))); })};
    }
};
template <qz::Monad M>
struct qz::ApplicativeInstance<qz::Control::Applicative::WrappedMonadF<M>>
    : qz::ApplicativeDefaults<qz::Control::Applicative::WrappedMonadF<M>> {
    template <class A>
    static auto pure(A&& a) {
        using B = std::decay_t<A>;
        return qz::Control::Applicative::WrappedMonad<M, B>{qz::App<M, B>(qz::ApplicativeInstance<M>::pure(std::forward<A>(a)))};
    }
    // mf >>= \f -> mx >>= \x -> return (f x)
    template <class Fn, class A>
    static auto ap(const qz::Control::Applicative::WrappedMonad<M, Fn>& ff, const qz::Control::Applicative::WrappedMonad<M, A>& x) {
        using B = std::decay_t<std::invoke_result_t<const Fn&, const A&>>;
        // The effects of ff come before those of x. mx and f are captured by value because M may
        // run the continuations after ap has returned, when references to its parameters would
        // dangle.
        return qz::Control::Applicative::WrappedMonad<M, B>{qz::MonadInstance<M>::bind(ff.unwrapMonad, [mx = x.unwrapMonad](const Fn& f) {
            return qz::App<M, B>(
                qz::MonadInstance<M>::bind(mx, [f](const A& a) { return qz::App<M, B>(qz::ApplicativeInstance<M>::pure(f(a))); }));
        })};
    }
};
template <qz::Monad M>
struct qz::MonadInstance<qz::Control::Applicative::WrappedMonadF<M>> {
    // k must return a WrappedMonad over the same M; ElemIn takes the new element type B from that
    // result.
    template <class A, class K>
    static auto bind(const qz::Control::Applicative::WrappedMonad<M, A>& x, K k) {
        using R = std::decay_t<std::invoke_result_t<K&, const A&>>;
        using B = qz::ElemIn<qz::Control::Applicative::WrappedMonadF<M>, R>;
        // The continuation strips the wrapper from k's result, because M's bind expects a plain
        // action of M; the wrapper is put back once, around the whole.
        return qz::Control::Applicative::WrappedMonad<M, B>{
            qz::MonadInstance<M>::bind(x.unwrapMonad, [k = std::move(k)](const A& a) { return k(a).unwrapMonad; })};
    }
};
