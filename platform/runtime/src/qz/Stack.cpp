#include "qz/Stack.hpp"

#include <pthread.h>

#include <cstdint>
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

struct Start {
    void (*f)(void*);
    void* arg;
};

void* trampoline(void* p) {
    Start* s = static_cast<Start*>(p);
    s->f(s->arg);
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

bool low() noexcept {
    if (limit == 0) limit = lowestSafe();
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < limit;
}

void onFreshStack(std::size_t bytes, void (*f)(void*), void* arg) {
    Start s{f, arg};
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
