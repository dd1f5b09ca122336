/*
 * The filter logic sits in static methods of ComposeFilter, ProductFilter and SumFilter, which
 * hold no state, and the specialisations after each of them inherit one shared body for the plain,
 * effectful and indexed classes. A call reads the component structures out of the argument, hands
 * them with the caller's function to the components' own instances, and rebuilds the outer type
 * from what comes back. The effectful methods finish inside the effect M instead, through rewrap,
 * liftPair or withered. The Shape and Prod parameters name how a structure is read and built, so
 * the same bodies also serve the generic representation nodes.
 */
#pragma once
// The filtering instances of the functor combinators, routed to their components: Compose<F,
// G> filters every inner structure through F's fmap (withers traverse the outer structure,
// withering each inner one; indices (i, j), outer first); Product<F, G> filters both
// components and withers them in order, the first component's effects first (indices Left i
// and Right j); Sum<F, G> filters whichever component it holds (indices Left i under InL,
// Right j under InR). The caller's function is copied into every lazy step.
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Functor/Sum.hpp"
#include "Sorvane/Classes.hpp"
#include "WithIndex/Combinators.hpp"

#include <utility>

namespace qz::Sorvane {

namespace detail {
// The element type is recovered from the nested value, so callers name only F and G. With F the
// list, G Maybe and x a std::vector<std::optional<int>>, GA is std::optional<int> and the result
// is a Compose over int.
template <class F, class G, class X>
auto composeOf(X x) {
    using GA = ElemIn<F, X>;
    return Data::Functor::Compose::Compose<F, G, ElemIn<G, GA>>{std::move(x)};
}
// The element type is read from x alone, so y must be a G structure over that same element type
// for the braces to accept it.
template <class F, class G, template <class, class, class> class Prod, class X, class Y>
auto productOf(X x, Y y) {
    return Prod<F, G, ElemIn<F, X>>{std::move(x), std::move(y)};
}
// The default Shape of ComposeFilter. A replacement must offer the same two members: get, which
// returns a reference into its argument and so needs that argument to outlive the use, and wrap,
// which takes the nested structure by value and gets F and G explicitly.
struct FunctorCompose {
    template <class X>
    static const auto& get(const X& x) {
        return x.getCompose;
    }
    template <class F, class G, class X>
    static auto wrap(X x) {
        return composeOf<F, G>(std::move(x));
    }
};
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Compose

// Shape unwraps and wraps one kind of composition: the functor composition (getCompose) or the
// generic representation's :.: (unComp1).
template <class F, class G, class Shape = detail::FunctorCompose>
struct ComposeFilter {
    using C = Data::Functor::Compose::ComposeF<F, G>;
    // F's structure keeps its size and layout; elements disappear only inside the inner
    // structures. With a list of Maybe and an h that halves even numbers and drops odd ones, [Just
    // 4, Nothing, Just 3] becomes [Just 2, Nothing, Nothing], still three entries.
    template <class Fn, class X>
    static auto mapMaybe(Fn h, const X& x) {
        // h is captured by value because a lazy F may run the closure after this call has
        // returned. The closure is not mutable, so h is passed on as const and G's instance must
        // be able to call it that way.
        return Shape::template wrap<F, G>(FunctorInstance<F>::fmap(
            [h](const auto& g) { return FilterableInstance<G>::mapMaybe(h, g); }, Shape::get(x)));
    }
    template <class X>
    static auto catMaybes(const X& x) {
        return Shape::template wrap<F, G>(FunctorInstance<F>::fmap(
            [](const auto& g) { return FilterableInstance<G>::catMaybes(g); }, Shape::get(x)));
    }
    // The element type does not change, so wrap rebuilds the argument's own type and the declared
    // return type X holds.
    template <class P, class X>
    static X filter(P p, const X& x) {
        return Shape::template wrap<F, G>(FunctorInstance<F>::fmap(
            [p](const auto& g) { return FilterableInstance<G>::filter(p, g); }, Shape::get(x)));
    }
    // Only the inner structures are emptied: [Just 1, Just 2] drains to [Nothing, Nothing], not to
    // an empty list.
    template <class X>
    static X drain(const X& x) {
        return Shape::template wrap<F, G>(FunctorInstance<F>::fmap(
            [](const auto& g) { return FilterableInstance<G>::drain(g); }, Shape::get(x)));
    }
    // Last step of the effectful methods: the action yields F's structure of filtered inner
    // structures, still unwrapped, and this maps wrap over it inside M. The result arrives by
    // const reference and wrap takes a copy, so an action that still holds r is left intact.
    template <class M, class Fn, class X>
    static auto rewrap(X&& action) {
        return FunctorInstance<M>::fmap([](const auto& r) { return Shape::template wrap<F, G>(r); },
                                        std::forward<X>(action));
    }
    // h answers on two levels: M carries the effect, and the optional inside it says whether the
    // element stays. With M as Maybe, an h that returns Just Nothing drops one element, while
    // Nothing makes the whole wither Nothing.
    template <class M, class Fn, class T>
    static auto wither(Fn h, const T& t) {
        return rewrap<M, Fn>(TraversableInstance<F>::template traverse<M>(
            [h](const auto& g) { return SorvaneInstance<G>::template wither<M>(h, g); },
            Shape::get(t)));
    }
    // Both levels use the monadic form, mapM outside and witherM inside. Replacing either by its
    // applicative counterpart could change when h is called, since a component's witherM may hold
    // back an element's call until the earlier ones have bound.
    template <class M, class Fn, class T>
    static auto witherM(Fn h, const T& t) {
        return rewrap<M, Fn>(TraversableInstance<F>::template mapM<M>(
            [h](const auto& g) { return SorvaneInstance<G>::template witherM<M>(h, g); },
            Shape::get(t)));
    }
    template <class M, class P, class T>
    static auto filterA(P p, const T& t) {
        return rewrap<M, P>(TraversableInstance<F>::template traverse<M>(
            [p](const auto& g) { return SorvaneInstance<G>::template filterA<M>(p, g); },
            Shape::get(t)));
    }
    // r is applied once the wither is built, and it receives the whole wrapped composition, not
    // the inner structures one by one.
    template <class M, class R, class Fn, class T>
    static auto witherMap(R&& r, Fn h, const T& t) {
        return FunctorInstance<M>::fmap(std::forward<R>(r), wither<M>(std::move(h), t));
    }
    // The indices are named only inside the indexed methods, so that the other methods serve
    // components that have none.
    template <class Fn, class X>
    static auto imapMaybe(Fn h, const X& x) {
        using I = WithIndex::IndexOf<F>;
        using J = WithIndex::IndexOf<G>;
        // For the nested list [[a, b], [c]], h sees a at (0, 0), b at (0, 1) and c at (1, 0): the
        // inner index starts again in each inner list.
        return Shape::template wrap<F, G>(WithIndex::FunctorWithIndexInstance<F>::imap(
            [h](const I& i, const auto& g) {
                // i is a reference parameter that may end with this call, so the inner closure
                // copies it along with h; a lazy inner structure can then still use both later.
                return FilterableWithIndexInstance<G>::imapMaybe(
                    [h, i](const J& j, const auto& a) { return h(std::pair<I, J>(i, j), a); }, g);
            },
            Shape::get(x)));
    }
    template <class P, class X>
    static X ifilter(P p, const X& x) {
        using I = WithIndex::IndexOf<F>;
        using J = WithIndex::IndexOf<G>;
        return Shape::template wrap<F, G>(WithIndex::FunctorWithIndexInstance<F>::imap(
            [p](const I& i, const auto& g) {
                return FilterableWithIndexInstance<G>::ifilter(
                    [p, i](const J& j, const auto& a) { return p(std::pair<I, J>(i, j), a); }, g);
            },
            Shape::get(x)));
    }
    // The outer indexed traversal, running inner (one of g's indexed withers) on every inner
    // structure with the function that pairs the outer index with the inner one.
    template <class M, class Fn, class T, class Inner>
    static auto iwalk(Fn h, const T& t, Inner inner) {
        using I = WithIndex::IndexOf<F>;
        using J = WithIndex::IndexOf<G>;
        // The shared walk behind the three indexed withers. They pass M explicitly and let the
        // other parameters be deduced; inner decides which of G's indexed withers runs, and the
        // pairing closure it receives hides the outer index from G.
        return rewrap<M, Fn>(WithIndex::TraversableWithIndexInstance<F>::template itraverse<M>(
            [h, inner](const I& i, const auto& g) {
                return inner(
                    [h, i](const J& j, const auto& a) { return h(std::pair<I, J>(i, j), a); }, g);
            },
            Shape::get(t)));
    }
    template <class M, class Fn, class T>
    static auto iwither(Fn h, const T& t) {
        return iwalk<M>(std::move(h), t, [](const auto& k, const auto& g) {
            return SorvaneWithIndexInstance<G>::template iwither<M>(k, g);
        });
    }
    // Only the inner step is the monadic one here: iwalk crosses the outer structure with
    // itraverse, whereas witherM above uses mapM at that level.
    template <class M, class Fn, class T>
    static auto iwitherM(Fn h, const T& t) {
        return iwalk<M>(std::move(h), t, [](const auto& k, const auto& g) {
            return SorvaneWithIndexInstance<G>::template iwitherM<M>(k, g);
        });
    }
    template <class M, class P, class T>
    static auto ifilterA(P p, const T& t) {
        return iwalk<M>(std::move(p), t, [](const auto& k, const auto& g) {
            return SorvaneWithIndexInstance<G>::template ifilterA<M>(k, g);
        });
    }
};

// The constraints differ between F and G because F is only mapped over: for the pure filters a
// Functor is enough, and F need not be filterable itself.
template <qz::Functor F, Filterable G>
struct FilterableInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeFilter<F, G> {};
// Withering has to carry effects across the outer structure, so here F must be Traversable.
template <qz::Traversable F, Sorvane G>
struct SorvaneInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeFilter<F, G> {};
template <WithIndex::FunctorWithIndex F, FilterableWithIndex G>
struct FilterableWithIndexInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeFilter<F, G> {};
template <WithIndex::TraversableWithIndex F, SorvaneWithIndex G>
struct SorvaneWithIndexInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeFilter<F, G> {};

// ---------------------------------------------------------------------------------------------
// Product and Sum

namespace detail {
// The default Shape of SumFilter; a replacement needs the same members, including the Type alias.
// The left and right accessors are evaluated only after isLeft has picked their side, so they need
// not handle the other one.
struct FunctorSum {
    template <class F, class G, class A>
    using Type = Data::Functor::Sum::Sum<F, G, A>;
    template <class X>
    static bool isLeft(const X& x) {
        return x.isInL();
    }
    template <class X>
    static const auto& left(const X& x) {
        return x.inL();
    }
    template <class X>
    static const auto& right(const X& x) {
        return x.inR();
    }
    // R is the full sum type and must be named by the caller, because v tells nothing about the
    // component that is absent.
    template <class R, class V>
    static R inL(V v) {
        return R::InL(std::move(v));
    }
    template <class R, class V>
    static R inR(V v) {
        return R::InR(std::move(v));
    }
};
// Adapts a function on the combined index to one component's own index. If both components are
// lists, their elements at position 2 reach h as Left 2 and Right 2, so h can tell the sides
// apart. The returned closures hold a copy of h and may outlive the argument; the trailing pack
// passes the element on unchanged.
template <class I, class J>
struct Sides {
    template <class Fn>
    static auto left(const Fn& h) {
        return [h](const I& i, const auto&... xs) { return h(Either<I, J>(Left<I>{i}), xs...); };
    }
    template <class Fn>
    static auto right(const Fn& h) {
        return [h](const J& j, const auto&... xs) { return h(Either<I, J>(Right<J>{j}), xs...); };
    }
};
} // namespace detail

// Prod is the product type (the functor product, or the generic representation's :*:); both
// hold their sides in first and second.
template <class F, class G,
          template <class, class, class> class Prod = Data::Functor::Product::Product>
struct ProductFilter {
    // Each side computed in turn, the first first: the caller's function meets the first
    // component's elements first.
    template <class L, class R>
    static auto pairOf(L&& l, R&& r) {
        // The named locals fix the order. Written as two arguments of one call, l() and r() could
        // run in either order, since C++ leaves argument evaluation order unspecified.
        auto x = l();
        auto y = r();
        return detail::productOf<F, G, Prod>(std::move(x), std::move(y));
    }
    template <class M, class L, class R>
    static auto liftPair(L&& l, R&& r) {
        // Both actions are built before liftA2 combines them, so r() runs whatever x turned out to
        // be. With M as Maybe, an x of Nothing still lets h visit the second component, and the
        // combined result is then Nothing.
        auto x = l();
        auto y = r();
        // The sides are taken by const reference and copied because an effect with several
        // results, such as the list, can pair one a with many b; moving out of a would leave it
        // empty for the later pairs.
        return ApplicativeInstance<M>::liftA2(
            [](const auto& a, const auto& b) { return detail::productOf<F, G, Prod>(a, b); },
            std::move(x), std::move(y));
    }
    template <class Fn, class X>
    static auto mapMaybe(Fn h, const X& x) {
        // Capturing by reference is enough here, since pairOf runs both closures before it
        // returns. A component that works lazily has to keep its own copy of h.
        return pairOf([&] { return FilterableInstance<F>::mapMaybe(h, x.first); },
                      [&] { return FilterableInstance<G>::mapMaybe(h, x.second); });
    }
    template <class X>
    static auto catMaybes(const X& x) {
        return pairOf([&] { return FilterableInstance<F>::catMaybes(x.first); },
                      [&] { return FilterableInstance<G>::catMaybes(x.second); });
    }
    template <class P, class X>
    static X filter(P p, const X& x) {
        return pairOf([&] { return FilterableInstance<F>::filter(p, x.first); },
                      [&] { return FilterableInstance<G>::filter(p, x.second); });
    }
    // Each side is emptied by its own component's drain, so what empty means can differ: with a
    // list and an Either e, ([1, 2], Right 3) becomes ([], Left mempty).
    template <class X>
    static X drain(const X& x) {
        return pairOf([&] { return FilterableInstance<F>::drain(x.first); },
                      [&] { return FilterableInstance<G>::drain(x.second); });
    }
    template <class M, class Fn, class T>
    static auto wither(Fn h, const T& t) {
        return liftPair<M>([&] { return SorvaneInstance<F>::template wither<M>(h, t.first); },
                           [&] { return SorvaneInstance<G>::template wither<M>(h, t.second); });
    }
    // The monadic form applies within each component; the two sides are still joined by liftA2,
    // with no bind from the first to the second.
    template <class M, class Fn, class T>
    static auto witherM(Fn h, const T& t) {
        return liftPair<M>([&] { return SorvaneInstance<F>::template witherM<M>(h, t.first); },
                           [&] { return SorvaneInstance<G>::template witherM<M>(h, t.second); });
    }
    template <class M, class P, class T>
    static auto filterA(P p, const T& t) {
        return liftPair<M>([&] { return SorvaneInstance<F>::template filterA<M>(p, t.first); },
                           [&] { return SorvaneInstance<G>::template filterA<M>(p, t.second); });
    }
    template <class M, class R, class Fn, class T>
    static auto witherMap(R&& r, Fn h, const T& t) {
        return FunctorInstance<M>::fmap(std::forward<R>(r), wither<M>(std::move(h), t));
    }
    // The index sides are named only inside the indexed methods, so that the other methods
    // serve components that have no index.
    template <class Fn, class X>
    static auto imapMaybe(Fn h, const X& x) {
        using S = detail::Sides<WithIndex::IndexOf<F>, WithIndex::IndexOf<G>>;
        // S::left and S::right each copy h, so the two sides do not share state kept inside the
        // function object, unlike mapMaybe above, which hands one h to both.
        return pairOf(
            [&] { return FilterableWithIndexInstance<F>::imapMaybe(S::left(h), x.first); },
            [&] { return FilterableWithIndexInstance<G>::imapMaybe(S::right(h), x.second); });
    }
    template <class P, class X>
    static X ifilter(P p, const X& x) {
        using S = detail::Sides<WithIndex::IndexOf<F>, WithIndex::IndexOf<G>>;
        return pairOf(
            [&] { return FilterableWithIndexInstance<F>::ifilter(S::left(p), x.first); },
            [&] { return FilterableWithIndexInstance<G>::ifilter(S::right(p), x.second); });
    }
    template <class M, class Fn, class T>
    static auto iwither(Fn h, const T& t) {
        using S = detail::Sides<WithIndex::IndexOf<F>, WithIndex::IndexOf<G>>;
        return liftPair<M>(
            [&] { return SorvaneWithIndexInstance<F>::template iwither<M>(S::left(h), t.first); },
            [&] {
                return SorvaneWithIndexInstance<G>::template iwither<M>(S::right(h), t.second);
            });
    }
    // As in witherM, the components' monadic forms run separately and liftPair joins their
    // actions.
    template <class M, class Fn, class T>
    static auto iwitherM(Fn h, const T& t) {
        using S = detail::Sides<WithIndex::IndexOf<F>, WithIndex::IndexOf<G>>;
        return liftPair<M>(
            [&] { return SorvaneWithIndexInstance<F>::template iwitherM<M>(S::left(h), t.first); },
            [&] {
                return SorvaneWithIndexInstance<G>::template iwitherM<M>(S::right(h), t.second);
            });
    }
    template <class M, class P, class T>
    static auto ifilterA(P p, const T& t) {
        using S = detail::Sides<WithIndex::IndexOf<F>, WithIndex::IndexOf<G>>;
        return liftPair<M>(
            [&] { return SorvaneWithIndexInstance<F>::template ifilterA<M>(S::left(p), t.first); },
            [&] {
                return SorvaneWithIndexInstance<G>::template ifilterA<M>(S::right(p), t.second);
            });
    }
};

// Both sides are filtered, so both components must provide the class, in contrast to Compose,
// where the outer one is only mapped over.
template <Filterable F, Filterable G>
struct FilterableInstance<Data::Functor::Product::ProductF<F, G>> : ProductFilter<F, G> {};
template <Sorvane F, Sorvane G>
struct SorvaneInstance<Data::Functor::Product::ProductF<F, G>> : ProductFilter<F, G> {};
template <FilterableWithIndex F, FilterableWithIndex G>
struct FilterableWithIndexInstance<Data::Functor::Product::ProductF<F, G>> : ProductFilter<F, G> {};
template <SorvaneWithIndex F, SorvaneWithIndex G>
struct SorvaneWithIndexInstance<Data::Functor::Product::ProductF<F, G>> : ProductFilter<F, G> {};

// Shape reads and builds one kind of sum: the functor sum (InL, InR) or the generic
// representation's :+: (L1, R1).
template <class F, class G, class Shape = detail::FunctorSum>
struct SumFilter {
    // l on InL's structure, r on InR's, both giving a result of one type.
    template <class X, class L, class R>
    static auto either(const X& x, L&& l, R&& r) {
        // Only the callback for the held side runs, but both are compiled and must return the same
        // type. That is why the callers below name the full sum type in both branches.
        return Shape::isLeft(x) ? l(Shape::left(x)) : r(Shape::right(x));
    }
    // C comes from h's result type and not from a component's output, so both branches can name R
    // whichever side x holds. The side itself never changes: an InL [1, 2] whose elements are all
    // dropped gives InL [], not InR.
    template <class Fn, class X>
    static auto mapMaybe(Fn h, const X& x) {
        using C = typename std::decay_t<std::invoke_result_t<Fn&, const ElemOf<X>&>>::value_type;
        using R = typename Shape::template Type<F, G, C>;
        return either(
            x,
            [&](const auto& a) {
                return Shape::template inL<R>(FilterableInstance<F>::mapMaybe(h, a));
            },
            [&](const auto& b) {
                return Shape::template inR<R>(FilterableInstance<G>::mapMaybe(h, b));
            });
    }
    // One optional layer is removed from the element type, so a sum over std::optional<int> gives
    // a sum over int.
    template <class X>
    static auto catMaybes(const X& x) {
        using R = typename Shape::template Type<F, G, typename ElemOf<X>::value_type>;
        return either(
            x,
            [](const auto& a) {
                return Shape::template inL<R>(FilterableInstance<F>::catMaybes(a));
            },
            [](const auto& b) {
                return Shape::template inR<R>(FilterableInstance<G>::catMaybes(b));
            });
    }
    template <class P, class X>
    static X filter(P p, const X& x) {
        return either(
            x,
            [&](const auto& a) {
                return Shape::template inL<X>(FilterableInstance<F>::filter(p, a));
            },
            [&](const auto& b) {
                return Shape::template inR<X>(FilterableInstance<G>::filter(p, b));
            });
    }
    // The held side is kept and only its contents are emptied by that component's drain: InR stays
    // InR.
    template <class X>
    static X drain(const X& x) {
        return either(
            x,
            [](const auto& a) { return Shape::template inL<X>(FilterableInstance<F>::drain(a)); },
            [](const auto& b) { return Shape::template inR<X>(FilterableInstance<G>::drain(b)); });
    }
    // The component's action re-wrapped by the applicative's fmap.
    template <class M, class X, class L, class R>
    static auto withered(const X& x, L&& l, R&& r) {
        // The sum type cannot be named until the action exists, so it is worked out from act: with
        // M as Maybe and F the list, act is a std::optional<std::vector<int>>, FC the vector, and
        // S the sum over int.
        auto onL = [&](const auto& a) {
            auto act = l(a);
            using FC = ElemIn<M, decltype(act)>;
            using S = typename Shape::template Type<F, G, ElemIn<F, FC>>;
            return FunctorInstance<M>::fmap([](const FC& c) { return Shape::template inL<S>(c); },
                                            std::move(act));
        };
        auto onR = [&](const auto& b) {
            auto act = r(b);
            using GC = ElemIn<M, decltype(act)>;
            using S = typename Shape::template Type<F, G, ElemIn<G, GC>>;
            return FunctorInstance<M>::fmap([](const GC& c) { return Shape::template inR<S>(c); },
                                            std::move(act));
        };
        using Out = decltype(onL(Shape::left(x)));
        // Out is the type the left branch would have; decltype finds it without calling l. The two
        // fmaps take different closures and may return different types, so the right result is
        // converted to Out, which must be constructible from it.
        return Shape::isLeft(x) ? onL(Shape::left(x)) : Out(onR(Shape::right(x)));
    }
    template <class M, class Fn, class T>
    static auto wither(Fn h, const T& t) {
        return withered<M>(
            t, [&](const auto& a) { return SorvaneInstance<F>::template wither<M>(h, a); },
            [&](const auto& b) { return SorvaneInstance<G>::template wither<M>(h, b); });
    }
    // Just one component is involved, so its own witherM decides the binding order and nothing has
    // to be joined afterwards.
    template <class M, class Fn, class T>
    static auto witherM(Fn h, const T& t) {
        return withered<M>(
            t, [&](const auto& a) { return SorvaneInstance<F>::template witherM<M>(h, a); },
            [&](const auto& b) { return SorvaneInstance<G>::template witherM<M>(h, b); });
    }
    template <class M, class P, class T>
    static auto filterA(P p, const T& t) {
        return withered<M>(
            t, [&](const auto& a) { return SorvaneInstance<F>::template filterA<M>(p, a); },
            [&](const auto& b) { return SorvaneInstance<G>::template filterA<M>(p, b); });
    }
    // r receives the rebuilt sum, with its side still marked, and not the bare component
    // structure.
    template <class M, class R, class Fn, class T>
    static auto witherMap(R&& r, Fn h, const T& t) {
        return FunctorInstance<M>::fmap(std::forward<R>(r), wither<M>(std::move(h), t));
    }
    // The index sides are named only inside the indexed methods, so that the other methods
    // serve components that have no index.
    template <class Fn, class X>
    static auto imapMaybe(Fn h, const X& x) {
        using S = detail::Sides<WithIndex::IndexOf<F>, WithIndex::IndexOf<G>>;
        using C = typename std::decay_t<
            std::invoke_result_t<Fn&, const Either<WithIndex::IndexOf<F>, WithIndex::IndexOf<G>>&,
                                 const ElemOf<X>&>>::value_type;
        using R = typename Shape::template Type<F, G, C>;
        // h is the function on the Either index, and C above is deduced by calling it that way;
        // the components see only the adapted closures from Sides, which take their plain index.
        return either(
            x,
            [&](const auto& a) {
                return Shape::template inL<R>(
                    FilterableWithIndexInstance<F>::imapMaybe(S::left(h), a));
            },
            [&](const auto& b) {
                return Shape::template inR<R>(
                    FilterableWithIndexInstance<G>::imapMaybe(S::right(h), b));
            });
    }
    // p must accept both Left and Right indices even though one call meets just one of them,
    // because both branches are compiled.
    template <class P, class X>
    static X ifilter(P p, const X& x) {
        using S = detail::Sides<WithIndex::IndexOf<F>, WithIndex::IndexOf<G>>;
        return either(
            x,
            [&](const auto& a) {
                return Shape::template inL<X>(
                    FilterableWithIndexInstance<F>::ifilter(S::left(p), a));
            },
            [&](const auto& b) {
                return Shape::template inR<X>(
                    FilterableWithIndexInstance<G>::ifilter(S::right(p), b));
            });
    }
    template <class M, class Fn, class T>
    static auto iwither(Fn h, const T& t) {
        using S = detail::Sides<WithIndex::IndexOf<F>, WithIndex::IndexOf<G>>;
        // The adapted closure is built inside the callback, so h is copied only for the side that
        // is held.
        return withered<M>(
            t,
            [&](const auto& a) {
                return SorvaneWithIndexInstance<F>::template iwither<M>(S::left(h), a);
            },
            [&](const auto& b) {
                return SorvaneWithIndexInstance<G>::template iwither<M>(S::right(h), b);
            });
    }
    template <class M, class Fn, class T>
    static auto iwitherM(Fn h, const T& t) {
        using S = detail::Sides<WithIndex::IndexOf<F>, WithIndex::IndexOf<G>>;
        return withered<M>(
            t,
            [&](const auto& a) {
                return SorvaneWithIndexInstance<F>::template iwitherM<M>(S::left(h), a);
            },
            [&](const auto& b) {
                return SorvaneWithIndexInstance<G>::template iwitherM<M>(S::right(h), b);
            });
    }
    template <class M, class P, class T>
    static auto ifilterA(P p, const T& t) {
        using S = detail::Sides<WithIndex::IndexOf<F>, WithIndex::IndexOf<G>>;
        return withered<M>(
            t,
            [&](const auto& a) {
                return SorvaneWithIndexInstance<F>::template ifilterA<M>(S::left(p), a);
            },
            [&](const auto& b) {
                return SorvaneWithIndexInstance<G>::template ifilterA<M>(S::right(p), b);
            });
    }
};

// Which side is held is known only at run time, so both components must provide the class although
// one call uses just one of them.
template <Filterable F, Filterable G>
struct FilterableInstance<Data::Functor::Sum::SumF<F, G>> : SumFilter<F, G> {};
template <Sorvane F, Sorvane G>
struct SorvaneInstance<Data::Functor::Sum::SumF<F, G>> : SumFilter<F, G> {};
template <FilterableWithIndex F, FilterableWithIndex G>
struct FilterableWithIndexInstance<Data::Functor::Sum::SumF<F, G>> : SumFilter<F, G> {};
template <SorvaneWithIndex F, SorvaneWithIndex G>
struct SorvaneWithIndexInstance<Data::Functor::Sum::SumF<F, G>> : SumFilter<F, G> {};

} // namespace qz::Sorvane
