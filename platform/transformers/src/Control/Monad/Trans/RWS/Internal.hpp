/*
 * Actions take an environment and a state cell and return, inside the inner monad, a result, the
 * new state and the output they wrote themselves. bind passes the state from one action to the
 * next and joins the two outputs afterwards, the earlier on the left. A Form type argument picks,
 * through the cell helpers, whether such work happens as the action runs or on demand. The macro
 * at the end fixes Form, so that callers of one form need not name it.
 */
#pragma once
// RWST r w s m: reader, writer and state in one transformer, in a lazy and a strict form
// (RWS/Lazy.hpp, RWS/Strict.hpp). Outputs are appended in order. Results, states and outputs
// travel as cells, with the state rules of StateT and the output rules of WriterT: the strict
// form runs a transition, an append or a function of the output when the action runs, the lazy
// form when the value is first demanded; `modify`, `gets` and `asks` defer in both.
#include "Control/Monad/Trans/Cell.hpp"
#include "Control/Monad/Trans/Class.hpp"

#include <tuple>

namespace qz::Control::Monad::Trans::RWS {

// All three parts are cells, so in the lazy form an output can stay uncomputed as well. The output
// holds just what this action wrote, not what came before it.
template <class A, class S, class W>
using RWSOut = std::tuple<Cell<A>, Cell<S>, Cell<W>>;

// Form is stored nowhere; it is part of the type. Actions of different forms are thus different
// types, and the operations that take an action deduce the form from it.
template <class Form, class R, class W, class S, class M, class A>
struct RWSTF {
    using value_type = A;
    // The environment comes by reference and is good for the call alone, so an action that defers
    // work must copy it. The closure takes no output: an action cannot see what was written before
    // it.
    Closure<App<M, RWSOut<A, S, W>>(const R&, Cell<S>)> runRWST;
};

// Completes the outcome of an action that writes nothing. The output is mempty, which bind still
// appends, so it must leave the other side unchanged. W occurs in no argument and has to be named.
template <class A, class S, class W>
RWSOut<A, S, W> rwsOut(Cell<A> a, Cell<S> s) {
    return RWSOut<A, S, W>(std::move(a), std::move(s), Cell<W>(mempty<W>()));
}

template <class Form, class R, class W, class S, class M>
struct RWSTmF {
    using Inner = M;
    template <class A>
    using apply = RWSTF<Form, R, W, S, M, A>;
    template <class A>
    static RWSTF<Form, R, W, S, M, std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        // x is copied into a new cell on each run, since the same action can be run several times.
        return {[x = B(std::forward<A>(x))](const R&, Cell<S> s) { return qz::pure<M>(rwsOut<B, S, W>(Cell<B>(x), std::move(s))); }};
    }
    // Runs m, then the action k makes from m's result cell, starting from m's new state. The
    // result and state of the second action are kept as they are; the outputs of both are joined.
    // m and k are held through deepOwned and reached by dereferencing.
    template <class A, class K>
    static auto bind(RWSTF<Form, R, W, S, M, A> m, K k) -> ApplyCellResult<K, A> {
        return {[m = qz::detail::deepOwned(std::move(m)), k = qz::detail::deepOwned(std::move(k))](const R& r, Cell<S> s) {
            return Stack::deep([&] {
                // k and r are copied into the continuation, as the inner monad may call it after
                // this call's reference to the environment has ended.
                return qz::MonadInstance<M>::bind(m->runRWST(r, std::move(s)), [k = *k, r](RWSOut<A, S, W> t) {
                    return qz::MonadInstance<M>::bind(applyCell(k, std::move(std::get<0>(t))).runRWST(r, std::move(std::get<1>(t))),
                                   [w = std::move(std::get<2>(t))](auto u) {
                                       // The first output stays on the left: a tell of "a" bound
                                       // to a tell of "b" gives "ab". Form settles whether the
                                       // append is done here or when the output is demanded. How
                                       // binds are nested changes the grouping of the appends, so
                                       // the result depends on mappend being associative.
                                       std::get<2>(u) = appendCells<Form>(w, std::move(std::get<2>(u)));
                                       return qz::pure<M>(std::move(u));
                                   });
                });
            });
        }};
    }
    template <class A>
    static RWSTF<Form, R, W, S, M, A> lift(App<M, A> m) {
        return {[m = std::move(m)](const R&, Cell<S> s) {
            // s is copied for each call of the callback, so an inner monad that calls it once per
            // element gives every branch the same starting state.
            return qz::MonadInstance<M>::bind(m, [s = std::move(s)](A a) { return qz::pure<M>(rwsOut<A, S, W>(Cell<A>(std::move(a)), s)); });
        }};
    }
};

