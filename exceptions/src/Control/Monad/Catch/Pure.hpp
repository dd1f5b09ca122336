#pragma once
// CatchT m: exceptions without the runtime's machinery. An outcome is Left of the exception
// value or Right of the result, carried in the inner monad; throwing makes the Left, catching
// looks at it, masking does nothing and a bracket releases by plain sequencing. Over Identity
// exception-using code becomes a pure function (runCatch).
//
// Runtime exceptions raised by the inner monad itself pass through untouched: a CatchT over
// IO neither catches them nor masks or releases anything for them.
#include "Control/Monad/Catch.hpp"
#include "Control/Monad/Fix.hpp"
#include "Control/Monad/RWS/Class.hpp"
#include "Control/Monad/Reader/Class.hpp"
#include "Control/Monad/State/Class.hpp"
#include "Control/Monad/Writer/Class.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

namespace qz::Control::Monad::Catch::Pure {

template <class M, class A>
struct CatchT {
    using value_type = A;
    App<M, Either<SomeExceptionValue, A>> runCatchT;
};

template <class M>
struct CatchTm {
    using Inner = M;
    template <class A>
    using apply = CatchT<M, A>;
    template <class A>
    static CatchT<M, std::decay_t<A>> pure(A&& x) {
        return {qz::pure<M>(Either<SomeExceptionValue, std::decay_t<A>>(Right<std::decay_t<A>>{std::forward<A>(x)}))};
    }
    template <class A, class K>
    static auto bind(CatchT<M, A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        using B = typename R::value_type;
        return R{qz::MonadInstance<M>::bind(std::move(m.runCatchT), [k = std::move(k)](Either<SomeExceptionValue, A> o) {
            if (o.isLeft()) return qz::pure<M>(Either<SomeExceptionValue, B>(Left<SomeExceptionValue>{std::move(o.left())}));
            return k(std::move(o.right())).runCatchT;
        })};
    }
    template <class A>
    static CatchT<M, A> lift(App<M, A> m) {
        return {qz::MonadInstance<M>::bind(std::move(m), [](A a) { return qz::pure<M>(Either<SomeExceptionValue, A>(Right<A>{std::move(a)})); })};
    }
    // The failure and choice of the tag (its MonadFail, Alternative and MonadPlus tables):
    // the module's fail, empty, alt, some and many below.
    template <class A>
    static CatchT<M, A> fail(const std::string& message);
    template <class A>
    static CatchT<M, A> empty();
    template <class A>
    static CatchT<M, A> alt(CatchT<M, A> x, CatchT<M, A> y);
    template <class A>
    static CatchT<M, std::vector<A>> some(CatchT<M, A> v);
    template <class A>
    static CatchT<M, std::vector<A>> many(CatchT<M, A> v);
};

template <class M, class A>
App<M, Either<SomeExceptionValue, A>> runCatchT(CatchT<M, A> m) {
    return std::move(m.runCatchT);
}
// runCatch: the outcome of a CatchT over Identity.
template <class A>
Either<SomeExceptionValue, A> runCatch(CatchT<IdentityM, A> m) {
    return std::move(m.runCatchT.runIdentity);
}
// mapCatchT f m: f from the inner action of one CatchT to that of another.
template <class M2, class B, class M, class A, class F>
CatchT<M2, B> mapCatchT(F f, CatchT<M, A> m) {
    return {f(std::move(m.runCatchT))};
}

// fail msg: Left of a user error with the message.
template <class M, class A>
CatchT<M, A> fail(const std::string& message) {
    return {qz::pure<M>(Either<SomeExceptionValue, A>(Left<SomeExceptionValue>{toException(userError(message))}))};
}
// The user error with an empty description, made once.
const SomeExceptionValue& emptyException();
// mfix's value demanded from an outcome that is Left: "empty mfix argument".
[[noreturn]] void emptyMfixArgument();
// empty / mzero
template <class M, class A>
CatchT<M, A> empty() {
    return {qz::pure<M>(Either<SomeExceptionValue, A>(Left<SomeExceptionValue>{emptyException()}))};
}
// x <|> y: y runs only when x fails; x's exception is dropped.
template <class M, class A>
CatchT<M, A> alt(CatchT<M, A> x, CatchT<M, A> y) {
    return {qz::MonadInstance<M>::bind(std::move(x.runCatchT), [y = std::move(y)](Either<SomeExceptionValue, A> o) {
        if (o.isLeft()) return y.runCatchT;
        return qz::pure<M>(std::move(o));
    })};
}
// many v: v run until it fails, the values collected; the final exception is dropped.
template <class M, class A>
CatchT<M, std::vector<A>> many(CatchT<M, A> v) {
    using L = std::vector<A>;
    // One step per run of v, each bound to the next; the values gather in one shared list, of
    // which a step owns the first n. A monad that calls a continuation more than once (a list)
    // branches there: a branch that finds the list grown past its n by another copies its n.
    struct Loop {
        CatchT<M, A> v;
        App<M, Either<SomeExceptionValue, L>> operator()(std::shared_ptr<L> acc, std::size_t n) const {
            return qz::MonadInstance<M>::bind(v.runCatchT, [self = *this, acc, n](Either<SomeExceptionValue, A> o) {
                if (o.isLeft()) {
                    if constexpr (BindsAtOnce<M>) return qz::pure<M>(Either<SomeExceptionValue, L>(Right<L>{std::move(*acc)}));
                    else return qz::pure<M>(Either<SomeExceptionValue, L>(Right<L>{L(acc->begin(), acc->begin() + std::ptrdiff_t(n))}));
                }
                std::shared_ptr<L> mine = acc;
                if (mine->size() != n) mine = std::make_shared<L>(acc->begin(), acc->begin() + std::ptrdiff_t(n));
                mine->push_back(std::move(o.right()));
                return self(std::move(mine), n + 1);
            });
        }
    };
    // A fresh list for every run of the action.
    return {qz::MonadInstance<M>::bind(qz::pure<M>(Unit{}), [loop = Loop{std::move(v)}](Unit) { return loop(std::make_shared<L>(), 0); })};
}
// some v: at least one value; fails with v's first exception when v fails at once.
template <class M, class A>
CatchT<M, std::vector<A>> some(CatchT<M, A> v) {
    using TM = CatchTm<M>;
    return TM::bind(v, [v](A first) {
        return TM::bind(many(v), [first = std::move(first)](std::vector<A> rest) {
            rest.insert(rest.begin(), first);
            return TM::pure(std::move(rest));
        });
    });
}

template <class M>
template <class A>
CatchT<M, A> CatchTm<M>::fail(const std::string& message) {
    return Pure::fail<M, A>(message);
}
template <class M>
template <class A>
CatchT<M, A> CatchTm<M>::empty() {
    return Pure::empty<M, A>();
}
template <class M>
template <class A>
CatchT<M, A> CatchTm<M>::alt(CatchT<M, A> x, CatchT<M, A> y) {
    return Pure::alt(std::move(x), std::move(y));
}
template <class M>
template <class A>
CatchT<M, std::vector<A>> CatchTm<M>::some(CatchT<M, A> v) {
    return Pure::some(std::move(v));
}
template <class M>
template <class A>
CatchT<M, std::vector<A>> CatchTm<M>::many(CatchT<M, A> v) {
    return Pure::many(std::move(v));
}

// Folding a CatchT over lists: its elements are the Right values, in order.
template <class A>
std::vector<A> toList(const CatchT<Control::Monad::Trans::ListM, A>& x) {
    std::vector<A> out;
    for (const auto& o : x.runCatchT)
        if (o.isRight()) out.push_back(o.right());
    return out;
}
template <class A>
Int length(const CatchT<Control::Monad::Trans::ListM, A>& x) {
    Int n = 0;
    for (const auto& o : x.runCatchT) n += o.isRight();
    return n;
}
template <class A>
bool null(const CatchT<Control::Monad::Trans::ListM, A>& x) {
    return length(x) == 0;
}
// maximum / minimum: "maximum: empty structure" without a Right value.
template <class A>
A maximum(const CatchT<Control::Monad::Trans::ListM, A>& x) {
    std::vector<A> xs = toList(x);
    if (xs.empty()) errorWithoutStackTrace("maximum: empty structure");
    return *std::max_element(xs.begin(), xs.end());
}
template <class A>
A minimum(const CatchT<Control::Monad::Trans::ListM, A>& x) {
    std::vector<A> xs = toList(x);
    if (xs.empty()) errorWithoutStackTrace("minimum: empty structure");
    return *std::min_element(xs.begin(), xs.end());
}

} // namespace qz::Control::Monad::Catch::Pure

