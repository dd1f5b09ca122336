#pragma once
// The monoid wrappers: a monoid with its operation reversed (Dual), numbers under addition and
// multiplication (Sum, Product), the first and last present optional value (First, Last),
// an alternative functor's choice (Alt), truth values under disjunction and conjunction
// (Any, All), and functions from a type to itself under composition (Endo). The semigroup forms of First and Last, which hold a plain value, are in
// Data/Semigroup.hpp.
#include "qz/Tag.hpp"

#include <compare>
#include <functional>
#include <optional>

namespace qz::Data::Monoid {

template <class A>
struct Dual {
    A getDual;
    friend bool operator==(const Dual&, const Dual&) = default;
    friend auto operator<=>(const Dual&, const Dual&) = default;
};
template <class A>
struct Sum {
    A getSum;
    friend bool operator==(const Sum&, const Sum&) = default;
    friend auto operator<=>(const Sum&, const Sum&) = default;
};
template <class A>
struct Product {
    A getProduct;
    friend bool operator==(const Product&, const Product&) = default;
    friend auto operator<=>(const Product&, const Product&) = default;
};
template <class A>
struct First {
    std::optional<A> getFirst;
    friend bool operator==(const First&, const First&) = default;
    friend auto operator<=>(const First&, const First&) = default;
};
template <class A>
struct Last {
    std::optional<A> getLast;
    friend bool operator==(const Last&, const Last&) = default;
    friend auto operator<=>(const Last&, const Last&) = default;
};
// F is a constructor tag (qz::MaybeF, qz::ListF, ...).
template <class F, class A>
struct Alt {
    App<F, A> getAlt;
    friend bool operator==(const Alt&, const Alt&) = default;
    friend auto operator<=>(const Alt&, const Alt&) = default;
};
template <class F>
struct AltF {
    template <class A>
    using apply = Alt<F, A>;
};
struct Any {
    bool getAny;
    friend bool operator==(const Any&, const Any&) = default;
    friend auto operator<=>(const Any&, const Any&) = default;
};
struct All {
    bool getAll;
    friend bool operator==(const All&, const All&) = default;
    friend auto operator<=>(const All&, const All&) = default;
};

// appEndo (f <> g) x = f (g x); mempty is the identity.
template <class A>
struct Endo {
    std::function<A(A)> appEndo;
};
struct EndoF {
    template <class A>
    using apply = Endo<A>;
};

template <class A>
Dual(A) -> Dual<A>;
template <class A>
Sum(A) -> Sum<A>;
template <class A>
Product(A) -> Product<A>;
template <class A>
First(std::optional<A>) -> First<A>;
template <class A>
Last(std::optional<A>) -> Last<A>;

// Constructor tags.
struct DualF {
    template <class A>
    using apply = Dual<A>;
};
struct SumF {
    template <class A>
    using apply = Sum<A>;
};
struct ProductF {
    template <class A>
    using apply = Product<A>;
};
struct FirstF {
    template <class A>
    using apply = First<A>;
};
struct LastF {
    template <class A>
    using apply = Last<A>;
};

} // namespace qz::Data::Monoid

template <class A>
struct qz::TagOfTrait<qz::Data::Monoid::Dual<A>> {
    using type = qz::Data::Monoid::DualF;
};
template <class A>
struct qz::TagOfTrait<qz::Data::Monoid::Sum<A>> {
    using type = qz::Data::Monoid::SumF;
};
template <class A>
struct qz::TagOfTrait<qz::Data::Monoid::Product<A>> {
    using type = qz::Data::Monoid::ProductF;
};
template <class A>
struct qz::TagOfTrait<qz::Data::Monoid::First<A>> {
    using type = qz::Data::Monoid::FirstF;
};
template <class A>
struct qz::TagOfTrait<qz::Data::Monoid::Last<A>> {
    using type = qz::Data::Monoid::LastF;
};

template <class F, class A>
struct qz::TagOfTrait<qz::Data::Monoid::Alt<F, A>> {
    using type = qz::Data::Monoid::AltF<F>;
};
template <class A>
struct qz::TagOfTrait<qz::Data::Monoid::Endo<A>> {
    using type = qz::Data::Monoid::EndoF;
};
