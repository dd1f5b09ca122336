#pragma once
// The product of two functors: an f a and a g a side by side (constructor `Pair`). A functor,
// applicative, foldable (the first part's elements, then the second's) and traversable when
// both are.
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"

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

template <qz::Functor F, qz::Functor G>
struct qz::FunctorInstance<qz::Data::Functor::Product::ProductF<F, G>>
    : qz::FunctorDefaults<qz::Data::Functor::Product::ProductF<F, G>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Data::Functor::Product::Product<F, G, A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return qz::Data::Functor::Product::Product<F, G, B>{qz::App<F, B>(qz::FunctorInstance<F>::fmap(f, x.first)),
                                                             qz::App<G, B>(qz::FunctorInstance<G>::fmap(f, x.second))};
    }
};
template <qz::Applicative F, qz::Applicative G>
struct qz::ApplicativeInstance<qz::Data::Functor::Product::ProductF<F, G>>
    : qz::ApplicativeDefaults<qz::Data::Functor::Product::ProductF<F, G>> {
    template <class A>
    static auto pure(A&& a) {
        using B = std::decay_t<A>;
        B copy = a;
        return qz::Data::Functor::Product::Product<F, G, B>{qz::App<F, B>(qz::ApplicativeInstance<F>::pure(std::move(copy))),
                                                             qz::App<G, B>(qz::ApplicativeInstance<G>::pure(std::forward<A>(a)))};
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn&& f, const qz::Data::Functor::Product::Product<F, G, A>& x, const qz::Data::Functor::Product::Product<F, G, B>& y) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        return qz::Data::Functor::Product::Product<F, G, C>{qz::App<F, C>(qz::ApplicativeInstance<F>::liftA2(f, x.first, y.first)),
                                                             qz::App<G, C>(qz::ApplicativeInstance<G>::liftA2(f, x.second, y.second))};
    }
    template <class Fn, class A>
    static auto ap(const qz::Data::Functor::Product::Product<F, G, Fn>& ff, const qz::Data::Functor::Product::Product<F, G, A>& x) {
        return liftA2([](const Fn& f, const A& a) { return f(a); }, ff, x);
    }
};
template <qz::Foldable F, qz::Foldable G>
struct qz::FoldableInstance<qz::Data::Functor::Product::ProductF<F, G>>
    : qz::FoldableDefaults<qz::Data::Functor::Product::ProductF<F, G>> {
    template <class A, class Fn>
    static bool each(const qz::Data::Functor::Product::Product<F, G, A>& x, Fn&& f) {
        return qz::FoldableInstance<F>::each(x.first, f) && qz::FoldableInstance<G>::each(x.second, f);
    }
};
template <qz::Traversable F, qz::Traversable G>
struct qz::TraversableInstance<qz::Data::Functor::Product::ProductF<F, G>>
    : qz::TraversableDefaults<qz::Data::Functor::Product::ProductF<F, G>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Data::Functor::Product::Product<F, G, A>& x) {
        using B = qz::ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        return qz::App<H, qz::Data::Functor::Product::Product<F, G, B>>(qz::ApplicativeInstance<H>::liftA2(
            [](qz::App<F, B> l, qz::App<G, B> r) { return qz::Data::Functor::Product::Product<F, G, B>{std::move(l), std::move(r)}; },
            qz::TraversableInstance<F>::template traverse<H>(f, x.first), qz::TraversableInstance<G>::template traverse<H>(f, x.second)));
    }
};
