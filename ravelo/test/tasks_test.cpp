// Tasks: cancelWith's conversion of the exception it raises, the waits over lists and pairs
// of tasks, and link's and link2's raising of one task's failure in another thread.
#include "Ravelo/Internals/Async.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tasks_test_cpp {

using namespace qz;
namespace RA = qz::Ravelo::Internals::Async;
using qz::Control::Exception::Safe::AsyncExceptionWrapper;
using qz::Control::Concurrent::Async::ExceptionInLinkedThread;
using ravelo_fixtures::blockForever;

// The task ends only when an exception is raised in it. The return after the blocking call makes
// the lambda's result, and so the task's, an int.
RA::Async<int> blocked() {
    return RA::async([] {
        blockForever();
        return 0;
    });
}
RA::Async<int> raising(std::string msg) {
    // msg is copied because the task may run after this function has returned. The result type is
    // written out because a body that only throws would be deduced as void.
    return RA::async([msg]() -> int { throw ErrorCall(msg); });
}

TEST(Tasks, CancelWithRaisesTheExceptionAsAnAsynchronousOne) {
    // A synchronous exception arrives wrapped, in the task's outcome as in the task.
    {
        RA::Async<int> t = blocked();
        RA::cancelWith(t, ErrorCall("stop"));
        auto o = RA::waitCatch(t);
        ASSERT_TRUE(o.isLeft());
        // There are two layers: the task's outcome holds the wrapper, and the wrapper holds the
        // ErrorCall. A fromException that does not match gives null, so each layer is checked
        // before it is used.
        const auto* w = o.left().fromException<AsyncExceptionWrapper>();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->exception().fromException<ErrorCall>(), nullptr);
        EXPECT_EQ(w->exception().fromException<ErrorCall>()->message(), "stop");
    }
    // The same given as a SomeExceptionValue.
    {
        RA::Async<int> t = blocked();
        // The wrapping goes by the exception held inside, not by the static type of the argument.
        RA::cancelWith(t, SomeExceptionValue::of(ErrorCall("stop")));
        auto o = RA::waitCatch(t);
        ASSERT_TRUE(o.isLeft());
        EXPECT_NE(o.left().fromException<AsyncExceptionWrapper>(), nullptr);
    }
    // An asynchronous exception arrives as it is.
    {
        RA::Async<int> t = blocked();
        RA::cancelWith(t, RA::AsyncCancelled());
        auto o = RA::waitCatch(t);
        ASSERT_TRUE(o.isLeft());
        EXPECT_NE(o.left().fromException<RA::AsyncCancelled>(), nullptr);
        EXPECT_EQ(o.left().fromException<AsyncExceptionWrapper>(), nullptr);
    }
    // A task that has ended keeps its result.
    RA::Async<int> done = RA::async([] { return 3; });
    // The wait makes sure the task has ended; without it the exception could arrive first and take
    // the place of the 3.
    EXPECT_EQ(RA::wait(done), 3);
    RA::cancelWith(done, ErrorCall("late"));
    EXPECT_EQ(RA::waitCatch(done).right(), 3);
}

TEST(Tasks, WaitAnyGivesTheFirstTaskToEnd) {
    RA::Async<int> stuck = blocked();
    RA::Async<int> seven = RA::async([] { return 7; });
    // stuck stands first in the list but cannot end, so the winner is chosen by ending, not by
    // position.
    auto r = RA::waitAny(std::vector<RA::Async<int>>{stuck, seven});
    EXPECT_EQ(r.first, seven);
    EXPECT_EQ(r.second, 7);

    RA::Async<int> bad = raising("boom");
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { RA::waitAny(std::vector<RA::Async<int>>{stuck, bad}); }), "boom");
    // bad has ended already; its outcome stays and can be waited for again.
    auto c = RA::waitAnyCatch(std::vector<RA::Async<int>>{stuck, bad});
    EXPECT_EQ(c.first, bad);
    ASSERT_TRUE(c.second.isLeft());
    EXPECT_NE(c.second.left().fromException<ErrorCall>(), nullptr);
    // The plain waits leave the other tasks running.
    EXPECT_FALSE(RA::poll(stuck).has_value());
    RA::cancel(stuck);
}

TEST(Tasks, WaitAnyCancelEndsEveryTaskOfTheList) {
    struct Case {
        const char* name;
        bool catching;
    };
    for (const Case& c : {Case{"waitAnyCancel", false}, Case{"waitAnyCatchCancel", true}}) {
        SCOPED_TRACE(c.name);
        RA::Async<int> stuck = blocked();
        RA::Async<int> five = RA::async([] { return 5; });
        std::vector<RA::Async<int>> as{stuck, five};
        if (c.catching) {
            auto r = RA::waitAnyCatchCancel(as);
            EXPECT_EQ(r.first, five);
            EXPECT_EQ(r.second.right(), 5);
        } else {
            auto r = RA::waitAnyCancel(as);
            EXPECT_EQ(r.first, five);
            EXPECT_EQ(r.second, 5);
        }
        // Cancelled, and ended, by the time the wait returns.
        auto o = RA::poll(stuck);
        // poll does not wait: an empty answer would mean that the task is still running.
        ASSERT_TRUE(o.has_value());
        ASSERT_TRUE(o->isLeft());
        EXPECT_NE(o->left().fromException<RA::AsyncCancelled>(), nullptr);
    }
    // An exception of the first task to end is raised after the others are cancelled.
    RA::Async<int> stuck = blocked();
    std::vector<RA::Async<int>> as{stuck, raising("boom")};
    EXPECT_THROW(RA::waitAnyCancel(as), ErrorCall);
    ASSERT_TRUE(RA::poll(stuck).has_value());
}