namespace qz::Control::Monad::Catch {

template <class M>
struct MonadThrowInstance<Pure::CatchTm<M>> {
    template <class A, class E>
    static Pure::CatchT<M, A> throwM(E e, const CallStack&) {
        return {qz::pure<M>(Either<SomeExceptionValue, A>(Left<SomeExceptionValue>{SomeExceptionValue::of(std::move(e))}))};
    }
};
template <class M>
struct MonadCatchInstance<Pure::CatchTm<M>> {
    template <class E, class A, class H>
    static Pure::CatchT<M, A> catch_(Pure::CatchT<M, A> act, H h, const CallStack&) {
        return {qz::MonadInstance<M>::bind(std::move(act.runCatchT), [h = std::move(h)](Either<SomeExceptionValue, A> o) {
            if (o.isLeft()) {
                if constexpr (std::is_same_v<E, SomeExceptionValue>) return h(o.left()).runCatchT;
                else if (const E* e = o.left().template fromException<E>()) return h(*e).runCatchT;
            }
            return qz::pure<M>(std::move(o));
        })};
    }
};
template <class M>
struct MonadMaskInstance<Pure::CatchTm<M>> : MaskNothing {
    // Release after use by plain sequencing; release's exception wins over use's.
    template <class Acq, class Rel, class Use>
    static auto generalBracket(Acq acquire, Rel release, Use use, const CallStack&) {
        using A = typename Acq::value_type;
        using B = typename std::invoke_result_t<Use&, const A&>::value_type;
        using C = typename std::invoke_result_t<Rel&, const A&, ExitCase<B>>::value_type;
        using X = SomeExceptionValue;
        using R = Either<X, std::pair<B, C>>;
        return Pure::CatchT<M, std::pair<B, C>>{qz::MonadInstance<M>::bind(std::move(acquire.runCatchT), [release, use](Either<X, A> oa) {
            if (oa.isLeft()) return qz::pure<M>(R(Left<X>{std::move(oa.left())}));
            A a = std::move(oa.right());
            return qz::MonadInstance<M>::bind(use(a).runCatchT, [release, a](Either<X, B> ob) {
                if (ob.isLeft()) {
                    X e = ob.left();
                    return qz::MonadInstance<M>::bind(release(a, ExitCase<B>(ExitCaseException{e})).runCatchT, [e](Either<X, C> oc) {
                        return qz::pure<M>(R(Left<X>{oc.isLeft() ? oc.left() : e}));
                    });
                }
                B b = std::move(ob.right());
                return qz::MonadInstance<M>::bind(release(a, ExitCase<B>(ExitCaseSuccess<B>{b})).runCatchT, [b](Either<X, C> oc) {
                    if (oc.isLeft()) return qz::pure<M>(R(Left<X>{std::move(oc.left())}));
                    return qz::pure<M>(R(Right<std::pair<B, C>>{{b, std::move(oc.right())}}));
                });
            });
        })};
    }
};

} // namespace qz::Control::Monad::Catch

