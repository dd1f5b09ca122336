#pragma once
// Comonads readable at a monoidal offset: `ComonadTracedInstance<W>` with `trace(m, w)`.
// Instances: TracedT (its own), functions from a monoid (applied to the offset), and lifted
// through IdentityT, EnvT (its lower value) and StoreT (lowered at the current position).
// traces f w reads w at f of its focus.
#include "Control/Comonad/Trans/Env.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"

#include <utility>

namespace qz::Control::Comonad::Traced::Class {

// "ComonadTraced" of Control.Comonad.Traced.Class: Type -> (Type -> Type) -> Constraint.
const Data::Typeable::TyCon& comonadTracedTyCon();

template <class W>
struct ComonadTracedInstance;
template <class W>
concept ComonadTraced = Comonad<W> && requires { sizeof(ComonadTracedInstance<W>); };

template <class M, class X>
auto trace(const M& m, const X& w) {
    return ComonadTracedInstance<TagOf<X>>::trace(m, w);
}
template <class Fn, class X>
auto traces(Fn&& f, const X& w) {
    return trace(f(ComonadInstance<TagOf<X>>::extract(w)), w);
}

template <Monoid M, Comonad W>
struct ComonadTracedInstance<Trans::Traced::TracedTF<M, W>> {
    template <class A>
    static A trace(const M& m, const Trans::Traced::TracedT<M, W, A>& t) {
        return Trans::Traced::trace(m, t);
    }
};
template <Monoid M>
struct ComonadTracedInstance<Partial<FunctionF, M>> {
    template <class A>
    static A trace(const M& m, const Closure<A(const M&)>& f) {
        return f(m);
    }
};
template <ComonadTraced W>
struct ComonadTracedInstance<Control::Monad::Trans::Identity::IdentityTm<W>> {
    template <class M, class A>
    static A trace(const M& m, const Control::Monad::Trans::Identity::IdentityT<W, A>& x) {
        return ComonadTracedInstance<W>::trace(m, x.runIdentityT);
    }
};
template <class E, ComonadTraced W>
struct ComonadTracedInstance<Trans::Env::EnvTF<E, W>> {
    template <class M, class A>
    static A trace(const M& m, const Trans::Env::EnvT<E, W, A>& x) {
        return ComonadTracedInstance<W>::trace(m, x.lowerValue);
    }
};
template <class S, ComonadTraced W>
struct ComonadTracedInstance<Trans::Store::StoreTF<S, W>> {
    template <class M, class A>
    static A trace(const M& m, const Trans::Store::StoreT<S, W, A>& x) {
        return ComonadTracedInstance<W>::trace(m, Trans::Class::lower(x));
    }
};

} // namespace qz::Control::Comonad::Traced::Class
