#pragma once
// Asynchronous tasks: an action run in a thread of its own whose outcome (the exception that
// ended it, or its result) can be waited for, polled, cancelled or linked to another thread.
//
//   Async<int> a = async([] { return compute(); });
//   int r = wait(a);          // raises what the task raised
//
// A task's outcome lives in one transactional variable, written once as the thread's last
// step; every wait is a transaction over such variables, so waiting for one, either, any or
// both tasks composes, and a waiting thread receives asynchronous exceptions (a wait is an
// interruption point). The task body runs in the masking state of the starting thread, with
// the starter's `restore` giving it the state the starter had: exactly the mask discipline
// that makes `withAsync` and the racing forms leak no thread. Results of actions returning
// nothing are Unit.
#include "qz/Exception.hpp"
#include "qz/RunAction.hpp"
#include "qz/STM.hpp"
#include "qz/SomeExceptionValue.hpp"
#include "qz/Thread.hpp"
#include "qz/Types.hpp"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Control::Concurrent::Async {

// The exception cancel raises in a task: asynchronous, shown "AsyncCancelled".
class AsyncCancelled : public SomeAsyncException {
public:
    AsyncCancelled() : SomeAsyncException("AsyncCancelled") {}
    friend bool operator==(const AsyncCancelled&, const AsyncCancelled&) noexcept { return true; }
};

// Raised in a linked thread when the task it is linked to fails: holds the task's thread and
// its exception; shown "ExceptionInLinkedThread (ThreadId N) " followed by the exception.
class ExceptionInLinkedThread : public SomeException {
public:
    ExceptionInLinkedThread(ThreadId t, SomeExceptionValue e);
    const ThreadId& thread() const noexcept { return t_; }
    const SomeExceptionValue& exception() const noexcept { return e_; }

private:
    ThreadId t_;
    SomeExceptionValue e_;
};

// The result type of an action: void becomes Unit.
template <class F>
using ResultOf = std::conditional_t<std::is_void_v<std::invoke_result_t<F&>>, Unit, std::invoke_result_t<F&>>;

template <class A>
using Outcome = Either<SomeExceptionValue, A>;

template <class A>
class Async {
public:
    Async(ThreadId t, TVar<std::optional<Outcome<A>>> v) : tid_(std::move(t)), v_(std::move(v)) {}
    // asyncThreadId
    const ThreadId& threadId() const noexcept { return tid_; }
    // The outcome variable: empty while the task runs.
    const TVar<std::optional<Outcome<A>>>& outcomeVar() const noexcept { return v_; }
    friend bool operator==(const Async& a, const Async& b) noexcept { return a.tid_ == b.tid_; }

private:
    ThreadId tid_;
    TVar<std::optional<Outcome<A>>> v_;
};

template <class A>
ThreadId asyncThreadId(const Async<A>& a) {
    return a.threadId();
}

namespace detail {
template <class F>
ResultOf<F> runAction(F& f) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
        f();
        return Unit{};
    } else {
        return f();
    }
}
// The body of a task thread: the action under a catch of everything, then the outcome.
template <class A, class F>
void runTask(const TVar<std::optional<Outcome<A>>>& v, const Restore& restore, F& f) {
    std::optional<Outcome<A>> out;
    try {
        out.emplace(Right<A>{restore([&] { return runAction(f); })});
    } catch (...) {
        out.emplace(Left<SomeExceptionValue>{SomeExceptionValue::current()});
    }
    atomically([&] { writeTVar(v, out); }); // a copy: the transaction may run again
}
} // namespace detail

