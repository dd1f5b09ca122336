#pragma once
// Regrouping a two-parameter constructor nested in its own first argument:
// pelmo moves p (p a b) c to p a (p b c), unpelmo moves it back; each undoes the other.
//
//   PelmoInstance<P>: pelmo(x), unpelmo(x)      (P has a Bifunctor table: the superclass)
//
// Instances: pairs, qz::Either and Const (whose value is untouched: both directions return it).
// In Either, the part that stays is not rebuilt: pelmo returns the nested Left as it is and
// wraps the whole Right; unpelmo wraps the whole Left and returns the nested Right.
#include "Data/Functor/Const.hpp"
#include "qz/Bifunctor.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Bifunctor::Pelmo {

template <class P>
struct PelmoInstance;
template <class P>
concept Pelmo = qz::Bifunctor<P> && requires { sizeof(PelmoInstance<P>); };

template <class X>
auto pelmo(X&& x) {
    return PelmoInstance<Tag2Of<std::decay_t<X>>>::pelmo(std::forward<X>(x));
}
template <class X>
auto unpelmo(X&& x) {
    return PelmoInstance<Tag2Of<std::decay_t<X>>>::unpelmo(std::forward<X>(x));
}

template <>
struct PelmoInstance<PairF> {
    template <class A, class B, class C>
    static std::pair<A, std::pair<B, C>> pelmo(std::pair<std::pair<A, B>, C> x) {
        return {std::move(x.first.first), {std::move(x.first.second), std::move(x.second)}};
    }
    template <class A, class B, class C>
    static std::pair<std::pair<A, B>, C> unpelmo(std::pair<A, std::pair<B, C>> x) {
        return {{std::move(x.first), std::move(x.second.first)}, std::move(x.second.second)};
    }
};

template <>
struct PelmoInstance<EitherF> {
    template <class A, class B, class C>
    static Either<A, Either<B, C>> pelmo(Either<Either<A, B>, C> x) {
        if (x.isRight()) return Right<Either<B, C>>{Either<B, C>(Right<C>{std::move(x.right())})};
        Either<A, B>& inner = x.left();
        if (inner.isLeft()) return Left<A>{std::move(inner.left())};
        return Right<Either<B, C>>{Either<B, C>(Left<B>{std::move(inner.right())})};
    }
    template <class A, class B, class C>
    static Either<Either<A, B>, C> unpelmo(Either<A, Either<B, C>> x) {
        if (x.isLeft()) return Left<Either<A, B>>{Either<A, B>(Left<A>{std::move(x.left())})};
        Either<B, C>& inner = x.right();
        if (inner.isRight()) return Right<C>{std::move(inner.right())};
        return Left<Either<A, B>>{Either<A, B>(Right<B>{std::move(inner.left())})};
    }
};

template <>
struct PelmoInstance<Data::Functor::Const::ConstF> {
    // Const holds no value of its second parameter: regrouping only renames the type.
    template <class A, class B, class C>
    static Data::Functor::Const::Const<A, Data::Functor::Const::Const<B, C>> pelmo(
        Data::Functor::Const::Const<Data::Functor::Const::Const<A, B>, C> x) {
        return {std::move(x.getConst.getConst)};
    }
    template <class A, class B, class C>
    static Data::Functor::Const::Const<Data::Functor::Const::Const<A, B>, C> unpelmo(
        Data::Functor::Const::Const<A, Data::Functor::Const::Const<B, C>> x) {
        return {{std::move(x.getConst)}};
    }
};

} // namespace qz::Data::Bifunctor::Pelmo
