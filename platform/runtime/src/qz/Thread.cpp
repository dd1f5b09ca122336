#include "qz/Thread.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qz {
namespace detail::thread {

// One thread's record. The owner alone changes `masking`; throwTo posts into `mailbox` under
// `m`, wakes the owner's registered wait (under `m`, so a wait's registration and its last
// check of `pending` cannot miss it) and waits on `cv` for `delivered` to reach its ticket.
struct State {
    std::mutex m;
    std::condition_variable cv;
    std::atomic<MaskingState> masking{MaskingState::Unmasked};
    std::atomic<bool> hasPending{false};
    std::deque<SomeExceptionValue> mailbox; // guarded by m
    std::uint64_t posted = 0, delivered = 0; // guarded by m
    void (*wake)(void*) = nullptr;           // guarded by m
    void* wakeCtx = nullptr;
    bool finished = false; // guarded by m
    Int number = 0;
};

namespace {
std::atomic<Int> nextNumber{1};

constinit thread_local State* cur = nullptr;

// Keeps the calling thread's record; its end lets throwTo callers waiting on it go.
struct Holder {
    std::shared_ptr<State> s;
    ~Holder() {
        if (!s) return;
        std::lock_guard<std::mutex> lk(s->m);
        s->finished = true;
        s->mailbox.clear();
        s->hasPending.store(false, std::memory_order_release);
        s->cv.notify_all();
        cur = nullptr;
    }
};
thread_local Holder holder;

bool takes(MaskingState ms, bool blocking) noexcept {
    return ms == MaskingState::Unmasked || (ms == MaskingState::MaskedInterruptible && blocking);
}
} // namespace

State& self() {
    if (cur) [[likely]]
        return *cur;
    holder.s = std::make_shared<State>();
    holder.s->number = nextNumber.fetch_add(1, std::memory_order_relaxed);
    cur = holder.s.get();
    return *cur;
}

MaskingState maskingOf(const State& s) noexcept { return s.masking.load(std::memory_order_relaxed); }
void setMasking(State& s, MaskingState ms) noexcept { s.masking.store(ms, std::memory_order_relaxed); }
bool pending(const State& s) noexcept { return s.hasPending.load(std::memory_order_acquire); }

void deliver(State& s, bool blocking) {
    if (!pending(s) || !takes(maskingOf(s), blocking)) return;
    std::optional<SomeExceptionValue> e;
    {
        std::lock_guard<std::mutex> lk(s.m);
        if (s.mailbox.empty()) return;
        e.emplace(std::move(s.mailbox.front()));
        s.mailbox.pop_front();
        if (s.mailbox.empty()) s.hasPending.store(false, std::memory_order_release);
        ++s.delivered;
        s.cv.notify_all();
    }
    e->rethrow();
}

InterruptibleWait::InterruptibleWait(void (*wake)(void*), void* ctx)
    : st_(&self()), armed_(maskingOf(*st_) != MaskingState::MaskedUninterruptible) {
    if (!armed_) return;
    std::lock_guard<std::mutex> lk(st_->m);
    st_->wake = wake;
    st_->wakeCtx = ctx;
}
InterruptibleWait::~InterruptibleWait() {
    if (!armed_) return;
    std::lock_guard<std::mutex> lk(st_->m);
    st_->wake = nullptr;
    st_->wakeCtx = nullptr;
}

} // namespace detail::thread

using detail::thread::State;

MaskingState getMaskingState() {
    State* s = detail::thread::cur;
    return s ? detail::thread::maskingOf(*s) : MaskingState::Unmasked;
}

Int ThreadId::number() const noexcept { return s_->number; }

ThreadId myThreadId() {
    detail::thread::self();
    return ThreadId(detail::thread::holder.s);
}

void throwTo(const ThreadId& t, SomeExceptionValue e) {
    State& target = *t.s_;
    State& me = detail::thread::self();
    if (&target == &me) e.rethrow();
    std::unique_lock<std::mutex> lk(target.m);
    if (target.finished) return;
    target.mailbox.push_back(std::move(e));
    target.hasPending.store(true, std::memory_order_release);
    std::uint64_t ticket = ++target.posted;
    if (target.wake) target.wake(target.wakeCtx);
    target.cv.notify_all();
    // Blocking until the target takes it; this wait is itself an interruption point. It polls
    // for this thread's own mail rather than nest one thread's lock inside another's.
    while (target.delivered < ticket && !target.finished) {
        target.cv.wait_for(lk, std::chrono::milliseconds(1));
        if (detail::thread::pending(me) && detail::thread::maskingOf(me) != MaskingState::MaskedUninterruptible) {
            lk.unlock();
            detail::thread::deliver(me, true);
            lk.lock();
        }
    }
}

void killThread(const ThreadId& t) { throwTo(t, ThreadKilled()); }

void threadDelay(Int microseconds) {
    State& s = detail::thread::self();
    detail::thread::deliver(s, true);
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds < 0 ? 0 : microseconds);
    {
        std::unique_lock<std::mutex> lk(s.m);
        bool armed = detail::thread::maskingOf(s) != MaskingState::MaskedUninterruptible;
        s.cv.wait_until(lk, until, [&] { return armed && !s.mailbox.empty(); });
    }
    detail::thread::deliver(s, true);
}

void allowInterrupt() {
    State* s = detail::thread::cur;
    if (s) detail::thread::deliver(*s, true);
}

void yield() {
    allowInterrupt();
    std::this_thread::yield();
}

} // namespace qz
