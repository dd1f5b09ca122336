#pragma once
// The arrow classes over two-parameter constructor tags (see Category.hpp), with the function
// arrow's instances; Kleisli arrows are in Control/Arrow.hpp. Type parameters a call cannot
// deduce come first and explicitly.
//
//   ArrowInstance<P> (a Category):  arr<A>(f)      the function f from A, as an arrow
//                                   first<D>(f)    f on the first of a pair, D passed along
//                                   second<D>(f)   f on the second of a pair
//                                   split(f, g)    `f *** g`: f on the first, g on the second
//                                   fanout(f, g)   `f &&& g`: both on one input, results paired
//   ArrowChoiceInstance<P>:         left<D>(f)     f on a Left, a Right (of D) passed along
//                                   right<D>(f)    f on a Right
//                                   splitEither(f, g)  `f +++ g`: f on a Left, g on a Right
//                                   fanin(f, g)    `f ||| g`: as +++, the two sides merged
//   ArrowApplyInstance<P>:          app<B, C>()    applies the arrow of a pair to its second
//   ArrowLoopInstance<P>:           loop(f)        f's second output fed back as its second input
//   ArrowZeroInstance<P>:           zeroArrow<B, C>()
//   ArrowPlusInstance<P>:           plusArrow(f, g)    `f <+> g`
//
// Defaults (ArrowDefaults, ArrowChoiceDefaults): first and second from split and id; split
// from first, arr and the swap of a pair; fanout = arr (\b -> (b, b)) >>> split; left and
// right from splitEither and id; splitEither from left, arr and the mirror of an Either;
// fanin = splitEither >>> arr (the value on either side). An arrow defines arr and first or
// split; a choice arrow left or splitEither. leftApp<D>(f) is left built from app alone.
//
// Laws: arr id = id; arr (g . f) = arr f >>> arr g; first (arr f) = arr (first f);
// first (f >>> g) = first f >>> first g; first f >>> arr fst = arr fst >>> f; left (arr f) =
// arr (left f).
//
// Instances here: the function arrow, of every class but ArrowZero and ArrowPlus.
//
// loop of the function arrow ties a knot: its fed-back value has type Lazy<X>, and f receives,
// as that deferred value, the one it is about to return. Demanding it before f has returned
// raises NonTermination ("<<loop>>").
#include "qz/Category.hpp"
#include "qz/Closure.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/TagArgs.hpp"
#include "qz/Types.hpp"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace qz {

template <class P>
struct ArrowInstance;
template <class P>
struct ArrowChoiceInstance;
template <class P>
struct ArrowApplyInstance;
template <class P>
struct ArrowLoopInstance;
template <class P>
struct ArrowZeroInstance;
template <class P>
struct ArrowPlusInstance;

template <class P>
concept Arrow = Category<P> && requires { sizeof(ArrowInstance<P>); };
template <class P>
concept ArrowChoice = Arrow<P> && requires { sizeof(ArrowChoiceInstance<P>); };
template <class P>
concept ArrowApply = Arrow<P> && requires { sizeof(ArrowApplyInstance<P>); };
template <class P>
concept ArrowLoop = Arrow<P> && requires { sizeof(ArrowLoopInstance<P>); };
template <class P>
concept ArrowZero = Arrow<P> && requires { sizeof(ArrowZeroInstance<P>); };
template <class P>
concept ArrowPlus = ArrowZero<P> && requires { sizeof(ArrowPlusInstance<P>); };

namespace detail {
// The input and output types of an arrow of tag P.
template <class P, class X>
using ArrowIn = typename Arg2Of<P, X>::First;
template <class P, class X>
using ArrowOut = typename Arg2Of<P, X>::Second;
template <class X>
using ArrowTag = Tag2Of<std::decay_t<X>>;
} // namespace detail

