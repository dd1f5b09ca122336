#pragma once
// Constructor tags: types that stand for a type constructor, so that classes over constructors
// (NFData1, Functor, ...) can be instance tables keyed by the constructor. A tag of one
// parameter has `template <class A> using apply`, a tag of two `template <class A, class B>
// using apply2`. TagOf<T> and Tag2Of<T> recover the tag from a concrete type, so that free
// functions can deduce it.
#include "qz/IORef.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/MVar.hpp"
#include "qz/Types.hpp"

#include <complex>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace qz {

template <class F, class A>
using App = typename F::template apply<A>;
template <class P, class A, class B>
using App2 = typename P::template apply2<A, B>;

// A two-parameter constructor applied to its first argument.
template <class P, class A>
struct Partial {
    template <class B>
    using apply = App2<P, A, B>;
};

// The tag of T's outermost constructor with its last parameter abstracted (TagOf), or its last
// two (Tag2Of).
template <class T>
struct TagOfTrait;
template <class T>
struct Tag2OfTrait;
template <class T>
using TagOf = typename TagOfTrait<T>::type;
template <class T>
using Tag2Of = typename Tag2OfTrait<T>::type;

struct ListF { // finite lists
    template <class A>
    using apply = std::vector<A>;
};
struct MaybeF {
    template <class A>
    using apply = std::optional<A>;
};
struct LazyF { // deferred values
    template <class A>
    using apply = Lazy<A>;
};
struct LazyListF { // lazy lists
    template <class A>
    using apply = List<A>;
};
struct PtrF {
    template <class A>
    using apply = A*;
};
struct IORefF {
    template <class A>
    using apply = IORef<A>;
};
struct MVarF {
    template <class A>
    using apply = MVar<A>;
};
struct ComplexF { // complex numbers over a floating type
    template <class A>
    using apply = std::complex<A>;
};
struct EitherF {
    template <class A, class B>
    using apply2 = Either<A, B>;
};
struct PairF {
    template <class A, class B>
    using apply2 = std::pair<A, B>;
};
// Tuples with their leading components fixed: TupleF<A, B> applied to C is (A, B, C);
// Tuple2F<A> applied to B and C is (A, B, C).
template <class... As>
struct TupleF {
    template <class B>
    using apply = std::tuple<As..., B>;
};
template <class... As>
struct Tuple2F {
    template <class B, class C>
    using apply2 = std::tuple<As..., B, C>;
};

template <class A>
struct TagOfTrait<std::vector<A>> {
    using type = ListF;
};
template <class A>
struct TagOfTrait<std::optional<A>> {
    using type = MaybeF;
};
template <class A>
struct TagOfTrait<Lazy<A>> {
    using type = LazyF;
};
template <class A>
struct TagOfTrait<List<A>> {
    using type = LazyListF;
};
template <class A>
struct TagOfTrait<A*> {
    using type = PtrF;
};
template <class A>
struct TagOfTrait<IORef<A>> {
    using type = IORefF;
};
template <class A>
struct TagOfTrait<MVar<A>> {
    using type = MVarF;
};
template <class A>
struct TagOfTrait<std::complex<A>> {
    using type = ComplexF;
};
template <class A, class B>
struct TagOfTrait<Either<A, B>> {
    using type = Partial<EitherF, A>;
};
template <class A, class B>
struct TagOfTrait<std::pair<A, B>> {
    using type = Partial<PairF, A>;
};
template <class A, class B>
struct Tag2OfTrait<Either<A, B>> {
    using type = EitherF;
};
template <class A, class B>
struct Tag2OfTrait<std::pair<A, B>> {
    using type = PairF;
};

namespace detail {
template <template <class...> class Tag, class Tuple, class Seq>
struct LeadingOf;
template <template <class...> class Tag, class Tuple, std::size_t... I>
struct LeadingOf<Tag, Tuple, std::index_sequence<I...>> {
    using type = Tag<std::tuple_element_t<I, Tuple>...>;
};
} // namespace detail

template <class... Ts>
    requires(sizeof...(Ts) >= 1)
struct TagOfTrait<std::tuple<Ts...>> {
    using type = typename detail::LeadingOf<TupleF, std::tuple<Ts...>, std::make_index_sequence<sizeof...(Ts) - 1>>::type;
};
template <class... Ts>
    requires(sizeof...(Ts) >= 2)
struct Tag2OfTrait<std::tuple<Ts...>> {
    using type = typename detail::LeadingOf<Tuple2F, std::tuple<Ts...>, std::make_index_sequence<sizeof...(Ts) - 2>>::type;
};

} // namespace qz
