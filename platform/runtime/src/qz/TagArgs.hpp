#pragma once
// The arguments a two-parameter constructor tag was applied to, recovered from the applied
// type: Arg2Of<P, T> is the pair A, B with App2<P, A, B> = T (ElemIn of qz/Functor.hpp does the
// same for one parameter). Code over any arrow needs them to name the types it builds (the
// pairs of a default split, the Eithers of a default splitEither).
//
// The candidates are T's own template arguments and, for an argument of function type, its
// return and parameter types without references or const (so std::function<A()> and
// Closure<B(const A&)> give A and B). A tag whose applied type hides its argument deeper has
// none; naming Arg2Of for it does not compile.
#include "qz/Tag.hpp"

#include <type_traits>

namespace qz::detail {

// T is an application of a two-parameter tag that Tag2Of knows.
template <class T>
concept HasTag2 = requires { typename Tag2Of<T>; };

template <class... Ts>
struct TypeList {};

template <class T>
struct FnParts {
    using type = TypeList<>;
};
template <class R, class... As>
struct FnParts<R(As...)> {
    using type = TypeList<R, std::remove_cvref_t<As>...>;
};

template <class... Ls>
struct Concat;
template <>
struct Concat<> {
    using type = TypeList<>;
};
template <class... As>
struct Concat<TypeList<As...>> {
    using type = TypeList<As...>;
};
template <class... As, class... Bs, class... Ls>
struct Concat<TypeList<As...>, TypeList<Bs...>, Ls...> {
    using type = typename Concat<TypeList<As..., Bs...>, Ls...>::type;
};

template <class T>
struct ArgCandidates {
    using type = TypeList<>;
};
template <template <class...> class T, class... As>
struct ArgCandidates<T<As...>> {
    using type = typename Concat<TypeList<As...>, typename FnParts<As>::type...>::type;
};

template <class P, class T, class A, class B>
concept Applies2To = requires { typename App2<P, A, B>; } && std::is_same_v<App2<P, A, B>, T>;

template <class A, class B>
struct Args2 {
    using First = A;
    using Second = B;
};
template <class P, class T, class A, class List, class All>
struct FindSecond;
template <class P, class T, class A, class All>
struct FindSecond<P, T, A, TypeList<>, All> {
    using type = void;
};
template <class P, class T, class A, class B, class... Bs, class All>
struct FindSecond<P, T, A, TypeList<B, Bs...>, All> {
    using type = typename std::conditional_t<Applies2To<P, T, A, B>, std::type_identity<Args2<A, B>>, FindSecond<P, T, A, TypeList<Bs...>, All>>::type;
};
template <class P, class T, class List, class All>
struct FindArgs2;
template <class P, class T, class A, class... As, class All>
struct FindArgs2<P, T, TypeList<A, As...>, All> {
    using Here = typename FindSecond<P, T, A, All, All>::type;
    using type = typename std::conditional_t<!std::is_void_v<Here>, std::type_identity<Here>, FindArgs2<P, T, TypeList<As...>, All>>::type;
};

template <class P, class T>
using Arg2Of = typename FindArgs2<P, std::remove_cvref_t<T>, typename ArgCandidates<std::remove_cvref_t<T>>::type,
                                  typename ArgCandidates<std::remove_cvref_t<T>>::type>::type;

} // namespace qz::detail
