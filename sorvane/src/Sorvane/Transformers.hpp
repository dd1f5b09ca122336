/*
 * Supplies filtering for wrapped containers by unwrapping the argument, handing the work to an
 * instance for what is inside and wrapping the answer again. For Backwards, IdentityT and Reverse,
 * PassThrough does this for the pure filters, while WitherThrough or ReverseOps does it for the
 * effectful ones, re-wrapping with fmap because the new structure sits inside the caller's action.
 * MaybeTOps differs: it maps or traverses the outer structure and filters each optional value. No
 * state is kept between calls, and the specialisations at the end only choose which of these
 * operation structs serves a wrapper and under which constraints.
 */
#pragma once
// The filtering instances of the transformer wrappers over a container F: IdentityT and
// Backwards pass every operation through to F and re-wrap (Backwards runs F's effects in F's
// order; its applicative's reversal concerns combining actions, not traversing); Reverse
// filters as F does but runs F's withers in the Backwards applicative of the caller's
// applicative, so the effects come in the reverse of F's order while indices and positions
// stay F's; MaybeT filters inside its optional values and never removes a position of F.
// IdentityT and MaybeT wrap the actions of a monad tag M; F is the constructor of M's
// actions (std::optional for MaybeM).
#include "Control/Applicative/Backwards.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Maybe.hpp"
#include "Data/Functor/Reverse.hpp"
#include "Sorvane/Classes.hpp"
#include "Sorvane/Instances.hpp"
#include "WithIndex/Combinators.hpp"

#include <optional>
#include <utility>

