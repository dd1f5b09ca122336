#pragma once
// The environment comonad transformer: `EnvT<E, W, A>` pairs a lower comonad's structure with
// a read-only environment that every position sees. extract, extend and fmap are the lower
// comonad's (the environment rides along); combining two values combines their environments,
// the left one first (`<>` for ComonadApply, `mappend` for Applicative). Only `<*>` and `<@>`
// of W are used to combine: W's own liftA2, `*>`, `<*`, `@>` and `<@` never are.
//
// Foldable folds the lower structure through `each` alone (every other method is the class
// default over it, never W's own, except foldMap and the lazy right fold), so the four
// "<name>: empty structure" errors and the order of equal extrema are the defaults'. The pure form is EnvT over Identity (env, runEnv).
#include "Control/Comonad.hpp"
#include "Control/Comonad/Hoist/Class.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Data/Functor/Identity.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Monoid.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Traversable.hpp"

#include <type_traits>
#include <utility>

namespace qz::Control::Comonad::Trans::Env {

template <class E, class W, class A>
struct EnvT {
    using value_type = A;
    E environment;
    App<W, A> lowerValue;
    friend bool operator==(const EnvT&, const EnvT&) = default;
};

template <class E, class W>
struct EnvTF {
    template <class A>
    using apply = EnvT<E, W, A>;
};
template <class E>
struct EnvTT {};

using Data::Functor::Identity::Identity;
using Data::Functor::Identity::IdentityF;
template <class E, class A>
using Env = EnvT<E, IdentityF, A>;

template <class E, class A>
Env<E, A> env(E e, A a) {
    return {std::move(e), Identity<A>{std::move(a)}};
}
template <class E, class A>
std::pair<E, A> runEnv(const Env<E, A>& x) {
    return {x.environment, x.lowerValue.runIdentity};
}
template <class E, class W, class A>
std::pair<E, App<W, A>> runEnvT(const EnvT<E, W, A>& x) {
    return {x.environment, x.lowerValue};
}
template <class E, class W, class A>
App<W, A> lowerEnvT(const EnvT<E, W, A>& x) {
    return x.lowerValue;
}
template <class E, class W, class A>
E ask(const EnvT<E, W, A>& x) {
    return x.environment;
}
template <class Fn, class E, class W, class A>
auto asks(Fn&& f, const EnvT<E, W, A>& x) {
    return f(x.environment);
}
// The environment changed by f; the lower structure shared.
template <class Fn, class E, class W, class A>
auto local(Fn&& f, const EnvT<E, W, A>& x) {
    return EnvT<std::decay_t<std::invoke_result_t<Fn&, const E&>>, W, A>{f(x.environment), x.lowerValue};
}

} // namespace qz::Control::Comonad::Trans::Env

template <class E, class W, class A>
struct qz::TagOfTrait<qz::Control::Comonad::Trans::Env::EnvT<E, W, A>> {
    using type = qz::Control::Comonad::Trans::Env::EnvTF<E, W>;
};
template <class E, class W, class A>
struct qz::Control::Comonad::Trans::Class::TransTagOfTrait<qz::Control::Comonad::Trans::Env::EnvT<E, W, A>> {
    using type = qz::Control::Comonad::Trans::Env::EnvTT<E>;
};

