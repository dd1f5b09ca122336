#pragma once
// MaybeT m: a computation that may end early with Nothing.
#include "Control/Monad/Trans/Class.hpp"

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
        return {M::pure(std::optional<std::decay_t<A>>(std::forward<A>(x)))};
    }
    template <class A, class K>
    static auto bind(MaybeT<M, A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        using B = typename R::value_type;
        return R{M::bind(std::move(m.runMaybeT), [k = std::move(k)](std::optional<A> ma) {
            if (!ma) return M::pure(std::optional<B>());
            return k(std::move(*ma)).runMaybeT;
        })};
    }
    template <class A>
    static MaybeT<M, A> lift(App<M, A> m) {
        return {M::bind(std::move(m), [](A a) { return M::pure(std::optional<A>(std::move(a))); })};
    }
};

template <class M, class A>
App<M, std::optional<A>> runMaybeT(MaybeT<M, A> m) {
    return std::move(m.runMaybeT);
}
// The early end.
template <class M, class A>
MaybeT<M, A> nothing() {
    return {M::pure(std::optional<A>())};
}
template <class M, class A>
MaybeT<M, A> hoistMaybe(std::optional<A> x) {
    return {M::pure(std::move(x))};
}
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
