#include "qz/Thread.hpp"
#include "qz/Signals.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <signal.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qz {
namespace detail::thread {

// A throwTo blocked until its target takes the exception. Its lock is taken last, under the
// target's record lock (when the target takes mail or ends) or under the thrower's own (when
// mail reaches the thrower), and nothing is locked while it is held, so no two records' locks
// ever nest.
struct Thrower {
    std::mutex m;
    std::condition_variable cv;
    bool signalled = false; // guarded by m
    void signal() {
        std::lock_guard<std::mutex> lk(m);
        signalled = true;
        cv.notify_one();
    }
};

// One thread's record. The owner alone changes `masking`; throwTo posts into `mailbox` under
// `m`, wakes the owner's registered wait (under `m`, so a wait's registration and its last
// check of `pending` cannot miss it) and sleeps until the owner takes it or ends, which signal
// every Thrower in `throwers`.
struct State : Core {
    std::mutex m;
    std::condition_variable cv;
    // Pending exceptions in posting order; an empty slot is one withdrawn before delivery
    // (withdrawPending), never at the front.
    std::deque<std::optional<SomeExceptionValue>> mailbox; // guarded by m
    std::uint64_t posted = 0, delivered = 0; // guarded by m
    void (*wake)(void*) = nullptr;           // guarded by m
    void* wakeCtx = nullptr;
    bool finished = false; // guarded by m
    std::vector<Thrower*> throwers; // guarded by m
    Int number = 0;
    weak::Hooks hooks;
};

namespace {
std::atomic<Int> nextNumber{1};

// Under s.m: mail was taken or withdrawn, or the thread ended.
void wakeThrowers(State& s) {
    for (Thrower* t : s.throwers) t->signal();
}

// Keeps the calling thread's record; its end lets throwTo callers waiting on it go, unless
// the record is borrowed from a waiting thread.
struct Holder {
    std::shared_ptr<State> s;
    bool borrowed = false;
    ~Holder() {
        if (!s || borrowed) return;
        std::lock_guard<std::mutex> lk(s->m);
        s->finished = true;
        s->mailbox.clear();
        s->hasPending.store(false, std::memory_order_release);
        s->cv.notify_all();
        wakeThrowers(*s);
        current = nullptr;
    }
};
thread_local Holder holder;

bool takes(MaskingState ms, bool blocking) noexcept {
    return ms == MaskingState::Unmasked || (ms == MaskingState::MaskedInterruptible && blocking);
}
} // namespace

constinit thread_local Core* current __attribute__((tls_model("initial-exec"))) = nullptr;

Core& makeSelf() {
    holder.s = std::make_shared<State>();
    holder.s->number = nextNumber.fetch_add(1, std::memory_order_relaxed);
    current = holder.s.get();
    return *current;
}
State& selfState() { return static_cast<State&>(self()); }

std::shared_ptr<State> lend() {
    self();
    return holder.s;
}
void borrow(std::shared_ptr<State> s) noexcept {
    holder.borrowed = s != nullptr;
    current = s.get();
    holder.s = std::move(s);
}

ThreadId forkTask(std::unique_ptr<Task> body) {
    auto s = std::make_shared<State>();
    s->number = nextNumber.fetch_add(1, std::memory_order_relaxed);
    setMasking(*s, maskingOf(self()));
    std::thread([s, body = std::move(body)]() mutable {
        holder.s = s;
        current = s.get();
        try {
            body->run();
        } catch (const ThreadKilled&) {
            // The ordinary way for a forked thread to be stopped.
        } catch (const std::exception& e) {
            std::fprintf(::stderr, "%s\n", e.what());
        } catch (...) {
            std::fputs("uncaught exception in a forked thread\n", ::stderr);
        }
        body.reset();
    }).detach();
    return ThreadId(std::move(s));
}

namespace {
void wakeDescriptor(void* p) {
    const std::uint64_t one = 1;
    // A full counter still wakes the poll, so a failed write loses nothing.
    [[maybe_unused]] ssize_t r = ::write(*static_cast<int*>(p), &one, sizeof one);
}
} // namespace

// The wake-up descriptor lives for one wait only. One kept per thread would be closed with the
// thread's record, which goes when the thread has ended and its last ThreadId is dropped: after
// whoever waited for the thread went on, and perhaps moved a descriptor of its own onto that
// number, which the late close would then take.
short waitFd(int fd, short events, int timeoutMs) {
    State& s = selfState();
    if (timeoutMs == 0 || maskingOf(s) == MaskingState::MaskedUninterruptible) {
        // A poll that does not block has nothing to wake, and one that must not be interrupted
        // is not woken.
        deliver(s, true);
        pollfd p{fd, events, 0};
        for (;;) {
            int r = ::poll(&p, 1, timeoutMs);
            if (r >= 0) return r == 0 ? 0 : p.revents;
            if (errno != EINTR) throwErrno("waitFd");
        }
    }
    struct WakeFd {
        int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        ~WakeFd() {
            if (fd >= 0) ::close(fd);
        }
    } wake;
    if (wake.fd < 0) throwErrno("waitFd");
    // Withdrawn before the descriptor closes, so throwTo never writes to a number reused since.
    InterruptibleWait w(&wakeDescriptor, &wake.fd);
    pollfd p[2] = {{fd, events, 0}, {wake.fd, POLLIN, 0}};
    for (;;) {
        std::uint64_t drained;
        while (::read(wake.fd, &drained, sizeof drained) > 0) {
        }
        if (w.interrupted()) w.deliver();
        int r = ::poll(p, 2, timeoutMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            throwErrno("waitFd");
        }
        if (r == 0) return 0;
        if (p[0].revents) return p[0].revents;
    }
}

namespace {
// Withdrawn slots at the front count as delivered.
void dropWithdrawn(State& s) {
    while (!s.mailbox.empty() && !s.mailbox.front()) {
        s.mailbox.pop_front();
        ++s.delivered;
    }
}
} // namespace

void deliverSlow(Core& c, bool blocking) {
    State& s = static_cast<State&>(c);
    if (!takes(maskingOf(s), blocking)) return;
    std::optional<SomeExceptionValue> e;
    {
        std::lock_guard<std::mutex> lk(s.m);
        if (s.mailbox.empty()) return;
        e.emplace(std::move(*s.mailbox.front()));
        s.mailbox.pop_front();
        ++s.delivered;
        dropWithdrawn(s);
        if (s.mailbox.empty()) s.hasPending.store(false, std::memory_order_release);
        s.cv.notify_all();
        wakeThrowers(s);
    }
    e->rethrow();
}

InterruptibleWait::InterruptibleWait(void (*wake)(void*), void* ctx)
    : st_(&self()), armed_(maskingOf(*st_) != MaskingState::MaskedUninterruptible) {
    if (!armed_) return;
    State& s = static_cast<State&>(*st_);
    std::lock_guard<std::mutex> lk(s.m);
    s.wake = wake;
    s.wakeCtx = ctx;
}
InterruptibleWait::~InterruptibleWait() {
    if (!armed_) return;
    State& s = static_cast<State&>(*st_);
    std::lock_guard<std::mutex> lk(s.m);
    s.wake = nullptr;
    s.wakeCtx = nullptr;
}

} // namespace detail::thread

