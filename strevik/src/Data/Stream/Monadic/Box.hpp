#pragma once
// Box, the identity monad of pure streams, and its tag BoxM. Vectors hand out their elements
// through it. Its bind calls the continuation at once, so a loop over Box streams is a plain
// loop: a Box stream whose callables perform effects runs them in step order at loop speed.
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Stream::Monadic {

template <class A>
struct Box {
    A unBox;
};
template <class A>
Box(A) -> Box<A>;

template <class A>
A unBox(Box<A> b) {
    return std::move(b.unBox);
}

// The tag whose static members are Box's Functor, Applicative and Monad tables.
struct BoxM {
    template <class A>
    using apply = Box<A>;
    static constexpr bool bindsAtOnce = true;
    // Box's binds are the steps of pure streams, nested as deep as a pipeline, and every
    // consumer steps from one to the next: they run without the stack guard, at loop speed.
    static constexpr bool bindsUnguarded = true;

    template <class A>
    __attribute__((always_inline)) static Box<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x)};
    }
    template <class A, class K>
    __attribute__((always_inline)) static auto bind(Box<A> b, K&& k) -> std::invoke_result_t<K&, A> {
        return k(std::move(b.unBox));
    }
    template <class Fn, class A>
    static auto fmap(Fn&& f, Box<A> b) -> Box<std::decay_t<std::invoke_result_t<Fn&, A>>> {
        return {f(std::move(b.unBox))};
    }
    template <class Fn, class A>
    static auto ap(Box<Fn> bf, Box<A> bx) -> Box<std::decay_t<std::invoke_result_t<Fn&, A>>> {
        return {bf.unBox(std::move(bx.unBox))};
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn&& f, Box<A> ba, Box<B> bb) -> Box<std::decay_t<std::invoke_result_t<Fn&, A, B>>> {
        return {f(std::move(ba.unBox), std::move(bb.unBox))};
    }
    template <class A, class B>
    static Box<B> then_(Box<A>, Box<B> bb) {
        return bb;
    }
    template <class A>
    static A* valueOf(Box<A>& b) noexcept {
        return &b.unBox;
    }
};

} // namespace qz::Data::Stream::Monadic

namespace qz {
template <class A>
struct TagOfTrait<Data::Stream::Monadic::Box<A>> {
    using type = Data::Stream::Monadic::BoxM;
};
} // namespace qz
