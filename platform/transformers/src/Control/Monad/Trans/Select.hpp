#pragma once
// SelectT r m: a computation built from selection functions, which pick a candidate given a
// way to rate candidates by the rest of the computation (a value of type R).
#include "Control/Monad/Trans/Class.hpp"

namespace qz::Control::Monad::Trans::Select {

template <class R, class M, class A>
struct SelectT {
    using value_type = A;
    using K = Closure<App<M, R>(A)>;
    Closure<App<M, A>(K)> runSelectT;
};

template <class R, class M>
struct SelectTm {
    using Inner = M;
    template <class A>
    using apply = SelectT<R, M, A>;
    template <class A>
    static SelectT<R, M, std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        return {[x = B(std::forward<A>(x))](typename SelectT<R, M, B>::K) { return qz::pure<M>(x); }};
    }
    // m >>= f: m picks its candidate rating each x by running f x on to the end with k.
    template <class A, class F>
    static auto bind(SelectT<R, M, A> m, F f) -> std::invoke_result_t<F&, A> {
        using Res = std::invoke_result_t<F&, A>;
        return Res{[m = std::move(m), f = std::move(f)](typename Res::K k) {
            auto ym = [f, k](A x) { return f(std::move(x)).runSelectT(k); };
            typename SelectT<R, M, A>::K rate = [ym, k](A x) { return qz::MonadInstance<M>::bind(ym(std::move(x)), k); };
            // A left-nested chain runs one selection inside the next: each under the stack guard.
            return Stack::deep([&] { return qz::MonadInstance<M>::bind(m.runSelectT(rate), ym); });
        }};
    }
    template <class A>
    static SelectT<R, M, A> lift(App<M, A> m) {
        return {[m = std::move(m)](typename SelectT<R, M, A>::K) { return m; }};
    }
};

template <class R, class M, class A>
App<M, A> runSelectT(const SelectT<R, M, A>& m, typename SelectT<R, M, A>::K k) {
    return m.runSelectT(std::move(k));
}
// select f over Identity: f is given the rating of candidates.
template <class R, class A, class F>
SelectT<R, IdentityM, A> select(F f) {
    return {[f = std::move(f)](typename SelectT<R, IdentityM, A>::K k) {
        std::function<R(A)> rate = [k](A a) { return k(std::move(a)).runIdentity; };
        return IdentityM::pure(A(f(rate)));
    }};
}

} // namespace qz::Control::Monad::Trans::Select

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class R, class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::Select::SelectT<R, M, A>> {
    using type = qz::Control::Monad::Trans::Select::SelectTm<R, M>;
};
