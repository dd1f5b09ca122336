// Which writes reach the device, and when, on each output path. Block-buffered CRLF output
// goes through character buffers whatever the encoding: each full buffer is committed and
// written out on its own, so another writer may come in between. A line write on the
// runtime's own UTF-8 encoding runs the text's bytes and its newline through the handle's
// byte buffer as builder steps: a text that does not fit fills the buffer, which goes out,
// and the newline wants four free bytes, so with fewer the buffer goes out before it.
#include "Data/Text.hpp"
#include "Data/Text/IO.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Internal/IO.hpp"
#include "System/IO.hpp"
#include "System/IO/Internals.hpp"
#include "io_test_util.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace io_paths_test_cpp {

using namespace qz::System::IO;
using qz::Int;
using qz::Data::Text::Internal::Text;
namespace TIO = qz::Data::Text::IO;
namespace TI = qz::Data::Text::Internal::IO;
using iotest::TempFile;

namespace {

// A pipe in packet mode: each read of its far end gives the bytes of one write(2). It holds
// 256 writes (of up to a page each) before the writer blocks.
struct PacketPipe {
    iotest::Pipe pipe;
    Handle h = pipe.writer();
    PacketPipe() {
        const int fd = h.state().fd;
        if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_DIRECT) != 0) std::abort();
        if (::fcntl(fd, F_SETPIPE_SZ, 1 << 20) < 0) std::abort();
    }
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        char b[65536];
        for (ssize_t r; (r = ::read(pipe.fds[0], b, sizeof b)) > 0;) out.emplace_back(b, std::size_t(r));
        return out;
    }
};

std::string joined(const std::vector<std::string>& ws) {
    std::string s;
    for (const std::string& w : ws) s += w;
    return s;
}

struct Encoding {
    const char* name;
    TextEncodingRef enc;
    bool latin1;
};

// The bytes of characters in an encoding (the characters are all encodable in it).
std::string encoded(const Encoding& e, const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (e.latin1 || c < 0x80) out += char(c);
        else if (c < 0x800) out += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        else out += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return out;
}

} // namespace

TEST(IOPaths, BlockCrlfWritesEachFullCharacterBufferInEveryEncoding) {
    const Encoding encodings[] = {
        {"utf8", utf8(), false},
        {"UTF-8", mkTextEncoding("UTF-8"), false},
        {"UTF-8//ROUNDTRIP", mkTextEncoding("UTF-8//ROUNDTRIP"), false},
        {"latin1", latin1(), true},
    };
    struct Case {
        const char* name;
        bool line; // hPutStrLn
        std::u32string text;
        Int size;
        std::vector<std::u32string> writes; // during the call, one per full buffer
        std::u32string rest;                // after the close
    } cases[] = {
        {"a pair that does not fit starts the next buffer", false, U"abcdefg\nhijklmn\n", 8,
         {U"abcdefg", U"\r\nhijklm"}, U"n\r\n"},
        {"pairs inside buffers", false, U"ab\ncdefg\nhijklmnopq\n\nrs", 8,
         {U"ab\r\ncdef", U"g\r\nhijkl", U"mnopq\r\n"}, U"\r\nrs"},
        {"slots are characters, not bytes", false, U"\u00e9bc\nd\u00e9fgh", 4, {U"\u00e9bc", U"\r\nd\u00e9"}, U"fgh"},
        {"the line's newline after two full buffers", true, U"abcdefghijklmnop", 8, {U"abcdefgh", U"ijklmnop"},
         U"\r\n"},
    };
    for (const Encoding& e : encodings)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.name);
            PacketPipe p;
            hSetEncoding(p.h, e.enc);
            hSetNewlineMode(p.h, NewlineMode{Newline::LF, Newline::CRLF});
            hSetBuffering(p.h, BlockBuffering(c.size));
            const Text t{std::u32string(c.text)};
            if (c.line) TIO::hPutStrLn(p.h, t);
            else TIO::hPutStr(p.h, t);
            std::vector<std::string> want;
            for (const std::u32string& w : c.writes) want.push_back(encoded(e, w));
            EXPECT_EQ(p.writes(), want);
            hClose(p.h);
            EXPECT_EQ(joined(p.writes()), encoded(e, c.rest));
        }
}

