#pragma once
// A caller's function handed to a scoped operation (a generator, a lock, a buffer, a file that
// lives only for the call) may give a plain value or an action of a monad whose actions run by
// call: an input/output action, a strict or a lazy state-thread action. An action given back
// unrun would run after the scope has ended, on a resource already released, so the operation
// runs it inside the scope and gives its result.
#include "qz/IO.hpp"

#include <functional>
#include <type_traits>
#include <utility>

namespace qz {

template <class T>
struct IsRunByCall : std::false_type {};
template <class A>
struct IsRunByCall<IO<A>> : std::true_type {};
template <class A>
struct IsRunByCall<ST<A>> : std::true_type {};
template <class A>
struct IsRunByCall<LazyST<A>> : std::true_type {};

template <class T>
concept RunByCall = IsRunByCall<std::remove_cvref_t<T>>::value;

// A function whose result is already final: what it gives is handed on as it is, even when it
// is an action. One scoped operation that delegates to another wraps its own callback so, after
// it has run the caller's action itself; the forms over any monad wrap the callback that gives
// the result of their converted action. Either way a caller's action runs once.
template <class F>
struct ValueResult {
    F f;
    template <class... Args>
    auto operator()(Args&&... args) -> std::invoke_result_t<F&, Args...> {
        return std::invoke(f, std::forward<Args>(args)...);
    }
    template <class... Args>
    auto operator()(Args&&... args) const -> std::invoke_result_t<const F&, Args...> {
        return std::invoke(f, std::forward<Args>(args)...);
    }
};
template <class F>
ValueResult<std::decay_t<F>> valueResult(F&& f) {
    return {std::forward<F>(f)};
}
template <class T>
struct IsValueResult : std::false_type {};
template <class F>
struct IsValueResult<ValueResult<F>> : std::true_type {};

// f(args...), and when that is an action (and f not a ValueResult), what the action gives when
// run (once).
template <class F, class... Args>
decltype(auto) callAndRun(F&& f, Args&&... args) {
    if constexpr (!IsValueResult<std::remove_cvref_t<F>>::value && RunByCall<std::invoke_result_t<F, Args...>>)
        return std::invoke(std::forward<F>(f), std::forward<Args>(args)...)();
    else
        return std::invoke(std::forward<F>(f), std::forward<Args>(args)...);
}

namespace detail {
template <class R, bool Run>
struct AfterRun {
    using type = R;
};
template <class R>
struct AfterRun<R, true> {
    using type = decltype(std::declval<R>()());
};
} // namespace detail

// The result type of callAndRun(f, args...); no type (a substitution failure, not an error)
// when f cannot be called with args.
template <class F, class... Args>
using CallAndRunResult =
    typename qz::detail::AfterRun<std::invoke_result_t<F, Args...>,
                              !IsValueResult<std::remove_cvref_t<F>>::value && RunByCall<std::invoke_result_t<F, Args...>>>::type;

} // namespace qz
