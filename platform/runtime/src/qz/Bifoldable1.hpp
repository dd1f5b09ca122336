#pragma once
// The Bifoldable1 class: bifoldable structures that always hold at least one value, folded into
// a Semigroup (qz/Semigroup.hpp) without a neutral element.
//
//   Bifoldable1Instance<P>: bifoldMap1<S>(f, g, x), bifold1<S>(x)
//
// An instance defines bifoldMap1; bifold1 = bifoldMap1 id id. The values combine in the
// structure's order with the earlier on the left. The free functions deduce S as bifoldMap
// and bifold do (qz/Bifoldable.hpp).
//
// Instances: pairs, qz::Either, the tuples (their last two components), Const and Arg.
#include "qz/Bifoldable.hpp"
#include "qz/Semigroup.hpp"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qz {

template <class P>
struct Bifoldable1Instance;
template <class P>
concept Bifoldable1 = Bifoldable<P> && requires { sizeof(Bifoldable1Instance<P>); };

template <class P>
struct Bifoldable1Defaults {
    template <class S, class X>
    static S bifold1(const X& x) {
        auto id = [](const S& s) -> const S& { return s; };
        return Bifoldable1Instance<P>::template bifoldMap1<S>(id, id, x);
    }
};

template <class S = detail::BiDeduced, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto bifold1(const X& x) {
    using R = std::conditional_t<std::is_same_v<S, detail::BiDeduced>, detail::BiValue<X>, S>;
    return Bifoldable1Instance<Tag2Of<std::decay_t<X>>>::template bifold1<R>(x);
}
template <class S = detail::BiDeduced, class F, class G, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto bifoldMap1(F&& f, G&& g, const X& x) {
    using R = detail::BiMonoidOf<S, F, G, X>;
    return Bifoldable1Instance<Tag2Of<std::decay_t<X>>>::template bifoldMap1<R>(std::forward<F>(f), std::forward<G>(g), x);
}

template <>
struct Bifoldable1Instance<PairF> : Bifoldable1Defaults<PairF> {
    template <class S, class F, class G, class A, class B>
    static S bifoldMap1(F f, G g, const std::pair<A, B>& p) {
        return qz::append<S>(f(p.first), g(p.second));
    }
};
template <>
struct Bifoldable1Instance<EitherF> : Bifoldable1Defaults<EitherF> {
    template <class S, class F, class G, class A, class B>
    static S bifoldMap1(F f, G g, const Either<A, B>& e) {
        if (e.isLeft()) return f(e.left());
        return g(e.right());
    }
};
template <class... As>
struct Bifoldable1Instance<Tuple2F<As...>> : Bifoldable1Defaults<Tuple2F<As...>> {
    template <class S, class F, class G, class B, class C>
    static S bifoldMap1(F f, G g, const std::tuple<As..., B, C>& t) {
        constexpr std::size_t n = sizeof...(As);
        return qz::append<S>(f(std::get<n>(t)), g(std::get<n + 1>(t)));
    }
};
template <>
struct Bifoldable1Instance<Data::Functor::Const::ConstF> : Bifoldable1Defaults<Data::Functor::Const::ConstF> {
    template <class S, class F, class G, class A, class B>
    static S bifoldMap1(F f, G, const Data::Functor::Const::Const<A, B>& c) {
        return f(c.getConst);
    }
};
template <>
struct Bifoldable1Instance<Data::Semigroup::ArgF> : Bifoldable1Defaults<Data::Semigroup::ArgF> {
    template <class S, class F, class G, class A, class B>
    static S bifoldMap1(F f, G g, const Data::Semigroup::Arg<A, B>& x) {
        return qz::append<S>(f(x.first), g(x.second));
    }
};

} // namespace qz
