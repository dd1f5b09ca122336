#pragma once
// The traced comonad transformer: `TracedT<M, W, A>` is a lower comonad of functions from a
// monoid M of offsets to values, with no cost of its own. The focus is the function at the
// lower focus read at mempty; extending makes every later read at an offset n read at m <> n,
// the offset given first on the left, so inside duplicate a read at [1] then at [2] reads the
// function at [1, 2]. Combining two traced values reads both at the same offset through W's
// `<*>` / `<@>` alone. Distributive (W's collect of the lower structures, each function read
// at the one offset) and FunctorWithIndex (the index of an element is the offset it is read
// at paired with the lower structure's index) when W is. The pure form is over Identity.
// The run-time type representation is the constructor "TracedT" of
// Control.Comonad.Trans.Traced applied to M's, W's and A's; the constructor used as a type is
// "'TracedT".
#include "Control/Comonad.hpp"
#include "Control/Comonad/Hoist/Class.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Control/Comonad/Trans/Pointwise.hpp"
#include "Data/Distributive.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Typeable.hpp"
#include "WithIndex/Classes.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/Monoid.hpp"
#include "qz/Stack.hpp"

#include <type_traits>
#include <utility>

namespace qz::Control::Comonad::Trans::Traced {

template <class M, class W, class A>
struct TracedT {
    using value_type = A;
    App<W, Closure<A(const M&)>> runTracedT;
};

const Data::Typeable::TyCon& tracedTTyCon();
const Data::Typeable::TyCon& tracedTConTyCon(); // 'TracedT :: w (m -> a) -> TracedT m w a

template <class M, class W>
struct TracedTF {
    template <class A>
    using apply = TracedT<M, W, A>;
};
template <class M>
struct TracedTT {};

using Data::Functor::Identity::Identity;
using Data::Functor::Identity::IdentityF;
template <class M, class A>
using Traced = TracedT<M, IdentityF, A>;

template <class M, class Fn>
auto traced(Fn f) {
    using A = std::decay_t<std::invoke_result_t<Fn&, const M&>>;
    return Traced<M, A>{Identity<Closure<A(const M&)>>{Closure<A(const M&)>(std::move(f))}};
}
template <class M, class A>
Closure<A(const M&)> runTraced(const Traced<M, A>& t) {
    return t.runTracedT.runIdentity;
}
template <class M, class W, class A>
A trace(const M& m, const TracedT<M, W, A>& t) {
    return ComonadInstance<W>::extract(t.runTracedT)(m);
}
template <class M, class W, class A>
TracedT<M, W, std::pair<A, M>> listen(const TracedT<M, W, A>& t) {
    using R = Closure<std::pair<A, M>(const M&)>;
    return {FunctorInstance<W>::fmap([](const Closure<A(const M&)>& f) { return R([f](const M& m) { return std::pair<A, M>(f(m), m); }); }, t.runTracedT)};
}
template <class H, class M, class W, class A>
auto listens(H h, const TracedT<M, W, A>& t) {
    using B = std::decay_t<std::invoke_result_t<H&, const M&>>;
    using R = Closure<std::pair<A, B>(const M&)>;
    return TracedT<M, W, std::pair<A, B>>{FunctorInstance<W>::fmap(
        [h = std::move(h)](const Closure<A(const M&)>& f) { return R([h, f](const M& m) { return std::pair<A, B>(f(m), h(m)); }); }, t.runTracedT)};
}
// Every function reads at the offset rewritten by h.
template <class H, class M, class W, class A>
TracedT<M, W, A> censor(H h, const TracedT<M, W, A>& t) {
    using F = Closure<A(const M&)>;
    return {FunctorInstance<W>::fmap([h = std::move(h)](const F& f) { return F([h, f](const M& m) { return f(h(m)); }); }, t.runTracedT)};
}


} // namespace qz::Control::Comonad::Trans::Traced