// mfix f: the inner monad's fixed point over outcomes; f receives the value taken from the
// outcome, which is raised as "empty mfix argument" when f demands the value of a Left.
namespace qz::Control::Monad::Fix {
template <MonadFix M>
struct MonadFixInstance<Catch::Pure::CatchTm<M>> {
    template <class A, class F>
    static Catch::Pure::CatchT<M, A> mfix(F f) {
        using O = Either<SomeExceptionValue, A>;
        return {MonadFixInstance<M>::template mfix<O>([f = std::move(f)](const Lazy<O>& o) {
            Lazy<A> a([o]() -> A {
                const O& r = o.force();
                if (r.isLeft()) Catch::Pure::emptyMfixArgument();
                return r.right();
            });
            return f(a).runCatchT;
        })};
    }
};
} // namespace qz::Control::Monad::Fix

// The state, reader and writer classes through CatchT: every method reaches the monad beneath;
// listen and pass carry a Left through unchanged.
namespace qz::Control::Monad::State::Class {
template <class M>
struct LiftsState<Catch::Pure::CatchTm<M>> : std::true_type {};
} // namespace qz::Control::Monad::State::Class

namespace qz::Control::Monad::Reader::Class {
template <class M>
    requires MonadReader<M>
struct MonadReaderInstance<Catch::Pure::CatchTm<M>> {
    using TM = Catch::Pure::CatchTm<M>;
    using Inner = MonadReaderInstance<M>;
    using EnvType = typename Inner::EnvType;
    static auto ask() { return TM::lift(Inner::ask()); }
    template <class F, class A>
    static Catch::Pure::CatchT<M, A> local(F f, Catch::Pure::CatchT<M, A> x) {
        return {Inner::local(std::move(f), std::move(x.runCatchT))};
    }
    // reader g: this instance's ask, then g of the environment.
    template <class G>
    static auto reader(G g) {
        return TM::bind(ask(), [g = std::move(g)](EnvType e) { return TM::pure(g(e)); });
    }
};
} // namespace qz::Control::Monad::Reader::Class

