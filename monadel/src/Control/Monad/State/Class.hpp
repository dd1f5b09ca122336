#pragma once
// MonadState: monads that carry one state value a computation reads and replaces. StateT and
// RWST hold the state; every other transformer passes get, put and state to the monad
// beneath it and lifts the inner action.
//
// An instance table MonadStateInstance<M> names the state type (`using StateType`) and
// defines `state`, or `get` and `put`; MonadStateDefaults<M, Self> supplies the others.
#include "Control/Monad/Internal/Transformers.hpp"
#include "qz/Functor.hpp"

namespace qz::Control::Monad::State::Class {

namespace T = qz::Control::Monad::Trans;

template <class M>
struct MonadStateInstance;
template <class M>
concept MonadState = qz::Monad<M> && requires { typename MonadStateInstance<M>::StateType; };

// The defaults, over the instance's own get and put (or state).
template <class M, class Self, class S>
struct MonadStateDefaults {
    using StateType = S;
    // state f: get, then put the new state and yield the result, with f applied to the state
    // only when the result or the new state is first demanded. Where the instance's put takes
    // the state's cell, the new state reaches it deferred; a put of a plain state needs its
    // value, so there the transition runs when the action runs. Over a monad whose binds hand
    // cells (the state-holding transformers and tags built on them) the old state and the
    // result stay deferred too; over any other monad its pure needs the result's value.
    template <class F>
    static auto state(F f) {
        using Ops = Internal::CellOps<M>;
        auto step = [f = std::move(f)](T::Cell<S> s) {
            using P = std::decay_t<T::ApplyCellResult<const F, S>>;
            using CA = T::CellOf<typename P::first_type>;
            Lazy<P> p([f, s = std::move(s)] { return T::applyCell(f, s); });
            CA a = CA::defer([p] { return T::forceCell(p->first); });
            T::Cell<S> n = T::Cell<S>::defer([p] { return S(T::forceCell(p->second)); });
            auto stored = [&] {
                if constexpr (requires { Self::put(std::move(n)); }) return Self::put(std::move(n));
                else return Self::put(S(n.force()));
            }();
            return qz::MonadInstance<M>::bind(std::move(stored), [a = std::move(a)](Unit) {
                if constexpr (Ops::handsCells) return Ops::yield(a);
                else return qz::pure<M>(a.force());
            });
        };
        if constexpr (Ops::handsCells) return qz::MonadInstance<M>::bind(Self::get(), std::move(step));
        else return qz::MonadInstance<M>::bind(Self::get(), [step = std::move(step)](S s) { return step(T::Cell<S>(std::move(s))); });
    }
    static auto get() {
        return Self::state([](S s) { return std::pair<S, S>(s, s); });
    }
    static auto put(S s) {
        return Self::state([s = std::move(s)](const S&) { return std::pair<Unit, S>(Unit{}, s); });
    }
};

template <class M>
auto get() {
    return MonadStateInstance<M>::get();
}
template <class M, class S>
auto put(S s) {
    return MonadStateInstance<M>::put(typename MonadStateInstance<M>::StateType(std::move(s)));
}
template <class M, class F>
auto state(F f) {
    return MonadStateInstance<M>::state(std::move(f));
}
// modify f: the state becomes f of it, computed when the state is first demanded.
template <class M, class F>
auto modify(F f) {
    using S = typename MonadStateInstance<M>::StateType;
    return state<M>([f = std::move(f)](T::Cell<S> s) {
        return std::pair<Unit, T::Cell<S>>(Unit{}, T::Cell<S>::defer([f, s = std::move(s)] { return S(f(s.force())); }));
    });
}
// modify' f: f runs when the action runs, before the put.
template <class M, class F>
auto modify_(F f) {
    using S = typename MonadStateInstance<M>::StateType;
    return qz::MonadInstance<M>::bind(get<M>(), [f = std::move(f)](S s) { return put<M>(f(std::move(s))); });
}
// gets f: f of the state, computed when the result is first demanded.
template <class M, class F>
auto gets(F f) {
    using S = typename MonadStateInstance<M>::StateType;
    using A = std::decay_t<std::invoke_result_t<F&, const S&>>;
    return state<M>([f = std::move(f)](T::Cell<S> s) {
        T::Cell<A> a = T::Cell<A>::defer([f, s] { return A(f(s.force())); });
        return std::pair<T::Cell<A>, T::Cell<S>>(std::move(a), std::move(s));
    });
}

// The defining instances.
// A transition given to `state` takes the state or its cell and yields a pair whose parts may
// be cells; the strict forms run it when the action runs, the lazy forms on first demand.
template <class Form, class S, class M>
struct MonadStateInstance<T::State::StateTmF<Form, S, M>> {
    using StateType = S;
    static auto get() { return T::State::get<Form, S, M>(); }
    static auto put(S s) { return T::State::put<Form, S, M>(std::move(s)); }
    // put of a state still to be computed: stored as it stands, so an instance built on this
    // one that takes the class's default state keeps that state deferred.
    static auto put(T::Cell<S> s) { return Internal::CellStateOps<T::State::StateTmF<Form, S, M>>::put(std::move(s)); }
    template <class F>
    static auto state(F f) {
        return T::State::state<Form, S, M>(std::move(f));
    }
};
template <class Form, class R, class W, class S, class M>
struct MonadStateInstance<T::RWS::RWSTmF<Form, R, W, S, M>> {
    using StateType = S;
    static auto get() { return T::RWS::get<Form, R, W, S, M>(); }
    static auto put(S s) { return T::RWS::put<Form, R, W, S, M>(std::move(s)); }
    static auto put(T::Cell<S> s) { return Internal::CellStateOps<T::RWS::RWSTmF<Form, R, W, S, M>>::put(std::move(s)); }
    template <class F>
    static auto state(F f) {
        return T::RWS::state<Form, R, W, S, M>(std::move(f));
    }
};

template <class R, class W, class S, class M>
struct MonadStateInstance<T::RWS::CPS::RWSTm<R, W, S, M>> {
    using StateType = S;
    static auto get() { return T::RWS::CPS::get<R, W, S, M>(); }
    static auto put(S s) { return T::RWS::CPS::put<R, W, S, M>(std::move(s)); }
    static auto put(T::Cell<S> s) { return Internal::CellStateOps<T::RWS::CPS::RWSTm<R, W, S, M>>::put(std::move(s)); }
    template <class F>
    static auto state(F f) {
        return T::RWS::CPS::state<R, W, S, M>(std::move(f));
    }
};

// The transformers that pass the state through: their own lift of the inner action.
template <class TM>
struct LiftsState : std::bool_constant<Internal::KnownTransformer<TM> && !Internal::IsTag<TM, T::State::StateTmF> &&
                                          !Internal::IsTag<TM, T::RWS::RWSTmF> &&
                                          !Internal::IsTag<TM, T::RWS::CPS::RWSTm>> {};

template <class TM>
    requires(LiftsState<TM>::value && MonadState<typename TM::Inner>)
struct MonadStateInstance<TM> {
    using Inner = MonadStateInstance<typename TM::Inner>;
    using StateType = typename Inner::StateType;
    static auto get() { return TM::lift(Inner::get()); }
    static auto put(StateType s) { return TM::lift(Inner::put(std::move(s))); }
    template <class F>
    static auto state(F f) {
        return TM::lift(Inner::state(std::move(f)));
    }
};

} // namespace qz::Control::Monad::State::Class