template <class M, class W, class A>
struct qz::TagOfTrait<qz::Control::Comonad::Trans::Traced::TracedT<M, W, A>> {
    using type = qz::Control::Comonad::Trans::Traced::TracedTF<M, W>;
};
template <class M, class W, class A>
struct qz::Control::Comonad::Trans::Class::TransTagOfTrait<qz::Control::Comonad::Trans::Traced::TracedT<M, W, A>> {
    using type = qz::Control::Comonad::Trans::Traced::TracedTT<M>;
};
template <qz::Data::Typeable::Typeable M, qz::Data::Typeable::Typeable W, qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Comonad::Trans::Traced::TracedT<M, W, A>> {
    static SomeTypeRep typeRep() { return applyTyCon<M, W, A>(qz::Control::Comonad::Trans::Traced::tracedTTyCon()); }
};

namespace qz {

template <class M, Functor W>
struct FunctorInstance<Control::Comonad::Trans::Traced::TracedTF<M, W>> {
    template <class A>
    using T = Control::Comonad::Trans::Traced::TracedT<M, W, A>;
    // A read goes through every map stacked on the function, one frame each: under the stack
    // guard, so maps nested as deep as a caller likes can be read.
    template <class Fn, class A>
    static auto fmap(Fn k, const T<A>& t) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return T<B>{FunctorInstance<W>::fmap(
            [k = std::move(k)](const Closure<A(const M&)>& f) {
                return Closure<B(const M&)>([k, f](const M& m) { return Stack::deep([&] { return k(f(m)); }); });
            },
            t.runTracedT)};
    }
    template <class B, class A>
    static T<B> replace(B b, const T<A>& t) {
        return {FunctorInstance<W>::fmap([b = std::move(b)](const Closure<A(const M&)>&) { return Closure<B(const M&)>([b](const M&) { return b; }); },
                                         t.runTracedT)};
    }
};
template <class M, Applicative W>
struct ApplicativeInstance<Control::Comonad::Trans::Traced::TracedTF<M, W>> {
    template <class A>
    using T = Control::Comonad::Trans::Traced::TracedT<M, W, A>;
    template <class A>
    static T<std::decay_t<A>> pure(A&& a) {
        using B = std::decay_t<A>;
        return {ApplicativeInstance<W>::pure(Closure<B(const M&)>([b = B(std::forward<A>(a))](const M&) { return b; }))};
    }
    template <class Fn, class A>
    static auto ap(const T<Fn>& f, const T<A>& x) {
        auto step = [](const Fn& g, const A& a) { return g(a); };
        using B = std::decay_t<std::invoke_result_t<decltype(step)&, const Fn&, const A&>>;
        return T<B>{ApplicativeInstance<W>::ap(Control::Comonad::Trans::detail::pointwise<W, M, Fn, A>(f.runTracedT, step), x.runTracedT)};
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn h, const T<A>& a, const T<B>& b) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        return T<C>{ApplicativeInstance<W>::ap(Control::Comonad::Trans::detail::pointwise<W, M, A, B>(a.runTracedT, h), b.runTracedT)};
    }
    template <class A, class B>
    static T<B> then_(const T<A>& a, const T<B>& b) {
        return liftA2([](const A&, const B& y) { return y; }, a, b);
    }
    template <class A, class B>
    static T<A> before(const T<A>& a, const T<B>& b) {
        return liftA2([](const A& x, const B&) { return x; }, a, b);
    }
};

} // namespace qz

