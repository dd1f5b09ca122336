#pragma once
// A counted loop in any monad and the square of a double.
#include "qz/Types.hpp"

#include <utility>

namespace qz::Statistics::Matrix::Function {

inline Double square(Double x) noexcept { return x * x; }

// for_<M>(n0, n, f): f(n0), then f(n0 + 1), ... up to and excluding n, sequenced in the monad
// M (a tag with pure and bind), then M's pure unit. A start above the end runs nothing.
template <class M, class F>
auto for_(Int n0, Int n, F f) {
    using Act = decltype(M::pure(Unit{}));
    struct Loop {
        Int n;
        F f;
        Act operator()(Int i) const {
            if (i >= n) return M::pure(Unit{});
            return M::bind(f(i), [self = *this, i](auto&&) { return self(i + 1); });
        }
    };
    return Loop{n, std::move(f)}(n0);
}

// The direct form: f(i) performs its effect when called.
template <class F>
void for_(Int n0, Int n, F&& f) {
    for (Int i = n0; i < n; ++i) f(i);
}

} // namespace qz::Statistics::Matrix::Function