// Ended by cancellation, by the time the call that cancelled it returned.
void expectCancelled(const RA::Async<int>& t) {
    // Polling matters here, because a wait would also succeed if the task ended a little later. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    auto o = RA::poll(t);
    ASSERT_TRUE(o.has_value());
    ASSERT_TRUE(o->isLeft());
    EXPECT_NE(o->left().fromException<RA::AsyncCancelled>(), nullptr);
}

TEST(Tasks, WaitsOnPairs) {
    RA::Async<int> stuck = blocked();
    RA::Async<int> five = RA::async([] { return 5; });
    RA::Async<int> bad = raising("pair");
    // The side of the result names the argument that ended, left for the first task and right for
    // the second, so swapping the arguments swaps the side.
    EXPECT_EQ(RA::waitEither(stuck, five).right(), 5);
    EXPECT_EQ(RA::waitEither(five, stuck).left(), 5);
    EXPECT_THROW(RA::waitEither(stuck, bad), ErrorCall);
    RA::waitEither_(stuck, five);
    auto c = RA::waitEitherCatch(stuck, bad);
    ASSERT_TRUE(c.isRight());
    // The outer side says which task ended and the inner side how: right, then left, is the second
    // task with an exception.
    EXPECT_NE(c.right().left().fromException<ErrorCall>(), nullptr);
    EXPECT_EQ(RA::waitBoth(five, RA::async([] { return 6; })), (std::pair<int, int>(5, 6)));
    // An exception of either side is raised at once, without waiting for the other.
    EXPECT_THROW(RA::waitBoth(stuck, bad), ErrorCall);
    // This has to come before waitEitherCancel, which ends stuck.
    EXPECT_FALSE(RA::poll(stuck).has_value());

    EXPECT_EQ(RA::waitEitherCancel(stuck, five).right(), 5);
    expectCancelled(stuck);
    RA::Async<int> stuck2 = blocked();
    auto cc = RA::waitEitherCatchCancel(bad, stuck2);
    ASSERT_TRUE(cc.isLeft());
    // The failure of bad is handed back as a value, and stuck2 is cancelled all the same.
    EXPECT_TRUE(cc.left().isLeft());
    expectCancelled(stuck2);
    RA::Async<int> stuck3 = blocked();
    RA::uninterruptibleCancel(stuck3);
    expectCancelled(stuck3);
}

TEST(Tasks, LinkRaisesATasksFailureInTheLinkingThread) {
    // link is called inside the task, so the linking thread is the task's own and not the test's.
    // Blocking afterwards keeps that thread alive until the failure reaches it.
    RA::Async<int> linker = RA::async([] {
        RA::link(raising("linked"));
        blockForever();
        return 0;
    });
    auto o = RA::waitCatch(linker);
    ASSERT_TRUE(o.isLeft());
    // The exception raised through the link is found directly, with no AsyncExceptionWrapper
    // around it, and carries the original ErrorCall.
    const auto* e = o.left().fromException<ExceptionInLinkedThread>();
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->exception().fromException<ErrorCall>(), nullptr);
    EXPECT_EQ(e->exception().fromException<ErrorCall>()->message(), "linked");
}

TEST(Tasks, Link2RaisesEitherTasksFailureInTheOther) {
    for (bool firstFails : {true, false}) {
        SCOPED_TRACE(firstFails ? "first fails" : "second fails");
        // go holds the failing task back until link2 has returned, so the failure comes after the
        // link in both rounds. The lambda's copy of go shares its variable with this one.
        MVar<Unit> go;
        RA::Async<int> failing = RA::async([go]() -> int {
            go.read();
            throw ErrorCall("linked");
        });
        RA::Async<int> other = blocked();
        if (firstFails) RA::link2(failing, other);
        else RA::link2(other, failing);
        go.put(Unit{});
        auto o = RA::waitCatch(other);
        ASSERT_TRUE(o.isLeft());
        const auto* e = o.left().fromException<ExceptionInLinkedThread>();
        ASSERT_NE(e, nullptr);
        // thread() names the task that failed, not the one that received the exception.
        EXPECT_EQ(e->thread(), failing.threadId());
        ASSERT_NE(e->exception().fromException<ErrorCall>(), nullptr);
        EXPECT_EQ(e->exception().fromException<ErrorCall>()->message(), "linked");
    }
}

} // namespace tasks_test_cpp
