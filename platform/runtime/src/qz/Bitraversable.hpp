#pragma once
// The Bitraversable class over two-parameter constructor tags (apply2, see Tag.hpp), for
// types that are Bifunctor and Bifoldable too:
//
//   BitraversableInstance<P>: bitraverse<G>(f, g, x), bisequenceA<G>(x)
//
// bitraverse runs the actions f and g give for the structure's values, in the structure's
// order, in the applicative G (a constructor tag with Functor and Applicative instances,
// qz/Functor.hpp), and gives the structure of their results. An instance defines bitraverse;
// bisequenceA = bitraverse id id. Laws: bitraverse at Identity of pure functions is bimap;
// bitraverse (Compose . fmap g1 . f1) (Compose . fmap g2 . f2) = Compose . fmap (bitraverse g1
// g2) . bitraverse f1 f2; a natural transformation t between applicatives commutes:
// t . bitraverse f g = bitraverse (t . f) (t . g).
//
// The free functions take the applicative's tag explicitly: bitraverse<G>, bisequenceA<G>,
// bifor<G>, and bimapM<M>, bisequence<M> for a monad. bimapDefault and bifoldMapDefault give
// bimap and bifoldMap of any instance through bitraverse.
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Semigroup.hpp"
#include "qz/Bifoldable.hpp"
#include "qz/Bifunctor.hpp"
#include "qz/Functor.hpp"
#include "qz/Monoid.hpp"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qz {

template <class P>
struct BitraversableInstance;
template <class P>
concept Bitraversable = Bifunctor<P> && Bifoldable<P> && requires { sizeof(BitraversableInstance<P>); };

template <class P>
struct BitraversableDefaults {
    template <class G, class X>
    static auto bisequenceA(const X& x) {
        auto self = [](const auto& act) { return act; };
        return BitraversableInstance<P>::template bitraverse<G>(self, self, x);
    }
};

template <class G, class F, class H, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto bitraverse(F&& f, H&& g, const X& x) {
    return BitraversableInstance<Tag2Of<std::decay_t<X>>>::template bitraverse<G>(std::forward<F>(f), std::forward<H>(g), x);
}
template <class G, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto bisequenceA(const X& x) {
    return BitraversableInstance<Tag2Of<std::decay_t<X>>>::template bisequenceA<G>(x);
}
template <class G, class X, class F, class H>
auto bifor(const X& x, F&& f, H&& g) {
    return qz::bitraverse<G>(std::forward<F>(f), std::forward<H>(g), x);
}
template <class M, class F, class H, class X>
auto bimapM(F&& f, H&& g, const X& x) {
    return qz::bitraverse<M>(std::forward<F>(f), std::forward<H>(g), x);
}
template <class M, class X>
auto bisequence(const X& x) {
    return qz::bisequenceA<M>(x);
}

// bimap and bifoldMap through bitraverse, at the identity and the constant applicative.
template <class F, class H, class X>
auto bimapDefault(F f, H g, const X& x) {
    using I = Data::Functor::Identity::IdentityF;
    return qz::bitraverse<I>([&f](const auto& a) { return ApplicativeInstance<I>::pure(f(a)); },
                             [&g](const auto& b) { return ApplicativeInstance<I>::pure(g(b)); }, x)
        .runIdentity;
}
template <class M = detail::BiDeduced, class F, class H, class X>
auto bifoldMapDefault(F f, H g, const X& x) {
    using R = detail::BiMonoidOf<M, F, H, X>;
    using K = Partial<Data::Functor::Const::ConstF, R>;
    return qz::bitraverse<K>([&f](const auto& a) { return Data::Functor::Const::Const<R, Unit>{R(f(a))}; },
                             [&g](const auto& b) { return Data::Functor::Const::Const<R, Unit>{R(g(b))}; }, x)
        .getConst;
}

// Instances.

template <>
struct BitraversableInstance<PairF> : BitraversableDefaults<PairF> {
    template <class G, class F, class H, class A, class B>
    static auto bitraverse(F f, H g, const std::pair<A, B>& p) {
        return ApplicativeInstance<G>::liftA2(
            [](auto c, auto d) { return std::pair<decltype(c), decltype(d)>(std::move(c), std::move(d)); }, f(p.first), g(p.second));
    }
};

template <>
struct BitraversableInstance<EitherF> : BitraversableDefaults<EitherF> {
    template <class G, class F, class H, class A, class B>
    static auto bitraverse(F f, H g, const Either<A, B>& e) {
        using C = ElemIn<G, std::invoke_result_t<F&, const A&>>;
        using D = ElemIn<G, std::invoke_result_t<H&, const B&>>;
        using E = Either<C, D>;
        using Out = decltype(FunctorInstance<G>::fmap([](C c) -> E { return Left<C>{std::move(c)}; }, f(e.left())));
        if (e.isLeft()) return Out(FunctorInstance<G>::fmap([](C c) -> E { return Left<C>{std::move(c)}; }, f(e.left())));
        return Out(FunctorInstance<G>::fmap([](D d) -> E { return Right<D>{std::move(d)}; }, g(e.right())));
    }
};

template <class... As>
struct BitraversableInstance<Tuple2F<As...>> : BitraversableDefaults<Tuple2F<As...>> {
    template <class G, class F, class H, class B, class C>
    static auto bitraverse(F f, H g, const std::tuple<As..., B, C>& t) {
        return bitraverseAt<G>(f, g, t, std::index_sequence_for<As...>{});
    }

private:
    template <class G, class F, class H, class T, std::size_t... I>
    static auto bitraverseAt(F& f, H& g, const T& t, std::index_sequence<I...>) {
        constexpr std::size_t n = sizeof...(As);
        return ApplicativeInstance<G>::liftA2(
            [lead = std::tuple<As...>(std::get<I>(t)...)](auto b, auto c) {
                return std::tuple<As..., decltype(b), decltype(c)>(std::get<I>(lead)..., std::move(b), std::move(c));
            },
            f(std::get<n>(t)), g(std::get<n + 1>(t)));
    }
};

template <>
struct BitraversableInstance<Data::Functor::Const::ConstF> : BitraversableDefaults<Data::Functor::Const::ConstF> {
    template <class G, class F, class H, class A, class B>
    static auto bitraverse(F f, H, const Data::Functor::Const::Const<A, B>& x) {
        using C = ElemIn<G, std::invoke_result_t<F&, const A&>>;
        using D = ElemIn<G, std::invoke_result_t<H&, const B&>>;
        return FunctorInstance<G>::fmap([](C c) { return Data::Functor::Const::Const<C, D>{std::move(c)}; }, f(x.getConst));
    }
};

template <>
struct BitraversableInstance<Data::Semigroup::ArgF> : BitraversableDefaults<Data::Semigroup::ArgF> {
    template <class G, class F, class H, class A, class B>
    static auto bitraverse(F f, H g, const Data::Semigroup::Arg<A, B>& x) {
        return ApplicativeInstance<G>::liftA2(
            [](auto c, auto d) { return Data::Semigroup::Arg<decltype(c), decltype(d)>{std::move(c), std::move(d)}; }, f(x.first),
            g(x.second));
    }
};

} // namespace qz
