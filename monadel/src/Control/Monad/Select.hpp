#pragma once
// MonadSelect: computations built from selection functions. SelectT over Identity defines
// select; the other transformers pass it to the monad beneath and lift the result.
#include "Control/Monad/Internal/Transformers.hpp"
#include "qz/Functor.hpp"

namespace qz::Control::Monad::Select {

namespace T = qz::Control::Monad::Trans;

template <class M>
struct MonadSelectInstance;
template <class M>
concept MonadSelect = qz::Monad<M> && requires { typename MonadSelectInstance<M>::RatingType; };

// select<M, A>(f): f, given the rating of candidates (a function from A to R), picks one.
template <class M, class A, class F>
auto select(F f) {
    return MonadSelectInstance<M>::template select<A>(std::move(f));
}

template <class R>
struct MonadSelectInstance<T::Select::SelectTm<R, IdentityM>> {
    using RatingType = R;
    template <class A, class F>
    static auto select(F f) {
        return T::Select::select<R, A>(std::move(f));
    }
};

// Every transformer but SelectT, which defines select.
template <class TM>
struct LiftsSelect : std::bool_constant<Internal::KnownTransformer<TM> && !Internal::IsTag<TM, T::Select::SelectTm>> {};

template <class TM>
    requires(LiftsSelect<TM>::value && MonadSelect<typename TM::Inner>)
struct MonadSelectInstance<TM> {
    using Inner = MonadSelectInstance<typename TM::Inner>;
    using RatingType = typename Inner::RatingType;
    template <class A, class F>
    static auto select(F f) {
        return TM::lift(Inner::template select<A>(std::move(f)));
    }
};

// LiftingSelect: one action of the stack TM, whose MonadSelect instance is the lift through TM of
// the instance of the monad beneath. Its monad operations are TM's.
template <class TM, class A>
struct LiftingSelect {
    using value_type = A;
    App<TM, A> unLiftingSelect;
};
template <class TM>
struct LiftingSelectM {
    template <class A>
    using apply = LiftingSelect<TM, A>;
    template <class A>
    static LiftingSelect<TM, std::decay_t<A>> pure(A&& x) {
        return {qz::pure<TM>(std::forward<A>(x))};
    }
    template <class A, class K>
    static auto bind(LiftingSelect<TM, A> m, K k) -> std::invoke_result_t<K&, A> {
        return {qz::MonadInstance<TM>::bind(std::move(m.unLiftingSelect), [k = std::move(k)](A a) { return k(std::move(a)).unLiftingSelect; })};
    }
};
template <class TM>
    requires MonadSelect<typename TM::Inner>
struct MonadSelectInstance<LiftingSelectM<TM>> {
    using Inner = MonadSelectInstance<typename TM::Inner>;
    using RatingType = typename Inner::RatingType;
    template <class A, class F>
    static LiftingSelect<TM, A> select(F f) {
        return {TM::lift(Inner::template select<A>(std::move(f)))};
    }
};

} // namespace qz::Control::Monad::Select

template <class TM, class A>
struct qz::TagOfTrait<qz::Control::Monad::Select::LiftingSelect<TM, A>> {
    using type = qz::Control::Monad::Select::LiftingSelectM<TM>;
};
