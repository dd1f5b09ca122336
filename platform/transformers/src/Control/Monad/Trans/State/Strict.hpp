#pragma once
// StateT s m: a computation that threads a state of type S. Each step's transition runs when
// the action runs.
//
// Lazy and strict forms: C++ runs a step when its action runs, so the lazy form
// (State/Lazy.hpp) is this one under another name.
#include "Control/Monad/Trans/Class.hpp"

namespace qz::Control::Monad::Trans::State::Strict {

template <class S, class M, class A>
struct StateT {
    using value_type = A;
    std::function<App<M, std::pair<A, S>>(S)> runStateT;
};

template <class S, class M>
struct StateTm {
    using Inner = M;
    template <class A>
    using apply = StateT<S, M, A>;
    template <class A>
    static StateT<S, M, std::decay_t<A>> pure(A&& x) {
        return {[x = std::decay_t<A>(std::forward<A>(x))](S s) { return M::pure(std::pair<std::decay_t<A>, S>(x, std::move(s))); }};
    }
    template <class A, class K>
    static auto bind(StateT<S, M, A> m, K k) -> std::invoke_result_t<K&, A> {
        return {[m = std::move(m), k = std::move(k)](S s) {
            return M::bind(m.runStateT(std::move(s)), [k](std::pair<A, S> p) { return k(std::move(p.first)).runStateT(std::move(p.second)); });
        }};
    }
    template <class A>
    static StateT<S, M, A> lift(App<M, A> m) {
        return {[m = std::move(m)](S s) {
            return M::bind(m, [s = std::move(s)](A a) { return M::pure(std::pair<A, S>(std::move(a), s)); });
        }};
    }
};

template <class S, class M, class A>
App<M, std::pair<A, S>> runStateT(const StateT<S, M, A>& m, S s) {
    return m.runStateT(std::move(s));
}
template <class S, class M, class A>
auto evalStateT(const StateT<S, M, A>& m, S s) {
    return M::bind(m.runStateT(std::move(s)), [](std::pair<A, S> p) { return M::pure(std::move(p.first)); });
}
template <class S, class M, class A>
auto execStateT(const StateT<S, M, A>& m, S s) {
    return M::bind(m.runStateT(std::move(s)), [](std::pair<A, S> p) { return M::pure(std::move(p.second)); });
}
// state f: f maps the state to (result, new state).
template <class S, class M, class F>
auto state(F f) {
    using A = typename std::decay_t<std::invoke_result_t<F&, S>>::first_type;
    return StateT<S, M, A>{[f = std::move(f)](S s) { return M::pure(std::pair<A, S>(f(std::move(s)))); }};
}
template <class S, class M>
StateT<S, M, S> get() {
    return {[](S s) { return M::pure(std::pair<S, S>(s, s)); }};
}
template <class S, class M>
StateT<S, M, Unit> put(S n) {
    return {[n = std::move(n)](S) { return M::pure(std::pair<Unit, S>(Unit{}, n)); }};
}
template <class S, class M, class F>
StateT<S, M, Unit> modify(F f) {
    return {[f = std::move(f)](S s) { return M::pure(std::pair<Unit, S>(Unit{}, f(std::move(s)))); }};
}
// modify' f: the new state is computed before it is stored (the same as modify here).
template <class S, class M, class F>
StateT<S, M, Unit> modify_(F f) {
    return modify<S, M>(std::move(f));
}
template <class S, class M, class F>
auto gets(F f) {
    using A = std::decay_t<std::invoke_result_t<F&, const S&>>;
    return StateT<S, M, A>{[f = std::move(f)](S s) {
        A a = f(s);
        return M::pure(std::pair<A, S>(std::move(a), std::move(s)));
    }};
}
// mapStateT f m: f from App<M, (A, S)> to App<M2, (B, S)>.
template <class M2, class B, class S, class M, class A, class F>
StateT<S, M2, B> mapStateT(F f, StateT<S, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](S s) { return f(m.runStateT(std::move(s))); }};
}
// withStateT f m: m run from the state changed by f.
template <class S, class M, class A, class F>
StateT<S, M, A> withStateT(F f, StateT<S, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](S s) { return m.runStateT(f(std::move(s))); }};
}
// liftCatch: the handler's action runs from the state the catch began with.
template <class Catch, class S, class M, class A, class H>
StateT<S, M, A> liftCatch(Catch c, StateT<S, M, A> m, H h) {
    return {[c, m = std::move(m), h = std::move(h)](S s) {
        return c(m.runStateT(s), [h, s](const auto& e) { return h(e).runStateT(s); });
    }};
}

} // namespace qz::Control::Monad::Trans::State::Strict