// asyncUsing fork f: the task started with `fork` (forkIO, forkOS, a forkOn); the thread
// starts masked and runs f in the caller's masking state.
template <class Fork, class F>
auto asyncUsing(Fork&& fork, F&& f) {
    using A = ResultOf<std::decay_t<F>>;
    auto v = newTVarIO(std::optional<Outcome<A>>());
    return mask([&](const Restore& restore) {
        ThreadId t = fork([v, restore, f = std::decay_t<F>(std::forward<F>(f))]() mutable {
            detail::runTask<A>(v, restore, f);
        });
        return Async<A>(std::move(t), v);
    });
}
struct ForkIO {
    template <class B>
    ThreadId operator()(B&& b) const {
        return forkIO(std::forward<B>(b));
    }
};
template <class F>
auto async(F&& f) {
    return asyncUsing(ForkIO{}, std::forward<F>(f));
}
template <class F>
auto asyncBound(F&& f) {
    return asyncUsing([](auto&& b) { return forkOS(std::forward<decltype(b)>(b)); }, std::forward<F>(f));
}
template <class F>
auto asyncOn(Int cap, F&& f) {
    return asyncUsing([cap](auto&& b) { return forkOn(cap, std::forward<decltype(b)>(b)); }, std::forward<F>(f));
}
// asyncWithUnmask f: the task runs f(unmask) masked; unmask runs an action unmasked.
template <class F>
auto asyncWithUnmask(F&& f) {
    return asyncUsing(ForkIO{}, [f = std::decay_t<F>(std::forward<F>(f))]() mutable { return f(Unmask{}); });
}
template <class F>
auto asyncOnWithUnmask(Int cap, F&& f) {
    return asyncOn(cap, [f = std::decay_t<F>(std::forward<F>(f))]() mutable { return f(Unmask{}); });
}

// The transactions: waitCatchSTM retries while the task runs; waitSTM raises its exception.
template <class A>
Outcome<A> waitCatchSTM(const Async<A>& a) {
    std::optional<Outcome<A>> o = readTVar(a.outcomeVar());
    if (!o) retry();
    return std::move(*o);
}
template <class A>
A waitSTM(const Async<A>& a) {
    Outcome<A> o = waitCatchSTM(a);
    if (o.isLeft()) o.left().rethrow();
    return std::move(o.right());
}
template <class A>
std::optional<Outcome<A>> pollSTM(const Async<A>& a) {
    return readTVar(a.outcomeVar());
}

namespace detail {
// A wait the runtime declares blocked for ever is tried once more before the exception
// reaches the caller.
template <class F>
auto waitRetryingOnce(F&& f) {
    try {
        return atomically(f);
    } catch (const BlockedIndefinitelyOnSTM&) {
        return atomically(f);
    }
}
} // namespace detail

template <class A>
Outcome<A> waitCatch(const Async<A>& a) {
    return detail::waitRetryingOnce([&] { return waitCatchSTM(a); });
}
template <class A>
A wait(const Async<A>& a) {
    return detail::waitRetryingOnce([&] { return waitSTM(a); });
}
template <class A>
std::optional<Outcome<A>> poll(const Async<A>& a) {
    return readTVarIO(a.outcomeVar());
}

// The shared AsyncCancelled value cancel raises.
const SomeExceptionValue& asyncCancelledValue();

// cancel a: raises AsyncCancelled in the task (returning once it is delivered) and waits for
// the task to end; the outcome is not looked at.
template <class A>
void cancel(const Async<A>& a) {
    // A task that has ended has nothing left to interrupt: no raise, no wait for its thread.
    if (poll(a)) return;
    throwTo(a.threadId(), asyncCancelledValue());
    waitCatch(a);
}
// cancelWith a e: the same with e.
template <class A>
void cancelWith(const Async<A>& a, SomeExceptionValue e) {
    throwTo(a.threadId(), std::move(e));
    waitCatch(a);
}
// cancel, uninterruptibly.
template <class A>
void uninterruptibleCancel(const Async<A>& a) {
    uninterruptibleMask_([&] { cancel(a); });
}

