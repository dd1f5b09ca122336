#pragma once
// Threads as the runtime sees them: each has a masking state and a mailbox of asynchronous
// exceptions that other threads raise in it with throwTo.
//
// An asynchronous exception is delivered at an interruption point only: a wait for an MVar or
// inside an STM `retry`, threadDelay, allowInterrupt, and the moment a thread becomes unmasked
// again. Code that computes without reaching one is not interrupted. Unmasked threads take
// pending exceptions at every interruption point; interruptibly masked ones only at the blocking
// waits (MVar, `retry`, threadDelay) and allowInterrupt; uninterruptibly masked ones never.
//
// Any thread (a std::thread, the main thread) takes part; its record is made on first use.
// Threads are operating-system threads: forkIO starts one. A thread inside a foreign call that
// knows nothing of this (a blocking read(2) on a blocking descriptor, say) takes its exception
// after the call returns; the descriptor and child waits below are interruption points.
#include "qz/SomeExceptionValue.hpp"
#include "qz/Types.hpp"
#include "qz/Weak.hpp"

#include <atomic>
#include <chrono>
#include <compare>
#include <string>
#include <memory>
#include <type_traits>
#include <utility>

namespace qz {

enum class MaskingState { Unmasked, MaskedInterruptible, MaskedUninterruptible };

namespace detail::thread {
// What the hot paths read of a thread's record: its masking state (changed by the owner only)
// and whether throwTo has left it mail.
struct Core {
    std::atomic<MaskingState> masking{MaskingState::Unmasked};
    std::atomic<bool> hasPending{false};
};
struct State;
// The calling thread's record, null until first made.
extern constinit thread_local Core* current __attribute__((tls_model("initial-exec")));
Core& makeSelf();
// The calling thread's record (made on first use).
inline Core& self() {
    if (Core* c = current) [[likely]]
        return *c;
    return makeSelf();
}
// For a thread that computes on behalf of another while that one waits for it (the fresh
// stacks of qz/Stack.hpp): lend() gives the waiting thread's record, borrow(it) makes it the
// calling thread's own until borrow(nullptr), and the borrower's end leaves it open.
std::shared_ptr<State> lend();
void borrow(std::shared_ptr<State> s) noexcept;
inline MaskingState maskingOf(const Core& c) noexcept { return c.masking.load(std::memory_order_relaxed); }
inline void setMasking(Core& c, MaskingState ms) noexcept { c.masking.store(ms, std::memory_order_relaxed); }
inline bool pending(const Core& c) noexcept { return c.hasPending.load(std::memory_order_acquire); }
void deliverSlow(Core&, bool blocking);
// Raises the oldest pending exception when the state allows it here; `blocking` says whether
// the caller is a blocking wait (which masked-interruptible threads take exceptions at).
inline void deliver(Core& c, bool blocking) {
    if (pending(c)) [[unlikely]]
        deliverSlow(c, blocking);
}

// A blocking wait of the calling thread that throwTo may end. While one is registered, a
// throwTo calls wake(ctx) (under the thread's record lock). Register before the wait's last
// check of its condition; that check must include interrupted().
class InterruptibleWait {
public:
    InterruptibleWait(void (*wake)(void*), void* ctx);
    ~InterruptibleWait();
    InterruptibleWait(const InterruptibleWait&) = delete;
    InterruptibleWait& operator=(const InterruptibleWait&) = delete;
    // Whether an exception is waiting that this wait must give way to.
    bool interrupted() const noexcept { return armed_ && pending(*st_); }
    // Raises it (call after leaving the wait's own locks).
    void deliver() { detail::thread::deliver(*st_, true); }

private:
    Core* st_;
    bool armed_;
};

// Waits until fd reports one of `events` (poll(2) flags) or `timeoutMs` milliseconds pass
// (negative: no limit); answers the events seen, 0 on timeout. An interruption point: throwTo
// signals a wake-up descriptor polled beside fd, the wait's own, closed before it returns.
short waitFd(int fd, short events, int timeoutMs);
} // namespace detail::thread

// getMaskingState
inline MaskingState getMaskingState() {
    detail::thread::Core* c = detail::thread::current;
    return c ? detail::thread::maskingOf(*c) : MaskingState::Unmasked;
}

namespace detail::thread {
// The body of a forked thread.
struct Task {
    virtual ~Task() = default;
    virtual void run() = 0;
};
} // namespace detail::thread

// The thread's state as threadStatus reports it (a thread that ended, normally or by an
// exception, is finished).
enum class ThreadStatus { ThreadRunning, ThreadFinished, ThreadBlocked, ThreadDied };

class ThreadId;
namespace detail::thread {
ThreadId forkTask(std::unique_ptr<Task> body);
}

class ThreadId {
public:
    // Ids are ordered by creation, and equal for the same thread.
    friend bool operator==(const ThreadId& a, const ThreadId& b) noexcept { return a.s_ == b.s_; }
    friend std::strong_ordering operator<=>(const ThreadId& a, const ThreadId& b) noexcept {
        return a.number() <=> b.number();
    }
    Int number() const noexcept;
    // "ThreadId N"
    std::string show() const;

private:
    friend ThreadId myThreadId();
    friend Weak<ThreadId> mkWeakThreadId(const ThreadId&, std::function<void()>);
    friend ThreadStatus threadStatus(const ThreadId&);
    friend void throwTo(const ThreadId&, SomeExceptionValue);
    friend ThreadId detail::thread::forkTask(std::unique_ptr<detail::thread::Task>);
    explicit ThreadId(std::shared_ptr<detail::thread::State> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::thread::State> s_;
};

ThreadId myThreadId();
// mkWeakThreadId t: a weak pointer to the thread's identity, which does not keep it alive; the
// finaliser, if any, runs once the thread has ended and no ThreadId of it is left.
Weak<ThreadId> mkWeakThreadId(const ThreadId& t, std::function<void()> finaliser);
inline Weak<ThreadId> mkWeakThreadId(const ThreadId& t) { return mkWeakThreadId(t, {}); }

// throwTo t e: raises e in thread t at its next interruption point, and returns once t has
// received it (or has ended). Raising in the calling thread itself throws at once.
void throwTo(const ThreadId& t, SomeExceptionValue e);
template <class E>
    requires(!std::is_same_v<std::decay_t<E>, SomeExceptionValue>)
void throwTo(const ThreadId& t, E e) {
    throwTo(t, SomeExceptionValue::of(std::move(e)));
}
// killThread t = throwTo t ThreadKilled; returns once t has received it (or has ended).
void killThread(const ThreadId& t);

// forkIO body: runs body in a new thread, which starts in the caller's masking state. An
// exception that ends the body is written to standard error, ThreadKilled excepted; nothing
// reaches std::terminate.
template <class F>
ThreadId forkIO(F&& body) {
    struct Body final : detail::thread::Task {
        std::decay_t<F> f;
        explicit Body(F&& g) : f(std::forward<F>(g)) {}
        void run() override { f(); }
    };
    return detail::thread::forkTask(std::make_unique<Body>(std::forward<F>(body)));
}

// The unmasking function handed to forkIOWithUnmask's body: runs an action unmasked.
struct Unmask {
    template <class G>
    auto operator()(G&& g) const -> std::invoke_result_t<G&>;
};
// forkIOWithUnmask body: forkIO of body(unmask).
template <class F>
ThreadId forkIOWithUnmask(F&& body) {
    return forkIO([f = std::decay_t<F>(std::forward<F>(body))]() mutable { f(Unmask{}); });
}
// Every thread is an operating-system thread, bound to itself, and the system schedules them
// over every processor: forkOS and forkOn are forkIO; the capability is only recorded.
template <class F>
ThreadId forkOS(F&& body) {
    return forkIO(std::forward<F>(body));
}
template <class F>
ThreadId forkOn(Int /*capability*/, F&& body) {
    return forkIO(std::forward<F>(body));
}
template <class F>
ThreadId forkOnWithUnmask(Int /*capability*/, F&& body) {
    return forkIOWithUnmask(std::forward<F>(body));
}
// The number of processors the process may run on (at least 1).
Int getNumCapabilities();
// Capabilities are the system's: setting the count changes nothing.
void setNumCapabilities(Int n);
// The capability a thread was started on, and whether it is pinned there: the system moves
// threads freely, so (0, false).
std::pair<Int, bool> threadCapability(const ThreadId& t);
// Every thread is bound.
inline bool isCurrentThreadBound() noexcept { return true; }
inline bool rtsSupportsBoundThreads() noexcept { return true; }

ThreadStatus threadStatus(const ThreadId& t);

// Wait until a descriptor can be read (threadWaitRead) or written (threadWaitWrite); both are
// interruption points, as blocking waits are.
void threadWaitRead(int fd);
void threadWaitWrite(int fd);

// threadDelay: sleeps for the given microseconds (negative: not at all; the largest values
// sleep for ever in effect, never wrapping to a short sleep); an interruption point.
void threadDelay(Int microseconds);
// allowInterrupt: takes a pending asynchronous exception unless masked uninterruptibly.
void allowInterrupt();
// yield
void yield();

namespace detail::thread {
// Runs f with the calling thread's masking state set to `s`, then puts the previous state back
// (also when f throws). Becoming unmasked is an interruption point, on the way in and, when the
// previous state was unmasked, on the way out after a normal return.
template <class F>
auto withMasking(MaskingState s, F&& f) -> std::invoke_result_t<F&> {
    Core& st = self();
    MaskingState before = maskingOf(st);
    if (before == s) return f();
    struct Back {
        Core& st;
        MaskingState before;
        ~Back() { setMasking(st, before); }
    } back{st, before};
    setMasking(st, s);
    if (s == MaskingState::Unmasked) deliver(st, false);
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
        f();
        if (before == MaskingState::Unmasked) {
            setMasking(st, before);
            deliver(st, false);
        }
    } else {
        auto r = f();
        if (before == MaskingState::Unmasked) {
            setMasking(st, before);
            deliver(st, false);
        }
        return r;
    }
}
} // namespace detail::thread

template <class G>
auto Unmask::operator()(G&& g) const -> std::invoke_result_t<G&> {
    return detail::thread::withMasking(MaskingState::Unmasked, g);
}

namespace detail::thread {
// Withdraws the calling thread's pending asynchronous exceptions that `match` accepts, as if
// they had been delivered (their throwers return). For a sender that gave up on its message,
// such as a finished timeout whose watcher had already posted it.
bool withdrawPending(bool (*match)(const SomeExceptionValue&, const void*), const void* ctx);
} // namespace detail::thread

// The restore function handed to masked code: runs an action (any callable) in the state
// the thread had on entry to the mask.
struct Restore {
    MaskingState state;
    template <class F>
    auto operator()(F&& f) const -> std::invoke_result_t<F&> {
        return detail::thread::withMasking(state, f);
    }
};

// mask: the body runs masked interruptibly (never lowering the state) and gets the restore
// function for the state on entry.
template <class B>
auto mask(B&& body) {
    MaskingState s = getMaskingState();
    Restore restore{s};
    MaskingState in = s == MaskingState::Unmasked ? MaskingState::MaskedInterruptible : s;
    return detail::thread::withMasking(in, [&] { return body(restore); });
}
// uninterruptibleMask: the body runs masked uninterruptibly.
template <class B>
auto uninterruptibleMask(B&& body) {
    Restore restore{getMaskingState()};
    return detail::thread::withMasking(MaskingState::MaskedUninterruptible, [&] { return body(restore); });
}
template <class F>
auto mask_(F&& f) {
    return mask([&](const Restore&) { return f(); });
}
template <class F>
auto uninterruptibleMask_(F&& f) {
    return uninterruptibleMask([&](const Restore&) { return f(); });
}
// The runtime's three fixed-state runners.
template <class F>
auto unsafeUnmask(F&& f) {
    return detail::thread::withMasking(MaskingState::Unmasked, f);
}
template <class F>
auto interruptible(F&& f) {
    MaskingState s = getMaskingState();
    return detail::thread::withMasking(s == MaskingState::MaskedInterruptible ? MaskingState::Unmasked : s, f);
}

} // namespace qz
