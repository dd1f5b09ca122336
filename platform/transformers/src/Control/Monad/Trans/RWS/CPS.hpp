/*
 * Threads an environment, a state cell and a growing output through actions of an inner monad.
 * Each bind hands the state and output of one action to the next, so an append adds to what was
 * written before, and running a whole action starts from the empty output. Operations that need an
 * action's own output (listens, censor, pass) run it from an empty one and append the outcome to
 * the earlier output afterwards.
 */
#pragma once
// The continuation-passing reader-writer-state transformer: an action is given the environment,
// the state and the output written so far, and yields its result, the new state and the output
// so far including its own. Appends run when the action runs. Results and states are cells:
// `state`, `modify`, `gets` and `asks` leave their function's value deferred; `modify'` computes
// it when the action runs.
#include "Control/Monad/Trans/Cell.hpp"
#include "Control/Monad/Trans/Class.hpp"

#include <tuple>

namespace qz::Control::Monad::Trans::RWS::CPS {

// The third part is a plain W, not a cell: it holds the whole output so far, including what was
// passed in.
template <class A, class S, class W>
using RWSOut = std::tuple<Cell<A>, Cell<S>, W>;

template <class R, class W, class S, class M, class A>
struct RWST {
    using value_type = A;
    // An action must hand back the W it was given, extended by its own output; one that dropped it
    // would lose everything written earlier. The environment reference is good for the call alone,
    // so whatever is kept for later needs a copy.
    Closure<App<M, RWSOut<A, S, W>>(const R&, Cell<S>, W)> unRWST;
};

template <class R, class W, class S, class M>
struct RWSTm {
    using Inner = M;
    template <class A>
    using apply = RWST<R, W, S, M, A>;
    template <class A>
    static RWST<R, W, S, M, std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        return {[x = B(std::forward<A>(x))](const R&, Cell<S> s, W w) { return qz::pure<M>(RWSOut<B, S, W>(Cell<B>(x), std::move(s), std::move(w))); }};
    }
    // m runs first, from the incoming state and output, and k's action continues from what m
    // returned. Starting from an empty string, a tell of "a" bound to a tell of "b" passes on "a"
    // and ends with "ab".
    template <class A, class K>
    static auto bind(RWST<R, W, S, M, A> m, K k) -> ApplyCellResult<K, A> {
        return {[m = qz::detail::deepOwned(std::move(m)), k = qz::detail::deepOwned(std::move(k))](const R& r, Cell<S> s, W w) {
            return Stack::deep([&] {
                // r is copied because the inner monad may call this continuation after the
                // reference has gone, for instance when local passed a temporary.
                return qz::MonadInstance<M>::bind(m->unRWST(r, std::move(s), std::move(w)), [k = *k, r](RWSOut<A, S, W> t) {
                    return applyCell(k, std::move(std::get<0>(t))).unRWST(r, std::move(std::get<1>(t)), std::move(std::get<2>(t)));
                });
            });
        }};
    }
    template <class A>
    static RWST<R, W, S, M, A> lift(App<M, A> m) {
        return {[m = std::move(m)](const R&, Cell<S> s, W w) {
            // The callback copies s and w instead of moving them, since an inner monad may call it
            // more than once, as a list does for each element.
            return qz::MonadInstance<M>::bind(m, [s = std::move(s), w = std::move(w)](A a) { return qz::pure<M>(RWSOut<A, S, W>(Cell<A>(std::move(a)), s, w)); });
        }};
    }
};