template <class P>
struct ArrowDefaults {
    template <class D, class X>
    static auto first(X f) {
        return ArrowInstance<P>::split(std::move(f), CategoryInstance<P>::template id<D>());
    }
    template <class D, class X>
    static auto second(X f) {
        return ArrowInstance<P>::split(CategoryInstance<P>::template id<D>(), std::move(f));
    }
    // first f >>> arr swap >>> first g >>> arr swap
    template <class X, class Y>
    static auto split(X f, Y g) {
        using C = detail::ArrowOut<P, X>;
        using B2 = detail::ArrowIn<P, Y>;
        using C2 = detail::ArrowOut<P, Y>;
        auto swap1 = ArrowInstance<P>::template arr<std::pair<C, B2>>([](const std::pair<C, B2>& p) { return std::pair<B2, C>(p.second, p.first); });
        auto swap2 = ArrowInstance<P>::template arr<std::pair<C2, C>>([](const std::pair<C2, C>& p) { return std::pair<C, C2>(p.second, p.first); });
        auto s1 = CategoryInstance<P>::compose(std::move(swap1), ArrowInstance<P>::template first<B2>(std::move(f)));
        auto s2 = CategoryInstance<P>::compose(ArrowInstance<P>::template first<C>(std::move(g)), std::move(s1));
        return CategoryInstance<P>::compose(std::move(swap2), std::move(s2));
    }
    template <class X, class Y>
    static auto fanout(X f, Y g) {
        using B = detail::ArrowIn<P, X>;
        auto dup = ArrowInstance<P>::template arr<B>([](const B& b) { return std::pair<B, B>(b, b); });
        return CategoryInstance<P>::compose(ArrowInstance<P>::split(std::move(f), std::move(g)), std::move(dup));
    }
};

template <class P>
struct ArrowChoiceDefaults {
    template <class D, class X>
    static auto left(X f) {
        return ArrowChoiceInstance<P>::splitEither(std::move(f), CategoryInstance<P>::template id<D>());
    }
    template <class D, class X>
    static auto right(X f) {
        return ArrowChoiceInstance<P>::splitEither(CategoryInstance<P>::template id<D>(), std::move(f));
    }
    // left f >>> arr mirror >>> left g >>> arr mirror
    template <class X, class Y>
    static auto splitEither(X f, Y g) {
        using C = detail::ArrowOut<P, X>;
        using B2 = detail::ArrowIn<P, Y>;
        using C2 = detail::ArrowOut<P, Y>;
        auto mirror1 = ArrowInstance<P>::template arr<Either<C, B2>>([](const Either<C, B2>& e) -> Either<B2, C> {
            if (e.isLeft()) return Right<C>{e.left()};
            return Left<B2>{e.right()};
        });
        auto mirror2 = ArrowInstance<P>::template arr<Either<C2, C>>([](const Either<C2, C>& e) -> Either<C, C2> {
            if (e.isLeft()) return Right<C2>{e.left()};
            return Left<C>{e.right()};
        });
        auto s1 = CategoryInstance<P>::compose(std::move(mirror1), ArrowChoiceInstance<P>::template left<B2>(std::move(f)));
        auto s2 = CategoryInstance<P>::compose(ArrowChoiceInstance<P>::template left<C>(std::move(g)), std::move(s1));
        return CategoryInstance<P>::compose(std::move(mirror2), std::move(s2));
    }
    template <class X, class Y>
    static auto fanin(X f, Y g) {
        using D = detail::ArrowOut<P, X>;
        auto untag = ArrowInstance<P>::template arr<Either<D, D>>([](const Either<D, D>& e) { return e.isLeft() ? e.left() : e.right(); });
        return CategoryInstance<P>::compose(std::move(untag), ArrowChoiceInstance<P>::splitEither(std::move(f), std::move(g)));
    }
};

