#pragma once
// WriterT w m: a computation that also produces output of monoid type W, in a lazy and a
// strict form (Writer/Lazy.hpp, Writer/Strict.hpp); the outputs of the steps are appended in
// order. Results and outputs travel as cells: the strict form appends the outputs and applies
// the functions given to `listens`, `censor` and `pass` when the action runs, the lazy form
// when the value is first demanded.
#include "Control/Monad/Trans/Cell.hpp"
#include "Control/Monad/Trans/Class.hpp"

namespace qz::Control::Monad::Trans::Writer {

template <class A, class W>
using WriterOut = std::pair<Cell<A>, Cell<W>>;

template <class Form, class W, class M, class A>
struct WriterTF {
    using value_type = A;
    App<M, WriterOut<A, W>> runWriterT;
};

template <class Form, class W, class M>
struct WriterTmF {
    using Inner = M;
    template <class A>
    using apply = WriterTF<Form, W, M, A>;
    template <class A>
    static WriterTF<Form, W, M, std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        return {qz::pure<M>(WriterOut<B, W>(Cell<B>(std::forward<A>(x)), Cell<W>(mempty<W>())))};
    }
    template <class A, class K>
    static auto bind(WriterTF<Form, W, M, A> m, K k) -> ApplyCellResult<K, A> {
        using R = ApplyCellResult<K, A>;
        return Stack::deep([&] {
            return R{qz::MonadInstance<M>::bind(std::move(m.runWriterT), [k = std::move(k)](WriterOut<A, W> p) {
                return qz::MonadInstance<M>::bind(applyCell(k, std::move(p.first)).runWriterT, [w = std::move(p.second)](auto q) {
                    q.second = appendCells<Form>(w, std::move(q.second));
                    return qz::pure<M>(std::move(q));
                });
            })};
        });
    }
    template <class A>
    static WriterTF<Form, W, M, A> lift(App<M, A> m) {
        return {qz::MonadInstance<M>::bind(std::move(m), [](A a) { return qz::pure<M>(WriterOut<A, W>(Cell<A>(std::move(a)), Cell<W>(mempty<W>()))); })};
    }
};

