/*
 * Specialises the indexed functor, foldable and traversable instances for containers built from
 * other containers, so that a callback receives each element together with its position. Two-part
 * containers pass through a shape struct, which hides member names, and a methods struct, which
 * wraps the callback so that a part's own index becomes the combined one before the part's
 * instance runs. Single-container wrappers unwrap, delegate to the inner instance and wrap the
 * result again. In iteration the callback's false means stop, and it must travel out through every
 * layer. Where the order of effects matters, the code fixes it with separate statements or an
 * explicit reversal.
 */
#pragma once
// The indexed instances of the functor combinators and wrappers: a product or sum indexes its
// parts with Either (Left for the first), a composition with the pair (outer, inner); Backwards
// and Reverse keep the inner indices, Reverse folding and running effects last to first;
// Constant holds no element. The identity transformer keeps the inner container's indices; the
// reader transformer (imap only) pairs each with the environment it is run with.
#include "Control/Applicative/Backwards.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Data/Functor/Constant.hpp"
#include "Data/Functor/Reverse.hpp"
#include "WithIndex/Classes.hpp"
#include "qz/GenericRep.hpp"

namespace qz::WithIndex {

namespace detail {
// Kept apart from FoldableIx because each instance declares its own Index. Functor instances must
// use this one, since a container may be mappable here without having a foldable instance.
template <class F>
using FunctorIx = typename FunctorWithIndexInstance<F>::Index;
// Used by the traversable instances as well as the foldable ones, so a container's traversal must
// hand the callback the same index type as its fold.
template <class F>
using FoldableIx = typename FoldableWithIndexInstance<F>::Index;
} // namespace detail

// Products, sums and compositions, written once over the shape of their values so that the
// functor combinators and the generic representation nodes share them.
namespace detail {
// The shape ProductMethods expects: T to name the whole value for an element type, and left and
// right to reach the parts. T must accept brace initialisation with the first part, then the
// second.
template <class F, class G>
struct FunctorProduct {
    template <class A>
    using T = Data::Functor::Product::Product<F, G, A>;
    // Returns a reference into x, so nothing is copied and the result must not outlive x. The
    // other accessors in these shapes follow the same rule.
    template <class X>
    static const auto& left(const X& x) { return x.first; }
    template <class X>
    static const auto& right(const X& x) { return x.second; }
};
template <class F, class G>
struct GenericProduct {
    template <class A>
    using T = Generics::Product<F, G, A>;
    template <class X>
    static const auto& left(const X& x) { return x.first; }
    template <class X>
    static const auto& right(const X& x) { return x.second; }
};
// The shape SumMethods expects. Exactly one side is present, so isLeft has to be asked before left
// or right is called.
template <class F, class G>
struct FunctorSum {
    template <class A>
    using T = Data::Functor::Sum::Sum<F, G, A>;
    template <class X>
    static bool isLeft(const X& x) { return x.isInL(); }
    template <class X>
    static const auto& left(const X& x) { return x.inL(); }
    template <class X>
    static const auto& right(const X& x) { return x.inR(); }
    // Callers name A explicitly, so both makers give the same T<A> whichever side was present.
    template <class A>
    static T<A> makeLeft(App<F, A> y) { return T<A>::InL(std::move(y)); }
    template <class A>
    static T<A> makeRight(App<G, A> y) { return T<A>::InR(std::move(y)); }
};
// Offers the same interface as FunctorSum over the representation node's own names, L1 and R1,
// which lets SumMethods serve both without a branch.
template <class F, class G>
struct GenericSum {
    template <class A>
    using T = Generics::Sum<F, G, A>;
    template <class X>
    static bool isLeft(const X& x) { return x.isL1(); }
    template <class X>
    static const auto& left(const X& x) { return x.l1(); }
    template <class X>
    static const auto& right(const X& x) { return x.r1(); }
    template <class A>
    static T<A> makeLeft(App<F, A> y) { return T<A>::L1(std::move(y)); }
    template <class A>
    static T<A> makeRight(App<G, A> y) { return T<A>::R1(std::move(y)); }
};
// Composition needs only one accessor: the outer container, whose elements are whole inner
// containers. T must be constructible from that single outer value in braces.
template <class F, class G>
struct FunctorCompose {
    template <class A>
    using T = Data::Functor::Compose::Compose<F, G, A>;
    template <class X>
    static const auto& outer(const X& x) { return x.getCompose; }
};
template <class F, class G>
struct GenericCompose {
    template <class A>
    using T = Generics::Comp1<F, G, A>;
    template <class X>
    static const auto& outer(const X& x) { return x.unComp1; }
};

// Left i for the first part's elements, Right j for the second's; every effect of the first
// part before every effect of the second.
template <class Sh, class F, class G, class I, class J>
struct ProductMethods {
    using Index = Either<I, J>;
    // Adapts f to the first part: index 3 there reaches f as Left 3. The lambda refers to f
    // instead of copying it, so both parts share one callable and any state it carries, and f must
    // outlive the lambda.
    template <class Fn>
    static auto lefts(Fn& f) {
        return [&f](const I& i, const auto& a) { return f(Index(Left<I>{i}), a); };
    }
    template <class Fn>
    static auto rights(Fn& f) {
        // Converting to Index before the call means f sees a single index type from both parts,
        // and therefore yields a single result type for both.
        return [&f](const J& j, const auto& a) { return f(Index(Right<J>{j}), a); };
    }
    template <class Fn, class X>
    static auto imap(Fn&& f, const X& x) {
        // Mapping into named locals runs the first part's calls to f before the second's and
        // provides the type from which the new element type is read.
        auto l = FunctorWithIndexInstance<F>::imap(lefts(f), Sh::left(x));
        auto r = FunctorWithIndexInstance<G>::imap(rights(f), Sh::right(x));
        return typename Sh::template T<ElemOf<decltype(l)>>{std::move(l), std::move(r)};
    }
    template <class X, class Fn>
    static bool ieach(const X& x, Fn&& f) {
        // The short circuit carries an early stop across the parts: if f returns false inside the
        // first, the second is never visited and the result is false. True means both parts ran to
        // their end.
        return detail::eachOf<F>(Sh::left(x), lefts(f)) && detail::eachOf<G>(Sh::right(x), rights(f));
    }
    // The first part's fold <> the second's, each nested as its own container nests it.
    template <class M, class Fn, class X>
    static M ifoldMap(Fn&& f, const X& x) {
        // Computed in its own statement because C++ leaves the evaluation order of function
        // arguments unspecified; folding both inside the mappend call could run f on the second
        // part first.
        M l = FoldableWithIndexInstance<F>::template ifoldMap<M>(lefts(f), Sh::left(x));
        // mappend is called even when a part has no elements; that part's own fold result is then
        // the operand.
        return MonoidInstance<M>::mappend(l, FoldableWithIndexInstance<G>::template ifoldMap<M>(rights(f), Sh::right(x)));
    }
    // B is the element type inside the effect H: if f returns H of int, B is int and the result is
    // H of a product of ints.
    template <class H, class Fn, class X>
    static auto itraverse(Fn&& f, const X& x) {
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Index&, const ElemOf<X>&>>>;
        using R = typename Sh::template T<B>;
        // Both traversals are built in separate statements so that f is called on the first part
        // before the second. liftA2 then receives them in that same order, which is what sequences
        // the effects of H.
        auto l = TraversableWithIndexInstance<F>::template itraverse<H>(lefts(f), Sh::left(x));
        auto r = TraversableWithIndexInstance<G>::template itraverse<H>(rights(f), Sh::right(x));
        return App<H, R>(ApplicativeInstance<H>::liftA2([](App<F, B> a, App<G, B> b) { return R{std::move(a), std::move(b)}; }, std::move(l), std::move(r)));
    }
};
// Only the side present, with its wrapped indices.
template <class Sh, class F, class G, class I, class J>
struct SumMethods {
    using Index = Either<I, J>;
    using P = ProductMethods<Sh, F, G, I, J>;
    // B is worked out from f instead of from a mapped part, because only one part exists at run
    // time while the return type must cover both.
    template <class Fn, class X>
    static auto imap(Fn&& f, const X& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const Index&, const ElemOf<X>&>>;
        // The two returns must have an identical type for auto deduction to succeed; makeLeft<B>
        // and makeRight<B> both give T<B>. The side is preserved: a left value stays left.
        if (Sh::isLeft(x)) return Sh::template makeLeft<B>(FunctorWithIndexInstance<F>::imap(P::lefts(f), Sh::left(x)));
        return Sh::template makeRight<B>(FunctorWithIndexInstance<G>::imap(P::rights(f), Sh::right(x)));
    }
    template <class X, class Fn>
    static bool ieach(const X& x, Fn&& f) {
        if (Sh::isLeft(x)) return detail::eachOf<F>(Sh::left(x), P::lefts(f));
        return detail::eachOf<G>(Sh::right(x), P::rights(f));
    }
    template <class M, class Fn, class X>
    static M ifoldMap(Fn&& f, const X& x) {
        // No mappend happens at this level, since there is only one part; the result is exactly
        // the present side's fold.
        if (Sh::isLeft(x)) return FoldableWithIndexInstance<F>::template ifoldMap<M>(P::lefts(f), Sh::left(x));
        return FoldableWithIndexInstance<G>::template ifoldMap<M>(P::rights(f), Sh::right(x));
    }
    template <class H, class Fn, class X>
    static auto itraverse(Fn&& f, const X& x) {
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Index&, const ElemOf<X>&>>>;
        using R = typename Sh::template T<B>;
        // The present side is traversed in H, then fmap puts the constructor back inside the
        // effect. Spelling out App<H, R> in both branches keeps the deduced return types equal.
        if (Sh::isLeft(x))
            return App<H, R>(FunctorInstance<H>::fmap([](App<F, B> y) { return Sh::template makeLeft<B>(std::move(y)); },
                                                     TraversableWithIndexInstance<F>::template itraverse<H>(P::lefts(f), Sh::left(x))));
        return App<H, R>(FunctorInstance<H>::fmap([](App<G, B> y) { return Sh::template makeRight<B>(std::move(y)); },
                                                 TraversableWithIndexInstance<G>::template itraverse<H>(P::rights(f), Sh::right(x))));
    }
};
// (outer, inner) pairs, outer position by outer position.
template <class Sh, class F, class G, class I, class J>
struct ComposeMethods {
    using Index = std::pair<I, J>;
    template <class Fn, class X>
    static auto imap(Fn&& f, const X& x) {
        using A = ElemOf<X>;
        using B = std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>;
        // The outer map visits inner containers, not elements, and replaces each with its mapped
        // version. Naming App<G, B> as the lambda's result makes the outer element type the inner
        // container of B.
        return typename Sh::template T<B>{FunctorWithIndexInstance<F>::imap([&f](const I& i, const App<G, A>& c) {
            // The outer index i is fixed while the inner map supplies j. With position-indexed
            // containers holding [[a, b], [c]], f receives (0, 0) for a, (0, 1) for b and (1, 0)
            // for c.
            return App<G, B>(FunctorWithIndexInstance<G>::imap([&f, &i](const J& j, const A& a) { return f(Index(i, j), a); }, c));
        }, Sh::outer(x))};
    }
    template <class X, class Fn>
    static bool ieach(const X& x, Fn&& f) {
        using A = ElemOf<X>;
        // The inner loop's result is returned to the outer loop, so a false from f ends both
        // levels. Dropping that return value would stop only the current inner container.
        return detail::eachOf<F>(Sh::outer(x), [&f](const I& i, const App<G, A>& c) {
            return detail::eachOf<G>(c, [&f, &i](const J& j, const A& a) { return f(Index(i, j), a); });
        });
    }
    // The outer fold of the inner folds: the outer container's nesting over whole inner results.
    template <class M, class Fn, class X>
    static M ifoldMap(Fn&& f, const X& x) {
        using A = ElemOf<X>;
        // Each inner container is reduced to one M first, and the outer fold combines those. An
        // empty inner container still contributes its own fold result as an operand.
        return FoldableWithIndexInstance<F>::template ifoldMap<M>([&f](const I& i, const App<G, A>& c) {
            return FoldableWithIndexInstance<G>::template ifoldMap<M>([&f, &i](const J& j, const A& a) { return f(Index(i, j), a); }, c);
        }, Sh::outer(x));
    }
    template <class H, class Fn, class X>
    static auto itraverse(Fn&& f, const X& x) {
        using A = ElemOf<X>;
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>>;
        using R = typename Sh::template T<B>;
        // Traversing the outer container with an inner traversal as its callback gives H of F of G
        // of B, so the effects follow outer order and, within each position, inner order.
        auto outer = TraversableWithIndexInstance<F>::template itraverse<H>([&f](const I& i, const App<G, A>& c) {
            return App<H, App<G, B>>(TraversableWithIndexInstance<G>::template itraverse<H>([&f, &i](const J& j, const A& a) { return f(Index(i, j), a); }, c));
        }, Sh::outer(x));
        // Only the wrapper is missing at this point; fmap adds it inside H without introducing
        // further effects.
        return App<H, R>(FunctorInstance<H>::fmap([](App<F, App<G, B>> y) { return R{std::move(y)}; }, std::move(outer)));
    }
};

// Supplies the index types from the parts' functor instances, so that mapping a combination does
// not require its parts to be foldable.
template <template <class, class, class, class, class> class Methods, class Sh, class F, class G>
struct FunctorTwo : Methods<Sh, F, G, FunctorIx<F>, FunctorIx<G>> {};
// Same wiring with the foldable indices. It also backs the traversable instances; the unused
// methods it brings are templates, so their bodies are instantiated only if called.
template <template <class, class, class, class, class> class Methods, class Sh, class F, class G>
struct FoldableTwo : Methods<Sh, F, G, FoldableIx<F>, FoldableIx<G>> {};
} // namespace detail

// Each use defines three specialisations for one tag, and each applies only if both parts have the
// matching indexed instance. FoldableWithIndexDefaults has an ifoldMap too, so the
// using-declarations are needed to choose the shape-based versions; otherwise a name found in both
// bases would be ambiguous. METHODS and SHAPE are bare names looked up in detail.
#define QZ_TRAVIX_TWO_PART(TAG, METHODS, SHAPE)                                                                       \
    template <FunctorWithIndex F, FunctorWithIndex G>                                                                 \
    struct FunctorWithIndexInstance<TAG<F, G>> : detail::FunctorTwo<detail::METHODS, detail::SHAPE<F, G>, F, G> {};    \
    template <FoldableWithIndex F, FoldableWithIndex G>                                                               \
    struct FoldableWithIndexInstance<TAG<F, G>> : FoldableWithIndexDefaults<TAG<F, G>>,                               \
                                                   detail::FoldableTwo<detail::METHODS, detail::SHAPE<F, G>, F, G> {   \
        using detail::FoldableTwo<detail::METHODS, detail::SHAPE<F, G>, F, G>::ieach;                                 \
        using detail::FoldableTwo<detail::METHODS, detail::SHAPE<F, G>, F, G>::ifoldMap;                              \
    };                                                                                                                \
    template <TraversableWithIndex F, TraversableWithIndex G>                                                         \
    struct TraversableWithIndexInstance<TAG<F, G>> : detail::FoldableTwo<detail::METHODS, detail::SHAPE<F, G>, F, G> {};

// Pairs each tag with its methods and shape. The two must agree: ProductMethods calls left and
// right, SumMethods also isLeft and the makers, ComposeMethods only outer.
QZ_TRAVIX_TWO_PART(Data::Functor::Product::ProductF, ProductMethods, FunctorProduct)
QZ_TRAVIX_TWO_PART(Data::Functor::Sum::SumF, SumMethods, FunctorSum)
QZ_TRAVIX_TWO_PART(Data::Functor::Compose::ComposeF, ComposeMethods, FunctorCompose)
QZ_TRAVIX_TWO_PART(Generics::ProductF, ProductMethods, GenericProduct)
QZ_TRAVIX_TWO_PART(Generics::SumF, SumMethods, GenericSum)
QZ_TRAVIX_TWO_PART(Generics::Comp1F, ComposeMethods, GenericCompose)
#undef QZ_TRAVIX_TWO_PART

// The generic representation's leaves: Par1 holds one element at unit; U1, K1 and V1 hold
// none (V1 has no values at all); Rec1 passes its container's indices through. M1 has no
// indexed instance.
template <>
struct FunctorWithIndexInstance<Generics::Par1F> {
    using Index = Unit;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Generics::Par1<A>& x) {
        return Generics::Par1<std::decay_t<std::invoke_result_t<Fn&, Unit, const A&>>>{f(Unit{}, x.unPar1)};
    }
};
template <>
struct FoldableWithIndexInstance<Generics::Par1F> : FoldableWithIndexDefaults<Generics::Par1F> {
    using Index = Unit;
    template <class A, class Fn>
    static bool ieach(const Generics::Par1<A>& x, Fn&& f) {
        // The callback's answer is the whole result, so a stop requested here also stops an
        // enclosing product or composition.
        return f(Unit{}, x.unPar1);
    }
    // The one value alone: the monoid's operations are not used.
    template <class M, class Fn, class A>
    static M ifoldMap(Fn&& f, const Generics::Par1<A>& x) {
        return M(f(Unit{}, x.unPar1));
    }
};
template <>
struct TraversableWithIndexInstance<Generics::Par1F> {
    using Index = Unit;
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const Generics::Par1<A>& x) {
        // Reuses the plain traversal by fixing the index to Unit, leaving how the result is
        // rebuilt inside H to the unindexed instance.
        return TraversableInstance<Generics::Par1F>::template traverse<H>([&f](const A& a) { return f(Unit{}, a); }, x);
    }
};


