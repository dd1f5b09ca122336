#pragma once
// The semigroup wrappers: the smaller or larger of two values, the first or last of two, a
// monoid used as a semigroup, and `Arg`, a value paired with a payload that equality and order
// ignore.
#include "qz/Tag.hpp"

#include <compare>

namespace qz::Data::Semigroup {

// Raised by every `stimes` given a multiplier of zero or less: "stimes: positive multiplier
// expected", without a call stack.
[[noreturn]] void stimesError();

template <class A>
struct Min {
    A getMin;
    friend bool operator==(const Min&, const Min&) = default;
    friend auto operator<=>(const Min&, const Min&) = default;
};
template <class A>
struct Max {
    A getMax;
    friend bool operator==(const Max&, const Max&) = default;
    friend auto operator<=>(const Max&, const Max&) = default;
};
template <class A>
struct First {
    A getFirst;
    friend bool operator==(const First&, const First&) = default;
    friend auto operator<=>(const First&, const First&) = default;
};
template <class A>
struct Last {
    A getLast;
    friend bool operator==(const Last&, const Last&) = default;
    friend auto operator<=>(const Last&, const Last&) = default;
};
template <class M>
struct WrappedMonoid {
    M unwrapMonoid;
    friend bool operator==(const WrappedMonoid&, const WrappedMonoid&) = default;
    friend auto operator<=>(const WrappedMonoid&, const WrappedMonoid&) = default;
};

// Only the first field takes part in equality and order.
template <class A, class B>
struct Arg {
    A first;
    B second;
    friend bool operator==(const Arg& x, const Arg& y) { return x.first == y.first; }
    friend auto operator<=>(const Arg& x, const Arg& y) { return x.first <=> y.first; }
};

template <class A>
Min(A) -> Min<A>;
template <class A>
Max(A) -> Max<A>;
template <class A>
First(A) -> First<A>;
template <class A>
Last(A) -> Last<A>;
template <class M>
WrappedMonoid(M) -> WrappedMonoid<M>;
template <class A, class B>
Arg(A, B) -> Arg<A, B>;

// Constructor tags.
struct MinF {
    template <class A>
    using apply = Min<A>;
};
struct MaxF {
    template <class A>
    using apply = Max<A>;
};
struct FirstF {
    template <class A>
    using apply = First<A>;
};
struct LastF {
    template <class A>
    using apply = Last<A>;
};
struct WrappedMonoidF {
    template <class M>
    using apply = WrappedMonoid<M>;
};
struct ArgF {
    template <class A, class B>
    using apply2 = Arg<A, B>;
};

} // namespace qz::Data::Semigroup

template <class A>
struct qz::TagOfTrait<qz::Data::Semigroup::Min<A>> {
    using type = qz::Data::Semigroup::MinF;
};
template <class A>
struct qz::TagOfTrait<qz::Data::Semigroup::Max<A>> {
    using type = qz::Data::Semigroup::MaxF;
};
template <class A>
struct qz::TagOfTrait<qz::Data::Semigroup::First<A>> {
    using type = qz::Data::Semigroup::FirstF;
};
template <class A>
struct qz::TagOfTrait<qz::Data::Semigroup::Last<A>> {
    using type = qz::Data::Semigroup::LastF;
};
template <class M>
struct qz::TagOfTrait<qz::Data::Semigroup::WrappedMonoid<M>> {
    using type = qz::Data::Semigroup::WrappedMonoidF;
};
template <class A, class B>
struct qz::TagOfTrait<qz::Data::Semigroup::Arg<A, B>> {
    using type = qz::Partial<qz::Data::Semigroup::ArgF, A>;
};
template <class A, class B>
struct qz::Tag2OfTrait<qz::Data::Semigroup::Arg<A, B>> {
    using type = qz::Data::Semigroup::ArgF;
};

// The Monoid table of WrappedMonoid, and the semigroup tables of the wrappers: wherever they
// can be named, so can their tables.
#include "qz/Semigroup.hpp"
