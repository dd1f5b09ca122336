#pragma once
// Crosswalk: traversal with an alignable container as the effect. crosswalk<A>(f, t) applies f
// (giving an A container) to every element and aligns the results position by position into
// one A container of structures: where a traversal would zip, a crosswalk unions, so
// sequenceL of a list of rows is the transposition that keeps every element of rows of
// unequal length. Bicrosswalk does the same for two-sided structures, one function a side.
//
//   CrosswalkInstance<T>:   crosswalk<A>(f, t), sequenceL<A>(t)
//   BicrosswalkInstance<P>: bicrosswalk<A>(f, g, t), bisequenceL<A>(t)
//
// The tag A of the aligning container is deduced from f's result (or from the elements for the
// sequence forms) unless named. f runs once per element, first to last; the results are then
// joined from the right in a loop, so no C++ frame is spent per element. Instances: Identity,
// Maybe, lists (std::vector), Seq, These with a fixed left type, pairs, Compose, boxed Vector;
// Bicrosswalk for Either and These.
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Sequence.hpp"
#include "Data/Tessil/Internal.hpp"
#include "Data/Vector.hpp"
#include "qz/List.hpp"
#include "qz/Tag.hpp"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Crosswalk {

using Tessil::Internal::These;

template <class T>
struct CrosswalkInstance;
template <class P>
struct BicrosswalkInstance;
template <class T>
concept Crosswalk = qz::Functor<T> && requires {
    sizeof(CrosswalkInstance<T>);
};
template <class P>
concept Bicrosswalk = requires {
    sizeof(BicrosswalkInstance<P>);
};

namespace detail {
namespace TI = Tessil::Internal;
struct Id {
    template <class X>
    X operator()(X x) const {
        return x;
    }
};
struct DeduceA {};
// The left element type of a two-sided structure.
template <class X>
struct LeftOf;
template <class L, class R>
struct LeftOf<Either<L, R>> {
    using type = L;
};
template <class L, class R>
struct LeftOf<Data::These::These<L, R>> {
    using type = L;
};
template <class A, class Fn, class X>
using AlignTag = std::conditional_t<std::is_same_v<A, DeduceA>,
                                    TagOf<std::decay_t<std::invoke_result_t<Fn&, const X&>>>, A>;

// The results f(x0) ... f(xn-1), computed in order, joined from the right: nil, then each
// result aligned in front of the rest with merge (This b: [b]; That bs: bs; These b bs: b
// in front of bs), where Cons builds the one-element and the prepended structures.
template <class A, class S, class Fn, class It, class Cons>
auto alignRight(Fn& f, It first, It last, Cons cons) {
    using FB = std::decay_t<decltype(f(*first))>;
    using B = ElemIn<A, FB>;
    std::vector<FB> results;
    for (It it = first; it != last; ++it) results.push_back(f(*it));
    auto acc = TI::AlignInstance<A>::template nil<S>();
    for (std::size_t k = results.size(); k-- > 0;)
        acc = TI::TessilInstance<A>::alignWith(
            [cons](const These<B, S>& t) {
                return t.these([&](const B& b) { return cons(b, S()); },
                               [](const S& s) { return s; },
                               [&](const B& b, const S& s) { return cons(b, s); });
            },
            results[k], acc);
    return acc;
}
// The pieces of a vector result are gathered as shared cons lists, so that putting one more
// element in front costs one cell whatever the piece's length (a vector would move them all),
// and become vectors once, at the end.
struct ChainCons {
    template <class B>
    List<B> operator()(const B& b, List<B> rest) const {
        return List<B>::cons(b, std::move(rest));
    }
};
template <class A, class B, class Fn, class It>
auto alignRightToVectors(Fn& f, It first, It last) {
    return FunctorInstance<A>::fmap(
        [](const List<B>& xs) {
            std::vector<B> out;
            for (const List<B>* at = &xs; const auto& cell = at->uncons(); at = &cell->second) out.push_back(cell->first);
            return out;
        },
        alignRight<A, List<B>>(f, first, last, ChainCons{}));
}
struct SeqCons {
    template <class B>
    Data::Sequence::Seq<B> operator()(const B& b, const Data::Sequence::Seq<B>& rest) const {
        return Data::Sequence::cons(b, rest);
    }
};
} // namespace detail

