#pragma once
// The product of two functors: an f a and a g a side by side (constructor `Pair`). A functor,
// applicative, foldable (the first part's elements, then the second's) and traversable when
// both are.
// (Instances: qz/Functor.hpp, qz/Foldable.hpp, qz/Traversable.hpp.)
#include "qz/Tag.hpp"

#include <compare>
#include <utility>

namespace qz::Data::Functor::Product {

template <class F, class G, class A>
struct Product {
    App<F, A> first;
    App<G, A> second;

    static Product Pair(App<F, A> x, App<G, A> y) { return Product{std::move(x), std::move(y)}; }

    friend bool operator==(const Product&, const Product&) = default;
    friend auto operator<=>(const Product&, const Product&) = default;
};

template <class F, class G>
struct ProductF {
    template <class A>
    using apply = Product<F, G, A>;
};

} // namespace qz::Data::Functor::Product

template <class F, class G, class A>
struct qz::TagOfTrait<qz::Data::Functor::Product::Product<F, G, A>> {
    using type = qz::Data::Functor::Product::ProductF<F, G>;
};
