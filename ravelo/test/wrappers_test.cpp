// Memoisation, temporary files and directories, time-outs, threads and blocking variables.
#include "Ravelo/Chan.hpp"
#include "Ravelo/Concurrent.hpp"
#include "Ravelo/Directory.hpp"
#include "Ravelo/Environment.hpp"
#include "Ravelo/Foreign.hpp"
#include "Ravelo/IO.hpp"
#include "Ravelo/IORef.hpp"
#include "Ravelo/Internals/Async.hpp"
#include "Ravelo/MVar.hpp"
#include "Ravelo/Memoize.hpp"
#include "Ravelo/Process.hpp"
#include "Ravelo/QSem.hpp"
#include "Ravelo/Temporary.hpp"
#include "Ravelo/Timeout.hpp"
#include "System/IO/Descriptor.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <string>

#include <thread>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace wrappers_test_cpp {

using namespace qz;
using ravelo_fixtures::blockForever;
namespace Mem = qz::Ravelo::Memoize;
namespace Tmp = qz::Ravelo::Temporary;
namespace Con = qz::Ravelo::Concurrent;
namespace MV = qz::Ravelo::MVar;

// A symbolic link counts as present even when its target is gone, because lstat looks at the entry
// itself. A failing lstat, whatever the reason, reads as absent.
bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

TEST(Memoize, RunsOnceAcrossThreadsAndRemembersExceptions) {
    std::atomic<int> counter{0};
    auto m = Mem::memoizeMVar([&] {
        // The delay keeps the first run unfinished while the other threads arrive, so they meet a
        // computation in progress and must wait for it. A cell marked only after the run could let
        // ++counter happen twice and hand out a 2.
        threadDelay(1000);
        return ++counter;
    });
    std::vector<ThreadId> ts;
    MVar<int> out;
    for (int i = 0; i < 3; ++i) ts.push_back(forkIO([&] { out.put(Mem::runMemoized(m)); }));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out.take(), 1);
    EXPECT_EQ(Mem::runMemoized(m), 1);
    EXPECT_EQ(counter.load(), 1);
    int runs = 0;
    // The exception is kept like a result: the second call raises it again without entering the
    // function, so runs stays at 1.
    auto bad = Mem::memoizeRef([&]() -> int {
        ++runs;
        throw std::runtime_error("once");
    });
    EXPECT_THROW(Mem::runMemoized(bad), std::runtime_error);
    EXPECT_THROW(Mem::runMemoized(bad), std::runtime_error);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Mem::showMemoized(), "<<Memoized>>");
    // Through the Show table: the same text at any precedence, no parentheses.
    String shown;
    qz::showsPrec(11, m, shown);
    EXPECT_EQ(toUtf8(shown), "<<Memoized>>");
    EXPECT_EQ(toUtf8(qz::show(bad)), "<<Memoized>>");
    String list;
    const Mem::Memoized<int> two[] = {m, m};
    qz::showList(std::span<const Mem::Memoized<int>>(two), list);
    EXPECT_EQ(toUtf8(list), "[<<Memoized>>,<<Memoized>>]");
}

TEST(Memoize, AnAsynchronousExceptionIsNotRemembered) {
    int runs = 0;
    auto m = Mem::memoizeMVar([&]() -> int {
        // Just the first run throws, which tells the two behaviours apart: a remembered exception
        // would be raised again by the second call and leave runs at 1.
        if (++runs == 1) throw ThreadKilled();
        return 7;
    });
    EXPECT_THROW(Mem::runMemoized(m), ThreadKilled);
    EXPECT_EQ(Mem::runMemoized(m), 7);
    EXPECT_EQ(runs, 2);
}

