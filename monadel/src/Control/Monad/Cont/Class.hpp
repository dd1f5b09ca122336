#pragma once
// MonadCont: call with current continuation. ContT captures; the other transformers run the
// inner callCC with an escape that delivers what the inner escape expects (the state current
// at the jump, the empty output, Right, Just). label and label_ turn the escape into a
// re-enterable jump target.
//
// The escape is a callable from a value to an action of any result type: escape.template
// operator()<B>(a), or escape(a) for the body's own result type.
#include "Control/Monad/Internal/Transformers.hpp"
#include "qz/Functor.hpp"

#include <functional>
#include <utility>

namespace qz::Control::Monad::Cont::Class {

namespace T = qz::Control::Monad::Trans;

template <class M>
struct MonadContInstance;
template <class M>
concept MonadCont = qz::Monad<M> && requires { sizeof(MonadContInstance<M>); };

// callCC<M, A>(f): f receives the escape for results of type A.
template <class M, class A, class F>
App<M, A> callCC(F f) {
    return MonadContInstance<M>::template callCC<A>(std::move(f));
}

template <class R, class M>
struct MonadContInstance<T::Cont::ContTm<R, M>> {
    template <class A, class F>
    static T::Cont::ContT<R, M, A> callCC(F f) {
        return T::Cont::callCC<R, M, A>(std::move(f));
    }
};

namespace detail {
// How an escape value of the transformer reaches the inner escape c, and how the body runs
// at the inner level.
template <class TM>
struct ContLayer;
template <class M>
struct ContLayer<T::Identity::IdentityTm<M>> {
    template <class A, class F>
    static auto callCC(F f) {
        return T::Identity::IdentityT<M, A>{MonadContInstance<M>::template callCC<A>([f = std::move(f)](auto c) {
            auto k = [c]<class B = A>(A a) { return T::Identity::IdentityT<M, B>{c.template operator()<B>(std::move(a))}; };
            return f(k).runIdentityT;
        })};
    }
};
template <class Form, class S, class M>
struct ContLayer<T::State::StateTmF<Form, S, M>> {
    template <class A, class F>
    static auto callCC(F f) {
        using P = T::State::StateOut<A, S>;
        return T::State::StateTF<Form, S, M, A>{[f = std::move(f)](T::Cell<S> s) {
            return MonadContInstance<M>::template callCC<P>([f, s](auto c) {
                // The escape carries the state current at the jump.
                auto k = [c]<class B = A>(A a) {
                    return T::State::StateTF<Form, S, M, B>{[c, a](T::Cell<S> s2) {
                        return c.template operator()<T::State::StateOut<B, S>>(P(T::Cell<A>(a), std::move(s2)));
                    }};
                };
                return f(k).runStateT(s);
            });
        }};
    }
};
template <class R, class M>
struct ContLayer<T::Reader::ReaderTm<R, M>> {
    template <class A, class F>
    static auto callCC(F f) {
        return T::Reader::ReaderT<R, M, A>{[f = std::move(f)](const R& e) {
            return MonadContInstance<M>::template callCC<A>([f, e](auto c) {
                auto k = [c]<class B = A>(A a) {
                    return T::Reader::ReaderT<R, M, B>{[c, a](const R&) { return c.template operator()<B>(a); }};
                };
                return f(k).runReaderT(e);
            });
        }};
    }
};
template <class E, class M>
struct ContLayer<T::Except::ExceptTm<E, M>> {
    template <class A, class F>
    static auto callCC(F f) {
        using EA = Either<E, A>;
        return T::Except::ExceptT<E, M, A>{MonadContInstance<M>::template callCC<EA>([f = std::move(f)](auto c) {
            auto k = [c]<class B = A>(A a) {
                return T::Except::ExceptT<E, M, B>{c.template operator()<Either<E, B>>(EA(Right<A>{std::move(a)}))};
            };
            return f(k).runExceptT;
        })};
    }
};
template <class M>
struct ContLayer<T::Maybe::MaybeTm<M>> {
    template <class A, class F>
    static auto callCC(F f) {
        using OA = std::optional<A>;
        return T::Maybe::MaybeT<M, A>{MonadContInstance<M>::template callCC<OA>([f = std::move(f)](auto c) {
            auto k = [c]<class B = A>(A a) { return T::Maybe::MaybeT<M, B>{c.template operator()<std::optional<B>>(OA(std::move(a)))}; };
            return f(k).runMaybeT;
        })};
    }
};
template <class Form, class W, class M>
struct ContLayer<T::Writer::WriterTmF<Form, W, M>> {
    template <class A, class F>
    static auto callCC(F f) {
        using P = T::Writer::WriterOut<A, W>;
        return T::Writer::WriterTF<Form, W, M, A>{MonadContInstance<M>::template callCC<P>([f = std::move(f)](auto c) {
            // The escape delivers the empty output: what the body wrote before it is dropped.
            auto k = [c]<class B = A>(A a) {
                return T::Writer::WriterTF<Form, W, M, B>{
                    c.template operator()<T::Writer::WriterOut<B, W>>(P(T::Cell<A>(std::move(a)), T::Cell<W>(mempty<W>())))};
            };
            return f(k).runWriterT;
        })};
    }
};
template <class Form, class R, class W, class S, class M>
struct ContLayer<T::RWS::RWSTmF<Form, R, W, S, M>> {
    template <class A, class F>
    static auto callCC(F f) {
        using P = T::RWS::RWSOut<A, S, W>;
        return T::RWS::RWSTF<Form, R, W, S, M, A>{[f = std::move(f)](const R& e, T::Cell<S> s) {
            return MonadContInstance<M>::template callCC<P>([f, e, s](auto c) {
                // The state current at the jump, the empty output; the environment is ignored.
                auto k = [c]<class B = A>(A a) {
                    return T::RWS::RWSTF<Form, R, W, S, M, B>{[c, a](const R&, T::Cell<S> s2) {
                        return c.template operator()<T::RWS::RWSOut<B, S, W>>(P(T::Cell<A>(a), std::move(s2), T::Cell<W>(mempty<W>())));
                    }};
                };
                return f(k).runRWST(e, s);
            });
        }};
    }
};
template <class R, class W, class S, class M>
struct ContLayer<T::RWS::CPS::RWSTm<R, W, S, M>> {
    template <class A, class F>
    static auto callCC(F f) {
        using P = T::RWS::CPS::RWSOut<A, S, W>;
        return T::RWS::CPS::RWST<R, W, S, M, A>{[f = std::move(f)](const R& e, T::Cell<S> s, W w0) {
            return MonadContInstance<M>::template callCC<P>([f, e, s, w0](auto c) {
                // The state current at the jump and the output so far when callCC started.
                auto k = [c, w0]<class B = A>(A a) {
                    return T::RWS::CPS::RWST<R, W, S, M, B>{[c, a, w0](const R&, T::Cell<S> s2, W) {
                        return c.template operator()<T::RWS::CPS::RWSOut<B, S, W>>(P(T::Cell<A>(a), std::move(s2), w0));
                    }};
                };
                return f(k).unRWST(e, s, w0);
            });
        }};
    }
};
template <class W, class M>
struct ContLayer<T::Writer::CPS::WriterTm<W, M>> {
    template <class A, class F>
    static auto callCC(F f) {
        using P = std::pair<A, W>;
        return T::Writer::CPS::WriterT<W, M, A>{[f = std::move(f)](W w0) {
            return MonadContInstance<M>::template callCC<P>([f, w0](auto c) {
                // The output so far when callCC started.
                auto k = [c, w0]<class B = A>(A a) {
                    return T::Writer::CPS::WriterT<W, M, B>{[c, a, w0](W) { return c.template operator()<std::pair<B, W>>(P(a, w0)); }};
                };
                return f(k).unWriterT(w0);
            });
        }};
    }
};
template <class W, class M>
struct ContLayer<T::Accum::AccumTm<W, M>> {
    template <class A, class F>
    static auto callCC(F f) {
        using P = std::pair<A, W>;
        return T::Accum::AccumT<W, M, A>{[f = std::move(f)](const W& w0) {
            return MonadContInstance<M>::template callCC<P>([f, w0](auto c) {
                // The block's added piece is the accumulation callCC started from.
                auto k = [c, w0]<class B = A>(A a) {
                    return T::Accum::AccumT<W, M, B>{[c, a, w0](const W&) { return c.template operator()<std::pair<B, W>>(P(a, w0)); }};
                };
                return f(k).runAccumT(w0);
            });
        }};
    }
};
} // namespace detail

template <class TM>
    requires(requires { sizeof(detail::ContLayer<TM>); } && MonadCont<typename TM::Inner>)
struct MonadContInstance<TM> {
    template <class A, class F>
    static auto callCC(F f) {
        return detail::ContLayer<TM>::template callCC<A>(std::move(f));
    }
};

// liftCallCC<TM, A>(cc, g): a capture through any transformer TM from the inner capture cc.
// cc takes an inner body (from the inner escape e, which takes an action of TM, to an inner
// action yielding an action of TM) and runs it, as the inner callCC does for results of type
// App<TM, A>. The escape k given to g lifts e of `pure a`; the action g builds is run after the
// lifted capture yields it.
template <class TM, class A, class CC, class G>
App<TM, A> liftCallCC(CC cc, G g) {
    using M = typename TM::Inner;
    auto inner = cc([g = std::move(g)](auto e) {
        auto k = [e]<class B = A>(A a) { return TM::lift(e.template operator()<B>(qz::pure<TM>(std::move(a)))); };
        return qz::pure<M>(g(k));
    });
    return qz::MonadInstance<TM>::bind(TM::lift(std::move(inner)), [](App<TM, A> x) { return x; });
}

namespace detail {
template <class M, class A, class B, class K>
struct LabelJump {
    K k;
    App<M, B> operator()(A b) const {
        using J = std::function<App<M, B>(A)>;
        return k.template operator()<B>(std::pair<J, A>(J(*this), std::move(b)));
    }
};
} // namespace detail

// label<M, A, B>(a0): yields the pair (jump, a0); running jump(b) later abandons what follows
// it and makes label yield (jump, b) again. A jump never returns, so its action may pose as one
// of any result type B, chosen here (by default A, as for the escape of callCC).
template <class M, class A, class B = A>
App<M, std::pair<std::function<App<M, B>(A)>, A>> label(A a0) {
    using J = std::function<App<M, B>(A)>;
    using P = std::pair<J, A>;
    return callCC<M, P>([a0 = std::move(a0)](auto k) { return qz::pure<M>(P(J(detail::LabelJump<M, A, B, decltype(k)>{k}), a0)); });
}

// label_<M, B>(): yields an action j that jumps back to the label_ point, which yields j again;
// j is the escape applied to j itself, for results of any type B. Each run of j builds the j it
// hands on afresh (one bind later) instead of holding itself, which would be a cycle of handles
// that is never freed.
template <class M, class B = Unit>
App<M, App<M, B>> label_() {
    using J = App<M, B>;
    return callCC<M, J>([](auto k) {
        using K = decltype(k);
        struct Fix {
            K k;
            J operator()() const {
                return qz::MonadInstance<M>::bind(qz::pure<M>(Unit{}), [self = *this](Unit) { return self.k.template operator()<B>(self()); });
            }
        };
        return qz::pure<M>(Fix{k}());
    });
}

} // namespace qz::Control::Monad::Cont::Class
