#pragma once
// The classes over type constructors: Functor, Applicative, Monad, MonadFail, Alternative and
// MonadPlus, as instance tables keyed by a constructor tag (see Tag.hpp). An instance is a
// specialisation holding static members:
//
//   FunctorInstance<F>:     fmap(f, x), replace(b, x)                      (`<$`)
//   ApplicativeInstance<F>: pure(a), ap(ff, fa), liftA2(f, fa, fb), then_(fa, fb) (`*>`),
//                           before(fa, fb) (`<*`)
//   MonadInstance<F>:       bind(m, k)                                     (`>>=`)
//   MonadFailInstance<F>:   fail(message)
//   AlternativeInstance<F>: empty(), alt(x, y) (`<|>`), some(x), many(x)
//   MonadPlusInstance<F>:   mzero(), mplus(x, y)
//
// Defaults live in the *Defaults tables, which an instance inherits and overrides: `<$` from
// fmap; `*>`, `<*` and liftA2 from ap and fmap; return and `>>` are pure and `*>`; mzero and
// mplus are empty and `<|>`. Free functions dispatch by the tag of their argument's type;
// results polymorphic only in their return type take the tag (pure<F>(a), empty<F>()).
//
// One form for monads: a monad tag (qz/Monad.hpp's form: `apply`, static `pure` and `bind`,
// and `fmap`, `ap`, `liftA2` where it has faster ones; `fail`, `empty`, `alt` where it has
// them) is its own instance. One constrained partial specialisation of each table reads the
// tag's members, so IOm, MaybeM, the transformer tags and every later tag need no table of
// their own: fmap is bind then pure where the tag has none, ap and liftA2 are bind then fmap,
// `*>` is bind. For a tag that binds at once (BindsAtOnce) those continuations borrow their
// operands instead of copying them. The other way round, AsTag<F> gives a constructor with
// tables the static members of a tag, for code written against tags.
//
// ElemOf<T> is the element type of T as its tag applies it (the A with App<TagOf<T>, A> = T:
// a map's values, not its pairs); ElemIn<F, T> the same for a given tag.
//
// Instances here: optional values and Identity (through MaybeM and IdentityM), finite lists
// (std::vector), lazy lists (qz::List), non-empty lists, Either, pairs (a writer when the
// first component is a monoid), Arg (in its value), Dual, and the combinators Const
// (applicative over a monoid), Compose, Product and Sum.
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Functor/Sum.hpp"
#include "Data/Semigroup.hpp"
#include "qz/Monad.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Stack.hpp"
#include "qz/Tag.hpp"

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz {

template <class F>
struct FunctorInstance;
template <class F>
struct ApplicativeInstance;
template <class F>
struct MonadInstance;
template <class F>
struct MonadFailInstance;
template <class F>
struct AlternativeInstance;
template <class F>
struct MonadPlusInstance;

template <class F>
concept Functor = requires { sizeof(FunctorInstance<F>); };
template <class F>
concept Applicative = Functor<F> && requires { sizeof(ApplicativeInstance<F>); };
template <class F>
concept Monad = Applicative<F> && requires { sizeof(MonadInstance<F>); };
template <class F>
concept MonadFail = Monad<F> && requires { sizeof(MonadFailInstance<F>); };
template <class F>
concept Alternative = Applicative<F> && requires { sizeof(AlternativeInstance<F>); };
template <class F>
concept MonadPlus = Alternative<F> && Monad<F> && requires { sizeof(MonadPlusInstance<F>); };

template <class F>
struct FunctorDefaults {
    template <class B, class X>
    static auto replace(B b, X&& x) {
        return FunctorInstance<F>::fmap([b = std::move(b)](auto&&) { return b; }, std::forward<X>(x));
    }
};
template <class F>
struct ApplicativeDefaults {
    template <class Fn, class X, class Y>
    static auto liftA2(Fn f, X&& x, Y&& y) {
        return ApplicativeInstance<F>::ap(
            FunctorInstance<F>::fmap([f = std::move(f)](auto a) { return [f, a = std::move(a)](auto b) { return f(a, std::move(b)); }; },
                                     std::forward<X>(x)),
            std::forward<Y>(y));
    }
    template <class X, class Y>
    static auto then_(X&& x, Y&& y) {
        return ApplicativeInstance<F>::liftA2([](auto&&, auto b) { return b; }, std::forward<X>(x), std::forward<Y>(y));
    }
    template <class X, class Y>
    static auto before(X&& x, Y&& y) {
        return ApplicativeInstance<F>::liftA2([](auto a, auto&&) { return a; }, std::forward<X>(x), std::forward<Y>(y));
    }
};
template <class F>
struct MonadPlusDefaults {
    template <class A>
    static auto mzero() {
        return AlternativeInstance<F>::template empty<A>();
    }
    template <class X, class Y>
    static auto mplus(X&& x, Y&& y) {
        return AlternativeInstance<F>::alt(std::forward<X>(x), std::forward<Y>(y));
    }
};

template <class Fn, class X>
    requires Functor<TagOf<std::decay_t<X>>>
auto fmap(Fn&& f, X&& x) {
    return FunctorInstance<TagOf<std::decay_t<X>>>::fmap(std::forward<Fn>(f), std::forward<X>(x));
}
template <class B, class X>
    requires Functor<TagOf<std::decay_t<X>>>
auto replace(B&& b, X&& x) {
    return FunctorInstance<TagOf<std::decay_t<X>>>::replace(std::forward<B>(b), std::forward<X>(x));
}
template <class F, class A>
auto pure(A&& a) {
    return ApplicativeInstance<F>::pure(std::forward<A>(a));
}
// The Monad table's `return`: its Applicative's pure.
template <class F, class A>
    requires Monad<F>
auto return_(A&& a) {
    return ApplicativeInstance<F>::pure(std::forward<A>(a));
}
template <class FF, class X>
    requires Applicative<TagOf<std::decay_t<X>>>
auto ap(FF&& ff, X&& x) {
    return ApplicativeInstance<TagOf<std::decay_t<X>>>::ap(std::forward<FF>(ff), std::forward<X>(x));
}
template <class Fn, class X, class Y>
    requires Applicative<TagOf<std::decay_t<X>>>
auto liftA2(Fn&& f, X&& x, Y&& y) {
    return ApplicativeInstance<TagOf<std::decay_t<X>>>::liftA2(std::forward<Fn>(f), std::forward<X>(x), std::forward<Y>(y));
}
template <class X, class Y>
    requires Applicative<TagOf<std::decay_t<X>>>
auto then_(X&& x, Y&& y) {
    return ApplicativeInstance<TagOf<std::decay_t<X>>>::then_(std::forward<X>(x), std::forward<Y>(y));
}
template <class X, class Y>
    requires Applicative<TagOf<std::decay_t<X>>>
auto before(X&& x, Y&& y) {
    return ApplicativeInstance<TagOf<std::decay_t<X>>>::before(std::forward<X>(x), std::forward<Y>(y));
}
template <class X, class K>
    requires Monad<TagOf<std::decay_t<X>>>
auto bind(X&& m, K&& k) {
    return MonadInstance<TagOf<std::decay_t<X>>>::bind(std::forward<X>(m), std::forward<K>(k));
}
template <class F, class A, class S>
auto fail(S&& message) {
    return MonadFailInstance<F>::template fail<A>(std::forward<S>(message));
}
template <class F, class A>
auto empty() {
    return AlternativeInstance<F>::template empty<A>();
}
template <class X, class Y>
    requires Alternative<TagOf<std::decay_t<X>>>
auto alt(X&& x, Y&& y) {
    return AlternativeInstance<TagOf<std::decay_t<X>>>::alt(std::forward<X>(x), std::forward<Y>(y));
}
template <class X>
    requires Alternative<TagOf<std::decay_t<X>>>
auto some(X&& x) {
    return AlternativeInstance<TagOf<std::decay_t<X>>>::some(std::forward<X>(x));
}
template <class X>
    requires Alternative<TagOf<std::decay_t<X>>>
auto many(X&& x) {
    return AlternativeInstance<TagOf<std::decay_t<X>>>::many(std::forward<X>(x));
}
template <class F, class A>
auto mzero() {
    return MonadPlusInstance<F>::template mzero<A>();
}
template <class X, class Y>
    requires MonadPlus<TagOf<std::decay_t<X>>>
auto mplus(X&& x, Y&& y) {
    return MonadPlusInstance<TagOf<std::decay_t<X>>>::mplus(std::forward<X>(x), std::forward<Y>(y));
}

// The element (value) type of T as an application of the tag F: the A for which App<F, A> is
// T, among T's value_type, its last type argument and (for IO's std::function<A()>) its
// result. ElemOf<T> asks T's own tag; with no such A, the first candidate that exists.
namespace detail {
template <class T>
struct LastArg {};
template <template <class...> class T, class... As>
struct LastArg<T<As...>> {
    using type = std::tuple_element_t<sizeof...(As) - 1, std::tuple<As...>>;
};
template <class T>
struct FunctionResult {};
template <class A, class... R>
struct FunctionResult<std::function<A(R...)>> {
    using type = A;
};
template <class T>
struct MemberValueType {};
template <class T>
    requires requires { typename T::value_type; }
struct MemberValueType<T> {
    using type = typename T::value_type;
};
template <class F, class T, class C>
concept AppliesTo = requires { typename C::type; } && requires { typename App<F, typename C::type>; } &&
                    std::is_same_v<App<F, typename C::type>, T>;
template <class T>
struct FirstCandidate {
    using type = typename std::conditional_t<
        requires { typename MemberValueType<T>::type; }, MemberValueType<T>,
        std::conditional_t<requires { typename FunctionResult<T>::type; }, FunctionResult<T>, LastArg<T>>>::type;
};
template <class F, class T>
struct ElemInTrait {
    using type = typename std::conditional_t<
        AppliesTo<F, T, MemberValueType<T>>, MemberValueType<T>,
        std::conditional_t<AppliesTo<F, T, LastArg<T>>, LastArg<T>,
                           std::conditional_t<AppliesTo<F, T, FunctionResult<T>>, FunctionResult<T>, FirstCandidate<T>>>>::type;
};
template <class T>
struct ElemOfTrait : FirstCandidate<T> {};
template <class T>
    requires requires { typename TagOfTrait<T>::type; }
struct ElemOfTrait<T> : ElemInTrait<TagOf<T>, T> {};
} // namespace detail
template <class F, class T>
using ElemIn = typename detail::ElemInTrait<F, std::decay_t<T>>::type;
template <class T>
using ElemOf = typename detail::ElemOfTrait<std::decay_t<T>>::type;

// ---------------------------------------------------------------------------------------------
// A monad tag's static members as its instance

namespace detail {
// A continuation that returns to the monad, for probing bind's signature. Defined, so that a
// tag with internal linkage (a test's) leaves no undefined internal function behind.
template <class M>
struct ProbeK {
    auto operator()(int x) const -> decltype(M::pure(x)) {
        return M::pure(x);
    }
};
} // namespace detail

namespace detail {
// A bind, fmap or liftA2 of a monad that runs its continuation before it returns nests one C++
// frame per round of a loop that binds its next round from inside the continuation (a monadic
// fold in the list monad, a parser fed refill after refill in Either): each such call runs under
// the stack guard, which goes on on a fresh stack when this one runs low. A monad whose actions
// run by being called only builds a closure here; its runs are guarded where they run.
// A tag may say that its binds nest no deeper than a fixed structure does (a stream step's
// binds, as deep as the pipeline, not the input, with every consumer stepping from one to the
// next): those skip the guard, whose bookkeeping would cost more than the step itself.
template <class M>
concept BindsUnguarded = requires { requires M::bindsUnguarded; };

template <class M, class Fn>
decltype(auto) guarded(Fn&& f) {
    if constexpr (runsByCall<M> || BindsUnguarded<M>)
        return std::forward<Fn>(f)();
    else
        return Stack::deep(std::forward<Fn>(f));
}
} // namespace detail

template <class M>
concept MonadTag = requires(int x) {
    typename M::template apply<int>;
    M::pure(x);
    M::bind(M::pure(x), detail::ProbeK<M>{});
};

namespace detail {
template <class M>
struct TagMonad {
    template <class X, class K>
    static auto bind(X&& m, K&& k) {
        return guarded<M>([&] { return M::bind(std::forward<X>(m), std::forward<K>(k)); });
    }
};
template <class M>
struct TagFunctor : FunctorDefaults<M> {
    template <class Fn, class X>
    static auto fmap(Fn&& f, X&& x) {
        if constexpr (requires { M::fmap(std::forward<Fn>(f), std::forward<X>(x)); }) {
            return guarded<M>([&] { return M::fmap(std::forward<Fn>(f), std::forward<X>(x)); });
        } else {
            using A = qz::ElemIn<M, X>;
            return TagMonad<M>::bind(std::forward<X>(x), [f = std::forward<Fn>(f)](A a) { return M::pure(f(std::move(a))); });
        }
    }
    template <class B, class X>
    static auto replace(B&& b, X&& x) {
        if constexpr (requires { M::replace(std::forward<B>(b), std::forward<X>(x)); }) {
            return M::replace(std::forward<B>(b), std::forward<X>(x));
        } else {
            return FunctorDefaults<M>::replace(std::forward<B>(b), std::forward<X>(x));
        }
    }
};
template <class M>
struct TagApplicative : ApplicativeDefaults<M> {
    template <class A>
    static auto pure(A&& a) {
        return M::pure(std::forward<A>(a));
    }
    template <class FF, class X>
    static auto ap(FF&& ff, X&& x) {
        if constexpr (requires { M::ap(std::forward<FF>(ff), std::forward<X>(x)); }) {
            return guarded<M>([&] { return M::ap(std::forward<FF>(ff), std::forward<X>(x)); });
        } else if constexpr (BindsAtOnce<M>) {
            // The continuations run before bind returns, so they may borrow and move.
            using Fn = qz::ElemIn<M, FF>;
            return TagMonad<M>::bind(std::forward<FF>(ff), [&x](Fn f) { return TagFunctor<M>::fmap(std::move(f), std::forward<X>(x)); });
        } else {
            using Fn = qz::ElemIn<M, FF>;
            return TagMonad<M>::bind(std::forward<FF>(ff), [x = std::forward<X>(x)](Fn f) { return TagFunctor<M>::fmap(std::move(f), x); });
        }
    }
    template <class Fn, class X, class Y>
    static auto liftA2(Fn&& f, X&& x, Y&& y) {
        if constexpr (requires { M::liftA2(std::forward<Fn>(f), std::forward<X>(x), std::forward<Y>(y)); }) {
            return guarded<M>([&] { return M::liftA2(std::forward<Fn>(f), std::forward<X>(x), std::forward<Y>(y)); });
        } else if constexpr (BindsAtOnce<M>) {
            using A = qz::ElemIn<M, X>;
            using B = qz::ElemIn<M, Y>;
            return TagMonad<M>::bind(std::forward<X>(x), [&f, &y](A a) {
                return TagFunctor<M>::fmap([&f, &a](B b) { return f(std::move(a), std::move(b)); }, std::forward<Y>(y));
            });
        } else {
            using A = qz::ElemIn<M, X>;
            using B = qz::ElemIn<M, Y>;
            return TagMonad<M>::bind(std::forward<X>(x), [f = std::forward<Fn>(f), y = std::forward<Y>(y)](A a) {
                return TagFunctor<M>::fmap([f, a = std::move(a)](B b) { return f(a, std::move(b)); }, y);
            });
        }
    }
    template <class X, class Y>
    static auto then_(X&& x, Y&& y) {
        if constexpr (requires { M::then_(std::forward<X>(x), std::forward<Y>(y)); }) {
            return guarded<M>([&] { return M::then_(std::forward<X>(x), std::forward<Y>(y)); });
        } else {
            using A = qz::ElemIn<M, X>;
            return TagMonad<M>::bind(std::forward<X>(x), [y = std::forward<Y>(y)](A) { return y; });
        }
    }
    template <class X, class Y>
    static auto before(X&& x, Y&& y) {
        if constexpr (requires { M::before(std::forward<X>(x), std::forward<Y>(y)); }) {
            return guarded<M>([&] { return M::before(std::forward<X>(x), std::forward<Y>(y)); });
        } else {
            return ApplicativeDefaults<M>::before(std::forward<X>(x), std::forward<Y>(y));
        }
    }
};
template <class M>
struct TagMonadFail {
    template <class A, class S>
    static auto fail(S&& message) {
        return M::template fail<A>(std::forward<S>(message));
    }
};
template <class M>
struct TagAlternative {
    template <class A>
    static auto empty() {
        return M::template empty<A>();
    }
    template <class X, class Y>
    static auto alt(X&& x, Y&& y) {
        return M::alt(std::forward<X>(x), std::forward<Y>(y));
    }
    template <class X>
        requires requires(X&& x) { M::some(std::forward<X>(x)); }
    static auto some(X&& x) {
        return M::some(std::forward<X>(x));
    }
    template <class X>
        requires requires(X&& x) { M::many(std::forward<X>(x)); }
    static auto many(X&& x) {
        return M::many(std::forward<X>(x));
    }
};
} // namespace detail

template <class M>
concept MonadFailTag = MonadTag<M> && requires { M::template fail<int>(std::string()); };
template <class M>
concept AlternativeTag = MonadTag<M> && requires(int x) {
    M::template empty<int>();
    M::alt(M::pure(x), M::pure(x));
};

template <MonadTag M>
struct FunctorInstance<M> : detail::TagFunctor<M> {};
template <MonadTag M>
struct ApplicativeInstance<M> : detail::TagApplicative<M> {};
template <MonadTag M>
struct MonadInstance<M> : detail::TagMonad<M> {};
template <MonadFailTag M>
struct MonadFailInstance<M> : detail::TagMonadFail<M> {};
template <AlternativeTag M>
struct AlternativeInstance<M> : detail::TagAlternative<M> {};
template <AlternativeTag M>
struct MonadPlusInstance<M> : MonadPlusDefaults<M> {};
// A monad tag may spell its choice as mzero and mplus instead.
template <class M>
concept MonadPlusTag = MonadTag<M> && requires(int x) {
    M::template mzero<int>();
    M::mplus(M::pure(x), M::pure(x));
};
template <MonadPlusTag M>
    requires(!AlternativeTag<M>)
struct MonadPlusInstance<M> {
    template <class A>
    static auto mzero() {
        return M::template mzero<A>();
    }
    template <class X, class Y>
    static auto mplus(X&& x, Y&& y) {
        return M::mplus(std::forward<X>(x), std::forward<Y>(y));
    }
};

// The tables of F as a tag's static members (pure, fmap, ap, liftA2, then_, and bind, fail,
// empty, alt where F has those classes), for code that takes a monad or applicative as a tag.
template <class F>
struct AsTag {
    template <class A>
    using apply = App<F, A>;
    template <class A>
    static auto pure(A&& a) {
        return ApplicativeInstance<F>::pure(std::forward<A>(a));
    }
    template <class Fn, class X>
    static auto fmap(Fn&& f, X&& x) {
        return FunctorInstance<F>::fmap(std::forward<Fn>(f), std::forward<X>(x));
    }
    template <class FF, class X>
    static auto ap(FF&& ff, X&& x) {
        return ApplicativeInstance<F>::ap(std::forward<FF>(ff), std::forward<X>(x));
    }
    template <class Fn, class X, class Y>
    static auto liftA2(Fn&& f, X&& x, Y&& y) {
        return ApplicativeInstance<F>::liftA2(std::forward<Fn>(f), std::forward<X>(x), std::forward<Y>(y));
    }
    template <class X, class Y>
    static auto then_(X&& x, Y&& y) {
        return ApplicativeInstance<F>::then_(std::forward<X>(x), std::forward<Y>(y));
    }
    template <class X, class K>
        requires Monad<F>
    static auto bind(X&& m, K&& k) {
        return MonadInstance<F>::bind(std::forward<X>(m), std::forward<K>(k));
    }
    template <class A, class S>
        requires MonadFail<F>
    static auto fail(S&& message) {
        return MonadFailInstance<F>::template fail<A>(std::forward<S>(message));
    }
    template <class A>
        requires Alternative<F>
    static auto empty() {
        return AlternativeInstance<F>::template empty<A>();
    }
    template <class X, class Y>
        requires Alternative<F>
    static auto alt(X&& x, Y&& y) {
        return AlternativeInstance<F>::alt(std::forward<X>(x), std::forward<Y>(y));
    }
};

// Code that calls the tables with an AsTag gets F's own: an applicative that is no monad (Const,
// ZipList) has no tables derived from AsTag's statics.
template <class F>
    requires(!MonadTag<AsTag<F>>) && Functor<F>
struct FunctorInstance<AsTag<F>> : FunctorInstance<F> {};
template <class F>
    requires(!MonadTag<AsTag<F>>) && Applicative<F>
struct ApplicativeInstance<AsTag<F>> : ApplicativeInstance<F> {};
template <class F>
    requires(!AlternativeTag<AsTag<F>>) && Alternative<F>
struct AlternativeInstance<AsTag<F>> : AlternativeInstance<F> {};

// ---------------------------------------------------------------------------------------------
// Instances

// Maybe and Identity: the tables of their monad tags. Nothing is the empty alternative, and
// the first Just wins.
template <>
struct FunctorInstance<MaybeF> : detail::TagFunctor<MaybeM> {};
template <>
struct ApplicativeInstance<MaybeF> : detail::TagApplicative<MaybeM> {};
template <>
struct MonadInstance<MaybeF> : detail::TagMonad<MaybeM> {};
template <>
struct MonadFailInstance<MaybeF> {
    template <class A, class S>
    static std::optional<A> fail(S&&) {
        return std::nullopt;
    }
};
template <>
struct AlternativeInstance<MaybeF> {
    template <class A>
    static std::optional<A> empty() {
        return std::nullopt;
    }
    template <class A>
    static std::optional<A> alt(std::optional<A> x, std::optional<A> y) {
        return x ? std::move(x) : std::move(y);
    }
};
template <>
struct MonadPlusInstance<MaybeF> : MonadPlusDefaults<MaybeF> {};
// MaybeM's own statics are only the monad's; its failure and choice are Maybe's.
template <>
struct MonadFailInstance<MaybeM> : MonadFailInstance<MaybeF> {};
template <>
struct AlternativeInstance<MaybeM> : AlternativeInstance<MaybeF> {};
template <>
struct MonadPlusInstance<MaybeM> : MonadPlusDefaults<MaybeM> {};
template <>
struct FunctorInstance<Data::Functor::Identity::IdentityF> : detail::TagFunctor<IdentityM> {};
template <>
struct ApplicativeInstance<Data::Functor::Identity::IdentityF> : detail::TagApplicative<IdentityM> {};
template <>
struct MonadInstance<Data::Functor::Identity::IdentityF> : detail::TagMonad<IdentityM> {};

// Finite lists: every combination, in order; the empty list is the empty alternative and
// `<|>` concatenates.
template <>
struct FunctorInstance<ListF> : FunctorDefaults<ListF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const std::vector<A>& xs) {
        std::vector<std::decay_t<std::invoke_result_t<Fn&, const A&>>> out;
        out.reserve(xs.size());
        for (const A& x : xs) out.push_back(f(x));
        return out;
    }
};
template <>
struct MonadInstance<ListF> {
    template <class A, class K>
    static auto bind(const std::vector<A>& xs, K&& k) {
        return Stack::deep([&] {
            std::decay_t<std::invoke_result_t<K&, const A&>> out;
            for (const A& x : xs) {
                auto ys = k(x);
                if (out.empty())
                    out = std::move(ys);
                else
                    out.insert(out.end(), std::make_move_iterator(ys.begin()), std::make_move_iterator(ys.end()));
            }
            return out;
        });
    }
};
template <>
struct ApplicativeInstance<ListF> : ApplicativeDefaults<ListF> {
    template <class A>
    static std::vector<std::decay_t<A>> pure(A&& a) {
        return {std::forward<A>(a)};
    }
    template <class Fn, class A>
    static auto ap(const std::vector<Fn>& fs, const std::vector<A>& xs) {
        return liftA2([](const Fn& f, const A& x) { return f(x); }, fs, xs);
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn&& f, const std::vector<A>& xs, const std::vector<B>& ys) {
        return Stack::deep([&] {
            std::vector<std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>> out;
            out.reserve(xs.size() * ys.size());
            for (const A& x : xs)
                for (const B& y : ys) out.push_back(f(x, y));
            return out;
        });
    }
};
template <>
struct MonadFailInstance<ListF> {
    template <class A, class S>
    static std::vector<A> fail(S&&) {
        return {};
    }
};
template <>
struct AlternativeInstance<ListF> {
    template <class A>
    static std::vector<A> empty() {
        return {};
    }
    template <class A>
    static std::vector<A> alt(std::vector<A> x, const std::vector<A>& y) {
        x.insert(x.end(), y.begin(), y.end());
        return x;
    }
};
template <>
struct MonadPlusInstance<ListF> : MonadPlusDefaults<ListF> {};

