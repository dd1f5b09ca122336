// hGetLineWith: each line reaches the caller's function once, in one piece per fill of the
// handle's character buffer (the characters pending when the read began first), in reading
// order; the end of input fails without calling it.
#include "Data/Text.hpp"
#include "Data/Text/IO.hpp"
#include "Data/Text/Internal/IO.hpp"
#include "Data/Text/Lazy/IO.hpp"
#include "System/IO.hpp"
#include "System/IO/Internals.hpp"
#include "io_test_util.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace line_pieces_test_cpp {

using namespace qz;
using namespace qz::System::IO;
using qz::Data::Text::Internal::Text;
namespace TI = qz::Data::Text::Internal::IO;
using Pieces = std::vector<std::string>;

std::string bytes(const Text& t) { return std::string(reinterpret_cast<const char*>(t.array.data() + t.offset), std::size_t(t.length)); }

// The pieces of the next line, as their bytes, counting the calls of the caller's function.
struct Reader {
    std::size_t calls = 0;
    Pieces operator()(const Handle& h) {
        return TI::hGetLineWith(std::function<Pieces(std::vector<Text>)>([this](std::vector<Text> ts) {
                                    ++calls;
                                    Pieces out;
                                    for (const Text& t : ts) out.push_back(bytes(t));
                                    return out;
                                }),
                                h);
    }
};

