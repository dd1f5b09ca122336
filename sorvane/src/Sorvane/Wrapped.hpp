/*
 * Wraps a container so that it can be filtered using nothing but its fold and its pure, <|> and
 * empty. The unindexed filters each turn their argument into a step that answers with an optional;
 * rebuildFold runs that step over the container and joins what is kept, choosing between a vector
 * pass, a lazy fold and a strict fold by the type of F. Indexed filters follow the same plan
 * through F's indexed folds. The remaining instances unwrap, call F's instance and wrap again, so
 * mapping and traversing keep F's shape, whereas filtering builds a new structure from the
 * survivors alone.
 */
#pragma once
// WrappedFoldable: the filtering classes for any container F that folds and has an
// alternative structure, even without a filter of its own. A filter is F's right fold over
// the wrapped container, rebuilding from the survivors y1 ... yn as pure y1 <|> (pure y2 <|>
// (... <|> empty)) with F's own pure, <|> and empty: lazily where F's values can be deferred,
// in one pass over finite lists. Functor (fmap and <$), every fold, Traversable, Applicative,
// Alternative and the indexed map, fold and traversal pass through to F.
#include "Sorvane/Classes.hpp"
#include "WithIndex/Classes.hpp"
#include "qz/Foldable.hpp"
#include "qz/Lazy.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Sorvane {

template <class F, class A>
struct WrappedFoldable {
    App<F, A> unwrapFoldable;
    friend bool operator==(const WrappedFoldable&, const WrappedFoldable&) = default;
};
template <class F>
struct WrappedFoldableF {
    template <class A>
    using apply = WrappedFoldable<F, A>;
};
// F has to be given explicitly because it cannot be deduced from the argument; the element type is
// then read from x. Callers such as fmap and pure below convert to App<F, ...> first, so what
// arrives has the container's own type whatever F's function returned.
template <class F, class X>
auto WrapFilterable(X x) {
    return WrappedFoldable<F, ElemIn<F, X>>{std::move(x)};
}

