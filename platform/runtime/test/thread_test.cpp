/*
 * Checks the runtime's exception wrapper, its masking states and throwing from one thread to
 * another, and ends with a table of monoid results. The threaded tests share one pattern: a worker
 * puts its own ThreadId into an MVar, the test's thread takes it and throws at it, and the string
 * the worker leaves is read only after the join, so it needs no lock. Further MVars such as go
 * hold a worker inside a masked region until the test lets it on. Workers capture locals by
 * reference, so they must end before those locals go.
 */
#include "qz/MVar.hpp"
#include "qz/Monoid.hpp"
#include "qz/STM.hpp"
#include "qz/SomeExceptionValue.hpp"
#include "qz/Thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <thread>

namespace thread_test_cpp {

using namespace qz;
using MS = MaskingState;

TEST(ExceptionValue, KeepsTheOriginalObjectAndItsType) {
    SomeExceptionValue v = toException(ThreadKilled());
    EXPECT_NE(fromException<ThreadKilled>(v), nullptr);
    // The lookup also matches a base: ThreadKilled is found as SomeAsyncException, while an
    // unrelated type gives a null pointer.
    EXPECT_NE(fromException<SomeAsyncException>(v), nullptr);
    EXPECT_EQ(fromException<IOException>(v), nullptr);
    EXPECT_TRUE(v.isAsync());
    EXPECT_EQ(v.displayException(), "thread killed");
    SomeExceptionValue copy = v;
    EXPECT_EQ(copy, v);
    // Equal addresses show that copying the wrapper shares the one exception object.
    EXPECT_EQ(fromException<ThreadKilled>(copy), fromException<ThreadKilled>(v));
    // Rethrown as its most derived type, the very object.
    try {
        copy.rethrow();
    } catch (const ThreadKilled& e) {
        EXPECT_EQ(&e, fromException<ThreadKilled>(v));
    }
    SomeExceptionValue io = toException(userError("boom"));
    EXPECT_EQ(io.show(), "user error (boom)");
    EXPECT_FALSE(io.isAsync());
    SomeExceptionValue std = toException(std::runtime_error("plain"));
    EXPECT_EQ(std.displayException(), "plain");
    EXPECT_NE(fromException<std::runtime_error>(std), nullptr);
    // A plain standard exception is kept under its own type; it is not dressed up as a
    // SomeException.
    EXPECT_EQ(fromException<SomeException>(std), nullptr);
    try {
        throw 42;
    } catch (...) {
        // An int has no message to show, so a fixed text stands in. current() needs an exception
        // in flight, hence the call inside the handler.
        EXPECT_EQ(SomeExceptionValue::current().displayException(), "unknown exception");
    }
}

TEST(ExceptionValue, ThrowIORecordsTheCallStack) {
    CallStack cs = CallStack::at("f");
    EXPECT_THROW(throwIO(userError("x"), cs), IOException);
    // The stack is looked up after the exception was caught, so the record must outlive the throw
    // itself.
    EXPECT_EQ(lastThrowCallStack(), cs);
}

TEST(Masking, MaskTable) {
    EXPECT_EQ(getMaskingState(), MS::Unmasked);
    mask([](const Restore& restore) {
        EXPECT_EQ(getMaskingState(), MS::MaskedInterruptible);
        // restore goes back to the state outside its own mask, here Unmasked, and only while its
        // body runs.
        restore([] { EXPECT_EQ(getMaskingState(), MS::Unmasked); });
        EXPECT_EQ(getMaskingState(), MS::MaskedInterruptible);
        // mask inside mask: nothing lowers; the inner restore keeps masked interruptibly.
        mask([](const Restore& inner) {
            EXPECT_EQ(getMaskingState(), MS::MaskedInterruptible);
            inner([] { EXPECT_EQ(getMaskingState(), MS::MaskedInterruptible); });
        });
        uninterruptibleMask([](const Restore& inner) {
            EXPECT_EQ(getMaskingState(), MS::MaskedUninterruptible);
            // The inner restore undoes one level: it returns to the enclosing mask's state, not to
            // Unmasked.
            inner([] { EXPECT_EQ(getMaskingState(), MS::MaskedInterruptible); });
            mask([](const Restore& r2) {
                // A plain mask must not weaken an uninterruptible one, so the state stays put and
                // r2 has nothing lower to return to.
                EXPECT_EQ(getMaskingState(), MS::MaskedUninterruptible);
                r2([] { EXPECT_EQ(getMaskingState(), MS::MaskedUninterruptible); });
            });
        });
    });
    EXPECT_EQ(getMaskingState(), MS::Unmasked);
    uninterruptibleMask([](const Restore& restore) {
        EXPECT_EQ(getMaskingState(), MS::MaskedUninterruptible);
        restore([] { EXPECT_EQ(getMaskingState(), MS::Unmasked); });
    });
    // Left as it was when the body throws.
    EXPECT_THROW(mask_([] { throw userError("x"); }), IOException);
    EXPECT_EQ(getMaskingState(), MS::Unmasked);
    EXPECT_EQ(mask_([] { return 7; }), 7);
}

namespace {
// Runs `body` on a new thread that reports its id; throws ThreadKilled at it once `ready`
// says it is about to wait, and gives what the body saw.
template <class Body>
std::string killWhileWaiting(Body body) {
    // Filled by the body just before its wait. The kill may be thrown before that wait has begun,
    // and the expected result is the same either way.
    MVar<ThreadId> id;
    std::string seen;
    std::thread t([&] {
        try {
            body(id);
            seen = "returned";
        } catch (const ThreadKilled&) {
            seen = "killed";
        }
    });
    ThreadId target = id.take();
    killThread(target); // returns once delivered
    t.join();
    return seen;
}
} // namespace

TEST(ThrowTo, DeliveredAtEveryBlockingWait) {
    EXPECT_EQ(killWhileWaiting([](MVar<ThreadId>& id) {
                  MVar<int> never;
                  id.put(myThreadId());
                  // Nobody puts a value here, so only the exception can end the wait.
                  never.take();
              }),
              "killed");
    EXPECT_EQ(killWhileWaiting([](MVar<ThreadId>& id) {
                  MVar<int> full(1);
                  id.put(myThreadId());
                  // The MVar already holds 1, so this put blocks for want of a taker.
                  full.put(2);
              }),
              "killed");
    EXPECT_EQ(killWhileWaiting([](MVar<ThreadId>& id) {
                  id.put(myThreadId());
                  // A minute's delay: were the kill not to interrupt it, the body would run on and
                  // the result would be "returned".
                  threadDelay(60'000'000);
              }),
              "killed");
    EXPECT_EQ(killWhileWaiting([](MVar<ThreadId>& id) {
                  TVar<int> v = newTVarIO(0);
                  id.put(myThreadId());
                  atomically([&] {
                      // v stays 0 since no other thread writes it, so the transaction waits in
                      // retry until the exception comes.
                      if (readTVar(v) == 0) retry();
                  });
              }),
              "killed");
    // Masked interruptibly: blocking waits are still interruptible.
    EXPECT_EQ(killWhileWaiting([](MVar<ThreadId>& id) {
                  mask_([&] {
                      MVar<int> never;
                      id.put(myThreadId());
                      never.take();
                  });
              }),
              "killed");
}

TEST(ThrowTo, HeldBackWhileMaskedUninterruptiblyThenDeliveredOnUnmask) {
    MVar<ThreadId> id;
    MVar<int> go;
    std::string seen;
    std::thread t([&] {
        try {
            // The string tells the outcomes apart: delivery during the masked wait would leave
            // just "killed", and no delivery on unmasking would leave "finished-masked;after".
            uninterruptibleMask_([&] {
                id.put(myThreadId());
                // Waits out the throwTo: the exception stays pending across this wait.
                go.take();
                seen += "finished-masked;";
            });
            seen += "after";
        } catch (const ThreadKilled&) {
            seen += "killed";
        }
    });
    ThreadId target = id.take();
    std::thread thrower([&] { killThread(target); });
    // The thrower stays blocked until the target unmasks; give the masked wait its value.
    threadDelay(20'000);
    go.put(1);
    thrower.join();
    t.join();
    EXPECT_EQ(seen, "finished-masked;killed");
}

namespace {
// The times the kernel has let thread `tid` of this process sleep and woken it again.
long voluntarySwitches(pid_t tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    // Not a possible count, so a caller can tell a failed read from zero switches.
    return -1;
}
// Until t is in a blocking wait (its throwTo, here); false if it is not within ten seconds.
bool untilBlocked(const ThreadId& t) {
    for (int i = 0; i < 10'000; ++i) {
        if (threadStatus(t) == ThreadStatus::ThreadBlocked) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
} // namespace

TEST(ThrowTo, SleepsWhileTheTargetIsMaskedUninterruptibly) {
    MVar<ThreadId> targetId, throwerId;
    MVar<int> go;
    // returnedWhileMasked starts out true, so the test passes only if the target really ran its
    // masked body and stored false.
    std::atomic<bool> returned{false}, returnedWhileMasked{true};
    std::atomic<pid_t> throwerTid{0};
    std::string seen;
    std::thread target([&] {
        try {
            uninterruptibleMask_([&] {
                targetId.put(myThreadId());
                go.take();
                // Read while still masked: a throwTo that returned before delivery would show up
                // here as true.
                returnedWhileMasked = returned.load();
            });
            seen = "missed";
        } catch (const ThreadKilled&) {
            seen = "killed";
        }
    });
    ThreadId tt = targetId.take();
    std::thread thrower([&] {
        // Stored before the ThreadId is handed over, so the test's thread reads a real kernel id
        // once its take returns.
        throwerTid = static_cast<pid_t>(::syscall(SYS_gettid));
        throwerId.put(myThreadId());
        killThread(tt);
        returned = true;
    });
    ThreadId th = throwerId.take();
    // Sampling starts only once the thrower is waiting, which keeps the switches of getting there
    // out of the count.
    EXPECT_TRUE(untilBlocked(th));
    // Blocked, the thrower sleeps until the target takes the exception: it is not woken again
    // and again to look (a wait polling each millisecond would show about a hundred here).
    long before = voluntarySwitches(throwerTid.load());
    threadDelay(100'000);
    long after = voluntarySwitches(throwerTid.load());
    // With two failed reads the difference would be -1 - -1 = 0 and the next check would pass
    // without having measured anything.
    ASSERT_GE(before, 0);
    // A few stray wakeups are tolerated.
    EXPECT_LE(after - before, 5);
    EXPECT_FALSE(returned.load());
    go.put(1);
    thrower.join();
    target.join();
    EXPECT_FALSE(returnedWhileMasked.load());
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(seen, "killed");
}

TEST(ThrowTo, BlockedThrowerStillTakesItsOwnMailAndEndsWithTheTarget) {
    // A thrower waiting on a masked target is itself interruptible.
    MVar<ThreadId> targetId, throwerId;
    MVar<int> go;
    std::string seen, throwerSaw;
    std::thread target([&] {
        try {
            uninterruptibleMask_([&] {
                targetId.put(myThreadId());
                go.take();
            });
            seen = "missed";
        } catch (const ThreadKilled&) {
            seen = "killed";
        }
    });
    ThreadId tt = targetId.take();
    std::thread thrower([&] {
        throwerId.put(myThreadId());
        try {
            // Blocks while the target is masked. The ErrorCall thrown at this thread interrupts
            // that wait, so the assignment after it is skipped.
            killThread(tt);
            throwerSaw = "returned";
        } catch (const ErrorCall& e) {
            throwerSaw = e.what();
        }
    });
    ThreadId th = throwerId.take();
    // The second throw must find the thrower already waiting in killThread, or it would not test
    // an interrupted throwTo.
    EXPECT_TRUE(untilBlocked(th));
    throwTo(th, ErrorCall("stop waiting"));
    thrower.join();
    EXPECT_EQ(throwerSaw, "stop waiting");
    // The exception it had posted still reaches the target once that unmasks.
    go.put(1);
    target.join();
    EXPECT_EQ(seen, "killed");

    // A target that ends without ever unmasking lets its thrower go.
    MVar<ThreadId> id;
    MVar<int> finish;
    std::optional<ThreadId> masked;
    uninterruptibleMask_([&] {
        // The child starts with the masking state of the thread that forks it, so it is
        // uninterruptible from its first step; the parent's own mask ends right after the fork.
        masked = forkIO([&] {
            id.put(myThreadId());
            finish.take();
        });
    });
    ThreadId m = id.take();
    std::atomic<bool> killed{false};
    MVar<ThreadId> killerId;
    std::thread k([&] {
        killerId.put(myThreadId());
        killThread(m);
        killed = true;
    });
    EXPECT_TRUE(untilBlocked(killerId.take()));
    EXPECT_FALSE(killed.load());
    // The target now ends without unmasking. The kill is never raised in it, yet killThread has to
    // return, or the join below would hang.
    finish.put(1);
    k.join();
    EXPECT_TRUE(killed.load());
    EXPECT_EQ(threadStatus(m), ThreadStatus::ThreadFinished);
}

TEST(ThrowTo, AllowInterruptAndSelf) {
    // Thrown at oneself, the exception is raised in the call itself and keeps its type.
    EXPECT_THROW(throwTo(myThreadId(), userError("self")), IOException);
    MVar<ThreadId> id;
    MVar<int> posted;
    std::string seen;
    std::thread t([&] {
        try {
            mask_([&] {
                id.put(myThreadId());
                posted.take(); // interruptible; the kill may land here or at allowInterrupt
                allowInterrupt();
                seen = "missed";
            });
        } catch (const ThreadKilled&) {
            seen = "killed";
        }
    });
    ThreadId target = id.take();
    killThread(target);
    t.join();
    EXPECT_EQ(seen, "killed");
    EXPECT_EQ(myThreadId(), myThreadId());
    EXPECT_FALSE(target == myThreadId());
}

TEST(MonoidTable, Instances) {
    EXPECT_EQ(mappend(std::u32string(U"ab"), std::u32string(U"c")), U"abc");
    EXPECT_EQ(mempty<std::vector<int>>().size(), 0u);
    EXPECT_EQ(mconcat(std::vector<Data::Monoid::Sum<int>>{{1}, {2}, {3}}).getSum, 6);
    // Dual swaps the operands: "a" with "b" is computed as "b" + "a".
    EXPECT_EQ(mappend(Data::Monoid::Dual<std::string>{"a"}, Data::Monoid::Dual<std::string>{"b"}).getDual, "ba");
    using P = std::pair<std::string, Data::Monoid::Product<int>>;
    // Pairs combine part by part: "x" + "y" gives "xy" and 2 * 5 gives 10.
    EXPECT_EQ(mappend(P{"x", {2}}, P{"y", {5}}), (P{"xy", {10}}));
    // An empty optional is the identity, so the other operand comes back unchanged.
    EXPECT_EQ(mappend(std::optional<std::string>(), std::optional<std::string>("k")), std::optional<std::string>("k"));
    // The leftmost value wins; nothing is added up.
    EXPECT_EQ(mappend(Data::Monoid::First<int>{1}, Data::Monoid::First<int>{2}).getFirst, 1);
}

}  // namespace thread_test_cpp
