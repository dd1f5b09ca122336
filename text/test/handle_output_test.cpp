// Writing character streams and texts to handles in every buffering and output newline mode:
// a stream's Skip steps write nothing, every LF becomes CR LF in CRLF mode, and a line write
// of the empty text is one newline.
#include "Data/Text.hpp"
#include "Data/Text/IO.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"
#include "Data/Text/Internal/IO.hpp"
#include "System/IO.hpp"
#include "System/IO/Internals.hpp"
#include "io_test_util.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace handle_output_test_cpp {

using namespace qz::System::IO;
using qz::Char;
using qz::Int;
using qz::Data::Text::Internal::Text;
namespace TI = qz::Data::Text::Internal::IO;
namespace TIO = qz::Data::Text::IO;
namespace FT = qz::Data::Text::Internal::Fusion::Types;
namespace Size = qz::Data::Text::Internal::Fusion::Size;
using iotest::message;
using iotest::TempFile;

namespace {

// The characters of s, with a Skip before each one when skips is set (state 2i is the skip
// before character i, 2i + 1 the character).
auto chars(std::u32string s, bool skips) {
    return FT::makeStream<Char>(
        [s, skips](Int i) -> FT::Step<Int, Char> {
            if (!skips) i = 2 * i + 1;
            const std::size_t k = std::size_t(i / 2);
            if (k >= s.size()) return FT::Done;
            if (i % 2 == 0) return FT::Skip(i + 1);
            return FT::Yield(s[k], skips ? i + 1 : Int(k + 1));
        },
        Int(0), Size::Unknown{});
}

struct Mode {
    const char* name;
    BufferMode buffering;
};
const Mode modes[] = {
    {"no buffering", NoBuffering()},
    {"line buffering", LineBuffering()},
    {"block buffering", BlockBuffering()},
    {"block buffering of 3", BlockBuffering(3)},
};

template <class Write>
std::string written(const Mode& m, bool crlf, Write write) {
    TempFile f;
    Handle h = openFile(f.path, IOMode::WriteMode);
    hSetBuffering(h, m.buffering);
    if (crlf) hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
    write(h);
    hClose(h);
    return f.contents();
}

} // namespace

TEST(HandleOutput, StreamsInEveryModeSkipsWriteNothing) {
    const std::u32string text = U"ab\ncd\n\n\u00e9\u20ac\U0001F600 end\nx";
    const std::string lf = "ab\ncd\n\n\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 end\nx";
    const std::string crlf = "ab\r\ncd\r\n\r\n\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 end\r\nx";
    for (const Mode& m : modes)
        for (bool translate : {false, true})
            for (bool skips : {false, true}) {
                SCOPED_TRACE(std::string(m.name) + (translate ? ", CRLF" : ", LF") + (skips ? ", skips" : ""));
                EXPECT_EQ(written(m, translate, [&](const Handle& h) { TI::hPutStream(h, chars(text, skips)); }),
                          translate ? crlf : lf);
                // The text core's stream of a text writes the text.
                EXPECT_EQ(written(m, translate,
                                  [&](const Handle& h) {
                                      TI::hPutStream(h, qz::Data::Text::Internal::Fusion::stream(Text(text)));
                                  }),
                          translate ? crlf : lf);
                EXPECT_EQ(written(m, translate, [&](const Handle& h) { TI::hPutStream(h, chars(U"", skips)); }), "");
            }
}

TEST(HandleOutput, EmptyTextsAndLineWrites) {
    for (const Mode& m : modes)
        for (bool translate : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (translate ? ", CRLF" : ", LF"));
            const std::string nl = translate ? "\r\n" : "\n";
            EXPECT_EQ(written(m, translate, [](const Handle& h) { TIO::hPutStr(h, Text()); }), "");
            EXPECT_EQ(written(m, translate, [](const Handle& h) { TIO::hPutStrLn(h, Text()); }), nl);
            EXPECT_EQ(written(m, translate,
                              [](const Handle& h) {
                                  TIO::hPutStrLn(h, Text(std::u32string(U"a\nb")));
                                  TIO::hPutStr(h, Text(std::u32string(U"c\n")));
                              }),
                      "a" + nl + "b" + nl + "c" + nl);
        }
}

