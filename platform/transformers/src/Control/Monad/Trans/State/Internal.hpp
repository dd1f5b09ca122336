#pragma once
// StateT s m: a computation that threads a state of type S, in a lazy and a strict form
// (State/Lazy.hpp, State/Strict.hpp). Results and states travel as cells: `modify` and `gets`
// leave their function's value deferred in both forms, `modify'` computes it when the action
// runs; a transition given to `state` runs when the action runs in the strict form and when
// its result or new state is first demanded in the lazy form.
#include "Control/Monad/Trans/Cell.hpp"
#include "Control/Monad/Trans/Class.hpp"

namespace qz::Control::Monad::Trans::State {

template <class A, class S>
using StateOut = std::pair<Cell<A>, Cell<S>>;

template <class Form, class S, class M, class A>
struct StateTF {
    using value_type = A;
    Closure<App<M, StateOut<A, S>>(Cell<S>)> runStateT;
};

template <class Form, class S, class M>
struct StateTmF {
    using Inner = M;
    template <class A>
    using apply = StateTF<Form, S, M, A>;
    template <class A>
    static StateTF<Form, S, M, std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        return {[x = B(std::forward<A>(x))](Cell<S> s) { return qz::pure<M>(StateOut<B, S>(Cell<B>(x), std::move(s))); }};
    }
    template <class A, class K>
    static auto bind(StateTF<Form, S, M, A> m, K k) -> ApplyCellResult<K, A> {
        return {[m = qz::detail::deepOwned(std::move(m)), k = qz::detail::deepOwned(std::move(k))](Cell<S> s) {
            return Stack::deep([&] {
                return qz::MonadInstance<M>::bind(m->runStateT(std::move(s)),
                               [k = *k](StateOut<A, S> p) { return applyCell(k, std::move(p.first)).runStateT(std::move(p.second)); });
            });
        }};
    }
    // Effects of x, then of y, and f of their results. A traversal joins its elements with
    // this, the results so far on the left: over a monad whose continuations run once (one that
    // binds at once, or whose actions run by call) they are handed on by move, and the pair is
    // made by M's fmap rather than bind and pure (IO's pure copies its value at every run), so
    // the results gathered are not copied at every element.
    template <class F, class A, class B>
    static auto liftA2(F f, StateTF<Form, S, M, A> x, StateTF<Form, S, M, B> y) {
        using C = std::decay_t<std::invoke_result_t<F&, A, B>>;
        return StateTF<Form, S, M, C>{[f = std::move(f), x = qz::detail::deepOwned(std::move(x)), y = qz::detail::deepOwned(std::move(y))](Cell<S> s) {
            return Stack::deep([&] {
                return qz::MonadInstance<M>::bind(x->runStateT(std::move(s)), [f, y = *y](StateOut<A, S> p) {
                    if constexpr (BindsAtOnce<M> || runsByCall<M>) {
                        return FunctorInstance<M>::fmap(
                            [f, a = std::move(p.first)](StateOut<B, S> q) mutable {
                                return StateOut<C, S>(Cell<C>(f(std::move(a).take(), std::move(q.first).take())), std::move(q.second));
                            },
                            y.runStateT(std::move(p.second)));
                    } else {
                        return FunctorInstance<M>::fmap(
                            [f, a = std::move(p.first)](StateOut<B, S> q) {
                                return StateOut<C, S>(Cell<C>(f(Cell<A>(a).take(), std::move(q.first).take())), std::move(q.second));
                            },
                            y.runStateT(std::move(p.second)));
                    }
                });
            });
        }};
    }
    template <class A>
    static StateTF<Form, S, M, A> lift(App<M, A> m) {
        return {[m = std::move(m)](Cell<S> s) {
            return qz::MonadInstance<M>::bind(m, [s = std::move(s)](A a) { return qz::pure<M>(StateOut<A, S>(Cell<A>(std::move(a)), s)); });
        }};
    }
};

