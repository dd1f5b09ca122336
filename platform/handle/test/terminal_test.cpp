// Waiting for input, terminal settings and the file-size and seek queries of handles.
#include "System/IO.hpp"
#include "qz/Thread.hpp"
#include "temp_file.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace terminal_test_cpp {

using namespace qz;
using namespace qz::System::IO;

// A pipe whose read end is a handle and whose write end stays a descriptor.
struct Pipe {
    int fds[2];
    Handle r;
    int w;
    // Members are initialised in declaration order: readEnd fills fds while making r, and only
    // then does w copy fds[1]. Declaring w before r would leave it at -1.
    Pipe() : fds{-1, -1}, r(readEnd(fds)), w(fds[1]) {}
    static Handle readEnd(int (&fds)[2]) {
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        return fdToHandle_(fds[0], std::nullopt, false, "<pipe>", IOMode::ReadMode, true);
    }
    ~Pipe() {
        // After closeWriter w is -1, so the descriptor is not closed twice; its number might by
        // then belong to another open file.
        if (w >= 0) ::close(w);
        hClose(r);
    }
    // Ends the input: once the bytes already in the pipe are read, the reader sees end of file.
    void closeWriter() {
        ::close(w);
        w = -1;
    }
};

// Covers input in the pipe, input already held by the handle, and input that arrives during the
// wait.
TEST(HandleWait, ReadyAndTimedWaits) {
    Pipe p;
    EXPECT_FALSE(hReady(p.r)) << "nothing written yet";
    EXPECT_FALSE(hWaitForInput(p.r, 20));
    ASSERT_EQ(::write(p.w, "xy", 2), 2);
    EXPECT_TRUE(hReady(p.r));
    // A negative time means no limit; with bytes waiting it returns at once.
    EXPECT_TRUE(hWaitForInput(p.r, -1));
    char c;
    EXPECT_EQ(hGetBuf(p.r, &c, 1), 1);
    EXPECT_TRUE(hReady(p.r)) << "the byte read ahead counts as input";
    EXPECT_EQ(hGetBuf(p.r, &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_FALSE(hReady(p.r));

    // The delay lets the wait start on an empty pipe. The 10000 limit is far longer than the 20 ms
    // delay, so a slow machine does not fail the test.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(::write(p.w, "z", 1), 1);
    });
    EXPECT_TRUE(hWaitForInput(p.r, 10000)) << "input arriving within the time";
    // The thread uses p by reference, so it must end before p is destroyed.
    late.join();
}

// In a text encoding the first bytes of a longer character are not input yet: a wait for it
// times out, and only its last byte makes a character ready to read.
TEST(HandleWait, APartialCharacterIsNotInput) {
    Pipe p;
    hSetEncoding(p.r, utf8());
    // 0xC3 opens a two-byte UTF-8 character, so nothing can be decoded yet.
    ASSERT_EQ(::write(p.w, "\xc3", 1), 1);
    EXPECT_FALSE(hWaitForInput(p.r, 30));
    EXPECT_FALSE(hReady(p.r));
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // 0xA9 completes the character: the low bits 3 of 0xC3 and 0x29 of 0xA9 give 3 * 64 + 0x29
        // = 0xE9. The exclamation mark is a second, whole character.
        ASSERT_EQ(::write(p.w, "\xa9!", 2), 2);
    });
    EXPECT_TRUE(hWaitForInput(p.r, 10000));
    late.join();
    EXPECT_EQ(hGetChar(p.r), U'\u00e9');
    EXPECT_EQ(hGetChar(p.r), U'!');
    // Bytes that can begin no character are input: the read reports them.
    ASSERT_EQ(::write(p.w, "\xff", 1), 1);
    EXPECT_TRUE(hWaitForInput(p.r, 0));
    EXPECT_THROW(hGetChar(p.r), IOException);
    // Input that ends inside a character is input too, and its read fails.
    Pipe q;
    hSetEncoding(q.r, utf8());
    // 0xE2 announces three bytes and only two are sent. While the writer is open the third may
    // still come, so the wait gives false; closing the writer settles that it never will.
    ASSERT_EQ(::write(q.w, "\xe2\x82", 2), 2);
    EXPECT_FALSE(hWaitForInput(q.r, 0));
    q.closeWriter();
    EXPECT_TRUE(hWaitForInput(q.r, 1000));
    EXPECT_THROW(hGetChar(q.r), IOException);
    // A binary handle reads bytes: any byte is input.
    Pipe b;
    // The same lone byte that did not count as input under UTF-8 above.
    ASSERT_EQ(::write(b.w, "\xc3", 1), 1);
    EXPECT_TRUE(hWaitForInput(b.r, 0));
}

TEST(HandleWait, EndOfInputIsAnError) {
    Pipe p;
    p.closeWriter();
    // Zero polls and -1 waits without limit; both must report the end, and the second would hang
    // if the closed pipe went unnoticed.
    for (Int t : {Int{0}, Int{-1}}) {
        SCOPED_TRACE(t);
        try {
            hWaitForInput(p.r, t);
            ADD_FAILURE() << "no error";
        } catch (const IOException& e) {
            EXPECT_STREQ(e.what(), "<pipe>: hWaitForInput: end of file");
        }
    }
}

