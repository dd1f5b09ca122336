#pragma once
// MonadState: monads that carry one state value a computation reads and replaces. StateT and
// RWST hold the state; every other transformer passes get, put and state to the monad
// beneath it and lifts the inner action.
//
// An instance table MonadStateInstance<M> names the state type (`using StateType`) and
// defines `state`, or `get` and `put`; MonadStateDefaults<M, Self> supplies the others.
#include "Control/Monad/Internal/Transformers.hpp"

namespace qz::Control::Monad::State::Class {

namespace T = qz::Control::Monad::Trans;

template <class M>
struct MonadStateInstance;
template <class M>
concept MonadState = requires { typename MonadStateInstance<M>::StateType; };

// The defaults, over the instance's own get and put (or state).
template <class M, class Self, class S>
struct MonadStateDefaults {
    using StateType = S;
    // state f: get, then put the new state and yield the result.
    template <class F>
    static auto state(F f) {
        return M::bind(Self::get(), [f = std::move(f)](S s) {
            auto p = f(std::move(s));
            return M::bind(Self::put(std::move(p.second)), [a = std::move(p.first)](Unit) { return M::pure(a); });
        });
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
// modify f: the state becomes f of it.
template <class M, class F>
auto modify(F f) {
    using S = typename MonadStateInstance<M>::StateType;
    return state<M>([f = std::move(f)](S s) { return std::pair<Unit, S>(Unit{}, f(std::move(s))); });
}
// modify' f: f runs when the action runs, before the put (as modify does here).
template <class M, class F>
auto modify_(F f) {
    using S = typename MonadStateInstance<M>::StateType;
    return M::bind(get<M>(), [f = std::move(f)](S s) { return put<M>(f(std::move(s))); });
}
// gets f: f of the state.
template <class M, class F>
auto gets(F f) {
    using S = typename MonadStateInstance<M>::StateType;
    return M::bind(get<M>(), [f = std::move(f)](S s) { return M::pure(f(s)); });
}

// The defining instances.
template <class S, class M>
struct MonadStateInstance<T::State::Strict::StateTm<S, M>> {
    using StateType = S;
    static auto get() { return T::State::Strict::get<S, M>(); }
    static auto put(S s) { return T::State::Strict::put<S, M>(std::move(s)); }
    template <class F>
    static auto state(F f) {
        return T::State::Strict::state<S, M>(std::move(f));
    }
};
template <class R, class W, class S, class M>
struct MonadStateInstance<T::RWS::Strict::RWSTm<R, W, S, M>> {
    using StateType = S;
    static auto get() { return T::RWS::Strict::get<R, W, S, M>(); }
    static auto put(S s) { return T::RWS::Strict::put<R, W, S, M>(std::move(s)); }
    template <class F>
    static auto state(F f) {
        using A = typename std::decay_t<std::invoke_result_t<F&, S>>::first_type;
        return T::RWS::Strict::RWST<R, W, S, M, A>{[f = std::move(f)](const R&, S s) {
            auto p = f(std::move(s));
            return M::pure(std::tuple<A, S, W>(std::move(p.first), std::move(p.second), mempty<W>()));
        }};
    }
};

// The transformers that pass the state through: their own lift of the inner action.
template <class TM>
struct LiftsState : std::bool_constant<Internal::KnownTransformer<TM> && !Internal::IsTag<TM, T::State::Strict::StateTm> &&
                                          !Internal::IsTag<TM, T::RWS::Strict::RWSTm>> {};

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
