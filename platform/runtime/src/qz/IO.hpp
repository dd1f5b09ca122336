#pragma once
// Actions as values. Most code performs its effects directly; these types are for code written
// against any monad, which takes the monad as a constructor tag with `pure` and `bind`.
//   IO<A>      an input/output action: a callable that performs its effects when called.
//   ST<A>      a strict state-thread action; runST runs one (or any callable) on the spot.
//   LazyST<A>  a lazy state-thread action. C++ runs effects eagerly, so it differs from ST
//              only in its type; the conversions between the two rewrap without running.
#include "qz/Closure.hpp"
#include "qz/Exception.hpp"
#include "qz/Stack.hpp"
#include "qz/Types.hpp"

#include <functional>
#include <optional>
#include <string>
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
// A part of a chain that may be as long as the input (the action a bind runs first, its
// continuation holding the actions after it): destroying it destroys the chain it heads, one
// nested destructor per link. Released as Closure's boxes are (qz/Closure.hpp): in place while
// few releases are nested, else moved to a node of its own that the outermost release frees
// from its loop, so that no chain's release takes more than a bounded stack.
template <class T>
class DeepOwned {
public:
    explicit DeepOwned(T v) : v_(std::move(v)) {}
    // A copy copies the chain, one nested copy per link: under the stack guard, so that
    // copying a chain as long as the input goes on on a fresh stack when this one runs low.
    DeepOwned(const DeepOwned& o) : v_(Stack::deep([&] { return o.v_; })) {}
    DeepOwned(DeepOwned&&) = default;
    DeepOwned& operator=(const DeepOwned& o) {
        if (this != &o) *this = DeepOwned(o);
        return *this;
    }
    DeepOwned& operator=(DeepOwned&& o) noexcept {
        if (this != &o) {
            if (v_) resetNested(v_);
            v_ = std::move(o.v_);
        }
        return *this;
    }
    ~DeepOwned() {
        if (v_) resetNested(v_);
    }
    T& operator*() noexcept { return *v_; }
    const T& operator*() const noexcept { return *v_; }
    T* operator->() noexcept { return &*v_; }
    const T* operator->() const noexcept { return &*v_; }

private:
    std::optional<T> v_;
};
template <class T>
DeepOwned<std::decay_t<T>> deepOwned(T&& v) {
    return DeepOwned<std::decay_t<T>>(std::forward<T>(v));
}

template <template <class> class Act>
struct CallableMonad {
    template <class A>
    using apply = Act<A>;
    template <class A>
    static Act<std::decay_t<A>> pure(A&& x) {
        return Act<std::decay_t<A>>{[x = std::forward<A>(x)] { return x; }};
    }
    // m >>= k: runs m, then the action k gives for its result. Chains of them as long as the
    // input (a loop that binds its next round, a left-nested fold) run one action inside
    // another, so each run checks the room left and goes on on a fresh stack when it is low.
    template <class A, class K>
    static auto bind(Act<A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        return R{[m = deepOwned(std::move(m)), k = deepOwned(std::move(k))]() mutable {
            return Stack::deep([&] { return (*k)((*m)())(); });
        }};
    }
    template <class F, class A>
    static auto fmap(F f, Act<A> m) {
        using B = std::invoke_result_t<F&, A>;
        return Act<B>{[f = std::move(f), m = deepOwned(std::move(m))]() mutable { return Stack::deep([&] { return f((*m)()); }); }};
    }
    // m *> n: the effects of m, then n's result. n is held, not handed out as a copy on every
    // run (a copy of a chain as long as the input would copy, and nest, every link of it).
    template <class A, class B>
    static Act<B> then_(Act<A> m, Act<B> n) {
        return Act<B>{[m = deepOwned(std::move(m)), n = deepOwned(std::move(n))]() mutable {
            return Stack::deep([&] {
                (void)(*m)();
                return (*n)();
            });
        }};
    }
    // Effects of ma, then of mb.
    template <class F, class A, class B>
    static auto liftA2(F f, Act<A> ma, Act<B> mb) {
        using C = std::invoke_result_t<F&, A, B>;
        return Act<C>{[f = std::move(f), ma = deepOwned(std::move(ma)), mb = deepOwned(std::move(mb))]() mutable {
            return Stack::deep([&] {
                A a = (*ma)();
                return f(std::move(a), (*mb)());
            });
        }};
    }
};
} // namespace detail

// Constructor tags of the three action types. IO's fail raises, when the action runs, the
// user error the message names ("user error (message)").
struct IOm : detail::CallableMonad<IO> {
    template <class A, class S>
    static IO<A> fail(S&& message) {
        return [m = std::string(std::forward<S>(message))]() -> A { throw userError(m); };
    }
};
struct STm : detail::CallableMonad<ST> {};
struct LazySTm : detail::CallableMonad<LazyST> {};

// The state types that tie mutable objects to the monads that may touch them.
struct RealWorld {};
struct STState {};

} // namespace qz
