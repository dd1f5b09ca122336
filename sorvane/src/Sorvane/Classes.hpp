#pragma once
// Filtering and withering as instance tables keyed by a constructor tag (see qz/Functor.hpp):
//
//   FilterableInstance<F>:          mapMaybe(g, x), catMaybes(x), filter(p, x), drain(x)
//   SorvaneInstance<F>:             wither<G>(g, t), witherM<M>(g, t), filterA<G>(p, t),
//                                   witherMap<G>(r, g, t)
//   FilterableWithIndexInstance<F>: imapMaybe(g, t), ifilter(p, t)
//   SorvaneWithIndexInstance<F>:    iwither<G>(g, t), iwitherM<M>(g, t), ifilterA<G>(p, t)
//
// The *Defaults tables give every method from the superclasses and the table's other methods:
// mapMaybe and catMaybes from each other (an instance gives one of the two), filter and drain
// through mapMaybe, wither as traverse then one fmap of catMaybes in the caller's applicative,
// witherM as wither (never the monad's bind), the indexed forms through imap and itraverse.
// So the caller's function runs once per element, in traversal order, and the filtering
// follows the whole traversal. Free functions dispatch by the container's tag; the
// applicative of an effectful call is deduced from the function's result unless named.
//
// Also: forMaybe (wither with its arguments swapped), fmapMaybe (`<$?>`, mapMaybe) and
// fmapMaybeFlipped (`<&?>`, container first), and BoolPair, the functor through which the
// hash-based duplicate removal alters its seen-map.
#include "WithIndex/Classes.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"
#include "qz/Types.hpp"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Sorvane {

template <class F>
struct FilterableInstance;
template <class F>
struct SorvaneInstance;
template <class F>
struct FilterableWithIndexInstance;
template <class F>
struct SorvaneWithIndexInstance;

template <class F>
concept Filterable = qz::Functor<F> && requires {
    sizeof(FilterableInstance<F>);
};
template <class F>
concept Sorvane = qz::Traversable<F> && Filterable<F> && requires {
    sizeof(SorvaneInstance<F>);
};
template <class F>
concept FilterableWithIndex = WithIndex::FunctorWithIndex<F> && Filterable<F> && requires {
    sizeof(FilterableWithIndexInstance<F>);
};
template <class F>
concept SorvaneWithIndex =
    WithIndex::TraversableWithIndex<F> && FilterableWithIndex<F> && Sorvane<F> && requires {
    sizeof(SorvaneWithIndexInstance<F>);
};

namespace detail {
struct Id {
    template <class T>
    T operator()(T x) const {
        return x;
    }
};
// The applicative of g's actions when the caller names none.
struct DeduceG {};
// By specialisation, so that a named G never asks for the tag of g's result (it may have none).
template <class G, class Fn, class... Args>
struct EffectOfTrait {
    using type = G;
};
template <class Fn, class... Args>
struct EffectOfTrait<DeduceG, Fn, Args...> {
    using type = TagOf<std::decay_t<std::invoke_result_t<Fn&, const Args&...>>>;
};
template <class G, class Fn, class... Args>
using EffectOf = typename EffectOfTrait<G, Fn, Args...>::type;
// The element type C of an action G (Maybe C).
template <class G, class MB>
using KeptOf = typename ElemIn<G, std::decay_t<MB>>::value_type;
} // namespace detail

template <class F>
struct FilterableDefaults {
    template <class Fn, class X>
    static auto mapMaybe(Fn&& g, const X& x) {
        return FilterableInstance<F>::catMaybes(FunctorInstance<F>::fmap(std::forward<Fn>(g), x));
    }
    template <class X>
    static auto catMaybes(const X& x) {
        return FilterableInstance<F>::mapMaybe(detail::Id{}, x);
    }
    template <class P, class X>
    static X filter(P&& p, const X& x) {
        using A = ElemOf<X>;
        // p is kept by value: over lazy lists the filter runs after this call returns.
        return FilterableInstance<F>::mapMaybe(
            [p = std::forward<P>(p)](const A& a) {
                return p(a) ? std::optional<A>(a) : std::optional<A>();
            },
            x);
    }
    template <class X>
    static X drain(const X& x) {
        using A = ElemOf<X>;
        return FilterableInstance<F>::mapMaybe([](const A&) { return std::optional<A>(); }, x);
    }
};

