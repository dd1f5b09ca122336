/*
 * Supplies the method tables that the free functions divide, conquer, lose and choose dispatch to,
 * picked at compile time by a carrier's tag. For carriers that hold a function, a method returns a
 * closure owning the function f and the consumers it was given, and f runs when a value arrives.
 * Wrappers, products and compositions add no consuming logic: shared bases unwrap the operands,
 * call the inner tag's table and wrap its result, so a nested tag resolves layer by layer.
 * Divisible.hpp must be included ahead of the tables, since it declares the primary templates they
 * specialize. The tables keep no state but the unit cached for Op.
 */
#pragma once
// Divisible and Decidable instances of the consumer types, the setter, the empty carriers,
// the wrappers, products and compositions. How two results combine:
//
//   Predicate     both hold; the second is not asked when the first fails
//   Equivalence   both parts equivalent; different alternatives are never equivalent
//   Comparison    lexicographic: the second part only on a tie; every Left before every Right
//   Op r          the two summaries appended, first before second (needs Monoid r)
//   Const, Constant  the two constants appended; the splitting function is never called
//   SettableKeldra   the first setter runs, then the second
//   Proxy, U1     nothing consumed
//
// Wrappers (Alt, Rec1, M1, Backwards, Reverse, IdentityT) use the inner functor's methods
// with the consumers in their order; products divide each factor with the same function;
// compositions apply the inner method under the outer applicative, mapped x on the left.
// Const and Constant are not Decidable.
//
// Included at the end of Data/Functor/Contravariant/Divisible.hpp, and includes it, so that either
// comes with the other.
#include "Control/Applicative/Backwards.hpp"
#include "Control/Monad/Trans/Contravariant.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Constant.hpp"
#include "Data/Functor/Contravariant/Divisible.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Functor/Reverse.hpp"
#include "Data/Keldra.hpp"
#include "Data/Monoid.hpp"
#include "Data/Proxy.hpp"
#include "qz/Functor.hpp"
#include "qz/GenericRep.hpp"
#include "qz/Monoid.hpp"

#include <utility>

