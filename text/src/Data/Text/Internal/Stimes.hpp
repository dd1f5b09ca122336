#pragma once
// Repetition by doubling, shared by every semigroup of this library: the combinations grow
// with the bits of the count, not with the count. The count may be of any integral type,
// machine or unbounded: every test and halving is done in that type (<=, %, ==, / and the
// constants 0, 1, 2 made from int).
#include "Data/Semigroup.hpp"

#include <concepts>
#include <type_traits>
#include <utility>

namespace qz::Data::Text::Internal {

template <class N>
concept StimesCount = requires(const N& a) {
    { a <= a } -> std::convertible_to<bool>;
    { a == a } -> std::convertible_to<bool>;
    N(a % a);
    N(a / a);
    N(2);
} && (!std::is_same_v<std::remove_cvref_t<N>, bool>);

// x combined with itself n times by `app`; n <= 0 raises "stimes: positive multiplier
// expected"; n = 1 returns x itself. The evenness test comes before y = 1, and the
// accumulator is the right operand.
template <class N, class T, class App>
T stimesBy(const N& n, T x, App app) {
    const N zero(0), one(1), two(2);
    if (n <= zero) qz::Data::Semigroup::stimesError();
    N y = n;
    while (N(y % two) == zero) {
        x = app(x, x);
        y = N(y / two);
    }
    if (y == one) return x;
    T z = x;
    x = app(x, x);
    y = N(y / two);
    for (;;) {
        if (N(y % two) == zero) {
            x = app(x, x);
            y = N(y / two);
        } else if (y == one) {
            return app(x, z);
        } else {
            T doubled = app(x, x);
            z = app(x, z);
            x = std::move(doubled);
            y = N(y / two);
        }
    }
}

} // namespace qz::Data::Text::Internal
