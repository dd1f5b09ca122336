// Tasks: starting, waiting, polling, cancelling, linking, racing and pairs.
#include "Control/Concurrent/Async.hpp"
#include "qz/MVar.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace async_test_cpp {

using namespace qz;
using namespace qz::Control::Concurrent::Async;

// The empty go holds the task back, so the first poll is certain to find no result, whatever the
// scheduling. Since read leaves the value in go, a single put is enough.
TEST(Async, WaitPollAndWaitCatch) {
    MVar<Unit> go;
    Async<int> a = async([go] {
        go.read();
        return 41 + 1;
    });
    EXPECT_FALSE(poll(a).has_value());
    go.put(Unit{});
    EXPECT_EQ(wait(a), 42);
    ASSERT_TRUE(poll(a).has_value());
    EXPECT_EQ(poll(a)->right(), 42);
    Async<Unit> b = async([] { throw std::runtime_error("boom"); });
    EXPECT_THROW(wait(b), std::runtime_error);
    // Waiting on b a second time works because the outcome stays with the handle; waitCatch hands
    // the failure over as the left side instead of throwing it.
    Outcome<Unit> o = waitCatch(b);
    ASSERT_TRUE(o.isLeft());
    EXPECT_EQ(o.left().displayException(), "boom");
}

// The handle names the thread the task runs in, one of its own, also after the task ended.
TEST(Async, HandleNamesTheTasksThread) {
    Async<ThreadId> a = async([] { return myThreadId(); });
    const ThreadId inside = wait(a);
    EXPECT_TRUE(asyncThreadId(a) == inside);
    EXPECT_TRUE(asyncThreadId(a) == a.threadId());
    EXPECT_FALSE(asyncThreadId(a) == myThreadId());
    Async<ThreadId> b = async([] { return myThreadId(); });
    EXPECT_TRUE(asyncThreadId(b) == wait(b));
    EXPECT_FALSE(asyncThreadId(a) == asyncThreadId(b));
}

TEST(Async, CancelReachesABlockedTaskAndEndedTasks) {
    MVar<int> never;
    // Nothing puts into never, so this task cannot return a value and the outcome must come from
    // the cancel.
    Async<int> a = async([never] { return never.take(); });
    cancel(a);
    Outcome<int> o = waitCatch(a);
    ASSERT_TRUE(o.isLeft());
    EXPECT_NE(o.left().fromException<AsyncCancelled>(), nullptr);
    EXPECT_TRUE(o.left().isAsync());
    Async<int> done = async([] { return 1; });
    // Waiting first makes sure that the task has ended. Without it the cancel could arrive before
    // the 1 was returned, and the last wait would throw.
    wait(done);
    cancel(done); // returns at once
    EXPECT_EQ(wait(done), 1);
    Async<int> c = async([never] { return never.take(); });
    cancelWith(c, SomeExceptionValue::of(ThreadKilled()));
    EXPECT_NE(waitCatch(c).left().fromException<ThreadKilled>(), nullptr);
}

TEST(Async, WithAsyncCancelsWhenTheInnerActionEnds) {
    MVar<int> never;
    std::optional<Async<int>> kept;
    int r = withAsync([never] { return never.take(); }, [&](const Async<int>& a) {
        // Copies the handle out, so that the outcome can be looked at after withAsync has
        // returned.
        kept = a;
        return 3;
    });
    EXPECT_EQ(r, 3);
    // Polls without waiting first: this holds only if the task has already ended by the time
    // withAsync returns.
    ASSERT_TRUE(poll(*kept).has_value());
    EXPECT_TRUE(poll(*kept)->isLeft());
}

TEST(Async, WithUnmaskRunsUnmasked) {
    Async<MaskingState> a = mask_([] {
        return asyncWithUnmask([](Unmask unmask) { return unmask([] { return getMaskingState(); }); });
    });
    EXPECT_EQ(wait(a), MaskingState::Unmasked);
    Async<MaskingState> b = mask_([] { return async([] { return getMaskingState(); }); });
    EXPECT_EQ(wait(b), MaskingState::MaskedInterruptible); // the starter's state
}

TEST(Async, EitherBothAny) {
    MVar<int> never;
    Async<int> slow = async([never] { return never.take(); });
    Async<int> fast = async([] { return 7; });
    Either<int, int> e = waitEither(slow, fast);
    // Right stands for the second argument: slow cannot end, so the answer is fast with its 7.
    EXPECT_FALSE(e.isLeft());
    EXPECT_EQ(e.right(), 7);
    auto any = waitAny(std::vector<Async<int>>{slow, fast});
    EXPECT_EQ(any.second, 7);
    EXPECT_TRUE(any.first == fast);
    Async<int> bad = async([]() -> int { throw std::runtime_error("bad"); });
    EXPECT_THROW(waitBoth(slow, bad), std::runtime_error); // fails before slow ends
    Async<int> other = async([] { return 8; });
    EXPECT_EQ(waitBoth(fast, other), (std::pair<int, int>(7, 8)));
    // slow is still blocked on never here, so it is ended explicitly before the test leaves.
    uninterruptibleCancel(slow);
}

TEST(Async, RaceAndConcurrently) {
    MVar<int> never;
    // The left action cannot return, so race has to come back with the right result while the left
    // is still blocked.
    Either<int, int> r = race([never] { return never.take(); }, [] { return 2; });
    EXPECT_EQ(r.right(), 2);
    auto both = concurrently([] { return 1; }, [] { return std::string("x"); });
    EXPECT_EQ(both.first, 1);
    EXPECT_EQ(both.second, "x");
    EXPECT_THROW(concurrently([never] { return never.take(); }, []() -> int { throw std::runtime_error("e"); }),
                 std::runtime_error);
    race_([] {}, [] {});
    concurrently_([] {}, [] {});
}

TEST(Async, LinkRaisesTheFailureInTheLinkingThread) {
    MVar<Unit> go, got;
    MVar<std::string> text;
    // A linked failure is raised in the thread that called link, so a separate thread takes it and
    // passes its text back.
    ThreadId watcher = forkIO([&] {
        try {
            Async<Unit> a = async([go] {
                go.read();
                throw std::runtime_error("linked");
            });
            // The link is made before go is filled. The task throws only after reading go, so the
            // failure cannot come before the link.
            link(a);
            go.put(Unit{});
            // Blocks on a fresh MVar that nobody else can fill, which leaves the linked exception
            // as the way out to the handler.
            MVar<Unit>().take();
        } catch (const ExceptionInLinkedThread& e) {
            text.put(e.exception().displayException());
        }
    });
    EXPECT_EQ(text.take(), "linked");
    (void)watcher;
    (void)got;
}

} // namespace async_test_cpp
