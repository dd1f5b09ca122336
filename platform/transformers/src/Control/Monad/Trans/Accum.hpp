#pragma once
// AccumT w m: an append-only accumulation. Each action is given the accumulation so far and
// yields its result with the piece it appends; the pieces are appended in order.
//
// That function is `runAccumT`. Rebuilt at every bind, the accumulation would be copied once
// per bind and, in nested binds, held once per level: quadratic time and memory in the number of
// appends. So the actions made here also carry `threaded`, the same action taking the
// accumulation and the pieces appended so far by value and giving them back extended in place;
// binds of such actions pass them along without copying. An action made from a function
// alone is threaded through that function.
#include "Control/Monad/Trans/Class.hpp"

namespace qz::Control::Monad::Trans::Accum {

// What a threaded action passes along: the whole accumulation, and the part this run appended.
template <class W>
struct Accumulated {
    W sofar;
    W added;
};

template <class W, class M, class A>
struct AccumT {
    using value_type = A;
    Closure<App<M, std::pair<A, W>>(const W&)> runAccumT;
    Closure<App<M, std::pair<A, Accumulated<W>>>(Accumulated<W>)> threaded{};
};

namespace detail {
// The threaded form of m: its own, or one made from runAccumT (which copies the accumulation
// for the step after it, as that step may run more than once).
template <class W, class M, class A>
App<M, std::pair<A, Accumulated<W>>> runThreaded(const AccumT<W, M, A>& m, Accumulated<W> st) {
    if (m.threaded) return m.threaded(std::move(st));
    auto inner = m.runAccumT(st.sofar);
    return qz::MonadInstance<M>::bind(std::move(inner), [st = std::move(st)](std::pair<A, W> p) {
        Accumulated<W> next = st;
        mappendTo(next.sofar, p.second);
        mappendTo(next.added, p.second);
        return qz::pure<M>(std::pair<A, Accumulated<W>>(std::move(p.first), std::move(next)));
    });
}
// An action from its threaded form; its runAccumT starts a run with nothing appended yet.
template <class W, class M, class A, class F>
AccumT<W, M, A> fromThreaded(F f) {
    Closure<App<M, std::pair<A, Accumulated<W>>>(Accumulated<W>)> t(std::move(f));
    return {[t](const W& w) {
                return qz::MonadInstance<M>::bind(t(Accumulated<W>{w, mempty<W>()}), [](std::pair<A, Accumulated<W>> p) {
                    return qz::pure<M>(std::pair<A, W>(std::move(p.first), std::move(p.second.added)));
                });
            },
            t};
}
} // namespace detail

template <class W, class M>
struct AccumTm {
    using Inner = M;
    template <class A>
    using apply = AccumT<W, M, A>;
    using St = Accumulated<W>;
    template <class A>
    static AccumT<W, M, std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        return detail::fromThreaded<W, M, B>([x = B(std::forward<A>(x))](St st) { return qz::pure<M>(std::pair<B, St>(x, std::move(st))); });
    }
    template <class A, class K>
    static auto bind(AccumT<W, M, A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        using B = typename R::value_type;
        return detail::fromThreaded<W, M, B>([m = qz::detail::deepOwned(std::move(m)), k = qz::detail::deepOwned(std::move(k))](St st) {
            return Stack::deep([&] {
                return qz::MonadInstance<M>::bind(detail::runThreaded(*m, std::move(st)), [k = *k](std::pair<A, St> p) {
                    return detail::runThreaded(k(std::move(p.first)), std::move(p.second));
                });
            });
        });
    }
    template <class A>
    static AccumT<W, M, A> lift(App<M, A> m) {
        return detail::fromThreaded<W, M, A>([m = std::move(m)](St st) {
            return qz::MonadInstance<M>::bind(m, [st = std::move(st)](A a) { return qz::pure<M>(std::pair<A, St>(std::move(a), st)); });
        });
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
    return detail::fromThreaded<W, M, W>([](Accumulated<W> st) {
        W w = st.sofar;
        return qz::pure<M>(std::pair<W, Accumulated<W>>(std::move(w), std::move(st)));
    });
}
template <class W, class M>
AccumT<W, M, Unit> add(W piece) {
    return detail::fromThreaded<W, M, Unit>([piece = std::move(piece)](Accumulated<W> st) {
        mappendTo(st.sofar, piece);
        mappendTo(st.added, piece);
        return qz::pure<M>(std::pair<Unit, Accumulated<W>>(Unit{}, std::move(st)));
    });
}
// accum f: f of the accumulation gives (result, piece to append).
template <class W, class M, class F>
auto accum(F f) {
    using A = typename std::decay_t<std::invoke_result_t<F&, const W&>>::first_type;
    return detail::fromThreaded<W, M, A>([f = std::move(f)](Accumulated<W> st) {
        std::pair<A, W> r(f(std::as_const(st.sofar)));
        mappendTo(st.sofar, r.second);
        mappendTo(st.added, r.second);
        return qz::pure<M>(std::pair<A, Accumulated<W>>(std::move(r.first), std::move(st)));
    });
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