namespace qz {

template <class E, Functor W>
struct FunctorInstance<Control::Comonad::Trans::Env::EnvTF<E, W>> {
    template <class A>
    using T = Control::Comonad::Trans::Env::EnvT<E, W, A>;
    template <class Fn, class A>
    static auto fmap(Fn&& f, const T<A>& x) {
        auto y = FunctorInstance<W>::fmap(std::forward<Fn>(f), x.lowerValue);
        return T<ElemIn<W, decltype(y)>>{x.environment, std::move(y)};
    }
    template <class B, class A>
    static T<B> replace(B b, const T<A>& x) {
        return {x.environment, FunctorInstance<W>::fmap([b = std::move(b)](const A&) { return b; }, x.lowerValue)};
    }
};

template <class E, Applicative W>
    requires Monoid<E>
struct ApplicativeInstance<Control::Comonad::Trans::Env::EnvTF<E, W>> {
    template <class A>
    using T = Control::Comonad::Trans::Env::EnvT<E, W, A>;
    template <class A>
    static T<std::decay_t<A>> pure(A&& a) {
        return {qz::mempty<E>(), ApplicativeInstance<W>::pure(std::forward<A>(a))};
    }
    template <class Fn, class A>
    static auto ap(const T<Fn>& f, const T<A>& x) {
        auto y = ApplicativeInstance<W>::ap(f.lowerValue, x.lowerValue);
        return T<ElemIn<W, decltype(y)>>{qz::mappend(f.environment, x.environment), std::move(y)};
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn f, const T<A>& a, const T<B>& b) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        auto fa = FunctorInstance<W>::fmap([f](const A& x) { return Closure<C(const B&)>([f, x](const B& y) { return f(x, y); }); }, a.lowerValue);
        return T<C>{qz::mappend(a.environment, b.environment), ApplicativeInstance<W>::ap(fa, b.lowerValue)};
    }
    template <class A, class B>
    static T<B> then_(const T<A>& a, const T<B>& b) {
        auto fa = FunctorInstance<W>::fmap([](const A&) { return Closure<B(const B&)>([](const B& y) { return y; }); }, a.lowerValue);
        return {qz::mappend(a.environment, b.environment), ApplicativeInstance<W>::ap(fa, b.lowerValue)};
    }
    template <class A, class B>
    static T<A> before(const T<A>& a, const T<B>& b) {
        auto fa = FunctorInstance<W>::fmap([](const A& x) { return Closure<A(const B&)>([x](const B&) { return x; }); }, a.lowerValue);
        return {qz::mappend(a.environment, b.environment), ApplicativeInstance<W>::ap(fa, b.lowerValue)};
    }
};

template <class E, Foldable W>
struct FoldableInstance<Control::Comonad::Trans::Env::EnvTF<E, W>> : FoldableDefaults<Control::Comonad::Trans::Env::EnvTF<E, W>> {
    template <class A, class Fn>
    static bool each(const Control::Comonad::Trans::Env::EnvT<E, W, A>& x, Fn&& f) {
        return FoldableInstance<W>::each(x.lowerValue, std::forward<Fn>(f));
    }
    // W's own foldMap (and so fold); the other methods are the defaults over the elements.
    template <class M, class Fn, class A>
    static M foldMap(Fn&& f, const Control::Comonad::Trans::Env::EnvT<E, W, A>& x) {
        return FoldableInstance<W>::template foldMap<M>(std::forward<Fn>(f), x.lowerValue);
    }
    // W's own lazy right fold, as foldMap is W's: a step that does not force the rest ends the
    // fold there, over an endless lower structure too (the default collects every element).
    template <class Fn, class B, class A>
    static B foldrLazy(Fn&& f, Lazy<B> z, const Control::Comonad::Trans::Env::EnvT<E, W, A>& x) {
        return FoldableInstance<W>::foldrLazy(std::forward<Fn>(f), std::move(z), x.lowerValue);
    }
    template <class Fn, class B, class A>
    static B foldrLazy(Fn&& f, Lazy<B> z, Control::Comonad::Trans::Env::EnvT<E, W, A>&& x) {
        return FoldableInstance<W>::foldrLazy(std::forward<Fn>(f), std::move(z), std::move(x.lowerValue));
    }
};
template <class E, class W>
    requires requires { sizeof(TraversableInstance<W>); }
