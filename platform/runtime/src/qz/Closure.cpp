#include "qz/Closure.hpp"

#include <cstdlib>
#include <functional>

namespace qz::detail {

void throwEmptyClosure() { throw std::bad_function_call(); }

constinit thread_local unsigned releaseNesting __attribute__((tls_model("initial-exec"))) = 0;
constinit thread_local bool releasePending __attribute__((tls_model("initial-exec"))) = false;

namespace {
struct PendingRelease {
    void* p;
    ReleaseFn release;
};
// This thread's pending releases, last in first out, so that a chain is released link by link
// and the list stays as short as the chain is wide. Kept in plain memory, freed when emptied: a
// thread that never releases anything deep never has one.
struct PendingList {
    PendingRelease* at = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};
constinit thread_local PendingList pending;
} // namespace

bool deferRelease(void* p, ReleaseFn release) noexcept {
    PendingList& l = pending;
    if (l.size == l.capacity) {
        const std::size_t grown = l.capacity ? l.capacity * 2 : 64;
        auto* at = static_cast<PendingRelease*>(std::realloc(l.at, grown * sizeof(PendingRelease)));
        if (!at) return false; // released in place instead, a frame deeper
        l.at = at;
        l.capacity = grown;
    }
    l.at[l.size++] = PendingRelease{p, release};
    releasePending = true;
    return true;
}

void drainReleases() noexcept {
    PendingList& l = pending;
    ++releaseNesting;
    while (l.size > 0) {
        const PendingRelease r = l.at[--l.size];
        r.release(r.p); // may put more on the list
    }
    --releaseNesting;
    std::free(l.at);
    l = PendingList{};
    releasePending = false;
}

} // namespace qz::detail
