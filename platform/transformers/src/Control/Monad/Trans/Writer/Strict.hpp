#pragma once
// WriterT w m: a computation that also produces output of monoid type W; the outputs of the
// steps are appended in order.
//
// Lazy and strict forms: C++ runs a step when its action runs, so the lazy form
// (Writer/Lazy.hpp) is this one under another name.
#include "Control/Monad/Trans/Class.hpp"

namespace qz::Control::Monad::Trans::Writer::Strict {

template <class W, class M, class A>
struct WriterT {
    using value_type = A;
    App<M, std::pair<A, W>> runWriterT;
};

template <class W, class M>
struct WriterTm {
    using Inner = M;
    template <class A>
    using apply = WriterT<W, M, A>;
    template <class A>
    static WriterT<W, M, std::decay_t<A>> pure(A&& x) {
        return {M::pure(std::pair<std::decay_t<A>, W>(std::forward<A>(x), mempty<W>()))};
    }
    template <class A, class K>
    static auto bind(WriterT<W, M, A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        return R{M::bind(std::move(m.runWriterT), [k = std::move(k)](std::pair<A, W> p) {
            return M::bind(k(std::move(p.first)).runWriterT, [w = std::move(p.second)](auto q) {
                q.second = mappend(w, q.second);
                return M::pure(std::move(q));
            });
        })};
    }
    template <class A>
    static WriterT<W, M, A> lift(App<M, A> m) {
        return {M::bind(std::move(m), [](A a) { return M::pure(std::pair<A, W>(std::move(a), mempty<W>())); })};
    }
};

template <class W, class M, class A>
App<M, std::pair<A, W>> runWriterT(WriterT<W, M, A> m) {
    return std::move(m.runWriterT);
}
template <class W, class M, class A>
auto execWriterT(WriterT<W, M, A> m) {
    return M::bind(std::move(m.runWriterT), [](std::pair<A, W> p) { return M::pure(std::move(p.second)); });
}
// writer (a, w)
template <class M, class A, class W>
WriterT<W, M, A> writer(std::pair<A, W> p) {
    return {M::pure(std::move(p))};
}
template <class M, class W>
WriterT<W, M, Unit> tell(W w) {
    return {M::pure(std::pair<Unit, W>(Unit{}, std::move(w)))};
}
// listen m: m's result with the output it wrote.
template <class W, class M, class A>
WriterT<W, M, std::pair<A, W>> listen(WriterT<W, M, A> m) {
    return {M::bind(std::move(m.runWriterT), [](std::pair<A, W> p) {
        return M::pure(std::pair<std::pair<A, W>, W>(std::pair<A, W>(p.first, p.second), p.second));
    })};
}
// listens f m
template <class W, class M, class A, class F>
auto listens(F f, WriterT<W, M, A> m) {
    using B = std::decay_t<std::invoke_result_t<F&, const W&>>;
    return WriterT<W, M, std::pair<A, B>>{M::bind(std::move(m.runWriterT), [f = std::move(f)](std::pair<A, W> p) {
        B b = f(p.second);
        return M::pure(std::pair<std::pair<A, B>, W>(std::pair<A, B>(std::move(p.first), std::move(b)), std::move(p.second)));
    })};
}
// pass m: m yields (a, f); the output is f applied to m's output.
template <class W, class M, class A, class F>
WriterT<W, M, A> pass(WriterT<W, M, std::pair<A, F>> m) {
    return {M::bind(std::move(m.runWriterT), [](std::pair<std::pair<A, F>, W> p) {
        return M::pure(std::pair<A, W>(std::move(p.first.first), p.first.second(std::move(p.second))));
    })};
}
// censor f m
template <class W, class M, class A, class F>
WriterT<W, M, A> censor(F f, WriterT<W, M, A> m) {
    return {M::bind(std::move(m.runWriterT), [f = std::move(f)](std::pair<A, W> p) {
        W w = f(std::move(p.second));
        return M::pure(std::pair<A, W>(std::move(p.first), std::move(w)));
    })};
}
// mapWriterT f m: f from App<M, (A, W)> to App<M2, (B, W2)>.
template <class M2, class B, class W2, class W, class M, class A, class F>
WriterT<W2, M2, B> mapWriterT(F f, WriterT<W, M, A> m) {
    return {f(std::move(m.runWriterT))};
}
// liftCatch: the output of a failed action is lost; only the handler's is kept.
template <class Catch, class W, class M, class A, class H>
WriterT<W, M, A> liftCatch(Catch c, WriterT<W, M, A> m, H h) {
    return {c(std::move(m.runWriterT), [h = std::move(h)](const auto& e) { return h(e).runWriterT; })};
}

} // namespace qz::Control::Monad::Trans::Writer::Strict