// Lazy lists: as finite lists, each cell computed on demand, so infinite lists map and bind.
namespace detail {
template <class T>
List<T> appendLazy(List<T> xs, Lazy<List<T>> ys) {
    return List<T>::defer([xs = std::move(xs), ys = std::move(ys)]() -> List<T> {
        const auto& s = xs.uncons();
        if (!s) return *ys;
        return List<T>::cons(s->first, appendLazy(s->second, ys));
    });
}
template <class U, class T, class K>
List<U> concatMapLazy(K k, List<T> xs) {
    return List<U>::defer([k = std::move(k), xs = std::move(xs)]() mutable -> List<U> {
        for (;;) { // runs of empty results are skipped in a loop
            const auto& s = xs.uncons();
            if (!s) return List<U>();
            List<U> ys = k(s->first);
            List<T> rest = s->second;
            if (!ys.null()) return appendLazy(std::move(ys), Lazy<List<U>>([k, rest] { return concatMapLazy<U>(k, rest); }));
            xs = std::move(rest);
        }
    });
}
} // namespace detail
template <>
struct FunctorInstance<LazyListF> : FunctorDefaults<LazyListF> {
    template <class Fn, class A>
    static auto fmap(Fn f, List<A> xs) {
        return map<A, Fn, std::decay_t<std::invoke_result_t<Fn&, const A&>>>(std::move(f), std::move(xs));
    }
};
template <>
struct MonadInstance<LazyListF> {
    template <class A, class K>
    static auto bind(List<A> xs, K k) {
        using U = ElemOf<std::invoke_result_t<K&, const A&>>;
        return detail::concatMapLazy<U>(std::move(k), std::move(xs));
    }
};
template <>
struct ApplicativeInstance<LazyListF> : ApplicativeDefaults<LazyListF> {
    template <class A>
    static List<std::decay_t<A>> pure(A&& a) {
        return List<std::decay_t<A>>::cons(std::forward<A>(a), {});
    }
    template <class Fn, class A>
    static auto ap(List<Fn> fs, List<A> xs) {
        return MonadInstance<LazyListF>::bind(std::move(fs), [xs = std::move(xs)](const Fn& f) {
            return FunctorInstance<LazyListF>::fmap(f, xs);
        });
    }
};
template <>
struct AlternativeInstance<LazyListF> {
    template <class A>
    static List<A> empty() {
        return {};
    }
    template <class A>
    static List<A> alt(List<A> x, List<A> y) {
        return detail::appendLazy(std::move(x), Lazy<List<A>>::ready(std::move(y)));
    }
};
template <>
struct MonadPlusInstance<LazyListF> : MonadPlusDefaults<LazyListF> {};

