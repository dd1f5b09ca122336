// CRLF input mode across every reader of text: a CR that no LF follows, runs of CRs, a CR
// ending the input, and a bad UTF-8 byte, read line by line (strict, in pieces, lazily), in
// chunks and whole, through a character buffer of four characters and the default one.
#include "Data/Text.hpp"
#include "Data/Text/IO.hpp"
#include "Data/Text/Internal/IO.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/IO.hpp"
#include "System/IO.hpp"
#include "io_test_util.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace crlf_reads_test_cpp {

using namespace qz::System::IO;
using qz::Data::Text::Internal::Text;
namespace TIO = qz::Data::Text::IO;
namespace TI = qz::Data::Text::Internal::IO;
namespace LIO = qz::Data::Text::Lazy::IO;
using LText = qz::Data::Text::Internal::Lazy::Text;
using iotest::message;
using iotest::TempFile;
using Lines = std::vector<std::string>;

namespace {

std::string bytes(const Text& t) { return std::string(reinterpret_cast<const char*>(t.array.data() + t.offset), std::size_t(t.length)); }
std::string bytes(const LText& t) {
    std::string out;
    for (const LText* cur = &t; cur->isChunk(); cur = &cur->rest()) out += bytes(cur->chunk());
    return out;
}

// The line reads, each as the bytes of the line it returns.
struct LineReader {
    const char* name;
    std::function<std::string(const Handle&)> read;
};
std::vector<LineReader> lineReaders() {
    return {
        {"hGetLine", [](const Handle& h) { return bytes(TIO::hGetLine(h)); }},
        {"lazy hGetLine", [](const Handle& h) { return bytes(LIO::hGetLine(h)); }},
        {"hGetLineWith",
         [](const Handle& h) {
             return TI::hGetLineWith(std::function<std::string(std::vector<Text>)>([](std::vector<Text> ts) {
                                         std::string s;
                                         for (const Text& t : ts) s += bytes(t);
                                         return s;
                                     }),
                                     h);
         }},
    };
}

// The buffering each case is read with: the default, and a character buffer of four.
const std::vector<std::function<void(const Handle&)>>& bufferings() {
    static const std::vector<std::function<void(const Handle&)>> b = {
        [](const Handle&) {},
        [](const Handle& h) { hSetBuffering(h, BlockBuffering(4)); },
    };
    return b;
}

Handle openCrlf(const TempFile& f, std::size_t buffering) {
    Handle h = openFile(f.path, IOMode::ReadMode);
    bufferings()[buffering](h);
    hSetNewlineMode(h, universalNewlineMode);
    return h;
}

// hGetChunk until it gives the empty text (it never raises end of file), joined.
std::string allChunks(const Handle& h) {
    std::string out;
    for (int guard = 0; guard < 1000; ++guard) {
        const std::string c = bytes(TIO::hGetChunk(h));
        if (c.empty()) return out;
        out += c;
    }
    ADD_FAILURE() << "hGetChunk never reached the end";
    return out;
}

} // namespace

