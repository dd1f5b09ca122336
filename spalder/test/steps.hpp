#pragma once
// How many steps of a generator lie between two of its states.

namespace spalder_test {

// The steps from a to b along one odd gamma: the seed difference times the gamma's inverse
// modulo 2^w (Newton's iteration doubles the correct low bits each round).
template <class G>
auto stepsBetween(G a, G b) {
    using W = decltype(a.seed);
    W inv = a.gamma;
    for (int i = 0; i < 6; ++i) inv *= static_cast<W>(2 - a.gamma * inv);
    return static_cast<W>((b.seed - a.seed) * inv);
}

} // namespace spalder_test
