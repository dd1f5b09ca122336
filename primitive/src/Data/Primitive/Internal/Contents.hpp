#pragma once
// Running a caller's function on the contents address of an array while the array is held
// (the `with...Contents` operations of byte arrays and primitive arrays). The address is
// valid only while the array lives, and the function may give an action that reads through it
// later, so the array is held for as long as that action can still run:
//
//   withHeld(held, f, p)        f(p) with `held` kept until f returns; when f gives an action
//                               of IO or a state thread, that action runs here and its result
//                               is given; when it gives an action of another primitive monad,
//                               the action comes back holding `held` until it has run
//                               (keepAlive for a PrimBase monad, a final step that holds it in
//                               any other); any other result is f's own.
//   withHeldIn<M>(held, f, p)   f(p), an action of the primitive monad M, given back holding
//                               `held` until it has run (keepAlive<M> where M is PrimBase).
#include "Control/Monad/Primitive.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/RunAction.hpp"
#include "qz/Tag.hpp"

#include <functional>
#include <type_traits>
#include <utility>

namespace qz::Data::Primitive::Internal {

namespace detail {
template <class R>
struct PrimActionTag {};
template <class R>
    requires requires { typename qz::TagOf<R>; } && Control::Monad::Primitive::PrimMonad<qz::TagOf<R>> &&
             requires { typename qz::ElemIn<qz::TagOf<R>, R>; } &&
             std::is_same_v<qz::App<qz::TagOf<R>, qz::ElemIn<qz::TagOf<R>, R>>, R>
struct PrimActionTag<R> {
    using type = qz::TagOf<R>;
};
// R is an action of a primitive monad that a call does not run (not IO or a state thread).
template <class R>
concept HeldAction = !qz::RunByCall<R> && requires { typename PrimActionTag<R>::type; };
} // namespace detail

template <Control::Monad::Primitive::PrimMonad M, class X, class MA>
auto withHeldIn(X held, MA act) {
    namespace P = Control::Monad::Primitive;
    using A = qz::ElemIn<M, std::decay_t<MA>>;
    if constexpr (P::PrimBase<M>) {
        return P::keepAlive<M, X, A>(std::move(held), std::move(act));
    } else {
        return qz::MonadInstance<M>::bind(std::move(act), [held = std::move(held)](A a) {
            return P::primitive<M>([held, a = std::move(a)]() { return a; });
        });
    }
}

template <class X, class F, class P>
auto withHeld(X held, F&& f, P p) {
    using R = std::decay_t<std::invoke_result_t<F, P>>;
    if constexpr (!qz::IsValueResult<std::remove_cvref_t<F>>::value && detail::HeldAction<R>) {
        using M = typename detail::PrimActionTag<R>::type;
        return withHeldIn<M>(std::move(held), std::invoke(std::forward<F>(f), p));
    } else {
        // `held` lives until this returns, after the action (if any) has run.
        return qz::callAndRun(std::forward<F>(f), p);
    }
}

} // namespace qz::Data::Primitive::Internal