// Non-empty lists: as finite lists.
template <>
struct FunctorInstance<NonEmptyF> : FunctorDefaults<NonEmptyF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const NonEmpty<A>& xs) {
        NonEmpty<std::decay_t<std::invoke_result_t<Fn&, const A&>>> out{f(xs.head), {}};
        out.tail.reserve(xs.tail.size());
        for (const A& x : xs.tail) out.tail.push_back(f(x));
        return out;
    }
};
template <>
struct MonadInstance<NonEmptyF> {
    template <class A, class K>
    static auto bind(const NonEmpty<A>& xs, K&& k) {
        return Stack::deep([&] {
            auto out = k(xs.head);
            for (const A& x : xs.tail) {
                auto ys = k(x);
                out.tail.push_back(std::move(ys.head));
                out.tail.insert(out.tail.end(), std::make_move_iterator(ys.tail.begin()), std::make_move_iterator(ys.tail.end()));
            }
            return out;
        });
    }
};
template <>
struct ApplicativeInstance<NonEmptyF> : ApplicativeDefaults<NonEmptyF> {
    template <class A>
    static NonEmpty<std::decay_t<A>> pure(A&& a) {
        return {std::forward<A>(a), {}};
    }
    template <class Fn, class A>
    static auto ap(const NonEmpty<Fn>& fs, const NonEmpty<A>& xs) {
        return MonadInstance<NonEmptyF>::bind(fs, [&xs](const Fn& f) { return FunctorInstance<NonEmptyF>::fmap(f, xs); });
    }
};

