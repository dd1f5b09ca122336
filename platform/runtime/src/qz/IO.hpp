#pragma once
// Actions as values. Most code performs its effects directly; these types are for code written
// against any monad, which takes the monad as a constructor tag with `pure` and `bind`.
//   IO<A>      an input/output action: a callable that performs its effects when called.
//   ST<A>      a strict state-thread action; runST runs one (or any callable) on the spot.
//   LazyST<A>  a lazy state-thread action. C++ runs effects eagerly, so it differs from ST
//              only in its type; the conversions between the two rewrap without running.
#include "qz/Types.hpp"

#include <functional>
#include <type_traits>
#include <utility>

namespace qz {

template <class A>
using IO = std::function<A()>;

template <class A>
struct ST {
    std::function<A()> run;
    A operator()() const { return run(); }
};

template <class A>
struct LazyST {
    std::function<A()> run;
    A operator()() const { return run(); }
};

// runST: runs a state-thread action (or a plain callable) on a fresh thread of its own.
template <class A>
A runST(const ST<A>& m) {
    return m.run();
}
template <class F>
    requires std::is_invocable_v<F&>
auto runST(F&& f) {
    return std::forward<F>(f)();
}
template <class A>
A runLazyST(const LazyST<A>& m) {
    return m.run();
}

template <class A>
ST<A> lazyToStrictST(LazyST<A> m) {
    return ST<A>{std::move(m.run)};
}
template <class A>
LazyST<A> strictToLazyST(ST<A> m) {
    return LazyST<A>{std::move(m.run)};
}

namespace detail {
template <template <class> class Act>
struct CallableMonad {
    template <class A>
    using apply = Act<A>;
    template <class A>
    static Act<std::decay_t<A>> pure(A&& x) {
        return Act<std::decay_t<A>>{[x = std::forward<A>(x)] { return x; }};
    }
    // m >>= k: runs m, then the action k gives for its result.
    template <class A, class K>
    static auto bind(Act<A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        return R{[m = std::move(m), k = std::move(k)]() mutable { return k(m())(); }};
    }
    template <class F, class A>
    static auto fmap(F f, Act<A> m) {
        using B = std::invoke_result_t<F&, A>;
        return Act<B>{[f = std::move(f), m = std::move(m)]() mutable { return f(m()); }};
    }
    // Effects of ma, then of mb.
    template <class F, class A, class B>
    static auto liftA2(F f, Act<A> ma, Act<B> mb) {
        using C = std::invoke_result_t<F&, A, B>;
        return Act<C>{[f = std::move(f), ma = std::move(ma), mb = std::move(mb)]() mutable {
            A a = ma();
            return f(std::move(a), mb());
        }};
    }
};
} // namespace detail

// Constructor tags of the three action types.
struct IOm : detail::CallableMonad<IO> {};
struct STm : detail::CallableMonad<ST> {};
struct LazySTm : detail::CallableMonad<LazyST> {};

// The state types that tie mutable objects to the monads that may touch them.
struct RealWorld {};
struct STState {};

} // namespace qz
