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
#include "qz/Tag.hpp"

#include <utility>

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
auto fmap(Fn&& f, X&& x) {
    return FunctorInstance<TagOf<std::decay_t<X>>>::fmap(std::forward<Fn>(f), std::forward<X>(x));
}
template <class B, class X>
auto replace(B&& b, X&& x) {
    return FunctorInstance<TagOf<std::decay_t<X>>>::replace(std::forward<B>(b), std::forward<X>(x));
}
template <class F, class A>
auto pure(A&& a) {
    return ApplicativeInstance<F>::pure(std::forward<A>(a));
}
template <class FF, class X>
auto ap(FF&& ff, X&& x) {
    return ApplicativeInstance<TagOf<std::decay_t<X>>>::ap(std::forward<FF>(ff), std::forward<X>(x));
}
template <class Fn, class X, class Y>
auto liftA2(Fn&& f, X&& x, Y&& y) {
    return ApplicativeInstance<TagOf<std::decay_t<X>>>::liftA2(std::forward<Fn>(f), std::forward<X>(x), std::forward<Y>(y));
}
template <class X, class Y>
auto then_(X&& x, Y&& y) {
    return ApplicativeInstance<TagOf<std::decay_t<X>>>::then_(std::forward<X>(x), std::forward<Y>(y));
}
template <class X, class Y>
auto before(X&& x, Y&& y) {
    return ApplicativeInstance<TagOf<std::decay_t<X>>>::before(std::forward<X>(x), std::forward<Y>(y));
}
template <class X, class K>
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
auto alt(X&& x, Y&& y) {
    return AlternativeInstance<TagOf<std::decay_t<X>>>::alt(std::forward<X>(x), std::forward<Y>(y));
}
template <class X>
auto some(X&& x) {
    return AlternativeInstance<TagOf<std::decay_t<X>>>::some(std::forward<X>(x));
}
template <class X>
auto many(X&& x) {
    return AlternativeInstance<TagOf<std::decay_t<X>>>::many(std::forward<X>(x));
}
template <class F, class A>
auto mzero() {
    return MonadPlusInstance<F>::template mzero<A>();
}
template <class X, class Y>
auto mplus(X&& x, Y&& y) {
    return MonadPlusInstance<TagOf<std::decay_t<X>>>::mplus(std::forward<X>(x), std::forward<Y>(y));
}

} // namespace qz
