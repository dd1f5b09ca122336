#pragma once
// Recursion whose depth the input decides (a printed tree nested 100,000 levels deep, the
// documents made from it, a walk over a type as deep) runs on the thread's own stack while
// there is room; when the stack runs low, the rest of the computation continues on a fresh
// thread with a large stack while the caller waits. Nothing else changes: the same code, the same order of effects, the same
// result or exception. The fresh thread acts as the one that waits for it: it carries that
// thread's record (masking state, mailbox of asynchronous exceptions, identity) and its origin.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Under the address sanitizer a frame's locals may live on a side stack of fixed size per
// thread (kept to find uses of them after the frame returned): once a recursion fills it, every
// further call searches all of it. Under the thread sanitizer every thread keeps its own record
// of the calls it is in, which cannot hold more than 65,536 frames. In either, a thread takes
// at most a bounded number of nested deep() steps, and the rest moves to a fresh thread as when
// the stack runs low. Whether a sanitizer runs is read from the running program, not from the
// flags a file was compiled with, so that a program built with a sanitizer and the libraries
// built without one (or the other way round) agree.
namespace qz::Stack {

// The stack of a fresh thread.
inline constexpr std::size_t freshSize = std::size_t{64} << 20;

namespace detail {
// Read on every step of a deep recursion: the fast thread-local model, not a lookup per read.
// This thread's switch point (0 until first asked for), and on a fresh stack the origin of the
// thread that waits for it.
extern constinit thread_local std::uintptr_t limit __attribute__((tls_model("initial-exec")));
extern constinit thread_local const void* inheritedOrigin __attribute__((tls_model("initial-exec")));
// The deep() steps running on this thread, and how many it may take (no bound unless a
// sanitizer needs one; set with the switch point).
extern constinit thread_local unsigned nesting __attribute__((tls_model("initial-exec")));
extern constinit thread_local unsigned maxNesting __attribute__((tls_model("initial-exec")));
std::uintptr_t firstLimit() noexcept;
} // namespace detail

// Fewer bytes than one step of such a recursion may need are left on this thread's stack (or,
// under a sanitizer, this thread has taken as many nested steps as the sanitizer has room for).
inline bool low() noexcept {
    std::uintptr_t l = detail::limit;
    if (l == 0) [[unlikely]]
        l = detail::firstLimit();
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < l || detail::nesting >= detail::maxNesting;
}

// This thread's stack: its lowest address and its size (both 0 when the system cannot tell),
// for a caller that keeps its own limit with its own reserve.
struct Extent {
    std::uintptr_t lowest = 0;
    std::size_t size = 0;
};
Extent extent() noexcept;

// The thread this one computes for: the thread itself, or, on a fresh stack, the thread whose
// stack ran low (the first of a chain of them). Tells a computation that waits for itself from
// one that waits for another thread.
inline const void* origin() noexcept {
    const void* o = detail::inheritedOrigin;
    return o ? o : &detail::limit;
}

// Runs f(arg) on a new thread with a stack of the given size and waits for it.
void onFreshStack(std::size_t bytes, void (*f)(void*), void* arg);

// f() on a new thread with a stack of the given size; its result or exception is the caller's.
template <class F>
decltype(auto) onStack(std::size_t bytes, F&& f) {
    using R = std::invoke_result_t<F&>;
    using Stored = std::conditional_t<std::is_reference_v<R>, std::remove_reference_t<R>*, R>;
    struct Call {
        std::remove_reference_t<F>* f;
        std::exception_ptr error;
        std::conditional_t<std::is_void_v<R>, int, std::optional<Stored>> result;
    } call{&f, nullptr, {}};
    onFreshStack(
        bytes,
        [](void* p) {
            Call& c = *static_cast<Call*>(p);
            try {
                if constexpr (std::is_void_v<R>)
                    (*c.f)();
                else if constexpr (std::is_reference_v<R>)
                    c.result.emplace(&(*c.f)());
                else
                    c.result.emplace((*c.f)());
            } catch (...) {
                c.error = std::current_exception();
            }
        },
        &call);
    if (call.error) std::rethrow_exception(call.error);
    if constexpr (std::is_reference_v<R>)
        return static_cast<R>(**call.result);
    else if constexpr (!std::is_void_v<R>)
        return R(std::move(*call.result));
}

namespace detail {
struct Nested {
    Nested() noexcept { ++nesting; }
    ~Nested() { --nesting; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};
} // namespace detail

namespace detail {
// Kept out of the caller, which then stays as small as the plain call.
template <class F>
[[gnu::noinline, gnu::cold]] decltype(auto) onFreshStackOf(F& f) {
    return onStack(freshSize, f);
}
} // namespace detail

// f() here, or on a fresh stack when this one runs low.
template <class F>
decltype(auto) deep(F&& f) {
    if (low()) [[unlikely]]
        return detail::onFreshStackOf(f);
    detail::Nested here;
    return std::forward<F>(f)();
}

} // namespace qz::Stack
