#pragma once
// Memoised actions: the underlying action runs at most once and later runs give back its
// result, or raise again the synchronous exception it raised. An asynchronous exception is
// never remembered: the next run starts the action again. memoizeRef does not serialise
// concurrent first runs (each may run the action; the last outcome stays); memoizeMVar does,
// holding its variable while the first run is under way.
//
// Memoized maps, applies and binds as input/output actions do (MemoizedF is its monad tag,
// so qz::fmap, traverse and monad-generic code take it): a combination runs its parts each
// time it runs, and only what memoizeRef or memoizeMVar made is remembered.
#include "Control/Monad/IO/Unlift.hpp"
#include "Ravelo/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/IORef.hpp"
#include "qz/MVar.hpp"
#include "qz/Show.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace qz::Ravelo::Memoize {

template <class A>
struct Memoized {
    std::function<A()> action;
};
// Every combination is the input/output one on the wrapped actions, so a chain as long as the
// input (a loop that binds its next round, a long fold) runs, copies and drops within a bounded
// stack as input/output chains do.
struct MemoizedF {
    template <class A>
    using apply = Memoized<A>;
    template <class A>
    static Memoized<std::decay_t<A>> pure(A&& x) {
        return {IOm::pure(std::forward<A>(x))};
    }
    template <class A, class K>
    static auto bind(Memoized<A> m, K k) -> std::invoke_result_t<K&, A> {
        return {IOm::bind(std::move(m.action), [k = std::move(k)](A x) mutable { return k(std::move(x)).action; })};
    }
    template <class F, class A>
    static auto fmap(F f, Memoized<A> m) {
        using B = std::decay_t<std::invoke_result_t<F&, A>>;
        return Memoized<B>{IOm::fmap(std::move(f), std::move(m.action))};
    }
    template <class FF, class A>
    static auto ap(Memoized<FF> ff, Memoized<A> m) {
        using B = std::decay_t<std::invoke_result_t<FF&, A>>;
        return Memoized<B>{ApplicativeInstance<IOm>::ap(std::move(ff.action), std::move(m.action))};
    }
    template <class F, class A, class B>
    static auto liftA2(F f, Memoized<A> a, Memoized<B> b) {
        using C = std::decay_t<std::invoke_result_t<F&, A, B>>;
        return Memoized<C>{IOm::liftA2(std::move(f), std::move(a.action), std::move(b.action))};
    }
    template <class A, class B>
    static Memoized<B> then_(Memoized<A> a, Memoized<B> b) {
        return {IOm::then_(std::move(a.action), std::move(b.action))};
    }
};

// "<<Memoized>>" at any precedence.
inline std::string showMemoized() { return "<<Memoized>>"; }

template <class A>
A runMemoized(const Memoized<A>& m) {
    return m.action();
}

namespace detail {
template <class A>
using Outcome = Either<SomeExceptionValue, A>;
// An action with no result is remembered as one whose result is unit.
template <class F>
using ResultOf = Exception::detail::ResU<F>;
template <class A>
A give(const Outcome<A>& o) {
    if (o.isLeft()) Exception::throwIO(o.left());
    return o.right();
}
} // namespace detail

// memoizeRef(f): the cell is made now, not at the first run.
template <class F>
auto memoizeRef(F f) {
    using A = detail::ResultOf<F>;
    qz::IORef<std::optional<detail::Outcome<A>>> cell{std::nullopt};
    return Memoized<A>{[cell, f = std::move(f)]() mutable -> A {
        if (auto o = cell.read()) return detail::give(*o);
        detail::Outcome<A> o = Exception::tryAny(f);
        cell.write(o);
        return detail::give(o);
    }};
}
// memoizeMVar(f): first runs are serialised; the action runs at most once.
template <class F>
auto memoizeMVar(F f) {
    using A = detail::ResultOf<F>;
    qz::MVar<std::optional<detail::Outcome<A>>> var{std::optional<detail::Outcome<A>>()};
    return Memoized<A>{[var, f = std::move(f)]() mutable -> A {
        detail::Outcome<A> o = mask([&](const Restore& restore) {
            std::optional<detail::Outcome<A>> cur = var.take();
            try {
                if (!cur) cur = restore([&] { return Exception::tryAny(f); });
            } catch (...) {
                var.put(std::nullopt);
                throw;
            }
            var.put(cur);
            return *cur;
        });
        return detail::give(o);
    }};
}

template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto memoizeMVar(MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [act = std::move(act)](const auto& run) { return memoizeMVar(run(act)); });
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto memoizeRef(MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>([act = std::move(act)](const auto& run) { return memoizeRef(run(act)); });
}

} // namespace qz::Ravelo::Memoize

template <class A>
struct qz::TagOfTrait<qz::Ravelo::Memoize::Memoized<A>> {
    using type = qz::Ravelo::Memoize::MemoizedF;
};

// Every memoised action shows as "<<Memoized>>", at any precedence.
template <class A>
struct qz::ShowInstance<qz::Ravelo::Memoize::Memoized<A>> : qz::ShowDefaults<qz::Ravelo::Memoize::Memoized<A>> {
    static void showsPrec(qz::Int, const qz::Ravelo::Memoize::Memoized<A>&, qz::String& out) { out.append(U"<<Memoized>>"); }
};
