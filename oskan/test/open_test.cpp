// Opening files on the real file system: flag table, modes, missing files, directories,
// FIFOs, close-on-exec seen by an exec'd child, finalisers and the masking of the core.
#include "System/File/OsPath.hpp"
#include "System/File/Platform.hpp"
#include "System/IO/Internals.hpp"
#include "fixture.hpp"
#include "qz/Thread.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace open_test_cpp {

using namespace oskan_test;
namespace F = qz::System::File::OsPath;
namespace P = qz::System::File::Platform;
using qz::IOErrorType;
using qz::IOException;
using qz::System::IO::Handle;
using qz::System::IO::IOMode;

// The error a call raises (fails the test when it raises none).
template <class Fn>
IOException ioErrorOf(Fn&& f) {
    try {
        f();
    } catch (const IOException& e) {
        // The copy keeps only the IOException part; an exception nested inside the thrown object
        // is lost, so tests of nesting need their own catch.
        return e;
    }
    ADD_FAILURE() << "no input/output error";
    return IOException(IOErrorType::OtherError, "none", "");
}

// Reads at most 64 bytes, enough for the short contents used here, and trims the buffer to the
// count hGetBuf reports.
std::string readAll(const Handle& h) {
    std::string out(64, '\0');
    out.resize(static_cast<std::size_t>(qz::System::IO::hGetBuf(h, out.data(), 64)));
    return out;
}