// All behaviour comes from the shared no-element bases, so a change to them affects U1, V1, K1 and
// Constant together.
template <>
struct FunctorWithIndexInstance<Generics::U1F> : detail::NoElementFunctor<Generics::U1F> {};
template <>
struct FoldableWithIndexInstance<Generics::U1F> : detail::NoElementFoldable<Generics::U1F> {};
template <>
struct TraversableWithIndexInstance<Generics::U1F> : detail::NoElementTraversable<Generics::U1F> {};
template <>
struct FunctorWithIndexInstance<Generics::V1F> : detail::NoElementFunctor<Generics::V1F> {};
template <>
struct FoldableWithIndexInstance<Generics::V1F> : detail::NoElementFoldable<Generics::V1F> {};
template <>
struct TraversableWithIndexInstance<Generics::V1F> : detail::NoElementTraversable<Generics::V1F> {};
template <class I, class Cn>
struct FunctorWithIndexInstance<Generics::K1F<I, Cn>> : detail::NoElementFunctor<Generics::K1F<I, Cn>> {};
template <class I, class Cn>
struct FoldableWithIndexInstance<Generics::K1F<I, Cn>> : detail::NoElementFoldable<Generics::K1F<I, Cn>> {};
template <class I, class Cn>
struct TraversableWithIndexInstance<Generics::K1F<I, Cn>> : detail::NoElementTraversable<Generics::K1F<I, Cn>> {};

