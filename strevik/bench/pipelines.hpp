#pragma once
// The pipelines the benchmarks measure, with the hand-written loops they are compared to.
#include "Data/Stream/Monadic.hpp"

#include <cstdint>

namespace strevik_bench {

namespace SM = qz::Data::Stream::Monadic;
using qz::Int;

inline constexpr Int count = 10000000;

template <class T>
inline T mapped(T x) {
    return x * T(3) + T(1);
}
template <class T>
inline bool kept(T x) {
    return static_cast<Int>(x) % 3 != 0;
}

// foldl' (+) 0 (filter kept (map mapped (enumFromStepN x0 step count)))
template <class T>
auto pipeline(T x0, T step) {
    return SM::filter([](T x) { return kept(x); }, SM::map([](T x) { return mapped(x); }, SM::enumFromStepN(x0, step, count)));
}
template <class T>
T handPipeline(T x0, T step) {
    T sum = 0, v = x0;
    for (Int k = count; k > 0; --k) {
        const T m = mapped(v);
        if (kept(m)) sum += m;
        v += step;
    }
    return sum;
}

} // namespace strevik_bench
