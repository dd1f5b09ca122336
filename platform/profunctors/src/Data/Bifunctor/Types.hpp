#pragma once
// The bifunctor library's types, each over constructor tags:
//
//   Clown f a b            an f a (b absent)              runClown
//   Joker g a b            a g b (a absent)               runJoker
//   Flip p a b             a p b a                        runFlip
//   Join p a               a p a a                        runJoin
//   Tannen f p a b         an f (p a b)                   runTannen
//   Biff p f g a b         a p (f a) (g b)                runBiff
//   WrappedBifunctor p a b a p a b                        unwrapBifunctor
//   Product p q a b        a p a b and a q a b (Pair)     first, second
//   Sum p q a b            a p a b (L2) or a q a b (R2)
//   Fix p a                p (Fix p a) a, deferred        out
//
// Their mappings are in the libraries that need them (the invariant classes).
#include "qz/Lazy.hpp"
#include "qz/Tag.hpp"

#include <utility>
#include <variant>

namespace qz::Data::Bifunctor {

template <class F, class A, class B>
struct Clown {
    App<F, A> runClown;
};
template <class G, class A, class B>
struct Joker {
    App<G, B> runJoker;
};
template <class P, class A, class B>
struct Flip {
    App2<P, B, A> runFlip;
};
template <class P, class A>
struct Join {
    App2<P, A, A> runJoin;
};
template <class F, class P, class A, class B>
struct Tannen {
    App<F, App2<P, A, B>> runTannen;
};
template <class P, class F, class G, class A, class B>
struct Biff {
    App2<P, App<F, A>, App<G, B>> runBiff;
};
template <class P, class A, class B>
struct WrappedBifunctor {
    App2<P, A, B> unwrapBifunctor;
};
template <class P, class Q, class A, class B>
struct Product {
    App2<P, A, B> first;
    App2<Q, A, B> second;
    static Product Pair(App2<P, A, B> x, App2<Q, A, B> y) { return {std::move(x), std::move(y)}; }
};
template <class P, class Q, class A, class B>
class Sum {
public:
    static Sum L2(App2<P, A, B> x) { return Sum(std::in_place_index<0>, std::move(x)); }
    static Sum R2(App2<Q, A, B> y) { return Sum(std::in_place_index<1>, std::move(y)); }
    bool isL2() const noexcept { return v_.index() == 0; }
    const App2<P, A, B>& l2() const { return std::get<0>(v_); }
    const App2<Q, A, B>& r2() const { return std::get<1>(v_); }

private:
    template <std::size_t I, class X>
    Sum(std::in_place_index_t<I> i, X&& x) : v_(i, std::forward<X>(x)) {}
    std::variant<App2<P, A, B>, App2<Q, A, B>> v_;
};

template <class F>
struct ClownF {
    template <class A, class B>
    using apply2 = Clown<F, A, B>;
};
template <class G>
struct JokerF {
    template <class A, class B>
    using apply2 = Joker<G, A, B>;
};
template <class P>
struct FlipF {
    template <class A, class B>
    using apply2 = Flip<P, A, B>;
};
template <class P>
struct JoinF {
    template <class A>
    using apply = Join<P, A>;
};
template <class F, class P>
struct TannenF {
    template <class A, class B>
    using apply2 = Tannen<F, P, A, B>;
};
template <class P, class F, class G>
struct BiffF {
    template <class A, class B>
    using apply2 = Biff<P, F, G, A, B>;
};
template <class P>
struct WrappedBifunctorF {
    template <class A, class B>
    using apply2 = WrappedBifunctor<P, A, B>;
};
template <class P, class Q>
struct ProductF {
    template <class A, class B>
    using apply2 = Product<P, Q, A, B>;
};
template <class P, class Q>
struct SumF {
    template <class A, class B>
    using apply2 = Sum<P, Q, A, B>;
};

} // namespace qz::Data::Bifunctor

