/*
 * Runs sleeps on forked threads that then raise a numbered Timeout or set a flag; the number lets
 * a stopped watcher's own exception be withdrawn and no other.
 */
#include "qz/Timeout.hpp"

#include <atomic>

namespace qz::detail::timeout {

std::uint64_t freshId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

ThreadId startWatcher(const ThreadId& target, Int us, std::uint64_t id) {
    return forkIOWithUnmask([target, us, id](Unmask unmask) {
        // The fork inherits the caller's mask; unmasking lets killThread end the sleep even under
        // an uninterruptible one.
        unmask([&] {
            threadDelay(us);
            throwTo(target, Timeout(id));
        });
    });
}

void stopWatcher(const ThreadId& watcher, std::uint64_t id) {
    // Killed first, so that no Timeout can be posted after the withdrawal has looked.
    killThread(watcher);
    thread::withdrawPending(
        [](const SomeExceptionValue& e, const void* ctx) {
            const Timeout* t = e.fromException<Timeout>();
            return t && t->id() == *static_cast<const std::uint64_t*>(ctx);
        },
        &id);
}

} // namespace qz::detail::timeout

namespace qz {
TVar<bool> registerDelay(Int us) {
    TVar<bool> v = newTVarIO(false);
    forkIOWithUnmask([v, us](Unmask unmask) {
        // Only the sleep is unmasked; the write runs in the masking state inherited from the
        // caller.
        unmask([&] { threadDelay(us); });
        atomically([&] { writeTVar(v, true); });
    });
    return v;
}
} // namespace qz
