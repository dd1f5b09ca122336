#pragma once
// IdentityT: the inner monad unchanged, as a transformer.
#include "Control/Monad/Trans/Class.hpp"
#include "qz/Foldable.hpp"
#include "qz/Traversable.hpp"

namespace qz::Control::Monad::Trans::Identity {

template <class M, class A>
struct IdentityT {
    using value_type = A;
    App<M, A> runIdentityT;
};

template <class M>
struct IdentityTm {
    using Inner = M;
    template <class A>
    using apply = IdentityT<M, A>;
    // A monad only over a monad tag: over a comonad (a tree, a non-empty list) IdentityT is a
    // functor alone, through the table below.
    template <class A>
        requires requires(A&& x) { M::pure(std::forward<A>(x)); }
    static IdentityT<M, std::decay_t<A>> pure(A&& x) {
        return {M::pure(std::forward<A>(x))};
    }
    template <class A, class K>
        requires requires(A&& x) { M::pure(std::forward<A>(x)); }
    static auto bind(IdentityT<M, A> m, K k) -> std::invoke_result_t<K&, A> {
        return {M::bind(std::move(m.runIdentityT), [k = std::move(k)](A a) { return k(std::move(a)).runIdentityT; })};
    }
    template <class A>
    static IdentityT<M, A> lift(App<M, A> m) {
        return {std::move(m)};
    }
};

template <class M, class A>
App<M, A> runIdentityT(IdentityT<M, A> m) {
    return std::move(m.runIdentityT);
}
// mapIdentityT f m: f from App<M, A> to App<M2, B>.
template <class M2, class B, class F, class M, class A>
IdentityT<M2, B> mapIdentityT(F f, IdentityT<M, A> m) {
    return {f(std::move(m.runIdentityT))};
}
// liftCatch: a catch of the inner monad as one of IdentityT.
template <class Catch, class M, class A, class H>
IdentityT<M, A> liftCatch(Catch c, IdentityT<M, A> m, H h) {
    return {c(std::move(m.runIdentityT), [h = std::move(h)](const auto& e) { return h(e).runIdentityT; })};
}

} // namespace qz::Control::Monad::Trans::Identity

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::Identity::IdentityT<M, A>> {
    using type = qz::Control::Monad::Trans::Identity::IdentityTm<M>;
};

// Over an inner constructor that is a functor but no monad tag: the inner fmap, wrapped.
template <class M>
    requires(!qz::MonadTag<qz::Control::Monad::Trans::Identity::IdentityTm<M>> && qz::Functor<M>)
struct qz::FunctorInstance<qz::Control::Monad::Trans::Identity::IdentityTm<M>>
    : qz::FunctorDefaults<qz::Control::Monad::Trans::Identity::IdentityTm<M>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Control::Monad::Trans::Identity::IdentityT<M, A>& x) {
        auto inner = qz::FunctorInstance<M>::fmap(std::forward<Fn>(f), x.runIdentityT);
        using B = qz::ElemIn<M, decltype(inner)>;
        return qz::Control::Monad::Trans::Identity::IdentityT<M, B>{std::move(inner)};
    }
};

// Foldable and Traversable when the inner monad's actions are: those of the inner action.
template <class M>
    requires qz::Foldable<qz::TagOf<qz::App<M, int>>>
struct qz::FoldableInstance<qz::Control::Monad::Trans::Identity::IdentityTm<M>>
    : qz::FoldableDefaults<qz::Control::Monad::Trans::Identity::IdentityTm<M>> {
    template <class A, class Fn>
    static bool each(const qz::Control::Monad::Trans::Identity::IdentityT<M, A>& m, Fn&& f) {
        return qz::FoldableOf<qz::App<M, A>>::each(m.runIdentityT, f);
    }
};
template <class M>
    requires qz::Traversable<qz::TagOf<qz::App<M, int>>>
struct qz::TraversableInstance<qz::Control::Monad::Trans::Identity::IdentityTm<M>>
    : qz::TraversableDefaults<qz::Control::Monad::Trans::Identity::IdentityTm<M>> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Control::Monad::Trans::Identity::IdentityT<M, A>& m) {
        using B = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        using T = qz::Control::Monad::Trans::Identity::IdentityT<M, B>;
        return qz::App<G, T>(qz::FunctorInstance<G>::fmap(
            [](qz::App<M, B> x) { return T{std::move(x)}; },
            qz::TraversableInstance<qz::TagOf<qz::App<M, A>>>::template traverse<G>(f, m.runIdentityT)));
    }
};
