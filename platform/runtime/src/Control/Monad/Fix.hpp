#pragma once
// Monadic fixed points: MonadFixInstance<M>::mfix<A>(f), where f takes, as a deferred value
// (const Lazy<A>&), the result its own action is about to give, and returns an action of M.
// The action may store that value in what it builds; demanding it before the action has given
// its result raises NonTermination ("<<loop>>"). A result that holds its own deferred value is
// a reference cycle, which lives as long as the program.
//
// Instances here: Identity, Maybe (a Nothing leaves the value undefined: demanding it raises
// NonTermination), each under its constructor tag and its monad tag, and IO (fixIO: f's action
// runs once per run of the result), and STM (the same inside a transaction: f's action runs
// once per run, so a retried transaction ties a fresh knot). The libraries of other monads add
// theirs with their types: Eval (parallel's strategies) and CatchT over a MonadFix
// (exceptions).
#include "Data/Functor/Identity.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz/STM.hpp"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace qz::Control::Monad::Fix {

template <class M>
struct MonadFixInstance;
template <class M>
concept MonadFix = qz::Monad<M> && requires { sizeof(MonadFixInstance<M>); };

template <class M, class A, class F>
    requires MonadFix<M>
auto mfix(F&& f) {
    return MonadFixInstance<M>::template mfix<A>(std::forward<F>(f));
}

namespace detail {
// The deferred value of a fixed point and the cell that ties it once the value is known.
template <class A>
struct Knot {
    std::shared_ptr<std::optional<A>> cell = std::make_shared<std::optional<A>>();
    Lazy<A> self{[cell = cell]() -> A {
        if (!*cell) throw NonTermination();
        return **cell;
    }};
    void tie(const A& a) const { *cell = a; }
};
} // namespace detail

} // namespace qz::Control::Monad::Fix

namespace qz::Control::Monad::Fix {

template <>
struct MonadFixInstance<Data::Functor::Identity::IdentityF> {
    template <class A, class F>
    static Data::Functor::Identity::Identity<A> mfix(F f) {
        detail::Knot<A> k;
        A a = f(k.self).runIdentity;
        k.tie(a);
        return {std::move(a)};
    }
};
template <>
struct MonadFixInstance<MaybeF> {
    template <class A, class F>
    static std::optional<A> mfix(F f) {
        detail::Knot<A> k;
        std::optional<A> r = f(k.self);
        if (r) k.tie(*r);
        return r;
    }
};
template <>
struct MonadFixInstance<IdentityM> : MonadFixInstance<Data::Functor::Identity::IdentityF> {};
template <>
struct MonadFixInstance<MaybeM> : MonadFixInstance<MaybeF> {};
template <>
struct MonadFixInstance<IOm> {
    template <class A, class F>
    static IO<A> mfix(F f) {
        return IO<A>{[f = std::move(f)]() {
            detail::Knot<A> k;
            A a = f(k.self)();
            k.tie(a);
            return a;
        }};
    }
};

template <>
struct MonadFixInstance<STMm> {
    template <class A, class F>
    static STM<A> mfix(F f) {
        return STM<A>{[f = std::move(f)]() {
            detail::Knot<A> k;
            A a = f(k.self)();
            k.tie(a);
            return a;
        }};
    }
};

} // namespace qz::Control::Monad::Fix
