#include "qz/Stack.hpp"
#include "qz/Thread.hpp"

#include <pthread.h>
#if QZ_STACK_BOUNDS_NESTING
#include <sanitizer/asan_interface.h>
#endif

#include <cstdint>
#include <memory>
#include <system_error>

namespace qz::Stack {

namespace {

// Room kept free below the switch point: more than the deepest single step between two checks
// needs, sanitizer builds included.
constexpr std::size_t reserve = std::size_t{96} << 10;

std::uintptr_t lowestSafe() noexcept {
    const Extent e = extent();
    return e.size <= reserve ? e.lowest + e.size : e.lowest + reserve;
}

// Read on every step of a deep recursion: the fast thread-local model, not a lookup per read.
[[gnu::tls_model("initial-exec")]] thread_local std::uintptr_t limit = 0;
#if QZ_STACK_BOUNDS_NESTING
// Nested deep() steps one thread takes while the sanitizer keeps frames on its side stack: a
// few frames each, well within the room it has for every size of frame.
constexpr unsigned maxNesting = 1024;
[[gnu::tls_model("initial-exec")]] constinit thread_local bool sideStack = false;
#endif
// Set on a fresh stack only: the origin of the thread that waits for it.
[[gnu::tls_model("initial-exec")]] constinit thread_local const void* inheritedOrigin = nullptr;

struct Start {
    void (*f)(void*);
    void* arg;
    const void* origin;
    std::shared_ptr<qz::detail::thread::State> self;
};

void* trampoline(void* p) {
    Start* s = static_cast<Start*>(p);
    inheritedOrigin = s->origin;
    qz::detail::thread::borrow(s->self);
    s->f(s->arg);
    qz::detail::thread::borrow(nullptr);
    return nullptr;
}

} // namespace

Extent extent() noexcept {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return {};
    void* base = nullptr;
    std::size_t size = 0;
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    return {reinterpret_cast<std::uintptr_t>(base), size};
}

#if QZ_STACK_BOUNDS_NESTING
constinit thread_local unsigned detail::nesting __attribute__((tls_model("initial-exec"))) = 0;
#endif

bool low() noexcept {
    if (limit == 0) {
        limit = lowestSafe();
#if QZ_STACK_BOUNDS_NESTING
        sideStack = __asan_get_current_fake_stack() != nullptr;
#endif
    }
#if QZ_STACK_BOUNDS_NESTING
    if (sideStack && detail::nesting >= maxNesting) return true;
#endif
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < limit;
}

const void* origin() noexcept { return inheritedOrigin ? inheritedOrigin : &limit; }

void onFreshStack(std::size_t bytes, void (*f)(void*), void* arg) {
    Start s{f, arg, origin(), qz::detail::thread::lend()};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t t;
    int rc = pthread_create(&t, &attr, trampoline, &s);
    pthread_attr_destroy(&attr);
    if (rc != 0) throw std::system_error(rc, std::generic_category(), "pthread_create");
    pthread_join(t, nullptr);
}

} // namespace qz::Stack