// type_identity_t keeps r and s out of deduction: R and S come from m, and the arguments convert
// to them.
template <class R, class W, class S, class M, class A>
App<M, RWSOut<A, S, W>> runRWST(const RWST<R, W, S, M, A>& m, const std::type_identity_t<R>& r, std::type_identity_t<S> s) {
    return m.unRWST(r, Cell<S>(std::move(s)), mempty<W>());
}
template <class R, class W, class S, class M, class A>
auto evalRWST(const RWST<R, W, S, M, A>& m, const std::type_identity_t<R>& r, std::type_identity_t<S> s) {
    // The final state cell is dropped without being forced here, so a modify still pending in it
    // need not run.
    return qz::MonadInstance<M>::bind(runRWST(m, r, std::move(s)), [](RWSOut<A, S, W> t) { return qz::pure<M>(std::pair<Cell<A>, W>(std::move(std::get<0>(t)), std::move(std::get<2>(t)))); });
}
template <class R, class W, class S, class M, class A>
auto execRWST(const RWST<R, W, S, M, A>& m, const std::type_identity_t<R>& r, std::type_identity_t<S> s) {
    return qz::MonadInstance<M>::bind(runRWST(m, r, std::move(s)), [](RWSOut<A, S, W> t) { return qz::pure<M>(std::pair<Cell<S>, W>(std::move(std::get<1>(t)), std::move(std::get<2>(t)))); });
}
template <class R, class W, class S, class M>
RWST<R, W, S, M, R> ask() {
    return {[](const R& r, Cell<S> s, W w) { return qz::pure<M>(RWSOut<R, S, W>(Cell<R>(r), std::move(s), std::move(w))); }};
}
// asks f (reader f): f of the environment, computed when first demanded.
template <class R, class W, class S, class M, class F>
auto asks(F f) {
    using A = std::decay_t<std::invoke_result_t<F&, const R&>>;
    return RWST<R, W, S, M, A>{[f = std::move(f)](const R& r, Cell<S> s, W w) {
        return qz::pure<M>(RWSOut<A, S, W>(Cell<A>::defer([f, r] { return A(f(r)); }), std::move(s), std::move(w)));
    }};
}
template <class R, class W, class S, class M, class A, class F>
RWST<R, W, S, M, A> local(F f, RWST<R, W, S, M, A> m) {
    // The changed environment reaches m alone. An action bound after local still gets the old one,
    // because bind passes on its own r.
    return {[f = std::move(f), m = std::move(m)](const R& r, Cell<S> s, W w) { return m.unRWST(f(r), std::move(s), std::move(w)); }};
}
// state f: f of the state (or its cell) gives (result, new state), applied on first demand.
template <class R, class W, class S, class M, class F>
auto state(F f) {
    using P = decltype(runTransition<LazyForm>(f, std::declval<Cell<S>>()));
    using A = typename P::first_type::value_type;
    return RWST<R, W, S, M, A>{[f = std::move(f)](const R&, Cell<S> s, W w) {
        auto p = runTransition<LazyForm>(f, std::move(s));
        return qz::pure<M>(RWSOut<A, S, W>(std::move(p.first), std::move(p.second), std::move(w)));
    }};
}
template <class R, class W, class S, class M>
RWST<R, W, S, M, S> get() {
    return {[](const R&, Cell<S> s, W w) { return qz::pure<M>(RWSOut<S, S, W>(s, s, std::move(w))); }};
}
template <class R, class W, class S, class M>
RWST<R, W, S, M, Unit> put(S n) {
    // The incoming state cell is ignored, not forced: after a deferred modify, put(5) gives 5
    // without asking for the modified value.
    return {[n = std::move(n)](const R&, Cell<S>, W w) { return qz::pure<M>(RWSOut<Unit, S, W>(Cell<Unit>(Unit{}), Cell<S>(n), std::move(w))); }};
}
template <class R, class W, class S, class M, class F>
RWST<R, W, S, M, Unit> modify(F f) {
    return {[f = std::move(f)](const R&, Cell<S> s, W w) {
        // The new cell keeps the old one until it is demanded, so successive modifies form a
        // chain. From 3, adding 1 and then doubling computes nothing until the last cell is
        // forced, which forces the one before it and gives 8.
        return qz::pure<M>(RWSOut<Unit, S, W>(Cell<Unit>(Unit{}), Cell<S>::defer([f, s = std::move(s)] { return S(f(s.force())); }), std::move(w)));
    }};
}
template <class R, class W, class S, class M, class F>
RWST<R, W, S, M, Unit> modify_(F f) {
    return {[f = std::move(f)](const R&, Cell<S> s, W w) {
        // take needs the state's value at this point, so no chain of deferred updates builds up as
        // it does with modify.
        S n = f(std::move(s).take());
        return qz::pure<M>(RWSOut<Unit, S, W>(Cell<Unit>(Unit{}), Cell<S>(std::move(n)), std::move(w)));
    }};
}
template <class R, class W, class S, class M, class F>
auto gets(F f) {
    using A = std::decay_t<std::invoke_result_t<F&, const S&>>;
    return RWST<R, W, S, M, A>{[f = std::move(f)](const R&, Cell<S> s, W w) {
        // The deferred function gets its copy of s before s is moved into the tuple; the order
        // matters. It reads the state as it was here, whatever a later put does.
        Cell<A> a = Cell<A>::defer([f, s] { return A(f(s.force())); });
        return qz::pure<M>(RWSOut<A, S, W>(std::move(a), std::move(s), std::move(w)));
    }};
}
template <class R, class S, class M, class A, class W>
RWST<R, W, S, M, A> writer(std::pair<A, W> p) {
    // The earlier output goes on the left of mappend, which keeps the order of writing for outputs
    // where order counts.
    return {[p = std::move(p)](const R&, Cell<S> s, W w) { return qz::pure<M>(RWSOut<A, S, W>(Cell<A>(p.first), std::move(s), mappend(w, p.second))); }};
}
template <class R, class W, class S, class M>
RWST<R, W, S, M, Unit> tell(W t) {
    return {[t = std::move(t)](const R&, Cell<S> s, W w) { return qz::pure<M>(RWSOut<Unit, S, W>(Cell<Unit>(Unit{}), std::move(s), mappend(w, t))); }};
}
// listens f m: m's result with f of m's own output.
template <class R, class W, class S, class M, class A, class F>
auto listens(F f, RWST<R, W, S, M, A> m) {
    using B = std::decay_t<std::invoke_result_t<F&, const W&>>;
    using P = std::pair<A, B>;
    return RWST<R, W, S, M, P>{[f = std::move(f), m = std::move(m)](const R& r, Cell<S> s, W w) {
        // m starts from an empty output so that f sees what m wrote and nothing older. With "a"
        // written before and "b" by m, f gets "b" and the output becomes "ab". The result pair is
        // computed as soon as m's result arrives, which forces m's value.
        return qz::MonadInstance<M>::bind(m.unRWST(r, std::move(s), mempty<W>()), [f, w = std::move(w)](RWSOut<A, S, W> t) {
            Cell<P> res(P(std::get<0>(t).force(), f(std::get<2>(t))));
            return qz::pure<M>(RWSOut<P, S, W>(std::move(res), std::move(std::get<1>(t)), mappend(w, std::get<2>(t))));
        });
    }};
}
template <class R, class W, class S, class M, class A>
auto listen(RWST<R, W, S, M, A> m) {
    return listens([](const W& w) { return w; }, std::move(m));
}
// censor f m: m with its own output changed by f.
template <class R, class W, class S, class M, class A, class F>
RWST<R, W, S, M, A> censor(F f, RWST<R, W, S, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](const R& r, Cell<S> s, W w) {
        return qz::MonadInstance<M>::bind(m.unRWST(r, std::move(s), mempty<W>()), [f, w = std::move(w)](RWSOut<A, S, W> t) {
            // f is applied before the append, so the output written before m is left unchanged.
            std::get<2>(t) = mappend(w, W(f(std::move(std::get<2>(t)))));
            return qz::pure<M>(std::move(t));
        });
    }};
}
// pass m: m yields (a, f); m's own output is replaced by f of it.
template <class R, class W, class S, class M, class A, class F>
RWST<R, W, S, M, A> pass(RWST<R, W, S, M, std::pair<A, F>> m) {
    return {[m = std::move(m)](const R& r, Cell<S> s, W w) {
        return qz::MonadInstance<M>::bind(m.unRWST(r, std::move(s), mempty<W>()), [w = std::move(w)](RWSOut<std::pair<A, F>, S, W> t) {
            // The pair is needed now, since its function must change m's output before the append;
            // a deferred result of m is therefore computed here.
            std::pair<A, F> af = std::move(std::get<0>(t)).take();
            return qz::pure<M>(RWSOut<A, S, W>(Cell<A>(std::move(af.first)), std::move(std::get<1>(t)), mappend(w, W(af.second(std::move(std::get<2>(t)))))));
        });
    }};
}
// liftCatch: the handler continues from the state and output the catch began with.
template <class Catch, class R, class W, class S, class M, class A, class H>
RWST<R, W, S, M, A> liftCatch(Catch c, RWST<R, W, S, M, A> m, H h) {
    return {[c, m = std::move(m), h = std::move(h)](const R& r, Cell<S> s, W w) {
        // s and w are copied, not moved, because both arguments of c use them and may be evaluated
        // in either order. State changes and output of a failed m do not reach the handler.
        return c(m.unRWST(r, s, w), [h, r, s, w](const auto& e) { return h(e).unRWST(r, s, w); });
    }};
}

} // namespace qz::Control::Monad::Trans::RWS::CPS

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class R, class W, class S, class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::RWS::CPS::RWST<R, W, S, M, A>> {
    using type = qz::Control::Monad::Trans::RWS::CPS::RWSTm<R, W, S, M>;
};
