// The whole-handle and chunk reads of Data.Text.IO: the read buffer chosen before a whole read,
// and the operation named by a read that fails on its input.
#include "Data/Text.hpp"
#include "Data/Text/IO.hpp"
#include "System/IO.hpp"
#include "System/IO/Internals.hpp"
#include "io_test_util.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <unistd.h>

namespace front_end_reads_test_cpp {

using namespace qz::System::IO;
using qz::Data::Text::Internal::Text;
namespace TIO = qz::Data::Text::IO;
using iotest::message;
using iotest::TempFile;

namespace {

std::string bytes(const Text& t) { return std::string(reinterpret_cast<const char*>(t.array.data() + t.offset), std::size_t(t.length)); }
BufferMode bufferingOf(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    return s.bufferMode;
}

} // namespace

// Only a block-buffered handle with no size given gets a buffer of the rest of the file, or
// 16384 where the size cannot be known; a file read from its end keeps its buffering.
TEST(FrontEndReads, WholeReadsSizeTheBufferToTheRest) {
    TempFile f;
    f.write("0123456789abcdef");
    struct Case {
        const char* name;
        BufferMode before;
        qz::Int skip; // bytes read before the whole read
        BufferMode after;
    } cases[] = {
        {"the rest of a file", BlockBuffering(), 6, BlockBuffering(10)},
        {"a file at its end", BlockBuffering(), 16, BlockBuffering()},
        {"an explicit size", BlockBuffering(5), 0, BlockBuffering(5)},
        {"line buffering", LineBuffering(), 0, LineBuffering()},
        {"no buffering", NoBuffering(), 0, NoBuffering()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handle h = openFile(f.path, IOMode::ReadMode);
        hSetBuffering(h, c.before);
        hSeek(h, SeekMode::AbsoluteSeek, c.skip);
        EXPECT_EQ(bytes(TIO::hGetContents(h)), std::string("0123456789abcdef").substr(std::size_t(c.skip)));
        EXPECT_TRUE(hIsClosed(h));
        EXPECT_EQ(bufferingOf(h), c.after);
    }
    // A pipe has no size.
    iotest::Pipe p;
    ASSERT_EQ(::write(p.fds[1], "xy", 2), 2);
    ::close(p.fds[1]);
    p.fds[1] = -1;
    Handle h = fdToHandle_(::dup(p.fds[0]), IODeviceType::Stream, false, "<pipe>", IOMode::ReadMode, false);
    EXPECT_EQ(bytes(TIO::hGetContents(h)), "xy");
    EXPECT_EQ(bufferingOf(h), BlockBuffering(16384));
}

// A bad byte fails a chunk or whole read under the name of that read, with the file; end of
// input is no error for either.
TEST(FrontEndReads, ReadErrorsNameTheirOperation) {
    TempFile f;
    f.write("\xff");
    for (bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CRLF" : "LF");
        Handle h = openFile(f.path, IOMode::ReadMode);
        if (crlf) hSetNewlineMode(h, universalNewlineMode);
        EXPECT_EQ(message([&] { TIO::hGetChunk(h); }), f.path + ": hGetChunk: invalid argument (invalid byte sequence)");
        EXPECT_EQ(message([&] { TIO::hGetContents(h); }),
                  f.path + ": hGetContents: invalid argument (invalid byte sequence)");
        hClose(h);
    }
    f.write("");
    Handle h = openFile(f.path, IOMode::ReadMode);
    EXPECT_EQ(TIO::hGetChunk(h).length, 0);
    EXPECT_EQ(TIO::hGetChunk(h).length, 0);
    EXPECT_EQ(TIO::hGetContents(h).length, 0);
}

} // namespace front_end_reads_test_cpp
