#pragma once
// Composition of two functors: f (g a), given by the constructor tags F and G. A functor,
// applicative, foldable and traversable when both are.
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"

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

template <qz::Functor F, qz::Functor G>
struct qz::FunctorInstance<qz::Data::Functor::Compose::ComposeF<F, G>>
    : qz::FunctorDefaults<qz::Data::Functor::Compose::ComposeF<F, G>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Data::Functor::Compose::Compose<F, G, A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return qz::Data::Functor::Compose::Compose<F, G, B>{qz::FunctorInstance<F>::fmap(
            [&f](const qz::App<G, A>& ga) { return qz::App<G, B>(qz::FunctorInstance<G>::fmap(f, ga)); }, x.getCompose)};
    }
};
template <qz::Applicative F, qz::Applicative G>
struct qz::ApplicativeInstance<qz::Data::Functor::Compose::ComposeF<F, G>>
    : qz::ApplicativeDefaults<qz::Data::Functor::Compose::ComposeF<F, G>> {
    template <class A>
    static auto pure(A&& a) {
        using B = std::decay_t<A>;
        return qz::Data::Functor::Compose::Compose<F, G, B>{
            qz::App<F, qz::App<G, B>>(qz::ApplicativeInstance<F>::pure(qz::App<G, B>(qz::ApplicativeInstance<G>::pure(std::forward<A>(a)))))};
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn f, const qz::Data::Functor::Compose::Compose<F, G, A>& x, const qz::Data::Functor::Compose::Compose<F, G, B>& y) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        return qz::Data::Functor::Compose::Compose<F, G, C>{qz::App<F, qz::App<G, C>>(qz::ApplicativeInstance<F>::liftA2(
            [f](const qz::App<G, A>& ga, const qz::App<G, B>& gb) { return qz::App<G, C>(qz::ApplicativeInstance<G>::liftA2(f, ga, gb)); },
            x.getCompose, y.getCompose))};
    }
    template <class Fn, class A>
    static auto ap(const qz::Data::Functor::Compose::Compose<F, G, Fn>& ff, const qz::Data::Functor::Compose::Compose<F, G, A>& x) {
        return liftA2([](const Fn& f, const A& a) { return f(a); }, ff, x);
    }
};
template <qz::Foldable F, qz::Foldable G>
struct qz::FoldableInstance<qz::Data::Functor::Compose::ComposeF<F, G>>
    : qz::FoldableDefaults<qz::Data::Functor::Compose::ComposeF<F, G>> {
    template <class A, class Fn>
    static bool each(const qz::Data::Functor::Compose::Compose<F, G, A>& x, Fn&& f) {
        return qz::FoldableInstance<F>::each(x.getCompose, [&f](const qz::App<G, A>& ga) { return qz::FoldableInstance<G>::each(ga, f); });
    }
};
template <qz::Traversable F, qz::Traversable G>
struct qz::TraversableInstance<qz::Data::Functor::Compose::ComposeF<F, G>>
    : qz::TraversableDefaults<qz::Data::Functor::Compose::ComposeF<F, G>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Data::Functor::Compose::Compose<F, G, A>& x) {
        using B = qz::ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        auto inner = [&f](const qz::App<G, A>& ga) { return qz::TraversableInstance<G>::template traverse<H>(f, ga); };
        return qz::App<H, qz::Data::Functor::Compose::Compose<F, G, B>>(qz::FunctorInstance<H>::fmap(
            [](qz::App<F, qz::App<G, B>> y) { return qz::Data::Functor::Compose::Compose<F, G, B>{std::move(y)}; },
            qz::TraversableInstance<F>::template traverse<H>(inner, x.getCompose)));
    }
};
