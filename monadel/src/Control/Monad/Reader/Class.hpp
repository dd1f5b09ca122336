#pragma once
// MonadReader: monads that read an environment and can run a part under a changed one.
// Functions, ReaderT and RWST hold the environment; the other transformers lift ask and
// reader, and run local's action under the inner local.
#include "Control/Monad/Internal/Transformers.hpp"
#include "qz/Functor.hpp"

namespace qz::Control::Monad::Reader::Class {

namespace T = qz::Control::Monad::Trans;

template <class M>
struct MonadReaderInstance;
template <class M>
concept MonadReader = qz::Monad<M> && requires { typename MonadReaderInstance<M>::EnvType; };

template <class M>
auto ask() {
    return MonadReaderInstance<M>::ask();
}
// local f x: x under the environment changed by f.
template <class M, class F, class MA>
MA local(F f, MA x) {
    return MonadReaderInstance<M>::local(std::move(f), std::move(x));
}
// reader g: g of the environment.
template <class M, class G>
auto reader(G g) {
    return MonadReaderInstance<M>::reader(std::move(g));
}
template <class M, class G>
auto asks(G g) {
    return reader<M>(std::move(g));
}

// reader from ask, and ask from reader.
template <class M, class Self, class R>
struct MonadReaderDefaults {
    using EnvType = R;
    // ask: reader of the identity.
    static auto ask() {
        return Self::reader([](R r) { return r; });
    }
    // reader g: ask, then g of the environment. Over a monad whose actions can yield a cell
    // (the reader-writer-state transformers and tags built on them) g runs only when the value
    // is first demanded; any other monad's pure needs the value when the action runs.
    template <class G>
    static auto reader(G g) {
        using Ops = Internal::CellOps<M>;
        if constexpr (Ops::handsCells) {
            return qz::MonadInstance<M>::bind(Self::ask(), [g = std::move(g)](R r) {
                using A = std::decay_t<std::invoke_result_t<const G&, const R&>>;
                return Ops::yield(T::Cell<A>::defer([g, r = std::move(r)] { return A(g(r)); }));
            });
        } else {
            return qz::MonadInstance<M>::bind(Self::ask(), [g = std::move(g)](R r) { return qz::pure<M>(g(r)); });
        }
    }
};

template <class R>
struct MonadReaderInstance<T::FunctionM<R>> {
    using EnvType = R;
    static std::function<R(R)> ask() {
        return [](R r) { return r; };
    }
    template <class F, class A>
    static std::function<A(R)> local(F f, std::function<A(R)> x) {
        return [f = std::move(f), x = std::move(x)](R e) { return x(f(std::move(e))); };
    }
    template <class G>
    static auto reader(G g) {
        return std::function<std::decay_t<std::invoke_result_t<G&, R>>(R)>(std::move(g));
    }
};
template <class R, class M>
struct MonadReaderInstance<T::Reader::ReaderTm<R, M>> {
    using EnvType = R;
    static auto ask() { return T::Reader::ask<R, M>(); }
    template <class F, class A>
    static T::Reader::ReaderT<R, M, A> local(F f, T::Reader::ReaderT<R, M, A> x) {
        return T::Reader::withReaderT<R>(std::move(f), std::move(x));
    }
    template <class G>
    static auto reader(G g) {
        return T::Reader::asks<R, M>(std::move(g));
    }
};
template <class Form, class R, class W, class S, class M>
struct MonadReaderInstance<T::RWS::RWSTmF<Form, R, W, S, M>> {
    using EnvType = R;
    static auto ask() { return T::RWS::ask<Form, R, W, S, M>(); }
    template <class F, class A>
    static auto local(F f, T::RWS::RWSTF<Form, R, W, S, M, A> x) {
        return T::RWS::local(std::move(f), std::move(x));
    }
    // reader g: g of the environment, computed when first demanded.
    template <class G>
    static auto reader(G g) {
        return T::RWS::asks<Form, R, W, S, M>(std::move(g));
    }
};

template <class R, class W, class S, class M>
struct MonadReaderInstance<T::RWS::CPS::RWSTm<R, W, S, M>> {
    using EnvType = R;
    static auto ask() { return T::RWS::CPS::ask<R, W, S, M>(); }
    template <class F, class A>
    static auto local(F f, T::RWS::CPS::RWST<R, W, S, M, A> x) {
        return T::RWS::CPS::local(std::move(f), std::move(x));
    }
    template <class G>
    static auto reader(G g) {
        return T::RWS::CPS::asks<R, W, S, M>(std::move(g));
    }
};

// The lifting instances: ask and reader lifted; local runs the inner action under the inner
// local (for each incoming state, environment or output).
namespace detail {
template <class TM>
struct LocalThrough;
template <class M>
struct LocalThrough<T::Identity::IdentityTm<M>> {
    template <class L, class A>
    static T::Identity::IdentityT<M, A> apply(L l, T::Identity::IdentityT<M, A> x) {
        return {l(std::move(x.runIdentityT))};
    }
};
template <class M>
struct LocalThrough<T::Maybe::MaybeTm<M>> {
    template <class L, class A>
    static T::Maybe::MaybeT<M, A> apply(L l, T::Maybe::MaybeT<M, A> x) {
        return {l(std::move(x.runMaybeT))};
    }
};
template <class E, class M>
struct LocalThrough<T::Except::ExceptTm<E, M>> {
    template <class L, class A>
    static T::Except::ExceptT<E, M, A> apply(L l, T::Except::ExceptT<E, M, A> x) {
        return {l(std::move(x.runExceptT))};
    }
};
template <class Form, class W, class M>
struct LocalThrough<T::Writer::WriterTmF<Form, W, M>> {
    template <class L, class A>
    static T::Writer::WriterTF<Form, W, M, A> apply(L l, T::Writer::WriterTF<Form, W, M, A> x) {
        return {l(std::move(x.runWriterT))};
    }
};
template <class W, class M>
struct LocalThrough<T::Writer::CPS::WriterTm<W, M>> {
    template <class L, class A>
    static T::Writer::CPS::WriterT<W, M, A> apply(L l, T::Writer::CPS::WriterT<W, M, A> x) {
        return {[l = std::move(l), x = std::move(x)](W w) { return l(x.unWriterT(std::move(w))); }};
    }
};
template <class Form, class S, class M>
struct LocalThrough<T::State::StateTmF<Form, S, M>> {
    template <class L, class A>
    static T::State::StateTF<Form, S, M, A> apply(L l, T::State::StateTF<Form, S, M, A> x) {
        return {[l = std::move(l), x = std::move(x)](T::Cell<S> s) { return l(x.runStateT(std::move(s))); }};
    }
};
template <class V, class M>
struct LocalThrough<T::Accum::AccumTm<V, M>> {
    template <class L, class A>
    static T::Accum::AccumT<V, M, A> apply(L l, T::Accum::AccumT<V, M, A> x) {
        return {[l = std::move(l), x = std::move(x)](const V& acc) { return l(x.runAccumT(acc)); }};
    }
};
} // namespace detail

template <class TM>
    requires(requires { sizeof(detail::LocalThrough<TM>); } && MonadReader<typename TM::Inner>)
struct MonadReaderInstance<TM> {
    using Inner = MonadReaderInstance<typename TM::Inner>;
    using EnvType = typename Inner::EnvType;
    static auto ask() { return TM::lift(Inner::ask()); }
    template <class F, class MA>
    static MA local(F f, MA x) {
        return detail::LocalThrough<TM>::apply([f = std::move(f)](auto inner) { return Inner::local(f, std::move(inner)); },
                                              std::move(x));
    }
    template <class G>
    static auto reader(G g) {
        return TM::lift(Inner::reader(std::move(g)));
    }
};

// ContT: x runs under the changed environment; what follows it, reached through its
// continuation, runs under the environment local started with.
template <class R, class M>
    requires MonadReader<M>
struct MonadReaderInstance<T::Cont::ContTm<R, M>> {
    using Inner = MonadReaderInstance<M>;
    using EnvType = typename Inner::EnvType;
    static auto ask() { return T::Cont::ContTm<R, M>::lift(Inner::ask()); }
    template <class F, class A>
    static T::Cont::ContT<R, M, A> local(F f, T::Cont::ContT<R, M, A> x) {
        using K = typename T::Cont::ContT<R, M, A>::K;
        using Step = T::Cont::Step<R, M>;
        return {[f = std::move(f), x = std::move(x)](K c) {
            return Step::done(qz::MonadInstance<M>::bind(Inner::ask(), [f, x, c](EnvType e0) {
                K c2 = [c, e0](A a) {
                    return Step::done(Inner::local([e0](const EnvType&) { return e0; }, T::Cont::runSteps(c(std::move(a)))));
                };
                return Inner::local(f, T::Cont::runSteps(x.run(c2)));
            }));
        }};
    }
    template <class G>
    static auto reader(G g) {
        return T::Cont::ContTm<R, M>::lift(Inner::reader(std::move(g)));
    }
};

// SelectT, as ContT with the rating function in place of the continuation: x runs under the
// changed environment, the rating of its candidates under the environment local started with.
template <class R, class M>
    requires MonadReader<M>
struct MonadReaderInstance<T::Select::SelectTm<R, M>> {
    using Inner = MonadReaderInstance<M>;
    using EnvType = typename Inner::EnvType;
    static auto ask() { return T::Select::SelectTm<R, M>::lift(Inner::ask()); }
    template <class F, class A>
    static T::Select::SelectT<R, M, A> local(F f, T::Select::SelectT<R, M, A> x) {
        using K = typename T::Select::SelectT<R, M, A>::K;
        return {[f = std::move(f), x = std::move(x)](K k) {
            return qz::MonadInstance<M>::bind(Inner::ask(), [f, x, k](EnvType e0) {
                K k2 = [k, e0](A a) { return Inner::local([e0](const EnvType&) { return e0; }, k(std::move(a))); };
                return Inner::local(f, x.runSelectT(k2));
            });
        }};
    }
    template <class G>
    static auto reader(G g) {
        return T::Select::SelectTm<R, M>::lift(Inner::reader(std::move(g)));
    }
};

} // namespace qz::Control::Monad::Reader::Class