namespace detail {
// A container whose values may be left to be computed on demand (a lazy list).
template <class R>
concept Deferrable = requires { R::defer([] { return R(); }); };

// pure y1 <|> (pure y2 <|> (... <|> empty)) from the survivors in fold order.
template <class F, class A>
App<F, A> rebuildAlt(std::vector<A>&& ys) {
    if constexpr (std::is_same_v<F, ListF>) {
        // Finite lists join by concatenation, so the rebuilt list is the survivors in order;
        // joining one at a time from the right would copy the rest at every survivor.
        return std::move(ys);
    } else {
        // Starting from empty means that no survivors gives empty and that the last survivor is
        // joined first. For two survivors a and b the steps are pure b <|> empty, then pure a <|>
        // that, which is the right nesting.
        App<F, A> acc = AlternativeInstance<F>::template empty<A>();
        // The test reads k before lowering it, so the body sees size - 1 down to 0 and an empty
        // vector never enters the loop, although k is unsigned.
        for (std::size_t k = ys.size(); k-- > 0;)
            acc = AlternativeInstance<F>::alt(
                App<F, A>(ApplicativeInstance<F>::pure(std::move(ys[k]))), acc);
        return acc;
    }
}
// F's right fold of the wrapped container from empty, pick(a) deciding what each element
// leaves: pure y <|> the rest for Just y, the rest alone for Nothing. Over a container whose
// values can be deferred the fold is F's lazy right fold and every rest is left deferred
// until <|> demands it, so the result is produced on demand (an endless list filters from
// the front); over finite lists it is one pass.
// One step of the lazy rebuilding fold: pure y <|> the rest, the rest still deferred, for a
// survivor; the rest itself otherwise.
template <class F, class R, class C>
R rebuildStep(std::optional<C>&& kept, const Lazy<R>& rest) {
    // The rest is handed over unevaluated; forcing it here would run the fold to its end before
    // the first survivor came out. The closure copies rest because it may be called long after
    // this step has returned.
    if (kept)
        return AlternativeInstance<F>::alt(R(ApplicativeInstance<F>::pure(std::move(*kept))),
                                           R::defer([rest] { return *rest; }));
    // A rejected element puts nothing in front, so the answer is the rest itself and it has to be
    // demanded now. Filtering 1, 2, 3, ... for multiples of 5 therefore walks past 1 to 4 before
    // the first survivor appears, and demanding a survivor that an endless list does not have
    // never returns.
    return *rest;
}
template <class F, class C, class A, class Pick>
App<F, C> rebuildFold(const App<F, A>& xs, Pick pick) {
    using R = App<F, C>;
    if constexpr (std::is_same_v<F, ListF>) {
        std::vector<C> ys;
        // Each element leaves at most one survivor, so the input's size is an upper bound and
        // push_back never has to reallocate.
        ys.reserve(xs.size());
        for (const A& a : xs)
            if (auto r = pick(a)) ys.push_back(std::move(*r));
        return ys;
    } else if constexpr (Deferrable<R>) {
        // The container and pick are captured by value, and pick is copied again into the step,
        // because the fold runs only when the result is demanded, by which time the caller's
        // arguments may be gone.
        return R::defer([xs, pick = std::move(pick)] {
            return FoldableInstance<F>::foldrLazy(
                [pick](const A& a, Lazy<R> rest) -> R { return rebuildStep<F>(pick(a), rest); },
                Lazy<R>::ready(AlternativeInstance<F>::template empty<C>()), xs);
        });
    } else {
        // The strict case works from the right, so rest already holds the rebuilt survivors that
        // follow a. For F = MaybeF and Just 5, keeping 5 gives pure 5 <|> empty, which is Just 5,
        // and rejecting it gives empty. pick is borrowed here, which relies on foldr being
        // finished with the step once it returns.
        return FoldableInstance<F>::foldr(
            [&pick](const A& a, R rest) -> R {
                if (auto r = pick(a))
                    return AlternativeInstance<F>::alt(
                        R(ApplicativeInstance<F>::pure(std::move(*r))), std::move(rest));
                return rest;
            },
            R(AlternativeInstance<F>::template empty<C>()), xs);
    }
}
template <class F>
struct WrappedOps {
    // The element type C is read from g's return type, so g must return an optional. g is copied
    // into the step and called there as const, so a function object with only a non-const call
    // operator will not compile.
    template <class Fn, class X>
    static auto mapMaybe(Fn&& g, const X& x) {
        using A = ElemIn<F, decltype(x.unwrapFoldable)>;
        using C = typename std::decay_t<std::invoke_result_t<Fn&, const A&>>::value_type;
        return WrappedFoldable<F, C>{rebuildFold<F, C, A>(
            x.unwrapFoldable, [g = std::decay_t<Fn>(std::forward<Fn>(g))](const A& a) {
                return std::optional<C>(g(a));
            })};
    }
    template <class X>
    static auto catMaybes(const X& x) {
        using M = ElemIn<F, decltype(x.unwrapFoldable)>;
        using C = typename M::value_type;
        return WrappedFoldable<F, C>{
            rebuildFold<F, C, M>(x.unwrapFoldable, [](const M& m) { return m; })};
    }
    template <class P, class X>
    static X filter(P&& p, const X& x) {
        using A = ElemOf<X>;
        return X{rebuildFold<F, A, A>(x.unwrapFoldable,
                                      [p = std::decay_t<P>(std::forward<P>(p))](const A& a) {
                                          return p(a) ? std::optional<A>(a) : std::nullopt;
                                      })};
    }
    template <class X>
    static X drain(const X& x) {
        using A = ElemOf<X>;
        return X{rebuildFold<F, A, A>(x.unwrapFoldable,
                                      [](const A&) { return std::optional<A>(); })};
    }
    template <class Fn, class X>
    static auto imapMaybe(Fn&& g, const X& x) {
        using A = ElemOf<X>;
        using I = WithIndex::IndexOf<F>;
        using C = typename std::decay_t<std::invoke_result_t<Fn&, const I&, const A&>>::value_type;
        using R = App<F, C>;
        // Lists are excluded by name so that they take the single pass below whatever else holds;
        // other containers go by whether their values can be deferred.
        if constexpr (!std::is_same_v<F, ListF> && Deferrable<R>) {
            // F's lazy indexed right fold, as the unindexed filters: produced on demand.
            return WrappedFoldable<F, C>{R::defer([xs = x.unwrapFoldable, g = std::decay_t<Fn>(std::forward<Fn>(g))] {
                return WithIndex::FoldableWithIndexInstance<F>::ifoldr(
                    [&g](const I& i, const A& a, Lazy<R> rest) -> R { return rebuildStep<F>(std::optional<C>(g(i, a)), rest); },
                    Lazy<R>::ready(AlternativeInstance<F>::template empty<C>()), xs);
            })};
        } else {
            // ieach meets the survivors first to last, whereas the right-nested <|> chain starts
            // from the last, so they are gathered before rebuildAlt joins them.
            std::vector<C> ys;
            WithIndex::FoldableWithIndexInstance<F>::ieach(x.unwrapFoldable, [&](const I& i, const A& a) {
                // g sees the index an element has in the original container. In [10, 20, 30]
                // numbered from 0, g is asked about 0, 1 and 2; if it drops index 1, the result
                // [10, 30] is numbered 0 and 1 afresh.
                if (auto r = g(i, a)) ys.push_back(std::move(*r));
                return true;
            });
            return WrappedFoldable<F, C>{rebuildAlt<F>(std::move(ys))};
        }
    }
    template <class P, class X>
    static X ifilter(P&& p, const X& x) {
        using A = ElemOf<X>;
        return imapMaybe([&p](const auto& i,
                              const A& a) { return p(i, a) ? std::optional<A>(a) : std::nullopt; },
                         x);
    }
};
} // namespace detail

} // namespace qz::Sorvane

