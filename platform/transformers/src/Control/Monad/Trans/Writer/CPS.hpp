#pragma once
// The continuation-passing writer transformer: an action is given the output written so far and
// yields its result with the output so far including its own. Appends run when the action runs,
// so a long chain of writes keeps one accumulated output instead of a chain of pending appends.
#include "Control/Monad/Trans/Class.hpp"

namespace qz::Control::Monad::Trans::Writer::CPS {

template <class W, class M, class A>
struct WriterT {
    using value_type = A;
    Closure<App<M, std::pair<A, W>>(W)> unWriterT;
};

template <class W, class M>
struct WriterTm {
    using Inner = M;
    template <class A>
    using apply = WriterT<W, M, A>;
    template <class A>
    static WriterT<W, M, std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        return {[x = B(std::forward<A>(x))](W w) { return qz::pure<M>(std::pair<B, W>(x, std::move(w))); }};
    }
    template <class A, class K>
    static auto bind(WriterT<W, M, A> m, K k) -> std::invoke_result_t<K&, A> {
        return {[m = qz::detail::deepOwned(std::move(m)), k = qz::detail::deepOwned(std::move(k))](W w) {
            return Stack::deep([&] {
                return qz::MonadInstance<M>::bind(m->unWriterT(std::move(w)), [k = *k](std::pair<A, W> p) { return k(std::move(p.first)).unWriterT(std::move(p.second)); });
            });
        }};
    }
    template <class A>
    static WriterT<W, M, A> lift(App<M, A> m) {
        return {[m = std::move(m)](W w) { return qz::MonadInstance<M>::bind(m, [w = std::move(w)](A a) { return qz::pure<M>(std::pair<A, W>(std::move(a), w)); }); }};
    }
};

namespace detail {
// Appends w, the output before the action, to the front of an inner result's own output.
template <class M, class W, class A>
auto appendAfter(W w, App<M, std::pair<A, W>> inner) {
    return qz::MonadInstance<M>::bind(std::move(inner), [w = std::move(w)](std::pair<A, W> p) {
        p.second = mappend(w, p.second);
        return qz::pure<M>(std::move(p));
    });
}
} // namespace detail

// writerT m: an inner action yielding (a, w) as a writer action.
template <class W, class M, class A>
WriterT<W, M, A> writerT(App<M, std::pair<A, W>> m) {
    return {[m = std::move(m)](W w) { return detail::appendAfter<M>(std::move(w), m); }};
}
// runWriterT m: m's result and the output it wrote, from the empty output.
template <class W, class M, class A>
App<M, std::pair<A, W>> runWriterT(const WriterT<W, M, A>& m) {
    return m.unWriterT(mempty<W>());
}
template <class W, class M, class A>
auto execWriterT(const WriterT<W, M, A>& m) {
    return qz::MonadInstance<M>::bind(runWriterT(m), [](std::pair<A, W> p) { return qz::pure<M>(std::move(p.second)); });
}
template <class M, class A, class W>
WriterT<W, M, A> writer(std::pair<A, W> p) {
    return {[p = std::move(p)](W w) { return qz::pure<M>(std::pair<A, W>(p.first, mappend(w, p.second))); }};
}
template <class M, class W>
WriterT<W, M, Unit> tell(W t) {
    return {[t = std::move(t)](W w) { return qz::pure<M>(std::pair<Unit, W>(Unit{}, mappend(w, t))); }};
}
// listens f m: m's result with f of the output m wrote (only m's own).
template <class W, class M, class A, class F>
auto listens(F f, WriterT<W, M, A> m) {
    using B = std::decay_t<std::invoke_result_t<F&, const W&>>;
    using P = std::pair<A, B>;
    return WriterT<W, M, P>{[f = std::move(f), m = std::move(m)](W w) {
        return qz::MonadInstance<M>::bind(runWriterT(m), [f, w = std::move(w)](std::pair<A, W> p) {
            B b = f(p.second);
            return qz::pure<M>(std::pair<P, W>(P(std::move(p.first), std::move(b)), mappend(w, p.second)));
        });
    }};
}
template <class W, class M, class A>
auto listen(WriterT<W, M, A> m) {
    return listens([](const W& w) { return w; }, std::move(m));
}
// pass m: m yields (a, f); m's own output is replaced by f of it.
template <class W, class M, class A, class F>
WriterT<W, M, A> pass(WriterT<W, M, std::pair<A, F>> m) {
    return {[m = std::move(m)](W w) {
        return qz::MonadInstance<M>::bind(runWriterT(m), [w = std::move(w)](std::pair<std::pair<A, F>, W> p) {
            return qz::pure<M>(std::pair<A, W>(std::move(p.first.first), mappend(w, p.first.second(std::move(p.second)))));
        });
    }};
}
// censor f m: m with its own output changed by f.
template <class W, class M, class A, class F>
WriterT<W, M, A> censor(F f, WriterT<W, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](W w) {
        return qz::MonadInstance<M>::bind(runWriterT(m), [f, w = std::move(w)](std::pair<A, W> p) { return qz::pure<M>(std::pair<A, W>(std::move(p.first), mappend(w, W(f(std::move(p.second)))))); });
    }};
}
// mapWriterT f m: f from App<M, (A, W)> to App<M2, (B, W)>, over m's own output.
template <class M2, class B, class W, class M, class A, class F>
WriterT<W, M2, B> mapWriterT(F f, WriterT<W, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](W w) { return detail::appendAfter<M2>(std::move(w), App<M2, std::pair<B, W>>(f(runWriterT(m)))); }};
}
// liftCatch: the output of a failed action is lost; the handler continues from the output
// written before the catch.
template <class Catch, class W, class M, class A, class H>
WriterT<W, M, A> liftCatch(Catch c, WriterT<W, M, A> m, H h) {
    return {[c, m = std::move(m), h = std::move(h)](W w) {
        return c(m.unWriterT(w), [h, w](const auto& e) { return h(e).unWriterT(w); });
    }};
}

} // namespace qz::Control::Monad::Trans::Writer::CPS

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class W, class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::Writer::CPS::WriterT<W, M, A>> {
    using type = qz::Control::Monad::Trans::Writer::CPS::WriterTm<W, M>;
};
