#pragma once
// ExceptT e m: a computation that may end early with a Left value, which then passes through
// every later step unchanged.
#include "Control/Monad/Trans/Class.hpp"
#include "qz/Foldable.hpp"
#include "qz/Traversable.hpp"

namespace qz::Control::Monad::Trans::Except {

template <class E, class M, class A>
struct ExceptT {
    using value_type = A;
    App<M, Either<E, A>> runExceptT;
};

template <class E, class M>
struct ExceptTm {
    using Inner = M;
    template <class A>
    using apply = ExceptT<E, M, A>;
    template <class A>
    static ExceptT<E, M, std::decay_t<A>> pure(A&& x) {
        return {qz::pure<M>(Either<E, std::decay_t<A>>(Right<std::decay_t<A>>{std::forward<A>(x)}))};
    }
    // GCC 12 at -O2 takes the move of the Either that bind hands to a base that binds at once
    // (Identity) for a read of an alternative never made (-Wmaybe-uninitialized).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    template <class A, class K>
    static auto bind(ExceptT<E, M, A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        using B = typename R::value_type;
        return Stack::deep([&] {
            return R{qz::MonadInstance<M>::bind(std::move(m.runExceptT), [k = std::move(k)](Either<E, A> ea) {
                if (ea.isLeft()) return qz::pure<M>(Either<E, B>(Left<E>{std::move(ea.left())}));
                return k(std::move(ea.right())).runExceptT;
            })};
        });
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    template <class A>
    static ExceptT<E, M, A> lift(App<M, A> m) {
        return {qz::MonadInstance<M>::bind(std::move(m), [](A a) { return qz::pure<M>(Either<E, A>(Right<A>{std::move(a)})); })};
    }
};

template <class E, class M, class A>
App<M, Either<E, A>> runExceptT(ExceptT<E, M, A> m) {
    return std::move(m.runExceptT);
}
// except: an Either as an action.
template <class M, class E, class A>
ExceptT<E, M, A> except(Either<E, A> e) {
    return {qz::pure<M>(std::move(e))};
}
// throwE
template <class A, class M, class E>
ExceptT<E, M, A> throwE(E e) {
    return {qz::pure<M>(Either<E, A>(Left<E>{std::move(e)}))};
}
// catchE m h: h runs on a Left of m; a Right passes through.
template <class E2, class E, class M, class A, class H>
ExceptT<E2, M, A> catchE(ExceptT<E, M, A> m, H h) {
    return {qz::MonadInstance<M>::bind(std::move(m.runExceptT), [h = std::move(h)](Either<E, A> ea) {
        if (ea.isLeft()) return h(std::move(ea.left())).runExceptT;
        return qz::pure<M>(Either<E2, A>(Right<A>{std::move(ea.right())}));
    })};
}
// withExceptT f m
template <class E2, class E, class M, class A, class F>
ExceptT<E2, M, A> withExceptT(F f, ExceptT<E, M, A> m) {
    return {qz::MonadInstance<M>::bind(std::move(m.runExceptT), [f = std::move(f)](Either<E, A> ea) {
        if (ea.isLeft()) return qz::pure<M>(Either<E2, A>(Left<E2>{f(std::move(ea.left()))}));
        return qz::pure<M>(Either<E2, A>(Right<A>{std::move(ea.right())}));
    })};
}
// mapExceptT f m: f from App<M, Either<E, A>> to App<M2, Either<E2, B>>.
template <class M2, class E2, class B, class E, class M, class A, class F>
ExceptT<E2, M2, B> mapExceptT(F f, ExceptT<E, M, A> m) {
    return {f(std::move(m.runExceptT))};
}
template <class Catch, class E, class M, class A, class H>
ExceptT<E, M, A> liftCatch(Catch c, ExceptT<E, M, A> m, H h) {
    return {c(std::move(m.runExceptT), [h = std::move(h)](const auto& e) { return h(e).runExceptT; })};
}

} // namespace qz::Control::Monad::Trans::Except

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class E, class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::Except::ExceptT<E, M, A>> {
    using type = qz::Control::Monad::Trans::Except::ExceptTm<E, M>;
};

// Foldable and Traversable when the inner monad's actions are: the Right values inside.
template <class E, class M>
    requires qz::Foldable<qz::TagOf<qz::App<M, int>>>
struct qz::FoldableInstance<qz::Control::Monad::Trans::Except::ExceptTm<E, M>>
    : qz::FoldableDefaults<qz::Control::Monad::Trans::Except::ExceptTm<E, M>> {
    template <class A, class Fn>
    static bool each(const qz::Control::Monad::Trans::Except::ExceptT<E, M, A>& m, Fn&& f) {
        return qz::FoldableOf<qz::App<M, qz::Either<E, A>>>::each(m.runExceptT,
                                                                  [&f](const qz::Either<E, A>& x) { return x.isLeft() || f(x.right()); });
    }
};
template <class E, class M>
    requires qz::Traversable<qz::TagOf<qz::App<M, int>>>
struct qz::TraversableInstance<qz::Control::Monad::Trans::Except::ExceptTm<E, M>>
    : qz::TraversableDefaults<qz::Control::Monad::Trans::Except::ExceptTm<E, M>> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Control::Monad::Trans::Except::ExceptT<E, M, A>& m) {
        using B = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        using T = qz::Control::Monad::Trans::Except::ExceptT<E, M, B>;
        auto inner = [&f](const qz::Either<E, A>& x) {
            return qz::TraversableInstance<qz::Partial<qz::EitherF, E>>::template traverse<G>(f, x);
        };
        return qz::App<G, T>(qz::FunctorInstance<G>::fmap(
            [](qz::App<M, qz::Either<E, B>> x) { return T{std::move(x)}; },
            qz::TraversableInstance<qz::TagOf<qz::App<M, qz::Either<E, A>>>>::template traverse<G>(inner, m.runExceptT)));
    }
};