// Every CR reads as LF: CR LF is one LF, a CR before anything else is an LF of its own. A line
// ends only at an LF of the input, so a lone CR inside a line stays in it as LF; a CR that ends
// the input has nothing to pair with and stays a CR.
TEST(CrlfReads, CarriageReturnsWithoutTheirLineFeed) {
    struct Case {
        const char* name;
        std::string input;
        Lines lines; // then the end of input
        std::string contents;
    } cases[] = {
        {"a CR before a letter", "a\rb\n", {"a\nb"}, "a\nb\n"},
        {"CR CR inside a line", "a\r\rb\n", {"a\n\nb"}, "a\n\nb\n"},
        {"CR CR at the end", "ab\r\r", {"ab\n\r"}, "ab\n\r"},
        {"CR CR alone", "\r\r", {"\n\r"}, "\n\r"},
        {"CR CR LF", "a\r\r\nb", {"a\n", "b"}, "a\n\nb"},
        {"CR CR LF alone", "\r\r\n", {"\n"}, "\n\n"},
        {"CRs leading a line", "\r\rx\r\n", {"\n\nx"}, "\n\nx\n"},
        {"three CRs then LF", "x\r\r\r\n", {"x\n\n"}, "x\n\n\n"},
        {"a CR before a long character", "\r\xe2\x82\xac\r\n\xc3\xa9", {"\n\xe2\x82\xac", "\xc3\xa9"},
         "\n\xe2\x82\xac\n\xc3\xa9"},
        {"a lone CR ends the input", "ab\r", {"ab\r"}, "ab\r"},
        {"CR LF CR at the end", "a\r\n\r", {"a", "\r"}, "a\n\r"},
    };
    for (const Case& c : cases) {
        TempFile f;
        f.write(c.input);
        for (std::size_t b = 0; b < bufferings().size(); ++b) {
            SCOPED_TRACE(std::string(c.name) + (b ? ", buffer of 4" : ", default buffer"));
            for (const LineReader& r : lineReaders()) {
                Handle h = openCrlf(f, b);
                for (const std::string& want : c.lines) EXPECT_EQ(r.read(h), want) << r.name;
                EXPECT_EQ(message([&] { r.read(h); }), f.path + ": hGetLine: end of file") << r.name;
                hClose(h);
            }
            Handle h = openCrlf(f, b);
            EXPECT_EQ(bytes(TIO::hGetContents(h)), c.contents);
            EXPECT_TRUE(hIsClosed(h));
            h = openCrlf(f, b);
            EXPECT_EQ(bytes(LIO::hGetContents(h)), c.contents);
            h = openCrlf(f, b);
            EXPECT_EQ(allChunks(h), c.contents);
            EXPECT_EQ(bytes(TIO::hGetChunk(h)), ""); // and again after the end
            hClose(h);
        }
    }
}

// A bad UTF-8 byte in CRLF mode fails the line it lies in and consumes nothing: every line
// reader meets it again, and the good lines before it were read whole. Where it follows a CR,
// the held-back CR waits with it.
// A read that brings only a '\r' is held back for the LF that may follow: hGetChunk reads on
// rather than give the empty text, which stands for the end of the input.
TEST(CrlfReads, AChunkIsNeverOnlyAHeldBackCarriageReturn) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    Handle h = openFile("/dev/fd/" + std::to_string(fds[0]), IOMode::ReadMode);
    ::close(fds[0]);
    hSetNewlineMode(h, universalNewlineMode);
    ASSERT_EQ(::write(fds[1], "abc", 3), 3);
    EXPECT_EQ(bytes(TIO::hGetChunk(h)), "abc");
    ASSERT_EQ(::write(fds[1], "\r", 1), 1);
    std::thread later([w = fds[1]] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (void)!::write(w, "\ndef", 4);
        ::close(w);
    });
    EXPECT_EQ(bytes(TIO::hGetChunk(h)), "\ndef");
    EXPECT_EQ(bytes(TIO::hGetChunk(h)), "");
    later.join();
    hClose(h);
}

TEST(CrlfReads, ABadByteFailsItsLineAndConsumesNothing) {
    struct Case {
        const char* name;
        std::string input;
        Lines before;
    } cases[] = {
        {"inside a line", "ok\r\nab\xff" "cd\r\nnext\r\n", {"ok"}},
        {"first byte", "\xff\r\n", {}},
        {"after a lone CR", "ok\r\nab\r\xff\n", {"ok"}},
        {"between CR and LF", "ab\r\xff\n", {}},
        {"after CR CR", "a\r\r\xff\r\n", {}},
    };
    const std::string invalid = ": hGetLine: invalid argument (invalid byte sequence)";
    for (const Case& c : cases) {
        TempFile f;
        f.write(c.input);
        for (std::size_t b = 0; b < bufferings().size(); ++b) {
            SCOPED_TRACE(std::string(c.name) + (b ? ", buffer of 4" : ", default buffer"));
            for (const LineReader& r : lineReaders()) {
                Handle h = openCrlf(f, b);
                for (const std::string& want : c.before) EXPECT_EQ(r.read(h), want) << r.name;
                for (const LineReader& again : lineReaders())
                    EXPECT_EQ(message([&] { again.read(h); }), f.path + invalid) << r.name << " then " << again.name;
                hClose(h);
            }
            // Nor does a whole read succeed.
            Handle h = openCrlf(f, b);
            EXPECT_NE(message([&] { TIO::hGetContents(h); }), "(no error)");
            hClose(h);
        }
    }
}

} // namespace crlf_reads_test_cpp