template <class Form, class S, class M, class A>
App<M, StateOut<A, S>> runStateT(const StateTF<Form, S, M, A>& m, Cell<S> s) {
    return m.runStateT(std::move(s));
}
template <class Form, class S, class M, class A>
App<M, StateOut<A, S>> runStateT(const StateTF<Form, S, M, A>& m, std::type_identity_t<S> s) {
    return m.runStateT(Cell<S>(std::move(s)));
}
template <class Form, class S, class M, class A>
auto evalStateT(const StateTF<Form, S, M, A>& m, std::type_identity_t<S> s) {
    return qz::MonadInstance<M>::bind(runStateT(m, std::move(s)), [](StateOut<A, S> p) { return qz::pure<M>(std::move(p.first)); });
}
template <class Form, class S, class M, class A>
auto execStateT(const StateTF<Form, S, M, A>& m, std::type_identity_t<S> s) {
    return qz::MonadInstance<M>::bind(runStateT(m, std::move(s)), [](StateOut<A, S> p) { return qz::pure<M>(std::move(p.second)); });
}
// state f: f maps the state (or its cell) to (result, new state).
template <class Form, class S, class M, class F>
auto state(F f) {
    using P = decltype(runTransition<Form>(f, std::declval<Cell<S>>()));
    using A = typename P::first_type::value_type;
    return StateTF<Form, S, M, A>{[f = std::move(f)](Cell<S> s) { return qz::pure<M>(runTransition<Form>(f, std::move(s))); }};
}
template <class Form, class S, class M>
StateTF<Form, S, M, S> get() {
    return {[](Cell<S> s) { return qz::pure<M>(StateOut<S, S>(s, s)); }};
}
template <class Form, class S, class M>
StateTF<Form, S, M, Unit> put(S n) {
    return {[n = std::move(n)](Cell<S>) { return qz::pure<M>(StateOut<Unit, S>(Cell<Unit>(Unit{}), Cell<S>(n))); }};
}
// modify f: the new state is f of the old one, computed when first demanded.
template <class Form, class S, class M, class F>
StateTF<Form, S, M, Unit> modify(F f) {
    return {[f = std::move(f)](Cell<S> s) {
        return qz::pure<M>(StateOut<Unit, S>(Cell<Unit>(Unit{}), Cell<S>::defer([f, s = std::move(s)] { return S(f(s.force())); })));
    }};
}
// modify' f: the new state is computed when the action runs, before it is stored.
template <class Form, class S, class M, class F>
StateTF<Form, S, M, Unit> modify_(F f) {
    return {[f = std::move(f)](Cell<S> s) {
        S n = f(std::move(s).take());
        return qz::pure<M>(StateOut<Unit, S>(Cell<Unit>(Unit{}), Cell<S>(std::move(n))));
    }};
}
// gets f: f of the state, computed when first demanded.
template <class Form, class S, class M, class F>
auto gets(F f) {
    using A = std::decay_t<std::invoke_result_t<F&, const S&>>;
    return StateTF<Form, S, M, A>{[f = std::move(f)](Cell<S> s) {
        Cell<A> a = Cell<A>::defer([f, s] { return A(f(s.force())); });
        return qz::pure<M>(StateOut<A, S>(std::move(a), std::move(s)));
    }};
}
// mapStateT f m: f from App<M, (A, S)> to App<M2, (B, S)>, both with cells.
template <class M2, class B, class Form, class S, class M, class A, class F>
StateTF<Form, S, M2, B> mapStateT(F f, StateTF<Form, S, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](Cell<S> s) { return f(m.runStateT(std::move(s))); }};
}
// withStateT f m: m run from the state changed by f (computed when first demanded).
template <class Form, class S, class M, class A, class F>
StateTF<Form, S, M, A> withStateT(F f, StateTF<Form, S, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](Cell<S> s) {
        return m.runStateT(Cell<S>::defer([f, s = std::move(s)] { return S(f(s.force())); }));
    }};
}
// liftCatch: the handler's action runs from the state the catch began with.
template <class Catch, class Form, class S, class M, class A, class H>
StateTF<Form, S, M, A> liftCatch(Catch c, StateTF<Form, S, M, A> m, H h) {
    return {[c, m = std::move(m), h = std::move(h)](Cell<S> s) {
        return c(m.runStateT(s), [h, s](const auto& e) { return h(e).runStateT(s); });
    }};
}

} // namespace qz::Control::Monad::Trans::State

// The operations named with explicit type arguments, for one form; the form's header
// defines `Form` and includes this inside its own namespace.
#define QZ_STATE_FORM_OPERATIONS                                                                                   \
    template <class S, class M, class A>                                                                           \
    using StateT = ::qz::Control::Monad::Trans::State::StateTF<Form, S, M, A>;                                     \
    template <class S, class M>                                                                                    \
    using StateTm = ::qz::Control::Monad::Trans::State::StateTmF<Form, S, M>;                                      \
    using ::qz::Control::Monad::Trans::State::evalStateT;                                                          \
    using ::qz::Control::Monad::Trans::State::execStateT;                                                          \
    using ::qz::Control::Monad::Trans::State::liftCatch;                                                           \
    using ::qz::Control::Monad::Trans::State::mapStateT;                                                           \
    using ::qz::Control::Monad::Trans::State::runStateT;                                                           \
    using ::qz::Control::Monad::Trans::State::withStateT;                                                          \
    template <class S, class M, class F>                                                                           \
    auto state(F f) {                                                                                              \
        return ::qz::Control::Monad::Trans::State::state<Form, S, M>(std::move(f));                                \
    }                                                                                                              \
    template <class S, class M>                                                                                    \
    auto get() {                                                                                                   \
        return ::qz::Control::Monad::Trans::State::get<Form, S, M>();                                              \
    }                                                                                                              \
    template <class S, class M>                                                                                    \
    auto put(S n) {                                                                                                \
        return ::qz::Control::Monad::Trans::State::put<Form, S, M>(std::move(n));                                  \
    }                                                                                                              \
    template <class S, class M, class F>                                                                           \
    auto modify(F f) {                                                                                             \
        return ::qz::Control::Monad::Trans::State::modify<Form, S, M>(std::move(f));                               \
    }                                                                                                              \
    template <class S, class M, class F>                                                                           \
    auto modify_(F f) {                                                                                            \
        return ::qz::Control::Monad::Trans::State::modify_<Form, S, M>(std::move(f));                              \
    }                                                                                                              \
    template <class S, class M, class F>                                                                           \
    auto gets(F f) {                                                                                               \
        return ::qz::Control::Monad::Trans::State::gets<Form, S, M>(std::move(f));                                 \
    }

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class Form, class S, class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::State::StateTF<Form, S, M, A>> {
    using type = qz::Control::Monad::Trans::State::StateTmF<Form, S, M>;
};