namespace qz::Control::Monad::Writer::Class {
template <class M>
    requires MonadWriter<M>
struct MonadWriterInstance<Catch::Pure::CatchTm<M>> {
    using TM = Catch::Pure::CatchTm<M>;
    using Inner = MonadWriterInstance<M>;
    using OutputType = typename Inner::OutputType;
    using X = SomeExceptionValue;
    template <class A>
    static auto writer(std::pair<A, OutputType> p) {
        return TM::lift(Inner::writer(std::move(p)));
    }
    static auto tell(OutputType w) { return TM::lift(Inner::tell(std::move(w))); }
    template <class A>
    static Catch::Pure::CatchT<M, std::pair<A, OutputType>> listen(Catch::Pure::CatchT<M, A> x) {
        using R = Either<X, std::pair<A, OutputType>>;
        return {qz::MonadInstance<M>::bind(Inner::listen(std::move(x.runCatchT)), [](std::pair<Either<X, A>, OutputType> p) {
            if (p.first.isLeft()) return qz::pure<M>(R(Left<X>{std::move(p.first.left())}));
            return qz::pure<M>(R(Right<std::pair<A, OutputType>>{{std::move(p.first.right()), std::move(p.second)}}));
        })};
    }
    template <class A, class F>
    static Catch::Pure::CatchT<M, A> pass(Catch::Pure::CatchT<M, std::pair<A, F>> x) {
        using Fn = Closure<OutputType(OutputType)>;
        using P = std::pair<Either<X, A>, Fn>;
        return {Inner::pass(qz::MonadInstance<M>::bind(std::move(x.runCatchT), [](Either<X, std::pair<A, F>> o) {
            if (o.isLeft()) return qz::pure<M>(P(Either<X, A>(Left<X>{std::move(o.left())}), Fn([](OutputType w) { return w; })));
            return qz::pure<M>(P(Either<X, A>(Right<A>{std::move(o.right().first)}), Fn(std::move(o.right().second))));
        }))};
    }
};
} // namespace qz::Control::Monad::Writer::Class

namespace qz::Control::Monad::RWS::Class {
template <class M>
    requires MonadRWS<M>
struct MonadRWSInstance<Catch::Pure::CatchTm<M>> : RWSTable<Catch::Pure::CatchTm<M>> {};
} // namespace qz::Control::Monad::RWS::Class

template <class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Catch::Pure::CatchT<M, A>> {
    using type = qz::Control::Monad::Catch::Pure::CatchTm<M>;
};

namespace qz {
namespace detail {
// The inner container of a CatchT over M: M applied to the outcomes.
template <class M>
using CatchTOutcomes = App<M, Either<SomeExceptionValue, Unit>>;
} // namespace detail
// The elements of a CatchT container are the Right values of the inner one, in its order; the
// Left values are absent. Every other fold follows from them.
template <class M>
    requires Foldable<TagOf<detail::CatchTOutcomes<M>>>
struct FoldableInstance<Control::Monad::Catch::Pure::CatchTm<M>> : FoldableDefaults<Control::Monad::Catch::Pure::CatchTm<M>> {
    template <class A, class Fn>
    static bool each(const Control::Monad::Catch::Pure::CatchT<M, A>& t, Fn&& f) {
        return FoldableOf<App<M, Either<SomeExceptionValue, A>>>::each(t.runCatchT, [&f](const Either<SomeExceptionValue, A>& o) {
            return o.isLeft() || f(o.right());
        });
    }
};
// traverse f: the inner traversal, a Left kept as it is (pure in G), a Right v as f v.
template <class M>
    requires Monad<M> && Traversable<TagOf<detail::CatchTOutcomes<M>>>
struct TraversableInstance<Control::Monad::Catch::Pure::CatchTm<M>> : TraversableDefaults<Control::Monad::Catch::Pure::CatchTm<M>> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const Control::Monad::Catch::Pure::CatchT<M, A>& t) {
        using X = SomeExceptionValue;
        using B = ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        using O = Either<X, B>;
        auto inner = TraversableInstance<TagOf<App<M, Either<X, A>>>>::template traverse<G>(
            [&f](const Either<X, A>& o) {
                if (o.isLeft()) return App<G, O>(ApplicativeInstance<G>::pure(O(Left<X>{o.left()})));
                return App<G, O>(FunctorInstance<G>::fmap([](B b) { return O(Right<B>{std::move(b)}); }, f(o.right())));
            },
            t.runCatchT);
        return App<G, Control::Monad::Catch::Pure::CatchT<M, B>>(FunctorInstance<G>::fmap(
            [](App<M, O> m) { return Control::Monad::Catch::Pure::CatchT<M, B>{std::move(m)}; }, std::move(inner)));
    }
};
} // namespace qz
