// Forked threads and the descriptor waits that throwTo can end.
#include "qz/MVar.hpp"
#include "qz/Thread.hpp"
#include "System/Exit.hpp"
#include "qz_test/Descriptors.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

namespace fork_test_cpp {

using namespace qz;

TEST(Fork, RunsInTheCallersMaskingState) {
    MVar<MaskingState> seen;
    forkIO([seen] { seen.put(getMaskingState()); });
    EXPECT_EQ(seen.take(), MaskingState::Unmasked);
    mask_([&] { forkIO([seen] { seen.put(getMaskingState()); }); });
    EXPECT_EQ(seen.take(), MaskingState::MaskedInterruptible);
}

TEST(Fork, DescriptorWaitIsAnInterruptionPoint) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    MVar<Unit> started, killed;
    ThreadId t = forkIO([&] {
        try {
            started.put(Unit{});
            threadWaitRead(p[0]); // nothing ever arrives
        } catch (const ThreadKilled&) {
            killed.put(Unit{});
        }
    });
    started.take();
    killThread(t);
    killed.take();
    // Ready descriptors and timeouts answer without waiting for an exception.
    ASSERT_EQ(::write(p[1], "x", 1), 1);
    EXPECT_EQ(detail::thread::waitFd(p[0], POLLIN, -1) & POLLIN, POLLIN);
    EXPECT_EQ(detail::thread::waitFd(p[1], POLLIN, 0), 0);
    ::close(p[0]);
    ::close(p[1]);
}

TEST(Fork, WaitsHoldNoDescriptorOnceTheyReturn) {
    // A descriptor the runtime kept for a thread would be closed, by number, when the thread's
    // record goes: after those who waited for the thread went on.
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ASSERT_EQ(::write(p[1], "x", 1), 1);
    const std::set<int> before = qz_test::openFds();
    MVar<Unit> waited, go, killed, finish;
    ThreadId t = forkIO([=] {
        detail::thread::waitFd(p[0], POLLIN, -1); // ready: returns at once
        detail::thread::waitFd(p[1], POLLIN, 10); // times out
        waited.put(Unit{});
        go.take();
        try {
            detail::thread::waitFd(p[1], POLLIN, -1); // never ready
        } catch (const ThreadKilled&) {
            killed.put(Unit{});
        }
        finish.take();
    });
    waited.take();
    EXPECT_EQ(qz_test::openFds(), before);
    go.put(Unit{});
    // Killed inside the wait, once its descriptor is there.
    for (int i = 0; i < 10000 && qz_test::openFds() == before; ++i) ::usleep(1000);
    killThread(t);
    killed.take();
    EXPECT_EQ(qz_test::openFds(), before);
    finish.put(Unit{});
    // The calling thread's own waits too.
    EXPECT_EQ(detail::thread::waitFd(p[0], POLLIN, -1) & POLLIN, POLLIN);
    EXPECT_EQ(qz_test::openFds(), before);
    ::close(p[0]);
    ::close(p[1]);
}

TEST(Fork, ExitCodes) {
    using namespace System::Exit;
    EXPECT_EQ(exitCodeOf(0), ExitCode(ExitSuccess{}));
    EXPECT_EQ(exitCodeOf(-2), ExitCode(ExitFailure{-2}));
}

} // namespace fork_test_cpp
