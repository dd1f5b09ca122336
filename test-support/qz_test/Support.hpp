#pragma once
// What many test files need: the message of the error a callable raises, a run on a thread
// with a small stack, where code that nested a call per element of a deep input would overflow,
// and the size of a deep or long input under a sanitizer.
#include "qz/Exception.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QZ_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QZ_TEST_SANITIZED 1
#endif
#endif
#ifndef QZ_TEST_SANITIZED
#define QZ_TEST_SANITIZED 0
#endif

namespace qz_test {

// A deep or long input's size: `full` in ordinary builds, `sanitized` under the address or
// thread sanitizer, where every step costs tens of times more. The smaller size is chosen to
// show the same fault there (a stack that would overflow, a bound that would not be kept: the
// sanitizers move a recursion to a fresh stack every 1,024 nested steps).
constexpr std::int64_t deepSize(std::int64_t full, std::int64_t sanitized) { return QZ_TEST_SANITIZED ? sanitized : full; }

// The message of the ErrorCall f raises, or "no error" when it returns; any other exception
// passes through.
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        return e.message();
    }
    return "no error";
}

// Runs f to its end on a thread whose stack is `bytes` long; what f raises is raised again here.
template <class F>
void onSmallStack(F&& f, std::size_t bytes = 256 * 1024) {
    struct Run {
        std::remove_reference_t<F>* f;
        std::exception_ptr err;
    } run{&f, nullptr};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t th;
    const int made = pthread_create(
        &th, &attr,
        [](void* p) -> void* {
            auto* r = static_cast<Run*>(p);
            try {
                (*r->f)();
            } catch (...) {
                r->err = std::current_exception();
            }
            return nullptr;
        },
        &run);
    pthread_attr_destroy(&attr);
    if (made != 0) throw std::runtime_error("onSmallStack: no thread could be started");
    pthread_join(th, nullptr);
    if (run.err) std::rethrow_exception(run.err);
}

} // namespace qz_test
