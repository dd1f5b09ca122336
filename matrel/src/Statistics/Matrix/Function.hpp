#pragma once
// A counted loop in any monad and the square of a double.
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz/Types.hpp"

#include <type_traits>
#include <utility>

namespace qz::Statistics::Matrix::Function {

inline Double square(Double x) noexcept { return x * x; }

namespace detail {
// The loop as a chain of binds: f(i), then the loop from i + 1. The rest of the loop is one
// shared value, built when first reached, so a monad that runs a continuation several times
// (the list monad) still applies f once per index.
template <class M, class F>
auto forBind(Int n0, Int n, F f) {
    using Act = decltype(qz::pure<M>(Unit{}));
    struct Loop {
        Int n;
        F f;
        Act operator()(Int i) const {
            if (i >= n) return qz::pure<M>(Unit{});
            qz::Lazy<Act> rest([self = *this, i] { return self(i + 1); });
            return qz::MonadInstance<M>::bind(f(i), [rest](auto&&) { return *rest; });
        }
    };
    return Loop{n, std::move(f)}(n0);
}
} // namespace detail

// for_<M>(n0, n, f): f(n0), then f(n0 + 1), ... up to and excluding n, sequenced in the monad
// M (a tag with pure and bind), then M's pure unit. A start above the end runs nothing.
template <class M, class F>
auto for_(Int n0, Int n, F f) {
    using Act = decltype(qz::pure<M>(Unit{}));
    if constexpr (std::is_same_v<M, IOm> || std::is_same_v<M, STm> || std::is_same_v<M, LazySTm>) {
        // Actions that are callables: one action running the steps in a loop, so a long count
        // does not nest a call per step.
        return Act{[n0, n, f = std::move(f)] {
            for (Int i = n0; i < n; ++i) f(i)();
            return Unit{};
        }};
    } else {
        return detail::forBind<M>(n0, n, std::move(f));
    }
}

// The direct form: f(i) performs its effect when called.
template <class F>
void for_(Int n0, Int n, F&& f) {
    for (Int i = n0; i < n; ++i) f(i);
}

} // namespace qz::Statistics::Matrix::Function
