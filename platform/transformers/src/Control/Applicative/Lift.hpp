#pragma once
// Lift f a: a pure value (Pure) or an action of f (Other), the applicative that adds pure
// values to f.
#include "qz/Tag.hpp"

#include <utility>
#include <variant>

namespace qz::Control::Applicative::Lift {

template <class F, class A>
class Lift {
public:
    using value_type = A;
    static Lift Pure(A x) { return Lift(std::in_place_index<0>, std::move(x)); }
    static Lift Other(App<F, A> y) { return Lift(std::in_place_index<1>, std::move(y)); }
    bool isPure() const noexcept { return v_.index() == 0; }
    const A& pure() const { return std::get<0>(v_); }
    const App<F, A>& other() const { return std::get<1>(v_); }

private:
    template <std::size_t I, class X>
    Lift(std::in_place_index_t<I> i, X&& x) : v_(i, std::forward<X>(x)) {}
    std::variant<A, App<F, A>> v_;
};
template <class F>
struct LiftF {
    template <class A>
    using apply = Lift<F, A>;
};

} // namespace qz::Control::Applicative::Lift

template <class F, class A>
struct qz::TagOfTrait<qz::Control::Applicative::Lift::Lift<F, A>> {
    using type = qz::Control::Applicative::Lift::LiftF<F>;
};
