#pragma once
// timeout n act: runs act, giving up after n microseconds. A watcher thread raises a Timeout
// that carries this call's own number in the calling thread; only that very exception is
// caught here, so nested timeouts each stop their own action and an outer one passes through
// an inner one unchanged. Like every asynchronous exception the Timeout arrives only at an
// interruption point: an action that never reaches one runs to its end.
#include "qz/Exception.hpp"
#include "qz/STM.hpp"
#include "qz/Thread.hpp"

#include <optional>
#include <type_traits>

namespace qz {

class Timeout : public SomeAsyncException {
public:
    explicit Timeout(std::uint64_t id) : SomeAsyncException("<<timeout>>"), id_(id) {}
    std::uint64_t id() const noexcept { return id_; }
    friend bool operator==(const Timeout& a, const Timeout& b) noexcept { return a.id_ == b.id_; }

private:
    std::uint64_t id_;
};

namespace detail::timeout {
std::uint64_t freshId();
// Starts the watcher that raises Timeout(id) in `target` after `us` microseconds.
ThreadId startWatcher(const ThreadId& target, Int us, std::uint64_t id);
// Ends the watcher and withdraws a Timeout(id) it may already have posted.
void stopWatcher(const ThreadId& watcher, std::uint64_t id);
} // namespace detail::timeout

// timeout n act: nothing when n microseconds pass first (n = 0: at once, without running act),
// else the result. A negative n waits for ever.
template <class F>
auto timeout(Int us, F&& act) -> std::optional<std::conditional_t<std::is_void_v<std::invoke_result_t<F&>>, Unit,
                                                                   std::invoke_result_t<F&>>> {
    using R = std::invoke_result_t<F&>;
    using Out = std::conditional_t<std::is_void_v<R>, Unit, R>;
    auto run = [&]() -> Out {
        if constexpr (std::is_void_v<R>) {
            act();
            return Unit{};
        } else {
            return act();
        }
    };
    if (us < 0) return run();
    if (us == 0) return std::nullopt;
    const std::uint64_t id = detail::timeout::freshId();
    ThreadId me = myThreadId();
    try {
        return mask([&](const Restore& restore) -> std::optional<Out> {
            ThreadId w = detail::timeout::startWatcher(me, us, id);
            struct Stop {
                const ThreadId& w;
                std::uint64_t id;
                ~Stop() { uninterruptibleMask_([&] { detail::timeout::stopWatcher(w, id); }); }
            } stop{w, id};
            return restore(run);
        });
    } catch (const Timeout& t) {
        if (t.id() != id) throw;
        return std::nullopt;
    }
}

// registerDelay n: a variable that becomes true once n microseconds have passed.
TVar<bool> registerDelay(Int us);

} // namespace qz
