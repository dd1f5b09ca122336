// Running to completion and reading a child's output: errors of non-zero exits, quoting for
// users, no deadlock whatever the child does with its streams, and the helper combinators.
#include "fixtures.hpp"

#include "System/Process/CommunicationHandle.hpp"
#include "qz/MVar.hpp"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace run_test_cpp {

using namespace pt;

// The whole report sits in the location: the reporting function, the command and the exit code. A
// program's arguments come in double quotes (sh "-c" "exit 3"), a shell command stands as given,
// and death by signal 9 reads as exit -9. readProcess reports under the name readCreateProcess.
TEST(Run, NonZeroExitErrors) {
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* location;
    } cases[] = {
        {"callProcess false", [] { callProcess(U"false", {}); }, "callProcess: false (exit 1)"},
        {"callProcess sh", [] { callProcess(U"sh", {U"-c", U"exit 3"}); }, "callProcess: sh \"-c\" \"exit 3\" (exit 3)"},
        {"callCommand", [] { callCommand(U"exit 2"); }, "callCommand: exit 2 (exit 2)"},
        {"SIGKILL", [] { callCommand(U"kill -9 $$"); }, "callCommand: kill -9 $$ (exit -9)"},
        {"readProcess", [] { readProcess(U"false", {}, U""); }, "readCreateProcess: false (exit 1)"},
        {"readCreateProcess", [] { readCreateProcess(shell(U"exit 4"), U""); }, "readCreateProcess: exit 4 (exit 4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = raised<IOException>(c.run);
        ASSERT_TRUE(e);
        // A non-zero exit is no failed system call, so there is no errno and no path. That sets
        // these errors apart from those of a program that could not be started.
        EXPECT_EQ(e->type(), IOErrorType::OtherError);
        EXPECT_EQ(e->location(), c.location);
        EXPECT_EQ(e->description(), "");
        EXPECT_EQ(e->errnum(), std::nullopt);
        EXPECT_EQ(e->path(), std::nullopt);
    }
    // Exit 0 must return normally: an exception here would leave the test body and fail it.
    callProcess(U"true", {});
    callCommand(U"exit 0");
}

TEST(Run, SystemAndRawSystem) {
    auto e = raised<IOException>([] { qz::System::Process::system(U""); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), IOErrorType::InvalidArgument);
    EXPECT_EQ(e->location(), "system");
    EXPECT_EQ(e->description(), "null command");
    // Only the empty command is refused. A single space goes to the shell, which finds nothing to
    // run and exits 0.
    EXPECT_EQ(qz::System::Process::system(U" "), ExitCode(ExitSuccess{}));
    EXPECT_EQ(qz::System::Process::system(U"exit 5"), ExitCode(ExitFailure{5}));
    // rawSystem hands a non-zero exit back as a value. Only a launch that fails raises, with the
    // caller's name put before the step that failed.
    EXPECT_EQ(rawSystem(U"sh", {U"-c", U"exit 6"}), ExitCode(ExitFailure{6}));
    auto n = raised<IOException>([] { rawSystem(U"/no/such", {}); });
    ASSERT_TRUE(n);
    EXPECT_EQ(n->location(), "rawSystem: posix_spawnp");
}

