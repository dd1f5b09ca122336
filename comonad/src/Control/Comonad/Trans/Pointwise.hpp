#pragma once
// Shared by the store and traced transformers, whose lower structures hold functions from a
// position or offset X: the left functions mapped (with W's fmap) to functions of the right
// ones, so that W's `<*>` or `<@>` then combines two functions h and k into the one that
// reads both at the same x and gives step(h x, k x).
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"

#include <type_traits>

namespace qz::Control::Comonad::Trans::detail {

template <class W, class X, class A, class B, class Step>
auto pointwise(const App<W, Closure<A(const X&)>>& left, Step step) {
    using C = std::decay_t<std::invoke_result_t<Step&, const A&, const B&>>;
    using H = Closure<A(const X&)>;
    using K = Closure<B(const X&)>;
    using R = Closure<C(const X&)>;
    return FunctorInstance<W>::fmap(
        [step](const H& h) { return Closure<R(const K&)>([step, h](const K& k) { return R([step, h, k](const X& x) { return step(h(x), k(x)); }); }); },
        left);
}

} // namespace qz::Control::Comonad::Trans::detail
