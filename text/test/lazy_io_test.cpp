// Lazy text input and output on real files, pipes and the standard streams of a child process.
#include "Data/Text/IO.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/IO.hpp"
#include "System/IO.hpp"
#include "System/IO/Internals.hpp"
#include "io_test_util.hpp"
#include "lazy_text_util.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace lazy_io_test_cpp {

using namespace qz::System::IO;
namespace LIO = qz::Data::Text::Lazy::IO;
using iotest::inChild;
using iotest::message;
using iotest::TempFile;
using lazy_text_test::chunkBytes;
using lazy_text_test::chunks;
using lazy_text_test::utf8;
using LText = qz::Data::Text::Lazy::Text;
using Chunks = std::vector<std::string>;

namespace {

// A pipe read through a text-mode handle; the test writes the other end by hand, so each
// fill of the handle takes exactly what was written before it.
struct FeedPipe {
    int w = -1;
    Handle h;
    static Handle open(int& w) {
        int fds[2];
        if (::pipe(fds) != 0) std::abort();
        w = fds[1];
        return fdToHandle_(fds[0], IODeviceType::Stream, false, "<pipe>", IOMode::ReadMode, false);
    }
    FeedPipe() : h(open(w)) {}
    ~FeedPipe() { end(); }
    void feed(const std::string& s) const {
        if (::write(w, s.data(), s.size()) != ssize_t(s.size())) std::abort();
    }
    void end() {
        if (w >= 0) ::close(w);
        w = -1;
    }
};

// The text read to its end.
Chunks walk(const LText& t) { return chunkBytes(t); }

} // namespace

TEST(LazyIO, EmptyFileAndWholeFiles) {
    TempFile f;
    Handle h = openFile(f.path, IOMode::ReadMode);
    LText t = LIO::hGetContents(h);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(hIsClosed(h)); // the first fill, made at the call, met the end
    std::string big;
    for (int i = 0; i < 30000; ++i) big += "line " + std::to_string(i) + " \xc3\xa9\n";
    f.write(big);
    LText r = LIO::readFile(f.path);
    EXPECT_EQ(utf8(r), big);
    EXPECT_GT(lazy_text_test::chunkSizes(r).size(), 1u);
    EXPECT_EQ(message([] { LIO::readFile("/nonexistent/qz/x"); }),
              "/nonexistent/qz/x: openFile: does not exist (No such file or directory)");
}