template <class F>
struct SorvaneDefaults {
    template <class G, class Fn, class T>
    static auto wither(Fn&& g, const T& t) {
        return FunctorInstance<G>::fmap(
            [](const auto& r) { return FilterableInstance<F>::catMaybes(r); },
            TraversableInstance<F>::template traverse<G>(std::forward<Fn>(g), t));
    }
    template <class M, class Fn, class T>
    static auto witherM(Fn&& g, const T& t) {
        return SorvaneInstance<F>::template wither<M>(std::forward<Fn>(g), t);
    }
    template <class G, class P, class T>
    static auto filterA(P&& p, const T& t) {
        using A = ElemOf<T>;
        return SorvaneInstance<F>::template wither<G>(
            [p = std::forward<P>(p)](const A& a) {
                return FunctorInstance<G>::fmap(
                    [a](bool keep) { return keep ? std::optional<A>(a) : std::optional<A>(); },
                    p(a));
            },
            t);
    }
    template <class G, class R, class Fn, class T>
    static auto witherMap(R&& r, Fn&& g, const T& t) {
        return FunctorInstance<G>::fmap(
            std::forward<R>(r), SorvaneInstance<F>::template wither<G>(std::forward<Fn>(g), t));
    }
};

template <class F>
struct FilterableWithIndexDefaults {
    template <class Fn, class X>
    static auto imapMaybe(Fn&& g, const X& x) {
        return FilterableInstance<F>::catMaybes(
            WithIndex::FunctorWithIndexInstance<F>::imap(std::forward<Fn>(g), x));
    }
    template <class P, class X>
    static X ifilter(P&& p, const X& x) {
        using A = ElemOf<X>;
        return FilterableWithIndexInstance<F>::imapMaybe(
            [p = std::forward<P>(p)](const auto& i, const A& a) {
                return p(i, a) ? std::optional<A>(a) : std::optional<A>();
            },
            x);
    }
};

template <class F>
struct SorvaneWithIndexDefaults {
    template <class G, class Fn, class T>
    static auto iwither(Fn&& g, const T& t) {
        return FunctorInstance<G>::fmap(
            [](const auto& r) { return FilterableInstance<F>::catMaybes(r); },
            WithIndex::TraversableWithIndexInstance<F>::template itraverse<G>(std::forward<Fn>(g),
                                                                              t));
    }
    template <class M, class Fn, class T>
    static auto iwitherM(Fn&& g, const T& t) {
        return SorvaneWithIndexInstance<F>::template iwither<M>(std::forward<Fn>(g), t);
    }
    template <class G, class P, class T>
    static auto ifilterA(P&& p, const T& t) {
        using A = ElemOf<T>;
        return SorvaneWithIndexInstance<F>::template iwither<G>(
            [p = std::forward<P>(p)](const auto& i, const A& a) {
                return FunctorInstance<G>::fmap(
                    [a](bool keep) { return keep ? std::optional<A>(a) : std::optional<A>(); },
                    p(i, a));
            },
            t);
    }
};

// ---------------------------------------------------------------------------------------------
// Methods as free functions

template <class Fn, class X>
requires Filterable<TagOf<X>>
auto mapMaybe(Fn&& g, const X& x) {
    return FilterableInstance<TagOf<X>>::mapMaybe(std::forward<Fn>(g), x);
}
template <class X>
requires Filterable<TagOf<X>>
auto catMaybes(const X& x) { return FilterableInstance<TagOf<X>>::catMaybes(x); }
template <class P, class X>
requires Filterable<TagOf<X>> X filter(P&& p, const X& x) {
    return FilterableInstance<TagOf<X>>::filter(std::forward<P>(p), x);
}
template <class X>
requires Filterable<TagOf<X>> X drain(const X& x) { return FilterableInstance<TagOf<X>>::drain(x); }
// `<$?>`
template <class Fn, class X>
requires Filterable<TagOf<X>>
auto fmapMaybe(Fn&& g, const X& x) {
    return FilterableInstance<TagOf<X>>::mapMaybe(std::forward<Fn>(g), x);
}
// `<&?>`
template <class X, class Fn>
requires Filterable<TagOf<X>>
auto fmapMaybeFlipped(const X& x, Fn&& g) {
    return FilterableInstance<TagOf<X>>::mapMaybe(std::forward<Fn>(g), x);
}