TEST(Temporary, NumberedDirectoriesAndCleanUp) {
    std::string parent = Tmp::makeNumberedDirectory("/tmp", "ravelo-parent-");
    std::string first = Tmp::makeNumberedDirectory(parent, "work");
    // parent is new and empty, so the first number tried is free. With process id 4321 this gives
    // work4321, and the next call finds that name taken and moves on to work4322.
    EXPECT_EQ(first, parent + "/work" + std::to_string(::getpid()));
    std::string second = Tmp::makeNumberedDirectory(parent, "work");
    EXPECT_EQ(second, parent + "/work" + std::to_string(::getpid() + 1));
    EXPECT_THROW(Tmp::makeNumberedDirectory(parent + "/missing", "x"), IOException);
    std::string seen;
    // The body leaves a subdirectory behind and then throws, so the removal has to be recursive,
    // has to happen on the exception path and has to let the body's own exception through.
    EXPECT_THROW(Tmp::withTempDirectory(parent, "t", [&](const std::string& p) {
                     seen = p;
                     ::mkdir((p + "/inner").c_str(), 0700);
                     throw std::runtime_error("body");
                 }),
                 std::runtime_error);
    EXPECT_FALSE(exists(seen));
    std::string file;
    Tmp::withTempFile(parent, "f.txt", [&](const std::string& p, const System::IO::Handle&) {
        file = p;
        EXPECT_TRUE(exists(p));
        ::unlink(p.c_str()); // removing it ourselves is no error
    });
    EXPECT_FALSE(exists(file));
    int got = Tmp::withSystemTempFile("s.bin", [&](const std::string& p, const System::IO::Handle& h) {
        file = p;
        System::IO::hPutBuf(h, "x", 1);
        return 3;
    });
    EXPECT_EQ(got, 3);
    EXPECT_FALSE(exists(file));
    Tmp::releaseTempDirectory(parent);
    EXPECT_FALSE(exists(parent));
}

// A close that fails (its buffered output meets a full device) is raised, and the file is then
// left where it is rather than removed behind the caller's back.
TEST(Temporary, AFailingCloseIsRaisedAndLeavesTheFile) {
    std::string path = "/tmp/ravelo-close-" + std::to_string(::getpid());
    { std::ofstream(path) << "x"; }
    System::IO::Handle h = System::IO::openBinaryFile("/dev/full", System::IO::IOMode::WriteMode);
    // Block buffering keeps the four bytes in memory, so hPutBuf succeeds and the device's refusal
    // appears at the flush made by the close.
    System::IO::hSetBuffering(h, System::IO::BlockBuffering());
    System::IO::hPutBuf(h, "data", 4);
    // path is an ordinary file that could well be removed. That it stays shows the order of work:
    // the close comes first, and its exception ends the call before the removal.
    EXPECT_THROW(Tmp::releaseTempFile(path, h), IOException);
    EXPECT_TRUE(exists(path));
    ::unlink(path.c_str());

    std::string seen;
    EXPECT_THROW(Tmp::withTempFile("/tmp", "full.txt", [&](const std::string& p, const System::IO::Handle& t) {
                     seen = p;
                     System::IO::hSetBuffering(t, System::IO::BlockBuffering());
                     System::IO::hPutBuf(t, "data", 4);
                     // dup2 puts the device behind the handle's own descriptor number, so the
                     // flush at the close fails while the path still names the real file in /tmp.
                     // This must come after hPutBuf has filled the buffer and before the scope
                     // closes the handle.
                     System::IO::withHandleDescriptor("test", t, [](int fd) {
                         int full = ::open("/dev/full", O_WRONLY);
                         ::dup2(full, fd);
                         ::close(full);
                     });
                 }),
                 IOException);
    EXPECT_TRUE(exists(seen));
    ::unlink(seen.c_str());
}

// The temporary file's handle is a text handle in the locale's encoding, open for both ways.
TEST(Temporary, TheFileHandleIsTextInTheLocaleEncoding) {
    std::string text = Tmp::withTempFile("/tmp", "enc.txt", [&](const std::string& p, const System::IO::Handle& h) {
        EXPECT_EQ(System::IO::hGetEncoding(h), System::IO::localeEncoding());
        EXPECT_TRUE(System::IO::hIsReadable(h) && System::IO::hIsWritable(h));
        System::IO::Strings::hPutStr(h, U"line\n");
        // Writing and reading share one position. Without going back to 0 the reads would start
        // after the five characters just written.
        System::IO::hSeek(h, System::IO::SeekMode::AbsoluteSeek, 0);
        std::string back;
        for (int i = 0; i < 5; ++i) back += char(System::IO::hGetChar(h));
        EXPECT_EQ(h.name(), p);
        return back;
    });
    EXPECT_EQ(text, "line\n");
}

