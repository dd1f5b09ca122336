#pragma once
// The Semigroup class as an instance table: `SemigroupInstance<A>` with
//
//   append(x, y)     `x <> y`, associative
//   appendTo(acc, y) acc becomes `acc <> y` in place
//   sconcat(xs)      the elements of a non-empty list combined, nested from the right
//   stimes(n, x)     x combined with itself n times; n of zero or less raises
//                    "stimes: positive multiplier expected"
//
// SemigroupDefaults<A> gives every method but append. Every Monoid is a semigroup through its
// mappend (and its in-place append, so folding many values into one stays linear), with no
// table of its own. Instances here: non-empty lists, the wrappers of Data/Semigroup.hpp, and
// optional values over a semigroup (a Monoid, Nothing its unit).
#include "Data/Semigroup.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"

#include <concepts>
#include <optional>
#include <utility>
#include <vector>

namespace qz {

template <class A>
struct SemigroupInstance;

template <class A>
concept Semigroup = requires(const A& a, const A& b) {
    { SemigroupInstance<A>::append(a, b) } -> std::convertible_to<A>;
};

// x combined with itself n times by the standard doubling steps, op the combination: while n
// is even, square and halve; an odd remainder is carried in z and joined as op(x, z). Three
// copies are (x <> x) <> x. n of 0 or less raises "stimes: positive multiplier expected".
template <std::integral N, class X, class Op>
X stimesDoubling(N n, X x, Op op) {
    if (n <= 0) Data::Semigroup::stimesError();
    while (n % 2 == 0) {
        x = op(x, x);
        n /= 2;
    }
    if (n == 1) return x;
    X z = x;
    x = op(x, x);
    n /= 2;
    for (;;) {
        while (n % 2 == 0) {
            x = op(x, x);
            n /= 2;
        }
        if (n == 1) return op(x, z);
        z = op(x, z);
        x = op(x, x);
        n /= 2;
    }
}

template <class A>
struct SemigroupDefaults {
    static void appendTo(A& acc, const A& y) { acc = SemigroupInstance<A>::append(acc, y); }
    // x <> (y <> (... <> z)), built from the right in a loop.
    static A sconcat(const NonEmpty<A>& xs) {
        if (xs.tail.empty()) return xs.head;
        A acc = xs.tail.back();
        for (std::size_t i = xs.tail.size() - 1; i-- > 0;) acc = SemigroupInstance<A>::append(xs.tail[i], acc);
        return SemigroupInstance<A>::append(xs.head, acc);
    }
    // By repeated squaring: about 2 log2(n) appends.
    template <std::integral N>
    static A stimes(N n, const A& x) {
        if (n <= 0) Data::Semigroup::stimesError();
        A base = x;
        while ((n & 1) == 0) {
            SemigroupInstance<A>::appendTo(base, A(base));
            n >>= 1;
        }
        A acc = base;
        for (n >>= 1; n > 0; n >>= 1) {
            SemigroupInstance<A>::appendTo(base, A(base));
            if (n & 1) SemigroupInstance<A>::appendTo(acc, base);
        }
        return acc;
    }
};

// Combining a value with itself gives it back (Min, Max, First, Last).
template <class A>
struct IdempotentSemigroupDefaults : SemigroupDefaults<A> {
    template <std::integral N>
    static A stimes(N n, const A& x) {
        if (n <= 0) Data::Semigroup::stimesError();
        return x;
    }
};

template <class A>
    requires Semigroup<A>
A append(const A& x, const A& y) {
    return SemigroupInstance<A>::append(x, y);
}
template <class A>
    requires Semigroup<A>
void appendTo(A& acc, const A& y) {
    SemigroupInstance<A>::appendTo(acc, y);
}
template <class A>
    requires Semigroup<A>
A sconcat(const NonEmpty<A>& xs) {
    return SemigroupInstance<A>::sconcat(xs);
}
template <std::integral N, class A>
    requires Semigroup<A>
A stimes(N n, const A& x) {
    return SemigroupInstance<A>::stimes(n, x);
}

template <class A>
    requires Monoid<A>
struct SemigroupInstance<A> : SemigroupDefaults<A> {
    static A append(const A& x, const A& y) { return MonoidInstance<A>::mappend(x, y); }
    static void appendTo(A& acc, const A& y) { mappendTo(acc, y); }
    // Associativity lets an in-place monoid combine from the left, in linear time.
    static A sconcat(const NonEmpty<A>& xs) {
        if constexpr (requires(A& acc, const A& y) { MonoidInstance<A>::appendTo(acc, y); }) {
            A acc = xs.head;
            for (const A& y : xs.tail) MonoidInstance<A>::appendTo(acc, y);
            return acc;
        } else {
            return SemigroupDefaults<A>::sconcat(xs);
        }
    }
};

template <class A>
struct SemigroupInstance<NonEmpty<A>> : SemigroupDefaults<NonEmpty<A>> {
    static NonEmpty<A> append(const NonEmpty<A>& x, const NonEmpty<A>& y) {
        NonEmpty<A> r = x;
        appendTo(r, y);
        return r;
    }
    static void appendTo(NonEmpty<A>& acc, const NonEmpty<A>& y) {
        acc.tail.reserve(acc.tail.size() + y.size());
        acc.tail.push_back(y.head);
        acc.tail.insert(acc.tail.end(), y.tail.begin(), y.tail.end());
    }
    static NonEmpty<A> sconcat(const NonEmpty<NonEmpty<A>>& xs) {
        NonEmpty<A> acc = xs.head;
        for (const NonEmpty<A>& y : xs.tail) appendTo(acc, y);
        return acc;
    }
};

// min x y is x unless y is smaller; max x y is y unless it is smaller. An Arg's max keeps the
// first of two equal keys, as its own order's max does.
template <class A>
struct SemigroupInstance<Data::Semigroup::Min<A>> : IdempotentSemigroupDefaults<Data::Semigroup::Min<A>> {
    static Data::Semigroup::Min<A> append(const Data::Semigroup::Min<A>& x, const Data::Semigroup::Min<A>& y) {
        return x.getMin <= y.getMin ? x : y;
    }
};
template <class A>
struct SemigroupInstance<Data::Semigroup::Max<A>> : IdempotentSemigroupDefaults<Data::Semigroup::Max<A>> {
    static Data::Semigroup::Max<A> append(const Data::Semigroup::Max<A>& x, const Data::Semigroup::Max<A>& y) {
        return x.getMax <= y.getMax ? y : x;
    }
};
template <class A, class B>
struct SemigroupInstance<Data::Semigroup::Max<Data::Semigroup::Arg<A, B>>>
    : IdempotentSemigroupDefaults<Data::Semigroup::Max<Data::Semigroup::Arg<A, B>>> {
    using M = Data::Semigroup::Max<Data::Semigroup::Arg<A, B>>;
    static M append(const M& x, const M& y) { return x.getMax.first >= y.getMax.first ? x : y; }
};
template <class A>
struct SemigroupInstance<Data::Semigroup::First<A>> : IdempotentSemigroupDefaults<Data::Semigroup::First<A>> {
    static Data::Semigroup::First<A> append(const Data::Semigroup::First<A>& x, const Data::Semigroup::First<A>&) { return x; }
};
template <class A>
struct SemigroupInstance<Data::Semigroup::Last<A>> : IdempotentSemigroupDefaults<Data::Semigroup::Last<A>> {
    static Data::Semigroup::Last<A> append(const Data::Semigroup::Last<A>&, const Data::Semigroup::Last<A>& y) { return y; }
};
template <Monoid M>
struct MonoidInstance<Data::Semigroup::WrappedMonoid<M>> {
    using W = Data::Semigroup::WrappedMonoid<M>;
    static W mempty() { return {qz::mempty<M>()}; }
    static W mappend(const W& x, const W& y) { return {qz::mappend(x.unwrapMonoid, y.unwrapMonoid)}; }
    static void appendTo(W& acc, const W& y) { mappendTo(acc.unwrapMonoid, y.unwrapMonoid); }
};

// Maybe over a semigroup that is no monoid (the monoid case is in qz/Monoid.hpp).
template <class A>
    requires(Semigroup<A> && !Monoid<A>)
struct MonoidInstance<std::optional<A>> {
    static std::optional<A> mempty() { return std::nullopt; }
    static std::optional<A> mappend(const std::optional<A>& x, const std::optional<A>& y) {
        if (!x) return y;
        if (!y) return x;
        return SemigroupInstance<A>::append(*x, *y);
    }
    static void appendTo(std::optional<A>& acc, const std::optional<A>& y) {
        if (!y) return;
        if (!acc)
            acc = y;
        else
            SemigroupInstance<A>::appendTo(*acc, *y);
    }
};

} // namespace qz
