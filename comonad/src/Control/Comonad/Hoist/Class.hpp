#pragma once
// cohoist l x: the transformer over another comonad, l (a generic callable taking W x to V x
// at every x) applied to the lower structure; V is the tag of l's results.
#include "Control/Comonad/Trans/Class.hpp"

#include <type_traits>
#include <utility>

namespace qz::Control::Comonad::Hoist::Class {

// "ComonadHoist" of Control.Comonad.Hoist.Class: ((Type -> Type) -> Type -> Type) -> Constraint.
const Data::Typeable::TyCon& comonadHoistTyCon();

using Trans::Class::TransTagOf;

template <class T>
struct ComonadHoistInstance;
// A transformer tag whose table is defined: cohoist swaps the comonad under it.
template <class T>
concept ComonadHoist = requires { sizeof(ComonadHoistInstance<T>); };

template <class L, class X>
auto cohoist(L&& l, const X& x) {
    return ComonadHoistInstance<TransTagOf<X>>::cohoist(std::forward<L>(l), x);
}

template <>
struct ComonadHoistInstance<Trans::Class::IdentityTT> {
    template <class L, class W, class A>
    static auto cohoist(L&& l, const Control::Monad::Trans::Identity::IdentityT<W, A>& x) {
        auto v = l(x.runIdentityT);
        return Control::Monad::Trans::Identity::IdentityT<TagOf<decltype(v)>, A>{std::move(v)};
    }
};

} // namespace qz::Control::Comonad::Hoist::Class