namespace qz {
template <class F, class A, class B>
struct Tag2OfTrait<Data::Bifunctor::Clown<F, A, B>> {
    using type = Data::Bifunctor::ClownF<F>;
};
template <class F, class A, class B>
struct TagOfTrait<Data::Bifunctor::Clown<F, A, B>> {
    using type = Partial<Data::Bifunctor::ClownF<F>, A>;
};
template <class G, class A, class B>
struct Tag2OfTrait<Data::Bifunctor::Joker<G, A, B>> {
    using type = Data::Bifunctor::JokerF<G>;
};
template <class G, class A, class B>
struct TagOfTrait<Data::Bifunctor::Joker<G, A, B>> {
    using type = Partial<Data::Bifunctor::JokerF<G>, A>;
};
template <class P, class A, class B>
struct Tag2OfTrait<Data::Bifunctor::Flip<P, A, B>> {
    using type = Data::Bifunctor::FlipF<P>;
};
template <class P, class A, class B>
struct TagOfTrait<Data::Bifunctor::Flip<P, A, B>> {
    using type = Partial<Data::Bifunctor::FlipF<P>, A>;
};
template <class P, class A>
struct TagOfTrait<Data::Bifunctor::Join<P, A>> {
    using type = Data::Bifunctor::JoinF<P>;
};
template <class F, class P, class A, class B>
struct Tag2OfTrait<Data::Bifunctor::Tannen<F, P, A, B>> {
    using type = Data::Bifunctor::TannenF<F, P>;
};
template <class F, class P, class A, class B>
struct TagOfTrait<Data::Bifunctor::Tannen<F, P, A, B>> {
    using type = Partial<Data::Bifunctor::TannenF<F, P>, A>;
};
template <class P, class F, class G, class A, class B>
struct Tag2OfTrait<Data::Bifunctor::Biff<P, F, G, A, B>> {
    using type = Data::Bifunctor::BiffF<P, F, G>;
};
template <class P, class F, class G, class A, class B>
struct TagOfTrait<Data::Bifunctor::Biff<P, F, G, A, B>> {
    using type = Partial<Data::Bifunctor::BiffF<P, F, G>, A>;
};
template <class P, class A, class B>
struct Tag2OfTrait<Data::Bifunctor::WrappedBifunctor<P, A, B>> {
    using type = Data::Bifunctor::WrappedBifunctorF<P>;
};
template <class P, class A, class B>
struct TagOfTrait<Data::Bifunctor::WrappedBifunctor<P, A, B>> {
    using type = Partial<Data::Bifunctor::WrappedBifunctorF<P>, A>;
};
template <class P, class Q, class A, class B>
struct Tag2OfTrait<Data::Bifunctor::Product<P, Q, A, B>> {
    using type = Data::Bifunctor::ProductF<P, Q>;
};
template <class P, class Q, class A, class B>
struct TagOfTrait<Data::Bifunctor::Product<P, Q, A, B>> {
    using type = Partial<Data::Bifunctor::ProductF<P, Q>, A>;
};
template <class P, class Q, class A, class B>
struct Tag2OfTrait<Data::Bifunctor::Sum<P, Q, A, B>> {
    using type = Data::Bifunctor::SumF<P, Q>;
};
template <class P, class Q, class A, class B>
struct TagOfTrait<Data::Bifunctor::Sum<P, Q, A, B>> {
    using type = Partial<Data::Bifunctor::SumF<P, Q>, A>;
};
} // namespace qz

// Fix p a: the fixed point of p in its first argument, In { out :: p (Fix p a) a }. out is
// computed when first demanded, so a structure can be mapped level by level.

namespace qz::Data::Bifunctor {
template <class P, class A>
struct Fix {
    Lazy<App2<P, Fix<P, A>, A>> out;
};
template <class P>
struct FixF {
    template <class A>
    using apply = Fix<P, A>;
};
} // namespace qz::Data::Bifunctor
template <class P, class A>
struct qz::TagOfTrait<qz::Data::Bifunctor::Fix<P, A>> {
    using type = qz::Data::Bifunctor::FixF<P>;
};