template <FunctorWithIndex F>
struct FunctorWithIndexInstance<Generics::Rec1F<F>> {
    using Index = detail::FunctorIx<F>;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Generics::Rec1<F, A>& x) {
        // Held in a local because its type tells which element type the rebuilt Rec1 has.
        auto y = FunctorWithIndexInstance<F>::imap(std::forward<Fn>(f), x.unRec1);
        return Generics::Rec1<F, ElemOf<decltype(y)>>{std::move(y)};
    }
};
template <FoldableWithIndex F>
struct FoldableWithIndexInstance<Generics::Rec1F<F>> : FoldableWithIndexDefaults<Generics::Rec1F<F>> {
    using Index = detail::FoldableIx<F>;
    template <class A, class Fn>
    static bool ieach(const Generics::Rec1<F, A>& x, Fn&& f) {
        // Returning the inner loop's result keeps early stopping intact through the wrapper.
        return detail::eachOf<F>(x.unRec1, std::forward<Fn>(f));
    }
    template <class M, class Fn, class A>
    static M ifoldMap(Fn&& f, const Generics::Rec1<F, A>& x) {
        return FoldableWithIndexInstance<F>::template ifoldMap<M>(std::forward<Fn>(f), x.unRec1);
    }
};
template <TraversableWithIndex F>
struct TraversableWithIndexInstance<Generics::Rec1F<F>> {
    using Index = detail::FoldableIx<F>;
    // B is derived by calling f with the foldable index, while f is actually called by F's
    // traversable instance; the two must agree on the index type or the fmap below will not match.
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const Generics::Rec1<F, A>& x) {
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>>;
        return App<H, Generics::Rec1<F, B>>(FunctorInstance<H>::fmap([](App<F, B> y) { return Generics::Rec1<F, B>{std::move(y)}; },
                                                                   TraversableWithIndexInstance<F>::template itraverse<H>(std::forward<Fn>(f), x.unRec1)));
    }
};

