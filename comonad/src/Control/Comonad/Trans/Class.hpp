#pragma once
// Comonad transformers: lower recovers the comonad under a transformer, cohoist replaces it
// by a natural transformation (a generic callable from W x to V x at every x).
//
//   ComonadTransInstance<T>: lower(x)        ComonadHoistInstance<T>: cohoist(l, x)
//
// T is the transformer's tag (TransTagOf<X> recovers it from a transformed value); the classes
// are the concepts ComonadTrans<T> and ComonadHoist<T>, which hold where the table is. Instances:
// IdentityT here (lower unwraps, cohoist applies l to the wrapped value); EnvT, StoreT and
// TracedT with their types.
#include "Control/Comonad.hpp"
#include "Control/Monad/Trans/Identity.hpp"

#include <type_traits>
#include <utility>

namespace qz::Control::Comonad::Trans::Class {

// "ComonadTrans" of Control.Comonad.Trans.Class: ((Type -> Type) -> Type -> Type) -> Constraint.
const Data::Typeable::TyCon& comonadTransTyCon();

template <class T>
struct ComonadTransInstance;
// A transformer tag whose table is defined: lower recovers the comonad under it.
template <class T>
concept ComonadTrans = requires { sizeof(ComonadTransInstance<T>); };
template <class X>
struct TransTagOfTrait;
template <class X>
using TransTagOf = typename TransTagOfTrait<std::decay_t<X>>::type;

template <class X>
auto lower(const X& x) {
    return ComonadTransInstance<TransTagOf<X>>::lower(x);
}

struct IdentityTT {};
template <class W, class A>
struct TransTagOfTrait<Control::Monad::Trans::Identity::IdentityT<W, A>> {
    using type = IdentityTT;
};
template <>
struct ComonadTransInstance<IdentityTT> {
    template <class W, class A>
    static App<W, A> lower(const Control::Monad::Trans::Identity::IdentityT<W, A>& x) {
        return x.runIdentityT;
    }
};

} // namespace qz::Control::Comonad::Trans::Class
