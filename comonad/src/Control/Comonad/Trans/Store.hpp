#pragma once
// The store comonad transformer: `StoreT<S, W, A>` holds a lower comonad of accessors (functions
// from a position S to a value) and one current position. The focus is the accessor at the
// lower focus read at the current position; seek moves the position, peek reads elsewhere,
// experiment reads at every position of a container the current one gives. Combining two
// stores combines their positions, the left one first (`<>` for ComonadApply, `mappend` for
// Applicative), and their accessors pointwise through W's `<@>` / `<*>` alone.
// The pure form is StoreT over Identity (store, runStore).
#include "Control/Comonad.hpp"
#include "Control/Comonad/Hoist/Class.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Control/Comonad/Trans/Pointwise.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Typeable.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/Monoid.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Stack.hpp"

#include <type_traits>
#include <utility>

namespace qz::Control::Comonad::Trans::Store {

// The run-time type representation is the constructor "StoreT" of Control.Comonad.Trans.Store
// applied to S's, W's and A's; the constructor used as a type is "'StoreT".
const Data::Typeable::TyCon& storeTTyCon();
const Data::Typeable::TyCon& storeTConTyCon(); // 'StoreT :: w (s -> a) -> s -> StoreT s w a

template <class S, class W, class A>
struct StoreT {
    using value_type = A;
    App<W, Closure<A(const S&)>> accessors;
    S position;
};

template <class S, class W>
struct StoreTF {
    template <class A>
    using apply = StoreT<S, W, A>;
};
template <class S>
struct StoreTT {};

using Data::Functor::Identity::Identity;
using Data::Functor::Identity::IdentityF;
template <class S, class A>
using Store = StoreT<S, IdentityF, A>;

template <class S, class Fn>
auto store(Fn f, S s) {
    using A = std::decay_t<std::invoke_result_t<Fn&, const S&>>;
    return Store<S, A>{Identity<Closure<A(const S&)>>{Closure<A(const S&)>(std::move(f))}, std::move(s)};
}
template <class S, class A>
std::pair<Closure<A(const S&)>, S> runStore(const Store<S, A>& x) {
    return {x.accessors.runIdentity, x.position};
}
template <class S, class W, class A>
std::pair<App<W, Closure<A(const S&)>>, S> runStoreT(const StoreT<S, W, A>& x) {
    return {x.accessors, x.position};
}
template <class S, class W, class A>
S pos(const StoreT<S, W, A>& x) {
    return x.position;
}
template <class S, class W, class A>
StoreT<S, W, A> seek(S s, const StoreT<S, W, A>& x) {
    return {x.accessors, std::move(s)};
}
template <class Fn, class S, class W, class A>
StoreT<S, W, A> seeks(Fn&& f, const StoreT<S, W, A>& x) {
    return {x.accessors, f(x.position)};
}
template <class S, class W, class A>
A peek(const S& s, const StoreT<S, W, A>& x) {
    return ComonadInstance<W>::extract(x.accessors)(s);
}
template <class Fn, class S, class W, class A>
A peeks(Fn&& f, const StoreT<S, W, A>& x) {
    return ComonadInstance<W>::extract(x.accessors)(f(x.position));
}
// The container of positions k gives for the current one, each replaced by the value there.
template <class K, class S, class W, class A>
auto experiment(K&& k, const StoreT<S, W, A>& x) {
    const Closure<A(const S&)>& at = ComonadInstance<W>::extract(x.accessors);
    return qz::fmap([at](const S& s) { return at(s); }, k(x.position));
}


} // namespace qz::Control::Comonad::Trans::Store

template <qz::Data::Typeable::Typeable S, qz::Data::Typeable::Typeable W, qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Comonad::Trans::Store::StoreT<S, W, A>> {
    static SomeTypeRep typeRep() { return applyTyCon<S, W, A>(qz::Control::Comonad::Trans::Store::storeTTyCon()); }
};

template <class S, class W, class A>
struct qz::TagOfTrait<qz::Control::Comonad::Trans::Store::StoreT<S, W, A>> {
    using type = qz::Control::Comonad::Trans::Store::StoreTF<S, W>;
};
template <class S, class W, class A>
struct qz::Control::Comonad::Trans::Class::TransTagOfTrait<qz::Control::Comonad::Trans::Store::StoreT<S, W, A>> {
    using type = qz::Control::Comonad::Trans::Store::StoreTT<S>;
};