// withAsync f inner: inner of the task running f; the task is cancelled when inner ends (and
// when the action inner gives, if it gives one, has run).
template <class Fork, class F, class G>
auto withAsyncUsing(Fork&& fork, F&& f, G&& inner) {
    using A = ResultOf<std::decay_t<F>>;
    auto v = newTVarIO(std::optional<Outcome<A>>());
    return mask([&](const Restore& restore) {
        ThreadId t = fork([v, restore, f = std::decay_t<F>(std::forward<F>(f))]() mutable {
            detail::runTask<A>(v, restore, f);
        });
        Async<A> a(std::move(t), v);
        struct Cancel {
            const Async<A>& a;
            ~Cancel() { uninterruptibleCancel(a); }
        } c{a};
        return restore([&] { return callAndRun(inner, a); });
    });
}
template <class F, class G>
auto withAsync(F&& f, G&& inner) {
    return withAsyncUsing(ForkIO{}, std::forward<F>(f), std::forward<G>(inner));
}
template <class F, class G>
auto withAsyncBound(F&& f, G&& inner) {
    return withAsyncUsing([](auto&& b) { return forkOS(std::forward<decltype(b)>(b)); }, std::forward<F>(f),
                          std::forward<G>(inner));
}
template <class F, class G>
auto withAsyncOn(Int cap, F&& f, G&& inner) {
    return withAsyncUsing([cap](auto&& b) { return forkOn(cap, std::forward<decltype(b)>(b)); },
                          std::forward<F>(f), std::forward<G>(inner));
}
template <class F, class G>
auto withAsyncWithUnmask(F&& f, G&& inner) {
    return withAsync([f = std::decay_t<F>(std::forward<F>(f))]() mutable { return f(Unmask{}); },
                     std::forward<G>(inner));
}
template <class F, class G>
auto withAsyncOnWithUnmask(Int cap, F&& f, G&& inner) {
    return withAsyncOn(cap, [f = std::decay_t<F>(std::forward<F>(f))]() mutable { return f(Unmask{}); },
                       std::forward<G>(inner));
}

// waitAny: the first task of the list to end, and its result (its exception is raised).
template <class A>
std::pair<Async<A>, A> waitAny(const std::vector<Async<A>>& as) {
    return atomically([&] {
        for (const Async<A>& a : as)
            if (auto o = pollSTM(a)) {
                if (o->isLeft()) o->left().rethrow();
                return std::pair<Async<A>, A>(a, std::move(o->right()));
            }
        retry();
    });
}
template <class A>
std::pair<Async<A>, Outcome<A>> waitAnyCatch(const std::vector<Async<A>>& as) {
    return atomically([&] {
        for (const Async<A>& a : as)
            if (auto o = pollSTM(a)) return std::pair<Async<A>, Outcome<A>>(a, std::move(*o));
        retry();
    });
}
template <class A>
void cancelAll(const std::vector<Async<A>>& as) {
    for (const Async<A>& a : as) uninterruptibleCancel(a);
}
template <class A>
std::pair<Async<A>, A> waitAnyCancel(const std::vector<Async<A>>& as) {
    struct C {
        const std::vector<Async<A>>& as;
        ~C() { cancelAll(as); }
    } c{as};
    return waitAny(as);
}
template <class A>
std::pair<Async<A>, Outcome<A>> waitAnyCatchCancel(const std::vector<Async<A>>& as) {
    struct C {
        const std::vector<Async<A>>& as;
        ~C() { cancelAll(as); }
    } c{as};
    return waitAnyCatch(as);
}

