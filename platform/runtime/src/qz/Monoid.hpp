#pragma once
// The Monoid class as an instance table: `MonoidInstance<W>` with `mempty()` and
// `mappend(a, b)` (associative, mempty its unit), and optionally `appendTo(acc, b)`, which
// makes acc `acc <> b` in place, `appendInto(acc, b)`, the same with b moved in,
// `mconcat(xs)`, and `absorbs(a)`, true when a <> b is a for every b. Free functions dispatch:
// mempty<W>(), mappend(a, b), mappendTo(acc, b) (in place where the instance can, else
// acc = mappend(acc, b)), mappendInto(acc, b), mconcat(xs), absorbs(a).
// Instances: strings, vectors, the unit value, pairs and triples of monoids, optional values
// over a monoid (Nothing is the unit), and the wrappers of Data/Monoid.hpp. Every monoid is a
// semigroup through qz/Semigroup.hpp.
//
// The Contravariant class over constructor tags: `ContravariantInstance<F>::contramap<A>(f, x)`
// maps the input side of x (F applied to b) with f from a to b, giving F applied to a; the
// free functions contramap<A>(f, x) and contraReplace<A>(b, x) (`>$`) are in
// Data/Functor/Contravariant.hpp, beside the standard consumer types.
#include "Data/Monoid.hpp"
#include "qz/Types.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qz {

template <class W>
struct MonoidInstance;

template <class W>
concept Monoid = requires(const W& a, const W& b) {
    { MonoidInstance<W>::mempty() } -> std::convertible_to<W>;
    { MonoidInstance<W>::mappend(a, b) } -> std::convertible_to<W>;
};

template <class W>
    requires Monoid<W>
W mempty() {
    return MonoidInstance<W>::mempty();
}
template <class W>
    requires Monoid<W>
W mappend(const W& a, const W& b) {
    return MonoidInstance<W>::mappend(a, b);
}
// Folding many values into one accumulator through this stays linear for strings and vectors.
template <class W>
    requires Monoid<W>
void mappendTo(W& acc, const W& b) {
    if constexpr (requires { MonoidInstance<W>::appendTo(acc, b); })
        MonoidInstance<W>::appendTo(acc, b);
    else
        acc = MonoidInstance<W>::mappend(acc, b);
}
// acc <> w, with w moved in: an instance's appendInto(acc, w) where it has one (a builder
// extends its own buffer), else appendTo, else acc = mappend(acc, w).
template <class W>
    requires Monoid<W>
void mappendInto(W& acc, W w) {
    if constexpr (requires { MonoidInstance<W>::appendInto(acc, std::move(w)); })
        MonoidInstance<W>::appendInto(acc, std::move(w));
    else if constexpr (requires { MonoidInstance<W>::appendTo(acc, w); })
        MonoidInstance<W>::appendTo(acc, w);
    else
        acc = MonoidInstance<W>::mappend(std::move(acc), std::move(w));
}
// Whether a <> b is a whatever b is (a First that holds a value, Any true, All false): a fold
// that combines its parts from the left may stop at such a part without computing the rest.
// An instance says so with absorbs(a); for one without, no value does.
template <class W>
    requires Monoid<W>
bool absorbs(const W& a) {
    if constexpr (requires { MonoidInstance<W>::absorbs(a); })
        return MonoidInstance<W>::absorbs(a);
    else
        return false;
}
// foldr (<>) mempty: x1 <> (x2 <> (... <> (xn <> mempty))), so a floating sum rounds as the
// class says. The instance's own mconcat where it has one. An instance that appends in place
// (strings, vectors: exactly associative, so the nesting cannot show) is folded from the left
// into one accumulator instead, in linear time.
template <class W>
    requires Monoid<W>
W mconcat(const std::vector<W>& xs) {
    if constexpr (requires { MonoidInstance<W>::mconcat(xs); }) {
        return MonoidInstance<W>::mconcat(xs);
    } else if constexpr (requires(W& acc, const W& b) { MonoidInstance<W>::appendTo(acc, b); }) {
        W acc = mempty<W>();
        for (const W& x : xs) MonoidInstance<W>::appendTo(acc, x);
        return acc;
    } else {
        W acc = mempty<W>();
        for (std::size_t i = xs.size(); i-- > 0;) acc = MonoidInstance<W>::mappend(xs[i], acc);
        return acc;
    }
}