// Either l: a Left ends the computation with that very value.
template <class L>
struct FunctorInstance<Partial<EitherF, L>> : FunctorDefaults<Partial<EitherF, L>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Either<L, A>& x) -> Either<L, std::decay_t<std::invoke_result_t<Fn&, const A&>>> {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        if (x.isLeft()) return Left<L>{x.left()};
        return Stack::deep([&]() -> Either<L, B> { return Right<B>{f(x.right())}; });
    }
};
template <class L>
struct MonadInstance<Partial<EitherF, L>> {
    template <class A, class K>
    static auto bind(const Either<L, A>& x, K&& k) -> std::decay_t<std::invoke_result_t<K&, const A&>> {
        if (x.isLeft()) return Left<L>{x.left()};
        return Stack::deep([&]() -> std::decay_t<std::invoke_result_t<K&, const A&>> { return k(x.right()); });
    }
};
template <class L>
struct ApplicativeInstance<Partial<EitherF, L>> : ApplicativeDefaults<Partial<EitherF, L>> {
    template <class A>
    static Either<L, std::decay_t<A>> pure(A&& a) {
        return Right<std::decay_t<A>>{std::forward<A>(a)};
    }
    template <class Fn, class A>
    static auto ap(const Either<L, Fn>& ff, const Either<L, A>& x) {
        using B = std::decay_t<std::invoke_result_t<const Fn&, const A&>>;
        if (ff.isLeft()) return Either<L, B>(Left<L>{ff.left()});
        return FunctorInstance<Partial<EitherF, L>>::fmap(ff.right(), x);
    }
};