namespace qz {

template <class S, Functor W>
struct FunctorInstance<Control::Comonad::Trans::Store::StoreTF<S, W>> {
    template <class A>
    using T = Control::Comonad::Trans::Store::StoreT<S, W, A>;
    template <class Fn, class A>
    static auto fmap(Fn f, const T<A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        // A read goes through every map stacked on the accessor, one frame each: under the
        // stack guard, so maps nested as deep as a caller likes can be read.
        return T<B>{FunctorInstance<W>::fmap([f = std::move(f)](const Closure<A(const S&)>& h) {
                        return Closure<B(const S&)>([f, h](const S& s) { return Stack::deep([&] { return f(h(s)); }); });
                    }, x.accessors),
                    x.position};
    }
    template <class B, class A>
    static T<B> replace(B b, const T<A>& x) {
        return fmap([b = std::move(b)](const A&) { return b; }, x);
    }
};

template <class S, Applicative W>
    requires Monoid<S>
struct ApplicativeInstance<Control::Comonad::Trans::Store::StoreTF<S, W>> {
    template <class A>
    using T = Control::Comonad::Trans::Store::StoreT<S, W, A>;
    template <class A>
    static T<std::decay_t<A>> pure(A&& a) {
        using B = std::decay_t<A>;
        return {ApplicativeInstance<W>::pure(Closure<B(const S&)>([b = B(std::forward<A>(a))](const S&) { return b; })), qz::mempty<S>()};
    }
    template <class Fn, class A>
    static auto ap(const T<Fn>& f, const T<A>& x) {
        auto step = [](const Fn& g, const A& a) { return g(a); };
        using B = std::decay_t<std::invoke_result_t<decltype(step)&, const Fn&, const A&>>;
        return T<B>{ApplicativeInstance<W>::ap(Control::Comonad::Trans::detail::pointwise<W, S, Fn, A>(f.accessors, step), x.accessors),
                    qz::mappend(f.position, x.position)};
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn f, const T<A>& a, const T<B>& b) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        return T<C>{ApplicativeInstance<W>::ap(Control::Comonad::Trans::detail::pointwise<W, S, A, B>(a.accessors, f), b.accessors),
                    qz::mappend(a.position, b.position)};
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

template <class S, Comonad W>
struct ComonadInstance<Trans::Store::StoreTF<S, W>> {
    template <class A>
    using T = Trans::Store::StoreT<S, W, A>;
    template <class A>
    static A extract(const T<A>& x) {
        return ComonadInstance<W>::extract(x.accessors)(x.position);
    }
    // Every lower position gets the accessor building, from a position, the store over that
    // position's sub-structure.
    template <class Fn, class A>
    static auto extend(Fn f, const T<A>& x) {
        using H = App<W, Closure<A(const S&)>>;
        using B = std::decay_t<std::invoke_result_t<Fn&, const T<A>&>>;
        auto g = ComonadInstance<W>::extend(
            [f = std::move(f)](const H& h) { return Closure<B(const S&)>([f, h](const S& s) { return f(T<A>{h, s}); }); }, x.accessors);
        return T<B>{std::move(g), x.position};
    }
    template <class A>
    static auto duplicate(const T<A>& x) {
        return extend([](const T<A>& s) { return s; }, x);
    }
};
template <class S, ComonadApply W>
    requires Semigroup<S>
struct ComonadApplyInstance<Trans::Store::StoreTF<S, W>> {
    template <class A>
    using T = Trans::Store::StoreT<S, W, A>;
    template <class Fn, class A>
    static auto ap(const T<Fn>& f, const T<A>& x) {
        auto step = [](const Fn& g, const A& a) { return g(a); };
        using B = std::decay_t<std::invoke_result_t<decltype(step)&, const Fn&, const A&>>;
        return T<B>{ComonadApplyInstance<W>::ap(Trans::detail::pointwise<W, S, Fn, A>(f.accessors, step), x.accessors),
                    qz::append(f.position, x.position)};
    }
    template <class A, class B>
    static T<B> then_(const T<A>& a, const T<B>& b) {
        return {ComonadApplyInstance<W>::ap(Trans::detail::pointwise<W, S, A, B>(a.accessors, [](const A&, const B& y) { return y; }), b.accessors),
                qz::append(a.position, b.position)};
    }
    template <class A, class B>
    static T<A> before(const T<A>& a, const T<B>& b) {
        return {ComonadApplyInstance<W>::ap(Trans::detail::pointwise<W, S, A, B>(a.accessors, [](const A& x, const B&) { return x; }), b.accessors),
                qz::append(a.position, b.position)};
    }
};

} // namespace qz::Control::Comonad

template <class S>
struct qz::Control::Comonad::Trans::Class::ComonadTransInstance<qz::Control::Comonad::Trans::Store::StoreTT<S>> {
    // Every accessor read at the current position.
    template <class W, class A>
    static App<W, A> lower(const qz::Control::Comonad::Trans::Store::StoreT<S, W, A>& x) {
        return qz::FunctorInstance<W>::fmap([s = x.position](const Closure<A(const S&)>& h) { return h(s); }, x.accessors);
    }
};
template <class S>
struct qz::Control::Comonad::Hoist::Class::ComonadHoistInstance<qz::Control::Comonad::Trans::Store::StoreTT<S>> {
    template <class L, class W, class A>
    static auto cohoist(L&& l, const qz::Control::Comonad::Trans::Store::StoreT<S, W, A>& x) {
        auto v = l(x.accessors);
        return qz::Control::Comonad::Trans::Store::StoreT<S, TagOf<decltype(v)>, A>{std::move(v), x.position};
    }
};