// A text's characters go into the slots in runs; the writes stay those of the same characters
// stepped one at a time, in every buffering and newline mode.
TEST(IOPaths, TextRunsCommitWhereSteppedCharactersDo) {
    const std::u32string others[] = {U"\n", U"\u00e9", U"\u20ac", U"\U0001F600", U"\n\n"};
    const std::size_t runs[] = {0, 1, 15, 16, 17, 31, 40};
    std::uint64_t seed = 0x9E3779B97F4A7C15u;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int round = 0; round < 12; ++round) {
        std::u32string s;
        while (s.size() < 120) {
            for (std::size_t k = runs[next() % std::size(runs)]; k > 0; --k) s += char32_t(U'a' + next() % 26);
            s += others[next() % std::size(others)];
        }
        for (BufferMode mode : {LineBuffering(), BlockBuffering()})
            for (Int size : {2, 3, 5, 16, 17, 33})
                for (bool crlf : {false, true})
                    for (bool line : {false, true}) {
                        SCOPED_TRACE("round " + std::to_string(round) + (mode.kind == BufferMode::LineBuffering ? " line" : " block") +
                                     " size " + std::to_string(size) + (crlf ? " CRLF" : " LF") + (line ? " hPutStrLn" : " hPutStr"));
                        PacketPipe a, b;
                        for (Handle h : {a.h, b.h}) {
                            hSetEncoding(h, mkTextEncoding("UTF-8"));
                            hSetBuffering(h, mode);
                            h.state().charBufferSize = size;
                            if (crlf) hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
                        }
                        const Text t{std::u32string(s)};
                        if (line) TIO::hPutStrLn(a.h, t);
                        else TIO::hPutStr(a.h, t);
                        TI::hPutStream(b.h, qz::Data::Text::Internal::Fusion::stream(Text(line ? s + U"\n" : s)));
                        const std::vector<std::string> writes = a.writes();
                        EXPECT_EQ(writes, b.writes());
                        hClose(a.h);
                        hClose(b.h);
                        EXPECT_EQ(a.writes(), b.writes());
                    }
    }
}

TEST(IOPaths, LineWritesOfUtf8BytesFillAndEmptyTheByteBuffer) {
    const std::size_t cap = kBufferSize;
    struct Case {
        const char* name;
        BufferMode mode;
        std::size_t free; // bytes free in the byte buffer before the write
        std::string text;
        std::size_t seen; // bytes on the device after the write
    } cases[] = {
        {"room for the text and four bytes", BlockBuffering(), 9, "hello", 0},
        {"room for the text and three bytes", BlockBuffering(), 8, "hello", cap - 8 + 5},
        {"room for the text alone", BlockBuffering(), 5, "hello", cap},
        {"the text fills the buffer and goes on", BlockBuffering(), 2, "hello", cap},
        {"the empty text with three bytes free", BlockBuffering(), 3, "", cap - 3},
        {"a full buffer", BlockBuffering(), 0, "hello", cap},
        {"a text of several buffers", BlockBuffering(), 10, std::string(70000, 'y'), 3 * cap},
        {"line buffering", LineBuffering(), cap, "hello", 6},
        {"no buffering", NoBuffering(), cap, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile f;
        Handle h = openFile(f.path, IOMode::WriteMode);
        hSetEncoding(h, utf8());
        hSetBuffering(h, c.mode);
        const std::string fill(cap - c.free, 'z');
        hPutBuf(h, fill.data(), Int(fill.size()));
        TIO::hPutStrLn(h, Text(std::u32string(c.text.begin(), c.text.end())));
        const std::string all = fill + c.text + "\n";
        EXPECT_EQ(f.contents(), all.substr(0, c.seen));
        hClose(h);
        EXPECT_EQ(f.contents(), all);
    }
}

} // namespace io_paths_test_cpp
