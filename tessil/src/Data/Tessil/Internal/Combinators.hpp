/*
 * Two tables of static functions do the work, and the specialisations after each of them only
 * inherit it. Methods that take containers open them, call the matching tables of F and G on the
 * parts, and pack the results again with productOf or wrap. The caller's function passes down as
 * it is, except in the indexed methods, where adapters first turn a part's own index into the
 * combined one. One table can serve several classes because a member template's body is
 * instantiated only when used, so the constraint on each specialisation states what F and G must
 * provide.
 */
#pragma once
// The alignment instances of the functor combinators, built from their components' tables:
// Product<F, G> (constructor Pair) aligns, zips, unaligns, unzips and repeats component by
// component, with Either<I, J> indices (Left for the first component, Right for the second);
// Compose<F, G> aligns and zips at the outer level and combines the inner structures at the
// inner level, with (i, j) indices, outer first. Where only one outer side has an inner
// structure, that structure keeps its shape with every element marked This or That. Compose
// has no Unalign instance, and its Align needs only Tessil of the inner type.
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Tessil/Internal/Classes.hpp"
#include "WithIndex/Combinators.hpp"

#include <utility>

namespace qz::Data::Tessil::Internal {

namespace detail {
// The element type A is read off the first component alone, so the second must hold the same
// element type for the braces to accept it.
template <class F, class G, class X, class Y>
auto productOf(X x, Y y) {
    using A = ElemIn<F, X>;
    return Data::Functor::Product::Product<F, G, A>{std::move(x), std::move(y)};
}
// h with the component's index wrapped; h is copied, as lazy components call it later.
// The first component's result before the second's, so the caller's function meets the first
// component's elements first.
template <class F, class G, class L, class R>
auto productInOrder(L&& l, R&& r) {
    // Two separate statements fix the order. Written as arguments of one call, l() and r() could
    // run in either order, because C++ leaves the evaluation order of function arguments
    // unspecified.
    auto x = l();
    auto y = r();
    return productOf<F, G>(std::move(x), std::move(y));
}
// Adapts a function over Either<I, J> to a component that passes a plain I. The pack takes
// whatever follows the index, one These from ialignWith or two elements from izipWith, so one
// adapter serves both. Index 2 of the first component reaches h as Left 2.
template <class I, class J>
struct Lefts {
    template <class Fn>
    static auto with(const Fn& h) {
        // The lambda is not mutable, so its copy of h is const and h must be callable as const.
        return [h](const I& i, const auto&... xs) { return h(Either<I, J>(Left<I>{i}), xs...); };
    }
};
template <class I, class J>
struct Rights {
    template <class Fn>
    static auto with(const Fn& h) {
        return [h](const J& j, const auto&... xs) { return h(Either<I, J>(Right<J>{j}), xs...); };
    }
};
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Product

template <class F, class G>
struct ProductOps {
    using P = Data::Functor::Product::ProductF<F, G>;
    // The components never mix, and each may run out on a different side. With positional
    // components, ([1, 2], [3]) against ([4], [5, 6]) gives These 1 4 and This 2 in the first,
    // These 3 5 and That 6 in the second. Both calls take h as an lvalue; forwarding it to the
    // first could leave a moved-from function for the second.
    template <class Fn, class X, class Y>
    static auto alignWith(Fn&& h, const X& a, const Y& b) {
        // The two thunks may capture by reference because productInOrder calls both before it
        // returns.
        return detail::productInOrder<F, G>(
            [&] { return TessilInstance<F>::alignWith(h, a.first, b.first); },
            [&] { return TessilInstance<G>::alignWith(h, a.second, b.second); });
    }
    template <class X, class Y>
    static auto align(const X& a, const Y& b) {
        return detail::productInOrder<F, G>(
            [&] { return TessilInstance<F>::align(a.first, b.first); },
            [&] { return TessilInstance<G>::align(a.second, b.second); });
    }
    template <class A>
    static auto nil() {
        return Data::Functor::Product::Product<F, G, A>{AlignInstance<F>::template nil<A>(),
                                                        AlignInstance<G>::template nil<A>()};
    }
    template <class X>
    static auto unalign(const X& x) {
        // Each component splits into its own pair, and the halves are then regrouped across
        // components: (F here, F there) and (G here, G there) become the product of both here
        // halves and the product of both there halves.
        auto ua = UnalignInstance<F>::unalign(x.first);
        auto ub = UnalignInstance<G>::unalign(x.second);
        return std::pair(detail::productOf<F, G>(std::move(ua.first), std::move(ub.first)),
                         detail::productOf<F, G>(std::move(ua.second), std::move(ub.second)));
    }
    template <class Fn, class X>
    static auto unalignWith(Fn&& h, const X& x) {
        // h must turn each element into a These. The mapped components are packed as a product
        // again so that unalign can do the splitting and regrouping.
        return unalign(detail::productOf<F, G>(FunctorInstance<F>::fmap(h, x.first),
                                               FunctorInstance<G>::fmap(h, x.second)));
    }
    template <class Fn, class X, class Y>
    static auto zipWith(Fn&& h, const X& a, const Y& b) {
        return detail::productInOrder<F, G>(
            [&] { return ZipInstance<F>::zipWith(h, a.first, b.first); },
            [&] { return ZipInstance<G>::zipWith(h, a.second, b.second); });
    }
    template <class X, class Y>
    static auto zip(const X& a, const Y& b) {
        return detail::productInOrder<F, G>(
            [&] { return ZipInstance<F>::zip(a.first, b.first); },
            [&] { return ZipInstance<G>::zip(a.second, b.second); });
    }
    template <class A>
    static auto repeat(const A& x) {
        return detail::productInOrder<F, G>([&] { return RepeatInstance<F>::repeat(x); },
                                            [&] { return RepeatInstance<G>::repeat(x); });
    }
    template <class X>
    static auto unzip(const X& x) {
        // Same regrouping as in unalign, but here each half keeps every position, since a pair has
        // both parts where a These may lack one.
        auto ua = UnzipInstance<F>::unzip(x.first);
        auto ub = UnzipInstance<G>::unzip(x.second);
        return std::pair(detail::productOf<F, G>(std::move(ua.first), std::move(ub.first)),
                         detail::productOf<F, G>(std::move(ua.second), std::move(ub.second)));
    }
    template <class Fn, class X>
    static auto unzipWith(Fn&& h, const X& x) {
        return unzip(detail::productOf<F, G>(FunctorInstance<F>::fmap(h, x.first),
                                             FunctorInstance<G>::fmap(h, x.second)));
    }
    using I = WithIndex::IndexOf<F>;
    using J = WithIndex::IndexOf<G>;
    template <class Fn, class X, class Y>
    static auto ialignWith(Fn&& h, const X& a, const Y& b) {
        return detail::productInOrder<F, G>(
            [&] {
                // with(h) returns a new function holding its own copy of h, so it can be handed
                // over as a temporary even to a component that calls it later.
                return TessilWithIndexInstance<F>::ialignWith(detail::Lefts<I, J>::with(h), a.first,
                                                              b.first);
            },
            [&] {
                return TessilWithIndexInstance<G>::ialignWith(detail::Rights<I, J>::with(h),
                                                              a.second, b.second);
            });
    }
    template <class Fn, class X, class Y>
    static auto izipWith(Fn&& h, const X& a, const Y& b) {
        return detail::productInOrder<F, G>(
            [&] {
                return ZipWithIndexInstance<F>::izipWith(detail::Lefts<I, J>::with(h), a.first,
                                                         b.first);
            },
            [&] {
                return ZipWithIndexInstance<G>::izipWith(detail::Rights<I, J>::with(h), a.second,
                                                         b.second);
            });
    }
    template <class Fn>
    static auto irepeat(Fn h) {
        // Each side keeps its own copy: the endless repeats outlive this call.
        return detail::productInOrder<F, G>(
            [&] {
                return RepeatWithIndexInstance<F>::irepeat(
                    [h](const I& i) { return h(Either<I, J>(Left<I>{i})); });
            },
            [&] {
                return RepeatWithIndexInstance<G>::irepeat(
                    [h](const J& j) { return h(Either<I, J>(Right<J>{j})); });
            });
    }
};

// The constraints require the instance of both components. If one of them lacks it, this
// specialisation does not apply and the class concept is false for the product.
template <Tessil F, Tessil G>
struct TessilInstance<Data::Functor::Product::ProductF<F, G>> : ProductOps<F, G> {};
template <Align F, Align G>
struct AlignInstance<Data::Functor::Product::ProductF<F, G>> : ProductOps<F, G> {};
template <Unalign F, Unalign G>
struct UnalignInstance<Data::Functor::Product::ProductF<F, G>> : ProductOps<F, G> {};
template <Zip F, Zip G>
struct ZipInstance<Data::Functor::Product::ProductF<F, G>> : ProductOps<F, G> {};
template <Repeat F, Repeat G>
struct RepeatInstance<Data::Functor::Product::ProductF<F, G>> : ProductOps<F, G> {};
template <Unzip F, Unzip G>
struct UnzipInstance<Data::Functor::Product::ProductF<F, G>> : ProductOps<F, G> {};
template <TessilWithIndex F, TessilWithIndex G>
struct TessilWithIndexInstance<Data::Functor::Product::ProductF<F, G>> : ProductOps<F, G> {};
template <ZipWithIndex F, ZipWithIndex G>
struct ZipWithIndexInstance<Data::Functor::Product::ProductF<F, G>> : ProductOps<F, G> {};
template <RepeatWithIndex F, RepeatWithIndex G>
struct RepeatWithIndexInstance<Data::Functor::Product::ProductF<F, G>> : ProductOps<F, G> {};

// ---------------------------------------------------------------------------------------------
// Compose

template <class F, class G>
struct ComposeOps {
    // Peels two layers of type to name the result: X is an F of GA, and GA is a G of the final
    // element. The inner element type therefore follows from what the steps returned and need not
    // be passed in.
    template <class X>
    static auto wrap(X x) {
        using GA = ElemIn<F, X>;
        return Data::Functor::Compose::Compose<F, G, ElemIn<G, GA>>{std::move(x)};
    }
    // With lists at both levels, [[1, 2], [3]] against [[4]] meets at outer position 0 and aligns
    // the inner lists to [These 1 4, This 2]; outer position 1 exists on the left only and becomes
    // [This 3].
    template <class Fn, class X, class Y>
    static auto alignWith(Fn&& h, const X& x, const Y& y) {
        using A = ElemOf<X>;
        using B = ElemOf<Y>;
        using GA = App<G, A>;
        using GB = App<G, B>;
        // h is copied into every step: lazy outer or inner structures call it later.
        return wrap(TessilInstance<F>::alignWith(
            [h](const These<GA, GB>& t) {
                // The handlers may borrow h, since they run inside this step. The functions they
                // give to fmap need copies, because a lazy inner structure can call them after the
                // step has returned.
                return t.these(
                    [&h](const GA& ga) {
                        return FunctorInstance<G>::fmap(
                            [h](const A& a) { return h(These<A, B>(This<A>{a})); }, ga);
                    },
                    [&h](const GB& gb) {
                        return FunctorInstance<G>::fmap(
                            [h](const B& b) { return h(These<A, B>(That<B>{b})); }, gb);
                    },
                    [&h](const GA& ga, const GB& gb) {
                        // Only here do two inner structures meet, so the inner table can produce
                        // all three kinds of These, while the other two handlers give one kind
                        // each.
                        return TessilInstance<G>::alignWith(h, ga, gb);
                    });
            },
            x.getCompose, y.getCompose));
    }
    template <class X, class Y>
    static auto align(const X& x, const Y& y) {
        return alignWith(detail::Id{}, x, y);
    }
    template <class A>
    static auto nil() {
        // An outer structure with no positions holds no inner structure, so nothing has to be made
        // for G. That is why G needs no Align instance.
        return Data::Functor::Compose::Compose<F, G, A>{
            AlignInstance<F>::template nil<App<G, A>>()};
    }
    template <class Fn, class X, class Y>
    static auto zipWith(Fn&& h, const X& x, const Y& y) {
        // An inner pair is zipped only where both outer sides have a position, and inner positions
        // without a partner drop out as well: [[1, 2], [3]] with [[4]] leaves [[(1, 4)]].
        return wrap(ZipInstance<F>::zipWith(
            [h](const auto& ga, const auto& gb) { return ZipInstance<G>::zipWith(h, ga, gb); },
            x.getCompose, y.getCompose));
    }
    template <class X, class Y>
    static auto zip(const X& x, const Y& y) {
        return zipWith(detail::MakePair{}, x, y);
    }
    template <class A>
    static auto repeat(const A& x) {
        // The inner structure is built once, and the outer repeat places that same value at every
        // outer position.
        return wrap(RepeatInstance<F>::repeat(RepeatInstance<G>::repeat(x)));
    }
    template <class Fn, class X>
    static auto unzipWith(Fn&& h, const X& x) {
        // The inner call turns each G structure into a pair of G structures, which is the pair the
        // outer unzipWith needs to split. [[(1, a), (2, b)]] becomes [[1, 2]] and [[a, b]].
        auto t = UnzipInstance<F>::unzipWith(
            [h](const auto& ga) { return UnzipInstance<G>::unzipWith(h, ga); }, x.getCompose);
        return std::pair(wrap(std::move(t.first)), wrap(std::move(t.second)));
    }
    template <class X>
    static auto unzip(const X& x) {
        return unzipWith(detail::Id{}, x);
    }
    using I = WithIndex::IndexOf<F>;
    using J = WithIndex::IndexOf<G>;
    template <class Fn, class X, class Y>
    static auto ialignWith(Fn&& h, const X& x, const Y& y) {
        using A = ElemOf<X>;
        using B = ElemOf<Y>;
        using GA = App<G, A>;
        using GB = App<G, B>;
        using GI = WithIndex::FunctorWithIndexInstance<G>;
        return wrap(TessilWithIndexInstance<F>::ialignWith(
            [h](const I& i, const These<GA, GB>& t) {
                // Fixes the outer index so that the inner level only has to supply j: inner
                // position 0 under outer position 1 reaches h as (1, 0). Both h and i are copied,
                // as i is a reference that is valid only during this step.
                auto at = [h, i](const J& j, auto v) {
                    return h(std::pair<I, J>(i, j), std::move(v));
                };
                return t.these(
                    [&](const GA& ga) {
                        // With one side present there is nothing to align, so imap supplies the
                        // inner index that ialignWith supplies when both sides are there.
                        return GI::imap(
                            [at](const J& j, const A& a) { return at(j, These<A, B>(This<A>{a})); },
                            ga);
                    },
                    [&](const GB& gb) {
                        return GI::imap(
                            [at](const J& j, const B& b) { return at(j, These<A, B>(That<B>{b})); },
                            gb);
                    },
                    [&](const GA& ga, const GB& gb) {
                        // at already takes an inner index and a These<A, B>, which is the shape
                        // the inner ialignWith calls, so no further wrapping is needed.
                        return TessilWithIndexInstance<G>::ialignWith(at, ga, gb);
                    });
            },
            x.getCompose, y.getCompose));
    }
    template <class Fn, class X, class Y>
    static auto izipWith(Fn&& h, const X& x, const Y& y) {
        return wrap(ZipWithIndexInstance<F>::izipWith(
            [h](const I& i, const auto& ga, const auto& gb) {
                return ZipWithIndexInstance<G>::izipWith(
                    [h, i](const J& j, const auto& a, const auto& b) {
                        // Reached only when both the outer and the inner position exist on both
                        // sides, so a and b are plain elements and not These values.
                        return h(std::pair<I, J>(i, j), a, b);
                    },
                    ga, gb);
            },
            x.getCompose, y.getCompose));
    }
    template <class Fn>
    static auto irepeat(Fn h) {
        // The outer table asks for one inner structure per i, and each of those calls h with its
        // own j. Every level holds copies of h and i, so a structure that is read later does not
        // refer back to this call.
        return wrap(RepeatWithIndexInstance<F>::irepeat([h](const I& i) {
            return RepeatWithIndexInstance<G>::irepeat(
                [h, i](const J& j) { return h(std::pair<I, J>(i, j)); });
        }));
    }
};

template <Tessil F, Tessil G>
struct TessilInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeOps<F, G> {};
// Asks less of G than the other Compose tables do, which matches nil: it touches the outer table
// alone.
template <Align F, Tessil G>
struct AlignInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeOps<F, G> {};
template <Zip F, Zip G>
struct ZipInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeOps<F, G> {};
template <Repeat F, Repeat G>
struct RepeatInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeOps<F, G> {};
template <Unzip F, Unzip G>
struct UnzipInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeOps<F, G> {};
template <TessilWithIndex F, TessilWithIndex G>
struct TessilWithIndexInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeOps<F, G> {};
template <ZipWithIndex F, ZipWithIndex G>
struct ZipWithIndexInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeOps<F, G> {};
template <RepeatWithIndex F, RepeatWithIndex G>
struct RepeatWithIndexInstance<Data::Functor::Compose::ComposeF<F, G>> : ComposeOps<F, G> {};

} // namespace qz::Data::Tessil::Internal
