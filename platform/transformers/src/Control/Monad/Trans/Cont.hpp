#pragma once
// ContT r m: a computation in continuation-passing style with answer type App<M, R>.
#include "Control/Monad/Trans/Class.hpp"

namespace qz::Control::Monad::Trans::Cont {

template <class R, class M, class A>
struct ContT {
    using value_type = A;
    using K = std::function<App<M, R>(A)>;
    std::function<App<M, R>(K)> runContT;
};

template <class R, class M>
struct ContTm {
    using Inner = M;
    template <class A>
    using apply = ContT<R, M, A>;
    template <class A>
    static ContT<R, M, std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        return {[x = B(std::forward<A>(x))](typename ContT<R, M, B>::K k) { return k(x); }};
    }
    template <class A, class K>
    static auto bind(ContT<R, M, A> m, K f) -> std::invoke_result_t<K&, A> {
        using Res = std::invoke_result_t<K&, A>;
        return Res{[m = std::move(m), f = std::move(f)](typename Res::K k) {
            return m.runContT([f, k = std::move(k)](A a) { return f(std::move(a)).runContT(k); });
        }};
    }
    template <class A>
    static ContT<R, M, A> lift(App<M, A> m) {
        return {[m = std::move(m)](typename ContT<R, M, A>::K k) { return M::bind(m, std::move(k)); }};
    }
};

template <class R, class M, class A, class K>
App<M, R> runContT(const ContT<R, M, A>& m, K k) {
    return m.runContT(std::move(k));
}
template <class M, class A>
App<M, A> evalContT(const ContT<A, M, A>& m) {
    return m.runContT([](A a) { return M::pure(std::move(a)); });
}
// callCC f: f receives the escape, which ends the computation f started with its argument.
template <class B, class R, class M, class A, class F>
ContT<R, M, A> callCC(F f) {
    return {[f = std::move(f)](typename ContT<R, M, A>::K k) {
        auto escape = [k](A a) { return ContT<R, M, B>{[k, a](typename ContT<R, M, B>::K) { return k(a); }}; };
        return f(escape).runContT(k);
    }};
}

} // namespace qz::Control::Monad::Trans::Cont