// Takes a state that is already a cell, which lets a deferred state go in without being forced. R
// is deduced from both m and r, so r must have exactly the environment's type. A plain state fails
// deduction here and goes to the overload below.
template <class Form, class R, class W, class S, class M, class A>
auto runRWST(const RWSTF<Form, R, W, S, M, A>& m, const R& r, Cell<S> s) {
    return m.runRWST(r, std::move(s));
}
// R and S are fixed by m alone, so r and s may be values that convert to them.
template <class Form, class R, class W, class S, class M, class A>
auto runRWST(const RWSTF<Form, R, W, S, M, A>& m, const std::type_identity_t<R>& r, std::type_identity_t<S> s) {
    return m.runRWST(r, Cell<S>(std::move(s)));
}
// Keeps the result and the output, in that order. The state cell is dropped without being forced
// here, so in the lazy form a transition that just the state depends on may never be computed.
template <class Form, class R, class W, class S, class M, class A>
auto evalRWST(const RWSTF<Form, R, W, S, M, A>& m, const std::type_identity_t<R>& r, std::type_identity_t<S> s) {
    return qz::MonadInstance<M>::bind(runRWST(m, r, std::move(s)), [](RWSOut<A, S, W> t) {
        return qz::pure<M>(std::pair<Cell<A>, Cell<W>>(std::move(std::get<0>(t)), std::move(std::get<2>(t))));
    });
}
// Keeps the state and the output, state first. The result cell is dropped without being forced
// here.
template <class Form, class R, class W, class S, class M, class A>
auto execRWST(const RWSTF<Form, R, W, S, M, A>& m, const std::type_identity_t<R>& r, std::type_identity_t<S> s) {
    return qz::MonadInstance<M>::bind(runRWST(m, r, std::move(s)), [](RWSOut<A, S, W> t) {
        return qz::pure<M>(std::pair<Cell<S>, Cell<W>>(std::move(std::get<1>(t)), std::move(std::get<2>(t))));
    });
}
template <class Form, class R, class W, class S, class M>
RWSTF<Form, R, W, S, M, R> ask() {
    return {[](const R& r, Cell<S> s) { return qz::pure<M>(rwsOut<R, S, W>(Cell<R>(r), std::move(s))); }};
}
// asks f (reader f): f of the environment, computed when first demanded.
template <class Form, class R, class W, class S, class M, class F>
auto asks(F f) {
    using A = std::decay_t<std::invoke_result_t<F&, const R&>>;
    return RWSTF<Form, R, W, S, M, A>{[f = std::move(f)](const R& r, Cell<S> s) {
        // r is copied into the deferred function because the value is demanded after the call,
        // when the reference may no longer be good; local, for one, passes a temporary.
        return qz::pure<M>(rwsOut<A, S, W>(Cell<A>::defer([f, r] { return A(f(r)); }), std::move(s)));
    }};
}
template <class Form, class R, class W, class S, class M, class A, class F>
RWSTF<Form, R, W, S, M, A> local(F f, RWSTF<Form, R, W, S, M, A> m) {
    // The new environment is computed anew on each run and is seen by m alone. An action bound
    // after local gets the environment bind was called with.
    return {[f = std::move(f), m = std::move(m)](const R& r, Cell<S> s) { return m.runRWST(f(r), std::move(s)); }};
}
// state f: f maps the state (or its cell) to (result, new state); see runTransition.
template <class Form, class R, class W, class S, class M, class F>
auto state(F f) {
    using P = decltype(runTransition<Form>(f, std::declval<Cell<S>>()));
    using A = typename P::first_type::value_type;
    // P is the pair of cells that runTransition gives for this form, and A is read from its first
    // part, so callers do not name the result type. In the lazy form f has not run yet when the
    // pair is returned.
    return RWSTF<Form, R, W, S, M, A>{[f = std::move(f)](const R&, Cell<S> s) {
        auto p = runTransition<Form>(f, std::move(s));
        return qz::pure<M>(rwsOut<A, S, W>(std::move(p.first), std::move(p.second)));
    }};
}
template <class Form, class R, class W, class S, class M>
RWSTF<Form, R, W, S, M, S> get() {
    // The same cell is given as result and as state, and is not forced by get, so a pending modify
    // stays pending.
    return {[](const R&, Cell<S> s) { return qz::pure<M>(rwsOut<S, S, W>(s, s)); }};
}
template <class Form, class R, class W, class S, class M>
RWSTF<Form, R, W, S, M, Unit> put(S n) {
    // The old state cell is dropped unread, so an update still pending in it is not asked for. n
    // is copied for each run.
    return {[n = std::move(n)](const R&, Cell<S>) { return qz::pure<M>(rwsOut<Unit, S, W>(Cell<Unit>(Unit{}), Cell<S>(n))); }};
}
// modify f: the new state is f of the old one, computed when first demanded.
template <class Form, class R, class W, class S, class M, class F>
RWSTF<Form, R, W, S, M, Unit> modify(F f) {
    return {[f = std::move(f)](const R&, Cell<S> s) {
        // Nothing is computed here, in the strict form too. Each modify wraps the cell before it:
        // from 3, adding 1 and then doubling gives a cell that, when forced, first forces the
        // inner 4 and then yields 8. A long run of modifies therefore leaves a chain as long until
        // the state is demanded.
        return qz::pure<M>(rwsOut<Unit, S, W>(Cell<Unit>(Unit{}), Cell<S>::defer([f, s = std::move(s)] { return S(f(s.force())); })));
    }};
}
// modify' f: the new state is computed when the action runs.
template <class Form, class R, class W, class S, class M, class F>
RWSTF<Form, R, W, S, M, Unit> modify_(F f) {
    return {[f = std::move(f)](const R&, Cell<S> s) {
        // Taking the value computes any update still pending in s, and f is applied at once, so
        // the state passed on is a finished value and no chain grows.
        S n = f(std::move(s).take());
        return qz::pure<M>(rwsOut<Unit, S, W>(Cell<Unit>(Unit{}), Cell<S>(std::move(n))));
    }};
}
// gets f: f of the state, computed when first demanded.
template <class Form, class R, class W, class S, class M, class F>
auto gets(F f) {
    using A = std::decay_t<std::invoke_result_t<F&, const S&>>;
    return RWSTF<Form, R, W, S, M, A>{[f = std::move(f)](const R&, Cell<S> s) {
        // The deferred function needs its own copy of s, so it is built before s is moved into the
        // outcome. It reads the state of this point: after gets, a put does not change what it
        // gives.
        Cell<A> a = Cell<A>::defer([f, s] { return A(f(s.force())); });
        return qz::pure<M>(rwsOut<A, S, W>(std::move(a), std::move(s)));
    }};
}
// writer (a, w); either may be a cell.
template <class Form, class R, class S, class M, class X, class Y>
auto writer(std::pair<X, Y> p) {
    using CA = CellOf<X>;
    using CW = CellOf<Y>;
    using A = typename CA::value_type;
    using W = typename CW::value_type;
    // Both parts become cells once, when the action is built, and are copied on each run. W is
    // deduced from the pair's second part, which is why it is not among the types a caller names.
    return RWSTF<Form, R, W, S, M, A>{[a = toCell(std::move(p.first)), w = toCell(std::move(p.second))](const R&, Cell<S> s) {
        return qz::pure<M>(RWSOut<A, S, W>(a, std::move(s), w));
    }};
}
template <class Form, class R, class W, class S, class M>
RWSTF<Form, R, W, S, M, Unit> tell(W w) {
    // The output is w alone. Joining it to what was written earlier is left to bind.
    return {[w = std::move(w)](const R&, Cell<S> s) { return qz::pure<M>(RWSOut<Unit, S, W>(Cell<Unit>(Unit{}), std::move(s), Cell<W>(w))); }};
}
// listens f m: m's result with f of the output it wrote.
template <class Form, class R, class W, class S, class M, class A, class F>
auto listens(F f, RWSTF<Form, R, W, S, M, A> m) {
    using B = std::decay_t<std::invoke_result_t<F&, const W&>>;
    using P = std::pair<A, B>;
    return RWSTF<Form, R, W, S, M, P>{[f = std::move(f), m = std::move(m)](const R& r, Cell<S> s) {
        return qz::MonadInstance<M>::bind(m.runRWST(r, std::move(s)), [f](RWSOut<A, S, W> t) {
            // a and w are copied, not moved, because the output in t is passed on unchanged as
            // well. If m gives 5 and writes "ab", and f is the length, the result is (5, 2) and
            // the output is still "ab". In the lazy form neither m's value nor its output is
            // needed until the pair is demanded.
            Cell<P> res = stepCell<Form, P>([f, a = std::get<0>(t), w = std::get<2>(t)] { return P(a.force(), f(w.force())); });
            return qz::pure<M>(RWSOut<P, S, W>(std::move(res), std::move(std::get<1>(t)), std::move(std::get<2>(t))));
        });
    }};
}
template <class Form, class R, class W, class S, class M, class A>
auto listen(RWSTF<Form, R, W, S, M, A> m) {
    return listens([](const W& w) { return w; }, std::move(m));
}
// censor f m: m with its output changed by f.
template <class Form, class R, class W, class S, class M, class A, class F>
RWSTF<Form, R, W, S, M, A> censor(F f, RWSTF<Form, R, W, S, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](const R& r, Cell<S> s) {
        return qz::MonadInstance<M>::bind(m.runRWST(r, std::move(s)), [f](RWSOut<A, S, W> t) {
            // t carries m's own output and nothing older, so f cannot touch what was written
            // before. If "a" was written first, m writes "b" and f doubles its text, the whole
            // output is "abb". The result and state cells stay as they were.
            std::get<2>(t) = stepCell<Form, W>([f, w = std::move(std::get<2>(t))] { return W(f(w.force())); });
            return qz::pure<M>(std::move(t));
        });
    }};
}
// pass m: m yields (a, f); the output is f applied to m's output.
template <class Form, class R, class W, class S, class M, class A, class F>
RWSTF<Form, R, W, S, M, A> pass(RWSTF<Form, R, W, S, M, std::pair<A, F>> m) {
    return {[m = std::move(m)](const R& r, Cell<S> s) {
        return qz::MonadInstance<M>::bind(m.runRWST(r, std::move(s)), [](RWSOut<std::pair<A, F>, S, W> t) {
            // The new output and the new result both come from the one pair m yields, and each may
            // be demanded at its own time or not at all. The shared pointer keeps the pair's cell
            // alive for both functions. In the lazy form, demanding the result alone does not
            // apply the pair's function to the output.
            auto af = std::make_shared<Cell<std::pair<A, F>>>(std::move(std::get<0>(t)));
            Cell<W> w = stepCell<Form, W>([af, w = std::move(std::get<2>(t))] { return W(af->force().second(w.force())); });
            Cell<A> a = stepCell<Form, A>([af] { return af->force().first; });
            return qz::pure<M>(RWSOut<A, S, W>(std::move(a), std::move(std::get<1>(t)), std::move(w)));
        });
    }};
}
template <class Catch, class Form, class R, class W, class S, class M, class A, class H>
RWSTF<Form, R, W, S, M, A> liftCatch(Catch c, RWSTF<Form, R, W, S, M, A> m, H h) {
    return {[c, m = std::move(m), h = std::move(h)](const R& r, Cell<S> s) {
        // s is copied for m and for the handler, so the handler starts from the state the catch
        // began with, and changes made by a failed m are gone. The handler's outcome has its own
        // output, so what m wrote before failing is not part of it.
        return c(m.runRWST(r, s), [h, r, s](const auto& e) { return h(e).runRWST(r, s); });
    }};
}

} // namespace qz::Control::Monad::Trans::RWS

