#pragma once
// State-thread utilities of the text writers.
#include "qz/Lazy.hpp"
#include "qz/RunAction.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Text::Internal::Unsafe {

// Runs an input/output action and returns its result, unordered against other actions.
template <class F>
decltype(auto) inlinePerformIO(F&& action) {
    return std::forward<F>(action)();
}

// A value that runs the action when first demanded and then stands for its result. (qz::Lazy
// is named in full: the lazy text module, a namespace Internal::Lazy, may already be declared.)
template <class F>
auto inlineInterleaveST(F action) -> qz::Lazy<std::decay_t<std::invoke_result_t<F&>>> {
    return qz::Lazy<std::decay_t<std::invoke_result_t<F&>>>(std::move(action));
}

// Hands the address held by a foreign pointer to k.
template <class P, class K>
decltype(auto) unsafeWithForeignPtr(const P& ptr, K&& k) {
    return qz::callAndRun(std::forward<K>(k), ptr.get());
}

} // namespace qz::Data::Text::Internal::Unsafe
