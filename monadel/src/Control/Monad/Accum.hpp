#pragma once
// MonadAccum: an append-only accumulation that actions read (look) and extend (add, accum).
// AccumT over Identity holds it; the other transformers pass every method to the monad
// beneath and lift the result, so all layers reach one accumulation.
//
// An instance table MonadAccumInstance<M> names the accumulation type (`using AccumType`) and
// defines accum, or look and add; MonadAccumDefaults<M, Self, W> supplies the others.
#include "Control/Monad/Internal/Transformers.hpp"
#include "qz/Functor.hpp"
#include "qz/Monoid.hpp"

namespace qz::Control::Monad::Accum {

namespace T = qz::Control::Monad::Trans;

template <class M>
struct MonadAccumInstance;
template <class M>
concept MonadAccum =
    qz::Monad<M> && requires { typename MonadAccumInstance<M>::AccumType; } && qz::Monoid<typename MonadAccumInstance<M>::AccumType>;

// The defaults, for an instance that gives accum, or look and add: each is defined through the
// others.
template <class M, class Self, class W>
struct MonadAccumDefaults {
    using AccumType = W;
    // look: accum of w -> (w, mempty).
    static auto look() {
        return Self::accum([](W w) { return std::pair<W, W>(std::move(w), mempty<W>()); });
    }
    // add w: accum of _ -> ((), w).
    static auto add(W w) {
        return Self::accum([w = std::move(w)](const W&) { return std::pair<Unit, W>(Unit{}, w); });
    }
    // accum f: look, then add the second part of f w, yielding its first part.
    template <class F>
    static auto accum(F f) {
        return M::bind(Self::look(), [f = std::move(f)](W w) {
            auto p = f(std::move(w));
            return M::bind(Self::add(std::move(p.second)), [a = std::move(p.first)](Unit) { return M::pure(a); });
        });
    }
};

template <class M>
auto look() {
    return MonadAccumInstance<M>::look();
}
template <class M, class W>
auto add(W w) {
    return MonadAccumInstance<M>::add(typename MonadAccumInstance<M>::AccumType(std::move(w)));
}
template <class M, class F>
auto accum(F f) {
    return MonadAccumInstance<M>::accum(std::move(f));
}
// looks g: g of the accumulation.
template <class M, class G>
auto looks(G g) {
    using W = typename MonadAccumInstance<M>::AccumType;
    return qz::MonadInstance<M>::bind(look<M>(), [g = std::move(g)](W w) { return qz::pure<M>(g(w)); });
}

template <class W>
struct MonadAccumInstance<T::Accum::AccumTm<W, IdentityM>> {
    using AccumType = W;
    static auto look() { return T::Accum::look<W, IdentityM>(); }
    static auto add(W w) { return T::Accum::add<W, IdentityM>(std::move(w)); }
    template <class F>
    static auto accum(F f) {
        return T::Accum::accum<W, IdentityM>(std::move(f));
    }
};

// Every transformer but AccumT.
template <class TM>
struct LiftsAccum : std::bool_constant<Internal::KnownTransformer<TM> && !Internal::IsTag<TM, T::Accum::AccumTm>> {};

template <class TM>
    requires(LiftsAccum<TM>::value && MonadAccum<typename TM::Inner>)
struct MonadAccumInstance<TM> {
    using Inner = MonadAccumInstance<typename TM::Inner>;
    using AccumType = typename Inner::AccumType;
    static auto look() { return TM::lift(Inner::look()); }
    static auto add(AccumType w) { return TM::lift(Inner::add(std::move(w))); }
    template <class F>
    static auto accum(F f) {
        return TM::lift(Inner::accum(std::move(f)));
    }
};

// LiftingAccum: one action of the stack TM, whose MonadAccum instance is the lift through TM of
// the instance of the monad beneath; a transformer outside this library gets its instance by
// wrapping its actions. Its monad operations are TM's.
template <class TM, class A>
struct LiftingAccum {
    using value_type = A;
    App<TM, A> unLiftingAccum;
};
template <class TM>
struct LiftingAccumM {
    template <class A>
    using apply = LiftingAccum<TM, A>;
    template <class A>
    static LiftingAccum<TM, std::decay_t<A>> pure(A&& x) {
        return {qz::pure<TM>(std::forward<A>(x))};
    }
    template <class A, class K>
    static auto bind(LiftingAccum<TM, A> m, K k) -> std::invoke_result_t<K&, A> {
        return {qz::MonadInstance<TM>::bind(std::move(m.unLiftingAccum), [k = std::move(k)](A a) { return k(std::move(a)).unLiftingAccum; })};
    }
};
template <class TM>
    requires MonadAccum<typename TM::Inner>
struct MonadAccumInstance<LiftingAccumM<TM>> {
    using Inner = MonadAccumInstance<typename TM::Inner>;
    using AccumType = typename Inner::AccumType;
    static auto look() { return wrap(TM::lift(Inner::look())); }
    static auto add(AccumType w) { return wrap(TM::lift(Inner::add(std::move(w)))); }
    template <class F>
    static auto accum(F f) {
        return wrap(TM::lift(Inner::accum(std::move(f))));
    }

private:
    template <class MA>
    static LiftingAccum<TM, typename MA::value_type> wrap(MA m) {
        return {std::move(m)};
    }
};

} // namespace qz::Control::Monad::Accum

template <class TM, class A>
struct qz::TagOfTrait<qz::Control::Monad::Accum::LiftingAccum<TM, A>> {
    using type = qz::Control::Monad::Accum::LiftingAccumM<TM>;
};
