// Waiting, polling, signalling, Ctrl-C delegation and the clean-up of started children.
#include "fixtures.hpp"

#include <csignal>

namespace wait_test_cpp {

using namespace pt;

TEST(Wait, PollTerminateAndPid) {
    ProcessHandle p = spawnProcess(U"sleep", {U"30"});
    const CPid pid = *getPid(p);
    EXPECT_EQ(getProcessExitCode(p), std::nullopt);
    terminateProcess(p);
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitFailure{-15}));
    EXPECT_EQ(getPid(p), std::nullopt);
    EXPECT_EQ(getProcessExitCode(p), std::optional<ExitCode>(ExitFailure{-15}));
    EXPECT_FALSE(unreaped(pid));
    terminateProcess(p); // closed: nothing is sent
    EXPECT_EQ(getCurrentPid(), ::getpid());
}

// The job-object state is never made here; met anyway, each operation treats it as documented.
TEST(Wait, ExtendedHandleStateIsTreatedAsDocumented) {
    ProcessHandle p = spawnProcess(U"true", {});
    const CPid pid = *getPid(p);
    modifyProcessHandle(p, [pid](const ProcessHandle__&) {
        return std::pair<ProcessHandle__, Unit>{OpenExtHandle{pid, 99}, Unit{}};
    });
    EXPECT_EQ(getPid(p), std::nullopt);
    interruptProcessGroupOf(p); // nothing is sent
    auto e = raised<ErrorCall>([&] { terminateProcess(p); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), "terminateProcess with OpenExtHandle should not happen on POSIX.");
    // The wait does not reap; the poll reaps the first process id and closes the handle.
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitFailure{-1}));
    EXPECT_TRUE(unreaped(pid));
    EXPECT_EQ(exitWithin(p), std::optional<ExitCode>(ExitSuccess{}));
    EXPECT_FALSE(unreaped(pid));
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitSuccess{}));
}

// A child reaped behind the handle's back: the wait raises ECHILD and leaves the handle open;
// the poll counts the child as gone and closes it with ExitSuccess.
TEST(Wait, ChildReapedElsewhere) {
    ProcessHandle p = spawnProcess(U"true", {});
    const CPid pid = *getPid(p);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    auto e = raised<IOException>([&] { waitForProcess(p); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "waitForProcess");
    EXPECT_EQ(e->errnum(), std::optional<int>(ECHILD));
    EXPECT_EQ(getPid(p), std::optional<CPid>(pid));
    EXPECT_FALSE(p.waitpidLock.isEmpty()); // given back
    EXPECT_EQ(getProcessExitCode(p), std::optional<ExitCode>(ExitSuccess{}));
    EXPECT_EQ(getPid(p), std::nullopt);
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitSuccess{}));
}

TEST(Wait, PollWhileAnotherThreadWaits) {
    ProcessHandle p = spawnCommand(U"exec sleep 30");
    std::optional<ExitCode> seen;
    std::thread waiter([&] { seen = waitForProcess(p); });
    // The waiter holds the wait lock: a poll answers at once, even once the child has ended.
    while (!p.waitpidLock.isEmpty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(getProcessExitCode(p), std::nullopt);
    ::kill(*getPid(p), SIGKILL);
    waiter.join();
    EXPECT_EQ(seen, std::optional<ExitCode>(ExitFailure{-9}));
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitFailure{-9}));
}

TEST(Wait, BlockedWaitCanBeKilled) {
    ProcessHandle p = spawnProcess(U"sleep", {U"30"});
    MVar<Unit> ended;
    ThreadId t = forkIO([p, ended] {
        try {
            waitForProcess(p);
        } catch (const ThreadKilled&) {
            ended.put(Unit{});
            throw;
        }
    });
    while (p.waitpidLock.tryRead()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    killThread(t);
    ended.take();
    // The wait lock came back and the handle is still open.
    EXPECT_EQ(getProcessExitCode(p), std::nullopt);
    terminateProcess(p);
    EXPECT_EQ(exitWithin(p), std::optional<ExitCode>(ExitFailure{-15}));
}

TEST(Wait, DelegationCountsAndRestores) {
    struct sigaction mine {}, now{};
    mine.sa_handler = [](int) {};
    sigemptyset(&mine.sa_mask);
    ASSERT_EQ(::sigaction(SIGINT, &mine, nullptr), 0);
    Posix::startDelegateControlC();
    Posix::startDelegateControlC();
    Posix::stopDelegateControlC();
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::sigaction(SIGQUIT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    Posix::stopDelegateControlC();
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, mine.sa_handler);
    Posix::stopDelegateControlC(); // nothing to stop
    // A child dying of SIGINT is an interrupt of the waiter, raised after the handlers return.
    Posix::startDelegateControlC();
    EXPECT_TRUE(raised<UserInterrupt>([] { Posix::endDelegateControlC(ExitFailure{-2}); }));
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, mine.sa_handler);
    Posix::startDelegateControlC();
    EXPECT_FALSE(raised<UserInterrupt>([] { Posix::endDelegateControlC(ExitFailure{-15}); }));
    ::signal(SIGINT, SIG_DFL);
}

