#pragma once
// The profunctor class over two-parameter constructor tags (apply2): a p b takes a's in and
// gives b's out, so it maps its first argument backward and its second forward.
//
//   ProfunctorInstance<P>: dimap<A>(f, g, x)  f from A to x's input, g from x's output
//                          lmap<A>(f, x)      dimap f id
//                          rmap(g, x)         dimap id g
//                          rmapCoerce(w, x)   `#.`: rmap by a wrapping or unwrapping w
//                          lmapCoerce<A>(x, w) `.#`: lmap by a wrapping or unwrapping w
//
// The consumed type A comes first and explicitly (a caller's functions are usually lambdas).
// Defaults (ProfunctorDefaults): lmap and rmap from dimap, the coercing maps from lmap and
// rmap (a table may give its own, cheaper where wrapping costs nothing). Laws: dimap id id = id, and
// mapping twice is mapping once with the composed functions.
//
// Instances: the function arrow (FunctionF), Star, Costar and Forget (Data/Profunctor/Types.hpp).
#include "qz/Category.hpp"
#include "qz/Closure.hpp"
#include "qz/Tag.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Profunctor {

template <class P>
struct ProfunctorInstance;
template <class P>
concept Profunctor = requires { sizeof(ProfunctorInstance<P>); };

template <class P>
struct ProfunctorDefaults {
    template <class A, class F, class X>
    static auto lmap(F&& f, X&& x) {
        return ProfunctorInstance<P>::template dimap<A>(std::forward<F>(f), [](auto&& c) { return std::forward<decltype(c)>(c); },
                                                        std::forward<X>(x));
    }
};

namespace detail {
// The input and output types of a profunctor value of tag P.
template <class P, class X>
struct Sides;
template <class P, template <class...> class T, class... As>
struct Sides<P, T<As...>> {
    using All = std::tuple<As...>;
    using In = std::tuple_element_t<sizeof...(As) - 2, All>;
    using Out = std::tuple_element_t<sizeof...(As) - 1, All>;
};
template <class P, class B, class C>
struct Sides<P, Closure<C(const B&)>> {
    using In = B;
    using Out = C;
};
} // namespace detail
template <class P, class X>
using InputOf = typename detail::Sides<P, std::decay_t<X>>::In;
template <class P, class X>
using OutputOf = typename detail::Sides<P, std::decay_t<X>>::Out;

template <class P, class A, class F, class G, class X>
auto dimap(F&& f, G&& g, X&& x) {
    return ProfunctorInstance<P>::template dimap<A>(std::forward<F>(f), std::forward<G>(g), std::forward<X>(x));
}
template <class P, class A, class F, class X>
auto lmap(F&& f, X&& x) {
    if constexpr (requires { ProfunctorInstance<P>::template lmap<A>(std::forward<F>(f), std::forward<X>(x)); })
        return ProfunctorInstance<P>::template lmap<A>(std::forward<F>(f), std::forward<X>(x));
    else
        return ProfunctorDefaults<P>::template lmap<A>(std::forward<F>(f), std::forward<X>(x));
}
template <class P, class G, class X>
auto rmap(G&& g, X&& x) {
    if constexpr (requires { ProfunctorInstance<P>::rmap(std::forward<G>(g), std::forward<X>(x)); }) {
        return ProfunctorInstance<P>::rmap(std::forward<G>(g), std::forward<X>(x));
    } else {
        using B = InputOf<P, X>;
        return ProfunctorInstance<P>::template dimap<B>([](const B& b) -> const B& { return b; }, std::forward<G>(g),
                                                        std::forward<X>(x));
    }
}
// `#.`: w wraps or unwraps the output; the table's own form when it has one, else rmap w.
template <class P, class W, class X>
auto rmapCoerce(W&& w, X&& x) {
    if constexpr (requires { ProfunctorInstance<P>::rmapCoerce(std::forward<W>(w), std::forward<X>(x)); })
        return ProfunctorInstance<P>::rmapCoerce(std::forward<W>(w), std::forward<X>(x));
    else
        return rmap<P>(std::forward<W>(w), std::forward<X>(x));
}
// `.#`: w, from A, wraps or unwraps the input; the table's own form when it has one, else lmap w.
template <class P, class A, class X, class W>
auto lmapCoerce(X&& x, W&& w) {
    if constexpr (requires { ProfunctorInstance<P>::template lmapCoerce<A>(std::forward<X>(x), std::forward<W>(w)); })
        return ProfunctorInstance<P>::template lmapCoerce<A>(std::forward<X>(x), std::forward<W>(w));
    else
        return lmap<P, A>(std::forward<W>(w), std::forward<X>(x));
}

// Functions: dimap f g h = g . h . f.
template <>
struct ProfunctorInstance<FunctionF> : ProfunctorDefaults<FunctionF> {
    template <class A, class F, class G, class B, class C>
    static auto dimap(F f, G g, Closure<C(const B&)> h) {
        using D = std::decay_t<std::invoke_result_t<G&, const C&>>;
        return Closure<D(const A&)>([f = std::move(f), g = std::move(g), h = std::move(h)](const A& a) { return g(h(f(a))); });
    }
};

} // namespace qz::Data::Profunctor

#include "Data/Profunctor/Classes.hpp"
#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Constructions.hpp"
