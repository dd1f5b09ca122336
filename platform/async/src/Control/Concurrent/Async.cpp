/*
 * Holds the parts of the task module that need no template: the link exception's text, the value
 * that cancel raises, and the watcher thread behind link and link2.
 */
#include "Control/Concurrent/Async.hpp"

namespace qz::Control::Concurrent::Async {

ExceptionInLinkedThread::ExceptionInLinkedThread(ThreadId t, SomeExceptionValue e)
    : SomeException("ExceptionInLinkedThread (" + t.show() + ") " + e.show()), t_(std::move(t)), e_(std::move(e)) {}

const SomeExceptionValue& asyncCancelledValue() {
    // Allocated once and never deleted, so the reference stays valid even while static objects are
    // destroyed at exit.
    static const SomeExceptionValue* v = new SomeExceptionValue(SomeExceptionValue::of(AsyncCancelled()));
    return *v;
}

namespace detail {
void linkWatch(ThreadId target, ThreadId task, IO<std::optional<SomeExceptionValue>> failure) {
    forkIOWithUnmask([target, task, failure](Unmask unmask) {
        std::optional<SomeExceptionValue> e = unmask([&] { return failure(); });
        if (e && !e->fromException<AsyncCancelled>()) throwTo(target, ExceptionInLinkedThread(task, *e));
    });
}
} // namespace detail

} // namespace qz::Control::Concurrent::Async
