#pragma once
// What many test files need: the message of the error a callable raises, and a run on a thread
// with a small stack, where code that nested a call per element of a deep input would overflow.
#include "qz/Exception.hpp"

#include <cstddef>
#include <exception>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace qz_test {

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