// The operations named with explicit type arguments, for one form; the form's header
// defines `Form` and expands this inside its own namespace.
#define QZ_RWS_FORM_OPERATIONS                                                                                     \
    template <class R, class W, class S, class M, class A>                                                         \
    using RWST = ::qz::Control::Monad::Trans::RWS::RWSTF<Form, R, W, S, M, A>;                                     \
    template <class R, class W, class S, class M>                                                                  \
    using RWSTm = ::qz::Control::Monad::Trans::RWS::RWSTmF<Form, R, W, S, M>;                                      \
    using ::qz::Control::Monad::Trans::RWS::censor;                                                                \
    using ::qz::Control::Monad::Trans::RWS::evalRWST;                                                              \
    using ::qz::Control::Monad::Trans::RWS::execRWST;                                                              \
    using ::qz::Control::Monad::Trans::RWS::liftCatch;                                                             \
    using ::qz::Control::Monad::Trans::RWS::listen;                                                                \
    using ::qz::Control::Monad::Trans::RWS::listens;                                                               \
    using ::qz::Control::Monad::Trans::RWS::local;                                                                 \
    using ::qz::Control::Monad::Trans::RWS::pass;                                                                  \
    using ::qz::Control::Monad::Trans::RWS::runRWST;                                                               \
    template <class R, class W, class S, class M>                                                                  \
    auto ask() {                                                                                                   \
        return ::qz::Control::Monad::Trans::RWS::ask<Form, R, W, S, M>();                                          \
    }                                                                                                              \
    template <class R, class W, class S, class M, class F>                                                         \
    auto asks(F f) {                                                                                               \
        return ::qz::Control::Monad::Trans::RWS::asks<Form, R, W, S, M>(std::move(f));                             \
    }                                                                                                              \
    template <class R, class W, class S, class M, class F>                                                         \
    auto state(F f) {                                                                                              \
        return ::qz::Control::Monad::Trans::RWS::state<Form, R, W, S, M>(std::move(f));                            \
    }                                                                                                              \
    template <class R, class W, class S, class M>                                                                  \
    auto get() {                                                                                                   \
        return ::qz::Control::Monad::Trans::RWS::get<Form, R, W, S, M>();                                          \
    }                                                                                                              \
    template <class R, class W, class S, class M>                                                                  \
    auto put(S n) {                                                                                                \
        return ::qz::Control::Monad::Trans::RWS::put<Form, R, W, S, M>(std::move(n));                              \
    }                                                                                                              \
    template <class R, class W, class S, class M, class F>                                                         \
    auto modify(F f) {                                                                                             \
        return ::qz::Control::Monad::Trans::RWS::modify<Form, R, W, S, M>(std::move(f));                           \
    }                                                                                                              \
    template <class R, class W, class S, class M, class F>                                                         \
    auto modify_(F f) {                                                                                            \
        return ::qz::Control::Monad::Trans::RWS::modify_<Form, R, W, S, M>(std::move(f));                          \
    }                                                                                                              \
    template <class R, class W, class S, class M, class F>                                                         \
    auto gets(F f) {                                                                                               \
        return ::qz::Control::Monad::Trans::RWS::gets<Form, R, W, S, M>(std::move(f));                             \
    }                                                                                                              \
    template <class R, class S, class M, class X, class Y>                                                         \
    auto writer(std::pair<X, Y> p) {                                                                               \
        return ::qz::Control::Monad::Trans::RWS::writer<Form, R, S, M>(std::move(p));                              \
    }                                                                                                              \
    template <class R, class W, class S, class M>                                                                  \
    auto tell(W w) {                                                                                               \
        return ::qz::Control::Monad::Trans::RWS::tell<Form, R, W, S, M>(std::move(w));                             \
    }

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class Form, class R, class W, class S, class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::RWS::RWSTF<Form, R, W, S, M, A>> {
    using type = qz::Control::Monad::Trans::RWS::RWSTmF<Form, R, W, S, M>;
};
