// Channels, semaphores, timeouts, the fork forms and the process environment.
#include "System/Environment.hpp"
#include "fixtures.hpp"
#include "qz/Chan.hpp"
#include "qz/MVar.hpp"
#include "qz/QSem.hpp"
#include "qz/Thread.hpp"
#include "qz/Timeout.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace concurrent_test_cpp {

using namespace qz;

TEST(Chan, DeliversInOrderAndDupSeesLaterWrites) {
    Chan<int> c;
    c.write(1);
    // The duplicate starts at the current write end, so 1 is not in its view while 2 and 3 are.
    // Reading 2 from c does not use it up for d, so each handle keeps its own read position.
    Chan<int> d = c.dup();
    c.write(2);
    c.write(3);
    EXPECT_EQ(c.read(), 1);
    EXPECT_EQ(c.read(), 2);
    EXPECT_EQ(d.read(), 2);
    EXPECT_EQ(c.read(), 3);
    EXPECT_EQ(d.read(), 3);
}

TEST(Chan, ReaderBlocksUntilWriteAndAKillLeavesTheChannelWhole) {
    Chan<int> c;
    MVar<int> got;
    MVar<Unit> started;
    ThreadId t = forkIO([&] {
        started.put(Unit{});
        got.put(c.read());
    });
    // Shows only that the thread has started, not that it already waits in read. Either order of
    // the read and the write must give 7.
    started.take();
    c.write(7);
    EXPECT_EQ(got.take(), 7);
    // A reader killed while waiting gives its place back.
    MVar<Unit> killed;
    ThreadId u = forkIO([&] {
        try {
            // Put inside the try, so that a kill delivered as soon as the main thread wakes still
            // reaches the handler.
            started.put(Unit{});
            c.read();
        } catch (const ThreadKilled&) {
            killed.put(Unit{});
        }
    });
    started.take();
    killThread(u);
    // The handler must have run before the next write. Otherwise the dying reader could still
    // compete for the 8, and the read below would block.
    killed.take();
    c.write(8);
    EXPECT_EQ(c.read(), 8);
    (void)t;
}

TEST(Chan, LongUnreadChainIsFreedWithoutRecursion) {
    // Under a sanitizer a destructor recursing once per cell overflows the main thread's stack
    // before 20,000 cells.
    constexpr int n = static_cast<int>(qz_test::deepSize(200'000, 50'000));
    // Allocated by hand so the destructor runs at the delete, with all n cells still unread.
    auto* c = new Chan<int>;
    for (int i = 0; i < n; ++i) c->write(i);
    delete c;
}

TEST(QSem, WaitsUntilSignalledAndRejectsNegativeQuantities) {
    QSemN s(2);
    // Takes the whole quantity, 2 down to 0, so the thread below needs 3 new units. The first
    // signal gives 1, which is too few; the second brings it to 3 and lets the wait finish.
    s.wait(2);
    MVar<Unit> done;
    forkIO([&] {
        s.wait(3);
        done.put(Unit{});
    });
    s.signal(1);
    s.signal(2);
    done.take();
    EXPECT_EQ(runtime_fixtures::errorCallMessage([] { QSem q(-1); }), "newQSem: Initial quantity must be non-negative");
    EXPECT_EQ(runtime_fixtures::errorCallMessage([] { QSemN q(-1); }), "newQSemN: Initial quantity must be non-negative");
    QSem one(0);
    // On one thread the signal has to come first: 0 goes to 1 and back to 0. Waiting first would
    // block for good.
    one.signal();
    one.wait();
    // The free forms act on the same quantity.
    const QSemN q = newQSemN(0);
    MVar<Unit> got;
    forkIO([&] {
        waitQSemN(q, 5);
        got.put(Unit{});
    });
    signalQSemN(q, 2);
    signalQSemN(q, 3);
    got.take();
    // Zero is a legal quantity for both calls. With nothing left after the 5 were taken, waiting
    // for 0 must still return, or the test hangs here.
    signalQSemN(q, 0);
    waitQSemN(q, 0);
}

