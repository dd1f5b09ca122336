// handleAsync and tryAsync: unlike handle and try, they take asynchronous exceptions too.
#include "Control/Exception/Safe.hpp"

#include <gtest/gtest.h>

namespace async_handlers_test_cpp {

using namespace qz;
namespace S = qz::Control::Exception::Safe;

IO<int> raising(SomeExceptionValue e) {
    // The exception is raised when the action runs, not when raising is called, so it arises
    // inside the handler's scope.
    return [e]() -> int { e.rethrow(); };
}

TEST(AsyncHandlers, HandleAsyncTakesAsynchronousExceptions) {
    // The handler answers 5 only if the value it receives still yields a ThreadKilled; 6 would
    // mean that the type was lost on the way.
    int r = S::handleAsync<IOm, SomeExceptionValue>([](const SomeExceptionValue& e) { return IOm::pure(e.fromException<ThreadKilled>() ? 5 : 6); },
                                                    raising(SomeExceptionValue::of(ThreadKilled())))();
    EXPECT_EQ(r, 5);
    EXPECT_EQ((S::handleAsync<IOm, ThreadKilled>([](const ThreadKilled&) { return IOm::pure(1); }, IOm::pure(2))()), 2);
    // another type passes through
    EXPECT_THROW((S::handleAsync<IOm, ArithException>([](const ArithException&) { return IOm::pure(1); },
                                                     raising(SomeExceptionValue::of(ThreadKilled())))()),
                 ThreadKilled);
}

TEST(AsyncHandlers, TryAsyncGivesTheAsynchronousExceptionAsLeft) {
    auto l = S::tryAsync<IOm, ThreadKilled>(raising(SomeExceptionValue::of(ThreadKilled())))();
    EXPECT_TRUE(l.isLeft());
    // A normal result is wrapped as Right before the handler is attached, so 3 comes back as Right
    // 3.
    auto r = S::tryAsync<IOm, ThreadKilled>(IOm::pure(3))();
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(r.right(), 3);
    // The handler type does not match, so no Left is built and the exception leaves the run.
    EXPECT_THROW((S::tryAsync<IOm, ArithException>(raising(SomeExceptionValue::of(ThreadKilled())))()), ThreadKilled);
}

} // namespace async_handlers_test_cpp