// The wrappers of one value (Sum, Product, Min, Max, the semigroup First and Last): functors
// over the value; the monoid First and Last map the optional value they hold.
template <>
struct FunctorInstance<Data::Monoid::SumF> : FunctorDefaults<Data::Monoid::SumF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Monoid::Sum<A>& x) {
        return Data::Monoid::Sum<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{f(x.getSum)};
    }
};
template <>
struct FunctorInstance<Data::Monoid::ProductF> : FunctorDefaults<Data::Monoid::ProductF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Monoid::Product<A>& x) {
        return Data::Monoid::Product<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{f(x.getProduct)};
    }
};
template <>
struct FunctorInstance<Data::Monoid::FirstF> : FunctorDefaults<Data::Monoid::FirstF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Monoid::First<A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return Data::Monoid::First<B>{x.getFirst ? std::optional<B>(f(*x.getFirst)) : std::nullopt};
    }
};
template <>
struct FunctorInstance<Data::Monoid::LastF> : FunctorDefaults<Data::Monoid::LastF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Monoid::Last<A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return Data::Monoid::Last<B>{x.getLast ? std::optional<B>(f(*x.getLast)) : std::nullopt};
    }
};
template <>
struct FunctorInstance<Data::Semigroup::MinF> : FunctorDefaults<Data::Semigroup::MinF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Semigroup::Min<A>& x) {
        return Data::Semigroup::Min<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{f(x.getMin)};
    }
};
template <>
struct FunctorInstance<Data::Semigroup::MaxF> : FunctorDefaults<Data::Semigroup::MaxF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Semigroup::Max<A>& x) {
        return Data::Semigroup::Max<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{f(x.getMax)};
    }
};
template <>
struct FunctorInstance<Data::Semigroup::FirstF> : FunctorDefaults<Data::Semigroup::FirstF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Semigroup::First<A>& x) {
        return Data::Semigroup::First<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{f(x.getFirst)};
    }
};
template <>
struct FunctorInstance<Data::Semigroup::LastF> : FunctorDefaults<Data::Semigroup::LastF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Semigroup::Last<A>& x) {
        return Data::Semigroup::Last<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{f(x.getLast)};
    }
};