TEST(Temporary, TimeoutReachesABlockedAction) {
    // The 1 must not come out: nullopt means that the time-out broke into the blocked wait. The
    // return is still needed to give the lambda its int result type.
    EXPECT_EQ(qz::Ravelo::Timeout::timeout(10'000, [] {
                  blockForever();
                  return 1;
              }),
              std::nullopt);
    EXPECT_EQ(qz::Ravelo::Timeout::timeout<IOm>(1'000'000, qz::IO<int>([] { return 2; }))(), std::optional<int>(2));
}

TEST(Concurrent, ForkFinallySeesResultOrKill) {
    MVar<std::string> seen;
    Con::forkFinally([] { return 5; }, [&](const Either<SomeExceptionValue, int>& r) {
        seen.put(r.isLeft() ? "left" : std::to_string(r.right()));
    });
    EXPECT_EQ(seen.take(), "5");
    MVar<Unit> started;
    ThreadId t = Con::forkFinally([&] {
        // The put tells the test that the body has been entered, so the kill is aimed at a thread
        // past its start. The handler must then get a Left, and fromException tells ThreadKilled
        // from other exceptions.
        started.put(Unit{});
        blockForever();
        return 0;
    }, [&](const Either<SomeExceptionValue, int>& r) {
        seen.put(r.isLeft() && r.left().fromException<ThreadKilled>() ? "killed" : "other");
    });
    started.take();
    killThread(t);
    EXPECT_EQ(seen.take(), "killed");
    // The monadic fork with an unmasking function opens a window a kill can use.
    MVar<MaskingState> st;
    // The fork is made under mask_, since outside it the thread could report Unmasked even if the
    // unmask function did nothing. The lambdas hold copies of st that share one cell, so the take
    // below gets what the new thread put.
    mask_([&] {
        Con::forkIOWithUnmask<IOm>([st](auto unmask) {
            return unmask(qz::IO<Unit>([st] {
                st.put(getMaskingState());
                return Unit{};
            }));
        })();
    });
    EXPECT_EQ(st.take(), MaskingState::Unmasked);
}

