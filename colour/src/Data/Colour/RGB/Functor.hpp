/*
 * Forwards the generic Functor and Applicative operations to the triple's own fmap, pure and
 * liftA2. RGB.hpp includes this header at its end and is included here in turn; the include guard
 * breaks the cycle, and in either order the triple's functions are declared before the tables.
 */
#pragma once
// RGB's Functor and Applicative tables: component by component, red, green, blue.
#include "Data/Colour/RGB.hpp"
#include "qz/Functor.hpp"

namespace qz {

template <>
struct FunctorInstance<Data::Colour::RGB::RGBF> {
    template <class F, class A>
    static auto fmap(F&& f, const Data::Colour::RGB::RGB<A>& x) {
        return Data::Colour::RGB::fmap(std::forward<F>(f), x);
    }
    // A triple always has three channels, so the old values are not needed.
    template <class B, class A>
    static Data::Colour::RGB::RGB<B> replace(const B& b, const Data::Colour::RGB::RGB<A>&) {
        return {b, b, b};
    }
};
template <>
struct ApplicativeInstance<Data::Colour::RGB::RGBF> {
    template <class A>
    static Data::Colour::RGB::RGB<std::decay_t<A>> pure(A&& a) {
        return Data::Colour::RGB::pure(std::decay_t<A>(std::forward<A>(a)));
    }
    template <class F, class A>
    static auto ap(const Data::Colour::RGB::RGB<F>& fs, const Data::Colour::RGB::RGB<A>& x) {
        // Each function meets only its own channel: (f, g, h) applied to (1, 2, 3) gives (f(1),
        // g(2), h(3)).
        return Data::Colour::RGB::liftA2([](const F& f, const A& a) { return f(a); }, fs, x);
    }
    template <class F, class A, class B>
    static auto liftA2(F&& f, const Data::Colour::RGB::RGB<A>& x, const Data::Colour::RGB::RGB<B>& y) {
        return Data::Colour::RGB::liftA2(std::forward<F>(f), x, y);
    }
    template <class A, class B>
    static Data::Colour::RGB::RGB<B> then_(const Data::Colour::RGB::RGB<A>&, const Data::Colour::RGB::RGB<B>& y) {
        return y;
    }
    template <class A, class B>
    static Data::Colour::RGB::RGB<A> before(const Data::Colour::RGB::RGB<A>& x, const Data::Colour::RGB::RGB<B>&) {
        return x;
    }
};

} // namespace qz