using detail::thread::State;

Int ThreadId::number() const noexcept { return s_->number; }

ThreadId myThreadId() {
    detail::thread::self();
    return ThreadId(detail::thread::holder.s);
}

Weak<ThreadId> mkWeakThreadId(const ThreadId& t, std::function<void()> finaliser) {
    return detail::weak::keyedOn<ThreadId>(t.s_, t.s_->hooks, [](std::shared_ptr<State> s) { return ThreadId(std::move(s)); },
                                           std::move(finaliser));
}

namespace {
void signalThrower(void* p) { static_cast<detail::thread::Thrower*>(p)->signal(); }
} // namespace

void throwTo(const ThreadId& t, SomeExceptionValue e) {
    State& target = *t.s_;
    State& me = detail::thread::selfState();
    if (&target == &me) e.rethrow();
    detail::thread::Thrower waiter;
    // Registered before the first look at this thread's own mail, so none arriving later is
    // missed; withdrawn (under this thread's lock) before `waiter` goes.
    detail::thread::InterruptibleWait own(&signalThrower, &waiter);
    std::uint64_t ticket;
    {
        std::lock_guard<std::mutex> lk(target.m);
        if (target.finished) return;
        target.mailbox.push_back(std::move(e));
        target.hasPending.store(true, std::memory_order_release);
        ticket = ++target.posted;
        if (target.wake) target.wake(target.wakeCtx);
        target.cv.notify_all();
        target.throwers.push_back(&waiter);
    }
    struct Unlist {
        State& target;
        detail::thread::Thrower* w;
        ~Unlist() {
            std::lock_guard<std::mutex> lk(target.m);
            auto& v = target.throwers;
            for (std::size_t i = 0; i < v.size(); ++i)
                if (v[i] == w) {
                    v[i] = v.back();
                    v.pop_back();
                    break;
                }
        }
    } unlist{target, &waiter};
    // Sleeps until the target takes the exception or ends; this wait is itself an interruption
    // point. Each wake-up is signalled, so a check that finds nothing done is followed by a
    // sleep that the next change ends.
    for (;;) {
        {
            std::lock_guard<std::mutex> lk(target.m);
            if (target.delivered >= ticket || target.finished) return;
        }
        if (own.interrupted()) own.deliver();
        std::unique_lock<std::mutex> lk(waiter.m);
        waiter.cv.wait(lk, [&] { return waiter.signalled; });
        waiter.signalled = false;
    }
}