// A handle that cannot be written fails in the first step, named hPutStr for every write.
TEST(HandleOutput, FirstStepFailuresNameHPutStr) {
    TempFile f;
    f.write("x");
    Handle h = openFile(f.path, IOMode::ReadMode);
    const std::string notWritable = f.path + ": hPutStr: illegal operation (handle is not open for writing)";
    EXPECT_EQ(message([&] { TI::hPutStream(h, chars(U"a", false)); }), notWritable);
    EXPECT_EQ(message([&] { TIO::hPutStrLn(h, Text()); }), notWritable);
    hClose(h);
    EXPECT_EQ(message([&] { TI::hPutStream(h, chars(U"", false)); }), f.path + ": hPutStr: illegal operation (handle is closed)");
    EXPECT_EQ(f.contents(), "x");
}

// A commit that fails raises under its own name; what earlier commits handed over stays
// written, on the line, block and per-character paths alike.
TEST(HandleOutput, AFailingCommitKeepsWhatWasCommittedBefore) {
    struct Case {
        const char* name;
        BufferMode buffering;
        std::string kept;
        std::string error;
    } cases[] = {
        {"line buffering", LineBuffering(), "ab\n", "commitAndReleaseBuffer"},
        {"block buffering of 3", BlockBuffering(3), "ab\n", "commitAndReleaseBuffer"},
        {"no buffering", NoBuffering(), "ab\nc", "hPutChar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile f;
        Handle h = openFile(f.path, IOMode::WriteMode);
        hSetBuffering(h, c.buffering);
        hSetEncoding(h, latin1());
        EXPECT_EQ(message([&] { TIO::hPutStr(h, Text(std::u32string(U"ab\nc\u20acd"))); }),
                  f.path + ": " + c.error + ": invalid argument (cannot encode character '\\8364')");
        EXPECT_EQ(f.contents(), c.kept);
        hClose(h);
    }
}

// What reaches the device after each write, through the character path of a pipe: line
// buffering commits, with a flush, at each newline and when all but the buffer's last slot is
// taken; block buffering flushes only full buffers, a CR LF pair never split between two.
TEST(HandleOutput, CommitsFlushWhereTheBufferingSays) {
    struct Case {
        const char* name;
        BufferMode buffering;
        bool crlf;
        std::u32string text;
        std::string seen;     // drained after the write
        std::string afterFlush;
    } cases[] = {
        {"line: all slots but the last", LineBuffering(), false, std::u32string(12, U'x'), std::string(9, 'x'), "xxx"},
        {"line: at each newline, CRLF", LineBuffering(), true, U"a\nb", "a\r\n", "b"},
        {"line: a text ending in a newline", LineBuffering(), false, U"ab\n", "ab\n", ""},
        {"block: full buffers only", BlockBuffering(4), false, U"abcdef", "abcd", "ef"},
        {"block: a pair that does not fit goes whole to the next buffer", BlockBuffering(4), true, U"abc\nd", "abc",
         "\r\nd"},
        {"block: a pair filling the buffer", BlockBuffering(4), true, U"ab\ncd", "ab\r\n", "cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iotest::Pipe p;
        Handle h = p.writer();
        hSetEncoding(h, mkTextEncoding("utf-8")); // not the runtime's own utf8: the character path
        hSetBuffering(h, c.buffering);
        if (c.buffering.kind == BufferMode::LineBuffering) {
            HandleState& st = h.state();
            std::lock_guard g(st.lock);
            st.charBufferSize = 4;
        }
        if (c.crlf) hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
        TIO::hPutStr(h, Text(c.text));
        EXPECT_EQ(p.drain(), c.seen);
        hFlush(h);
        EXPECT_EQ(p.drain(), c.afterFlush);
        hClose(h);
    }
}

} // namespace handle_output_test_cpp