// The CRLF translation of a range of the character buffer: the text and where consumption
// ended (a CR ending the range stays pending).
TEST(LinePieces, CrlfTranslationOfARange) {
    struct Case {
        std::u32string chars;
        std::string text;
        std::size_t end;
    } cases[] = {
        {U"", "", 0},
        {U"a\r\nb", "a\nb", 4},
        {U"a\rb", "a\nb", 3},
        {U"ab\r", "ab", 2},
        {U"\r\r", "\n", 1},
        {U"\r", "", 0},
        {U"\r\r\n\r\nx\r", "\n\n\nx", 6},
        {U"\n\r\u00e9", "\n\n\xc3\xa9", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto [t, end] = TI::unpack_nl(c.chars.data(), 0, c.chars.size());
        EXPECT_EQ(bytes(t), c.text);
        EXPECT_EQ(end, c.end);
    }
    // From a start inside the buffer: positions are the buffer's.
    const std::u32string buf = U"xy\rz\r";
    auto [t, end] = TI::unpack_nl(buf.data(), 2, buf.size());
    EXPECT_EQ(bytes(t), "\nz");
    EXPECT_EQ(end, 4u);
}

// A character buffer of four characters: every fill brings at most four, and a CR held back
// for its pair counts as one of the four of the fill that follows it.
TEST(LinePieces, OnePiecePerFillOfTheCharacterBuffer) {
    struct Case {
        const char* name;
        bool crlf;
        std::string input;
        std::vector<Pieces> lines; // then the end of input
    };
    const Case cases[] = {
        // Nothing is pending at the first read: its first piece is empty.
        {"lines across fills", false, "ab\ncdefghij\n", {{"", "ab"}, {"c", "defg", "hij"}}},
        {"a newline pending alone", false, "a\n\n", {{"", "a"}, {""}}},
        {"the newline alone", false, "\n", {{"", ""}}},
        {"characters of every length", false, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" "ab\n",
         {{"", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" "a", "b"}}},
        {"no newline at the end", false, "xy", {{"xy"}}},
        {"CR is data without translation", false, "ab\r\n", {{"", "ab\r"}}},
        {"a newline that starts a fill", false, "abcd\n", {{"", "abcd", ""}}},
        // The CR ending the first fill waits for its LF: the next piece is what it leaves.
        {"a pair cut by a fill", true, "abc\r\nde\r\n", {{"", "abc", ""}, {"de", ""}}},
        {"a pair inside a fill", true, "a\r\nbcdefg\r\n", {{"", "a"}, {"b", "cdef", "g"}}},
        {"a CR at the end of input", true, "abcd\r", {{"abcd", "\r"}}},
        {"a lone CR at the end of input", true, "\r", {{"\r"}}},
        {"a CR before another character", true, "a\rb\n", {{"", "a\nb"}}},
        // The first CR of CR CR LF is a newline of its own, the second makes the pair.
        {"CR CR LF cut by a fill", true, "ab\r\r\ncd\n", {{"", "ab\n", ""}, {"cd", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iotest::TempFile f;
        f.write(c.input);
        Handle h = openFile(f.path, IOMode::ReadMode);
        hSetBuffering(h, BlockBuffering(4));
        if (c.crlf) hSetNewlineMode(h, universalNewlineMode);
        Reader read;
        for (const Pieces& want : c.lines) EXPECT_EQ(read(h), want);
        EXPECT_EQ(iotest::message([&] { read(h); }), f.path + ": hGetLine: end of file");
        EXPECT_EQ(read.calls, c.lines.size()); // the failing read does not call f
        hClose(h);
    }
}

// A fill that fails leaves the line's characters pending: the line read fails, and what was
// decoded before the bad byte is still there for the next read.
TEST(LinePieces, AFailingFillConsumesNothing) {
    iotest::TempFile f;
    f.write("abcdef\xffg\n");
    Handle h = openFile(f.path, IOMode::ReadMode);
    hSetBuffering(h, BlockBuffering(4));
    Reader read;
    EXPECT_EQ(iotest::message([&] { read(h); }), f.path + ": hGetLine: invalid argument (invalid byte sequence)");
    EXPECT_EQ(read.calls, 0u);
    EXPECT_EQ(bytes(qz::Data::Text::IO::hGetChunk(h)), "abcdef");
    hClose(h);
}

// A line far longer than the character buffer of 2048 characters comes in pieces of 2048,
// the first being what was left of the fill that ended the line before; the lazy reader's
// chunks are those pieces.
TEST(LinePieces, ALongLineComesInPiecesOfTheBuffer) {
    iotest::TempFile f;
    f.write("ab\n" + std::string(70000, 'x') + "\xc3\xa9z\n\xe2\x82\xac");
    Pieces longLine{std::string(2045, 'x')};
    for (int i = 0; i < 33; ++i) longLine.push_back(std::string(2048, 'x'));
    longLine.push_back(std::string(371, 'x') + "\xc3\xa9z");
    Handle h = openFile(f.path, IOMode::ReadMode);
    Reader read;
    EXPECT_EQ(read(h), (Pieces{"", "ab"}));
    EXPECT_EQ(read(h), longLine);
    EXPECT_EQ(read(h), (Pieces{"\xe2\x82\xac"}));
    EXPECT_EQ(iotest::message([&] { read(h); }), f.path + ": hGetLine: end of file");
    EXPECT_EQ(read.calls, 3u);
    hClose(h);

    h = openFile(f.path, IOMode::ReadMode);
    namespace LIO = qz::Data::Text::Lazy::IO;
    auto chunks = [](const qz::Data::Text::Internal::Lazy::Text& t) {
        Pieces out;
        for (const auto* cur = &t; cur->isChunk(); cur = &cur->rest()) out.push_back(bytes(cur->chunk()));
        return out;
    };
    EXPECT_EQ(chunks(LIO::hGetLine(h)), Pieces{"ab"});
    EXPECT_EQ(chunks(LIO::hGetLine(h)), longLine);
    hClose(h);
}

// CRLF mode: the buffer holds a, b, c, CR and the next device read delivers LF, d, e, f, LF.
// The line is a, b, c followed by the empty piece that the CR left, and the buffer goes on at
// d, e, f, LF; a line that the end of input cuts after a CR keeps the CR as its last piece.
// readChunk on the locked state: all that is pending after a fill; a held-back CR is moved to
// the front and completed by the next fill; at the end the fill's end-of-file error propagates.
TEST(LinePieces, ReadChunkOnTheLockedState) {
    iotest::TempFile f;
    f.write("abc\r\nd");
    Handle h = openFile(f.path, IOMode::ReadMode);
    hSetBuffering(h, BlockBuffering(4));
    hSetNewlineMode(h, universalNewlineMode);
    auto chunk = [&] { return bytes(qz::System::IO::Internals::wantReadableHandle("t", h, [](HandleState& s) { return TI::readChunk(s); })); };
    EXPECT_EQ(chunk(), "abc"); // the CR waits
    EXPECT_EQ(chunk(), "\nd");
    EXPECT_EQ(iotest::message([&] { chunk(); }), f.path + ": hGetChunk: end of file");
    hClose(h);
}

TEST(LinePieces, CrlfPairSplitBetweenDeviceReads) {
    iotest::Pipe p;
    ::fcntl(p.fds[0], F_SETFL, 0);
    const std::string name = "/dev/fd/" + std::to_string(p.fds[0]);
    Handle h = openFile(name, IOMode::ReadMode);
    hSetNewlineMode(h, universalNewlineMode);
    ASSERT_EQ(::write(p.fds[1], "zabc\r", 5), 5);
    EXPECT_EQ(hGetChar(h), U'z'); // one device read: a, b, c, CR stay in the buffer
    ASSERT_EQ(::write(p.fds[1], "\ndef\n", 5), 5);
    Reader read;
    EXPECT_EQ(read(h), (Pieces{"abc", ""}));
    EXPECT_EQ(read(h), Pieces{"def"}); // pending whole: no device read, one piece
    ASSERT_EQ(::write(p.fds[1], "x\r", 2), 2);
    ::close(p.fds[1]);
    p.fds[1] = -1;
    EXPECT_EQ(read(h), (Pieces{"x", "\r"}));
    EXPECT_EQ(iotest::message([&] { read(h); }), name + ": hGetLine: end of file");
    EXPECT_EQ(read.calls, 3u);
    hClose(h);
}

} // namespace line_pieces_test_cpp
