#pragma once
// Apply, the semigroupoid class between Functor and Applicative: application position by
// position without a pure. ApplyInstance<F> (F a constructor tag, see qz/Functor.hpp) gives
//
//   apply(ff, fa)        `<.>`: each function applied to its argument
//   applyRight(fa, fb)   `.>`:  the right values where both sides have one
//   applyLeft(fa, fb)    `<.`:  the left values where both sides have one
//   liftF2(f, fa, fb)
//
// ApplyDefaults<F> gives the last three from apply and the Functor table's fmap.
#include "qz/Functor.hpp"

#include <utility>

namespace qz::Data::Functor::Apply {

template <class F>
struct ApplyInstance;
template <class F>
concept Apply = qz::Functor<F> && requires {
    sizeof(ApplyInstance<F>);
};

template <class F>
struct ApplyDefaults {
    template <class X, class Y>
    static auto applyRight(const X& a, const Y& b) {
        return ApplyInstance<F>::apply(
            FunctorInstance<F>::fmap([](const auto&) { return [](const auto& y) { return y; }; },
                                     a),
            b);
    }
    template <class X, class Y>
    static auto applyLeft(const X& a, const Y& b) {
        return ApplyInstance<F>::apply(
            FunctorInstance<F>::fmap([](const auto& x) { return [x](const auto&) { return x; }; },
                                     a),
            b);
    }
    template <class Fn, class X, class Y>
    static auto liftF2(Fn f, const X& a, const Y& b) {
        return ApplyInstance<F>::apply(
            FunctorInstance<F>::fmap(
                [f](const auto& x) { return [f, x](const auto& y) { return f(x, y); }; }, a),
            b);
    }
};

template <class FF, class X>
requires Apply<TagOf<X>>
auto apply(const FF& ff, const X& x) { return ApplyInstance<TagOf<X>>::apply(ff, x); }
template <class X, class Y>
requires Apply<TagOf<X>>
auto applyRight(const X& a, const Y& b) { return ApplyInstance<TagOf<X>>::applyRight(a, b); }
template <class X, class Y>
requires Apply<TagOf<X>>
auto applyLeft(const X& a, const Y& b) { return ApplyInstance<TagOf<X>>::applyLeft(a, b); }
template <class Fn, class X, class Y>
requires Apply<TagOf<X>>
auto liftF2(Fn&& f, const X& a, const Y& b) {
    return ApplyInstance<TagOf<X>>::liftF2(std::forward<Fn>(f), a, b);
}

} // namespace qz::Data::Functor::Apply
