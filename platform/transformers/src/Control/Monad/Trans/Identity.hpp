#pragma once
// IdentityT: the inner monad unchanged, as a transformer.
#include "Control/Monad/Trans/Class.hpp"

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
    template <class A>
    static IdentityT<M, std::decay_t<A>> pure(A&& x) {
        return {M::pure(std::forward<A>(x))};
    }
    template <class A, class K>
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
