// The locale encoding, the ASCII codec, handles over descriptors made without fstat, and
// writes to a pipe whose reader has gone.
#include "System/IO.hpp"
#include "qz/MVar.hpp"
#include "qz/Thread.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace locale_test_cpp {

using namespace qz;
using namespace qz::System::IO;
using Strings::hGetContents;
using Strings::hPutStr;

// Each handle keeps the encoding it was given when made, whatever the global setting becomes
// later.
TEST(Locale, SettableAndAscii) {
    const TextEncodingRef before = localeEncoding();
    setLocaleEncoding(ascii());
    EXPECT_EQ(localeEncoding(), ascii());
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    Handle w = mkHandleFromFd(p[1], IODeviceType::Stream, "w", IOMode::WriteMode, localeEncoding());
    Handle r = mkHandleFromFd(p[0], IODeviceType::Stream, "r", fdGetMode(p[0]), localeEncoding());
    // Restored before the checks, so a failing one cannot leave ASCII set for later tests; w and r
    // still use ASCII.
    setLocaleEncoding(before);
    EXPECT_EQ(hGetEncoding(w)->textEncodingName(), "ASCII");
    // U+00E9 lies above 0x7F, so ASCII cannot encode it. The reader later gets just "ok\n", so the
    // refused character leaves nothing behind in the output.
    EXPECT_THROW(hPutStr(w, U"\u00e9"), IOException);
    hPutStr(w, U"ok\n");
    // Closing the only write end gives the reader its end of input; without it hGetContents would
    // wait forever.
    hClose(w);
    EXPECT_EQ(toUtf8(hGetContents(r)), "ok\n");
    EXPECT_TRUE(hIsClosed(r));
    ASSERT_EQ(::pipe(p), 0);
    // The first byte is valid ASCII and 0xC3 is not, so decoding fails after one good character.
    ASSERT_EQ(::write(p[1], "a\xc3", 2), 2);
    ::close(p[1]);
    Handle bad = mkHandleFromFd(p[0], IODeviceType::Stream, "bad", IOMode::ReadMode, ascii());
    try {
        hGetContents(bad);
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.description(), "invalid byte sequence");
    }
}

TEST(Locale, DescriptorModes) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    EXPECT_EQ(fdGetMode(p[0]), IOMode::ReadMode);
    EXPECT_EQ(fdGetMode(p[1]), IOMode::WriteMode);
    {
        // Dropped without hClose: the descriptor stays open.
        Handle h = mkHandleFromFd(p[1], IODeviceType::Stream, "w", IOMode::WriteMode, nullptr, false);
    }
    // The read end is still open, so a result of 1 shows that p[1] is still valid; a closed
    // descriptor would give -1.
    EXPECT_EQ(::write(p[1], "x", 1), 1);
    ::close(p[0]);
    ::close(p[1]);
}

TEST(Locale, BrokenPipeRaisesAndNeverKills) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ::close(p[0]);
    Handle w = mkHandleFromFd(p[1], IODeviceType::Stream, "w", IOMode::WriteMode, nullptr);
    // Unbuffered, the byte reaches the pipe inside hPutStr, so the error surfaces there and not at
    // a later flush or close.
    hSetBuffering(w, NoBuffering());
    try {
        hPutStr(w, U"x");
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.type(), IOErrorType::ResourceVanished);
        EXPECT_EQ(e.errnum(), std::optional<int>(EPIPE));
    }
    // The disposition is untouched and no SIGPIPE is left pending.
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    // The null new action above makes sigaction a pure query.
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    hClose(w);
}

TEST(Locale, BlockedReadCanBeKilled) {
    int p[2];
    // On a non-blocking pipe an empty read returns at once with EAGAIN, so the waiting is done
    // outside the read call itself.
    ASSERT_EQ(::pipe2(p, O_NONBLOCK), 0);
    Handle r = mkHandleFromFd(p[0], IODeviceType::Stream, "r", IOMode::ReadMode, nullptr);
    MVar<Unit> started, killed;
    ThreadId t = forkIO([r, started, killed] {
        try {
            started.put(Unit{});
            char c;
            hGetBufSome(r, &c, 1); // nothing ever arrives
        } catch (const ThreadKilled&) {
            killed.put(Unit{});
        }
    });
    // Waits until the thread is inside its try block; a kill sent earlier could end it before the
    // handler that fills killed is in place.
    started.take();
    killThread(t);
    killed.take();
    // The handle's lock came back with the reader's end.
    EXPECT_TRUE(hIsOpen(r));
    hClose(r);
    ::close(p[1]);
}

} // namespace locale_test_cpp