template <class P, class A, class F>
auto arr(F&& f) {
    return ArrowInstance<P>::template arr<A>(std::forward<F>(f));
}
template <class D, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto first(X&& f) {
    return ArrowInstance<detail::ArrowTag<X>>::template first<D>(std::forward<X>(f));
}
template <class D, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto second(X&& f) {
    return ArrowInstance<detail::ArrowTag<X>>::template second<D>(std::forward<X>(f));
}
template <class X, class Y>
    requires detail::HasTag2<std::decay_t<X>>
auto split(X&& f, Y&& g) {
    return ArrowInstance<detail::ArrowTag<X>>::split(std::forward<X>(f), std::forward<Y>(g));
}
template <class X, class Y>
    requires detail::HasTag2<std::decay_t<X>>
auto fanout(X&& f, Y&& g) {
    return ArrowInstance<detail::ArrowTag<X>>::fanout(std::forward<X>(f), std::forward<Y>(g));
}
// returnA: the identity arrow.
template <class P, class A>
auto returnA() {
    return CategoryInstance<P>::template id<A>();
}
template <class D, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto left(X&& f) {
    return ArrowChoiceInstance<detail::ArrowTag<X>>::template left<D>(std::forward<X>(f));
}
template <class D, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto right(X&& f) {
    return ArrowChoiceInstance<detail::ArrowTag<X>>::template right<D>(std::forward<X>(f));
}
template <class X, class Y>
    requires detail::HasTag2<std::decay_t<X>>
auto splitEither(X&& f, Y&& g) {
    return ArrowChoiceInstance<detail::ArrowTag<X>>::splitEither(std::forward<X>(f), std::forward<Y>(g));
}
template <class X, class Y>
    requires detail::HasTag2<std::decay_t<X>>
auto fanin(X&& f, Y&& g) {
    return ArrowChoiceInstance<detail::ArrowTag<X>>::fanin(std::forward<X>(f), std::forward<Y>(g));
}
template <class P, class B, class C>
auto app() {
    return ArrowApplyInstance<P>::template app<B, C>();
}
template <class X>
    requires detail::HasTag2<std::decay_t<X>>
auto loop(X&& f) {
    return ArrowLoopInstance<detail::ArrowTag<X>>::loop(std::forward<X>(f));
}
template <class P, class B, class C>
auto zeroArrow() {
    return ArrowZeroInstance<P>::template zeroArrow<B, C>();
}
template <class X, class Y>
    requires detail::HasTag2<std::decay_t<X>>
auto plusArrow(X&& f, Y&& g) {
    return ArrowPlusInstance<detail::ArrowTag<X>>::plusArrow(std::forward<X>(f), std::forward<Y>(g));
}

// leftApp f: left f of any ArrowApply, through app:
// arr ((\b -> (arr (\() -> b) >>> f >>> arr Left, ())) ||| (\d -> (arr (\() -> d) >>> arr Right, ()))) >>> app
template <class D, class X>
auto leftApp(X f) {
    using P = detail::ArrowTag<X>;
    using B = detail::ArrowIn<P, X>;
    using C = detail::ArrowOut<P, X>;
    using E = Either<C, D>;
    using Inner = App2<P, Unit, E>;
    auto choose = ArrowInstance<P>::template arr<Either<B, D>>([f = std::move(f)](const Either<B, D>& e) -> std::pair<Inner, Unit> {
        if (e.isLeft()) {
            auto give = ArrowInstance<P>::template arr<Unit>([b = e.left()](Unit) { return b; });
            auto tag = ArrowInstance<P>::template arr<C>([](const C& c) -> E { return Left<C>{c}; });
            return {CategoryInstance<P>::compose(std::move(tag), CategoryInstance<P>::compose(f, std::move(give))), unit};
        }
        auto give = ArrowInstance<P>::template arr<Unit>([d = e.right()](Unit) -> E { return Right<D>{d}; });
        return {Inner(std::move(give)), unit};
    });
    return CategoryInstance<P>::compose(ArrowApplyInstance<P>::template app<Unit, E>(), std::move(choose));
}

// The function arrow.

