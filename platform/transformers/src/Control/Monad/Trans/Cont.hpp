#pragma once
// ContT r m: a computation in continuation-passing style with answer type App<M, R>.
//
// Trampolined: a step of the computation does not call the next one but returns it (a bounce),
// and the run functions call the steps in a loop. A loop of continuation jumps (label, callCC
// escapes, long chains of binds) therefore runs in constant C++ stack, however many times it
// goes round; an inner action lifted into ContT runs its continuation when the inner action
// runs.
#include "Control/Monad/Trans/Class.hpp"

#include <variant>

namespace qz::Control::Monad::Trans::Cont {

// One step: the answer, or the rest of the computation to run next.
template <class R, class M>
struct Step {
    std::variant<App<M, R>, Closure<Step()>> v;
    static Step done(App<M, R> r) { return Step{std::variant<App<M, R>, Closure<Step()>>(std::in_place_index<0>, std::move(r))}; }
    // Not a template: each bounce's callable becomes a Closure where it is made.
    static Step more(Closure<Step()> f) { return Step{std::variant<App<M, R>, Closure<Step()>>(std::in_place_index<1>, std::move(f))}; }
};
// Runs the steps until the answer.
template <class R, class M>
App<M, R> runSteps(Step<R, M> s) {
    while (s.v.index() == 1) {
        Closure<Step<R, M>()> next = std::move(std::get<1>(s.v));
        s = next();
    }
    return std::move(std::get<0>(s.v));
}

template <class R, class M, class A>
struct ContT {
    using value_type = A;
    using K = Closure<Step<R, M>(A)>;
    Closure<Step<R, M>(K)> run;
};

template <class R, class M>
struct ContTm {
    using Inner = M;
    template <class A>
    using apply = ContT<R, M, A>;
    template <class A>
    static ContT<R, M, std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        return {[x = B(std::forward<A>(x))](typename ContT<R, M, B>::K k) { return Step<R, M>::more([k, x] { return k(x); }); }};
    }
    template <class A, class F>
    static auto bind(ContT<R, M, A> m, F f) -> std::invoke_result_t<F&, A> {
        using Res = std::invoke_result_t<F&, A>;
        return Res{[m = std::move(m), f = std::move(f)](typename Res::K k) {
            return Step<R, M>::more([m, f, k] {
                return m.run([f, k](A a) { return Step<R, M>::more([f, k, a] { return f(a).run(k); }); });
            });
        }};
    }
    template <class A>
    static ContT<R, M, A> lift(App<M, A> m) {
        return {[m = std::move(m)](typename ContT<R, M, A>::K k) {
            return Step<R, M>::done(qz::MonadInstance<M>::bind(m, [k](A a) { return runSteps(k(std::move(a))); }));
        }};
    }
};

// runContT m k: the answer, with k giving the answer for m's result.
template <class R, class M, class A, class K>
App<M, R> runContT(const ContT<R, M, A>& m, K k) {
    return runSteps(m.run([k = std::move(k)](A a) { return Step<R, M>::done(k(std::move(a))); }));
}
template <class M, class A>
App<M, A> evalContT(const ContT<A, M, A>& m) {
    return runContT(m, [](A a) { return qz::pure<M>(std::move(a)); });
}
// The escape of callCC: jumps to the continuation callCC was given, dropping its own.
template <class R, class M, class A>
struct Escape {
    typename ContT<R, M, A>::K k;
    template <class B = A>
    ContT<R, M, B> operator()(A a) const {
        return {[k = k, a = std::move(a)](typename ContT<R, M, B>::K) { return Step<R, M>::more([k, a] { return k(a); }); }};
    }
};
// callCC f: f receives the escape, which ends the computation f started with its argument.
template <class R, class M, class A, class F>
ContT<R, M, A> callCC(F f) {
    return {[f = std::move(f)](typename ContT<R, M, A>::K k) {
        return Step<R, M>::more([f, k] { return f(Escape<R, M, A>{k}).run(k); });
    }};
}
// The continuation form of an operation on answers: g maps the answer of the computation
// m starts with k (resetT/shiftT and local through ContT use it).
template <class R, class M, class A, class G>
ContT<R, M, A> mapAnswer(G g, ContT<R, M, A> m) {
    return {[g = std::move(g), m = std::move(m)](typename ContT<R, M, A>::K k) { return Step<R, M>::done(g(runSteps(m.run(k)))); }};
}

} // namespace qz::Control::Monad::Trans::Cont

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class R, class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::Cont::ContT<R, M, A>> {
    using type = qz::Control::Monad::Trans::Cont::ContTm<R, M>;
};
