/*
 * Wraps a functor F so that combining two values runs the second one's effects before the first
 * one's, while mapping, folding and traversing go straight through to F. Each instance unwraps
 * forwards, calls F's own instance and wraps the result again; only liftA2 swaps anything, and ap
 * inherits the swap by going through it.
 */
#pragma once
// Backwards f: as a container, f itself in f's order; as an applicative, f with the effects of
// every combination run right before left.
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <type_traits>
#include <utility>

namespace qz::Control::Applicative::Backwards {

template <class F, class A>
struct Backwards {
    using value_type = A;
    // The wrapped value as F itself holds it; nothing is stored reversed.
    App<F, A> forwards;
};
// The one-argument form of the wrapper, with F fixed and the element type left open. The instances
// below are keyed on it.
template <class F>
struct BackwardsF {
    template <class A>
    using apply = Backwards<F, A>;
};

} // namespace qz::Control::Applicative::Backwards

// Leads from a concrete Backwards value back to the tag under which its instances are found.
template <class F, class A>
struct qz::TagOfTrait<qz::Control::Applicative::Backwards::Backwards<F, A>> {
    using type = qz::Control::Applicative::Backwards::BackwardsF<F>;
};

template <qz::Functor F>
struct qz::FunctorInstance<qz::Control::Applicative::Backwards::BackwardsF<F>>
    : qz::FunctorDefaults<qz::Control::Applicative::Backwards::BackwardsF<F>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Control::Applicative::Backwards::Backwards<F, A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return qz::Control::Applicative::Backwards::Backwards<F, B>{qz::App<F, B>(qz::FunctorInstance<F>::fmap(std::forward<Fn>(f), x.forwards))};
    }
};
template <qz::Applicative F>
struct qz::ApplicativeInstance<qz::Control::Applicative::Backwards::BackwardsF<F>>
    : qz::ApplicativeDefaults<qz::Control::Applicative::Backwards::BackwardsF<F>> {
    template <class A>
    static auto pure(A&& a) {
        using B = std::decay_t<A>;
        return qz::Control::Applicative::Backwards::Backwards<F, B>{qz::App<F, B>(qz::ApplicativeInstance<F>::pure(std::forward<A>(a)))};
    }
    // y's effects first, then x's; the function still takes x's value first.
    template <class Fn, class A, class B>
    static auto liftA2(Fn f, const qz::Control::Applicative::Backwards::Backwards<F, A>& x,
                       const qz::Control::Applicative::Backwards::Backwards<F, B>& y) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        // Both the operands and the lambda's parameters are swapped, and the two swaps cancel for
        // the result. With f as subtraction, x yielding 5 and y yielding 3, F runs y first, the
        // lambda gets (3, 5) and returns f(5, 3) = 2. The lambda is not mutable, so f is called as
        // const.
        return qz::Control::Applicative::Backwards::Backwards<F, C>{qz::App<F, C>(qz::ApplicativeInstance<F>::liftA2(
            [f = std::move(f)](const B& b, const A& a) { return f(a, b); }, y.forwards, x.forwards))};
    }
    template <class Fn, class A>
    static auto ap(const qz::Control::Applicative::Backwards::Backwards<F, Fn>& ff, const qz::Control::Applicative::Backwards::Backwards<F, A>& x) {
        // Through liftA2 the argument's effects run before those of the function.
        return liftA2([](const Fn& g, const A& a) { return g(a); }, ff, x);
    }
};
template <qz::Foldable F>
struct qz::FoldableInstance<qz::Control::Applicative::Backwards::BackwardsF<F>>
    : qz::FoldableDefaults<qz::Control::Applicative::Backwards::BackwardsF<F>> {
    template <class A, class Fn>
    static bool each(const qz::Control::Applicative::Backwards::Backwards<F, A>& x, Fn&& f) {
        // Elements come in F's own order, and F's bool result is passed on as it is.
        return qz::FoldableInstance<F>::each(x.forwards, std::forward<Fn>(f));
    }
};
template <qz::Traversable F>
struct qz::TraversableInstance<qz::Control::Applicative::Backwards::BackwardsF<F>>
    : qz::TraversableDefaults<qz::Control::Applicative::Backwards::BackwardsF<F>> {
    // G cannot be deduced from the arguments, so callers name it. Its effects follow F's order,
    // not the reverse.
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Control::Applicative::Backwards::Backwards<F, A>& x) {
        using B = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        // F's traversal gives an F<B> inside G; mapping over G puts the wrapper back without
        // adding effects.
        return qz::App<G, qz::Control::Applicative::Backwards::Backwards<F, B>>(qz::FunctorInstance<G>::fmap(
            [](qz::App<F, B> y) { return qz::Control::Applicative::Backwards::Backwards<F, B>{std::move(y)}; },
            qz::TraversableInstance<F>::template traverse<G>(std::forward<Fn>(f), x.forwards)));
    }
};