// Dual: the identity functor and monad.
template <>
struct FunctorInstance<Data::Monoid::DualF> : FunctorDefaults<Data::Monoid::DualF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Monoid::Dual<A>& x) {
        return Data::Monoid::Dual<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{f(x.getDual)};
    }
};
template <>
struct ApplicativeInstance<Data::Monoid::DualF> : ApplicativeDefaults<Data::Monoid::DualF> {
    template <class A>
    static Data::Monoid::Dual<std::decay_t<A>> pure(A&& a) {
        return {std::forward<A>(a)};
    }
    template <class Fn, class A>
    static auto ap(const Data::Monoid::Dual<Fn>& f, const Data::Monoid::Dual<A>& x) {
        return FunctorInstance<Data::Monoid::DualF>::fmap(f.getDual, x);
    }
};
template <>
struct MonadInstance<Data::Monoid::DualF> {
    template <class A, class K>
    static auto bind(const Data::Monoid::Dual<A>& x, K&& k) {
        return Stack::deep([&] { return k(x.getDual); });
    }
};

// Pairs (w, a): a functor in a; with w a monoid, the writer monad (outputs appended in order).
template <class W>
struct FunctorInstance<Partial<PairF, W>> : FunctorDefaults<Partial<PairF, W>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const std::pair<W, A>& p) {
        return std::pair<W, std::decay_t<std::invoke_result_t<Fn&, const A&>>>(p.first, f(p.second));
    }
};
// Arg k a: a functor in a, the key kept.
template <class K>
struct FunctorInstance<Partial<Data::Semigroup::ArgF, K>> : FunctorDefaults<Partial<Data::Semigroup::ArgF, K>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Data::Semigroup::Arg<K, A>& w) {
        return Data::Semigroup::Arg<K, std::decay_t<std::invoke_result_t<Fn&, const A&>>>{w.first, f(w.second)};
    }
};
template <Monoid W>
struct MonadInstance<Partial<PairF, W>> {
    template <class A, class K>
    static auto bind(const std::pair<W, A>& p, K&& k) {
        return Stack::deep([&] {
            auto r = k(p.second);
            r.first = mappend(p.first, r.first);
            return r;
        });
    }
};
template <Monoid W>
struct ApplicativeInstance<Partial<PairF, W>> : ApplicativeDefaults<Partial<PairF, W>> {
    template <class A>
    static std::pair<W, std::decay_t<A>> pure(A&& a) {
        return {mempty<W>(), std::forward<A>(a)};
    }
    template <class Fn, class A>
    static auto ap(const std::pair<W, Fn>& ff, const std::pair<W, A>& x) {
        return std::pair<W, std::decay_t<std::invoke_result_t<const Fn&, const A&>>>(mappend(ff.first, x.first), ff.second(x.second));
    }
};

} // namespace qz