// waitEither a b: Left of a's result or Right of b's, whichever ends first (an exception of
// the first to end is raised).
template <class A, class B>
Either<A, B> waitEitherSTM(const Async<A>& a, const Async<B>& b) {
    return orElse([&] { return Either<A, B>(Left<A>{waitSTM(a)}); }, [&] { return Either<A, B>(Right<B>{waitSTM(b)}); });
}
template <class A, class B>
Either<A, B> waitEither(const Async<A>& a, const Async<B>& b) {
    return atomically([&] { return waitEitherSTM(a, b); });
}
template <class A, class B>
Either<Outcome<A>, Outcome<B>> waitEitherCatch(const Async<A>& a, const Async<B>& b) {
    return detail::waitRetryingOnce([&] {
        return orElse([&] { return Either<Outcome<A>, Outcome<B>>(Left<Outcome<A>>{waitCatchSTM(a)}); },
                      [&] { return Either<Outcome<A>, Outcome<B>>(Right<Outcome<B>>{waitCatchSTM(b)}); });
    });
}
namespace detail {
// Cancels both tasks when it goes, however the wait before it ended.
template <class A, class B>
struct CancelBoth {
    const Async<A>& a;
    const Async<B>& b;
    ~CancelBoth() {
        uninterruptibleCancel(a);
        uninterruptibleCancel(b);
    }
};
} // namespace detail
template <class A, class B>
Either<A, B> waitEitherCancel(const Async<A>& a, const Async<B>& b) {
    detail::CancelBoth<A, B> c{a, b};
    return waitEither(a, b);
}
template <class A, class B>
Either<Outcome<A>, Outcome<B>> waitEitherCatchCancel(const Async<A>& a, const Async<B>& b) {
    detail::CancelBoth<A, B> c{a, b};
    return waitEitherCatch(a, b);
}
template <class A, class B>
void waitEither_(const Async<A>& a, const Async<B>& b) {
    atomically([&] {
        orElse([&] { waitSTM(a); }, [&] { waitSTM(b); });
    });
}
// waitBoth a b: both results; an exception of either is raised as soon as it happens.
template <class A, class B>
std::pair<A, B> waitBothSTM(const Async<A>& a, const Async<B>& b) {
    A ra = orElse([&] { return waitSTM(a); }, [&]() -> A {
        waitSTM(b);
        retry();
    });
    B rb = waitSTM(b);
    return {std::move(ra), std::move(rb)};
}
template <class A, class B>
std::pair<A, B> waitBoth(const Async<A>& a, const Async<B>& b) {
    return detail::waitRetryingOnce([&] { return waitBothSTM(a, b); });
}

namespace detail {
// Starts the thread that raises ExceptionInLinkedThread in `target` when the outcome is an
// exception other than AsyncCancelled.
void linkWatch(ThreadId target, ThreadId task, IO<std::optional<SomeExceptionValue>> failure);
} // namespace detail

namespace detail {
// The task's exception once it has ended, or nothing when it returned.
template <class A>
IO<std::optional<SomeExceptionValue>> failureOf(const Async<A>& a) {
    return [a]() -> std::optional<SomeExceptionValue> {
        Outcome<A> o = waitCatch(a);
        if (o.isLeft()) return o.left();
        return std::nullopt;
    };
}
} // namespace detail

// link a: when a fails (other than by cancellation), the calling thread receives
// ExceptionInLinkedThread.
template <class A>
void link(const Async<A>& a) {
    detail::linkWatch(myThreadId(), a.threadId(), detail::failureOf(a));
}
// link2 a b: a failure of either is raised in the other.
template <class A, class B>
void link2(const Async<A>& a, const Async<B>& b) {
    detail::linkWatch(b.threadId(), a.threadId(), detail::failureOf(a));
    detail::linkWatch(a.threadId(), b.threadId(), detail::failureOf(b));
}

// race l r: runs both; the first to finish gives Left or Right, and the other is cancelled.
// The first exception of either is raised.
template <class L, class R>
auto race(L&& l, R&& r) {
    return withAsync(std::forward<L>(l),
                     [&](const auto& a) { return withAsync(std::forward<R>(r), [&](const auto& b) { return waitEither(a, b); }); });
}
template <class L, class R>
void race_(L&& l, R&& r) {
    race(std::forward<L>(l), std::forward<R>(r));
}
// concurrently l r: both results; the first exception of either cancels the other and is
// raised.
template <class L, class R>
auto concurrently(L&& l, R&& r) {
    return withAsync(std::forward<L>(l),
                     [&](const auto& a) { return withAsync(std::forward<R>(r), [&](const auto& b) { return waitBoth(a, b); }); });
}
template <class L, class R>
void concurrently_(L&& l, R&& r) {
    concurrently(std::forward<L>(l), std::forward<R>(r));
}

} // namespace qz::Control::Concurrent::Async
