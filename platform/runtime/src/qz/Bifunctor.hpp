#pragma once
// The Bifunctor class over two-parameter constructor tags (apply2, see Tag.hpp):
//
//   BifunctorInstance<P>: bimap(f, g, x), first(f, x), second(g, x)
//
// bimap maps both parameters, first the first only, second the second only. An instance
// defines bimap, or first and second; the defaults are bimap f g = first f . second g,
// first f = bimap f id, second g = bimap id g. Laws: bimap id id = id, and mapping twice is
// mapping once with the composed functions.
//
// Instances: pairs, qz::Either, the tuples (their last two components), Const and Arg.
// Methods take the structure by value, so an rvalue's components move into the result.
#include "Data/Functor/Const.hpp"
#include "Data/Semigroup.hpp"
#include "qz/Tag.hpp"
#include "qz/TagArgs.hpp"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qz {

template <class P>
struct BifunctorInstance;
template <class P>
concept Bifunctor = requires { sizeof(BifunctorInstance<P>); };

namespace detail {
struct BiIdentity {
    template <class A>
    A operator()(A&& a) const {
        return std::forward<A>(a);
    }
};
// The result of applying f to a value of type A, as stored.
template <class F, class A>
using BiResult = std::decay_t<std::invoke_result_t<F&, A>>;
} // namespace detail

template <class P>
struct BifunctorDefaults {
    template <class F, class G, class X>
    static auto bimap(F f, G g, X x) {
        return BifunctorInstance<P>::first(std::move(f), BifunctorInstance<P>::second(std::move(g), std::move(x)));
    }
    template <class F, class X>
    static auto first(F f, X x) {
        return BifunctorInstance<P>::bimap(std::move(f), detail::BiIdentity{}, std::move(x));
    }
    template <class G, class X>
    static auto second(G g, X x) {
        return BifunctorInstance<P>::bimap(detail::BiIdentity{}, std::move(g), std::move(x));
    }
};

template <class F, class G, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto bimap(F&& f, G&& g, X&& x) {
    return BifunctorInstance<Tag2Of<std::decay_t<X>>>::bimap(std::forward<F>(f), std::forward<G>(g), std::forward<X>(x));
}
template <class F, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto first(F&& f, X&& x) {
    return BifunctorInstance<Tag2Of<std::decay_t<X>>>::first(std::forward<F>(f), std::forward<X>(x));
}
template <class G, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto second(G&& g, X&& x) {
    return BifunctorInstance<Tag2Of<std::decay_t<X>>>::second(std::forward<G>(g), std::forward<X>(x));
}

template <>
struct BifunctorInstance<PairF> : BifunctorDefaults<PairF> {
    template <class F, class G, class A, class B>
    static auto bimap(F f, G g, std::pair<A, B> p) {
        return std::pair<detail::BiResult<F, A>, detail::BiResult<G, B>>(f(std::move(p.first)), g(std::move(p.second)));
    }
    template <class F, class A, class B>
    static auto first(F f, std::pair<A, B> p) {
        return std::pair<detail::BiResult<F, A>, B>(f(std::move(p.first)), std::move(p.second));
    }
    template <class G, class A, class B>
    static auto second(G g, std::pair<A, B> p) {
        return std::pair<A, detail::BiResult<G, B>>(std::move(p.first), g(std::move(p.second)));
    }
};

template <>
struct BifunctorInstance<EitherF> : BifunctorDefaults<EitherF> {
    template <class F, class G, class A, class B>
    static auto bimap(F f, G g, Either<A, B> e) -> Either<detail::BiResult<F, A>, detail::BiResult<G, B>> {
        if (e.isLeft()) return Left<detail::BiResult<F, A>>{f(std::move(e.left()))};
        return Right<detail::BiResult<G, B>>{g(std::move(e.right()))};
    }
    template <class F, class A, class B>
    static auto first(F f, Either<A, B> e) -> Either<detail::BiResult<F, A>, B> {
        if (e.isLeft()) return Left<detail::BiResult<F, A>>{f(std::move(e.left()))};
        return Right<B>{std::move(e.right())};
    }
    template <class G, class A, class B>
    static auto second(G g, Either<A, B> e) -> Either<A, detail::BiResult<G, B>> {
        if (e.isLeft()) return Left<A>{std::move(e.left())};
        return Right<detail::BiResult<G, B>>{g(std::move(e.right()))};
    }
};

// Tuples keep their leading components and map the last two.
template <class... As>
struct BifunctorInstance<Tuple2F<As...>> : BifunctorDefaults<Tuple2F<As...>> {
    template <class F, class G, class B, class C>
    static auto bimap(F f, G g, std::tuple<As..., B, C> t) {
        return rebuild(std::move(t), f, g, std::index_sequence_for<As...>{});
    }
    template <class F, class B, class C>
    static auto first(F f, std::tuple<As..., B, C> t) {
        return rebuild(std::move(t), f, detail::BiIdentity{}, std::index_sequence_for<As...>{});
    }
    template <class G, class B, class C>
    static auto second(G g, std::tuple<As..., B, C> t) {
        return rebuild(std::move(t), detail::BiIdentity{}, g, std::index_sequence_for<As...>{});
    }

private:
    template <class T, class F, class G, std::size_t... I>
    static auto rebuild(T t, F f, G g, std::index_sequence<I...>) {
        constexpr std::size_t n = sizeof...(As);
        using B = std::tuple_element_t<n, T>;
        using C = std::tuple_element_t<n + 1, T>;
        return std::tuple<As..., detail::BiResult<F, B>, detail::BiResult<G, C>>(
            std::get<I>(std::move(t))..., f(std::get<n>(std::move(t))), g(std::get<n + 1>(std::move(t))));
    }
};

// Const a b holds only an a: the second function is never called.
template <>
struct BifunctorInstance<Data::Functor::Const::ConstF> : BifunctorDefaults<Data::Functor::Const::ConstF> {
    template <class F, class G, class A, class B>
    static auto bimap(F f, G, Data::Functor::Const::Const<A, B> c) {
        return Data::Functor::Const::Const<detail::BiResult<F, A>, detail::BiResult<G, B>>{f(std::move(c.getConst))};
    }
    template <class F, class A, class B>
    static auto first(F f, Data::Functor::Const::Const<A, B> c) {
        return Data::Functor::Const::Const<detail::BiResult<F, A>, B>{f(std::move(c.getConst))};
    }
    template <class G, class A, class B>
    static auto second(G, Data::Functor::Const::Const<A, B> c) {
        return Data::Functor::Const::Const<A, detail::BiResult<G, B>>{std::move(c.getConst)};
    }
};

template <>
struct BifunctorInstance<Data::Semigroup::ArgF> : BifunctorDefaults<Data::Semigroup::ArgF> {
    template <class F, class G, class A, class B>
    static auto bimap(F f, G g, Data::Semigroup::Arg<A, B> x) {
        return Data::Semigroup::Arg<detail::BiResult<F, A>, detail::BiResult<G, B>>{f(std::move(x.first)), g(std::move(x.second))};
    }
    template <class F, class A, class B>
    static auto first(F f, Data::Semigroup::Arg<A, B> x) {
        return Data::Semigroup::Arg<detail::BiResult<F, A>, B>{f(std::move(x.first)), std::move(x.second)};
    }
    template <class G, class A, class B>
    static auto second(G g, Data::Semigroup::Arg<A, B> x) {
        return Data::Semigroup::Arg<A, detail::BiResult<G, B>>{std::move(x.first), g(std::move(x.second))};
    }
};

} // namespace qz