template <class C>
struct MonoidInstance<std::basic_string<C>> {
    static std::basic_string<C> mempty() { return {}; }
    static std::basic_string<C> mappend(const std::basic_string<C>& a, const std::basic_string<C>& b) { return a + b; }
    static void appendTo(std::basic_string<C>& acc, const std::basic_string<C>& b) { acc += b; }
};
template <class A>
struct MonoidInstance<std::vector<A>> {
    static std::vector<A> mempty() { return {}; }
    static std::vector<A> mappend(const std::vector<A>& a, const std::vector<A>& b) {
        std::vector<A> r;
        r.reserve(a.size() + b.size());
        r.insert(r.end(), a.begin(), a.end());
        r.insert(r.end(), b.begin(), b.end());
        return r;
    }
    static void appendTo(std::vector<A>& acc, const std::vector<A>& b) { acc.insert(acc.end(), b.begin(), b.end()); }
};
template <>
struct MonoidInstance<Unit> {
    static Unit mempty() { return {}; }
    static Unit mappend(Unit, Unit) { return {}; }
};
template <Monoid A, Monoid B>
struct MonoidInstance<std::pair<A, B>> {
    static std::pair<A, B> mempty() { return {qz::mempty<A>(), qz::mempty<B>()}; }
    static std::pair<A, B> mappend(const std::pair<A, B>& x, const std::pair<A, B>& y) {
        return {qz::mappend(x.first, y.first), qz::mappend(x.second, y.second)};
    }
};
// Semigroup A lifted: a Just beside Nothing is kept; two Justs combine.
template <Monoid A>
struct MonoidInstance<std::optional<A>> {
    static std::optional<A> mempty() { return std::nullopt; }
    static std::optional<A> mappend(const std::optional<A>& x, const std::optional<A>& y) {
        if (!x) return y;
        if (!y) return x;
        return qz::mappend(*x, *y);
    }
};
template <class A>
struct MonoidInstance<Data::Monoid::Sum<A>> {
    static Data::Monoid::Sum<A> mempty() { return {A(0)}; }
    static Data::Monoid::Sum<A> mappend(const Data::Monoid::Sum<A>& a, const Data::Monoid::Sum<A>& b) {
        return {a.getSum + b.getSum};
    }
};
template <class A>
struct MonoidInstance<Data::Monoid::Product<A>> {
    static Data::Monoid::Product<A> mempty() { return {A(1)}; }
    static Data::Monoid::Product<A> mappend(const Data::Monoid::Product<A>& a, const Data::Monoid::Product<A>& b) {
        return {a.getProduct * b.getProduct};
    }
};
template <Monoid A>
struct MonoidInstance<Data::Monoid::Dual<A>> {
    static Data::Monoid::Dual<A> mempty() { return {qz::mempty<A>()}; }
    static Data::Monoid::Dual<A> mappend(const Data::Monoid::Dual<A>& a, const Data::Monoid::Dual<A>& b) {
        return {qz::mappend(b.getDual, a.getDual)};
    }
};
template <class A>
struct MonoidInstance<Data::Monoid::First<A>> {
    static Data::Monoid::First<A> mempty() { return {}; }
    static Data::Monoid::First<A> mappend(const Data::Monoid::First<A>& a, const Data::Monoid::First<A>& b) {
        return a.getFirst ? a : b;
    }
    static bool absorbs(const Data::Monoid::First<A>& a) noexcept { return a.getFirst.has_value(); }
};
template <class A>
struct MonoidInstance<Data::Monoid::Last<A>> {
    static Data::Monoid::Last<A> mempty() { return {}; }
    static Data::Monoid::Last<A> mappend(const Data::Monoid::Last<A>& a, const Data::Monoid::Last<A>& b) {
        return b.getLast ? b : a;
    }
};
template <>
struct MonoidInstance<Data::Monoid::Any> {
    static Data::Monoid::Any mempty() { return {false}; }
    static Data::Monoid::Any mappend(Data::Monoid::Any a, Data::Monoid::Any b) { return {a.getAny || b.getAny}; }
    static bool absorbs(Data::Monoid::Any a) noexcept { return a.getAny; }
};
template <>
struct MonoidInstance<Data::Monoid::All> {
    static Data::Monoid::All mempty() { return {true}; }
    static Data::Monoid::All mappend(Data::Monoid::All a, Data::Monoid::All b) { return {a.getAll && b.getAll}; }
    static bool absorbs(Data::Monoid::All a) noexcept { return !a.getAll; }
};

template <class A>
struct MonoidInstance<Data::Monoid::Endo<A>> {
    static Data::Monoid::Endo<A> mempty() {
        return {[](A x) { return x; }};
    }
    static Data::Monoid::Endo<A> mappend(const Data::Monoid::Endo<A>& f, const Data::Monoid::Endo<A>& g) {
        return {[f = f.appEndo, g = g.appEndo](A x) { return f(g(std::move(x))); }};
    }
};

template <class F>
struct ContravariantInstance;
template <class F>
concept Contravariant = requires { sizeof(ContravariantInstance<F>); };

} // namespace qz
