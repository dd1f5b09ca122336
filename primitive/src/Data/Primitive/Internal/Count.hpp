#pragma once
// The multiplier of stimes taken as the arrays need it: its sign, and its value as a machine
// integer. It may be of any whole-number type stimes accepts (qz::IntegralCount: a machine
// integer, Integer, Natural), which offers only comparison with zero, halving and the
// remainder by two, so a big count is read bit by bit through those.
#include "qz/Semigroup.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <optional>
#include <utility>

namespace qz::Data::Primitive::Internal {

template <IntegralCount N>
bool countIsNegative(const N& n) {
    if constexpr (std::integral<N>) return n < N(0);
    else return n <= N(0) && !(N(0) <= n);
}
template <IntegralCount N>
bool countIsZero(const N& n) {
    if constexpr (std::integral<N>) return n == N(0);
    else return n <= N(0) && N(0) <= n;
}
// A count that is not negative as a machine integer; nothing when it does not fit one.
template <IntegralCount N>
std::optional<Int> countAsInt(const N& n) {
    if constexpr (std::integral<N>) {
        if (!std::in_range<Int>(n)) return std::nullopt;
        return static_cast<Int>(n);
    } else {
        Int c = 0;
        N m = n;
        for (int bit = 0; !(m <= N(0)); ++bit, m = m / N(2)) {
            if (bit == 63) return std::nullopt;
            if (!(m % N(2) == N(0))) c |= Int(1) << bit;
        }
        return c;
    }
}

} // namespace qz::Data::Primitive::Internal
