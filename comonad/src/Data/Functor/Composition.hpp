#pragma once
// Types that stand for the composition of two functors: decompose gives the nested form, compose
// builds the type from it. One instance, Compose, whose conversions return the value unchanged.
//
//   CompositionInstance<O>: decompose(x), compose<F, G>(x)    O a template of F, G and an element
#include "Data/Functor/Compose.hpp"
#include "Data/Typeable.hpp"
#include "qz/Tag.hpp"

#include <utility>

namespace qz::Data::Functor::Composition {

// "Composition" of Data.Functor.Composition:
// ((Type -> Type) -> (Type -> Type) -> Type -> Type) -> Constraint.
const Typeable::TyCon& compositionTyCon();

template <template <class, class, class> class O>
struct CompositionInstance;

template <template <class, class, class> class O, class F, class G, class X>
App<F, App<G, X>> decompose(O<F, G, X> x) {
    return CompositionInstance<O>::decompose(std::move(x));
}
template <template <class, class, class> class O, class F, class G, class X>
O<F, G, X> compose(App<F, App<G, X>> x) {
    return CompositionInstance<O>::template compose<F, G, X>(std::move(x));
}

template <>
struct CompositionInstance<Compose::Compose> {
    template <class F, class G, class X>
    static App<F, App<G, X>> decompose(Compose::Compose<F, G, X> x) {
        return std::move(x.getCompose);
    }
    template <class F, class G, class X>
    static Compose::Compose<F, G, X> compose(App<F, App<G, X>> x) {
        return {std::move(x)};
    }
};

} // namespace qz::Data::Functor::Composition