template <class G = detail::DeduceG, class Fn, class T>
requires Sorvane<TagOf<T>>
auto wither(Fn&& g, const T& t) {
    return SorvaneInstance<TagOf<T>>::template wither<detail::EffectOf<G, Fn, ElemOf<T>>>(
        std::forward<Fn>(g), t);
}
template <class M = detail::DeduceG, class Fn, class T>
requires Sorvane<TagOf<T>>
auto witherM(Fn&& g, const T& t) {
    return SorvaneInstance<TagOf<T>>::template witherM<detail::EffectOf<M, Fn, ElemOf<T>>>(
        std::forward<Fn>(g), t);
}
template <class G = detail::DeduceG, class P, class T>
requires Sorvane<TagOf<T>>
auto filterA(P&& p, const T& t) {
    return SorvaneInstance<TagOf<T>>::template filterA<detail::EffectOf<G, P, ElemOf<T>>>(
        std::forward<P>(p), t);
}
template <class G = detail::DeduceG, class R, class Fn, class T>
requires Sorvane<TagOf<T>>
auto witherMap(R&& r, Fn&& g, const T& t) {
    return SorvaneInstance<TagOf<T>>::template witherMap<detail::EffectOf<G, Fn, ElemOf<T>>>(
        std::forward<R>(r), std::forward<Fn>(g), t);
}
template <class G = detail::DeduceG, class T, class Fn>
requires Sorvane<TagOf<T>>
auto forMaybe(const T& t, Fn&& g) {
    return SorvaneInstance<TagOf<T>>::template wither<detail::EffectOf<G, Fn, ElemOf<T>>>(
        std::forward<Fn>(g), t);
}

template <class Fn, class X>
requires FilterableWithIndex<TagOf<X>>
auto imapMaybe(Fn&& g, const X& x) {
    return FilterableWithIndexInstance<TagOf<X>>::imapMaybe(std::forward<Fn>(g), x);
}
template <class P, class X>
requires FilterableWithIndex<TagOf<X>> X ifilter(P&& p, const X& x) {
    return FilterableWithIndexInstance<TagOf<X>>::ifilter(std::forward<P>(p), x);
}
template <class G = detail::DeduceG, class Fn, class T>
requires SorvaneWithIndex<TagOf<T>>
auto iwither(Fn&& g, const T& t) {
    using I = WithIndex::IndexOf<TagOf<T>>;
    return SorvaneWithIndexInstance<TagOf<T>>::template iwither<
        detail::EffectOf<G, Fn, I, ElemOf<T>>>(std::forward<Fn>(g), t);
}
template <class M = detail::DeduceG, class Fn, class T>
requires SorvaneWithIndex<TagOf<T>>
auto iwitherM(Fn&& g, const T& t) {
    using I = WithIndex::IndexOf<TagOf<T>>;
    return SorvaneWithIndexInstance<TagOf<T>>::template iwitherM<
        detail::EffectOf<M, Fn, I, ElemOf<T>>>(std::forward<Fn>(g), t);
}
template <class G = detail::DeduceG, class P, class T>
requires SorvaneWithIndex<TagOf<T>>
auto ifilterA(P&& p, const T& t) {
    using I = WithIndex::IndexOf<TagOf<T>>;
    return SorvaneWithIndexInstance<TagOf<T>>::template ifilterA<
        detail::EffectOf<G, P, I, ElemOf<T>>>(std::forward<P>(p), t);
}

// ---------------------------------------------------------------------------------------------
// BoolPair: whether a key was present, and a value.

template <class A>
struct BoolPair {
    bool present;
    A value;
};
struct BoolPairF {
    template <class A>
    using apply = BoolPair<A>;
    // The map keeps the flag; the value is the function's result.
    template <class Fn, class A>
    static auto fmap(Fn&& g, const BoolPair<A>& p) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return BoolPair<B>{p.present, g(p.value)};
    }
};

} // namespace qz::Sorvane

template <class A>
struct qz::TagOfTrait<qz::Sorvane::BoolPair<A>> {
    using type = qz::Sorvane::BoolPairF;
};
template <>
struct qz::FunctorInstance<qz::Sorvane::BoolPairF> {
    template <class Fn, class A>
    static auto fmap(Fn&& g, const qz::Sorvane::BoolPair<A>& p) {
        return qz::Sorvane::BoolPairF::fmap(std::forward<Fn>(g), p);
    }
    template <class B, class A>
    static qz::Sorvane::BoolPair<B> replace(B x, const qz::Sorvane::BoolPair<A>& p) {
        return {p.present, std::move(x)};
    }
};