TEST(Timeout, GivesUpOnABlockedActionAndKeepsFastResults) {
    MVar<int> never;
    EXPECT_EQ(timeout(20'000, [&] { return never.take(); }), std::nullopt);
    EXPECT_EQ(timeout(5'000'000, [] { return 5; }), std::optional<int>(5));
    // A limit of zero gives no result even for an action that would finish at once, while a
    // negative limit means no limit, so the 6 comes back.
    EXPECT_EQ(timeout(0, [] { return 5; }), std::nullopt);
    EXPECT_EQ(timeout(-1, [] { return 6; }), std::optional<int>(6));
    // The longest delay sleeps (it does not wrap to a short one) and is still interruptible.
    EXPECT_EQ(timeout(20'000, [] { threadDelay(INT64_MAX); }), std::nullopt);
}

TEST(Timeout, NestedTimeoutsCatchOnlyTheirOwn) {
    MVar<int> never;
    // The inner one expires first: the outer call still returns the inner result.
    auto outer = timeout(5'000'000, [&] { return timeout(10'000, [&] { return never.take(); }); });
    // The result is an optional inside an optional: the outer layer tells whether the outer limit
    // held, the inner layer whether the inner one did. Here the outer is full and the inner empty.
    ASSERT_TRUE(outer.has_value());
    EXPECT_EQ(*outer, std::nullopt);
    // The outer one expires first: the inner call lets it through.
    auto outer2 = timeout(10'000, [&] { return timeout(5'000'000, [&] { return never.take(); }); });
    // Equal to nullopt only when the outer layer is empty. An inner timeout that wrongly caught
    // the outer expiry would give a full outer layer holding an empty one, and fail here.
    EXPECT_EQ(outer2, std::nullopt);
}

TEST(Timeout, AFinishedTimeoutLeavesNoPendingException) {
    // A limit of 1 lets expiry and completion race, so either result is possible and none is
    // checked. Repeating it gives a late expiry many chances to be left behind.
    for (int i = 0; i < 50; ++i) timeout(1, [] { return 0; });
    // Anything still posted would be delivered at this interruption point.
    EXPECT_NO_THROW(threadDelay(2'000));
    EXPECT_NO_THROW(allowInterrupt());
}

TEST(Timeout, RegisterDelayTurnsTrue) {
    TVar<bool> v = registerDelay(1'000);
    atomically([&] {
        // The transaction reruns after v changes, so the test ends only once the delay has set it
        // to true.
        if (!readTVar(v)) retry();
    });
}

TEST(Fork, WithUnmaskAndCapabilities) {
    MVar<std::pair<MaskingState, MaskingState>> seen;
    // The fork happens while masked so that the child inherits that state. The child then reads
    // its state twice: inside unmask, where it is lifted, and after it, where the mask must be
    // back.
    mask_([&] {
        forkIOWithUnmask([seen](Unmask unmask) {
            MaskingState inside = unmask([] { return getMaskingState(); });
            seen.put({getMaskingState(), inside});
        });
    });
    auto s = seen.take();
    EXPECT_EQ(s.first, MaskingState::MaskedInterruptible);
    EXPECT_EQ(s.second, MaskingState::Unmasked);
    EXPECT_GE(getNumCapabilities(), 1);
    MVar<Unit> done;
    ThreadId t = forkOS([done] { done.put(Unit{}); });
    done.take();
    EXPECT_EQ(t.show().rfind("ThreadId ", 0), 0u);
    // Holds only if the two threads have different ids; which one is smaller is not fixed.
    EXPECT_TRUE(myThreadId() < t || t < myThreadId());
    // Capabilities are not modelled: the count stays the machine's, every thread is on the first.
    const Int caps = getNumCapabilities();
    setNumCapabilities(caps + 3);
    EXPECT_EQ(getNumCapabilities(), caps);
    EXPECT_EQ(threadCapability(t), (std::pair<Int, bool>(0, false)));
    EXPECT_EQ(threadCapability(myThreadId()), (std::pair<Int, bool>(0, false)));
}

TEST(Fork, ThreadStatusFollowsTheThread) {
    EXPECT_EQ(threadStatus(myThreadId()), ThreadStatus::ThreadRunning);
    MVar<Unit> release, started;
    ThreadId t = forkIO([release, started] {
        started.put(Unit{});
        release.read();
    });
    started.take();
    // The thread signals started before it reaches the read, so its blocked state has to be polled
    // for. The loop is bounded, so a status that never comes fails the check below instead of
    // hanging.
    for (int i = 0; i < 100000 && threadStatus(t) != ThreadStatus::ThreadBlocked; ++i) yield();
    EXPECT_EQ(threadStatus(t), ThreadStatus::ThreadBlocked);
    release.put(Unit{});
    for (int i = 0; i < 100000 && threadStatus(t) != ThreadStatus::ThreadFinished; ++i) threadDelay(10);
    EXPECT_EQ(threadStatus(t), ThreadStatus::ThreadFinished);
    // A descriptor ready for writing returns at once.
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    threadWaitWrite(p[1]);
    ::close(p[0]);
    ::close(p[1]);
}

TEST(Fork, AnEscapingExceptionNeverTerminatesTheProcess) {
    MVar<Unit> done;
    forkIO([done] {
        struct Release {
            MVar<Unit> d;
            ~Release() { d.put(Unit{}); }
        } r{done};
        // An int is not a std::exception, so a handler for that type alone would miss it. Nothing
        // after the throw runs, which is why the destructor of r reports to the main thread during
        // unwinding.
        throw 42;
    });
    done.take();
}

TEST(Environment, SetUnsetAndScopedArguments) {
    using namespace System::Environment;
    setEnv("QZ_RUNTIME_TEST_VAR", "value");
    EXPECT_EQ(lookupEnv("QZ_RUNTIME_TEST_VAR"), std::optional<std::string>("value"));
    bool listed = false;
    for (auto& [k, v] : getEnvironment()) listed |= k == "QZ_RUNTIME_TEST_VAR" && v == "value";
    EXPECT_TRUE(listed);
    // Setting an empty value removes the variable, so the lookup finds nothing rather than an
    // empty string. The later unsetEnv therefore acts on a name that is already absent and must
    // not throw.
    setEnv("QZ_RUNTIME_TEST_VAR", "");
    EXPECT_EQ(lookupEnv("QZ_RUNTIME_TEST_VAR"), std::nullopt);
    EXPECT_THROW(setEnv("A=B", "x"), IOException);
    EXPECT_NO_THROW(unsetEnv("QZ_RUNTIME_TEST_VAR"));
    std::vector<std::string> before = getArgs();
    std::string name = getProgName();
    EXPECT_FALSE(name.empty());
    withArgs({"a", "b"}, [] { EXPECT_EQ(getArgs(), (std::vector<std::string>{"a", "b"})); });
    EXPECT_EQ(getArgs(), before);
    // The replaced name must be undone when the action leaves by an exception too, and the
    // exception must still reach the caller.
    EXPECT_THROW(withProgName("other", [] {
                     EXPECT_EQ(getProgName(), "other");
                     throw std::runtime_error("x");
                 }),
                 std::runtime_error);
    EXPECT_EQ(getProgName(), name);
    EXPECT_EQ(getExecutablePath().front(), '/');
}

} // namespace concurrent_test_cpp
