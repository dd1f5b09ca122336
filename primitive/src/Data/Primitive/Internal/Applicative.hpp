#pragma once
// What the applicative forms of the array traversals need of an applicative functor G (a
// constructor tag): G::pure(x), G::fmap(f, ga) and G::liftA2(f, ga, gb), the last running the
// effects of ga before those of gb. AppArg<T>::type recovers the element type of an applied
// type (specialise it for tags whose applied types it cannot take apart).
#include "qz/IO.hpp"

#include <functional>

namespace qz::Data::Primitive::Internal {

template <class T>
struct AppArg;
template <template <class...> class F, class X, class... Rest>
struct AppArg<F<X, Rest...>> {
    using type = X;
};
template <class R>
struct AppArg<std::function<R()>> {
    using type = R;
};

template <class G, class A>
using AppOf = typename G::template apply<A>;

} // namespace qz::Data::Primitive::Internal
