// Byte strings read from and written to handles.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "System/IO.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace handle_io_test_cpp {

namespace BS = qz::Data::ByteString;
namespace LBS = qz::Data::ByteString::Lazy;
using namespace qz::System::IO;

Handle pipeEnd(int fd, IOMode m) { return fdToHandle_(fd, std::nullopt, false, "<pipe>", m, true); }

TEST(ByteStringHandles, StrictReadsToTheEndAndCloses) {
    // mkstemp replaces the X's in place, so the name must be a writable array. The same buffer
    // then names the handle and the file to unlink.
    char name[] = "/tmp/qz-bs-XXXXXX";
    int fd = ::mkstemp(name);
    std::string data(100000, '\0');
    // The pattern repeats every 251 bytes, out of step with power-of-two buffers: byte 4096 holds
    // 80, not 0, so a block read twice or skipped would show.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
    ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ::lseek(fd, 10, SEEK_SET);
    Handle h = fdToHandle_(fd, std::nullopt, false, name, IOMode::ReadMode, true);
    EXPECT_EQ(std::string(BS::hGetContents(h).view()), data.substr(10)) << "from the current position";
    EXPECT_TRUE(hIsClosed(h));
    ::unlink(name);

    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    Handle r = pipeEnd(p[0], IOMode::ReadMode);
    Handle w = pipeEnd(p[1], IOMode::WriteMode);
    // These 14 bytes fit in the pipe's buffer, so the write finishes although nobody is reading
    // yet.
    BS::hPut(w, BS::ByteString(std::string_view("through a pipe")));
    // A pipe reports its end only once no write end is open. Without this close, the strict read
    // below would wait forever.
    hClose(w);
    EXPECT_EQ(std::string(BS::hGetContents(r).view()), "through a pipe");
    EXPECT_TRUE(hIsClosed(r));
}

TEST(ByteStringHandles, LazyReadsAsConsumedAndClosesAtTheEnd) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    Handle r = pipeEnd(p[0], IOMode::ReadMode);
    ASSERT_EQ(::write(p[1], "first", 5), 5);
    // The write end is still open here, so a call that read to the end would hang.
    LBS::ByteString l = LBS::hGetContents(r);
    auto c = l.unconsChunk();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(std::string(c->first.view()), "first") << "a chunk is what has arrived";
    EXPECT_TRUE(hIsOpen(r));
    ASSERT_EQ(::write(p[1], "second", 6), 6);
    ::close(p[1]);
    // Forcing the rest reads "second", then meets the end of the pipe, and that closes the handle.
    EXPECT_EQ(std::string(LBS::toStrict(c->second).view()), "second");
    EXPECT_TRUE(hIsClosed(r));

    int q[2];
    ASSERT_EQ(::pipe(q), 0);
    Handle w = pipeEnd(q[1], IOMode::WriteMode);
    Handle r2 = pipeEnd(q[0], IOMode::ReadMode);
    LBS::hPut(w, LBS::fromChunks(std::vector<BS::ByteString>{BS::ByteString(std::string_view("ab")),
                                                             BS::ByteString(std::string_view("cd"))}));
    hClose(w);
    EXPECT_EQ(std::string(LBS::toStrict(LBS::hGetContents(r2)).view()), "abcd");
}

} // namespace handle_io_test_cpp