namespace qz::Control::Comonad {

template <Monoid M, Comonad W>
struct ComonadInstance<Trans::Traced::TracedTF<M, W>> {
    template <class A>
    using T = Trans::Traced::TracedT<M, W, A>;
    template <class A>
    static A extract(const T<A>& t) {
        return ComonadInstance<W>::extract(t.runTracedT)(qz::mempty<M>());
    }
    // At every lower position, the function taking m to f of the traced value whose reads at
    // m2 read at m <> m2.
    template <class Fn, class A>
    static auto extend(Fn f, const T<A>& t) {
        using G = App<W, Closure<A(const M&)>>;
        using F = Closure<A(const M&)>;
        using B = std::decay_t<std::invoke_result_t<Fn&, const T<A>&>>;
        auto g = ComonadInstance<W>::extend(
            [f = std::move(f)](const G& h) {
                return Closure<B(const M&)>([f, h](const M& m) {
                    return f(T<A>{FunctorInstance<W>::fmap([m](const F& k) { return F([k, m](const M& m2) { return k(qz::mappend(m, m2)); }); }, h)});
                });
            },
            t.runTracedT);
        return T<B>{std::move(g)};
    }
    template <class A>
    static auto duplicate(const T<A>& t) {
        return extend([](const T<A>& s) { return s; }, t);
    }
    // A traced value is functions all the way down: each sub-structure is built only when the
    // function at its offset is read, so a fixed point needs no more of itself than W's own
    // deferred extend does.
    template <class Fn, class A>
    static auto extendDeferred(Fn f, const Lazy<T<A>>& t) {
        using G = App<W, Closure<A(const M&)>>;
        using F = Closure<A(const M&)>;
        using B = std::decay_t<std::invoke_result_t<Fn&, const Lazy<T<A>>&>>;
        auto g = detail::extendDeferred<W>(
            [f = std::move(f)](const Lazy<G>& h) {
                return Closure<B(const M&)>([f, h](const M& m) {
                    return f(Lazy<T<A>>([h, m] {
                        return T<A>{FunctorInstance<W>::fmap([m](const F& k) { return F([k, m](const M& m2) { return k(qz::mappend(m, m2)); }); }, *h)};
                    }));
                });
            },
            Lazy<G>([t] { return t->runTracedT; }));
        return T<B>{std::move(g)};
    }
};
template <Monoid M, ComonadApply W>
struct ComonadApplyInstance<Trans::Traced::TracedTF<M, W>> {
    template <class A>
    using T = Trans::Traced::TracedT<M, W, A>;
    template <class Fn, class A>
    static auto ap(const T<Fn>& f, const T<A>& x) {
        auto step = [](const Fn& g, const A& a) { return g(a); };
        using B = std::decay_t<std::invoke_result_t<decltype(step)&, const Fn&, const A&>>;
        return T<B>{ComonadApplyInstance<W>::ap(Trans::detail::pointwise<W, M, Fn, A>(f.runTracedT, step), x.runTracedT)};
    }
    template <class A, class B>
    static T<B> then_(const T<A>& a, const T<B>& b) {
        return {ComonadApplyInstance<W>::ap(Trans::detail::pointwise<W, M, A, B>(a.runTracedT, [](const A&, const B& y) { return y; }), b.runTracedT)};
    }
    template <class A, class B>
    static T<A> before(const T<A>& a, const T<B>& b) {
        return {ComonadApplyInstance<W>::ap(Trans::detail::pointwise<W, M, A, B>(a.runTracedT, [](const A& x, const B&) { return x; }), b.runTracedT)};
    }
    // `<@>` over a deferred right operand (each function of wf takes its argument deferred):
    // the right operand is read only when a combined function is read at an offset, so kfix's
    // knot is built without demanding itself.
    template <class Fn, class Y>
    static auto apDeferred(const T<Fn>& wf, const Lazy<Y>& y) {
        using B = ElemOf<Y>;
        using H = Closure<Fn(const M&)>;
        using K = Closure<B(const M&)>;
        using R = std::decay_t<std::invoke_result_t<const Fn&, const Lazy<B>&>>;
        using RK = Closure<R(const M&)>;
        auto fs = FunctorInstance<W>::fmap(
            [](const H& h) {
                return Closure<RK(const Lazy<K>&)>([h](const Lazy<K>& k) { return RK([h, k](const M& m) { return h(m)(Lazy<B>([k, m] { return (*k)(m); })); }); });
            },
            wf.runTracedT);
        auto inner = detail::apDeferred<W>(fs, Lazy<App<W, K>>([y] { return y->runTracedT; }));
        return T<R>{std::move(inner)};
    }
};

} // namespace qz::Control::Comonad