// Backwards: f's indices, order and effects, unchanged.
template <FunctorWithIndex F>
struct FunctorWithIndexInstance<Control::Applicative::Backwards::BackwardsF<F>> {
    using Index = detail::FunctorIx<F>;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Control::Applicative::Backwards::Backwards<F, A>& x) {
        // Maps the wrapped container directly; the reversal of effects that Backwards brings to
        // its applicative plays no part in indexed operations.
        auto y = FunctorWithIndexInstance<F>::imap(std::forward<Fn>(f), x.forwards);
        return Control::Applicative::Backwards::Backwards<F, ElemOf<decltype(y)>>{std::move(y)};
    }
};
template <FoldableWithIndex F>
struct FoldableWithIndexInstance<Control::Applicative::Backwards::BackwardsF<F>> : FoldableWithIndexDefaults<Control::Applicative::Backwards::BackwardsF<F>> {
    using Index = detail::FoldableIx<F>;
    template <class A, class Fn>
    static bool ieach(const Control::Applicative::Backwards::Backwards<F, A>& x, Fn&& f) {
        return detail::eachOf<F>(x.forwards, std::forward<Fn>(f));
    }
    template <class M, class Fn, class A>
    static M ifoldMap(Fn&& f, const Control::Applicative::Backwards::Backwards<F, A>& x) {
        // Delegating to the inner ifoldMap, instead of the default, preserves the way that
        // container groups its combinations.
        return FoldableWithIndexInstance<F>::template ifoldMap<M>(std::forward<Fn>(f), x.forwards);
    }
};
template <TraversableWithIndex F>
struct TraversableWithIndexInstance<Control::Applicative::Backwards::BackwardsF<F>> {
    using Index = detail::FoldableIx<F>;
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const Control::Applicative::Backwards::Backwards<F, A>& x) {
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>>;
        // The wrapper is restored by fmap inside H, so the effects are precisely those of the
        // inner traversal, in its order.
        return App<H, Control::Applicative::Backwards::Backwards<F, B>>(FunctorInstance<H>::fmap(
            [](App<F, B> y) { return Control::Applicative::Backwards::Backwards<F, B>{std::move(y)}; },
            TraversableWithIndexInstance<F>::template itraverse<H>(std::forward<Fn>(f), x.forwards)));
    }
};

