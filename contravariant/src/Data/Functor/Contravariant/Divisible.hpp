#pragma once
// Divisible and Decidable: contravariant functors whose consumers can be split between the
// parts of a value and chosen between its alternatives.
//
//   DivisibleInstance<F>: divide<A>(f, l, r)  f sends an A to a pair (b, c); b goes to l, c to r
//                         conquer<A>()        accepts anything, contributes nothing
//   DecidableInstance<F>: lose<A>(f)          f sends an A to Void: a consumer of no values
//                         choose<A>(f, l, r)  f sends an A to Either b c; Left to l, Right to r
//
// Neither class has defaults: every instance gives all of its methods, and the superclass
// (Contravariant, then Divisible) is its own table for the same tag. The consumed type A is
// the first template argument of every method, as for contramap: splitting and classifying
// functions are usually lambdas, from which it cannot be read. Free functions dispatch on the
// tag of the first consumer; conquer, lose, conquered and lost take the tag.
//
// Instances: Divisible/Instances.hpp (consumer types, wrappers, products, compositions,
// setters, generic nodes) and Divisible/Transformers.hpp (the transformers that carry an
// environment, state, output or failure), both included below.
#include "Control/Monad/Trans/Cell.hpp"
#include "Data/Functor/Contravariant.hpp"
#include "Data/Void.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Functor::Contravariant::Divisible {

template <class F>
struct DivisibleInstance;
template <class F>
struct DecidableInstance;

template <class F>
concept Divisible = qz::Contravariant<F> && requires { sizeof(DivisibleInstance<F>); };
template <class F>
concept Decidable = Divisible<F> && requires { sizeof(DecidableInstance<F>); };

template <class A, class Fn, class L, class R>
    requires Divisible<TagOf<std::decay_t<L>>>
auto divide(Fn&& f, L&& l, R&& r) {
    return DivisibleInstance<TagOf<std::decay_t<L>>>::template divide<A>(std::forward<Fn>(f), std::forward<L>(l), std::forward<R>(r));
}
template <class F, class A>
    requires Divisible<F>
auto conquer() {
    return DivisibleInstance<F>::template conquer<A>();
}
template <class F, class A, class Fn>
    requires Decidable<F>
auto lose(Fn&& f) {
    return DecidableInstance<F>::template lose<A>(std::forward<Fn>(f));
}
template <class A, class Fn, class L, class R>
    requires Decidable<TagOf<std::decay_t<L>>>
auto choose(Fn&& f, L&& l, R&& r) {
    return DecidableInstance<TagOf<std::decay_t<L>>>::template choose<A>(std::forward<Fn>(f), std::forward<L>(l), std::forward<R>(r));
}

// divided l r: the first component of a pair goes to l, the second to r.
template <class L, class R>
    requires Divisible<TagOf<std::decay_t<L>>>
auto divided(L&& l, R&& r) {
    using F = TagOf<std::decay_t<L>>;
    using A = std::pair<ElemIn<F, L>, ElemIn<F, R>>;
    return DivisibleInstance<F>::template divide<A>([](const A& p) -> const A& { return p; }, std::forward<L>(l), std::forward<R>(r));
}
template <class F>
    requires Divisible<F>
auto conquered() {
    return DivisibleInstance<F>::template conquer<Unit>();
}
// liftD g x: x consumes g of each value; conquer takes the unit value on the left.
template <class A, class G, class X>
    requires Divisible<TagOf<std::decay_t<X>>>
auto liftD(G g, X&& x) {
    using F = TagOf<std::decay_t<X>>;
    using B = ElemIn<F, X>;
    return DivisibleInstance<F>::template divide<A>([g = std::move(g)](const A& a) { return std::pair<Unit, B>(Unit{}, g(a)); },
                                                    DivisibleInstance<F>::template conquer<Unit>(), std::forward<X>(x));
}
template <class F>
    requires Decidable<F>
auto lost() {
    return DecidableInstance<F>::template lose<::qz::Data::Void::Void>([](const ::qz::Data::Void::Void& v) -> const ::qz::Data::Void::Void& { return v; });
}
// chosen l r: Left values go to l, Right values to r.
template <class L, class R>
    requires Decidable<TagOf<std::decay_t<L>>>
auto chosen(L&& l, R&& r) {
    using F = TagOf<std::decay_t<L>>;
    using A = Either<ElemIn<F, L>, ElemIn<F, R>>;
    return DecidableInstance<F>::template choose<A>([](const A& e) -> const A& { return e; }, std::forward<L>(l), std::forward<R>(r));
}

// The fan-outs of the lazy and strict state and writer transformers: a record (x, s) whose
// components travel as cells becomes ((b, s), (c, s)) with (b, c) = g x.
//
// lazyFanout computes nothing: g x is one shared deferred pair, computed at most once when b
// or c is first demanded; s is passed on as it came.
template <class G, class A, class S>
auto lazyFanout(G g, const std::pair<Control::Monad::Trans::Cell<A>, Control::Monad::Trans::Cell<S>>& p) {
    using Control::Monad::Trans::Cell;
    using BC = std::decay_t<std::invoke_result_t<G&, const A&>>;
    using B = typename BC::first_type;
    using C = typename BC::second_type;
    Lazy<BC> t([g = std::move(g), x = p.first] { return BC(g(x.force())); });
    return std::pair<std::pair<Cell<B>, Cell<S>>, std::pair<Cell<C>, Cell<S>>>(
        {Cell<B>::defer([t] { return t.force().first; }), p.second}, {Cell<C>::defer([t] { return t.force().second; }), p.second});
}
// strictFanout demands x and g x at once; s is passed on as it came.
template <class G, class A, class S>
auto strictFanout(const G& g, const std::pair<Control::Monad::Trans::Cell<A>, Control::Monad::Trans::Cell<S>>& p) {
    using Control::Monad::Trans::Cell;
    using BC = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    using B = typename BC::first_type;
    using C = typename BC::second_type;
    BC bc = g(p.first.force());
    return std::pair<std::pair<Cell<B>, Cell<S>>, std::pair<Cell<C>, Cell<S>>>({Cell<B>(std::move(bc.first)), p.second},
                                                                               {Cell<C>(std::move(bc.second)), p.second});
}
// The value of a (value, extra) record.
template <class A, class S>
const A& lazyFst(const std::pair<Control::Monad::Trans::Cell<A>, Control::Monad::Trans::Cell<S>>& p) {
    return p.first.force();
}

} // namespace qz::Data::Functor::Contravariant::Divisible

#include "Data/Functor/Contravariant/Divisible/Instances.hpp"
#include "Data/Functor/Contravariant/Divisible/Transformers.hpp"