namespace qz::Data::Functor::Contravariant::Divisible {

namespace detail {
using VoidT = ::qz::Data::Void::Void;
// Ends the body of each lose closure: f turns x into a Void, which has no values, so control
// cannot come back. The noreturn mark lets a closure with a non-void result end here without a
// return statement.
template <class Fn, class A>
[[noreturn]] void absurdOf(const Fn& f, const A& x) {
    ::qz::Data::Void::absurd(f(x));
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Consumer types

template <>
struct DivisibleInstance<PredicateF> {
    // The operands are taken by value and moved into the closure, so the result does not depend on
    // the lifetime of g or h. The closure is not mutable, so f must be callable as const.
    template <class A, class Fn, class B, class C>
    static Predicate<A> divide(Fn f, Predicate<B> g, Predicate<C> h) {
        return {[f = std::move(f), g = std::move(g.getPredicate), h = std::move(h.getPredicate)](const A& x) {
            // Binding by const reference suits both kinds of f: a pair returned by value is kept
            // alive to the end of the call, and a returned reference, as from the identity that
            // divided passes, is read without a copy.
            const auto& [b, c] = f(x);
            return g(b) && h(c);
        }};
    }
    template <class A>
    static Predicate<A> conquer() {
        // True is the neutral answer for divide: with conquer as one operand, g(b) && h(c) comes
        // down to the other operand's answer.
        return {[](const A&) { return true; }};
    }
};
template <>
struct DecidableInstance<PredicateF> {
    template <class A, class Fn>
    static Predicate<A> lose(Fn f) {
        // The result type has to be written out. The body has no return statement, so it would
        // otherwise be deduced as void.
        return {[f = std::move(f)](const A& x) -> bool { detail::absurdOf(f, x); }};
    }
    template <class A, class Fn, class B, class C>
    static Predicate<A> choose(Fn f, Predicate<B> g, Predicate<C> h) {
        // Exactly one consumer is asked per value. The isLeft test must come before left() or
        // right() is read, as only the matching side is there.
        return {[f = std::move(f), g = std::move(g.getPredicate), h = std::move(h.getPredicate)](const A& x) {
            const auto& e = f(x);
            return e.isLeft() ? g(e.left()) : h(e.right());
        }};
    }
};

template <>
struct DivisibleInstance<EquivalenceF> {
    template <class A, class Fn, class B, class C>
    static Equivalence<A> divide(Fn f, Equivalence<B> g, Equivalence<C> h) {
        // Both values are split by the same f before any part is compared, so f runs twice per
        // call even when the first parts already differ. h is asked only if g holds.
        return {[f = std::move(f), g = std::move(g.getEquivalence), h = std::move(h.getEquivalence)](const A& x, const A& y) {
            const auto& [x1, x2] = f(x);
            const auto& [y1, y2] = f(y);
            return g(x1, y1) && h(x2, y2);
        }};
    }
    template <class A>
    static Equivalence<A> conquer() {
        // Relates any two values, so in a divide the other operand alone decides.
        return {[](const A&, const A&) { return true; }};
    }
};
template <>
struct DecidableInstance<EquivalenceF> {
    template <class A, class Fn>
    static Equivalence<A> lose(Fn f) {
        // Classifying the first value is enough to end the call; the second is left unnamed
        // because it is never reached.
        return {[f = std::move(f)](const A& x, const A&) -> bool { detail::absurdOf(f, x); }};
    }
    template <class A, class Fn, class B, class C>
    static Equivalence<A> choose(Fn f, Equivalence<B> g, Equivalence<C> h) {
        return {[f = std::move(f), g = std::move(g.getEquivalence), h = std::move(h.getEquivalence)](const A& x, const A& y) {
            const auto& ex = f(x);
            const auto& ey = f(y);
            // Besides giving the answer for mixed alternatives, this test guarantees that the next
            // line reads the same side of both: once it has passed, ex being Left means ey is Left
            // too.
            if (ex.isLeft() != ey.isLeft()) return false;
            return ex.isLeft() ? g(ex.left(), ey.left()) : h(ex.right(), ey.right());
        }};
    }
};

template <>
struct DivisibleInstance<ComparisonF> {
    template <class A, class Fn, class B, class C>
    static Comparison<A> divide(Fn f, Comparison<B> g, Comparison<C> h) {
        // With the identity as f and the usual order on integers, (1, 5) against (1, 3) gives EQ
        // from g, so h compares 5 with 3 and the result is GT. For (0, 9) against (1, 3), g gives
        // LT and h is not called.
        return {[f = std::move(f), g = std::move(g.getComparison), h = std::move(h.getComparison)](const A& x, const A& y) {
            const auto& [x1, x2] = f(x);
            const auto& [y1, y2] = f(y);
            Ordering o = g(x1, y1);
            return o == EQ ? h(x2, y2) : o;
        }};
    }
    template <class A>
    static Comparison<A> conquer() {
        // EQ is neutral in divide: as g it always passes the decision on to h, and as h it leaves
        // a tie a tie.
        return {[](const A&, const A&) { return EQ; }};
    }
};
template <>
struct DecidableInstance<ComparisonF> {
    template <class A, class Fn>
    static Comparison<A> lose(Fn f) {
        // As for Equivalence, only the first value is classified, and Ordering is spelled out
        // because nothing is returned.
        return {[f = std::move(f)](const A& x, const A&) -> Ordering { detail::absurdOf(f, x); }};
    }
    template <class A, class Fn, class B, class C>
    static Comparison<A> choose(Fn f, Comparison<B> g, Comparison<C> h) {
        // Left 9 against Right 1 is LT without calling g or h, and the same pair swapped is GT.
        // The two mixed cases must stay opposite, or a sort using this comparison would have no
        // consistent order.
        return {[f = std::move(f), g = std::move(g.getComparison), h = std::move(h.getComparison)](const A& x, const A& y) {
            const auto& ex = f(x);
            const auto& ey = f(y);
            if (ex.isLeft()) return ey.isLeft() ? g(ex.left(), ey.left()) : LT;
            return ey.isLeft() ? GT : h(ex.right(), ey.right());
        }};
    }
};

// The monoid belongs to the tag, so R is fixed for all the operands of one divide while the
// consumed types A, B and C vary.
template <qz::Monoid R>
struct DivisibleInstance<OpF<R>> {
    template <class A, class Fn, class B, class C>
    static Op<R, A> divide(Fn f, Op<R, B> g, Op<R, C> h) {
        // Unlike Predicate and Comparison, there is no short cut: both consumers run for every
        // value. With strings under concatenation, g giving "ab" and h giving "c" yield "abc".
        return {[f = std::move(f), g = std::move(g.getOp), h = std::move(h.getOp)](const A& x) {
            const auto& [b, c] = f(x);
            // The left operand first, as the monoid reads them.
            R left = g(b);
            // Two separate statements fix the order of the calls. Written as arguments of mappend,
            // g(b) and h(c) could be evaluated in either order.
            R right = h(c);
            return qz::mappend<R>(std::move(left), std::move(right));
        }};
    }
    // The unit is computed once, on first use.
    template <class A>
    static Op<R, A> conquer() {
        // The declared result R makes each call return a copy, so no caller holds a reference to
        // the shared unit.
        return {[](const A&) -> R { return unit(); }};
    }
    // One value per R, shared by conquer at every consumed type. Initialization of a
    // function-local static is thread-safe, so concurrent first calls still compute it once.
    static const R& unit() {
        static const R u = qz::mempty<R>();
        return u;
    }
};
template <qz::Monoid R>
struct DecidableInstance<OpF<R>> {
    template <class A, class Fn>
    static Op<R, A> lose(Fn f) {
        return {[f = std::move(f)](const A& x) -> R { detail::absurdOf(f, x); }};
    }
    // Only one summary is produced, so nothing is appended here. The Monoid constraint is still
    // needed on the table, because Decidable requires Divisible and that instance exists only for
    // a monoid.
    template <class A, class Fn, class B, class C>
    static Op<R, A> choose(Fn f, Op<R, B> g, Op<R, C> h) {
        return {[f = std::move(f), g = std::move(g.getOp), h = std::move(h.getOp)](const A& x) {
            const auto& e = f(x);
            return e.isLeft() ? g(e.left()) : h(e.right());
        }};
    }
};

template <qz::Monoid M>
struct DivisibleInstance<Partial<Const::ConstF, M>> {
    // B, C and A occur only in the types, so the parameter for the splitting function is left
    // unnamed. The order of x and y matters when the monoid is not commutative: "ab" and "c" give
    // "abc", not "cab".
    template <class A, class Fn, class B, class C>
    static Const::Const<M, A> divide(Fn&&, const Const::Const<M, B>& x, const Const::Const<M, C>& y) {
        return {qz::mappend<M>(x.getConst, y.getConst)};
    }
    template <class A>
    static Const::Const<M, A> conquer() {
        // The monoid's unit, so dividing with conquer on either side leaves the other constant as
        // it was.
        return {qz::mempty<M>()};
    }
};
template <qz::Monoid M>
struct DivisibleInstance<Partial<Constant::ConstantF, M>> {
    template <class A, class Fn, class B, class C>
    static Constant::Constant<M, A> divide(Fn&&, const Constant::Constant<M, B>& x, const Constant::Constant<M, C>& y) {
        // Same rule as for Const: x's constant is the left operand of the append.
        return {qz::mappend<M>(x.getConstant, y.getConstant)};
    }
    template <class A>
    static Constant::Constant<M, A> conquer() {
        return {qz::mempty<M>()};
    }
};

// ---------------------------------------------------------------------------------------------
// Setters: f runs when the setter is given its value, the setters when the action runs.

template <>
struct DivisibleInstance<SettableKeldraF> {
    template <class A, class Fn, class B, class C>
    static Keldra::SettableKeldra<A> divide(Fn f, Keldra::SettableKeldra<B> l, Keldra::SettableKeldra<C> r) {
        // The value is taken by copy and split at once, before any action exists. The returned
        // action can be run later, so it must not refer to x or to the setter that made it.
        return {[f = std::move(f), l = std::move(l.setter), r = std::move(r.setter)](A x) {
            // Bound by value, not by reference, so that b and c can be moved into the action. l
            // and r are copied instead, since the setter may be given another value afterwards.
            auto [b, c] = f(x);
            return IO<Unit>([l, r, b = std::move(b), c = std::move(c)] {
                // l(b) builds an action and the second pair of parentheses runs it; its Unit is
                // dropped. Only then is r given c, so if l's action throws, r is not called at
                // all.
                l(b)();
                return r(c)();
            });
        }};
    }
    template <class A>
    static Keldra::SettableKeldra<A> conquer() {
        // Ignores the value and returns an action with no effect, which leaves just the other
        // setter's effect in a divide.
        return {[](const A&) { return IO<Unit>([] { return Unit{}; }); }};
    }
};
template <>
struct DecidableInstance<SettableKeldraF> {
    template <class A, class Fn>
    static Keldra::SettableKeldra<A> lose(Fn f) {
        // f is called as soon as the setter is given a value, not when an action is run, so no IO
        // is ever built.
        return {[f = std::move(f)](const A& x) -> IO<Unit> { detail::absurdOf(f, x); }};
    }
    template <class A, class Fn, class B, class C>
    static Keldra::SettableKeldra<A> choose(Fn f, Keldra::SettableKeldra<B> l, Keldra::SettableKeldra<C> r) {
        // The alternative is decided when the value is given. The chosen setter's own action is
        // returned as it is, and the other setter is not called.
        return {[f = std::move(f), l = std::move(l.setter), r = std::move(r.setter)](A x) {
            auto e = f(x);
            return e.isLeft() ? l(e.left()) : r(e.right());
        }};
    }
};

// ---------------------------------------------------------------------------------------------
// Empty carriers

template <class F>
struct EmptyCarrier {
    // The result is value-initialized from empty braces, since the carrier has nothing to fill in.
    // X and Y are deduced freely because the operands are not read, and f is never called.
    template <class A, class Fn, class X, class Y>
    static App<F, A> divide(Fn&&, const X&, const Y&) {
        return {};
    }
    template <class A>
    static App<F, A> conquer() {
        return {};
    }
    template <class A, class Fn>
    static App<F, A> lose(Fn&&) {
        return {};
    }
    template <class A, class Fn, class X, class Y>
    static App<F, A> choose(Fn&&, const X&, const Y&) {
        return {};
    }
};
// The Divisible and the Decidable table both derive from the same base, which holds all four
// methods.
template <>
struct DivisibleInstance<Proxy::ProxyF> : EmptyCarrier<Proxy::ProxyF> {};
template <>
struct DecidableInstance<Proxy::ProxyF> : EmptyCarrier<Proxy::ProxyF> {};
template <>
struct DivisibleInstance<Generics::U1F> : EmptyCarrier<Generics::U1F> {};
template <>
struct DecidableInstance<Generics::U1F> : EmptyCarrier<Generics::U1F> {};

// ---------------------------------------------------------------------------------------------
// Wrappers: W is the wrapper's tag, Inner its wrapped tag, and Get reads the wrapped value.

namespace detail {
// Each reader passes on the value category of its argument: given an rvalue wrapper it returns an
// rvalue reference to the field, so the inner consumer can be moved out. The result refers into
// the argument, which must outlive its use.
#define QZ_WRAPPER_FIELD(Name, field)                                                                                                \
    struct Name {                                                                                                                      \
        template <class X>                                                                                                             \
        auto&& operator()(X&& x) const {                                                                                               \
            return std::forward<X>(x).field;                                                                                           \
        }                                                                                                                              \
    };
QZ_WRAPPER_FIELD(GetAlt, getAlt)
QZ_WRAPPER_FIELD(UnRec1, unRec1)
QZ_WRAPPER_FIELD(UnM1, unM1)
QZ_WRAPPER_FIELD(Forwards, forwards)
QZ_WRAPPER_FIELD(GetReverse, getReverse)
QZ_WRAPPER_FIELD(RunIdentityT, runIdentityT)
#undef QZ_WRAPPER_FIELD
} // namespace detail

// l and r are by-value parameters, so they live until the inner divide returns and the references
// from Get stay valid. The braces put the inner result back into the wrapper, which must therefore
// be constructible from that one value.
template <class W, class Inner, class Get>
struct WrappedDivisible {
    template <class A, class Fn, class X, class Y>
    static App<W, A> divide(Fn&& f, X l, Y r) {
        return {DivisibleInstance<Inner>::template divide<A>(std::forward<Fn>(f), Get{}(std::move(l)), Get{}(std::move(r)))};
    }
    template <class A>
    static App<W, A> conquer() {
        return {DivisibleInstance<Inner>::template conquer<A>()};
    }
};
// Follows WrappedDivisible. f is used once in each method, so it can be forwarded to the inner
// table without an extra copy.
template <class W, class Inner, class Get>
struct WrappedDecidable {
    template <class A, class Fn>
    static App<W, A> lose(Fn&& f) {
        return {DecidableInstance<Inner>::template lose<A>(std::forward<Fn>(f))};
    }
    template <class A, class Fn, class X, class Y>
    static App<W, A> choose(Fn&& f, X l, Y r) {
        return {DecidableInstance<Inner>::template choose<A>(std::forward<Fn>(f), Get{}(std::move(l)), Get{}(std::move(r)))};
    }
};

template <Divisible W>
struct DivisibleInstance<Monoid::AltF<W>> : WrappedDivisible<Monoid::AltF<W>, W, detail::GetAlt> {};
template <Decidable W>
struct DecidableInstance<Monoid::AltF<W>> : WrappedDecidable<Monoid::AltF<W>, W, detail::GetAlt> {};
template <Divisible W>
struct DivisibleInstance<Generics::Rec1F<W>> : WrappedDivisible<Generics::Rec1F<W>, W, detail::UnRec1> {};
template <Decidable W>
struct DecidableInstance<Generics::Rec1F<W>> : WrappedDecidable<Generics::Rec1F<W>, W, detail::UnRec1> {};
template <class I, class Meta, Divisible W>
struct DivisibleInstance<Generics::M1F<I, Meta, W>> : WrappedDivisible<Generics::M1F<I, Meta, W>, W, detail::UnM1> {};
template <class I, class Meta, Decidable W>
struct DecidableInstance<Generics::M1F<I, Meta, W>> : WrappedDecidable<Generics::M1F<I, Meta, W>, W, detail::UnM1> {};
// Nothing is reversed, whatever the name suggests: over Comparison, (1, 5) against (2, 3) is still
// decided by the first parts and gives LT.
template <Divisible W>
struct DivisibleInstance<Control::Applicative::Backwards::BackwardsF<W>>
    : WrappedDivisible<Control::Applicative::Backwards::BackwardsF<W>, W, detail::Forwards> {};
template <Decidable W>
struct DecidableInstance<Control::Applicative::Backwards::BackwardsF<W>>
    : WrappedDecidable<Control::Applicative::Backwards::BackwardsF<W>, W, detail::Forwards> {};
template <Divisible W>
struct DivisibleInstance<Reverse::ReverseF<W>> : WrappedDivisible<Reverse::ReverseF<W>, W, detail::GetReverse> {};
template <Decidable W>
struct DecidableInstance<Reverse::ReverseF<W>> : WrappedDecidable<Reverse::ReverseF<W>, W, detail::GetReverse> {};
template <Divisible W>
struct DivisibleInstance<Control::Monad::Trans::Identity::IdentityTm<W>>
    : WrappedDivisible<Control::Monad::Trans::Identity::IdentityTm<W>, W, detail::RunIdentityT> {};
template <Decidable W>
struct DecidableInstance<Control::Monad::Trans::Identity::IdentityTm<W>>
    : WrappedDecidable<Control::Monad::Trans::Identity::IdentityTm<W>, W, detail::RunIdentityT> {};

// ---------------------------------------------------------------------------------------------
// Products: each factor consumes the whole value with the same function.

template <class Tag, class P, class Q>
struct ProductDivisible {
    // f is taken by const reference and handed to both factors; moving it into the first would
    // leave the second with a moved-from function. Each factor splits for itself, so f can run
    // once per factor for one value. Moving x.first does not touch x.second, which the second line
    // still needs.
    template <class A, class Fn, class X, class Y>
    static App<Tag, A> divide(const Fn& f, X x, Y y) {
        return {DivisibleInstance<P>::template divide<A>(f, std::move(x.first), std::move(y.first)),
                DivisibleInstance<Q>::template divide<A>(f, std::move(x.second), std::move(y.second))};
    }
    template <class A>
    static App<Tag, A> conquer() {
        return {DivisibleInstance<P>::template conquer<A>(), DivisibleInstance<Q>::template conquer<A>()};
    }
};
template <class Tag, class P, class Q>
struct ProductDecidable {
    // Both factors need their own consumer of no values, so f is again shared and not moved.
    template <class A, class Fn>
    static App<Tag, A> lose(const Fn& f) {
        return {DecidableInstance<P>::template lose<A>(f), DecidableInstance<Q>::template lose<A>(f)};
    }
    // Each factor classifies the value on its own with the same f, so both take the same
    // alternative as long as f gives equal results for equal input.
    template <class A, class Fn, class X, class Y>
    static App<Tag, A> choose(const Fn& f, X x, Y y) {
        return {DecidableInstance<P>::template choose<A>(f, std::move(x.first), std::move(y.first)),
                DecidableInstance<Q>::template choose<A>(f, std::move(x.second), std::move(y.second))};
    }
};
template <Divisible P, Divisible Q>
struct DivisibleInstance<Product::ProductF<P, Q>> : ProductDivisible<Product::ProductF<P, Q>, P, Q> {};
template <Decidable P, Decidable Q>
struct DecidableInstance<Product::ProductF<P, Q>> : ProductDecidable<Product::ProductF<P, Q>, P, Q> {};
template <Divisible P, Divisible Q>
struct DivisibleInstance<Generics::ProductF<P, Q>> : ProductDivisible<Generics::ProductF<P, Q>, P, Q> {};
template <Decidable P, Decidable Q>
struct DecidableInstance<Generics::ProductF<P, Q>> : ProductDecidable<Generics::ProductF<P, Q>, P, Q> {};

// ---------------------------------------------------------------------------------------------
// Compositions: an applicative p outside a divisible q. Get reads the wrapped p (q a).

// Both combine through p's fmap and then its <*> (not its liftA2, which a table may define
// apart): fmap (divide f) x <*> y.
namespace detail {
// Turns the two-argument c into a curried one: fmap leaves a function waiting for r inside P, and
// ap supplies it. With the usual list applicative, x = [l1, l2] and y = [r1] give [c(l1, r1),
// c(l2, r1)].
template <class P, class Combine, class X, class Y>
auto fmapThenAp(Combine c, X&& x, Y&& y) {
    // The inner closure copies both c and l. The outer one may be called several times, once per
    // consumer in x, and l is a reference that may be gone when r arrives.
    auto partial = FunctorInstance<P>::fmap(
        [c = std::move(c)](const auto& l) { return [c, l](const auto& r) { return c(l, r); }; }, std::forward<X>(x));
    return ApplicativeInstance<P>::ap(std::move(partial), std::forward<Y>(y));
}
} // namespace detail
// Also the base for ComposeFC in Contravariant/Compose.hpp, which differs only in the reader
// passed as Get.
template <class Tag, class P, class Q, class Get>
struct ComposeDivisible {
    template <class A, class Fn, class X, class Y>
    static App<Tag, A> divide(Fn f, X x, Y y) {
        // f is passed on as an lvalue and not moved, because P may call this combiner more than
        // once. The work done under P only builds consumers of A; no A is split until one of them
        // is used.
        return {detail::fmapThenAp<P>(
            [f = std::move(f)](const auto& l, const auto& r) { return DivisibleInstance<Q>::template divide<A>(f, l, r); },
            Get{}(std::move(x)), Get{}(std::move(y)))};
    }
    template <class A>
    static App<Tag, A> conquer() {
        // pure adds no effect of P, so a divide with conquer keeps just the effects of the other
        // operand.
        return {ApplicativeInstance<P>::pure(DivisibleInstance<Q>::template conquer<A>())};
    }
};
template <class Tag, class P, class Q, class Get>
struct ComposeDecidable {
    template <class A, class Fn>
    static App<Tag, A> lose(Fn&& f) {
        // As in conquer, the consumer is placed under P without effects, though here it comes from
        // Q's lose.
        return {ApplicativeInstance<P>::pure(DecidableInstance<Q>::template lose<A>(std::forward<Fn>(f)))};
    }
    // The effects of both x and y take place whichever alternative a later value has, since
    // choosing happens inside Q. With an optional-like P, an empty y makes the whole result empty,
    // even for values that would all be Left.
    template <class A, class Fn, class X, class Y>
    static App<Tag, A> choose(Fn f, X x, Y y) {
        return {detail::fmapThenAp<P>(
            [f = std::move(f)](const auto& l, const auto& r) { return DecidableInstance<Q>::template choose<A>(f, l, r); },
            Get{}(std::move(x)), Get{}(std::move(y)))};
    }
};
namespace detail {
// Has the same form as the wrapper readers above and keeps the same rule: the returned reference
// is valid only while the argument lives.
struct GetCompose {
    template <class X>
    auto&& operator()(X&& x) const {
        return std::forward<X>(x).getCompose;
    }
};
struct UnComp1 {
    template <class X>
    auto&& operator()(X&& x) const {
        return std::forward<X>(x).unComp1;
    }
};
} // namespace detail
// The name is written out from the global namespace because Contravariant has a Compose namespace
// of its own, which a shorter name could find instead. Only Q needs to be contravariant; P
// supplies fmap, ap and pure.
template <Applicative P, Divisible Q>
struct DivisibleInstance<::qz::Data::Functor::Compose::ComposeF<P, Q>> : ComposeDivisible<::qz::Data::Functor::Compose::ComposeF<P, Q>, P, Q, detail::GetCompose> {};
template <Applicative P, Decidable Q>
struct DecidableInstance<::qz::Data::Functor::Compose::ComposeF<P, Q>> : ComposeDecidable<::qz::Data::Functor::Compose::ComposeF<P, Q>, P, Q, detail::GetCompose> {};
template <Applicative P, Divisible Q>
struct DivisibleInstance<Generics::Comp1F<P, Q>> : ComposeDivisible<Generics::Comp1F<P, Q>, P, Q, detail::UnComp1> {};
template <Applicative P, Decidable Q>
struct DecidableInstance<Generics::Comp1F<P, Q>> : ComposeDecidable<Generics::Comp1F<P, Q>, P, Q, detail::UnComp1> {};

} // namespace qz::Data::Functor::Contravariant::Divisible
