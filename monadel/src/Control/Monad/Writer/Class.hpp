/*
 * Turns a writer operation on a monad tag M into a call on the table MonadWriterInstance<M>,
 * picked at compile time. For a stack, the generic table at the end peels off one transformer at a
 * time until it meets a monad that holds the output itself. Writer and tell are then lifted back
 * out, while listen and pass go through detail::WriterLayer, which regroups the inner result so
 * that the output, or the function that changes it, sits where the next table looks for it. AccumT
 * is passed through in the same way.
 */
#pragma once
// MonadWriter: monads that collect output of a monoid type beside their results. Pairs (w, a),
// WriterT and RWST hold the output; IdentityT, ReaderT, StateT, ExceptT and MaybeT pass the
// writer operations through, listen and pass reaching the inner ones with their own results,
// state or failure carried along.
//
// An instance table MonadWriterInstance<M> names the output type (`using OutputType`) and
// defines listen, pass and writer or tell; MonadWriterDefaults<M, Self, W> supplies the other.
#include "Control/Monad/Internal/Transformers.hpp"
#include "qz/Functor.hpp"
#include "qz/Monoid.hpp"

namespace qz::Control::Monad::Writer::Class {

namespace T = qz::Control::Monad::Trans;

// Left undefined on purpose of the concept below: naming OutputType in a table that has no
// specialization fails the check instead of stopping the build.
template <class M>
struct MonadWriterInstance;
template <class M>
concept MonadWriter =
    qz::Monad<M> && requires { typename MonadWriterInstance<M>::OutputType; } && qz::Monoid<typename MonadWriterInstance<M>::OutputType>;

// The defaults, for an instance that gives listen, pass and one of writer and tell: each of the
// two is the other.
template <class M, class Self, class W>
struct MonadWriterDefaults {
    using OutputType = W;
    // writer (a, w): tell w, then return a.
    template <class A>
    static auto writer(std::pair<A, W> p) {
        // Calls bind and pure on the tag itself, so M must carry them as static members. The
        // result a is copied out of the closure, not moved, so the continuation can be called
        // again. Self has to define writer or tell itself, since the two defaults rest on each
        // other.
        return M::bind(Self::tell(std::move(p.second)), [a = std::move(p.first)](Unit) { return M::pure(a); });
    }
    // tell w: writer ((), w).
    static auto tell(W w) { return Self::writer(std::pair<Unit, W>(Unit{}, std::move(w))); }
};

// The pair is (result, output), the reverse of PairWriterM's own (output, result). Its second part
// is passed on unconverted, unlike the argument of tell.
template <class M, class A, class W>
auto writer(std::pair<A, W> p) {
    return MonadWriterInstance<M>::writer(std::move(p));
}
template <class M, class W>
auto tell(W w) {
    // Converting to OutputType here lets a caller pass anything that type can be built from, such
    // as a string literal where the output is std::string.
    return MonadWriterInstance<M>::tell(typename MonadWriterInstance<M>::OutputType(std::move(w)));
}
// listen x: x's result with the output x produced.
template <class M, class MA>
auto listen(MA x) {
    return MonadWriterInstance<M>::listen(std::move(x));
}
// pass x: x yields (a, f); the output x produced is replaced by f of it.
template <class M, class MA>
auto pass(MA x) {
    return MonadWriterInstance<M>::pass(std::move(x));
}
// listens f x: (a, f w).
template <class M, class F, class MA>
auto listens(F f, MA x) {
    using W = typename MonadWriterInstance<M>::OutputType;
    using A = T::ActionValue<MA>;
    // The action's own output stays as it was; f's answer just joins the result. With result 7,
    // output "ab" and f taking the length, the result becomes (7, 2) and the output is still "ab".
    return qz::MonadInstance<M>::bind(listen<M>(std::move(x)), [f = std::move(f)](std::pair<A, W> p) {
        // Computed before p.first is moved out, and named so that the type of the new pair can be
        // taken from it.
        auto b = f(p.second);
        return qz::pure<M>(std::pair<A, decltype(b)>(std::move(p.first), std::move(b)));
    });
}
// censor f x: x with its output changed by f.
template <class M, class F, class MA>
MA censor(F f, MA x) {
    using W = typename MonadWriterInstance<M>::OutputType;
    using A = T::ActionValue<MA>;
    using Fn = Closure<W(W)>;
    // Pairs x's result with f, which is the shape pass expects. Wrapping f as Fn gives the pair a
    // fixed type, and f is copied into it because the continuation keeps its own f for another
    // run.
    return pass<M>(qz::MonadInstance<M>::bind(std::move(x), [f = std::move(f)](A a) { return qz::pure<M>(std::pair<A, Fn>(std::move(a), Fn(f))); }));
}

template <class W>
struct MonadWriterInstance<T::PairWriterM<W>> {
    using OutputType = W;
    template <class A>
    static std::pair<W, A> writer(std::pair<A, W> p) {
        // Swaps the parts: (7, "ab") becomes ("ab", 7).
        return {std::move(p.second), std::move(p.first)};
    }
    static std::pair<W, Unit> tell(W w) { return {std::move(w), Unit{}}; }
    template <class A>
    static std::pair<W, std::pair<A, W>> listen(std::pair<W, A> x) {
        // The output is needed twice, as the output and inside the result, so x.first is copied
        // both times: ("ab", 7) becomes ("ab", (7, "ab")).
        return {x.first, {std::move(x.second), x.first}};
    }
    template <class A, class F>
    static std::pair<W, A> pass(std::pair<W, std::pair<A, F>> x) {
        // Applies the function to the output and drops it from the result: ("ab", (7, f)) becomes
        // (f("ab"), 7).
        return {x.second.second(std::move(x.first)), std::move(x.second.first)};
    }
};
template <class Form, class W, class M>
struct MonadWriterInstance<T::Writer::WriterTmF<Form, W, M>> {
    using OutputType = W;
    template <class A>
    static auto writer(std::pair<A, W> p) {
        // Form and M must be named because the pair shows neither; A and W are deduced from it.
        return T::Writer::writer<Form, M>(std::move(p));
    }
    static auto tell(W w) { return T::Writer::tell<Form, M>(std::move(w)); }
    template <class MA>
    static auto listen(MA x) {
        return T::Writer::listen(std::move(x));
    }
    template <class MA>
    static auto pass(MA x) {
        return T::Writer::pass(std::move(x));
    }
};
template <class Form, class R, class W, class S, class M>
struct MonadWriterInstance<T::RWS::RWSTmF<Form, R, W, S, M>> {
    using OutputType = W;
    template <class A>
    static auto writer(std::pair<A, W> p) {
        // W is left out of the explicit arguments, as the pair supplies it; tell below names it.
        return T::RWS::writer<Form, R, S, M>(std::move(p));
    }
    static auto tell(W w) { return T::RWS::tell<Form, R, W, S, M>(std::move(w)); }
    template <class MA>
    static auto listen(MA x) {
        return T::RWS::listen(std::move(x));
    }
    template <class MA>
    static auto pass(MA x) {
        return T::RWS::pass(std::move(x));
    }
};

template <class W, class M>
struct MonadWriterInstance<T::Writer::CPS::WriterTm<W, M>> {
    using OutputType = W;
    template <class A>
    static auto writer(std::pair<A, W> p) {
        return T::Writer::CPS::writer<M>(std::move(p));
    }
    static auto tell(W w) { return T::Writer::CPS::tell<M>(std::move(w)); }
    template <class MA>
    static auto listen(MA x) {
        return T::Writer::CPS::listen(std::move(x));
    }
    template <class MA>
    static auto pass(MA x) {
        return T::Writer::CPS::pass(std::move(x));
    }
};
template <class R, class W, class S, class M>
struct MonadWriterInstance<T::RWS::CPS::RWSTm<R, W, S, M>> {
    using OutputType = W;
    template <class A>
    static auto writer(std::pair<A, W> p) {
        return T::RWS::CPS::writer<R, S, M>(std::move(p));
    }
    static auto tell(W w) { return T::RWS::CPS::tell<R, W, S, M>(std::move(w)); }
    template <class MA>
    static auto listen(MA x) {
        return T::RWS::CPS::listen(std::move(x));
    }
    template <class MA>
    static auto pass(MA x) {
        return T::RWS::CPS::pass(std::move(x));
    }
};

namespace detail {
// listen and pass through a transformer: the inner listen or pass over the inner action,
// with the transformer's own result shape carried through.
template <class TM>
struct WriterLayer;
template <class M>
struct WriterLayer<T::Identity::IdentityTm<M>> {
    template <class I, class A>
    static auto listen(T::Identity::IdentityT<M, A> x) {
        return T::Identity::IdentityT<M, std::pair<A, typename I::OutputType>>{I::listen(std::move(x.runIdentityT))};
    }
    template <class I, class A, class F>
    static T::Identity::IdentityT<M, A> pass(T::Identity::IdentityT<M, std::pair<A, F>> x) {
        return {I::pass(std::move(x.runIdentityT))};
    }
};
template <class R, class M>
struct WriterLayer<T::Reader::ReaderTm<R, M>> {
    template <class I, class A>
    static auto listen(T::Reader::ReaderT<R, M, A> x) {
        // The inner listen needs an action, and there is none until an environment arrives, so it
        // is called inside the new reader function. That function keeps x and can be run again
        // with another environment.
        return T::Reader::ReaderT<R, M, std::pair<A, typename I::OutputType>>{[x = std::move(x)](const R& r) { return I::listen(x.runReaderT(r)); }};
    }
    template <class I, class A, class F>
    static T::Reader::ReaderT<R, M, A> pass(T::Reader::ReaderT<R, M, std::pair<A, F>> x) {
        return {[x = std::move(x)](const R& r) { return I::pass(x.runReaderT(r)); }};
    }
};
template <class Form, class S, class M>
struct WriterLayer<T::State::StateTmF<Form, S, M>> {
    template <class A>
    using StateT = T::State::StateTF<Form, S, M, A>;
    template <class I, class A>
    static auto listen(StateT<A> x) {
        using W = typename I::OutputType;
        using P = std::pair<A, W>;
        // The inner listen sees result and state together as its result, so the output comes back
        // outside both. The step moves it next to the result: ((7, s), "ab") becomes ((7, "ab"),
        // s).
        return StateT<P>{[x = std::move(x)](T::Cell<S> s) {
            return qz::MonadInstance<M>::bind(I::listen(x.runStateT(std::move(s))), [](std::pair<T::State::StateOut<A, S>, W> p) {
                // The strict form examines the outcome when the listened action finishes.
                T::Cell<P> aw = T::stepCell<Form, P>([a = std::move(p.first.first), w = std::move(p.second)] { return P(a.force(), w); });
                return qz::pure<M>(T::State::StateOut<P, S>(std::move(aw), std::move(p.first.second)));
            });
        }};
    }
    template <class I, class A, class F>
    static StateT<A> pass(StateT<std::pair<A, F>> x) {
        return {[x = std::move(x)](T::Cell<S> s) {
            // The regrouping bind must sit inside I::pass, which looks for the function in the
            // second place of its result: ((7, f), s) becomes ((7, s), f). The new state is kept
            // whatever f does to the output.
            return I::pass(qz::MonadInstance<M>::bind(x.runStateT(std::move(s)), [](T::State::StateOut<std::pair<A, F>, S> p) {
                // The pair is taken out of its cell here because f has to be at hand for the inner
                // pass; the result goes back into a cell afterwards.
                std::pair<A, F> af = std::move(p.first).take();
                return qz::pure<M>(std::pair<T::State::StateOut<A, S>, F>({T::Cell<A>(std::move(af.first)), std::move(p.second)}, std::move(af.second)));
            }));
        }};
    }
};
template <class V, class M>
struct WriterLayer<T::Accum::AccumTm<V, M>> {
    template <class A>
    using AccumT = T::Accum::AccumT<V, M, A>;
    template <class I, class A>
    static auto listen(AccumT<A> x) {
        using W = typename I::OutputType;
        using P = std::pair<A, W>;
        return AccumT<P>{[x = std::move(x)](const V& acc) {
            // The V that x yields beside its result must stay outermost, so ((7, v), "ab") becomes
            // ((7, "ab"), v).
            return qz::MonadInstance<M>::bind(I::listen(x.runAccumT(acc)), [](std::pair<std::pair<A, V>, W> p) {
                return qz::pure<M>(std::pair<P, V>(P(std::move(p.first.first), std::move(p.second)), std::move(p.first.second)));
            });
        }};
    }
    template <class I, class A, class F>
    static AccumT<A> pass(AccumT<std::pair<A, F>> x) {
        return {[x = std::move(x)](const V& acc) {
            // Moves f out from beside the result to beside the whole outcome, ((7, f), v) to ((7,
            // v), f), before the inner pass reads it.
            return I::pass(qz::MonadInstance<M>::bind(x.runAccumT(acc), [](std::pair<std::pair<A, F>, V> p) {
                return qz::pure<M>(std::pair<std::pair<A, V>, F>({std::move(p.first.first), std::move(p.second)}, std::move(p.first.second)));
            }));
        }};
    }
};
template <class E, class M>
struct WriterLayer<T::Except::ExceptTm<E, M>> {
    template <class I, class A>
    static auto listen(T::Except::ExceptT<E, M, A> x) {
        using W = typename I::OutputType;
        using R = Either<E, std::pair<A, W>>;
        return T::Except::ExceptT<E, M, std::pair<A, W>>{qz::MonadInstance<M>::bind(I::listen(std::move(x.runExceptT)), [](std::pair<Either<E, A>, W> p) {
            // A failure has no result to pair with the output, so w is dropped from the value and
            // the error goes on alone. Both returns build the same type R, which the lambda's
            // deduced return type requires.
            if (p.first.isLeft()) return qz::pure<M>(R(Left<E>{std::move(p.first.left())}));
            return qz::pure<M>(R(Right<std::pair<A, W>>{{std::move(p.first.right()), std::move(p.second)}}));
        })};
    }
    template <class I, class A, class F>
    static T::Except::ExceptT<E, M, A> pass(T::Except::ExceptT<E, M, std::pair<A, F>> x) {
        using W = typename I::OutputType;
        using Fn = Closure<W(W)>;
        // The inner pass needs a function whether or not x failed, so both cases are brought to
        // one type P, with Fn as the common type for f and the identity.
        return {I::pass(qz::MonadInstance<M>::bind(std::move(x.runExceptT), [](Either<E, std::pair<A, F>> o) {
            using P = std::pair<Either<E, A>, Fn>;
            // On failure there is no f to apply; the identity leaves the output collected before
            // the error unchanged.
            if (o.isLeft()) return qz::pure<M>(P(Either<E, A>(Left<E>{std::move(o.left())}), Fn([](W w) { return w; })));
            return qz::pure<M>(P(Either<E, A>(Right<A>{std::move(o.right().first)}), Fn(std::move(o.right().second))));
        }))};
    }
};
template <class M>
struct WriterLayer<T::Maybe::MaybeTm<M>> {
    template <class I, class A>
    static auto listen(T::Maybe::MaybeT<M, A> x) {
        using W = typename I::OutputType;
        using R = std::optional<std::pair<A, W>>;
        return T::Maybe::MaybeT<M, std::pair<A, W>>{qz::MonadInstance<M>::bind(I::listen(std::move(x.runMaybeT)), [](std::pair<std::optional<A>, W> p) {
            // As with ExceptT's Left: an empty outcome stays empty and w is not reported in the
            // value.
            if (!p.first) return qz::pure<M>(R());
            return qz::pure<M>(R(std::pair<A, W>(std::move(*p.first), std::move(p.second))));
        })};
    }
    template <class I, class A, class F>
    static T::Maybe::MaybeT<M, A> pass(T::Maybe::MaybeT<M, std::pair<A, F>> x) {
        using W = typename I::OutputType;
        using Fn = Closure<W(W)>;
        return {I::pass(qz::MonadInstance<M>::bind(std::move(x.runMaybeT), [](std::optional<std::pair<A, F>> o) {
            using P = std::pair<std::optional<A>, Fn>;
            // Nothing was yielded, so no f exists; the identity keeps the output as it stands.
            if (!o) return qz::pure<M>(P(std::nullopt, Fn([](W w) { return w; })));
            return qz::pure<M>(P(std::move(o->first), Fn(std::move(o->second))));
        }))};
    }
};
} // namespace detail

// Chosen when TM has a complete WriterLayer and its inner monad is itself a MonadWriter. WriterT
// and RWST have no layer here, so a WriterT over another WriterT uses its own output, not the
// inner one. Passing a further transformer through takes a WriterLayer specialization with listen
// and pass; writer and tell then come from this table.
template <class TM>
    requires(requires { sizeof(detail::WriterLayer<TM>); } && MonadWriter<typename TM::Inner>)
struct MonadWriterInstance<TM> {
    using Inner = MonadWriterInstance<typename TM::Inner>;
    using OutputType = typename Inner::OutputType;
    template <class A>
    static auto writer(std::pair<A, OutputType> p) {
        // Lifting is enough for writer and tell, as they take no action of the stack as an
        // argument.
        return TM::lift(Inner::writer(std::move(p)));
    }
    static auto tell(OutputType w) { return TM::lift(Inner::tell(std::move(w))); }
    template <class MA>
    static auto listen(MA x) {
        // Listen takes a TM action, which the inner table cannot accept, so the layer unwraps it,
        // calls Inner and wraps the regrouped result.
        return detail::WriterLayer<TM>::template listen<Inner>(std::move(x));
    }
    template <class MA>
    static auto pass(MA x) {
        return detail::WriterLayer<TM>::template pass<Inner>(std::move(x));
    }
};

} // namespace qz::Control::Monad::Writer::Class