template <qz::Monoid M>
struct qz::Control::Comonad::Trans::Class::ComonadTransInstance<qz::Control::Comonad::Trans::Traced::TracedTT<M>> {
    // Every function read at mempty.
    template <class W, class A>
    static App<W, A> lower(const qz::Control::Comonad::Trans::Traced::TracedT<M, W, A>& t) {
        return qz::FunctorInstance<W>::fmap([](const Closure<A(const M&)>& f) { return f(qz::mempty<M>()); }, t.runTracedT);
    }
};
template <class M>
struct qz::Control::Comonad::Hoist::Class::ComonadHoistInstance<qz::Control::Comonad::Trans::Traced::TracedTT<M>> {
    template <class L, class W, class A>
    static auto cohoist(L&& l, const qz::Control::Comonad::Trans::Traced::TracedT<M, W, A>& t) {
        auto v = l(t.runTracedT);
        return qz::Control::Comonad::Trans::Traced::TracedT<M, TagOf<decltype(v)>, A>{std::move(v)};
    }
};

// W's collect of the lower structures, each function of a gathered container read at the one
// offset.
template <class M, qz::Data::Distributive::Distributive W>
struct qz::Data::Distributive::DistributiveInstance<qz::Control::Comonad::Trans::Traced::TracedTF<M, W>>
    : qz::Data::Distributive::DistributiveDefaults<qz::Control::Comonad::Trans::Traced::TracedTF<M, W>> {
    template <class A>
    using T = qz::Control::Comonad::Trans::Traced::TracedT<M, W, A>;
    template <class Fn, class A>
    static auto fmap(Fn k, const T<A>& t) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return T<B>{DistributiveInstance<W>::fmap(
            [k = std::move(k)](const Closure<A(const M&)>& f) {
                return Closure<B(const M&)>([k, f](const M& m) { return Stack::deep([&] { return k(f(m)); }); });
            },
            t.runTracedT)};
    }
    template <class F, class X>
    static auto distribute(const X& x) {
        using A = ElemIn<qz::Control::Comonad::Trans::Traced::TracedTF<M, W>, ElemIn<F, X>>;
        using Fn = Closure<A(const M&)>;
        auto gathered = DistributiveInstance<W>::template collect<F>([](const T<A>& t) { return t.runTracedT; }, x);
        return T<App<F, A>>{DistributiveInstance<W>::fmap(
            [](const App<F, Fn>& c) {
                return Closure<App<F, A>(const M&)>([c](const M& m) { return FunctorInstance<F>::fmap([m](const Fn& k) { return k(m); }, c); });
            },
            gathered)};
    }
};

// The index of an element: the offset it is read at, then the lower structure's index.
template <class M, qz::WithIndex::FunctorWithIndex W>
struct qz::WithIndex::FunctorWithIndexInstance<qz::Control::Comonad::Trans::Traced::TracedTF<M, W>> {
    using Index = std::pair<M, typename FunctorWithIndexInstance<W>::Index>;
    template <class Fn, class A>
    static auto imap(Fn k, const qz::Control::Comonad::Trans::Traced::TracedT<M, W, A>& t) {
        using I = typename FunctorWithIndexInstance<W>::Index;
        using B = std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>;
        return qz::Control::Comonad::Trans::Traced::TracedT<M, W, B>{FunctorWithIndexInstance<W>::imap(
            [k = std::move(k)](const I& i, const Closure<A(const M&)>& f) {
                return Closure<B(const M&)>([k, i, f](const M& m) { return k(Index(m, i), f(m)); });
            },
            t.runTracedT)};
    }
};