TEST(HandleWait, TextInputDecodedCounts) {
    Pipe p;
    hSetEncoding(p.r, utf8());
    ASSERT_EQ(::write(p.w, "ab", 2), 2);
    EXPECT_EQ(hGetChar(p.r), U'a');
    // Reading the first character may have drained the pipe into the handle, so hReady has to
    // count what the handle holds and not just ask the descriptor.
    EXPECT_TRUE(hReady(p.r));
    EXPECT_EQ(hGetChar(p.r), U'b');
    EXPECT_FALSE(hReady(p.r));
}

TEST(HandleWait, WriteOnlyHandleIsRefused) {
    handle_test::TempFile f;
    Handle h = openFile(f.path, IOMode::WriteMode);
    EXPECT_THROW(hReady(h), IOException);
    hClose(h);
    // Refused again, this time on a closed handle.
    EXPECT_THROW(hWaitForInput(h, 0), IOException);
}

TEST(HandleWait, KilledWhileWaiting) {
    Pipe p;
    // 0 while the thread is still waiting, 1 if the wait returned, 2 if the kill reached it.
    std::atomic<int> outcome{0};
    std::atomic<bool> started{false};
    ThreadId t = forkIO([&] {
        try {
            started = true;
            hWaitForInput(p.r, -1);
            outcome = 1;
        } catch (const ThreadKilled&) {
            outcome = 2;
        }
    });
    while (!started) std::this_thread::yield();
    // Gives the thread time to get from setting started into the wait itself. A kill that comes
    // sooner still lands inside the try block.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    killThread(t);
    // Polls for about five seconds at most, so a wait that ignores the kill fails the test instead
    // of hanging it.
    for (int i = 0; i < 1000 && outcome == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(outcome, 2);
}

TEST(HandleFile, SeekableAndSize) {
    handle_test::TempFile f;
    f.write("hello world");
    Handle h = openBinaryFile(f.path, IOMode::ReadWriteMode);
    EXPECT_TRUE(hIsSeekable(h));
    EXPECT_FALSE(hIsTerminalDevice(h));
    // Cuts "hello world" to "hello"; the seek to the end then stands at offset 5.
    hSetFileSize(h, 5);
    EXPECT_EQ(hFileSize(h), 5);
    hSeek(h, SeekMode::SeekFromEnd, 0);
    hPutBuf(h, "!", 1);
    // "hello!" is 6 bytes long, so growing the file to 8 adds two zero bytes.
    hSetFileSize(h, 8) /* pending output goes first */;
    EXPECT_EQ(hFileSize(h), 8);
    try {
        hSetFileSize(h, -1);
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.type(), IOErrorType::InvalidArgument);
    }
    hClose(h);
    // Checks size and bytes through the system, independently of what the handle believes.
    struct stat st {};
    ASSERT_EQ(::stat(f.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 8);
    std::string bytes(8, '?');
    int fd = ::open(f.path.c_str(), O_RDONLY);
    ASSERT_EQ(::read(fd, bytes.data(), 8), 8);
    ::close(fd);
    // The explicit length keeps the two zero bytes; without it the string would stop at the first.
    EXPECT_EQ(bytes, std::string("hello!\0\0", 8));
    EXPECT_THROW(hIsSeekable(h), IOException) << "closed";

    Pipe p;
    EXPECT_FALSE(hIsSeekable(p.r));
    EXPECT_FALSE(hIsTerminalDevice(p.r));
}

TEST(HandleTerminal, EchoAndLineDisciplineOnlyOnTerminals) {
    Pipe p;
    EXPECT_FALSE(hGetEcho(p.r));
    hSetEcho(p.r, true);
    EXPECT_FALSE(hGetEcho(p.r)) << "setting echo on a pipe does nothing";

    // The handle takes the slave side, which behaves as a terminal; master stays a plain
    // descriptor and plays the keyboard.
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    Handle t = fdToHandle_(slave, std::nullopt, false, "<pty>", IOMode::ReadWriteMode, true);
    EXPECT_TRUE(hIsTerminalDevice(t));
    // Goes off, on and off again, so both changes are seen whatever the starting state. tcgetattr
    // asks the terminal itself, not the handle.
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        hSetEcho(t, on);
        EXPECT_EQ(hGetEcho(t), on);
        termios tio{};
        ASSERT_EQ(::tcgetattr(slave, &tio), 0);
        EXPECT_EQ((tio.c_lflag & ECHO) != 0, on);
    }
    // NoBuffering must switch canonical (line by line) input off, and the other two modes must
    // switch it back on; alternating them makes each step a real change.
    for (auto [mode, canonical] : {std::pair(NoBuffering(), false), std::pair(LineBuffering(), true),
                                   std::pair(NoBuffering(), false), std::pair(BlockBuffering(), true)}) {
        SCOPED_TRACE(canonical);
        hSetBuffering(t, mode);
        termios tio{};
        ASSERT_EQ(::tcgetattr(slave, &tio), 0);
        EXPECT_EQ((tio.c_lflag & ICANON) != 0, canonical);
        if (!canonical) {
            // With VMIN at 1 a blocking read returns as soon as one byte is there. The setting
            // matters only outside canonical mode.
            EXPECT_EQ(tio.c_cc[VMIN], 1);
        }
    }
    hSetBuffering(t, LineBuffering());
    EXPECT_FALSE(hReady(t));
    // In canonical mode typed input becomes readable once its line is complete, hence the newline.
    ASSERT_EQ(::write(master, "q\n", 2), 2);
    EXPECT_TRUE(hWaitForInput(t, 10000));
    hClose(t);
    ::close(master);
}

} // namespace terminal_test_cpp