template <class Form, class W, class M, class A>
App<M, WriterOut<A, W>> runWriterT(WriterTF<Form, W, M, A> m) {
    return std::move(m.runWriterT);
}
template <class Form, class W, class M, class A>
auto execWriterT(WriterTF<Form, W, M, A> m) {
    return qz::MonadInstance<M>::bind(std::move(m.runWriterT), [](WriterOut<A, W> p) { return qz::pure<M>(std::move(p.second)); });
}
// writer (a, w); either may be a cell.
template <class Form, class M, class X, class Y>
auto writer(std::pair<X, Y> p) {
    using CA = CellOf<X>;
    using CW = CellOf<Y>;
    using A = typename CA::value_type;
    using W = typename CW::value_type;
    return WriterTF<Form, W, M, A>{qz::pure<M>(WriterOut<A, W>(toCell(std::move(p.first)), toCell(std::move(p.second))))};
}
template <class Form, class M, class W>
WriterTF<Form, W, M, Unit> tell(W w) {
    return {qz::pure<M>(WriterOut<Unit, W>(Cell<Unit>(Unit{}), Cell<W>(std::move(w))))};
}
// listens f m: m's result with f of the output it wrote.
template <class Form, class W, class M, class A, class F>
auto listens(F f, WriterTF<Form, W, M, A> m) {
    using B = std::decay_t<std::invoke_result_t<F&, const W&>>;
    using P = std::pair<A, B>;
    return WriterTF<Form, W, M, P>{qz::MonadInstance<M>::bind(std::move(m.runWriterT), [f = std::move(f)](WriterOut<A, W> p) {
        Cell<P> r = stepCell<Form, P>([f, p] { return P(p.first.force(), f(p.second.force())); });
        return qz::pure<M>(WriterOut<P, W>(std::move(r), std::move(p.second)));
    })};
}
// listen m: m's result with the output it wrote.
template <class Form, class W, class M, class A>
auto listen(WriterTF<Form, W, M, A> m) {
    return listens([](const W& w) { return w; }, std::move(m));
}
// censor f m: m with its output changed by f.
template <class Form, class W, class M, class A, class F>
WriterTF<Form, W, M, A> censor(F f, WriterTF<Form, W, M, A> m) {
    return {qz::MonadInstance<M>::bind(std::move(m.runWriterT), [f = std::move(f)](WriterOut<A, W> p) {
        Cell<W> w = stepCell<Form, W>([f, w = std::move(p.second)] { return W(f(w.force())); });
        return qz::pure<M>(WriterOut<A, W>(std::move(p.first), std::move(w)));
    })};
}
// pass m: m yields (a, f); the output is f applied to m's output.
template <class Form, class W, class M, class A, class F>
WriterTF<Form, W, M, A> pass(WriterTF<Form, W, M, std::pair<A, F>> m) {
    return {qz::MonadInstance<M>::bind(std::move(m.runWriterT), [](WriterOut<std::pair<A, F>, W> p) {
        auto af = std::make_shared<Cell<std::pair<A, F>>>(std::move(p.first));
        Cell<W> w = stepCell<Form, W>([af, w = std::move(p.second)] { return W(af->force().second(w.force())); });
        Cell<A> a = stepCell<Form, A>([af] { return af->force().first; });
        return qz::pure<M>(WriterOut<A, W>(std::move(a), std::move(w)));
    })};
}
// mapWriterT f m: f from App<M, (A, W)> to App<M2, (B, W2)>, both with cells.
template <class M2, class B, class W2, class Form, class W, class M, class A, class F>
WriterTF<Form, W2, M2, B> mapWriterT(F f, WriterTF<Form, W, M, A> m) {
    return {f(std::move(m.runWriterT))};
}
// liftCatch: the output of a failed action is lost; only the handler's is kept.
template <class Catch, class Form, class W, class M, class A, class H>
WriterTF<Form, W, M, A> liftCatch(Catch c, WriterTF<Form, W, M, A> m, H h) {
    return {c(std::move(m.runWriterT), [h = std::move(h)](const auto& e) { return h(e).runWriterT; })};
}

} // namespace qz::Control::Monad::Trans::Writer

// The operations named with explicit type arguments, for one form; the form's header
// defines `Form` and expands this inside its own namespace.
#define QZ_WRITER_FORM_OPERATIONS                                                                                  \
    template <class W, class M, class A>                                                                           \
    using WriterT = ::qz::Control::Monad::Trans::Writer::WriterTF<Form, W, M, A>;                                  \
    template <class W, class M>                                                                                    \
    using WriterTm = ::qz::Control::Monad::Trans::Writer::WriterTmF<Form, W, M>;                                   \
    using ::qz::Control::Monad::Trans::Writer::censor;                                                             \
    using ::qz::Control::Monad::Trans::Writer::execWriterT;                                                        \
    using ::qz::Control::Monad::Trans::Writer::liftCatch;                                                          \
    using ::qz::Control::Monad::Trans::Writer::listen;                                                             \
    using ::qz::Control::Monad::Trans::Writer::listens;                                                            \
    using ::qz::Control::Monad::Trans::Writer::mapWriterT;                                                         \
    using ::qz::Control::Monad::Trans::Writer::pass;                                                               \
    using ::qz::Control::Monad::Trans::Writer::runWriterT;                                                         \
    template <class M, class X, class Y>                                                                           \
    auto writer(std::pair<X, Y> p) {                                                                               \
        return ::qz::Control::Monad::Trans::Writer::writer<Form, M>(std::move(p));                                 \
    }                                                                                                              \
    template <class M, class W>                                                                                    \
    auto tell(W w) {                                                                                               \
        return ::qz::Control::Monad::Trans::Writer::tell<Form, M>(std::move(w));                                   \
    }

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class Form, class W, class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::Writer::WriterTF<Form, W, M, A>> {
    using type = qz::Control::Monad::Trans::Writer::WriterTmF<Form, W, M>;
};
