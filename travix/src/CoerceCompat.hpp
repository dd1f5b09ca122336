#pragma once
// Composing with a single-field wrapper's constructor or field adds nothing at run time: the
// wrapper is ignored and the function returned as it is.
#include <utility>

namespace qz::CoerceCompat {

// `#.`: w after g, which is g itself.
template <class W, class G>
constexpr G&& coerceAfter(W&&, G&& g) noexcept {
    return std::forward<G>(g);
}
// `#..`: w after the two-argument g.
template <class W, class G>
constexpr G&& coerceAfter2(W&&, G&& g) noexcept {
    return std::forward<G>(g);
}

} // namespace qz::CoerceCompat
