#include "qz/Stack.hpp"
#include "qz/StackCarried.hpp"
#include "qz/Thread.hpp"

#include <pthread.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <system_error>

// Defined by the sanitizers' runtimes when the program runs under one (whether or not this
// library was built with it): weak, so that they are null otherwise.
extern "C" {
void* __asan_get_current_fake_stack() __attribute__((weak));
void __tsan_init() __attribute__((weak));
}

namespace qz::Stack {

namespace {

// Room kept free below the switch point: more than the deepest single step between two checks
// needs, sanitizer builds included.
constexpr std::size_t reserve = std::size_t{96} << 10;

std::uintptr_t lowestSafe() noexcept {
    const Extent e = extent();
    return e.size <= reserve ? e.lowest + e.size : e.lowest + reserve;
}

constexpr int maxCarried = 8;
std::array<Carried, maxCarried> carried{};
std::atomic<int> carriedCount{0};

struct Start {
    void (*f)(void*);
    void* arg;
    const void* origin;
    std::shared_ptr<qz::detail::thread::State> self;
    int carriedN = 0;
    std::array<void*, maxCarried> carriedValues{};
};

void* trampoline(void* p) {
    Start* s = static_cast<Start*>(p);
    detail::inheritedOrigin = s->origin;
    qz::detail::thread::borrow(s->self);
    for (int i = 0; i < s->carriedN; ++i) carried[static_cast<std::size_t>(i)].put(s->carriedValues[static_cast<std::size_t>(i)]);
    s->f(s->arg);
    for (int i = 0; i < s->carriedN; ++i) carried[static_cast<std::size_t>(i)].put(nullptr);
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

constinit thread_local std::uintptr_t detail::limit __attribute__((tls_model("initial-exec"))) = 0;
constinit thread_local const void* detail::inheritedOrigin __attribute__((tls_model("initial-exec"))) = nullptr;
constinit thread_local unsigned detail::nesting __attribute__((tls_model("initial-exec"))) = 0;
constinit thread_local unsigned detail::maxNesting __attribute__((tls_model("initial-exec"))) = UINT_MAX;

std::uintptr_t detail::firstLimit() noexcept {
    // A few frames for each of 1,024 steps are well within the room the address sanitizer's side
    // stack has for every size of frame, and a step of such a recursion (a lazy cell forcing
    // the next through its thunk and the fold's step) takes some tens of frames, so 1,024 of
    // them stay below the thread sanitizer's 65,536; fewer would start many more threads, all
    // waiting at once, each with the sanitizer's records.
    if ((__asan_get_current_fake_stack && __asan_get_current_fake_stack() != nullptr) || __tsan_init) maxNesting = 1024;
    return limit = lowestSafe();
}

void carry(Carried c) noexcept {
    const int i = carriedCount.load(std::memory_order_relaxed);
    if (i >= maxCarried) std::abort();
    carried[static_cast<std::size_t>(i)] = c;
    carriedCount.store(i + 1, std::memory_order_release);
}

void onFreshStack(std::size_t bytes, void (*f)(void*), void* arg) {
    Start s{f, arg, origin(), qz::detail::thread::lend()};
    s.carriedN = carriedCount.load(std::memory_order_acquire);
    for (int i = 0; i < s.carriedN; ++i) s.carriedValues[static_cast<std::size_t>(i)] = carried[static_cast<std::size_t>(i)].take();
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
