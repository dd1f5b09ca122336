#pragma once
// Sources: unfolds, lists, arithmetic progressions and ranges. None of them ever skips.
// The range workers find their last element by equality before any increment, so a range that
// ends at the largest value of its type computes no successor and nothing overflows; machine
// integer sums wrap as the type's own arithmetic does (qz::plus, on unsigned words).
#include "Data/Stream/Monadic/Types.hpp"
#include "qz/Enum.hpp"
#include "qz/IntegerEnum.hpp"
#include "qz/List.hpp"
#include "qz/Num.hpp"

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace qz::Data::Stream {
// By name, so that the namespace qz::Data::Char, where declared, does not hide qz::Char here.
using qz::Char;
} // namespace qz::Data::Stream

namespace qz::Data::Stream::Monadic {

namespace detail {
template <class T>
struct OptionalPair;
template <class A, class B>
struct OptionalPair<std::optional<std::pair<A, B>>> {
    using elem = A;
    using seed = B;
};
} // namespace detail

// The elements f produces (Just (x, seed')) until it yields Nothing.
template <class M, class Fn, class Seed>
auto unfoldrM(Fn f, Seed seed) {
    using Sd = std::decay_t<Seed>;
    using R = ElemIn<M, std::invoke_result_t<Fn&, const Sd&>>;
    using A = typename detail::OptionalPair<R>::elem;
    using St = Step<Sd, A>;
    auto step = [f = std::move(f)](const Sd& s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(f(s), [](R r) QZ_STREVIK_INLINE {
            if (!r) return qz::pure<M>(St::done());
            return qz::pure<M>(St::yield(std::move(r->first), Sd(std::move(r->second))));
        });
    };
    return Stream<M, Sd, decltype(step)>{std::move(step), std::move(seed)};
}

template <class M = BoxM, class Fn, class Seed>
auto unfoldr(Fn f, Seed seed) {
    using Sd = std::decay_t<Seed>;
    using R = std::invoke_result_t<Fn&, const Sd&>;
    using A = typename detail::OptionalPair<R>::elem;
    using St = Step<Sd, A>;
    auto step = [f = std::move(f)](const Sd& s) QZ_STREVIK_INLINE {
        R r = f(s);
        if (!r) return qz::pure<M>(St::done());
        return qz::pure<M>(St::yield(std::move(r->first), Sd(std::move(r->second))));
    };
    return Stream<M, Sd, decltype(step)>{std::move(step), std::move(seed)};
}

// The elements of a finite list; the state is the position of the remaining list.
template <class M = BoxM, class A>
auto fromList(std::vector<A> xs) {
    using St = Step<std::size_t, A>;
    auto step = [xs = std::make_shared<const std::vector<A>>(std::move(xs))](std::size_t i) QZ_STREVIK_INLINE {
        if (i >= xs->size()) return qz::pure<M>(St::done());
        return qz::pure<M>(St::yield((*xs)[i], i + 1));
    };
    return Stream<M, std::size_t, decltype(step)>{std::move(step), 0};
}

// The elements of a lazy list, in order; the state is the remaining list.
template <class M = BoxM, class A>
auto fromList(List<A> xs) {
    using St = Step<List<A>, A>;
    auto step = [](const List<A>& l) QZ_STREVIK_INLINE {
        if (l.null()) return qz::pure<M>(St::done());
        return qz::pure<M>(St::yield(l.head(), l.tail()));
    };
    return Stream<M, List<A>, decltype(step)>{std::move(step), std::move(xs)};
}

// At most n leading elements; the list is not looked at once the count is used up.
template <class M = BoxM, class A>
auto fromListN(Int n, std::vector<A> xs) {
    using S = std::pair<std::size_t, Int>;
    using St = Step<S, A>;
    auto step = [xs = std::make_shared<const std::vector<A>>(std::move(xs))](const S& s) QZ_STREVIK_INLINE {
        if (s.second <= 0 || s.first >= xs->size()) return qz::pure<M>(St::done());
        return qz::pure<M>(St::yield((*xs)[s.first], S{s.first + 1, s.second - 1}));
    };
    return Stream<M, S, decltype(step)>{std::move(step), S{0, n}};
}
// The same over a lazy list: a cell is examined only while the count lasts, so the list may be
// unending, or fail beyond its first n elements.
template <class M = BoxM, class A>
auto fromListN(Int n, List<A> xs) {
    using S = std::pair<List<A>, Int>;
    using St = Step<S, A>;
    auto step = [](const S& s) QZ_STREVIK_INLINE {
        if (s.second <= 0 || s.first.null()) return qz::pure<M>(St::done());
        return qz::pure<M>(St::yield(s.first.head(), S{s.first.tail(), s.second - 1}));
    };
    return Stream<M, S, decltype(step)>{std::move(step), S{std::move(xs), n}};
}

namespace detail {
template <class T>
T numPlus(const T& a, const T& b) {
    if constexpr (Num<T>) return qz::plus(a, b);
    else return a + b;
}
} // namespace detail

// x, x + y, (x + y) + y, ...: n elements, through n - 1 additions. No sum is formed after the
// last element: a type's addition may fail or cost where the progression itself does not. A
// machine number's own sum (wrapping, never failing) is unobservable, so it is formed every step
// and the loop keeps no branch.
template <class M = BoxM, class T>
auto enumFromStepN(T x, T y, Int n) {
    using S = std::pair<T, Int>;
    using St = Step<S, T>;
    auto step = [y = std::move(y)](const S& s) QZ_STREVIK_INLINE {
        if (s.second <= 0) return qz::pure<M>(St::done());
        if constexpr (std::is_arithmetic_v<T> && Num<T>) {
            return qz::pure<M>(St::yield(s.first, S{detail::numPlus(s.first, y), s.second - 1}));
        } else {
            if (s.second == 1) return qz::pure<M>(St::yield(s.first, S{s.first, 0}));
            return qz::pure<M>(St::yield(s.first, S{detail::numPlus(s.first, y), s.second - 1}));
        }
    };
    return Stream<M, S, decltype(step)>{std::move(step), S{std::move(x), n}};
}

// The element type's own enumeration, from its Enum table; the list is shared by every run.
template <class M = BoxM, Enum T>
auto enumFromTo(const T& x, const T& y) {
    return fromList<M>(qz::enumFromTo(x, y));
}
template <class M = BoxM, Enum T>
auto enumFromThenTo(const T& x, const T& x2, const T& y) {
    return fromList<M>(qz::enumFromThenTo(x, x2, y));
}

// The characters from x to y; none beyond y is formed.
template <class M = BoxM>
auto enumFromTo_char(Char x, Char y) {
    using St = Step<Int, Char>;
    const Int last = static_cast<Int>(y);
    auto step = [last](Int c) QZ_STREVIK_INLINE {
        if (c > last) return qz::pure<M>(St::done());
        return qz::pure<M>(St::yield(static_cast<Char>(c), c + 1));
    };
    return Stream<M, Int, decltype(step)>{std::move(step), static_cast<Int>(x)};
}

namespace detail {
// The state of the integral range workers: the next value, if any.
template <class T>
using RangeState = Opt<T>;

template <class M, class T, class Succ>
auto integralRange(T x, T y, Succ succ) {
    using S = RangeState<T>;
    using St = Step<S, T>;
    auto step = [y = std::move(y), succ = std::move(succ)](const S& q) QZ_STREVIK_INLINE {
        if (!q) return qz::pure<M>(St::done());
        const T& v = *q;
        if (v == y) return qz::pure<M>(St::yield(v, S()));
        if (v < y) return qz::pure<M>(St::yield(v, S(succ(v))));
        return qz::pure<M>(St::done());
    };
    return Stream<M, S, decltype(step)>{std::move(step), S(std::move(x))};
}
template <class M, Integral T>
auto genericRange(T x, T y) {
    return integralRange<M>(std::move(x), std::move(y), [one = qz::fromInteger<T>(Orvik::Num::Integer::Integer::IS(1))](const T& v) QZ_STREVIK_INLINE {
        return qz::plus(v, one);
    });
}
} // namespace detail

template <class M = BoxM>
auto enumFromTo_int(Int x, Int y) {
    return detail::integralRange<M>(x, y, [](Int v) QZ_STREVIK_INLINE { return v + 1; });
}
// The four generic integral workers behave alike; the caller picks one by element type.
template <class M = BoxM, Integral T>
auto enumFromTo_small(T x, T y) {
    return detail::genericRange<M>(std::move(x), std::move(y));
}
template <class M = BoxM, Integral T>
auto enumFromTo_intlike(T x, T y) {
    return detail::genericRange<M>(std::move(x), std::move(y));
}
template <class M = BoxM, Integral T>
auto enumFromTo_big_word(T x, T y) {
    return detail::genericRange<M>(std::move(x), std::move(y));
}
template <class M = BoxM, Integral T>
auto enumFromTo_big_int(T x, T y) {
    return detail::genericRange<M>(std::move(x), std::move(y));
}

// n, n + 1, n + 2, ... while not above m + 1/2; each element is one addition of a counter to
// n, not a running sum.
template <class M = BoxM, Fractional T>
auto enumFromTo_double(T n, T m) {
    using Integer = Orvik::Num::Integer::Integer;
    const T one = qz::fromInteger<T>(Integer::IS(1));
    const T limit = qz::plus(m, qz::divide(one, qz::fromInteger<T>(Integer::IS(2))));
    using St = Step<T, T>;
    auto step = [n = std::move(n), one, limit](const T& k) QZ_STREVIK_INLINE {
        T candidate = qz::plus(k, n);
        if (candidate <= limit) return qz::pure<M>(St::yield(std::move(candidate), qz::plus(k, one)));
        return qz::pure<M>(St::done());
    };
    return Stream<M, T, decltype(step)>{std::move(step), qz::fromInteger<T>(Integer::IS(0))};
}

} // namespace qz::Data::Stream::Monadic