// The functor combinators (Data/Functor): Const, Compose, Product, Sum.

template <class A>
struct qz::FunctorInstance<qz::Partial<qz::Data::Functor::Const::ConstF, A>>
    : qz::FunctorDefaults<qz::Partial<qz::Data::Functor::Const::ConstF, A>> {
    template <class Fn, class B>
    static auto fmap(Fn&&, const qz::Data::Functor::Const::Const<A, B>& x) {
        return qz::Data::Functor::Const::Const<A, std::decay_t<std::invoke_result_t<Fn&, const B&>>>{x.getConst};
    }
};

template <qz::Monoid A>
struct qz::ApplicativeInstance<qz::Partial<qz::Data::Functor::Const::ConstF, A>>
    : qz::ApplicativeDefaults<qz::Partial<qz::Data::Functor::Const::ConstF, A>> {
    template <class B>
    static qz::Data::Functor::Const::Const<A, std::decay_t<B>> pure(B&&) {
        return {qz::mempty<A>()};
    }
    template <class Fn, class B>
    static auto ap(const qz::Data::Functor::Const::Const<A, Fn>& f, const qz::Data::Functor::Const::Const<A, B>& x) {
        return qz::Data::Functor::Const::Const<A, std::decay_t<std::invoke_result_t<const Fn&, const B&>>>{
            qz::mappend(f.getConst, x.getConst)};
    }
    template <class Fn, class B, class C>
    static auto liftA2(Fn&&, qz::Data::Functor::Const::Const<A, B> x, const qz::Data::Functor::Const::Const<A, C>& y) {
        qz::mappendTo(x.getConst, y.getConst);
        return qz::Data::Functor::Const::Const<A, std::decay_t<std::invoke_result_t<Fn&, B, C>>>{std::move(x.getConst)};
    }
};