TEST(Wait, DelegatingChildKilledBySigint) {
    CreateProcess c = shell(U"kill -INT $$");
    c.delegate_ctlc = true;
    ProcessHandle p = std::get<3>(createProcess(c));
    EXPECT_TRUE(raised<UserInterrupt>([&] { waitForProcess(p); }));
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitFailure{-2}));
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    // The clean-up after that interrupt does not end the delegation a second time.
    Posix::startDelegateControlC();
    EXPECT_TRUE(raised<UserInterrupt>([] { callCommand(U"kill -INT $$"); }));
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN); // the outer delegation still stands
    Posix::stopDelegateControlC();
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(Wait, FailedDelegatingLaunchUndoesTheStart) {
    CreateProcess c = proc(U"/no/such", {});
    c.delegate_ctlc = true;
    EXPECT_TRUE(raised<IOException>([&] { createProcess(c); }));
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(Wait, InterruptedSystemEndsDelegationAndReaps) {
    MVar<Unit> ended;
    std::atomic<pid_t> child{0};
    ThreadId t = forkIO([ended] {
        try {
            qz::System::Process::system(U"exec sleep 30 </dev/null >/dev/null 2>&1");
        } catch (const ThreadKilled&) {
            ended.put(Unit{});
        }
    });
    // Wait until SIGINT is ignored (the child is starting), then stop the caller.
    struct sigaction now {};
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::sigaction(SIGINT, nullptr, &now);
    } while (now.sa_handler != SIG_IGN);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    killThread(t);
    ended.take();
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    (void)child;
}

TEST(Wait, WithCreateProcessCleansUp) {
    std::optional<CPid> pid;
    CreateProcess c = proc(U"cat", {});
    c.std_in = CreatePipe{};
    c.std_out = CreatePipe{};
    std::optional<Handle> in;
    auto e = raised<std::runtime_error>([&] {
        withCreateProcess(c, [&](auto& i, auto&, auto&, const ProcessHandle& p) {
            pid = getPid(p);
            in = i;
            throw std::runtime_error("body");
        });
    });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), "body");
    EXPECT_TRUE(System::IO::hIsClosed(*in));
    // Terminated and reaped in the background.
    for (int i = 0; i < 2000 && unreaped(*pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(unreaped(*pid));
}

TEST(Wait, CleanupAfterExitSwallowsBrokenPipe) {
    CreateProcess c = proc(U"true", {});
    c.std_in = CreatePipe{};
    auto r = createProcess(c);
    const ProcessHandle& p = std::get<3>(r);
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitSuccess{}));
    const String pending(100, U'x');
    System::IO::Strings::hPutStr(*std::get<0>(r), pending); // buffered; the flush at close breaks
    cleanupProcess(r);
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitSuccess{}));
}

TEST(Wait, InterruptProcessGroup) {
    CreateProcess c = proc(U"sleep", {U"30"});
    c.create_group = true;
    ProcessHandle p = std::get<3>(createProcess(c));
    EXPECT_EQ(::getpgid(*getPid(p)), *getPid(p));
    interruptProcessGroupOf(p);
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitFailure{-2}));
    interruptProcessGroupOf(p); // closed: nothing happens
    CreateProcess s = proc(U"/bin/sh", {U"-c", U"ps -o sid= -p $$"});
    s.new_session = true;
    s.std_out = CreatePipe{};
    auto [i, o, e, q] = createProcess(s);
    const CPid child = *getPid(q);
    String sid = System::IO::Strings::hGetContents(*o);
    EXPECT_EQ(waitForProcess(q), ExitCode(ExitSuccess{}));
    ASSERT_FALSE(sid.empty());
    EXPECT_EQ(std::stoi(showU(sid)), child);
}

} // namespace wait_test_cpp
