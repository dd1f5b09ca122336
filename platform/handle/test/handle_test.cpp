// Buffered binary handles over files.
#include "System/IO.hpp"
#include "temp_file.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace handle_test_cpp {

using namespace qz;
using namespace qz::System::IO;

namespace {

using handle_test::TempFile;

std::string get(const Handle& h, Int n) {
    std::string s(static_cast<std::size_t>(n), '\0');
    s.resize(static_cast<std::size_t>(hGetBuf(h, s.data(), n)));
    return s;
}
void put(const Handle& h, const std::string& s) { hPutBuf(h, s.data(), static_cast<Int>(s.size())); }

template <class F>
std::string ioError(F&& f) {
    try {
        f();
    } catch (const IOException& e) {
        return e.what();
    }
    return "<no error>";
}

} // namespace

TEST(Handle, OutputIsBufferedUntilFlushOrClose) {
    TempFile f;
    Handle h = openBinaryFile(f.path, IOMode::WriteMode);
    put(h, "hello");
    EXPECT_EQ(f.contents(), "");
    EXPECT_EQ(hFileSize(h), 5);
    hFlush(h);
    EXPECT_EQ(f.contents(), "hello");
    put(h, " world");
    EXPECT_EQ(hTell(h), 11);
    hClose(h);
    hClose(h);
    EXPECT_EQ(f.contents(), "hello world");
    EXPECT_TRUE(hIsClosed(h));
}

TEST(Handle, ReadsAcrossTheBufferAndLargeBlocks) {
    TempFile f;
    std::string data(100000, '\0');
    for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<char>(k * 7 + k / 256);
    f.write(data);
    withBinaryFile(f.path, IOMode::ReadMode, [&](const Handle& h) {
        EXPECT_EQ(hFileSize(h), 100000);
        EXPECT_EQ(get(h, 10), data.substr(0, 10));
        EXPECT_EQ(hTell(h), 10);
        EXPECT_EQ(get(h, 70000), data.substr(10, 70000));
        EXPECT_EQ(get(h, 5), data.substr(70010, 5));
        EXPECT_EQ(get(h, 50000), data.substr(70015));
        EXPECT_EQ(get(h, 1), "");
        EXPECT_EQ(hGetBuf(h, nullptr, 0), 0);
    });
}

TEST(Handle, SeekTellAndSwitchingDirection) {
    TempFile f;
    f.write("0123456789");
    Handle h = openBinaryFile(f.path, IOMode::ReadWriteMode);
    EXPECT_EQ(get(h, 2), "01");
    EXPECT_EQ(hTell(h), 2);
    // Writing after reading lands where reading stopped, not past the read-ahead.
    put(h, "ab");
    EXPECT_EQ(hTell(h), 4);
    EXPECT_EQ(get(h, 3), "456");
    hSeek(h, SeekMode::RelativeSeek, -2);
    EXPECT_EQ(get(h, 1), "5");
    hSeek(h, SeekMode::SeekFromEnd, -1);
    EXPECT_EQ(get(h, 5), "9");
    hSeek(h, SeekMode::AbsoluteSeek, 0);
    EXPECT_EQ(get(h, 10), "01ab456789");
    hSeek(h, SeekMode::AbsoluteSeek, 12);
    put(h, "Z");
    hClose(h);
    EXPECT_EQ(f.contents(), std::string("01ab456789\0\0Z", 13));
}

TEST(Handle, AppendAndTruncate) {
    TempFile f;
    f.write("abc");
    withBinaryFile(f.path, IOMode::AppendMode, [](const Handle& h) { put(h, "def"); });
    EXPECT_EQ(f.contents(), "abcdef");
    withBinaryFile(f.path, IOMode::WriteMode, [](const Handle& h) { put(h, "x"); });
    EXPECT_EQ(f.contents(), "x");
    // A large write goes straight through, in order after what was buffered.
    std::string big(40000, 'q');
    withBinaryFile(f.path, IOMode::WriteMode, [&](const Handle& h) {
        put(h, "<");
        put(h, big);
        put(h, ">");
    });
    EXPECT_EQ(f.contents(), "<" + big + ">");
}

TEST(Handle, Failures) {
    TempFile f;
    f.write("abc");
    EXPECT_EQ(ioError([] { openBinaryFile("/nonexistent-qz/x", IOMode::ReadMode); }),
              "/nonexistent-qz/x: openBinaryFile: does not exist (No such file or directory)");
    EXPECT_EQ(ioError([] { openBinaryFile("/tmp", IOMode::ReadMode); }),
              "/tmp: openBinaryFile: inappropriate type (is a directory)");
    Handle r = openBinaryFile(f.path, IOMode::ReadMode);
    EXPECT_EQ(ioError([&] { put(r, "x"); }), f.path + ": hPutBuf: illegal operation (handle is not open for writing)");
    EXPECT_EQ(ioError([&] { hGetBuf(r, nullptr, -3); }), "{handle: " + f.path + "}: hGetBuf: invalid argument (illegal buffer size (-3))");
    hClose(r);
    EXPECT_EQ(ioError([&] { get(r, 1); }), f.path + ": hGetBuf: illegal operation (handle is closed)");
    EXPECT_EQ(ioError([&] { hSeek(r, SeekMode::AbsoluteSeek, 0); }), f.path + ": hSeek: illegal operation (handle is closed)");
    Handle w = openBinaryFile(f.path, IOMode::WriteMode);
    EXPECT_EQ(ioError([&] { get(w, 1); }), f.path + ": hGetBuf: illegal operation (handle is not open for reading)");
    EXPECT_EQ(ioError([&] { hSeek(w, SeekMode::AbsoluteSeek, -5); }), f.path + ": hSeek: invalid argument (Invalid argument)");
    hClose(w);
    // The body's exception wins, and the handle is closed behind it.
    std::optional<Handle> kept;
    EXPECT_THROW(withBinaryFile(f.path, IOMode::ReadMode,
                                [&](const Handle& h) {
                                    kept = h;
                                    throw std::runtime_error("body");
                                }),
                 std::runtime_error);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(hIsClosed(*kept));
}

// The standard handles share their names with the C library's streams: name them in full.
TEST(Handle, StandardHandles) {
    EXPECT_EQ(qz::System::IO::stdin().name(), "<stdin>");
    EXPECT_EQ(qz::System::IO::stdout().name(), "<stdout>");
    EXPECT_EQ(show(qz::System::IO::stderr()), U"{handle: <stderr>}");
    EXPECT_TRUE(qz::System::IO::stdout() == qz::System::IO::stdout());
    EXPECT_FALSE(qz::System::IO::stdout() == qz::System::IO::stderr());
    EXPECT_EQ(ioError([] { hPutBuf(qz::System::IO::stdin(), "x", 1); }), "{handle: <stdin>}: hPutBuf: illegal operation (handle is not open for writing)");
}

}  // namespace handle_test_cpp