template <qz::Functor F, qz::Functor G>
struct qz::FunctorInstance<qz::Data::Functor::Compose::ComposeF<F, G>>
    : qz::FunctorDefaults<qz::Data::Functor::Compose::ComposeF<F, G>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Data::Functor::Compose::Compose<F, G, A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        // The outer fmap may keep the function to run later (a lazy list maps on demand), so
        // it holds its own copy of f.
        return qz::Data::Functor::Compose::Compose<F, G, B>{qz::FunctorInstance<F>::fmap(
            [f = std::decay_t<Fn>(std::forward<Fn>(f))](const qz::App<G, A>& ga) { return qz::App<G, B>(qz::FunctorInstance<G>::fmap(f, ga)); },
            x.getCompose)};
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

template <qz::Functor F, qz::Functor G>
struct qz::FunctorInstance<qz::Data::Functor::Sum::SumF<F, G>> : qz::FunctorDefaults<qz::Data::Functor::Sum::SumF<F, G>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Data::Functor::Sum::Sum<F, G, A>& x) {
        using S = qz::Data::Functor::Sum::Sum<F, G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        if (x.isInL()) return S::InL(qz::FunctorInstance<F>::fmap(f, x.inL()));
        return S::InR(qz::FunctorInstance<G>::fmap(f, x.inR()));
    }
};