// IdentityT m: m's indices, order and effects.
template <FunctorWithIndex M>
struct FunctorWithIndexInstance<Control::Monad::Trans::Identity::IdentityTm<M>> {
    using Index = detail::FunctorIx<M>;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Control::Monad::Trans::Identity::IdentityT<M, A>& x) {
        // The result keeps M as its container; only the element type changes.
        auto y = FunctorWithIndexInstance<M>::imap(std::forward<Fn>(f), x.runIdentityT);
        return Control::Monad::Trans::Identity::IdentityT<M, ElemOf<decltype(y)>>{std::move(y)};
    }
};
template <FoldableWithIndex M>
struct FoldableWithIndexInstance<Control::Monad::Trans::Identity::IdentityTm<M>>
    : FoldableWithIndexDefaults<Control::Monad::Trans::Identity::IdentityTm<M>> {
    using Index = detail::FoldableIx<M>;
    template <class A, class Fn>
    static bool ieach(const Control::Monad::Trans::Identity::IdentityT<M, A>& x, Fn&& f) {
        return detail::eachOf<M>(x.runIdentityT, std::forward<Fn>(f));
    }
    // The monoid is called Mo because M already names the wrapped container here.
    template <class Mo, class Fn, class A>
    static Mo ifoldMap(Fn&& f, const Control::Monad::Trans::Identity::IdentityT<M, A>& x) {
        return FoldableWithIndexInstance<M>::template ifoldMap<Mo>(std::forward<Fn>(f), x.runIdentityT);
    }
};
template <TraversableWithIndex M>
struct TraversableWithIndexInstance<Control::Monad::Trans::Identity::IdentityTm<M>> {
    using Index = detail::FoldableIx<M>;
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const Control::Monad::Trans::Identity::IdentityT<M, A>& x) {
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>>;
        using T = Control::Monad::Trans::Identity::IdentityT<M, B>;
        return App<H, T>(FunctorInstance<H>::fmap([](App<M, B> y) { return T{std::move(y)}; },
                                                  TraversableWithIndexInstance<M>::template itraverse<H>(std::forward<Fn>(f), x.runIdentityT)));
    }
};

