#pragma once
// The sum of two functors: either an f a (`InL`) or a g a (`InR`); InL values order first.
// A functor, foldable and traversable when both are.
// (Instances: qz/Functor.hpp, qz/Foldable.hpp, qz/Traversable.hpp.)
#include "qz/Tag.hpp"

#include <compare>
#include <utility>
#include <variant>

namespace qz::Data::Functor::Sum {

template <class F, class G, class A>
class Sum {
public:
    static Sum InL(App<F, A> x) { return Sum(std::in_place_index<0>, std::move(x)); }
    static Sum InR(App<G, A> y) { return Sum(std::in_place_index<1>, std::move(y)); }

    bool isInL() const noexcept { return v_.index() == 0; }
    bool isInR() const noexcept { return v_.index() == 1; }
    const App<F, A>& inL() const { return std::get<0>(v_); }
    const App<G, A>& inR() const { return std::get<1>(v_); }

    friend bool operator==(const Sum&, const Sum&) = default;
    friend auto operator<=>(const Sum& a, const Sum& b) { return a.v_ <=> b.v_; }

private:
    template <std::size_t I, class X>
    Sum(std::in_place_index_t<I> i, X&& x) : v_(i, std::forward<X>(x)) {}
    std::variant<App<F, A>, App<G, A>> v_;
};

template <class F, class G>
struct SumF {
    template <class A>
    using apply = Sum<F, G, A>;
};

} // namespace qz::Data::Functor::Sum

template <class F, class G, class A>
struct qz::TagOfTrait<qz::Data::Functor::Sum::Sum<F, G, A>> {
    using type = qz::Data::Functor::Sum::SumF<F, G>;
};
