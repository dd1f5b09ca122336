/*
 * Wraps an inner monad's action whose result is an optional, so that a chain of steps stops at the
 * first empty one. bind looks at the optional the inner action yields and runs the next step just
 * when it holds a value; the inner monad's own effects up to that point remain. Catching, folding
 * and traversing unwrap to the inner action and use the inner monad's operation there.
 */
#pragma once
// MaybeT m: a computation that may end early with Nothing.
#include "Control/Monad/Trans/Class.hpp"
#include "qz/Foldable.hpp"
#include "qz/Traversable.hpp"

#include <optional>

namespace qz::Control::Monad::Trans::Maybe {

template <class M, class A>
struct MaybeT {
    using value_type = A;
    App<M, std::optional<A>> runMaybeT;
};

template <class M>
struct MaybeTm {
    using Inner = M;
    template <class A>
    using apply = MaybeT<M, A>;
    template <class A>
    static MaybeT<M, std::decay_t<A>> pure(A&& x) {
        return {qz::pure<M>(std::optional<std::decay_t<A>>(std::forward<A>(x)))};
    }
    template <class A, class K>
    static auto bind(MaybeT<M, A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        using B = typename R::value_type;
        // The lambda's two returns must have one type, so an empty ma is rebuilt as an empty
        // optional of B, the next step's value type, instead of being passed on. k is not called
        // in that case, and the move out of *ma is reached just when ma holds a value.
        return Stack::deep([&] {
            return R{qz::MonadInstance<M>::bind(std::move(m.runMaybeT), [k = std::move(k)](std::optional<A> ma) {
                if (!ma) return qz::pure<M>(std::optional<B>());
                return k(std::move(*ma)).runMaybeT;
            })};
        });
    }
    template <class A>
    static MaybeT<M, A> lift(App<M, A> m) {
        return {qz::MonadInstance<M>::bind(std::move(m), [](A a) { return qz::pure<M>(std::optional<A>(std::move(a))); })};
    }
};

template <class M, class A>
App<M, std::optional<A>> runMaybeT(MaybeT<M, A> m) {
    // The explicit move is needed: a member of a parameter is not moved implicitly on return and
    // would be copied.
    return std::move(m.runMaybeT);
}
// The early end.
template <class M, class A>
MaybeT<M, A> nothing() {
    return {qz::pure<M>(std::optional<A>())};
}
// M appears in no argument, so the caller names it; A is deduced from x.
template <class M, class A>
MaybeT<M, A> hoistMaybe(std::optional<A> x) {
    return {qz::pure<M>(std::move(x))};
}
// The handler is wrapped so that c deals in inner actions alone. An empty optional is an ordinary
// result at that level, not a failure that h gets to see.
template <class Catch, class M, class A, class H>
MaybeT<M, A> liftCatch(Catch c, MaybeT<M, A> m, H h) {
    return {c(std::move(m.runMaybeT), [h = std::move(h)](const auto& e) { return h(e).runMaybeT; })};
}

} // namespace qz::Control::Monad::Trans::Maybe

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::Maybe::MaybeT<M, A>> {
    using type = qz::Control::Monad::Trans::Maybe::MaybeTm<M>;
};

// Foldable and Traversable when the inner monad's actions are: the Just values inside.
template <class M>
    requires qz::Foldable<qz::TagOf<qz::App<M, int>>>
struct qz::FoldableInstance<qz::Control::Monad::Trans::Maybe::MaybeTm<M>>
    : qz::FoldableDefaults<qz::Control::Monad::Trans::Maybe::MaybeTm<M>> {
    template <class A, class Fn>
    static bool each(const qz::Control::Monad::Trans::Maybe::MaybeT<M, A>& m, Fn&& f) {
        // An empty optional answers true without calling f, so it does not look like a false from
        // f.
        return qz::FoldableOf<qz::App<M, std::optional<A>>>::each(m.runMaybeT, [&f](const std::optional<A>& x) { return !x || f(*x); });
    }
};
template <class M>
    requires qz::Traversable<qz::TagOf<qz::App<M, int>>>
struct qz::TraversableInstance<qz::Control::Monad::Trans::Maybe::MaybeTm<M>>
    : qz::TraversableDefaults<qz::Control::Monad::Trans::Maybe::MaybeTm<M>> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Control::Monad::Trans::Maybe::MaybeT<M, A>& m) {
        using B = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        using T = qz::Control::Monad::Trans::Maybe::MaybeT<M, B>;
        // Traverses one layer down: an optional of A becomes a G of an optional of B. The outer
        // traverse then does the same through M, and fmap puts the MaybeT wrapper back inside G. f
        // is held by reference, so inner must not outlive this call.
        auto inner = [&f](const std::optional<A>& x) { return qz::TraversableInstance<qz::MaybeF>::template traverse<G>(f, x); };
        return qz::App<G, T>(qz::FunctorInstance<G>::fmap(
            [](qz::App<M, std::optional<B>> x) { return T{std::move(x)}; },
            qz::TraversableInstance<qz::TagOf<qz::App<M, std::optional<A>>>>::template traverse<G>(inner, m.runMaybeT)));
    }
};