// An empty word needs '' or it would vanish from the command line. A quote inside a word closes
// the quoting, adds an escaped quote and opens it again, so it's becomes 'it'\''s'. $HOME is
// quoted to stop the shell expanding it, while accented letters pass as plain ones.
TEST(Run, ShowCommandForUser) {
    struct Case {
        String word;
        const char* quoted;
    } cases[] = {
        {U"", "''"},
        {U"abc-1.2_x,y/z", "abc-1.2_x,y/z"},
        {U"a b", "'a b'"},
        {U"it's", "'it'\\''s'"},
        {U"\u00e9t\u00e9", "\u00e9t\u00e9"},
        {U"$HOME", "'$HOME'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(showU(Internals::translate(c.word)), c.quoted);
    }
    // Quoting is decided word by word, and with no arguments the program stands alone, without a
    // trailing space.
    EXPECT_EQ(showU(showCommandForUser(U"ls", {U"a b", U"it's"})), "ls 'a b' 'it'\\''s'");
    EXPECT_EQ(showU(showCommandForUser(U"ls", {})), "ls");
}

TEST(Run, ReadProcessBasics) {
    EXPECT_EQ(showU(readProcess(U"cat", {}, U"abc")), "abc");
    EXPECT_EQ(showU(readProcess(U"cat", {}, U"")), "");
    EXPECT_EQ(showU(readProcess(U"cat", {}, U"h\u00e9llo")), "h\u00e9llo");
    // Here exit 3 is a result, not an error, and both streams come back apart. A program that
    // cannot be started still raises, as the next call shows.
    auto [code, out, err] = readProcessWithExitCode(U"sh", {U"-c", U"cat; echo e >&2; exit 3"}, U"in");
    EXPECT_EQ(code, ExitCode(ExitFailure{3}));
    EXPECT_EQ(showU(out), "in");
    EXPECT_EQ(showU(err), "e\n");
    auto e = raised<IOException>([] { readProcessWithExitCode(U"/no/such", {}, U""); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "readCreateProcessWithExitCode: posix_spawnp");
}

TEST(Run, ReadersLeaveNoDescriptorOpenWhenTheyReturn) {
    // Each call runs on a fresh thread, so nothing that thread's earlier waits made is counted
    // as already there; the readers' own threads must hold none either once the call returned.
    CreateProcess piped = shell(U"echo out; echo err >&2");
    // readCreateProcess returns standard output only, so this pipe is one the caller never sees,
    // and its descriptor has to be closed by the call all the same.
    piped.std_err = CreatePipe{};
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"readProcess", [] { readProcess(U"cat", {}, U"x"); }},
        {"readProcess failing", [] { raised<IOException>([] { readProcess(U"sh", {U"-c", U"cat; exit 1"}, U"x"); }); }},
        {"readCreateProcess, stderr piped", [&] { readCreateProcess(piped, U"x"); }},
        {"readProcessWithExitCode", [] { readProcessWithExitCode(U"sh", {U"-c", U"cat; echo e >&2"}, U"x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A descriptor closed slightly too late by a reader's thread would show up in some runs
        // only, hence the repeats.
        for (int i = 0; i < 20; ++i) {
            MVar<std::pair<std::set<int>, std::set<int>>> seen;
            // The lambda's copy of seen refers to the same variable, so take() below waits for
            // this thread's put. That wait also keeps c, held by reference, alive for as long as
            // the thread uses it.
            forkIO([&c, seen] {
                const std::set<int> before = openFds();
                std::set<int> after{-1}; // stays when the call raised
                try {
                    // put must be reached on failure too, or take() would block for good. If the
                    // call raises, after is still {-1}, which is no descriptor number, so left
                    // becomes {-1} and the assertion fails.
                    c.run();
                    after = openFds();
                } catch (...) {
                }
                seen.put({before, after});
            });
            // Only a descriptor the call left open counts: one an earlier run's child or handle
            // still held may close meanwhile, on a loaded machine.
            auto [before, after] = seen.take();
            std::vector<int> left;
            // The difference goes one way, and needs the sorted order std::set gives. With before
            // {0,1,2,5}, an after of {0,1,2} leaves nothing, while {0,1,2,6} leaves {6}.
            std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(left));
            ASSERT_EQ(left, std::vector<int>{}) << "run " << i;
        }
    }
}

// A megabyte is more than a pipe holds by default, so a side that writes it blocks until the other
// reads. The first case hangs if standard error is read only after standard output ends, the
// second if all input is written before any output is read. In the third the child is gone before
// the input is taken, and the broken pipe must not surface; "done" and its newline make the 5.
TEST(Run, NoDeadlockWhateverTheChildDoes) {
    const String mega(1 << 20, U'x');
    struct Case {
        const char* name;
        const char* script;
        bool withInput;
        std::size_t out, err;
    } cases[] = {
        {"1 MB to stderr only", "head -c 1048576 /dev/zero | tr '\\0' e >&2", false, 0, 1 << 20},
        {"1 MB out before reading", "head -c 1048576 /dev/zero | tr '\\0' o; cat >/dev/null", true, 1 << 20, 0},
        {"exits without reading", "echo done", true, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [code, out, err] = readProcessWithExitCode(U"sh", {U"-c", fromUtf8(c.script)}, c.withInput ? mega : U"");
        EXPECT_EQ(code, ExitCode(ExitSuccess{}));
        EXPECT_EQ(out.size(), c.out);
        EXPECT_EQ(err.size(), c.err);
    }
    // readProcess drains a piped standard error it does not return.
    CreateProcess c = shell(U"head -c 1048576 /dev/zero >&2; echo out");
    // With this pipe left unread the child would block in head and never reach echo, so the call
    // would not return.
    c.std_err = CreatePipe{};
    EXPECT_EQ(showU(readCreateProcess(c, U"")), "out\n");
    EXPECT_EQ(readProcess(U"sh", {U"-c", U"head -c 1048576 /dev/zero | tr '\\0' o; cat >/dev/null"}, mega).size(),
              std::size_t{1} << 20);
    // The child exits 0 without touching its input. The failed write of the rest must not replace
    // the output already produced.
    EXPECT_EQ(showU(readProcess(U"sh", {U"-c", U"echo early"}, mega)), "early\n");
}

// printf turns \377 into the single byte 0xFF, which cannot occur in UTF-8. The child itself exits
// 0, so the error can come only from decoding its output, and it must come out of the readProcess
// call.
TEST(Run, DecodingErrorInAReaderReachesTheCaller) {
    auto e = raised<IOException>([] { readProcess(U"printf", {U"\\377"}, U""); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), "invalid byte sequence");
}

// Delegation is on only when both values are -1. One left unset, or any other value in either
// place, turns it off: (-1, 5) does not delegate, and neither does (5, 5).
TEST(Helpers, RunGenProcessDelegates) {
    struct Case {
        std::optional<long> i, q;
        bool delegates;
    } cases[] = {
        {-1, -1, true}, {-1, std::nullopt, false}, {std::nullopt, -1, false}, {-1, 5, false}, {5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delegates);
        auto r = Internals::runGenProcess_("runGenProcess_", proc(U"true", {}), c.i, c.q);
        const ProcessHandle& p = std::get<3>(r);
        EXPECT_EQ(p.mb_delegate_ctlc, c.delegates);
        EXPECT_EQ(waitForProcess(p), ExitCode(ExitSuccess{}));
    }
}

TEST(Helpers, IgnoreSigPipe) {
    auto [r, w] = createPipe();
    // With the only read end closed, a write fails with EPIPE and also raises SIGPIPE, whose
    // default action ends the process.
    System::IO::hClose(r);
    // Unbuffered, so the write happens inside hPutStr. With a buffer, the one character could wait
    // there and the error would appear at a later flush or close, outside the guarded call.
    System::IO::hSetBuffering(w, System::IO::NoBuffering());
    // Raised without the helper (and the program is not killed), swallowed with it.
    auto e = raised<IOException>([&] { System::IO::Strings::hPutStr(w, U"x"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), IOErrorType::ResourceVanished);
    EXPECT_EQ(e->errnum(), std::optional<int>(EPIPE));
    Internals::ignoreSigPipe([&] { System::IO::Strings::hPutStr(w, U"x"); });
    // Only the broken pipe is swallowed. Another kind of IOException passes through unchanged, and
    // so does an exception that is no IOException at all.
    auto other = raised<IOException>([] {
        Internals::ignoreSigPipe([] { throw IOException(IOErrorType::NoSuchThing, "here", "gone"); });
    });
    ASSERT_TRUE(other);
    EXPECT_EQ(other->location(), "here");
    EXPECT_TRUE(raised<ErrorCall>([] { Internals::ignoreSigPipe([] { error("x"); }); }));
    System::IO::hClose(w);
}

// withForkWait over a background that blocks until it is killed, and the body bodyFor(started)
// gives, which takes started and then fails: the failure comes out and the background is killed.
template <class BodyFor>
void expectFailingBodyKillsBackground(BodyFor bodyFor) {
    // The lambdas' copies share these variables. started tells the body that the background is
    // inside its try block, never is filled by nobody and so keeps it blocked, and killed records
    // that ThreadKilled arrived.
    MVar<Unit> started, killed, never;
    auto b = raised<std::logic_error>([&] {
        (void)Internals::withForkWait(
            [started, killed, never] {
                try {
                    // Without this signal the body could fail before the try block was entered.
                    // ThreadKilled would then miss the handler, and killed would stay empty.
                    started.put(Unit{});
                    never.take();
                } catch (const ThreadKilled&) {
                    killed.put(Unit{});
                    // Passed on after being recorded, so that the thread still ends as a killed
                    // one.
                    throw;
                }
            },
            bodyFor(started));
    });
    ASSERT_TRUE(b);
    // Waits for the handler's report. If the background were never killed, the test would hang
    // here instead of failing an expectation.
    killed.take();
}

TEST(Helpers, WithForkWait) {
    // The background's exception surfaces only when waited for.
    bool waited = false;
    auto e = raised<std::runtime_error>([&] {
        Internals::withForkWait([] { throw std::runtime_error("bg"); }, [&](auto wait) {
            // Gives the background time to fail first. waited is set after the pause, so finding
            // it true shows that the failure did not interrupt the body and came out through
            // wait().
            threadDelay(1000);
            waited = true;
            wait();
        });
    });
    ASSERT_TRUE(e);
    EXPECT_TRUE(waited);
    EXPECT_STREQ(e->what(), "bg");
    // The body failing kills the forked thread, blocked as it is.
    expectFailingBodyKillsBackground([](MVar<Unit> started) {
        return [started](auto) {
            started.take();
            throw std::logic_error("main");
        };
    });
    // When both sides succeed, the body's own return value is the result.
    int v = Internals::withForkWait([] {}, [](auto wait) {
        wait();
        return 4;
    });
    EXPECT_EQ(v, 4);
}

// A callback that gives an action has it run inside the helper: the main action's failure
// kills the forked thread there, and neither action is dropped.
TEST(Helpers, ActionsTheCallbacksGiveRunInside) {
    // The counters tell running an action from merely receiving it: a helper that dropped the
    // action would leave 0, and one that ran it twice would leave 2.
    int ran = 0, bgRan = 0;
    Internals::ignoreSigPipe([&]() -> qz::IO<Unit> {
        return [&] {
            ++ran;
            return Unit{};
        };
    });
    EXPECT_EQ(ran, 1);
    int v = Internals::withForkWait(
        [&]() -> qz::IO<Unit> {
            return [&] {
                ++bgRan;
                return Unit{};
            };
        },
        [](auto wait) -> qz::IO<int> {
            // wait is copied into the action, because the callback has returned, and its parameter
            // is gone, by the time the action runs.
            return [wait] {
                wait();
                return 5;
            };
        });
    EXPECT_EQ(v, 5);
    EXPECT_EQ(bgRan, 1);
    // The callback itself succeeds here and only its action throws. If the helper left its scope
    // before running the action, the failure would come too late to kill the background.
    expectFailingBodyKillsBackground([](MVar<Unit> started) {
        return [started](auto) -> qz::IO<int> {
            return [started]() -> int {
                started.take();
                throw std::logic_error("main");
            };
        };
    });
    // An action given back by the guarded callable is guarded too.
    auto [r, w] = createPipe();
    System::IO::hClose(r);
    System::IO::hSetBuffering(w, System::IO::NoBuffering());
    Internals::ignoreSigPipe([&]() -> qz::IO<Unit> {
        return [&] {
            // The write fails while the action runs, not while the callable does, so guarding the
            // callable alone would let EPIPE out.
            System::IO::Strings::hPutStr(w, U"x");
            return Unit{};
        };
    });
    System::IO::hClose(w);
}

TEST(Communication, ShowReadAndPipes) {
    namespace CH = qz::System::Process::CommunicationHandle;
    using CH::CommunicationHandle;
    using CH::createWeReadTheyWritePipe;
    using CH::openCommunicationHandleRead;
    using CH::readCreateProcessWithExitCodeCommunicationHandle;
    EXPECT_EQ(showU(show(CommunicationHandle{7})), "7");
    EXPECT_EQ(qz::read<CommunicationHandle>(U"7"), CommunicationHandle{7});
    String neg;
    // At precedence 7 a negative number gets parentheses, so that it can stand as an argument.
    qz::showsPrec(7, CommunicationHandle{-1}, neg);
    EXPECT_EQ(showU(neg), "(-1)");
    auto [h, ch] = createWeReadTheyWritePipe();
    EXPECT_TRUE(System::IO::hIsReadable(h));
    // The child's end must survive exec, or the child would have nothing to open under the number
    // it is told.
    EXPECT_FALSE(::fcntl(ch.fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(System::IO::hGetEncoding(h) == nullptr);
    // The mode follows the descriptor, whichever opener is used.
    Handle w = openCommunicationHandleRead(ch);
    EXPECT_TRUE(System::IO::hIsWritable(w));
    EXPECT_EQ(w.name(), "<file descriptor: " + std::to_string(ch.fd) + ">");
    System::IO::hClose(w);
    System::IO::hClose(h);
    // The general step: the order picks the parent's end, which alone closes on exec.
    auto [ours, theirs] = CH::Internal::createCommunicationPipe(
        [](std::pair<qz::Int32, qz::Int32> rw) { return std::pair<qz::Int32, qz::Int32>{rw.second, rw.first}; }, false);
    // The function swaps the pair from (read, write) to (write, read), and the first of the result
    // becomes the parent's end. So ours writes and theirs reads.
    EXPECT_TRUE(System::IO::hIsWritable(ours));
    EXPECT_FALSE(System::IO::hIsReadable(ours));
    EXPECT_EQ(System::IO::fdGetMode(theirs.fd), System::IO::IOMode::ReadMode);
    EXPECT_FALSE(::fcntl(theirs.fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(ours.name().rfind("<file descriptor: ", 0), 0u);
    const int ourFd = std::stoi(ours.name().substr(18));
    EXPECT_TRUE(::fcntl(ourFd, F_GETFD) & FD_CLOEXEC);
    System::IO::hClose(ours);
    // theirs is a bare descriptor with no Handle over it, so it has to be closed by itself.
    CH::closeCommunicationHandle(theirs);
}

TEST(Communication, Exchange) {
    namespace CH = qz::System::Process::CommunicationHandle;
    using CH::CommunicationHandle;
    using CH::createWeReadTheyWritePipe;
    using CH::openCommunicationHandleRead;
    using CH::readCreateProcessWithExitCodeCommunicationHandle;
    auto mk = [](std::pair<CommunicationHandle, CommunicationHandle> ends) {
        // The child reads its input from the first descriptor and writes to the second (named
        // through /proc: the shell's own redirections stop at descriptor 9).
        const String in = U"/proc/self/fd/" + show(ends.first), out = U"/proc/self/fd/" + show(ends.second);
        // The child writes 200000 bytes, more than a pipe holds by default, before it reads
        // anything, so the parent must read while its own writer may still be waiting. Opening the
        // pipe a second time with > truncates nothing, so the 4 bytes of "tail" follow and the
        // count is 200004.
        const String script = U"head -c 200000 /dev/zero >" + out + U"; cat " + in + U" >" + out;
        return proc(U"sh", {U"-c", script});
    };
    auto [code, got] = readCreateProcessWithExitCodeCommunicationHandle(
        mk, [](const Handle& h) { return System::IO::Strings::hGetContents(h).size(); },
        [](const Handle& h) { System::IO::Strings::hPutStr(h, U"tail"); });
    EXPECT_EQ(code, ExitCode(ExitSuccess{}));
    EXPECT_EQ(got, 200004u);
    // A child that reads nothing: still completes.
    auto [c2, n2] = readCreateProcessWithExitCodeCommunicationHandle(
        [](auto) { return shell(U"exit 3"); }, [](const Handle& h) { return System::IO::Strings::hGetContents(h).size(); },
        [](const Handle& h) { System::IO::Strings::hPutStr(h, String(1 << 20, U'x')); });
    // The child's exit code comes back although the megabyte written to it had no reader. The 0
    // characters also need the parent's copy of the child's write end closed, since end of file
    // comes only when no writer is left.
    EXPECT_EQ(c2, ExitCode(ExitFailure{3}));
    EXPECT_EQ(n2, 0u);
    // Functions that give actions: the actions run, the reader's result is what its action gives.
    auto [c3, n3] = readCreateProcessWithExitCodeCommunicationHandle(
        [](std::pair<CommunicationHandle, CommunicationHandle> ends) {
            return proc(U"sh", {U"-c", U"cat /proc/self/fd/" + show(ends.first) + U" >/proc/self/fd/" + show(ends.second)});
        },
        [](const Handle& h) -> qz::IO<std::size_t> { return [h] { return System::IO::Strings::hGetContents(h).size(); }; },
        [](const Handle& h) -> qz::IO<Unit> {
            return [h] {
                System::IO::Strings::hPutStr(h, U"abc");
                return Unit{};
            };
        });
    EXPECT_EQ(c3, ExitCode(ExitSuccess{}));
    EXPECT_EQ(n3, 3u);
}

} // namespace run_test_cpp
