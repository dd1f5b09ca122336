#pragma once
// Composition of two functors: f (g a), given by the constructor tags F and G. A functor,
// applicative, foldable and traversable when both are.
// (Instances: qz/Functor.hpp, qz/Foldable.hpp, qz/Traversable.hpp.)
#include "qz/Tag.hpp"

#include <compare>

namespace qz::Data::Functor::Compose {

template <class F, class G, class A>
struct Compose {
    App<F, App<G, A>> getCompose;
    friend bool operator==(const Compose&, const Compose&) = default;
    friend auto operator<=>(const Compose&, const Compose&) = default;
};

template <class F, class G>
struct ComposeF {
    template <class A>
    using apply = Compose<F, G, A>;
};

} // namespace qz::Data::Functor::Compose

template <class F, class G, class A>
struct qz::TagOfTrait<qz::Data::Functor::Compose::Compose<F, G, A>> {
    using type = qz::Data::Functor::Compose::ComposeF<F, G>;
};