// Leads from the type of a wrapped value back to WrappedFoldableF<F>, the tag under which the
// instances below are registered.
template <class F, class A>
struct qz::TagOfTrait<qz::Sorvane::WrappedFoldable<F, A>> {
    using type = qz::Sorvane::WrappedFoldableF<F>;
};

template <qz::Functor F>
struct qz::FunctorInstance<qz::Sorvane::WrappedFoldableF<F>>
    : qz::FunctorDefaults<qz::Sorvane::WrappedFoldableF<F>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::Sorvane::WrapFilterable<F>(
            qz::App<F, std::decay_t<std::invoke_result_t<Fn&, const A&>>>(
                qz::FunctorInstance<F>::fmap(std::forward<Fn>(f), x.unwrapFoldable)));
    }
    template <class B, class A>
    static auto replace(B&& b, const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::Sorvane::WrapFilterable<F>(qz::App<F, std::decay_t<B>>(
            qz::FunctorInstance<F>::replace(std::forward<B>(b), x.unwrapFoldable)));
    }
};
// Every fold is F's own, so a container's faster or lazier folds (its length, its lazy right
// fold) serve the wrapper too.
template <qz::Foldable F>
struct qz::FoldableInstance<qz::Sorvane::WrappedFoldableF<F>> {
    // There is no defaults base here, so the wrapper offers just the folds written out below, and
    // a fold added to F's instance has to be forwarded by hand.
    template <class A>
    using W = qz::Sorvane::WrappedFoldable<F, A>;
    using I = qz::FoldableInstance<F>;
    template <class A, class Fn>
    static bool each(const W<A>& x, Fn&& f) {
        return I::each(x.unwrapFoldable, std::forward<Fn>(f));
    }
    // Exists only where F's instance has eachRev, so code that tests for a reverse walk gets the
    // same answer for the wrapper as for F.
    template <class A, class Fn>
        requires requires(const qz::App<F, A>& v, Fn& f) { I::eachRev(v, f); }
    static bool eachRev(const W<A>& x, Fn&& f) {
        return I::eachRev(x.unwrapFoldable, std::forward<Fn>(f));
    }
    template <class A>
    static A fold(const W<A>& x) {
        return I::fold(x.unwrapFoldable);
    }
    template <class M, class Fn, class A>
    static M foldMap(Fn&& f, const W<A>& x) {
        return I::template foldMap<M>(std::forward<Fn>(f), x.unwrapFoldable);
    }
    template <class M, class Fn, class A>
    static M foldMap_(Fn&& f, const W<A>& x) {
        return I::template foldMap_<M>(std::forward<Fn>(f), x.unwrapFoldable);
    }
    template <class Fn, class B, class A>
    static B foldr(Fn&& f, B z, const W<A>& x) {
        return I::foldr(std::forward<Fn>(f), std::move(z), x.unwrapFoldable);
    }
    template <class Fn, class B, class A>
    static B foldr_(Fn&& f, B z, const W<A>& x) {
        return I::foldr_(std::forward<Fn>(f), std::move(z), x.unwrapFoldable);
    }
    template <class Fn, class B, class A>
    static B foldrLazy(Fn&& f, qz::Lazy<B> z, const W<A>& x) {
        return I::foldrLazy(std::forward<Fn>(f), std::move(z), x.unwrapFoldable);
    }
    template <class Fn, class B, class A>
    static B foldl(Fn&& f, B z, const W<A>& x) {
        return I::foldl(std::forward<Fn>(f), std::move(z), x.unwrapFoldable);
    }
    template <class Fn, class B, class A>
    static B foldl_(Fn&& f, B z, const W<A>& x) {
        return I::foldl_(std::forward<Fn>(f), std::move(z), x.unwrapFoldable);
    }
    // Nothing is checked here for an empty container; what foldr1, and likewise foldl1, maximum
    // and minimum, do then is F's own behaviour.
    template <class Fn, class A>
    static A foldr1(Fn&& f, const W<A>& x) {
        return I::foldr1(std::forward<Fn>(f), x.unwrapFoldable);
    }
    template <class Fn, class A>
    static A foldl1(Fn&& f, const W<A>& x) {
        return I::foldl1(std::forward<Fn>(f), x.unwrapFoldable);
    }
    template <class A>
    static auto toList(const W<A>& x) {
        return I::toList(x.unwrapFoldable);
    }
    template <class A>
    static bool null(const W<A>& x) {
        return I::null(x.unwrapFoldable);
    }
    template <class A>
    static qz::Int length(const W<A>& x) {
        return I::length(x.unwrapFoldable);
    }
    // type_identity_t keeps the sought value out of deduction, so A comes from the container alone
    // and an int can be looked up in a container of long.
    template <class A>
    static bool elem(const std::type_identity_t<A>& a, const W<A>& x) {
        return I::elem(a, x.unwrapFoldable);
    }
    template <class A>
    static A maximum(const W<A>& x) {
        return I::maximum(x.unwrapFoldable);
    }
    template <class A>
    static A minimum(const W<A>& x) {
        return I::minimum(x.unwrapFoldable);
    }
    template <class A>
    static A sum(const W<A>& x) {
        return I::sum(x.unwrapFoldable);
    }
    template <class A>
    static A product(const W<A>& x) {
        return I::product(x.unwrapFoldable);
    }
};
template <qz::Traversable F>
struct qz::TraversableInstance<qz::Sorvane::WrappedFoldableF<F>>
    : qz::TraversableDefaults<qz::Sorvane::WrappedFoldableF<F>> {
    // F's traversal rebuilds F's own shape inside a G action, so the wrapper must be added through
    // G's fmap; <|> plays no part.
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::FunctorInstance<G>::fmap(
            [](const auto& r) { return qz::Sorvane::WrapFilterable<F>(r); },
            qz::TraversableInstance<F>::template traverse<G>(std::forward<Fn>(f),
                                                             x.unwrapFoldable));
    }
};
template <qz::WithIndex::FunctorWithIndex F>
struct qz::WithIndex::FunctorWithIndexInstance<qz::Sorvane::WrappedFoldableF<F>> {
    using Index = typename FunctorWithIndexInstance<F>::Index;
    template <class Fn, class A>
    static auto imap(Fn&& f, const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::Sorvane::WrapFilterable<F>(
            FunctorWithIndexInstance<F>::imap(std::forward<Fn>(f), x.unwrapFoldable));
    }
};
template <qz::WithIndex::FoldableWithIndex F>
struct qz::WithIndex::FoldableWithIndexInstance<qz::Sorvane::WrappedFoldableF<F>>
    : FoldableWithIndexDefaults<qz::Sorvane::WrappedFoldableF<F>> {
    using Index = typename FoldableWithIndexInstance<F>::Index;
    template <class A, class Fn>
    static bool ieach(const qz::Sorvane::WrappedFoldable<F, A>& x, Fn&& f) {
        return FoldableWithIndexInstance<F>::ieach(x.unwrapFoldable, std::forward<Fn>(f));
    }
};
template <qz::WithIndex::TraversableWithIndex F>
struct qz::WithIndex::TraversableWithIndexInstance<qz::Sorvane::WrappedFoldableF<F>> {
    using Index = typename TraversableWithIndexInstance<F>::Index;
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::FunctorInstance<H>::fmap(
            [](const auto& r) { return qz::Sorvane::WrapFilterable<F>(r); },
            TraversableWithIndexInstance<F>::template itraverse<H>(std::forward<Fn>(f),
                                                                   x.unwrapFoldable));
    }
};
// F's applicative and alternative structure, unwrapped and re-wrapped.
template <qz::Applicative F>
struct qz::ApplicativeInstance<qz::Sorvane::WrappedFoldableF<F>> {
    // A may be deduced as a reference, so it is decayed before naming the container: pure of an
    // int variable gives WrappedFoldable<F, int>, not one of int&.
    template <class A>
    static auto pure(A&& a) {
        return qz::Sorvane::WrapFilterable<F>(
            qz::App<F, std::decay_t<A>>(qz::ApplicativeInstance<F>::pure(std::forward<A>(a))));
    }
    template <class Fn, class A>
    static auto ap(const qz::Sorvane::WrappedFoldable<F, Fn>& ff, const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::Sorvane::WrapFilterable<F>(qz::ApplicativeInstance<F>::ap(ff.unwrapFoldable, x.unwrapFoldable));
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn&& f, const qz::Sorvane::WrappedFoldable<F, A>& x, const qz::Sorvane::WrappedFoldable<F, B>& y) {
        return qz::Sorvane::WrapFilterable<F>(
            qz::ApplicativeInstance<F>::liftA2(std::forward<Fn>(f), x.unwrapFoldable, y.unwrapFoldable));
    }
    template <class A, class B>
    static auto then_(const qz::Sorvane::WrappedFoldable<F, A>& x, const qz::Sorvane::WrappedFoldable<F, B>& y) {
        return qz::Sorvane::WrapFilterable<F>(qz::ApplicativeInstance<F>::then_(x.unwrapFoldable, y.unwrapFoldable));
    }
    template <class A, class B>
    static auto before(const qz::Sorvane::WrappedFoldable<F, A>& x, const qz::Sorvane::WrappedFoldable<F, B>& y) {
        return qz::Sorvane::WrapFilterable<F>(qz::ApplicativeInstance<F>::before(x.unwrapFoldable, y.unwrapFoldable));
    }
};
template <qz::Alternative F>
struct qz::AlternativeInstance<qz::Sorvane::WrappedFoldableF<F>> {
    template <class A>
    static qz::Sorvane::WrappedFoldable<F, A> empty() {
        return {qz::AlternativeInstance<F>::template empty<A>()};
    }
    template <class A>
    static qz::Sorvane::WrappedFoldable<F, A> alt(const qz::Sorvane::WrappedFoldable<F, A>& x,
                                                  const qz::Sorvane::WrappedFoldable<F, A>& y) {
        return {qz::AlternativeInstance<F>::alt(x.unwrapFoldable, y.unwrapFoldable)};
    }
    // some, like many below, is offered only if F's instance accepts it for this element type, so
    // asking for it on the wrapper gives F's own answer.
    template <class A>
        requires requires(const qz::App<F, A>& v) { qz::AlternativeInstance<F>::some(v); }
    static auto some(const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::Sorvane::WrapFilterable<F>(qz::AlternativeInstance<F>::some(x.unwrapFoldable));
    }
    template <class A>
        requires requires(const qz::App<F, A>& v) { qz::AlternativeInstance<F>::many(v); }
    static auto many(const qz::Sorvane::WrappedFoldable<F, A>& x) {
        return qz::Sorvane::WrapFilterable<F>(qz::AlternativeInstance<F>::many(x.unwrapFoldable));
    }
};

namespace qz::Sorvane {
// Filtering needs a fold to read the elements and an Alternative to rebuild them; F's own filter,
// if it has one, is not consulted.
template <qz::Foldable F>
requires qz::Alternative<F>
struct FilterableInstance<WrappedFoldableF<F>> : detail::WrappedOps<F> {
};
// No wither is written here; they come from SorvaneDefaults, and F must be Traversable and not
// just Foldable.
template <qz::Traversable F>
requires qz::Alternative<F>
struct SorvaneInstance<WrappedFoldableF<F>> : SorvaneDefaults<WrappedFoldableF<F>> {
};
// The same WrappedOps serves the indexed filters; its members are compiled only on use, so an F
// without indices can still have the plain ones.
template <WithIndex::FoldableWithIndex F>
requires qz::Alternative<F> && WithIndex::FunctorWithIndex<F>
struct FilterableWithIndexInstance<WrappedFoldableF<F>> : detail::WrappedOps<F> {
};
} // namespace qz::Sorvane
