// The control operations write their codes to a handle, unflushed, and their twins to
// standard output.
#include "System/Console/ANSI.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace control_test_cpp {

namespace ANSI = qz::System::Console::ANSI;
namespace Codes = qz::System::Console::ANSI::Codes;
namespace IO = qz::System::IO;
using ANSI::Handle;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as the empty
// string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
std::string bytes(const qz::String& s) { return qz::toUtf8(s); }

// Runs f on a fresh file and returns what reached the disk. withFile closes the handle before
// readAll runs, and closing pushes out the buffer, so operations that do not flush are still seen.
// The process id in the name keeps test programs running side by side apart; calls within one
// process reuse the name, so they must not be nested.
template <class F>
std::string written(F f) {
    const std::string path = testing::TempDir() + "termek_control_" + std::to_string(::getpid());
    IO::withFile(path, IO::IOMode::WriteMode, [&](const Handle& h) { f(h); });
    std::string out = readAll(path);
    std::remove(path.c_str());
    return out;
}

// Expected texts come from the same Codes functions with the same arguments. This proves that each
// operation picks the right builder and passes its arguments on in order, not that the codes
// themselves are right; the literal texts in TwinsWriteToStandardOutput check that for many of
// them.
TEST(TermekControl, EachOperationWritesItsCode) {
    using ANSI::Types::SGR;
    struct Case {
        const char* name;
        std::function<void(const Handle&)> op;
        qz::String code;
    };
    // Must be declared before the table and outlive it: the "sgr" case captures this list by
    // reference.
    const std::vector<SGR> sgrs = {SGR::reset(), SGR::setItalicized(true)};
    // The arguments are chosen to show mistakes: 0 and -1 would reveal a range check or clamp, and
    // the unequal 3 and 7 a swap of row and column.
    const Case cases[] = {
        {"up", [](const Handle& h) { ANSI::hCursorUp(h, 2); }, Codes::cursorUpCode(2)},
        {"down", [](const Handle& h) { ANSI::hCursorDown(h, 0); }, Codes::cursorDownCode(0)},
        {"forward", [](const Handle& h) { ANSI::hCursorForward(h, -1); }, Codes::cursorForwardCode(-1)},
        {"backward", [](const Handle& h) { ANSI::hCursorBackward(h, 5); }, Codes::cursorBackwardCode(5)},
        {"down line", [](const Handle& h) { ANSI::hCursorDownLine(h, 1); }, Codes::cursorDownLineCode(1)},
        {"up line", [](const Handle& h) { ANSI::hCursorUpLine(h, 1); }, Codes::cursorUpLineCode(1)},
        {"column", [](const Handle& h) { ANSI::hSetCursorColumn(h, 4); }, Codes::setCursorColumnCode(4)},
        {"position", [](const Handle& h) { ANSI::hSetCursorPosition(h, 3, 7); }, Codes::setCursorPositionCode(3, 7)},
        {"save", [](const Handle& h) { ANSI::hSaveCursor(h); }, Codes::saveCursorCode()},
        {"restore", [](const Handle& h) { ANSI::hRestoreCursor(h); }, Codes::restoreCursorCode()},
        {"report", [](const Handle& h) { ANSI::hReportCursorPosition(h); }, Codes::reportCursorPositionCode()},
        {"hide", [](const Handle& h) { ANSI::hHideCursor(h); }, Codes::hideCursorCode()},
        {"show", [](const Handle& h) { ANSI::hShowCursor(h); }, Codes::showCursorCode()},
        {"alternate", [](const Handle& h) { ANSI::hUseAlternateScreenBuffer(h); }, Codes::useAlternateScreenBufferCode()},
        {"normal", [](const Handle& h) { ANSI::hUseNormalScreenBuffer(h); }, Codes::useNormalScreenBufferCode()},
        {"link with params", [](const Handle& h) { ANSI::hHyperlinkWithParams(h, {{U"a", U"b"}}, U"u", U"t"); },
         Codes::hyperlinkWithParamsCode({{U"a", U"b"}}, U"u", U"t")},
        {"link", [](const Handle& h) { ANSI::hHyperlink(h, U"u", U"t"); }, Codes::hyperlinkWithParamsCode({}, U"u", U"t")},
        {"link with id", [](const Handle& h) { ANSI::hHyperlinkWithId(h, U"7", U"u", U"t"); },
         Codes::hyperlinkWithParamsCode({{U"id", U"7"}}, U"u", U"t")},
        {"title", [](const Handle& h) { ANSI::hSetTitle(h, U"t\x07x"); }, Codes::setTitleCode(U"t\x07x")},
        {"layer colour", [](const Handle& h) { ANSI::hReportLayerColor(h, ANSI::Types::TerminalLayer::Background); },
         Codes::reportLayerColorCode(ANSI::Types::TerminalLayer::Background)},
        {"sgr", [&](const Handle& h) { ANSI::hSetSGR(h, sgrs); }, Codes::setSGRCode(sgrs)},
        {"sgr empty", [](const Handle& h) { ANSI::hSetSGR(h, {}); }, Codes::setSGRCode(std::vector<SGR>{})},
        {"to screen end", [](const Handle& h) { ANSI::hClearFromCursorToScreenEnd(h); }, Codes::clearFromCursorToScreenEndCode()},
        {"to screen beginning", [](const Handle& h) { ANSI::hClearFromCursorToScreenBeginning(h); },
         Codes::clearFromCursorToScreenBeginningCode()},
        {"screen", [](const Handle& h) { ANSI::hClearScreen(h); }, Codes::clearScreenCode()},
        {"to line end", [](const Handle& h) { ANSI::hClearFromCursorToLineEnd(h); }, Codes::clearFromCursorToLineEndCode()},
        {"to line beginning", [](const Handle& h) { ANSI::hClearFromCursorToLineBeginning(h); },
         Codes::clearFromCursorToLineBeginningCode()},
        {"line", [](const Handle& h) { ANSI::hClearLine(h); }, Codes::clearLineCode()},
        {"wrap on", [](const Handle& h) { ANSI::hEnableLineWrap(h); }, Codes::enableLineWrapCode()},
        {"wrap off", [](const Handle& h) { ANSI::hDisableLineWrap(h); }, Codes::disableLineWrapCode()},
        {"scroll up", [](const Handle& h) { ANSI::hScrollPageUp(h, 3); }, Codes::scrollPageUpCode(3)},
        {"scroll down", [](const Handle& h) { ANSI::hScrollPageDown(h, 3); }, Codes::scrollPageDownCode(3)},
    };
    for (const Case& c : cases) {
        // Adds the case name to a failure message, since every case fails at the same line.
        // EXPECT_EQ lets the remaining cases run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.op), bytes(c.code));
    }
}