TEST(OskanFlags, PerModeTable) {
    // `flags` leaves out O_NOCTTY and O_NONBLOCK, which the checks below add to every row;
    // `creates` says whether a creation mode must come back.
    struct Row {
        IOMode mode;
        bool existing;
        int flags;
        bool creates;
    } rows[] = {
        {IOMode::ReadMode, false, O_RDONLY, false},
        {IOMode::WriteMode, false, O_WRONLY | O_TRUNC | O_CREAT, true},
        {IOMode::AppendMode, false, O_WRONLY | O_APPEND | O_CREAT, true},
        {IOMode::ReadWriteMode, false, O_RDWR | O_CREAT, true},
        {IOMode::ReadMode, true, O_RDONLY, false},
        {IOMode::WriteMode, true, O_WRONLY | O_TRUNC, false},
        {IOMode::AppendMode, true, O_WRONLY | O_APPEND, false},
        {IOMode::ReadWriteMode, true, O_RDWR, false},
    };
    for (const Row& r : rows) {
        auto [flags, mode] = P::openFlagsFor(P::defaultFileFlags_(), r.mode, r.existing);
        EXPECT_EQ(flags, r.flags | O_NOCTTY | O_NONBLOCK) << int(r.mode) << r.existing;
        EXPECT_EQ(mode.has_value(), r.creates);
        if (mode) {
            EXPECT_EQ(*mode, 0666u);
        }
        auto [cflags, cmode] = P::openFlagsFor(P::closeOnExecFileFlags(), r.mode, r.existing);
        EXPECT_EQ(cflags, r.flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    EXPECT_EQ(P::defaultFileFlags_(), P::defaultExistingFileFlags());
    EXPECT_FALSE(P::defaultFileFlags_().exclusive);
}

using OskanOpen = Dir;

TEST_F(OskanOpen, ModesTruncateKeepCreateAndAppend) {
    put("f", "hello");
    // Nothing is written through this handle, so the empty file afterwards shows that the open
    // itself truncates.
    Handle w = F::openFile(path("f"), IOMode::WriteMode);
    qz::System::IO::hClose(w);
    EXPECT_EQ(get("f"), "");

    put("g", "keep");
    // The counterpart for ReadWriteMode: the old contents must survive an open and close, and a
    // missing file must be created.
    qz::System::IO::hClose(F::openFile(path("g"), IOMode::ReadWriteMode));
    EXPECT_EQ(get("g"), "keep");
    qz::System::IO::hClose(F::openFile(path("new"), IOMode::ReadWriteMode));
    EXPECT_TRUE(exists("new"));

    Handle a = F::openFile(path("g"), IOMode::AppendMode);
    qz::System::IO::hPutBuf(a, "!!", 2);
    qz::System::IO::hClose(a);
    EXPECT_EQ(get("g"), "keep!!");

    Handle r = F::openExistingFile(path("g"), IOMode::ReadMode);
    EXPECT_EQ(readAll(r), "keep!!");
    qz::System::IO::hClose(r);
}

TEST_F(OskanOpen, NewFilesGetTheUmaskedMode) {
    // The umask belongs to the whole process, so it is put back before the check. 0666 without the
    // bits of 027 leaves 0640.
    mode_t old = ::umask(027);
    qz::System::IO::hClose(F::openBinaryFile(path("m"), IOMode::WriteMode));
    ::umask(old);
    EXPECT_EQ(modeOf(at("m")), 0640u);
}

TEST_F(OskanOpen, ExistingOnlyNeverCreates) {
    // The three writing modes matter most here, since they would create the file if `existing`
    // were not passed down to the flags.
    for (IOMode m : {IOMode::ReadMode, IOMode::WriteMode, IOMode::AppendMode, IOMode::ReadWriteMode}) {
        IOException e = ioErrorOf([&] { F::openExistingFile(path("missing"), m); });
        EXPECT_EQ(e.type(), IOErrorType::NoSuchThing);
        EXPECT_EQ(e.location(), "openExistingFile");
        EXPECT_EQ(e.path(), at("missing"));
        EXPECT_EQ(e.errnum(), ENOENT);
        // Pins the full message: path, public operation, error type, then the system's text for
        // the errno.
        EXPECT_STREQ(e.what(), (at("missing") + ": openExistingFile: does not exist (No such file or directory)").c_str());
        EXPECT_FALSE(exists("missing"));
    }
    IOException c = ioErrorOf([&] { F::openExistingFileWithCloseOnExec(path("missing"), IOMode::ReadMode); });
    EXPECT_EQ(c.location(), "openExistingFileWithCloseOnExec");
    // The platform level neither creates nor re-labels: the error is the descriptor layer's.
    for (auto open : {P::openExistingFile, P::openExistingFileWithCloseOnExec}) {
        IOException p = ioErrorOf([&] { open(path("missing"), IOMode::WriteMode); });
        EXPECT_EQ(p.type(), IOErrorType::NoSuchThing);
        EXPECT_EQ(p.location(), "openFd");
        EXPECT_EQ(p.errnum(), ENOENT);
        EXPECT_FALSE(exists("missing"));
    }
    // Its plain opens create, truncate and keep as the front ends do.
    for (auto open : {P::openFile, P::openFileWithCloseOnExec}) {
        // Written anew in each round, so the second open also has old contents to truncate.
        put("t", "old");
        qz::System::IO::hClose(open(path("t"), IOMode::WriteMode));
        EXPECT_EQ(get("t"), "");
        Handle rw = open(path("created"), IOMode::ReadWriteMode);
        qz::System::IO::hPutBuf(rw, "ab", 2);
        qz::System::IO::hClose(rw);
        EXPECT_EQ(get("created"), "ab");
        Handle r = open(path("created"), IOMode::ReadMode);
        EXPECT_EQ(readAll(r), "ab");
        EXPECT_EQ(r.name(), at("created"));
        qz::System::IO::hClose(r);
        // Removed so that the second open has to create the file too, rather than find the one
        // left by the first.
        std::remove(at("created").c_str());
    }
    // The error of the failing call itself is kept inside the re-labelled one.
    try {
        F::openFile(path("no/such"), IOMode::ReadMode);
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.location(), "openFile");
        try {
            // rethrow_if_nested simply returns when nothing is nested, so reaching the next line
            // is the failure.
            std::rethrow_if_nested(e);
            ADD_FAILURE() << "nothing nested";
        } catch (const IOException& inner) {
            EXPECT_EQ(inner.location(), "openFd");
        }
    }
}

TEST_F(OskanOpen, DirectoriesAreRefusedWithoutLeakingTheDescriptor) {
    ::mkdir(at("d").c_str(), 0700);
    // Taken before the failing open. The kernel lets a directory be opened for reading, so a
    // descriptor exists by the time the handle layer refuses it, and the Platform code has to
    // close it.
    const int before = openDescriptors();
    IOException e = ioErrorOf([&] { F::openFile(path("d"), IOMode::ReadMode); });
    EXPECT_EQ(e.type(), IOErrorType::InappropriateType);
    EXPECT_EQ(e.location(), "openFile");
    EXPECT_EQ(e.path(), at("d"));
    EXPECT_EQ(openDescriptors(), before);
    // Opening for writing is different: the kernel itself refuses, with EISDIR, and no descriptor
    // is ever made.
    IOException w = ioErrorOf([&] { F::openBinaryFile(path("d"), IOMode::WriteMode); });
    EXPECT_EQ(w.errnum(), EISDIR);
    EXPECT_EQ(w.location(), "openBinaryFile");
}

TEST_F(OskanOpen, PathsWithNulAreRefused) {
    // The explicit length 2 keeps the NUL and the "b"; as a plain C string the literal would be
    // empty.
    const std::string bad = at("a") + std::string("\0b", 2);
    IOException e = ioErrorOf([&] { F::openFile(os(bad), IOMode::WriteMode); });
    EXPECT_EQ(e.type(), IOErrorType::InvalidArgument);
    EXPECT_EQ(e.location(), "openFile");
    // Had the path been cut at the NUL, WriteMode would have created "a".
    EXPECT_FALSE(exists("a"));
}

TEST_F(OskanOpen, FifoWithoutReaderFailsAndReadsWaitForData) {
    ASSERT_EQ(::mkfifo(at("p").c_str(), 0600), 0);
    // With O_NONBLOCK, opening a FIFO for writing while nobody reads fails at once with ENXIO;
    // without it this call would hang.
    IOException e = ioErrorOf([&] { F::openFile(path("p"), IOMode::WriteMode); });
    EXPECT_EQ(e.errnum(), ENXIO);
    EXPECT_EQ(e.type(), IOErrorType::NoSuchThing);
    EXPECT_EQ(e.location(), "openFile");

    // The descriptor keeps O_NONBLOCK; reading before the writer has written waits for it.
    Handle r = F::openBinaryFile(path("p"), IOMode::ReadMode);
    // A plain blocking open, which returns at once because r already holds the reading end.
    int wfd = ::open(at("p").c_str(), O_WRONLY);
    ASSERT_GE(wfd, 0);
    std::thread writer([wfd] {
        // Gives the main thread time to start reading while the FIFO has a writer but no data. A
        // bare read would then fail with EAGAIN; the handle layer must wait instead.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(::write(wfd, "hello", 5), 5);
        ::close(wfd);
    });
    char buf[5];
    EXPECT_EQ(qz::System::IO::hGetBuf(r, buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    writer.join();
    qz::System::IO::hClose(r);
}

// Whether a child started by exec still has descriptor fd open.
bool childSees(int fd) {
    // $$ is the shell's own process id, so for descriptor 7 the shell looks for 7 in its own /proc
    // entry. posix_spawn is given no file actions, so whatever is not marked close-on-exec is
    // inherited.
    std::string script = "test -e /proc/$$/fd/" + std::to_string(fd);
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    pid_t pid;
    // A failed spawn also answers false, the same as a descriptor that was closed.
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(OskanOpen, CloseOnExecSeenByAnExecdChild) {
    put("f", "x");
    // One function pointer type fits both the native-path opens and the Platform ones, as the two
    // path types are the same here.
    struct Case {
        const char* name;
        Handle (*open)(const OsPath&, IOMode);
        bool inherited;
    } cases[] = {{"openFile", F::openFile, true},
                 {"openBinaryFile", F::openBinaryFile, true},
                 {"openExistingFile", F::openExistingFile, true},
                 {"openFileWithCloseOnExec", F::openFileWithCloseOnExec, false},
                 {"openExistingFileWithCloseOnExec", F::openExistingFileWithCloseOnExec, false},
                 {"Platform openFile", P::openFile, true},
                 {"Platform openExistingFile", P::openExistingFile, true},
                 {"Platform openFileWithCloseOnExec", P::openFileWithCloseOnExec, false},
                 {"Platform openExistingFileWithCloseOnExec", P::openExistingFileWithCloseOnExec, false}};
    for (const Case& c : cases) {
        Handle h = c.open(path("f"), IOMode::ReadMode);
        // The handle must still be open while the child looks, so it is closed only after the
        // check.
        EXPECT_EQ(childSees(h.state().fd), c.inherited) << c.name;
        qz::System::IO::hClose(h);
    }
}

TEST_F(OskanOpen, TextAndBinaryOpens) {
    put("f", "x");
    Handle t = F::openFile(path("f"), IOMode::ReadMode);
    // A text handle carries an encoding, a binary one reports null; this is how the test tells the
    // two opens apart.
    EXPECT_NE(qz::System::IO::hGetEncoding(t), nullptr);
    Handle b = F::openBinaryFile(path("f"), IOMode::ReadMode);
    EXPECT_EQ(qz::System::IO::hGetEncoding(b), nullptr);
    EXPECT_EQ(t.name(), at("f"));
    qz::System::IO::hClose(t);
    qz::System::IO::hClose(b);
}

TEST_F(OskanOpen, FinaliserFlushesAndClosesADroppedHandle) {
    const int before = openDescriptors();
    {
        // The only reference to the handle, so leaving the inner block is what sets off the
        // finaliser.
        Handle h = F::openBinaryFile(path("f"), IOMode::WriteMode);
        qz::System::IO::hPutBuf(h, "pending", 7);
        // The open has created the file, but the seven bytes are still in the handle's buffer.
        // This makes the later check prove the flush.
        EXPECT_EQ(get("f"), "");
    }
    EXPECT_EQ(get("f"), "pending");
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(OskanOpen, CoreRunsTheActionInTheCallersMaskingState) {
    put("f", "x");
    // Returns the masking state the action sees. The core masks around its open, so without the
    // restore step the unmasked caller's action would report a masked state.
    auto seen = [&] {
        return F::withOpenFile_(path("f"), IOMode::ReadMode, false, false, false,
                                [](const Handle&) { return qz::getMaskingState(); }, true);
    };
    EXPECT_EQ(seen(), qz::MaskingState::Unmasked);
    EXPECT_EQ(qz::uninterruptibleMask_([&] { return seen(); }), qz::MaskingState::MaskedUninterruptible);
    EXPECT_EQ(qz::mask_([&] { return seen(); }), qz::MaskingState::MaskedInterruptible);
    // The core and both mask calls must also leave the thread's own state as they found it.
    EXPECT_EQ(qz::getMaskingState(), qz::MaskingState::Unmasked);
}

} // namespace open_test_cpp