struct TraversableInstance<Control::Comonad::Trans::Env::EnvTF<E, W>> : TraversableDefaults<Control::Comonad::Trans::Env::EnvTF<E, W>> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const Control::Comonad::Trans::Env::EnvT<E, W, A>& x) {
        auto inner = TraversableInstance<W>::template traverse<G>(std::forward<Fn>(f), x.lowerValue);
        using WB = ElemIn<G, decltype(inner)>;
        using B = ElemIn<W, WB>;
        return App<G, Control::Comonad::Trans::Env::EnvT<E, W, B>>(FunctorInstance<G>::fmap(
            [e = x.environment](WB w) { return Control::Comonad::Trans::Env::EnvT<E, W, B>{e, std::move(w)}; }, std::move(inner)));
    }
};

} // namespace qz

namespace qz::Control::Comonad {

template <class E, Comonad W>
struct ComonadInstance<Trans::Env::EnvTF<E, W>> {
    template <class A>
    using T = Trans::Env::EnvT<E, W, A>;
    template <class A>
    static decltype(auto) extract(const T<A>& x) {
        return ComonadInstance<W>::extract(x.lowerValue);
    }
    // Every position gets its sub-structure under the same environment.
    template <class Fn, class A>
    static auto extend(Fn&& f, const T<A>& x) {
        auto y = ComonadInstance<W>::extend([f, e = x.environment](const App<W, A>& sub) { return f(T<A>{e, sub}); }, x.lowerValue);
        return T<ElemIn<W, decltype(y)>>{x.environment, std::move(y)};
    }
    template <class A>
    static auto duplicate(const T<A>& x) {
        return extend([](const T<A>& s) { return s; }, x);
    }
};
template <class E, ComonadApply W>
    requires Semigroup<E>
struct ComonadApplyInstance<Trans::Env::EnvTF<E, W>> {
    template <class A>
    using T = Trans::Env::EnvT<E, W, A>;
    template <class Fn, class A>
    static auto ap(const T<Fn>& f, const T<A>& x) {
        auto y = ComonadApplyInstance<W>::ap(f.lowerValue, x.lowerValue);
        return T<ElemIn<W, decltype(y)>>{qz::append(f.environment, x.environment), std::move(y)};
    }
    template <class A, class B>
    static T<B> then_(const T<A>& a, const T<B>& b) {
        auto fa = FunctorInstance<W>::fmap([](const A&) { return Closure<B(const B&)>([](const B& y) { return y; }); }, a.lowerValue);
        return {qz::append(a.environment, b.environment), ComonadApplyInstance<W>::ap(fa, b.lowerValue)};
    }
    template <class A, class B>
    static T<A> before(const T<A>& a, const T<B>& b) {
        auto fa = FunctorInstance<W>::fmap([](const A& x) { return Closure<A(const B&)>([x](const B&) { return x; }); }, a.lowerValue);
        return {qz::append(a.environment, b.environment), ComonadApplyInstance<W>::ap(fa, b.lowerValue)};
    }
};

} // namespace qz::Control::Comonad

template <class E>
struct qz::Control::Comonad::Trans::Class::ComonadTransInstance<qz::Control::Comonad::Trans::Env::EnvTT<E>> {
    template <class W, class A>
    static App<W, A> lower(const qz::Control::Comonad::Trans::Env::EnvT<E, W, A>& x) {
        return x.lowerValue;
    }
};
template <class E>
struct qz::Control::Comonad::Hoist::Class::ComonadHoistInstance<qz::Control::Comonad::Trans::Env::EnvTT<E>> {
    template <class L, class W, class A>
    static auto cohoist(L&& l, const qz::Control::Comonad::Trans::Env::EnvT<E, W, A>& x) {
        auto v = l(x.lowerValue);
        return qz::Control::Comonad::Trans::Env::EnvT<E, TagOf<decltype(v)>, A>{x.environment, std::move(v)};
    }
};

// The generic description and run-time type identity of EnvT: wherever it can be named, so can
// its tables.
#include "Control/Comonad/Trans/EnvData.hpp"
