#pragma once
// Exchanging the two parameters of a two-parameter constructor: swap takes p a b to p b a, and
// swapping twice gives the value back.
//
//   SwapInstance<P>: swap(x)
//
// Instances: pairs, qz::Either, and the tuples of three to seven components, whose last two
// components change places while the others stay.
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qz::Data::Bifunctor::Swap {

template <class P>
struct SwapInstance;
template <class P>
concept Swap = requires { sizeof(SwapInstance<P>); };

template <class X>
auto swap(X&& x) {
    return SwapInstance<Tag2Of<std::decay_t<X>>>::swap(std::forward<X>(x));
}

template <>
struct SwapInstance<PairF> {
    template <class A, class B>
    static std::pair<B, A> swap(std::pair<A, B> x) {
        return {std::move(x.second), std::move(x.first)};
    }
};
template <>
struct SwapInstance<EitherF> {
    template <class A, class B>
    static Either<B, A> swap(Either<A, B> x) {
        if (x.isLeft()) return Right<A>{std::move(x.left())};
        return Left<B>{std::move(x.right())};
    }
};

namespace detail {
template <class Tuple, std::size_t... I>
auto swapLastTwo(Tuple&& t, std::index_sequence<I...>) {
    constexpr std::size_t n = sizeof...(I) + 2;
    using T = std::decay_t<Tuple>;
    return std::tuple<std::tuple_element_t<I, T>..., std::tuple_element_t<n - 1, T>, std::tuple_element_t<n - 2, T>>(
        std::get<I>(std::forward<Tuple>(t))..., std::get<n - 1>(std::forward<Tuple>(t)), std::get<n - 2>(std::forward<Tuple>(t)));
}
} // namespace detail

template <class... As>
    requires(sizeof...(As) >= 1 && sizeof...(As) <= 5)
struct SwapInstance<Tuple2F<As...>> {
    template <class B, class C>
    static std::tuple<As..., C, B> swap(std::tuple<As..., B, C> x) {
        return detail::swapLastTwo(std::move(x), std::make_index_sequence<sizeof...(As)>{});
    }
};

} // namespace qz::Data::Bifunctor::Swap
