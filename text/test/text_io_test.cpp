// Text input and output on real files, pipes and the standard streams of a child process.
#include "Data/Text.hpp"
#include "Data/Text/Encoding/Error.hpp"
#include "Data/Text/IO.hpp"
#include "Data/Text/IO/Utf8.hpp"
#include "Data/Text/Internal/IO.hpp"
#include "Data/Text/Lazy/IO.hpp"
#include "System/IO.hpp"
#include "System/IO/Internals.hpp"
#include "Data/Text/Array.hpp"
#include "io_test_util.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace text_io_test_cpp {

namespace {

using namespace qz;
using namespace qz::System::IO;
namespace TIO = qz::Data::Text::IO;
namespace TLIO = qz::Data::Text::Lazy::IO;
namespace U8 = qz::Data::Text::IO::Utf8;
using qz::Data::Text::Internal::Text;

Text T(const std::u32string& s) { return qz::Data::Text::Internal::pack(s); }
Text T8(const std::string& s) { return qz::Data::Text::Internal::pack(std::u32string(s.begin(), s.end())); }
// The text of UTF-8 bytes, copied as they are.
Text fromBytes(const std::string& b) {
    return Text(qz::Data::Text::Array::run([&] {
                    auto m = qz::Data::Text::Array::new_(qz::Int(b.size()));
                    std::memcpy(m.data(), b.data(), b.size());
                    return m;
                }),
                0, qz::Int(b.size()));
}
std::string bytes(const Text& t) { return std::string(reinterpret_cast<const char*>(t.array.data() + t.offset), std::size_t(t.length)); }

using iotest::message;
using iotest::Pipe;
using iotest::TempFile;

TEST(TextIO, FilesRoundTrip) {
    TempFile f;
    const Text t = T(U"h\u00e9llo \u20ac \U0001F600\nline two\n");
    TIO::writeFile(f.path, t);
    EXPECT_EQ(f.contents(), bytes(t));
    EXPECT_TRUE(TIO::readFile(f.path) == t);
    TIO::appendFile(f.path, T8("more"));
    EXPECT_EQ(f.contents(), bytes(t) + "more");
    U8::writeFile(f.path, t);
    EXPECT_TRUE(U8::readFile(f.path) == t);
    U8::appendFile(f.path, T8("!"));
    EXPECT_EQ(f.contents(), bytes(t) + "!");
    EXPECT_EQ(message([] { TIO::readFile("/nonexistent/qz/x"); }),
              "/nonexistent/qz/x: openFile: does not exist (No such file or directory)");
}

TEST(TextIO, ContentsLargerThanBuffers) {
    TempFile f;
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + " \xc3\xa9\n";
    f.write(big);
    EXPECT_EQ(bytes(TIO::readFile(f.path)), big);
    // The character path (another UTF-8 object, CRLF input) gives the same text.
    Handle h = openFile(f.path, IOMode::ReadMode);
    hSetEncoding(h, mkTextEncoding("UTF-8"));
    hSetNewlineMode(h, universalNewlineMode);
    EXPECT_EQ(bytes(TIO::hGetContents(h)), big);
    EXPECT_TRUE(hIsClosed(h));
    // Line by line.
    h = openFile(f.path, IOMode::ReadMode);
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(bytes(TIO::hGetLine(h)), "line " + std::to_string(i) + " \xc3\xa9");
    EXPECT_EQ(message([&] { TIO::hGetLine(h); }), f.path + ": hGetLine: end of file");
    hClose(h);
}

// Lines of every length up to a few hundred bytes, ASCII or not, falling on every side of
// the byte buffer's end, lines longer than the buffer, and a bad byte in a line.
TEST(TextIO, LinesAcrossAndBeyondTheBuffer) {
    TempFile f;
    std::vector<std::string> lines;
    for (int k = 0; lines.size() < 2500; ++k) {
        std::string l(std::size_t((k * 37) % 301), char('a' + k % 26));
        if (k % 3 == 0 && !l.empty()) l.replace(std::size_t(k) % l.size(), 1, "\xc3\xa9");
        if (k % 5 == 0) l += "\xe2\x82\xac";
        lines.push_back(l);
    }
    for (std::size_t len : {32767u, 32768u, 32769u, 70000u}) {
        lines.push_back(std::string(len, 'x'));
        lines.push_back(std::string(len - 2, 'y') + "\xc3\xa9");
    }
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    all += "no newline at the end \xf0\x9f\x98\x80";
    f.write(all);
    Handle h = openFile(f.path, IOMode::ReadMode);
    for (std::size_t k = 0; k < lines.size(); ++k) ASSERT_EQ(bytes(TIO::hGetLine(h)), lines[k]) << k;
    EXPECT_EQ(bytes(TIO::hGetLine(h)), "no newline at the end \xf0\x9f\x98\x80");
    EXPECT_EQ(message([&] { TIO::hGetLine(h); }), f.path + ": hGetLine: end of file");
    hClose(h);
    // A bad byte fails its line, wherever it lies, and consumes nothing: the next read meets
    // it again, as the lazy reader and the line pieces do.
    for (std::size_t at : {0u, 5u, 15u, 16u, 17u, 40u}) {
        std::string bad(41, 'b');
        bad[at] = '\xff';
        f.write("ok\n" + bad + "\nafter\n");
        h = openFile(f.path, IOMode::ReadMode);
        EXPECT_EQ(bytes(TIO::hGetLine(h)), "ok");
        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(message([&] { TIO::hGetLine(h); }), f.path + ": hGetLine: invalid argument (invalid byte sequence)") << at;
        EXPECT_EQ(message([&] { TLIO::hGetLine(h); }), f.path + ": hGetLine: invalid argument (invalid byte sequence)") << at;
        hClose(h);
    }
}

// CRLF input mode line by line: pairs, lone CRs and CR CR LF, with pairs cut by the end of
// the byte buffer; every line as the whole input read in LF mode and translated gives it.
TEST(TextIO, CrlfLinesAcrossTheBuffer) {
    TempFile f;
    std::string all;
    std::vector<std::string> want;
    for (int k = 0; all.size() < 200000; ++k) {
        std::string l(std::size_t((k * 53) % 211), char('a' + k % 26));
        if (k % 4 == 1 && !l.empty()) l[std::size_t(k) % l.size()] = '\r';
        if (k % 6 == 2) l += "\xc3\xa9";
        if (k % 9 == 3) l += "\r"; // CR CR LF: the first CR is a newline of its own
        all += l + (k % 2 ? "\r\n" : "\n");
        // A CR just before a bare LF makes the pair itself; any other CR reads as LF.
        std::string w = k % 2 == 0 && !l.empty() && l.back() == '\r' ? l.substr(0, l.size() - 1) : l;
        std::replace(w.begin(), w.end(), '\r', '\n');
        want.push_back(w);
    }
    f.write(all);
    Handle h = openFile(f.path, IOMode::ReadMode);
    hSetNewlineMode(h, universalNewlineMode);
    for (std::size_t k = 0; k < want.size(); ++k) ASSERT_EQ(bytes(TIO::hGetLine(h)), want[k]) << k;
    EXPECT_EQ(message([&] { TIO::hGetLine(h); }), f.path + ": hGetLine: end of file");
    hClose(h);
    // A pair whose CR ends the first read of the buffer, and lines longer than the buffer.
    for (std::size_t len : {32767u, 32768u, 40000u, 70001u}) {
        std::string cut(len, 'x');
        cut[len / 2] = '\r';
        f.write(cut + "\r\nnext\r\n" + cut + "\r");
        h = openFile(f.path, IOMode::ReadMode);
        hSetNewlineMode(h, universalNewlineMode);
        std::string cutLf = cut;
        cutLf[len / 2] = '\n';
        EXPECT_EQ(bytes(TIO::hGetLine(h)), cutLf) << len;
        EXPECT_EQ(bytes(TIO::hGetLine(h)), "next") << len;
        EXPECT_EQ(bytes(TIO::hGetLine(h)), cutLf + "\r") << len; // the last CR, held back, stays
        EXPECT_EQ(message([&] { TIO::hGetLine(h); }), f.path + ": hGetLine: end of file");
        hClose(h);
    }
    // A bad byte fails in CRLF mode too, after the lines before it.
    f.write("ok\r\nb\xff" "d\r\n");
    h = openFile(f.path, IOMode::ReadMode);
    hSetNewlineMode(h, universalNewlineMode);
    EXPECT_EQ(bytes(TIO::hGetLine(h)), "ok");
    for (int again = 0; again < 2; ++again)
        EXPECT_EQ(message([&] { TIO::hGetLine(h); }), f.path + ": hGetLine: invalid argument (invalid byte sequence)");
    hClose(h);
}

TEST(TextIO, CrlfInput) {
    TempFile f;
    f.write("a\r\nb\rc\r\n\r\nlast\r");
    Handle h = openFile(f.path, IOMode::ReadMode);
    hSetNewlineMode(h, universalNewlineMode);
    // A CR not followed by LF reads as LF too (inside the line: only LF ends a line).
    EXPECT_EQ(bytes(TIO::hGetLine(h)), "a");
    EXPECT_EQ(bytes(TIO::hGetLine(h)), "b\nc");
    EXPECT_EQ(bytes(TIO::hGetLine(h)), "");
    EXPECT_EQ(bytes(TIO::hGetLine(h)), "last\r");
    EXPECT_THROW(TIO::hGetLine(h), IOException);
    hClose(h);
    h = openFile(f.path, IOMode::ReadMode);
    hSetNewlineMode(h, universalNewlineMode);
    EXPECT_EQ(bytes(TIO::hGetContents(h)), "a\nb\nc\n\nlast\r");
    // Without translation CR is an ordinary character.
    h = openFile(f.path, IOMode::ReadMode);
    EXPECT_EQ(bytes(TIO::hGetLine(h)), "a\r");
    EXPECT_EQ(bytes(TIO::hGetContents(h)), "b\rc\r\n\r\nlast\r");
}

TEST(TextIO, CrlfSplitAcrossReads) {
    Pipe p;
    Handle r = openFile("/dev/fd/" + std::to_string(p.fds[0]), IOMode::ReadMode);
    ::fcntl(p.fds[0], F_SETFL, 0);
    hSetNewlineMode(r, universalNewlineMode);
    ASSERT_EQ(::write(p.fds[1], "abc\r", 4), 4);
    EXPECT_EQ(bytes(TIO::hGetChunk(r)), "abc"); // the CR waits for what follows
    ASSERT_EQ(::write(p.fds[1], "\ndef\n", 5), 5);
    EXPECT_EQ(bytes(TIO::hGetLine(r)), "");
    EXPECT_EQ(bytes(TIO::hGetLine(r)), "def");
    ASSERT_EQ(::write(p.fds[1], "x\r", 2), 2);
    ::close(p.fds[1]);
    p.fds[1] = -1;
    EXPECT_EQ(bytes(TIO::hGetChunk(r)), "x");
    EXPECT_EQ(bytes(TIO::hGetChunk(r)), "\r");
    EXPECT_EQ(bytes(TIO::hGetChunk(r)), "");
    EXPECT_EQ(bytes(TIO::hGetChunk(r)), "");
    hClose(r);
}

TEST(TextIO, OutputNewlineModesAndBuffering) {
    for (BufferMode mode : {NoBuffering(), LineBuffering(), BlockBuffering(), BlockBuffering(3)}) {
        TempFile f;
        Handle h = openFile(f.path, IOMode::WriteMode);
        hSetBuffering(h, mode);
        hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
        TIO::hPutStr(h, T(U"a\nb\u00e9\n"));
        TIO::hPutStrLn(h, T8(""));
        TIO::hPutStrLn(h, T8("xy"));
        hClose(h);
        EXPECT_EQ(f.contents(), "a\r\nb\xc3\xa9\r\n\r\nxy\r\n") << int(mode.kind);
    }
}

// Latin-1 bytes as UTF-8.
std::string latin1ToUtf8(const std::string& b) {
    std::string r;
    for (unsigned char c : b) {
        if (c < 0x80) {
            r += char(c);
        } else {
            r += char(0xC0 | (c >> 6));
            r += char(0x80 | (c & 0x3F));
        }
    }
    return r;
}

// Block-buffered CRLF output of UTF-8 text leaves the device where buffers of characters
// would: compared with the Latin-1 encoding (which takes the character path) on the same
// characters, after every call, for buffer sizes that put a boundary everywhere, including
// between the CR and LF of a pair, and with output pending from an earlier call.
TEST(TextIO, CrlfBlockOutputFlushesLikeCharacterBuffers) {
    const std::u32string alphabet = U"ab\n\u00e9c\n\nd\u00ff";
    for (Int size : {2, 3, 4, 5, 16, 17, 33, 100}) {
        for (std::size_t len : {0u, 1u, 2u, 15u, 31u, 32u, 33u, 47u, 64u, 65u, 130u, 300u}) {
            for (std::size_t shift = 0; shift < 3; ++shift) {
                std::u32string chars;
                for (std::size_t k = 0; k < len; ++k) chars += alphabet[(k * 7 + shift + k / 5) % alphabet.size()];
                const Text t = T(chars);
                Pipe pu, pl;
                Handle hu = pu.writer(), hl = pl.writer();
                for (const auto& [h, enc] : {std::pair{hu, utf8()}, std::pair{hl, latin1()}}) {
                    hSetEncoding(h, enc);
                    hSetBuffering(h, BlockBuffering(size));
                    hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
                }
                const std::string where = "size " + std::to_string(size) + " len " + std::to_string(len) + " shift " + std::to_string(shift);
                for (int round = 0; round < 3; ++round) {
                    TIO::hPutStr(hu, t);
                    TIO::hPutStr(hl, t);
                    ASSERT_EQ(pu.drain(), latin1ToUtf8(pl.drain())) << where << " round " << round;
                    TIO::hPutStrLn(hu, t);
                    TIO::hPutStrLn(hl, t);
                    ASSERT_EQ(pu.drain(), latin1ToUtf8(pl.drain())) << where << " round " << round;
                }
                hClose(hu);
                hClose(hl);
                ASSERT_EQ(pu.drain(), latin1ToUtf8(pl.drain())) << where;
            }
        }
    }
}

// The same for characters of three and four bytes, against a model of the buffers, and for
// texts far larger than the byte buffer, whose CRLF pairs fall on every side of its end.
TEST(TextIO, CrlfBlockOutputOfLongCharactersAndLargeTexts) {
    const std::u32string chars = U"\u20ac\n\U0001F600x\n\n\u4e2d";
    std::u32string s;
    for (int k = 0; k < 200; ++k) s += chars[(k * 5 + k / 3) % chars.size()];
    const Text t = T(s);
    std::string crlf;
    for (unsigned char c : bytes(t)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, char(c));
    for (Int size : {2, 3, 7, 64}) {
        // The characters before the last boundary go out; a boundary comes where a buffer is
        // full and another character follows.
        std::size_t n = 0, flushed = 0;
        for (std::size_t k = 0; k < s.size(); ++k) {
            const bool nl = s[k] == U'\n';
            if (nl ? Int(n) + 1 >= size : Int(n) >= size) {
                flushed = k;
                n = 0;
            }
            n += nl ? 2 : 1;
        }
        std::string expect;
        for (unsigned char c : bytes(T(s.substr(0, flushed)))) expect += c == '\n' ? std::string("\r\n") : std::string(1, char(c));
        Pipe p;
        Handle h = p.writer();
        hSetBuffering(h, BlockBuffering(size));
        hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
        TIO::hPutStr(h, t);
        EXPECT_EQ(p.drain(), expect) << size;
        hClose(h);
        EXPECT_EQ(expect + p.drain(), crlf) << size;
    }
    // Large texts through a file, with the default buffers and with a round-trip encoding.
    std::string big, bigCrlf;
    for (int i = 0; big.size() < 300000; ++i) {
        std::string line = std::string(std::size_t(i % 70), 'x') + "\xc3\xa9" + std::to_string(i) + "\n";
        big += line;
        line.pop_back();
        bigCrlf += line + "\r\n";
    }
    for (const char* enc : {"UTF-8", "UTF-8//ROUNDTRIP"}) {
        for (BufferMode mode : {BlockBuffering(), BlockBuffering(100000), BlockBuffering(5)}) {
            TempFile f;
            Handle h = openFile(f.path, IOMode::WriteMode);
            hSetEncoding(h, mkTextEncoding(enc));
            hSetBuffering(h, mode);
            hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
            TIO::hPutStr(h, T8("head\n"));
            const Text text = fromBytes(big);
            TIO::hPutStr(h, text);
            TIO::hPutStrLn(h, text);
            hClose(h);
            EXPECT_EQ(f.contents(), "head\r\n" + bigCrlf + bigCrlf + "\r\n") << enc;
        }
    }
    // Output that outgrows the text's own size many times (newlines only) and a text larger
    // than the translation buffer: the pairs fall on its ends too.
    for (std::size_t n : {std::size_t(100000), std::size_t(2500000)}) {
        std::string in, want;
        for (std::size_t i = 0; in.size() < n; ++i) {
            const std::string piece = n < 1000000 ? std::string("\n") : std::string(i % 50, 'z') + "\n";
            in += piece;
            want += piece.substr(0, piece.size() - 1) + "\r\n";
        }
        TempFile f;
        Handle h = openFile(f.path, IOMode::WriteMode);
        hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
        TIO::hPutStr(h, T8("<"));
        TIO::hPutStr(h, fromBytes(in));
        hClose(h);
        EXPECT_EQ(f.contents(), "<" + want) << n;
    }
}

TEST(TextIO, LineBufferingFlushesAtNewlines) {
    Pipe p;
    Handle h = p.writer();
    hSetBuffering(h, LineBuffering());
    hSetEncoding(h, mkTextEncoding("utf-8")); // the character path
    TIO::hPutStr(h, T8("one\ntw"));
    EXPECT_EQ(p.drain(), "one\n");
    TIO::hPutStrLn(h, T8("o"));
    EXPECT_EQ(p.drain(), "two\n");
    // Block buffering of 4 characters: full buffers go out, the rest waits.
    hSetBuffering(h, BlockBuffering(4));
    TIO::hPutStr(h, T8("abcdef"));
    EXPECT_EQ(p.drain(), "abcd");
    hFlush(h);
    EXPECT_EQ(p.drain(), "ef");
    // The direct path under block buffering waits for a flush.
    hSetEncoding(h, utf8());
    hSetBuffering(h, BlockBuffering());
    TIO::hPutStr(h, T8("direct"));
    EXPECT_EQ(p.drain(), "");
    hClose(h);
    EXPECT_EQ(p.drain(), "direct");
}

TEST(TextIO, SpareBuffersAreReused) {
    TempFile f;
    Handle h = openFile(f.path, IOMode::WriteMode);
    hSetEncoding(h, mkTextEncoding("UTF-8"));
    TIO::hPutStr(h, T8("a"));
    const char32_t* first = h.state().spareBuffers.at(0).raw.get();
    TIO::hPutStr(h, T8("b"));
    EXPECT_EQ(h.state().spareBuffers.size(), 1u);
    EXPECT_EQ(h.state().spareBuffers.at(0).raw.get(), first);
    // The byte path drops the one it takes, and a later character write makes a new one.
    hSetEncoding(h, utf8());
    TIO::hPutStr(h, T8("c"));
    EXPECT_TRUE(h.state().spareBuffers.empty());
    hSetEncoding(h, mkTextEncoding("UTF-8"));
    TIO::hPutStrLn(h, T8("d"));
    EXPECT_EQ(h.state().spareBuffers.size(), 1u);
    hSetEncoding(h, utf8());
    TIO::hPutStrLn(h, T8("e"));
    EXPECT_TRUE(h.state().spareBuffers.empty());
    // No buffering has no character buffer: the spare list is left alone.
    hSetEncoding(h, mkTextEncoding("UTF-8"));
    TIO::hPutStr(h, T8("f"));
    hSetBuffering(h, NoBuffering());
    hSetEncoding(h, utf8());
    TIO::hPutStr(h, T8("g"));
    EXPECT_EQ(h.state().spareBuffers.size(), 1u);
    hClose(h);
    EXPECT_EQ(f.contents(), "abcd\ne\nfg");
}

TEST(TextIO, Encodings) {
    TempFile f;
    Handle h = openFile(f.path, IOMode::WriteMode);
    hSetEncoding(h, latin1());
    TIO::hPutStr(h, T(U"caf\u00e9"));
    hFlush(h);
    EXPECT_EQ(f.contents(), "caf\xe9");
    EXPECT_EQ(message([&] { TIO::hPutStr(h, T(U"\u20ac")); }),
              f.path + ": commitAndReleaseBuffer: invalid argument (cannot encode character '\\8364')");
    hClose(h);
    h = openFile(f.path, IOMode::ReadMode);
    hSetEncoding(h, latin1());
    EXPECT_TRUE(TIO::hGetContents(h) == T(U"caf\u00e9"));
    // Invalid UTF-8 is an error on both paths; the round-trip decoder's lone surrogates
    // become U+FFFD in a text.
    f.write("ok\xff\n");
    EXPECT_EQ(message([&] { TIO::readFile(f.path); }), f.path + ": hGetContents: invalid argument (invalid byte sequence)");
    h = openFile(f.path, IOMode::ReadMode);
    hSetNewlineMode(h, universalNewlineMode);
    EXPECT_EQ(message([&] { TIO::hGetContents(h); }), f.path + ": hGetContents: invalid argument (invalid byte sequence)");
    hClose(h);
    h = openFile(f.path, IOMode::ReadMode);
    hSetEncoding(h, mkTextEncoding("UTF-8//ROUNDTRIP"));
    EXPECT_TRUE(TIO::hGetLine(h) == T(U"ok\uFFFD"));
    hClose(h);
    EXPECT_EQ(message([] { mkTextEncoding("EBCDIC"); }), "mkTextEncoding: invalid argument (unknown encoding:EBCDIC)");
}

// After a line has been read, the handle's position is just past it in every encoding:
// characters decoded ahead of the reader are given back to writes, positions and byte reads.
TEST(TextIO, PositionAfterALineIsTheLinesEnd) {
    struct Case {
        const char* name;
        TextEncodingRef enc; // null: binary mode
        std::string first, rest;
    };
    const Case cases[] = {
        {"UTF-8", utf8(), "h\xc3\xa9llo", "w\xc3\xb6rld \xe2\x82\xac\xf0\x9f\x98\x80\n"},
        {"UTF-8, not the fast path's object", mkTextEncoding("UTF-8"), "h\xc3\xa9llo", "w\xc3\xb6rld \xe2\x82\xac\n"},
        {"Latin-1", latin1(), "h\xe9llo", "w\xf6rld\xff\n"},
        {"ASCII", ascii(), "hello", "world\n"},
        {"UTF-8//ROUNDTRIP", mkTextEncoding("UTF-8//ROUNDTRIP"), "h\xffllo", "w\xc3\xb6r\xfe\xc3ld\n"},
        {"binary", nullptr, "h\xe9llo", "w\xf6rld\x80\n"},
    };
    for (const Case& c : cases) {
        for (const NewlineMode nl : {noNewlineTranslation, universalNewlineMode}) {
            SCOPED_TRACE(std::string(c.name) + (nl == universalNewlineMode ? ", CRLF input" : ""));
            TempFile f;
            const std::string eol = nl == universalNewlineMode ? "\r\n" : "\n";
            const std::string head = c.first + eol;
            Text line;
            auto open = [&] {
                f.write(head + c.rest);
                Handle h = openFile(f.path, IOMode::ReadWriteMode);
                if (c.enc) hSetEncoding(h, c.enc);
                else hSetBinaryMode(h, true);
                hSetNewlineMode(h, nl);
                line = TIO::hGetLine(h);
                return h;
            };
            // A write overwrites what follows the line.
            Handle h = open();
            TIO::hPutStr(h, T8("W"));
            hClose(h);
            EXPECT_EQ(f.contents(), head + "W" + c.rest.substr(1));
            // The position, and byte reads, start there.
            h = open();
            EXPECT_EQ(hTell(h), Int(head.size()));
            std::string got(c.rest.size() + 1, '\0');
            EXPECT_EQ(hGetBuf(h, got.data(), Int(got.size())), Int(c.rest.size()));
            EXPECT_EQ(got.substr(0, c.rest.size()), c.rest);
            hClose(h);
            // A relative seek counts from there; an absolute one reads nothing decoded before.
            h = open();
            hSeek(h, SeekMode::RelativeSeek, -1);
            EXPECT_EQ(hGetChar(h), U'\n');
            hSeek(h, SeekMode::AbsoluteSeek, 0);
            EXPECT_TRUE(TIO::hGetLine(h) == line);
            hClose(h);
        }
    }
    // After single characters too, and with pending output written where reading stopped.
    TempFile f;
    f.write("ab\xc3\xa9" "cd");
    Handle h = openFile(f.path, IOMode::ReadWriteMode);
    EXPECT_EQ(hGetChar(h), U'a');
    EXPECT_EQ(hTell(h), 1);
    hPutChar(h, U'B');
    EXPECT_EQ(hTell(h), 2);
    EXPECT_EQ(hGetChar(h), U'\u00e9');
    TIO::hPutStr(h, T8("C"));
    hClose(h);
    EXPECT_EQ(f.contents(), "aB\xc3\xa9" "Cd");
}

TEST(TextIO, ClosedAndSemiClosedHandles) {
    TempFile f;
    f.write("x\n");
    Handle h = openFile(f.path, IOMode::ReadMode);
    EXPECT_TRUE(TIO::hGetContents(h) == T8("x\n"));
    EXPECT_EQ(message([&] { TIO::hGetLine(h); }), f.path + ": hGetLine: illegal operation (handle is closed)");
    EXPECT_EQ(message([&] { TIO::hPutStr(h, T8("a")); }), f.path + ": hPutStr: illegal operation (handle is closed)");
    EXPECT_EQ(message([&] { TIO::hPutStrLn(h, T8("a")); }), f.path + ": hPutStr: illegal operation (handle is closed)");
    h = openFile(f.path, IOMode::ReadMode);
    EXPECT_EQ(message([&] { TIO::hPutStr(h, T8("a")); }), f.path + ": hPutStr: illegal operation (handle is not open for writing)");
    {
        std::lock_guard g(h.state().lock);
        Internals::hSemiClose(h.state());
    }
    EXPECT_EQ(message([&] { TIO::hGetChunk(h); }), f.path + ": hGetChunk: illegal operation (handle is semi-closed)");
    hClose(h);
    EXPECT_TRUE(hIsClosed(h));
    // At end of input hGetContents gives the empty text and still closes.
    f.write("");
    h = openFile(f.path, IOMode::ReadMode);
    EXPECT_EQ(TIO::hGetContents(h).length, 0);
    EXPECT_TRUE(hIsClosed(h));
}

TEST(TextIO, Utf8Module) {
    TempFile f;
    Handle h = openFile(f.path, IOMode::WriteMode);
    hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
    hSetEncoding(h, latin1());
    U8::hPutStr(h, T8(""));
    U8::hPutStrLn(h, T8(""));
    U8::hPutStrLn(h, T(U"\u20ac"));
    hClose(h);
    EXPECT_EQ(f.contents(), "\n\xe2\x82\xac\n");
    h = openFile(f.path, IOMode::ReadMode);
    EXPECT_EQ(U8::hGetLine(h).length, 0);
    EXPECT_TRUE(U8::hGetLine(h) == T(U"\u20ac"));
    EXPECT_THROW(U8::hGetLine(h), IOException);
    hClose(h);
    // hGetContents reads the bytes as UTF-8 whatever the handle's encoding, and closes it.
    f.write("a\r\n\xe2\x82\xac");
    h = openFile(f.path, IOMode::ReadMode);
    hSetEncoding(h, latin1());
    EXPECT_TRUE(U8::hGetContents(h) == T(U"a\r\n\u20ac"));
    EXPECT_TRUE(hIsClosed(h));
    f.write("\xff rest");
    try {
        U8::readFile(f.path);
        FAIL();
    } catch (const qz::Data::Text::Encoding::Error::UnicodeException& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot decode byte '\\xff': Data.Text.Encoding: Invalid UTF-8 stream");
    }
}

using iotest::inChild;

TEST(TextIO, StandardStreams) {
    TempFile in, out;
    in.write("first line\nsecond\nthird\n");
    int ifd = ::open(in.path.c_str(), O_RDONLY), ofd = ::open(out.path.c_str(), O_WRONLY | O_TRUNC);
    EXPECT_EQ(inChild(ifd, ofd, [] {
        Text l = TIO::getLine();
        TIO::putStrLn(l);
        TIO::interact([](const Text& t) { return qz::Data::Text::append(T8("rest="), t); });
    }), 0);
    EXPECT_EQ(out.contents(), "first line\nrest=second\nthird\n");
    ::lseek(ifd, 0, SEEK_SET);
    ::ftruncate(ofd, 0);
    ::lseek(ofd, 0, SEEK_SET);
    EXPECT_EQ(inChild(ifd, ofd, [] {
        U8::putStr(U8::getLine());
        U8::putStrLn(T8("|"));
        U8::interact([](const Text& t) { return t; });
    }), 0);
    EXPECT_EQ(out.contents(), "first line|\nsecond\nthird\n");
    // The whole of standard input, read by each module's getContents after a line of the other's.
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string out;
    };
    const Case cases[] = {
        {"text", [] { TIO::putStr(TIO::getLine()); TIO::putStr(T8("|")); TIO::putStr(TIO::getContents()); }, "first line|second\nthird\n"},
        {"utf8", [] { U8::putStrLn(U8::getContents()); }, "first line\nsecond\nthird\n\n"},
        {"utf8 then text", [] { TIO::putStrLn(U8::getLine()); TIO::putStr(U8::getContents()); }, "first line\nsecond\nthird\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::lseek(ifd, 0, SEEK_SET);
        ::ftruncate(ofd, 0);
        ::lseek(ofd, 0, SEEK_SET);
        EXPECT_EQ(inChild(ifd, ofd, c.body), 0);
        EXPECT_EQ(out.contents(), c.out);
    }
    ::close(ifd);
    ::close(ofd);
}

} // namespace

}  // namespace text_io_test_cpp
