#pragma once
// Comonads that carry an environment: `ComonadEnvInstance<W>` with `ask(w)` (the environment
// type fixed by W). Instances: pairs (the first component), Arg (the key), EnvT (its own), and
// lifted through IdentityT (unwrapped), StoreT (lowered at the current position) and TracedT
// (lowered at mempty), so an environment stays reachable through a stack of transformers.
// asks f w is f of the environment.
#include "Control/Comonad/Trans/Env.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"

#include <utility>

namespace qz::Control::Comonad::Env::Class {

// "ComonadEnv" of Control.Comonad.Env.Class: Type -> (Type -> Type) -> Constraint.
const Data::Typeable::TyCon& comonadEnvTyCon();

template <class W>
struct ComonadEnvInstance;
template <class W>
concept ComonadEnv = Comonad<W> && requires { sizeof(ComonadEnvInstance<W>); };

template <class X>
auto ask(const X& w) {
    return ComonadEnvInstance<TagOf<X>>::ask(w);
}
template <class Fn, class X>
auto asks(Fn&& f, const X& w) {
    return f(ask(w));
}

template <class E>
struct ComonadEnvInstance<Partial<PairF, E>> {
    template <class A>
    static E ask(const std::pair<E, A>& p) {
        return p.first;
    }
};
template <class E>
struct ComonadEnvInstance<Partial<Data::Semigroup::ArgF, E>> {
    template <class A>
    static E ask(const Data::Semigroup::Arg<E, A>& w) {
        return w.first;
    }
};
template <class E, Comonad W>
struct ComonadEnvInstance<Trans::Env::EnvTF<E, W>> {
    template <class A>
    static E ask(const Trans::Env::EnvT<E, W, A>& x) {
        return x.environment;
    }
};
template <ComonadEnv W>
struct ComonadEnvInstance<Control::Monad::Trans::Identity::IdentityTm<W>> {
    template <class A>
    static auto ask(const Control::Monad::Trans::Identity::IdentityT<W, A>& x) {
        return ComonadEnvInstance<W>::ask(x.runIdentityT);
    }
};
// The environment of the lowered structure needs only its shape, and an eager lowering would
// read every accessor at the position (every traced function at mempty) for nothing: each is
// replaced unread instead.
namespace detail {
template <class W, class X>
auto shapeOf(const X& lowerStructure) {
    return FunctorInstance<W>::fmap([](const auto&) { return Unit{}; }, lowerStructure);
}
} // namespace detail
template <class S, ComonadEnv W>
struct ComonadEnvInstance<Trans::Store::StoreTF<S, W>> {
    template <class A>
    static auto ask(const Trans::Store::StoreT<S, W, A>& x) {
        return ComonadEnvInstance<W>::ask(detail::shapeOf<W>(x.accessors));
    }
};
template <Monoid M, ComonadEnv W>
struct ComonadEnvInstance<Trans::Traced::TracedTF<M, W>> {
    template <class A>
    static auto ask(const Trans::Traced::TracedT<M, W, A>& x) {
        return ComonadEnvInstance<W>::ask(detail::shapeOf<W>(x.runTracedT));
    }
};

} // namespace qz::Control::Comonad::Env::Class