// Two rules are tested: a code stays in the handle's buffer until a flush, and writing to a closed
// handle raises.
TEST(TermekControl, NoFlushAndClosedHandles) {
    const std::string path = testing::TempDir() + "termek_buffered_" + std::to_string(::getpid());
    IO::withFile(path, IO::IOMode::WriteMode, [&](const Handle& h) {
        // Set explicitly so that the result does not depend on the default mode. The four bytes of
        // the clear-screen code are far below 4096 and cannot fill the buffer.
        IO::hSetBuffering(h, IO::BlockBuffering(4096));
        ANSI::hClearScreen(h);
        // The file is read through a second, independent stream while h is still open, so it shows
        // only what has left the buffer.
        EXPECT_EQ(readAll(path), "");
        IO::hFlush(h);
        EXPECT_EQ(readAll(path), "\x1b[2J");
    });
    // Opened without withFile because the test needs the handle after it has been closed.
    const Handle h = IO::openFile(path, IO::IOMode::WriteMode);
    IO::hClose(h);
    // The error comes from the string output under put and must reach the caller unchanged in
    // type.
    EXPECT_THROW(ANSI::hCursorUp(h, 1), qz::IOException);
    std::remove(path.c_str());
}

// The twins take no handle, so the test points file descriptor 1 at a temporary file around each
// call. Most expected texts are written out as literals, which ties the operations to the exact
// bytes a terminal gets.
TEST(TermekControl, TwinsWriteToStandardOutput) {
    struct Case {
        const char* name;
        std::function<void()> op;
        std::string code;
    };
    // Counts differ from case to case, so a twin that calls a neighbour shows up. Column 0 and
    // position (0, 0) pin the shift from counting at 0 to counting at 1. In the save and restore
    // texts the literal is split before the digit, because a hexadecimal escape takes in all
    // digits that follow: "\x1b7" would be one character, not ESC and "7".
    const Case cases[] = {
        {"up", [] { ANSI::cursorUp(2); }, "\x1b[2A"},
        {"down", [] { ANSI::cursorDown(3); }, "\x1b[3B"},
        {"forward", [] { ANSI::cursorForward(4); }, "\x1b[4C"},
        {"backward", [] { ANSI::cursorBackward(5); }, "\x1b[5D"},
        {"down line", [] { ANSI::cursorDownLine(6); }, "\x1b[6E"},
        {"up line", [] { ANSI::cursorUpLine(7); }, "\x1b[7F"},
        {"column", [] { ANSI::setCursorColumn(0); }, "\x1b[1G"},
        {"position", [] { ANSI::setCursorPosition(0, 0); }, "\x1b[1;1H"},
        {"save", [] { ANSI::saveCursor(); }, "\x1b" "7"},
        {"restore", [] { ANSI::restoreCursor(); }, "\x1b" "8"},
        {"report", [] { ANSI::reportCursorPosition(); }, "\x1b[6n"},
        {"hide", [] { ANSI::hideCursor(); }, "\x1b[?25l"},
        {"show", [] { ANSI::showCursor(); }, "\x1b[?25h"},
        {"alternate", [] { ANSI::useAlternateScreenBuffer(); }, "\x1b[?1049h"},
        {"normal", [] { ANSI::useNormalScreenBuffer(); }, "\x1b[?1049l"},
        {"link with id", [] { ANSI::hyperlinkWithId(U"i", U"u", U"t"); }, bytes(Codes::hyperlinkWithParamsCode({{U"id", U"i"}}, U"u", U"t"))},
        {"report foreground", [] { ANSI::reportLayerColor(ANSI::Types::TerminalLayer::Foreground); }, "\x1b]10;?\x1b\\"},
        {"to screen end", [] { ANSI::clearFromCursorToScreenEnd(); }, "\x1b[0J"},
        {"to screen beginning", [] { ANSI::clearFromCursorToScreenBeginning(); }, "\x1b[1J"},
        {"screen", [] { ANSI::clearScreen(); }, "\x1b[2J"},
        {"to line end", [] { ANSI::clearFromCursorToLineEnd(); }, "\x1b[0K"},
        {"to line beginning", [] { ANSI::clearFromCursorToLineBeginning(); }, "\x1b[1K"},
        {"line", [] { ANSI::clearLine(); }, "\x1b[2K"},
        {"wrap on", [] { ANSI::enableLineWrap(); }, "\x1b[?7h"},
        {"wrap off", [] { ANSI::disableLineWrap(); }, "\x1b[?7l"},
        {"scroll up", [] { ANSI::scrollPageUp(2); }, "\x1b[2S"},
        {"scroll down", [] { ANSI::scrollPageDown(1); }, "\x1b[1T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = testing::TempDir() + "termek_stdout_" + std::to_string(::getpid());
        // Empties the buffer while descriptor 1 is still the real output; text left pending would
        // otherwise land in the captured file and break the comparison.
        IO::hFlush(IO::stdout());
        // Keeps a second descriptor for the real output, the only way back once descriptor 1 has
        // been replaced.
        const int saved = ::dup(1);
        // Opened just for its descriptor. Nothing is written through f, so its own buffer adds
        // nothing to the file.
        std::FILE* f = std::fopen(path.c_str(), "w");
        ::dup2(::fileno(f), 1);
        c.op();
        // Has to come before descriptor 1 is put back: the operation leaves its code in the
        // buffer, and a later flush would send it to the real output and leave the file empty.
        IO::hFlush(IO::stdout());
        ::dup2(saved, 1);
        ::close(saved);
        // Putting descriptor 1 back already dropped its reference to the file, so this closes the
        // last one.
        std::fclose(f);
        // Compared only after the real output is back, so that a failure message is printed there
        // and not into the file.
        EXPECT_EQ(readAll(path), c.code);
        std::remove(path.c_str());
    }
}

} // namespace control_test_cpp