template <class T>
struct CrosswalkDefaults {
    template <class A, class Fn, class X>
    static auto crosswalk(Fn&& f, const X& t) {
        return CrosswalkInstance<T>::template sequenceL<A>(
            FunctorInstance<T>::fmap(std::forward<Fn>(f), t));
    }
    template <class A, class X>
    static auto sequenceL(const X& t) {
        return CrosswalkInstance<T>::template crosswalk<A>(detail::Id{}, t);
    }
};
template <class P>
struct BicrosswalkDefaults {
    template <class A, class Fn, class Gn, class X>
    static auto bicrosswalk(Fn&& f, Gn&& g, const X& t) {
        return BicrosswalkInstance<P>::template bisequenceL<A>(
            qz::bimap(std::forward<Fn>(f), std::forward<Gn>(g), t));
    }
    template <class A, class X>
    static auto bisequenceL(const X& t) {
        return BicrosswalkInstance<P>::template bicrosswalk<A>(detail::Id{}, detail::Id{}, t);
    }
};

template <class A = detail::DeduceA, class Fn, class X>
requires Crosswalk<TagOf<X>>
auto crosswalk(Fn&& f, const X& t) {
    return CrosswalkInstance<TagOf<X>>::template crosswalk<detail::AlignTag<A, Fn, ElemOf<X>>>(
        std::forward<Fn>(f), t);
}
template <class A = detail::DeduceA, class X>
requires Crosswalk<TagOf<X>>
auto sequenceL(const X& t) {
    using AT = std::conditional_t<std::is_same_v<A, detail::DeduceA>, TagOf<ElemOf<X>>, A>;
    return CrosswalkInstance<TagOf<X>>::template sequenceL<AT>(t);
}
template <class A = detail::DeduceA, class Fn, class Gn, class X>
requires Bicrosswalk<Tag2Of<X>>
auto bicrosswalk(Fn&& f, Gn&& g, const X& t) {
    using L = typename detail::LeftOf<X>::type;
    return BicrosswalkInstance<Tag2Of<X>>::template bicrosswalk<detail::AlignTag<A, Fn, L>>(
        std::forward<Fn>(f), std::forward<Gn>(g), t);
}

// ---------------------------------------------------------------------------------------------
// Instances

