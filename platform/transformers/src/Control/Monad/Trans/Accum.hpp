#pragma once
// AccumT w m: an append-only accumulation. Each action is given the accumulation so far and
// yields its result with the piece it appends; the pieces are appended in order.
#include "Control/Monad/Trans/Class.hpp"

namespace qz::Control::Monad::Trans::Accum {

template <class W, class M, class A>
struct AccumT {
    using value_type = A;
    Closure<App<M, std::pair<A, W>>(const W&)> runAccumT;
};

template <class W, class M>
struct AccumTm {
    using Inner = M;
    template <class A>
    using apply = AccumT<W, M, A>;
    template <class A>
    static AccumT<W, M, std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        return {[x = B(std::forward<A>(x))](const W&) { return qz::pure<M>(std::pair<B, W>(x, mempty<W>())); }};
    }
    template <class A, class K>
    static auto bind(AccumT<W, M, A> m, K k) -> std::invoke_result_t<K&, A> {
        return {[m = qz::detail::deepOwned(std::move(m)), k = qz::detail::deepOwned(std::move(k))](const W& w) {
            return Stack::deep([&] {
                return qz::MonadInstance<M>::bind(m->runAccumT(w), [k = *k, w](std::pair<A, W> p) {
                    W w1 = std::move(p.second);
                    return qz::MonadInstance<M>::bind(k(std::move(p.first)).runAccumT(mappend(w, w1)), [w1](auto q) {
                        q.second = mappend(w1, q.second);
                        return qz::pure<M>(std::move(q));
                    });
                });
            });
        }};
    }
    template <class A>
    static AccumT<W, M, A> lift(App<M, A> m) {
        return {[m = std::move(m)](const W&) { return qz::MonadInstance<M>::bind(m, [](A a) { return qz::pure<M>(std::pair<A, W>(std::move(a), mempty<W>())); }); }};
    }
};

// runAccumT m w: the result and the pieces m appended, given the accumulation w before it.
template <class W, class M, class A>
App<M, std::pair<A, W>> runAccumT(const AccumT<W, M, A>& m, const W& w) {
    return m.runAccumT(w);
}
template <class W, class M, class A>
auto evalAccumT(const AccumT<W, M, A>& m, const W& w) {
    return qz::MonadInstance<M>::bind(m.runAccumT(w), [](std::pair<A, W> p) { return qz::pure<M>(std::move(p.first)); });
}
template <class W, class M, class A>
auto execAccumT(const AccumT<W, M, A>& m, const W& w) {
    return qz::MonadInstance<M>::bind(m.runAccumT(w), [](std::pair<A, W> p) { return qz::pure<M>(std::move(p.second)); });
}
template <class W, class M>
AccumT<W, M, W> look() {
    return {[](const W& w) { return qz::pure<M>(std::pair<W, W>(w, mempty<W>())); }};
}
template <class W, class M>
AccumT<W, M, Unit> add(W piece) {
    return {[piece = std::move(piece)](const W&) { return qz::pure<M>(std::pair<Unit, W>(Unit{}, piece)); }};
}
// accum f: f of the accumulation gives (result, piece to append).
template <class W, class M, class F>
auto accum(F f) {
    using A = typename std::decay_t<std::invoke_result_t<F&, const W&>>::first_type;
    return AccumT<W, M, A>{[f = std::move(f)](const W& w) { return qz::pure<M>(std::pair<A, W>(f(w))); }};
}
// liftCatch: the handler runs from the accumulation the failed action started from.
template <class Catch, class W, class M, class A, class H>
AccumT<W, M, A> liftCatch(Catch c, AccumT<W, M, A> m, H h) {
    return {[c, m = std::move(m), h = std::move(h)](const W& w) {
        return c(m.runAccumT(w), [h, w](const auto& e) { return h(e).runAccumT(w); });
    }};
}

} // namespace qz::Control::Monad::Trans::Accum

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class W, class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::Accum::AccumT<W, M, A>> {
    using type = qz::Control::Monad::Trans::Accum::AccumTm<W, M>;
};