namespace qz::Sorvane {

namespace detail {
// Pass-through to F: Unwrap gives the F structure, Wrap<X> re-wraps one.
template <class F, class Unwrap, template <class> class Wrap>
struct PassThrough {
    // The element type is read from the finished F structure and not from the argument, since
    // mapMaybe can change it: a function from int to an optional string turns Wrap<int> into
    // Wrap<std::string>.
    template <class X>
    static auto wrap(X x) {
        return Wrap<ElemIn<F, X>>{std::move(x)};
    }
    // M must be named by the caller, as it cannot be deduced from the action's type here. Only the
    // result inside the action is wrapped; the effects pass through fmap unchanged.
    template <class M, class X>
    static auto rewrap(X&& action) {
        return FunctorInstance<M>::fmap([](const auto& r) { return wrap(r); },
                                        std::forward<X>(action));
    }
    template <class Fn, class X>
    static auto mapMaybe(Fn&& h, const X& x) {
        return wrap(FilterableInstance<F>::mapMaybe(std::forward<Fn>(h), Unwrap{}(x)));
    }
    template <class X>
    static auto catMaybes(const X& x) {
        return wrap(FilterableInstance<F>::catMaybes(Unwrap{}(x)));
    }
    template <class P, class X>
    static X filter(P&& p, const X& x) {
        return wrap(FilterableInstance<F>::filter(std::forward<P>(p), Unwrap{}(x)));
    }
    template <class X>
    static X drain(const X& x) {
        return wrap(FilterableInstance<F>::drain(Unwrap{}(x)));
    }
    template <class Fn, class X>
    static auto imapMaybe(Fn&& h, const X& x) {
        return wrap(FilterableWithIndexInstance<F>::imapMaybe(std::forward<Fn>(h), Unwrap{}(x)));
    }
    template <class P, class X>
    static X ifilter(P&& p, const X& x) {
        return wrap(FilterableWithIndexInstance<F>::ifilter(std::forward<P>(p), Unwrap{}(x)));
    }
};
struct GetForwards {
    template <class X>
    const auto& operator()(const X& x) const {
        return x.forwards;
    }
};
struct GetReverse {
    template <class X>
    const auto& operator()(const X& x) const {
        return x.getReverse;
    }
};
template <class F>
struct BackwardsOf {
    template <class A>
    using T = Control::Applicative::Backwards::Backwards<F, A>;
};
struct GetIdentityT {
    template <class X>
    const auto& operator()(const X& x) const {
        return x.runIdentityT;
    }
};
template <class M>
struct IdentityTOf {
    template <class A>
    using T = Control::Monad::Trans::Identity::IdentityT<M, A>;
};
// Recovers the constructor F from the monad tag M by forming M's action type at a sample element
// type and taking its tag; int is only a probe and no int value is made.
template <class M>
using ActionsOf = TagOf<App<M, int>>;

// MaybeT: each position's optional value filtered in place.
template <class M>
struct MaybeTOps {
    using F = ActionsOf<M>;
    // Here the elements of F are optionals, so the wrapper's element type is one layer further in:
    // an F of std::optional<int> becomes MaybeT<M, int>.
    template <class X>
    static auto wrap(X x) {
        using A = typename ElemIn<F, X>::value_type;
        return Control::Monad::Trans::Maybe::MaybeT<M, A>{std::move(x)};
    }
    // fmap over F cannot add or drop positions, so a rejected value leaves an empty optional where
    // it stood. With a list as F, doubling only the values above 2 turns [Just 1, Nothing, Just 4]
    // into [Nothing, Nothing, Just 8].
    template <class Fn, class X>
    static auto mapMaybe(Fn h, const X& x) {
        return wrap(FunctorInstance<F>::fmap(
            [h](const auto& m) { return FilterableInstance<MaybeF>::mapMaybe(h, m); },
            x.runMaybeT));
    }
    template <class X>
    static auto catMaybes(const X& x) {
        return wrap(FunctorInstance<F>::fmap(
            [](const auto& m) { return FilterableInstance<MaybeF>::catMaybes(m); }, x.runMaybeT));
    }
    template <class P, class X>
    static X filter(P p, const X& x) {
        return wrap(FunctorInstance<F>::fmap(
            [p](const auto& m) { return FilterableInstance<MaybeF>::filter(p, m); }, x.runMaybeT));
    }
    template <class X>
    static X drain(const X& x) {
        return wrap(FunctorInstance<F>::fmap(
            [](const auto& m) { return FilterableInstance<MaybeF>::drain(m); }, x.runMaybeT));
    }
    // traverse<G> visits F's positions and runs MaybeF's wither at each, so h's effects are
    // combined by G in the order of F's traversal, and a position that is already empty has no
    // value to give h. The wrapper goes on last, through fmap, because the rebuilt F exists only
    // as G's result.
    template <class G, class Fn, class T>
    static auto wither(Fn h, const T& t) {
        return FunctorInstance<G>::fmap(
            [](const auto& r) { return wrap(r); },
            TraversableInstance<F>::template traverse<G>(
                [h](const auto& m) { return SorvaneInstance<MaybeF>::template wither<G>(h, m); },
                t.runMaybeT));
    }
    template <class G, class Fn, class T>
    static auto witherM(Fn h, const T& t) {
        return wither<G>(std::move(h), t);
    }
    template <class G, class P, class T>
    static auto filterA(P p, const T& t) {
        return SorvaneDefaults<Control::Monad::Trans::Maybe::MaybeTm<M>>::template filterA<G>(
            std::move(p), t);
    }
    template <class G, class R, class Fn, class T>
    static auto witherMap(R&& r, Fn h, const T& t) {
        return FunctorInstance<G>::fmap(std::forward<R>(r), wither<G>(std::move(h), t));
    }
};

template <class F>
struct ReverseOf {
    template <class A>
    using T = Data::Functor::Reverse::Reverse<F, A>;
};

// Every wither of F, routed through and re-wrapped in the caller's applicative.
template <class F, class Base>
struct WitherThrough : Base {
    // F's wither yields an M action of a bare F structure, and rewrap puts the wrapper on that
    // result. Base's Get picks the field to read, so this one body serves Backwards and IdentityT
    // alike.
    template <class M, class Fn, class T>
    static auto wither(Fn&& h, const T& t) {
        return Base::template rewrap<M>(
            SorvaneInstance<F>::template wither<M>(std::forward<Fn>(h), typename Base::Get{}(t)));
    }
    template <class M, class Fn, class T>
    static auto witherM(Fn&& h, const T& t) {
        return Base::template rewrap<M>(
            SorvaneInstance<F>::template witherM<M>(std::forward<Fn>(h), typename Base::Get{}(t)));
    }
    template <class M, class P, class T>
    static auto filterA(P&& p, const T& t) {
        return Base::template rewrap<M>(
            SorvaneInstance<F>::template filterA<M>(std::forward<P>(p), typename Base::Get{}(t)));
    }
    // F's own witherMap is not used, because it would hand r a bare F structure. Going through the
    // wither above lets r see the wrapped type that callers work with.
    template <class M, class R, class Fn, class T>
    static auto witherMap(R&& r, Fn&& h, const T& t) {
        return FunctorInstance<M>::fmap(std::forward<R>(r), wither<M>(std::forward<Fn>(h), t));
    }
    template <class M, class Fn, class T>
    static auto iwither(Fn&& h, const T& t) {
        return Base::template rewrap<M>(SorvaneWithIndexInstance<F>::template iwither<M>(
            std::forward<Fn>(h), typename Base::Get{}(t)));
    }
    template <class M, class Fn, class T>
    static auto iwitherM(Fn&& h, const T& t) {
        return Base::template rewrap<M>(SorvaneWithIndexInstance<F>::template iwitherM<M>(
            std::forward<Fn>(h), typename Base::Get{}(t)));
    }
    template <class M, class P, class T>
    static auto ifilterA(P&& p, const T& t) {
        return Base::template rewrap<M>(SorvaneWithIndexInstance<F>::template ifilterA<M>(
            std::forward<P>(p), typename Base::Get{}(t)));
    }
};
// PassThrough takes the getter as a template parameter, which a derived struct cannot name;
// republishing it as Get lets WitherThrough read it from its Base.
template <class F, class Get_, template <class> class Wrap>
struct PassThroughWith : PassThrough<F, Get_, Wrap> {
    using Get = Get_;
};
template <class F>
using BackwardsOps = WitherThrough<F, PassThroughWith<F, GetForwards, BackwardsOf<F>::template T>>;
template <class M>
using IdentityTOps =
    WitherThrough<ActionsOf<M>,
                  PassThroughWith<ActionsOf<M>, GetIdentityT, IdentityTOf<M>::template T>>;

// Reverse: F's withers in the Backwards applicative of M, so M sees the effects last to first.
template <class F>
struct ReverseOps : PassThroughWith<F, GetReverse, ReverseOf<F>::template T> {
    using Base = PassThroughWith<F, GetReverse, ReverseOf<F>::template T>;
    template <class M>
    using BW = Control::Applicative::Backwards::BackwardsF<M>;
    template <class M, class Act>
    static auto backwards(Act act) {
        return Control::Applicative::Backwards::Backwards<M, ElemIn<M, Act>>{std::move(act)};
    }
    // With the list [1, 2, 3] inside and an h that logs its argument and rejects 2, the log reads
    // 3, 2, 1 while the result is still [1, 3]: only the combining of actions is reversed, not the
    // placing of results. Reading r.forwards steps out of Backwards into a plain M action, which
    // must happen before rewrap<M>, since that maps with M's functor.
    template <class M, class Fn, class T>
    static auto wither(Fn h, const T& t) {
        auto r = SorvaneInstance<F>::template wither<BW<M>>(
            [h](const auto& a) { return backwards<M>(h(a)); }, t.getReverse);
        return Base::template rewrap<M>(std::move(r.forwards));
    }
    template <class M, class Fn, class T>
    static auto witherM(Fn h, const T& t) {
        return wither<M>(std::move(h), t);
    }
    template <class M, class P, class T>
    static auto filterA(P p, const T& t) {
        auto r = SorvaneInstance<F>::template filterA<BW<M>>(
            [p](const auto& a) { return backwards<M>(p(a)); }, t.getReverse);
        return Base::template rewrap<M>(std::move(r.forwards));
    }
    template <class M, class R, class Fn, class T>
    static auto witherMap(R&& r, Fn h, const T& t) {
        return FunctorInstance<M>::fmap(std::forward<R>(r), wither<M>(std::move(h), t));
    }
    // The index reaches h just as F supplies it; only the returned action is wrapped. For a list
    // of three numbered from 0, the effects come for indices 2, 1, 0.
    template <class M, class Fn, class T>
    static auto iwither(Fn h, const T& t) {
        auto r = SorvaneWithIndexInstance<F>::template iwither<BW<M>>(
            [h](const auto& i, const auto& a) { return backwards<M>(h(i, a)); }, t.getReverse);
        return Base::template rewrap<M>(std::move(r.forwards));
    }
    template <class M, class Fn, class T>
    static auto iwitherM(Fn h, const T& t) {
        return iwither<M>(std::move(h), t);
    }
    template <class M, class P, class T>
    static auto ifilterA(P p, const T& t) {
        auto r = SorvaneWithIndexInstance<F>::template ifilterA<BW<M>>(
            [p](const auto& i, const auto& a) { return backwards<M>(p(i, a)); }, t.getReverse);
        return Base::template rewrap<M>(std::move(r.forwards));
    }
};
} // namespace detail

// The same BackwardsOps serves all four Backwards instances. Members of a class template are
// instantiated only when used, so an F that is merely Filterable can inherit the withers without
// having a Sorvane instance, as long as nothing calls them.
template <Filterable F>
struct FilterableInstance<Control::Applicative::Backwards::BackwardsF<F>>
    : detail::BackwardsOps<F> {};
template <Sorvane F>
struct SorvaneInstance<Control::Applicative::Backwards::BackwardsF<F>> : detail::BackwardsOps<F> {};
template <FilterableWithIndex F>
struct FilterableWithIndexInstance<Control::Applicative::Backwards::BackwardsF<F>>
    : detail::BackwardsOps<F> {};
template <SorvaneWithIndex F>
struct SorvaneWithIndexInstance<Control::Applicative::Backwards::BackwardsF<F>>
    : detail::BackwardsOps<F> {};

template <Filterable F>
struct FilterableInstance<Data::Functor::Reverse::ReverseF<F>> : detail::ReverseOps<F> {};
template <Sorvane F>
struct SorvaneInstance<Data::Functor::Reverse::ReverseF<F>> : detail::ReverseOps<F> {};
template <FilterableWithIndex F>
struct FilterableWithIndexInstance<Data::Functor::Reverse::ReverseF<F>> : detail::ReverseOps<F> {};
template <SorvaneWithIndex F>
struct SorvaneWithIndexInstance<Data::Functor::Reverse::ReverseF<F>> : detail::ReverseOps<F> {};

// The constraint is placed on the constructor of M's actions and not on the tag M, because the
// filtering is done by that constructor's instance.
template <class M>
requires Filterable<detail::ActionsOf<M>>
struct FilterableInstance<Control::Monad::Trans::Identity::IdentityTm<M>>
    : detail::IdentityTOps<M> {
};
template <class M>
requires Sorvane<detail::ActionsOf<M>>
struct SorvaneInstance<Control::Monad::Trans::Identity::IdentityTm<M>> : detail::IdentityTOps<M> {
};

// The indexed forms take the wrapper's own indexed mapping and traversal (M's indices).
template <class M>
requires FilterableWithIndex<detail::ActionsOf<M>> &&
         WithIndex::FunctorWithIndex<Control::Monad::Trans::Identity::IdentityTm<M>>
struct FilterableWithIndexInstance<Control::Monad::Trans::Identity::IdentityTm<M>>
    : detail::IdentityTOps<M> {
};
template <class M>
requires SorvaneWithIndex<detail::ActionsOf<M>> &&
         WithIndex::TraversableWithIndex<Control::Monad::Trans::Identity::IdentityTm<M>>
struct SorvaneWithIndexInstance<Control::Monad::Trans::Identity::IdentityTm<M>>
    : detail::IdentityTOps<M> {
};

// F needs only to be a Functor: what gets filtered is the optional at each position, so F itself
// may have no filter.
template <class M>
requires qz::Functor<detail::ActionsOf<M>>
struct FilterableInstance<Control::Monad::Trans::Maybe::MaybeTm<M>> : detail::MaybeTOps<M> {
};
template <class M>
requires qz::Traversable<detail::ActionsOf<M>>
struct SorvaneInstance<Control::Monad::Trans::Maybe::MaybeTm<M>> : detail::MaybeTOps<M> {
};

} // namespace qz::Sorvane
