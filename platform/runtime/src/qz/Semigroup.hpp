#pragma once
// The Semigroup class as an instance table: `SemigroupInstance<A>` with
//
//   append(x, y)     `x <> y`, associative
//   appendTo(acc, y) acc becomes `acc <> y` in place
//   sconcat(xs)      the elements of a non-empty list combined, nested from the right
//   stimes(n, x)     x combined with itself n times, n of any integral type (a machine
//                    integer, Integer, Natural); n of zero or less raises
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

// The multipliers stimes takes: the machine integers, and any whole-number type with the usual
// arithmetic (Integer, Natural), which this layer cannot name. The doubling steps below need
// only comparison with zero, halving and the remainder by two.
template <class N>
concept IntegralCount = std::integral<N> || (!std::floating_point<N> && requires(const N& n) {
                            { n <= N(0) } -> std::convertible_to<bool>;
                            { n % N(2) == N(0) } -> std::convertible_to<bool>;
                            { n / N(2) } -> std::convertible_to<N>;
                        });

// x combined with itself n times by the standard doubling steps, op the combination: while n
// is even, square and halve; an odd remainder is carried in z and joined as op(x, z). Three
// copies are (x <> x) <> x. n of 0 or less raises "stimes: positive multiplier expected".
template <IntegralCount N, class X, class Op>
X stimesDoubling(const N& count, X x, Op op) {
    const N zero(0), one(1), two(2);
    if (count <= zero) Data::Semigroup::stimesError();
    N n = count;
    while (n % two == zero) {
        x = op(x, x);
        n = n / two;
    }
    if (n == one) return x;
    X z = x;
    x = op(x, x);
    n = n / two;
    for (;;) {
        while (n % two == zero) {
            x = op(x, x);
            n = n / two;
        }
        if (n == one) return op(x, z);
        z = op(x, z);
        x = op(x, x);
        n = n / two;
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
    // The class's doubling steps (about 2 log2(n) appends), the accumulator on the right.
    template <IntegralCount N>
    static A stimes(const N& count, const A& x) {
        return stimesDoubling(count, x, [](const A& a, const A& b) { return SemigroupInstance<A>::append(a, b); });
    }
};

// Combining a value with itself gives it back (Min, Max, First, Last).
template <class A>
struct IdempotentSemigroupDefaults : SemigroupDefaults<A> {
    template <IntegralCount N>
    static A stimes(const N& n, const A& x) {
        if (n <= N(0)) Data::Semigroup::stimesError();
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
template <IntegralCount N, class A>
    requires Semigroup<A>
A stimes(const N& n, const A& x) {
    return SemigroupInstance<A>::stimes(n, x);
}

template <class A>
    requires Monoid<A>
struct SemigroupInstance<A> : SemigroupDefaults<A> {
    static A append(const A& x, const A& y) { return MonoidInstance<A>::mappend(x, y); }
    static void appendTo(A& acc, const A& y) { mappendTo(acc, y); }
    // Associativity lets an in-place monoid combine from the left, in linear time: only the
    // exactly associative containers (strings, vectors) append in place, so the order cannot
    // show (a wrapper of a monoid appends in place only where the monoid does).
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
    // In place only where M is: an in-place append combines from the left, and a wrapped
    // floating sum must nest from the right as the monoid's own mconcat does.
    static void appendTo(W& acc, const W& y)
        requires requires(M& a, const M& b) { MonoidInstance<M>::appendTo(a, b); }
    {
        MonoidInstance<M>::appendTo(acc.unwrapMonoid, y.unwrapMonoid);
    }
    static W mconcat(const std::vector<W>& xs) {
        std::vector<M> ms;
        ms.reserve(xs.size());
        for (const W& x : xs) ms.push_back(x.unwrapMonoid);
        return {qz::mconcat(ms)};
    }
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
    // Nothing is the unit on either side, so foldr (<>) Nothing is the Justs' own sconcat,
    // nested from the right as A nests it.
    static std::optional<A> justs(const std::optional<A>* xs, std::size_t n) {
        std::optional<NonEmpty<A>> js;
        for (std::size_t i = 0; i < n; ++i)
            if (xs[i]) {
                if (!js)
                    js.emplace(NonEmpty<A>{*xs[i], {}});
                else
                    js->tail.push_back(*xs[i]);
            }
        if (!js) return std::nullopt;
        return SemigroupInstance<A>::sconcat(*js);
    }
    static std::optional<A> mconcat(const std::vector<std::optional<A>>& xs) { return justs(xs.data(), xs.size()); }
};
template <class A>
    requires(Semigroup<A> && !Monoid<A>)
struct SemigroupInstance<std::optional<A>> : SemigroupDefaults<std::optional<A>> {
    using M = MonoidInstance<std::optional<A>>;
    static std::optional<A> append(const std::optional<A>& x, const std::optional<A>& y) { return M::mappend(x, y); }
    static void appendTo(std::optional<A>& acc, const std::optional<A>& y) { M::appendTo(acc, y); }
    static std::optional<A> sconcat(const NonEmpty<std::optional<A>>& xs) {
        std::vector<std::optional<A>> all = xs.toList();
        return M::justs(all.data(), all.size());
    }
};

} // namespace qz