TEST(LazyIO, NewlineModes) {
    struct Case {
        const char* name;
        std::string file;
        NewlineMode mode;
        Chunks text;
    } cases[] = {
        {"crlf pair", "a\r\nb", universalNewlineMode, {"a\nb"}},
        {"lone cr at the end, crlf", "ab\r", universalNewlineMode, {"ab", "\r"}},
        {"lone cr alone, crlf", "\r", universalNewlineMode, {"\r"}},
        {"cr at the end, lf", "ab\r", noNewlineTranslation, {"ab\r"}},
        {"cr inside, crlf", "a\rb\r\r\n", universalNewlineMode, {"a\nb\n\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile f;
        f.write(c.file);
        Handle h = openFile(f.path, IOMode::ReadMode);
        hSetNewlineMode(h, c.mode);
        EXPECT_EQ(walk(LIO::hGetContents(h)), c.text);
        EXPECT_TRUE(hIsClosed(h));
    }
}

// One fill per chunk: a carriage return at the end of a fill waits for the next one.
TEST(LazyIO, CarriageReturnHeldBackAcrossAFill) {
    FeedPipe p;
    hSetNewlineMode(p.h, universalNewlineMode);
    p.feed("ab\r");
    LText t = LIO::hGetContents(p.h);
    EXPECT_EQ(std::string(t.chunk().view()), "ab");
    EXPECT_FALSE(t.restIsEvaluated());
    p.feed("\ncd\r");
    const LText& t2 = t.rest();
    EXPECT_EQ(std::string(t2.chunk().view()), "\ncd");
    p.end();
    EXPECT_EQ(walk(t2), (Chunks{"\ncd", "\r"}));
    EXPECT_TRUE(hIsClosed(p.h));
    // Demanding again reads nothing.
    EXPECT_EQ(walk(t), (Chunks{"ab", "\ncd", "\r"}));
}

// A UTF-8 character cut by the end of a read waits for the next read; one that the input
// ends inside, or a byte that begins none, is reported as the character path reports it.
TEST(LazyIO, CharacterCutByARead) {
    FeedPipe p;
    p.feed("a\xC3");
    LText t = LIO::hGetContents(p.h);
    EXPECT_EQ(std::string(t.chunk().view()), "a");
    p.feed("\xA9" "b\xE2\x82");
    EXPECT_EQ(std::string(t.rest().chunk().view()), "\xC3\xA9" "b");
    p.feed("\xAC");
    p.end();
    EXPECT_EQ(walk(t), (Chunks{"a", "\xC3\xA9" "b", "\xE2\x82\xAC"}));
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {{"cut by the end", "ok\xE2\x82"}, {"bad byte", "ok\xFF"}, {"bad second byte", "ok\xE2\x41"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile f;
        f.write(c.bytes);
        std::string want = message([&] { qz::Data::Text::IO::readFile(f.path); });
        EXPECT_NE(want, "(no error)");
        Handle h = openFile(f.path, IOMode::ReadMode);
        std::string got = message([&] { walk(LIO::hGetContents(h)); });
        EXPECT_EQ(got.substr(got.find(": hGetContents: ")), want.substr(want.find(": hGetContents: ")));
        EXPECT_TRUE(hIsClosed(h));
    }
}

// A block-buffered file handle given to hGetContents reads with a block of 16384, which its
// semi-closed handle still reports; other modes are left alone.
TEST(LazyIO, BufferingOfTheReadHandle) {
    TempFile f;
    f.write("abc");
    for (bool line : {false, true}) {
        Handle h = openFile(f.path, IOMode::ReadMode);
        if (line) hSetBuffering(h, LineBuffering());
        LText t = LIO::hGetContents(h);
        EXPECT_EQ(hGetBuffering(h), line ? LineBuffering() : BlockBuffering(16384));
        EXPECT_EQ(std::string(t.chunk().view()), "abc");
        hClose(h);
    }
}

TEST(LazyIO, HandleStates) {
    FeedPipe p;
    p.feed("abc");
    LText t = LIO::hGetContents(p.h);
    // Semi-closed at once: a second read fails, the first text is unaffected.
    EXPECT_EQ(message([&] { LIO::hGetContents(p.h); }), "<pipe>: hGetContents: illegal operation (handle is semi-closed)");
    EXPECT_EQ(message([&] { LIO::hGetLine(p.h); }), "<pipe>: hGetLine: illegal operation (handle is semi-closed)");
    EXPECT_EQ(std::string(t.chunk().view()), "abc");
    // Closed by its owner before the end: the text ends there, without an error.
    hClose(p.h);
    EXPECT_TRUE(t.rest().isEmpty());
    // A write of an empty text still takes the handle; the mode of a semi-closed one can be read.
    EXPECT_EQ(message([&] { LIO::hPutStr(p.h, LText()); }), "<pipe>: hPutStr: illegal operation (handle is closed)");
    EXPECT_EQ(message([&] { LIO::hGetContents(p.h); }), "<pipe>: hGetContents: illegal operation (handle is closed)");
    TempFile f;
    Handle w = openFile(f.path, IOMode::WriteMode);
    EXPECT_EQ(message([&] { LIO::hGetContents(w); }),
              f.path + ": hGetContents: illegal operation (handle is not open for reading)");
    hClose(w);
}

TEST(LazyIO, Buffering) {
    struct Case {
        BufferMode before, after;
    } cases[] = {
        {BlockBuffering(), BlockBuffering(16384)},
        {BlockBuffering(100), BlockBuffering(100)},
        {LineBuffering(), LineBuffering()},
        {NoBuffering(), NoBuffering()},
    };
    for (const Case& c : cases) {
        FeedPipe p;
        hSetBuffering(p.h, c.before);
        p.feed("x");
        LText t = LIO::hGetContents(p.h);
        {
            HandleState& s = p.h.state();
            std::lock_guard g(s.lock);
            EXPECT_EQ(s.bufferMode, c.after);
        }
        p.end();
        EXPECT_EQ(walk(t), Chunks{"x"});
    }
}

// One chunk per fill of the character buffer, whichever way the bytes are decoded: the UTF-8
// handle's direct fill gives the chunks the Latin-1 decoder gives for the same ASCII bytes.
TEST(LazyIO, ChunksFollowTheCharacterBuffer) {
    TempFile f;
    f.write(std::string(40000, 'a'));
    struct Case {
        const char* name;
        BufferMode mode;
        std::vector<std::size_t> sizes;
    } cases[] = {
        {"block, no size", BlockBuffering(), {16384, 16384, 7232}},
        {"block 10000", BlockBuffering(10000), {10000, 10000, 10000, 2768, 7232}},
        {"line", LineBuffering(), {}},
    };
    for (const Case& c : cases) {
        for (bool latin1 : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (latin1 ? ", latin1" : ", utf8"));
            Handle h = openFile(f.path, IOMode::ReadMode);
            hSetEncoding(h, latin1 ? qz::System::IO::latin1() : qz::System::IO::utf8());
            hSetBuffering(h, c.mode);
            std::vector<std::size_t> got;
            for (const std::string& piece : walk(LIO::hGetContents(h))) got.push_back(piece.size());
            std::vector<std::size_t> want = c.sizes;
            if (want.empty()) { // 2048 characters a fill, 32768 bytes a read
                for (int i = 0; i < 16; ++i) want.push_back(2048);
                for (int i = 0; i < 3; ++i) want.push_back(2048);
                want.push_back(7232 - 3 * 2048);
            }
            EXPECT_EQ(got, want);
        }
    }
    // Characters of two bytes: a fill holds as many characters, twice the bytes.
    std::string wide;
    for (int i = 0; i < 3000; ++i) wide += "\u00e9";
    f.write(wide);
    Handle h = openFile(f.path, IOMode::ReadMode);
    hSetEncoding(h, qz::System::IO::utf8());
    hSetBuffering(h, BlockBuffering(1000));
    std::vector<std::size_t> got;
    for (const std::string& piece : walk(LIO::hGetContents(h))) got.push_back(piece.size());
    EXPECT_EQ(got, (std::vector<std::size_t>{2000, 2000, 2000}));
}

TEST(LazyIO, ReadErrorsCloseTheHandle) {
    TempFile f;
    f.write(std::string(40000, 'a') + "\xff" + "b");
    Handle h = openFile(f.path, IOMode::ReadMode);
    LText t = LIO::hGetContents(h);
    std::string got;
    std::string err = message([&] {
        for (const LText* cur = &t; cur->isChunk(); cur = &cur->rest()) got += cur->chunk().view();
    });
    EXPECT_EQ(err.rfind(f.path + ": hGetContents: invalid argument", 0), 0u) << err;
    EXPECT_EQ(got, std::string(got.size(), 'a')); // what was read before stays valid
    EXPECT_GE(got.size(), 32768u);
    EXPECT_TRUE(hIsClosed(h));
}

// Demanded from two threads at once, a fill happens once and both see its chunk.
TEST(LazyIO, OneFillForConcurrentDemands) {
    FeedPipe p;
    p.feed("a");
    LText t = LIO::hGetContents(p.h);
    const LText* seen[2] = {};
    std::thread a([&] { seen[0] = &t.rest(); }), b([&] { seen[1] = &t.rest(); });
    p.feed("b");
    p.end();
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(walk(t), (Chunks{"a", "b"}));
}

// An unfinished read keeps its handle only as long as the text: dropping both closes it.
TEST(LazyIO, UnfinishedReadClosesWithItsText) {
    TempFile f;
    f.write(std::string(100000, 'z'));
    int fd;
    {
        Handle h = openFile(f.path, IOMode::ReadMode);
        fd = h.state().fd;
        LText t = LIO::hGetContents(h);
        EXPECT_EQ(t.chunk().view()[0], 'z');
    }
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

// writeFile refuses to truncate a file under a lazy read; once the read ends, or its text is
// gone, the file can be written.
TEST(LazyIO, WriteFileUnderALazyRead) {
    TempFile f;
    f.write("old contents");
    {
        LText t = LIO::readFile(f.path);
        EXPECT_EQ(message([&] { LIO::writeFile(f.path, chunks({"new"})); }),
                  f.path + ": openFile: resource busy (file is locked)");
        EXPECT_EQ(f.contents(), "old contents");
        LIO::appendFile(f.path, chunks({"!"})); // appending truncates nothing
        EXPECT_EQ(utf8(t), "old contents!");
        LIO::writeFile(f.path, chunks({"after the end"}));
        EXPECT_EQ(f.contents(), "after the end");
        LText u = LIO::readFile(f.path);
        EXPECT_THROW(LIO::writeFile(f.path, chunks({"x"})), qz::IOException);
    }
    LIO::writeFile(f.path, chunks({"dropped"}));
    EXPECT_EQ(f.contents(), "dropped");
    // A handle its owner closed reads nothing more: the file is free.
    Handle h = openFile(f.path, IOMode::ReadMode);
    LText v = LIO::hGetContents(h);
    hClose(h);
    LIO::writeFile(f.path, chunks({"closed"}));
    EXPECT_EQ(f.contents(), "closed");
}

TEST(LazyIO, Writing) {
    TempFile f;
    LIO::writeFile(f.path, chunks({"a\n", "\u00e9", "b\n\U0001F600"}));
    EXPECT_EQ(f.contents(), "a\n\u00e9b\n\U0001F600");
    LIO::appendFile(f.path, chunks({"+", "+"}));
    EXPECT_EQ(f.contents(), "a\n\u00e9b\n\U0001F600++");
    struct Case {
        const char* name;
        NewlineMode mode;
        LText text;
        bool ln;
        std::string out;
    } cases[] = {
        {"empty line, lf", noNewlineTranslation, LText(), true, "\n"},
        {"empty line, crlf", NewlineMode{Newline::LF, Newline::CRLF}, LText(), true, "\r\n"},
        {"chunks, crlf", NewlineMode{Newline::LF, Newline::CRLF}, chunks({"a\n", "\nb"}), true, "a\r\n\r\nb\r\n"},
        {"no line", NewlineMode{Newline::LF, Newline::CRLF}, chunks({"x", "y\n"}), false, "xy\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handle h = openFile(f.path, IOMode::WriteMode);
        hSetNewlineMode(h, c.mode);
        if (c.ln) LIO::hPutStrLn(h, c.text);
        else LIO::hPutStr(h, c.text);
        hClose(h);
        EXPECT_EQ(f.contents(), c.out);
    }
    // Chunks are demanded as writing proceeds: a line committed before a failing rest is written.
    Handle h = openFile(f.path, IOMode::WriteMode);
    hSetBuffering(h, LineBuffering());
    EXPECT_THROW(LIO::hPutStr(h, chunks({"kept\n"}, lazy_text_test::failing())), lazy_text_test::RestDemanded);
    hClose(h);
    EXPECT_EQ(f.contents(), "kept\n");
}

// A lazy text and the newline after it are one write: the handle's settings are read once, at
// its start, even when demanding a later chunk changes them, and on a UTF-8 handle without
// translation too (no chunk takes a byte path of its own).
TEST(LazyIO, OneWriteForAllChunks) {
    TempFile f;
    for (bool ln : {false, true}) {
        Handle h = openFile(f.path, IOMode::WriteMode);
        hSetBuffering(h, LineBuffering());
        LText t = chunks({"a\n"}, qz::Lazy<LText>([h] {
                             hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
                             return chunks({"b\n", "c"});
                         }));
        if (ln) LIO::hPutStrLn(h, t);
        else LIO::hPutStr(h, t);
        hClose(h);
        EXPECT_EQ(f.contents(), ln ? "a\nb\nc\n" : "a\nb\nc");
    }
}

// Block-buffered UTF-8 output gives the bytes and the commits the encoder gives: whatever the
// buffer size, through the runtime's own UTF-8 object or another one; and a commit made after a
// later chunk changed the handle's encoding encodes in the new one.
TEST(LazyIO, BlockWritesThroughUtf8) {
    TempFile f;
    const std::string want = "ab\u00e9\U0001F600x\u4e2dyz\n";
    for (int size : {2, 3, 7, 2048}) {
        for (bool own : {true, false}) {
            for (bool ln : {false, true}) {
                SCOPED_TRACE(std::to_string(size) + (own ? " own" : " other") + (ln ? " ln" : ""));
                Handle h = openFile(f.path, IOMode::WriteMode);
                hSetEncoding(h, own ? qz::System::IO::utf8() : mkTextEncoding("UTF-8"));
                hSetBuffering(h, BlockBuffering(size));
                LText t = chunks({"ab\u00e9", "\U0001F600x", "\u4e2dyz\n"});
                if (ln) LIO::hPutStrLn(h, t);
                else LIO::hPutStr(h, t);
                hClose(h);
                EXPECT_EQ(f.contents(), ln ? want + "\n" : want);
            }
        }
    }
    Handle h = openFile(f.path, IOMode::WriteMode);
    hSetEncoding(h, qz::System::IO::utf8());
    hSetBuffering(h, BlockBuffering(2));
    LIO::hPutStr(h, chunks({"a\u00e9"}, qz::Lazy<LText>([h] {
                               hSetEncoding(h, qz::System::IO::latin1());
                               return chunks({"\u00e9b"});
                           })));
    hClose(h);
    EXPECT_EQ(f.contents(), "a\xe9\xe9" "b");
}

// Writers on other threads come in only between commits: with a buffer larger than the texts,
// each hPutStrLn reaches the file whole.
TEST(LazyIO, ConcurrentLinesStayWhole) {
    TempFile f;
    Handle h = openFile(f.path, IOMode::WriteMode);
    hSetBuffering(h, BlockBuffering(4096));
    hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
    auto writer = [&](char c) {
        const std::string piece(8, c);
        for (int i = 0; i < 200; ++i) LIO::hPutStrLn(h, chunks({piece, piece, piece}));
    };
    std::thread a(writer, 'x'), b(writer, 'y');
    a.join();
    b.join();
    hClose(h);
    const std::string out = f.contents();
    ASSERT_EQ(out.size(), 400u * 26);
    for (std::size_t i = 0; i < out.size(); i += 26) {
        const std::string line = out.substr(i, 26);
        EXPECT_TRUE(line == std::string(24, 'x') + "\r\n" || line == std::string(24, 'y') + "\r\n") << line;
    }
}

TEST(LazyIO, Lines) {
    TempFile f;
    f.write("one\r\nabc");
    Handle h = openFile(f.path, IOMode::ReadMode);
    hSetNewlineMode(h, universalNewlineMode);
    EXPECT_EQ(utf8(LIO::hGetLine(h)), "one");
    EXPECT_EQ(utf8(LIO::hGetLine(h)), "abc");
    EXPECT_EQ(message([&] { LIO::hGetLine(h); }), f.path + ": hGetLine: end of file");
    hClose(h);
}

TEST(LazyIO, StandardStreams) {
    TempFile in, out;
    in.write("first line\nsecond\nthird\n");
    int ifd = ::open(in.path.c_str(), O_RDONLY), ofd = ::open(out.path.c_str(), O_WRONLY | O_TRUNC);
    EXPECT_EQ(inChild(ifd, ofd, [] {
                  LText l = LIO::getLine();
                  LIO::putStrLn(l);
                  LIO::interact([](const LText& t) { return qz::Data::Text::Lazy::append(chunks({"rest="}), t); });
              }),
              0);
    EXPECT_EQ(out.contents(), "first line\nrest=second\nthird\n");
    ::lseek(ifd, 0, SEEK_SET);
    ::ftruncate(ofd, 0);
    ::lseek(ofd, 0, SEEK_SET);
    EXPECT_EQ(inChild(ifd, ofd, [] {
                  LText all = LIO::getContents();
                  LIO::putStr(all);
                  LIO::putStr(chunks({"|"}));
                  // Standard input is closed once read to its end.
                  if (!hIsClosed(qz::System::IO::stdin())) ::_exit(4);
              }),
              0);
    EXPECT_EQ(out.contents(), "first line\nsecond\nthird\n|");
    ::close(ifd);
    ::close(ofd);
}

} // namespace lazy_io_test_cpp