// ReaderT e m, imap only: a reader that, run with environment k, runs the given one with k and
// maps m's container with the index (k, i). Each run with an environment runs the reader afresh.
template <class R, FunctorWithIndex M>
struct FunctorWithIndexInstance<Control::Monad::Trans::Reader::ReaderTm<R, M>> {
    using Index = std::pair<R, detail::FunctorIx<M>>;
    // f is taken by value, unlike in the other imaps, because the reader returned here is run
    // after this call has ended and needs its own callable.
    template <class Fn, class A>
    static auto imap(Fn f, const Control::Monad::Trans::Reader::ReaderT<R, M, A>& x) {
        using I = detail::FunctorIx<M>;
        using B = std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>;
        // Nothing runs yet: f and a copy of x are stored until an environment arrives. The closure
        // is not mutable, so f is called as a const object and must allow that.
        return Control::Monad::Trans::Reader::ReaderT<R, M, B>{[f = std::move(f), x](const R& k) {
            // With environment 5, an element at inner index 2 reaches f with the index (5, 2).
            return FunctorWithIndexInstance<M>::imap([&f, &k](const I& i, const A& a) { return f(Index(k, i), a); }, x.runReaderT(k));
        }};
    }
};

// Reverse: f's positions and indices; folds and effects from the last element to the first.
template <FunctorWithIndex F>
struct FunctorWithIndexInstance<Data::Functor::Reverse::ReverseF<F>> {
    using Index = detail::FunctorIx<F>;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Data::Functor::Reverse::Reverse<F, A>& x) {
        // Mapping is not reversed: f is called in the order of F's own imap, and elements stay
        // where they were.
        auto y = FunctorWithIndexInstance<F>::imap(std::forward<Fn>(f), x.getReverse);
        return Data::Functor::Reverse::Reverse<F, ElemOf<decltype(y)>>{std::move(y)};
    }
};
template <FoldableWithIndex F>
struct FoldableWithIndexInstance<Data::Functor::Reverse::ReverseF<F>> : FoldableWithIndexDefaults<Data::Functor::Reverse::ReverseF<F>> {
    using Index = detail::FoldableIx<F>;
    template <class A, class Fn>
    static bool ieach(const Data::Functor::Reverse::Reverse<F, A>& x, Fn&& f) {
        // Indices have to be gathered first, since they are produced front to back but needed back
        // to front. Each entry pairs an index with a pointer to its element.
        return detail::withEntries<F>(x.getReverse, [&f](const auto& ps) {
            // The test happens before the decrement, so three entries are visited as 2, 1, 0 and
            // an empty container skips the loop and returns true, with no unsigned wraparound used
            // as a position.
            for (std::size_t k = ps.size(); k-- > 0;)
                if (!f(static_cast<const Index&>(ps[k].first), *ps[k].second)) return false;
            return true;
        });
    }
    // f's fold under Dual: every combination f's fold makes, with its operands swapped. A monoid
    // that appends in place (its grouping unseen) takes the elements last to first instead.
    template <class M, class Fn, class A>
    static M ifoldMap(Fn&& f, const Data::Functor::Reverse::Reverse<F, A>& x) {
        // Chosen at compile time by whether the monoid offers appendTo. That path uses the default
        // fold of this reversed instance, not F's own fold.
        if constexpr (requires(M& a, const M& b) { MonoidInstance<M>::appendTo(a, b); }) {
            return FoldableWithIndexDefaults<Data::Functor::Reverse::ReverseF<F>>::template ifoldMap<M>(std::forward<Fn>(f), x);
        } else {
            using D = Data::Monoid::Dual<M>;
            // Dual swaps the operands of each append, so a fold grouped as a <> (b <> c) comes out
            // as (c <> b) <> a: reversed order with the grouping mirrored. The final getDual takes
            // the plain M back out.
            return FoldableWithIndexInstance<F>::template ifoldMap<D>([&f](const Index& i, const A& a) { return D{M(f(i, a))}; }, x.getReverse)
                .getDual;
        }
    }
};
template <TraversableWithIndex F>
struct TraversableWithIndexInstance<Data::Functor::Reverse::ReverseF<F>> {
    using Index = detail::FoldableIx<F>;
    // The indices in f's order go with the elements into the plain reversed traversal.
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const Data::Functor::Reverse::Reverse<F, A>& x) {
        std::vector<Index> ixs;
        // A first pass over the wrapped container copies every index; returning true each time
        // keeps it from stopping early, which would leave ixs shorter than the elements.
        detail::eachOf<F>(x.getReverse, [&ixs](const Index& i, const A&) {
            ixs.push_back(i);
            return true;
        });
        // next starts at the count and is decremented before use, so three elements take ixs[2],
        // ixs[1], ixs[0]. This matches only if the plain traversal calls the function once per
        // element, last first. The lambda is mutable because the counter lives in it.
        return TraversableInstance<Data::Functor::Reverse::ReverseF<F>>::template traverse<H>(
            [&f, &ixs, next = ixs.size()](const A& a) mutable { return f(ixs[--next], a); }, x);
    }
};

// Constant e: no element.
template <class E>
struct FunctorWithIndexInstance<Partial<Data::Functor::Constant::ConstantF, E>> : detail::NoElementFunctor<Partial<Data::Functor::Constant::ConstantF, E>> {};
// E is an ordinary stored value, so it is left unconstrained, and folding never passes it to the
// callback.
template <class E>
struct FoldableWithIndexInstance<Partial<Data::Functor::Constant::ConstantF, E>> : detail::NoElementFoldable<Partial<Data::Functor::Constant::ConstantF, E>> {};
template <class E>
struct TraversableWithIndexInstance<Partial<Data::Functor::Constant::ConstantF, E>> : detail::NoElementTraversable<Partial<Data::Functor::Constant::ConstantF, E>> {};

} // namespace qz::WithIndex