void killThread(const ThreadId& t) { throwTo(t, ThreadKilled()); }

std::string ThreadId::show() const { return "ThreadId " + std::to_string(s_->number); }

ThreadStatus threadStatus(const ThreadId& t) {
    State& s = *t.s_;
    std::lock_guard<std::mutex> lk(s.m);
    if (s.finished) return ThreadStatus::ThreadFinished;
    return s.wake ? ThreadStatus::ThreadBlocked : ThreadStatus::ThreadRunning;
}

Int getNumCapabilities() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    unsigned h = std::thread::hardware_concurrency();
    return h ? Int(h) : 1;
}
void setNumCapabilities(Int) {}
std::pair<Int, bool> threadCapability(const ThreadId&) { return {0, false}; }

namespace detail::thread {
bool withdrawPending(bool (*match)(const SomeExceptionValue&, const void*), const void* ctx) {
    State& s = selfState();
    std::lock_guard<std::mutex> lk(s.m);
    bool any = false;
    for (auto& slot : s.mailbox)
        if (slot && match(*slot, ctx)) {
            slot.reset();
            any = true;
        }
    dropWithdrawn(s);
    if (s.mailbox.empty()) s.hasPending.store(false, std::memory_order_release);
    if (any) {
        s.cv.notify_all();
        wakeThrowers(s);
    }
    return any;
}
} // namespace detail::thread

void threadDelay(Int microseconds) {
    State& s = detail::thread::selfState();
    detail::thread::deliver(s, true);
    // Beyond about thirty years the clock's nanosecond count would wrap: sleep that long.
    constexpr Int longest = 1'000'000'000'000'000;
    Int us = microseconds < 0 ? 0 : microseconds > longest ? longest : microseconds;
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
    {
        std::unique_lock<std::mutex> lk(s.m);
        bool armed = detail::thread::maskingOf(s) != MaskingState::MaskedUninterruptible;
        s.cv.wait_until(lk, until, [&] { return armed && !s.mailbox.empty(); });
    }
    detail::thread::deliver(s, true);
}

void threadWaitRead(int fd) { detail::thread::waitFd(fd, POLLIN, -1); }
void threadWaitWrite(int fd) { detail::thread::waitFd(fd, POLLOUT, -1); }

void allowInterrupt() {
    if (detail::thread::Core* c = detail::thread::current) detail::thread::deliver(*c, true);
}

void yield() {
    allowInterrupt();
    std::this_thread::yield();
}

} // namespace qz

namespace {
thread_local sigset_t savedSignalMask;
} // namespace

extern "C" {
void blockUserSignals(void) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &savedSignalMask);
}
void unblockUserSignals(void) { pthread_sigmask(SIG_SETMASK, &savedSignalMask, nullptr); }
// This runtime keeps no interval timer.
void stopTimer(void) {}
void startTimer(void) {}
}