template <>
struct CrosswalkInstance<Data::Functor::Identity::IdentityF>
    : CrosswalkDefaults<Data::Functor::Identity::IdentityF> {
    template <class A, class Fn, class X>
    static auto crosswalk(Fn&& f, const Data::Functor::Identity::Identity<X>& t) {
        return FunctorInstance<A>::fmap(
            [](const auto& b) {
                return Data::Functor::Identity::Identity<std::decay_t<decltype(b)>>{b};
            },
            f(t.runIdentity));
    }
};
template <>
struct CrosswalkInstance<MaybeF> : CrosswalkDefaults<MaybeF> {
    template <class A, class Fn, class X>
    static auto crosswalk(Fn&& f, const std::optional<X>& t) {
        using FB = std::decay_t<decltype(f(*t))>;
        using B = ElemIn<A, FB>;
        if (!t) return Tessil::Internal::AlignInstance<A>::template nil<std::optional<B>>();
        return FunctorInstance<A>::fmap([](const B& b) { return std::optional<B>(b); }, f(*t));
    }
};
template <>
struct CrosswalkInstance<ListF> : CrosswalkDefaults<ListF> {
    template <class A, class Fn, class X>
    static auto crosswalk(Fn&& f, const std::vector<X>& t) {
        using B = ElemIn<A, std::decay_t<decltype(f(std::declval<const X&>()))>>;
        return detail::alignRightToVectors<A, B>(f, t.begin(), t.end());
    }
};
template <>
struct CrosswalkInstance<Data::Sequence::SeqF> : CrosswalkDefaults<Data::Sequence::SeqF> {
    template <class A, class Fn, class X>
    static auto crosswalk(Fn&& f, const Data::Sequence::Seq<X>& t) {
        using B = ElemIn<A, std::decay_t<decltype(f(std::declval<const X&>()))>>;
        return detail::alignRight<A, Data::Sequence::Seq<B>>(f, t.begin(), t.end(),
                                                             detail::SeqCons{});
    }
};
template <>
struct CrosswalkInstance<Data::Vector::VectorF> : CrosswalkDefaults<Data::Vector::VectorF> {
    template <class A, class Fn, class X>
    static auto crosswalk(Fn&& f, const Data::Vector::Vector<X>& t) {
        using B = ElemIn<A, std::decay_t<decltype(f(std::declval<const X&>()))>>;
        return FunctorInstance<A>::fmap(
            [](const std::vector<B>& xs) { return Data::Vector::Vector<B>::fromList(xs); },
            detail::alignRightToVectors<A, B>(f, t.begin(), t.end()));
    }
};
template <class L>
struct CrosswalkInstance<Partial<Data::These::TheseF, L>>
    : CrosswalkDefaults<Partial<Data::These::TheseF, L>> {
    template <class A, class Fn, class X>
    static auto crosswalk(Fn&& f, const These<L, X>& t) {
        using B = ElemIn<A, std::decay_t<decltype(f(std::declval<const X&>()))>>;
        using R = These<L, B>;
        if (t.isThis()) return Tessil::Internal::AlignInstance<A>::template nil<R>();
        if (t.isThat())
            return FunctorInstance<A>::fmap([](const B& b) { return R(Data::These::That<B>{b}); },
                                            f(*t.there()));
        return FunctorInstance<A>::fmap(
            [a = *t.here()](const B& b) {
                return R(Data::These::These_<L, B>{a, b});
            },
            f(*t.there()));
    }
};
template <class W>
struct CrosswalkInstance<Partial<PairF, W>> : CrosswalkDefaults<Partial<PairF, W>> {
    template <class A, class Fn, class X>
    static auto crosswalk(Fn&& f, const std::pair<W, X>& t) {
        return FunctorInstance<A>::fmap(
            [a = t.first](const auto& b) { return std::pair<W, std::decay_t<decltype(b)>>(a, b); },
            f(t.second));
    }
};
template <Crosswalk F, Crosswalk G>
struct CrosswalkInstance<Data::Functor::Compose::ComposeF<F, G>>
    : CrosswalkDefaults<Data::Functor::Compose::ComposeF<F, G>> {
    template <class A, class Fn, class X>
    static auto crosswalk(Fn&& f, const Data::Functor::Compose::Compose<F, G, X>& t) {
        auto outer = CrosswalkInstance<F>::template crosswalk<A>(
            [&f](const App<G, X>& g) { return CrosswalkInstance<G>::template crosswalk<A>(f, g); },
            t.getCompose);
        return FunctorInstance<A>::fmap(
            [](const auto& fg) {
                using GB = ElemIn<F, std::decay_t<decltype(fg)>>;
                return Data::Functor::Compose::Compose<F, G, ElemIn<G, GB>>{fg};
            },
            outer);
    }
};

template <>
struct BicrosswalkInstance<EitherF> : BicrosswalkDefaults<EitherF> {
    template <class A, class Fn, class Gn, class X, class Y>
    static auto bicrosswalk(Fn&& f, Gn&& g, const Either<X, Y>& t) {
        using C = ElemIn<A, std::decay_t<decltype(f(std::declval<const X&>()))>>;
        using D = ElemIn<A, std::decay_t<decltype(g(std::declval<const Y&>()))>>;
        using R = Either<C, D>;
        if (t.isLeft())
            return FunctorInstance<A>::fmap([](const C& c) { return R(Left<C>{c}); }, f(t.left()));
        return FunctorInstance<A>::fmap([](const D& d) { return R(Right<D>{d}); }, g(t.right()));
    }
};
template <>
struct BicrosswalkInstance<Data::These::TheseF> : BicrosswalkDefaults<Data::These::TheseF> {
    template <class A, class Fn, class Gn, class X, class Y>
    static auto bicrosswalk(Fn&& f, Gn&& g, const These<X, Y>& t) {
        using C = ElemIn<A, std::decay_t<decltype(f(std::declval<const X&>()))>>;
        using D = ElemIn<A, std::decay_t<decltype(g(std::declval<const Y&>()))>>;
        using R = These<C, D>;
        if (t.isThis())
            return FunctorInstance<A>::fmap([](const C& c) { return R(Data::These::This<C>{c}); },
                                            f(*t.here()));
        if (t.isThat())
            return FunctorInstance<A>::fmap([](const D& d) { return R(Data::These::That<D>{d}); },
                                            g(*t.there()));
        auto fx = f(*t.here());
        auto gy = g(*t.there());
        return Tessil::Internal::TessilInstance<A>::align(fx, gy);
    }
};

} // namespace qz::Data::Crosswalk