TEST(MVarWrappers, TakeUsePutRestoresOnException) {
    // The content of v is carried from step to step: still 1 after the failed change, then 2, 20,
    // 3, 4, still 4 after the second failure, and 3 again. A step added or removed shifts the
    // numbers expected after it.
    MVar<int> v(1);
    // The function throws while the cell is empty, its 1 having been taken out. If the 1 were not
    // put back, the read on the next line would block instead of failing.
    EXPECT_THROW(MV::modifyMVar_(v, [](int) -> int { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_EQ(v.read(), 1);
    MV::modifyMVar_(v, [](int x) { return x + 1; });
    EXPECT_EQ(v.read(), 2);
    EXPECT_EQ(MV::modifyMVar(v, [](int x) { return std::pair<int, std::string>(x * 10, "r"); }), "r");
    EXPECT_EQ(v.read(), 20);
    // withMVar lifts its mask again while the function runs, and -1 would show that it had not.
    // withMVarMasked keeps the mask on for the function as well.
    EXPECT_EQ(MV::withMVar(v, [](int x) { return getMaskingState() == MaskingState::Unmasked ? x : -1; }), 20);
    EXPECT_EQ(MV::withMVarMasked(v, [](int) { return getMaskingState(); }), MaskingState::MaskedInterruptible);
    EXPECT_EQ(MV::swapMVar(v, 3), 20);
    EXPECT_EQ(uninterruptibleMask_([&] { return MV::withMVar(v, [](int) { return getMaskingState(); }); }), MaskingState::MaskedUninterruptible);
    // The monadic fully masked modify: the function runs masked, its new value is stored, and a
    // raising function leaves the old value.
    MVar<MaskingState> during;
    MV::modifyMVarMasked_<IOm>(v, [during](int x) { return qz::IO<int>([during, x] { during.put(getMaskingState()); return x + 1; }); })();
    EXPECT_EQ(during.take(), MaskingState::MaskedInterruptible);
    EXPECT_EQ(v.read(), 4);
    EXPECT_THROW(MV::modifyMVarMasked_<IOm>(v, [](int) { return qz::IO<int>([]() -> int { throw std::runtime_error("m"); }); })(), std::runtime_error);
    EXPECT_EQ(v.read(), 4);
    MV::swapMVar(v, 3);
    QSem s(1);
    EXPECT_EQ(qz::Ravelo::QSem::withQSem(s, [] { return 4; }), 4);
    // The semaphore has a single unit. If the call before had lost it, this one would block, and
    // if it were lost when this body throws, the wait below would block.
    EXPECT_THROW(qz::Ravelo::QSem::withQSem(s, [] { throw std::runtime_error("q"); }), std::runtime_error);
    s.wait(); // the unit came back both times
}

TEST(ForeignWrappers, ScopedFormsRunTheCallersActions) {
    auto len = qz::Ravelo::Foreign::withCString<qz::IOm>(U"abc", [](char* p) { return qz::IO<std::size_t>([p] { return std::strlen(p); }); });
    EXPECT_EQ(len(), 3u);
}
TEST(SystemWrappers, ScopedStateAndTheClock) {
    namespace RD = qz::Ravelo::Directory;
    namespace Env = qz::System::Environment;
    std::string before = Env::getProgName();
    auto named = qz::Ravelo::Environment::withProgName<qz::IOm>("other", qz::IO<std::string>([] { return Env::getProgName(); }));
    EXPECT_EQ(named(), "other");
    EXPECT_EQ(Env::getProgName(), before);
    auto here = RD::withCurrentDirectory<qz::IOm>(U"/", qz::IO<qz::System::Directory::Pathwen>([] {
        return qz::System::Directory::getCurrentDirectory();
    }));
    EXPECT_EQ(here(), U"/");
    // This check needs the tests to be started from a directory other than /, or it fails even
    // though the old directory was restored.
    EXPECT_NE(qz::System::Directory::getCurrentDirectory(), U"/");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The handle takes over fds[0], which hClose then closes, so fds[1] alone is left to close by
    // hand. While fds[1] is open the pipe is empty but not at its end, and that is the case hReady
    // is asked about.
    System::IO::Handle r = System::IO::registerDescriptor(fds[0], System::IO::IOMode::ReadMode, "pipe");
    EXPECT_FALSE(qz::Ravelo::IO::hReady(r)); // nothing pending: false at once
    System::IO::hClose(r);
    ::close(fds[1]);
    double a = qz::Ravelo::IO::getMonotonicTime();
    double b = qz::Ravelo::IO::getMonotonicTime();
    EXPECT_LE(a, b);
    auto out = qz::Ravelo::Process::withCreateProcess<qz::IOm>(qz::System::Process::proc(U"true", {}), [](const auto&, const auto&, const auto&, const auto& ph) {
        return qz::IO<int>([ph] { return std::holds_alternative<qz::System::Exit::ExitSuccess>(qz::System::Process::waitForProcess(ph)) ? 0 : 1; });
    });
    EXPECT_EQ(out(), 0);
}
TEST(SystemWrappers, ScopesRestoreAndFindsConsultThePredicate) {
    namespace RD = qz::Ravelo::Directory;
    namespace Env = qz::Ravelo::Environment;
    namespace SD = qz::System::Directory;
    SD::Pathwen here = SD::getCurrentDirectory();
    // Entering the directory fails here, so there is nothing to undo. In the next case entering
    // works and the body throws in /, so the old directory must be brought back on the exception
    // path.
    EXPECT_THROW(RD::withCurrentDirectory<IOm>(U"/no/such/ravelo-dir", qz::IO<Unit>([] { return Unit{}; }))(), IOException);
    EXPECT_EQ(SD::getCurrentDirectory(), here);
    EXPECT_THROW(RD::withCurrentDirectory<IOm>(U"/", qz::IO<Unit>([]() -> Unit { throw std::runtime_error("in /"); }))(), std::runtime_error);
    EXPECT_EQ(SD::getCurrentDirectory(), here);

    std::vector<SD::Pathwen> asked;
    // The action notes the candidate and then refuses it, so no result together with a filled list
    // shows that the predicate decided. c is captured by value because the action runs after this
    // call has returned.
    auto reject = [&](const SD::Pathwen& c) { return qz::IO<bool>([&asked, c] { asked.push_back(c); return false; }); };
    EXPECT_EQ(RD::findFileWith<IOm>(reject, {U"/bin", U"/usr/bin"}, U"sh")(), std::nullopt);
    EXPECT_FALSE(asked.empty());
    EXPECT_TRUE(RD::findFilesWith<IOm>(reject, {U"/bin"}, U"sh")().empty());
    // The list must be emptied, or the earlier questions would fail the last check on it. With no
    // directories to search there is no candidate to ask about.
    asked.clear();
    EXPECT_EQ(RD::findFileWith<IOm>(reject, {}, U"sh")(), std::nullopt);
    EXPECT_TRUE(RD::findFilesWith<IOm>(reject, {}, U"sh")().empty());
    EXPECT_TRUE(asked.empty());

    std::vector<std::u32string> before = Env::getArgs();
    std::u32string name = Env::getProgName();
    auto inside = Env::withArgs<IOm>({}, qz::IO<std::pair<std::vector<std::u32string>, std::u32string>>([] {
        return std::pair(Env::getArgs(), Env::getProgName());
    }))();
    EXPECT_TRUE(inside.first.empty());
    EXPECT_EQ(inside.second, name);
    EXPECT_EQ(Env::getArgs(), before);
    EXPECT_THROW(qz::Ravelo::Process::readProcess(U"/no/such/ravelo-program", {}, U""), IOException);
}

TEST(IORefWrappers, AtomicModificationFromManyThreads) {
    namespace R = qz::Ravelo::IORef;
    auto r = R::newIORef<qz::Int>(0);
    std::vector<qz::Ravelo::Internals::Async::Async<qz::Unit>> ts;
    for (int i = 0; i < 4; ++i)
        ts.push_back(qz::Ravelo::Internals::Async::async([r] {
            // Reading and storing happen as one step. A separate read and write could lose steps
            // of the other threads and end below 4 * 1000 = 4000.
            for (int k = 0; k < 1000; ++k) R::atomicModifyIORef(r, [](qz::Int x) { return std::pair<qz::Int, qz::Unit>(x + 1, qz::Unit{}); });
        }));
    for (auto& t : ts) qz::Ravelo::Internals::Async::wait(t);
    EXPECT_EQ(R::readIORef(r), 4000);
    R::atomicWriteIORef<qz::Int>(r, 5);
    R::modifyIORef(r, [](qz::Int x) { return x * 2; });
    EXPECT_EQ(R::readIORef(r), 10);
}
TEST(IORefWrappers, AtomicWritesRacingPlainWritesNeverStoreAMovedValue) {
    namespace R = qz::Ravelo::IORef;
    // Forty characters are more than the usual small-string buffers hold, so a move takes the heap
    // block away and typically leaves the source empty. That emptiness is what the reader thread
    // counts.
    auto s = R::newIORef(std::string(40, 'a'));
    std::atomic<bool> stop{false};
    std::atomic<long> empties{0};
    std::thread writer([&] {
        while (!stop) R::writeIORef(s, std::string(40, 'a'));
    });
    std::thread reader([&] {
        while (!stop)
            if (R::readIORef(s).empty()) ++empties;
    });
    for (int i = 0; i < 20000; ++i) R::atomicWriteIORef(s, std::string(40, 'b'));
    // stop must be set before the joins, since both loops run until they see it.
    stop = true;
    writer.join();
    reader.join();
    EXPECT_EQ(empties.load(), 0);
    EXPECT_EQ(R::readIORef(s).size(), 40u);
}
TEST(MonadicForms, ReaderTActionsReachThePrimitives) {
    using namespace qz::Control::Monad::Trans::Reader;
    using RIO = ReaderTm<int, qz::IOm>;
    // env yields the reader's environment, so the number given to runReaderT has to turn up in the
    // results. A form that lost the environment on its way to another thread could not pass.
    auto env = ask<int, qz::IOm>();
    namespace RA = qz::Ravelo::Internals::Async;
    EXPECT_EQ(runReaderT(RA::replicateConcurrently<RIO>(3, env), 7)(), (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(runReaderT(RA::forConcurrently<RIO>(std::vector<int>{1, 2}, [](int x) {
                             return ReaderT<int, qz::IOm, int>{[x](const int& r) { return qz::IOm::pure(x + r); }};
                         }),
                         10)(),
              (std::vector<int>{11, 12}));
    EXPECT_EQ(runReaderT(RA::pooledReplicateConcurrentlyN<RIO>(2, 2, env), 3)(), (std::vector<int>{3, 3}));
    qz::QSem s(1);
    EXPECT_EQ(runReaderT(qz::Ravelo::QSem::withQSem<RIO>(s, env), 4)(), 4);
    qz::MVar<int> v(1);
    EXPECT_EQ(runReaderT(MV::withMVarMasked<RIO>(v, [](int x) { return ReaderT<int, qz::IOm, int>{[x](const int& r) { return qz::IOm::pure(x + r); }}; }), 1)(), 2);
    // The selector picks and converts at once: its optional holds the location, "here", and the
    // handler gets that text instead of the exception. An empty optional would let the exception
    // pass.
    auto sel = [](const IOException& e) -> std::optional<std::string> { return e.location(); };
    ReaderT<int, qz::IOm, std::string> failing{[](const int&) { return qz::IO<std::string>([]() -> std::string { throw IOException(IOErrorType::EOF_, "here", "d"); }); }};
    auto caught = qz::Ravelo::Exception::catchJust<RIO, IOException>(sel, failing, [](std::string loc) {
        return ReaderT<int, qz::IOm, std::string>{[loc](const int&) { return qz::IOm::pure(loc); }};
    });
    EXPECT_EQ(runReaderT(caught, 0)(), "here");
    std::string seen;
    auto inDir = Tmp::withTempDirectory<RIO>("/tmp", "ravelo-m-", [&](const std::string& p) {
        seen = p;
        return env;
    });
    EXPECT_EQ(runReaderT(inDir, 9)(), 9);
    EXPECT_FALSE(exists(seen));
}

TEST(MonadicForms, EveryThreadStarterRunsTheBodyInTheCallersContext) {
    using namespace qz::Control::Monad::Trans::Reader;
    using RIO = ReaderTm<int, qz::IOm>;
    using RU = ReaderT<int, qz::IOm, Unit>;
    MVar<int> got;
    RU report{[got](const int& r) { return qz::IO<Unit>([got, r] { got.put(r); return Unit{}; }); }};
    auto viaUnmask = [report](auto unmask) { return unmask(report); };
    // The position in the table is part of the check: entry i runs in context 40 + i. A new entry
    // belongs at the end, or the numbers after it must be changed too.
    struct Case {
        const char* name;
        std::function<void()> start; // starts the thread in the context 40 + the case's index
    } cases[] = {
        {"forkOn", [&] { runReaderT(Con::forkOn<RIO>(1, report), 40)(); }},
        {"forkOS", [&] { runReaderT(Con::forkOS<RIO>(report), 41)(); }},
        {"forkWithUnmask", [&] { runReaderT(Con::forkWithUnmask<RIO>(viaUnmask), 42)(); }},
        {"forkOnWithUnmask", [&] { runReaderT(Con::forkOnWithUnmask<RIO>(1, viaUnmask), 43)(); }},
        {"runInBoundThread", [&] { runReaderT(Con::runInBoundThread<RIO>(report), 44)(); }},
        {"runInUnboundThread", [&] { runReaderT(Con::runInUnboundThread<RIO>(report), 45)(); }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        cases[i].start();
        // take waits for the report, so one case has delivered before the next starts, and the
        // differing numbers keep a report from another case from passing. A starter that did not
        // run the body would hang here.
        EXPECT_EQ(got.take(), 40 + int(i));
    }
}

TEST(Channels, DuplicatesSeeOnlyLaterWritesAndAnEmptyListWritesNothing) {
    namespace C = qz::Ravelo::Chan;
    auto c = C::newChan<int>();
    C::writeChan(c, 1);
    auto d = C::dupChan(c);
    C::writeList2Chan(c, std::vector<int>{});
    C::writeList2Chan(c, std::vector<int>{2, 3});
    EXPECT_EQ(C::readChan(d), 2); // 1 was written before the duplication
    // Each channel has its own read position, so the 2 already read from d is still to come from
    // c. Had the empty list written something, it would turn up between the 1 and the 2.
    EXPECT_EQ(C::readChan(c), 1);
    EXPECT_EQ(C::readChan(c), 2);
    EXPECT_EQ(C::readChan(d), 3);
    EXPECT_EQ(C::readChan(c), 3);
}
} // namespace wrappers_test_cpp