template <>
struct ArrowInstance<FunctionF> : ArrowDefaults<FunctionF> {
    template <class A, class F>
    static auto arr(F f) {
        using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
        return Closure<B(const A&)>(std::move(f));
    }
    template <class D, class B, class C>
    static Closure<std::pair<C, D>(const std::pair<B, D>&)> first(Closure<C(const B&)> f) {
        return [f = std::move(f)](const std::pair<B, D>& p) { return std::pair<C, D>(f(p.first), p.second); };
    }
    template <class D, class B, class C>
    static Closure<std::pair<D, C>(const std::pair<D, B>&)> second(Closure<C(const B&)> f) {
        return [f = std::move(f)](const std::pair<D, B>& p) { return std::pair<D, C>(p.first, f(p.second)); };
    }
    template <class B, class C, class B2, class C2>
    static Closure<std::pair<C, C2>(const std::pair<B, B2>&)> split(Closure<C(const B&)> f, Closure<C2(const B2&)> g) {
        return [f = std::move(f), g = std::move(g)](const std::pair<B, B2>& p) { return std::pair<C, C2>(f(p.first), g(p.second)); };
    }
    template <class B, class C, class C2>
    static Closure<std::pair<C, C2>(const B&)> fanout(Closure<C(const B&)> f, Closure<C2(const B&)> g) {
        return [f = std::move(f), g = std::move(g)](const B& b) { return std::pair<C, C2>(f(b), g(b)); };
    }
};

template <>
struct ArrowChoiceInstance<FunctionF> : ArrowChoiceDefaults<FunctionF> {
    template <class D, class B, class C>
    static Closure<Either<C, D>(const Either<B, D>&)> left(Closure<C(const B&)> f) {
        return [f = std::move(f)](const Either<B, D>& e) -> Either<C, D> {
            if (e.isLeft()) return Left<C>{f(e.left())};
            return Right<D>{e.right()};
        };
    }
    template <class D, class B, class C>
    static Closure<Either<D, C>(const Either<D, B>&)> right(Closure<C(const B&)> f) {
        return [f = std::move(f)](const Either<D, B>& e) -> Either<D, C> {
            if (e.isLeft()) return Left<D>{e.left()};
            return Right<C>{f(e.right())};
        };
    }
    template <class B, class C, class B2, class C2>
    static Closure<Either<C, C2>(const Either<B, B2>&)> splitEither(Closure<C(const B&)> f, Closure<C2(const B2&)> g) {
        return [f = std::move(f), g = std::move(g)](const Either<B, B2>& e) -> Either<C, C2> {
            if (e.isLeft()) return Left<C>{f(e.left())};
            return Right<C2>{g(e.right())};
        };
    }
    template <class B, class C, class D>
    static Closure<D(const Either<B, C>&)> fanin(Closure<D(const B&)> f, Closure<D(const C&)> g) {
        return [f = std::move(f), g = std::move(g)](const Either<B, C>& e) { return e.isLeft() ? f(e.left()) : g(e.right()); };
    }
};

template <>
struct ArrowApplyInstance<FunctionF> {
    template <class B, class C>
    static Closure<C(const std::pair<Closure<C(const B&)>, B>&)> app() {
        return [](const std::pair<Closure<C(const B&)>, B>& p) { return p.first(p.second); };
    }
};

template <>
struct ArrowLoopInstance<FunctionF> {
    template <class B, class C, class X>
    static Closure<C(const B&)> loop(Closure<std::pair<C, Lazy<X>>(const std::pair<B, Lazy<X>>&)> f) {
        return [f = std::move(f)](const B& b) {
            auto knot = std::make_shared<std::optional<Lazy<X>>>();
            Lazy<X> fed([knot]() -> X {
                if (!*knot) throw NonTermination();
                return (**knot).force();
            });
            std::pair<C, Lazy<X>> out = f(std::pair<B, Lazy<X>>(b, std::move(fed)));
            *knot = std::move(out.second);
            return std::move(out.first);
        };
    }
};

} // namespace qz
