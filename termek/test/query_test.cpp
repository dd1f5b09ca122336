// Terminal queries against a pseudo-terminal that answers right, wrongly, late or never;
// capability tests in forked children, whose environment is read afresh.
#include "System/Console/ANSI.hpp"
#include "fixtures.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>

namespace query_test_cpp {

namespace ANSI = qz::System::Console::ANSI;
namespace R = qz::Text::ParserCombinators::ReadP;
using ANSI::LayerColor;
using ANSI::Types::TerminalLayer;
using termek_fixtures::Answer;
using termek_fixtures::inChild;
using termek_fixtures::Pty;
namespace IO = qz::System::IO;

const std::string dsr = "\x1b[6n";
// The question mark in place of a colour asks the terminal to report it: 11 names the background,
// 10 the foreground. These must match the query byte for byte, since the answering thread keeps
// reading until the received bytes end with them.
const std::string bgQuery = "\x1b]11;?\x1b\\";
const std::string fgQuery = "\x1b]10;?\x1b\\";

// The terminal counts rows and columns from 1 and the result from 0, so a reply of 12;40 must come
// back as (11, 39).
TEST(TermekQuery, CursorPositionCountsFromZero) {
    Pty t;
    t.answer(dsr, {"\x1b[1;1R"});
    EXPECT_EQ(ANSI::hGetCursorPosition(t.handle()), (std::pair<qz::Int, qz::Int>(0, 0)));
    // The thread fills in received, so it must be joined before that string is read. The join also
    // has to come before the next answer(), because assigning to a std::thread that is still
    // joinable ends the program.
    t.join();
    EXPECT_EQ(t.received, dsr);
    t.answer(dsr, {"\x1b[12;40R"});
    EXPECT_EQ(ANSI::hGetCursorPosition(t.handle()), (std::pair<qz::Int, qz::Int>(11, 39)));
}

TEST(TermekQuery, AnswersOfAnotherFormLateOrNeverGiveNothing) {
    struct Case {
        const char* name;
        Answer answer;
    };
    // The braces fill bytes, delayMs and never, in that order. The late row sends a well-formed
    // reply after 700 ms, so it expects the query to have stopped waiting by then.
    const Case cases[] = {
        {"wrong start", {"xy[1;1R"}},
        {"late", {"\x1b[1;1R", 700}},
        {"never", {"", 0, true}},
        {"unterminated", {"\x1b[1;1"}},
        {"letters in the digits", {"\x1b[1a;1R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new terminal for each case: its destructor joins the answering thread, so a late reply
        // is written to this terminal before it closes and not to the next one.
        Pty t;
        t.answer(dsr, c.answer);
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(ANSI::hGetCursorPosition(t.handle()), std::nullopt);
        // The bound is far above the delays used here; it catches a query that hangs rather than
        // measuring its exact waiting time.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    }
}

TEST(TermekQuery, SettingsAreRestored) {
    Pty t;
    // Both settings are put to known values first, so that the checks after the query compare with
    // something this test chose.
    IO::hSetEcho(IO::stdin(), true);
    IO::hSetBuffering(IO::stdin(), IO::LineBuffering());
    t.answer(dsr, {"\x1b[2;3R"});
    EXPECT_TRUE(ANSI::hGetCursorPosition(t.handle()).has_value());
    EXPECT_TRUE(IO::hGetEcho(IO::stdin()));
    EXPECT_EQ(IO::hGetBuffering(IO::stdin()).kind, IO::BufferMode::LineBuffering);
    // The answering thread reads the master side, as drain() does below, so it must be finished
    // before the next request goes out.
    t.join();
    // The underlining layer: the request goes out, then the error, after the settings are back.
    try {
        ANSI::hGetLayerColor(t.handle(), TerminalLayer::Underlining);
        ADD_FAILURE();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "getReportedLayerColor does not support underlining.");
    }
    EXPECT_TRUE(IO::hGetEcho(IO::stdin()));
    EXPECT_EQ(IO::hGetBuffering(IO::stdin()).kind, IO::BufferMode::LineBuffering);
    // A search rather than an equality, so other bytes in the drained output do not matter.
    EXPECT_NE(t.drain().find("\x1b]58;?"), std::string::npos);
}

TEST(TermekQuery, LayerColours) {
    struct Case {
        const char* name;
        TerminalLayer layer;
        std::string query;
        std::string answer;
        std::optional<LayerColor> want;
    };
    const Case cases[] = {
        {"bel", TerminalLayer::Background, bgQuery, "\x1b]11;rgb:ffff/8080/0000\x07", LayerColor{65535, 32896, 0}},
        {"st", TerminalLayer::Background, bgQuery, "\x1b]11;rgb:ffff/8080/0000\x1b\\", LayerColor{65535, 32896, 0}},
        {"foreground", TerminalLayer::Foreground, fgQuery, "\x1b]10;rgb:f/f/f\x07", LayerColor{61440, 61440, 61440}},
        {"answered for the other layer", TerminalLayer::Background, bgQuery, "\x1b]10;rgb:ffff/ffff/ffff\x07", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty t;
        t.answer(c.query, {c.answer});
        EXPECT_EQ(ANSI::hGetLayerColor(t.handle(), c.layer), c.want);
    }
}

TEST(TermekQuery, TerminalSizeFromTheFarCorner) {
    {
        Pty t;
        t.answer(dsr, {"\x1b[24;80R"});
        EXPECT_EQ(ANSI::hGetTerminalSize(t.handle()), (std::pair<qz::Int, qz::Int>(24, 80)));
        t.join();
        // ESC 7 saves the cursor and the move aims far beyond any usual screen; the terminal stops
        // at its last cell, whose position is the size. Hence 24;80 is returned without
        // subtracting 1. The literal is split after 1b because a hex escape takes in every hex
        // digit that follows, and 7 would become part of it.
        EXPECT_EQ(t.received, "\x1b" "7\x1b[10000;10000H" + dsr);
        EXPECT_EQ(t.drain(), "\x1b" "8");
    }
    {
        Pty t;
        t.answer(dsr, {"", 0, true});
        // Without an answer there is no size, yet the cursor must still be put back, as the
        // drained ESC 8 shows.
        EXPECT_EQ(ANSI::hGetTerminalSize(t.handle()), std::nullopt);
        t.join();
        EXPECT_EQ(t.drain(), "\x1b" "8");
    }
}

TEST(TermekQuery, ReportReading) {
    namespace I = ANSI::Internal::detail;
    try {
        I::getReport(U"\x1b[", {});
        ADD_FAILURE();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "getReport requires a list of terminating sequences.");
    }
    struct Case {
        const char* name;
        std::string input;
        std::u32string want;
    };
    // An ESC followed by x does not complete the ESC backslash terminator, so both stay in the
    // body and reading goes on. On a wrong start the result is what was read up to and including
    // the character that differs: here the 0 where a second 1 was expected.
    const Case cases[] = {
        {"complete", "\x1b]11;rgb:1/2/3\x07", U"\x1b]11;rgb:1/2/3\x07"},
        {"escape inside the body", "\x1b]11;rgb:1\x1bx/2\x1b\\", U"\x1b]11;rgb:1\x1bx/2\x1b\\"},
        {"start differs at the fourth", "\x1b]10;rgb:1/2/3\x07", U"\x1b]10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty t;
        // getReport is called directly here, so the test prepares the input itself. Outside raw
        // mode the terminal would hold the bytes back until a newline, and none is sent.
        termios raw{};
        ::tcgetattr(0, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(0, TCSANOW, &raw);
        IO::hSetBuffering(IO::stdin(), IO::NoBuffering());
        // What an earlier test's answer left unread in the standard input handle is not ours.
        ANSI::detail::clearStdin();
        (void)::write(t.master(), c.input.data(), c.input.size());
        EXPECT_EQ(I::getReport(U"\x1b]11;rgb:", {U"", U"\x07", U"\x1b\\"}), c.want);
        // The case with the wrong start stops early and leaves the rest of its input unread; the
        // standard input handle outlives this Pty, so that rest could reach a later read.
        ANSI::detail::clearStdin();
    }
}

TEST(TermekQuery, Parsers) {
    // Gives the list of (result, remaining input) pairs; a size of 1 below means the text can be
    // read in just one way.
    auto one = [](const auto& p, std::u32string_view s) { return R::readP_to_S(p, s); };
    auto cp = one(ANSI::cursorPosition(), U"\x1b[24;80Rrest");
    ASSERT_EQ(cp.size(), 1u);
    // The parser gives the numbers as reported, from 1; the shift to 0 belongs to the cursor
    // query.
    EXPECT_EQ(cp[0].first, (std::pair<qz::Int, qz::Int>(24, 80)));
    EXPECT_EQ(cp[0].second, U"rest");
    // The row is 2^64 + 1, which wraps round to 1: too many digits are taken modulo 2^64, not
    // refused.
    EXPECT_EQ(one(ANSI::cursorPosition(), U"\x1b[18446744073709551617;1R")[0].first.first, 1);
    struct Case {
        std::u32string text;
        std::optional<LayerColor> want;
    };
    // Digits fill a 16-bit component from the top, with zeros below: f is 0xf000 = 61440, ff is
    // 0xff00 = 65280, fff is 0xfff0 = 65520. The three components must have the same length, from
    // one to four digits, so fff/ff/ff gives no parse.
    const Case cases[] = {
        {U"\x1b]11;rgb:f/f/f\x07", LayerColor{61440, 61440, 61440}},
        {U"\x1b]11;rgb:ff/ff/ff\x07", LayerColor{65280, 65280, 65280}},
        {U"\x1b]11;rgb:FF/ff/Ff\x07", LayerColor{65280, 65280, 65280}},
        {U"\x1b]11;rgb:fff/fff/fff\x07", LayerColor{65520, 65520, 65520}},
        {U"\x1b]11;rgb:ffff/8080/0000\x1b\\", LayerColor{65535, 32896, 0}},
        {U"\x1b]11;rgb:fff/ff/ff\x07", std::nullopt},
        {U"\x1b]11;rgb:fffff/fffff/fffff\x07", std::nullopt},
        {U"\x1b]11;rgb:ff/ff\x07", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qz::toUtf8(c.text));
        auto r = one(ANSI::layerColor(TerminalLayer::Background), c.text);
        if (!c.want) {
            EXPECT_TRUE(r.empty());
            continue;
        }
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].first, *c.want);
    }
    // For underlining the parser expects no layer number between the bracket and the semicolon,
    // and it succeeds, although the query for that layer raises.
    EXPECT_EQ(one(ANSI::layerColor(TerminalLayer::Underlining), U"\x1b];rgb:1/2/3\x07").size(), 1u);
}

TEST(TermekQuery, EndOfInputIsNoAnswer) {
    const int status = inChild([] {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        // The constructor puts the terminal on descriptor 0, so the null device has to be put back
        // there afterwards. The handle still writes to the terminal while reads from standard
        // input meet the end at once.
        Pty t;
        ::dup2(null, 0);
        if (ANSI::hGetCursorPosition(t.handle())) return 1;
        if (ANSI::hGetLayerColor(t.handle(), TerminalLayer::Foreground)) return 2;
        if (ANSI::hGetTerminalSize(t.handle())) return 3;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

// A query that raises (standard input closed) leaves the cursor at the far corner: the
// restore code is not written.
TEST(TermekQuery, TerminalSizeLeavesTheCursorWhenTheQueryRaises) {
    const int status = inChild([] {
        Pty t;
        // Done in a child because closing this handle would spoil standard input for the tests
        // that follow.
        IO::hClose(IO::stdin());
        try {
            ANSI::hGetTerminalSize(t.handle());
            return 1;
        } catch (const qz::IOException&) {
        }
        // What was written before the query stays in the handle's buffer until it is flushed.
        IO::hFlush(t.handle());
        const std::string out = t.drain();
        // Save and move are there, but neither the position request nor ESC 8.
        return out == "\x1b" "7\x1b[10000;10000H" ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

TEST(TermekQuery, CapabilitiesFollowTheEnvironment) {
    struct Case {
        const char* name;
        const char* term;   // nullptr: unset
        const char* emacs;  // nullptr: unset
        int want;           // bit 0 ANSI on the terminal, 1 colour on it, 2 ANSI on a pipe, 3 colour on a pipe
    };
    // Reading the masks: only the exact, lower-case dumb switches ANSI off, and an unset TERM does
    // not. Emacs with dumb gives 0b1010, colour without ANSI on both handles; with xterm it adds
    // nothing, and the pipe stays at 0.
    const Case cases[] = {
        {"TERM unset", nullptr, nullptr, 0b0011},
        {"TERM dumb", "dumb", nullptr, 0b0000},
        {"TERM Dumb", "Dumb", nullptr, 0b0011},
        {"TERM xterm", "xterm", nullptr, 0b0011},
        {"dumb inside emacs", "dumb", "", 0b1010},
        {"xterm inside emacs", "xterm", "1", 0b0011},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = inChild([&c] {
            // The variables must be settled before the first capability call, as the flags keep
            // the values they had then.
            if (c.term) ::setenv("TERM", c.term, 1);
            else ::unsetenv("TERM");
            if (c.emacs) ::setenv("INSIDE_EMACS", c.emacs, 1);
            else ::unsetenv("INSIDE_EMACS");
            Pty t;
            int fds[2];
            // 255, 254 and 253 lie outside the four-bit masks 0 to 15, so a failed step cannot
            // pass for a result.
            if (::pipe(fds) != 0) return 255;
            const IO::Handle pipe = IO::mkHandleFromFd(fds[1], IO::IODeviceType::Stream, "<pipe>", IO::IOMode::WriteMode, IO::utf8());
            int r = 0;
            if (ANSI::hSupportsANSI(t.handle())) r |= 1;
            if (ANSI::hSupportsANSIColor(t.handle())) r |= 2;
            if (ANSI::hSupportsANSI(pipe)) r |= 4;
            if (ANSI::hSupportsANSIColor(pipe)) r |= 8;
            if (ANSI::hSupportsANSIWithoutEmulation(t.handle()) != std::optional<bool>((r & 1) != 0)) return 254;
            if (ANSI::hSupportsANSI(IO::stdin())) return 253; // not writable
            return r;
        });
        EXPECT_EQ(status, c.want);
    }
}

// The twins that query standard output, with it and standard input on one terminal; in a child,
// so that the test's own output is left alone.
TEST(TermekQuery, StandardOutputTwins) {
    const int status = inChild([] {
        ::setenv("TERM", "xterm", 1);
        ::unsetenv("INSIDE_EMACS");
        Pty t;
        ::dup2(0, 1); // standard input is the terminal's slave side
        t.answer(dsr, {"\x1b[5;6R"});
        // Each check returns its own number, so the exit status tells which one failed.
        if (ANSI::getCursorPosition() != std::optional<std::pair<qz::Int, qz::Int>>({4, 5})) return 1;
        t.join();
        if (t.received != dsr) return 2;
        t.answer(dsr, {"\x1b[24;80R"});
        if (ANSI::getTerminalSize() != std::optional<std::pair<qz::Int, qz::Int>>({24, 80})) return 3;
        t.join();
        if (t.received != "\x1b" "7\x1b[10000;10000H" + dsr) return 4;
        if (t.drain() != "\x1b" "8") return 5;
        t.answer(bgQuery, {"\x1b]11;rgb:00/80/ff\x07"});
        // 80 becomes 0x8000 = 32768 and ff becomes 0xff00 = 65280.
        if (ANSI::getLayerColor(TerminalLayer::Background) != std::optional<LayerColor>(LayerColor{0, 32768, 65280})) return 6;
        t.join();
        if (!ANSI::supportsANSI() || !ANSI::supportsANSIColor() || !ANSI::hNowSupportsANSI(t.handle())) return 7;
        if (ANSI::hNowSupportsANSI(IO::stdin()) != ANSI::hSupportsANSI(IO::stdin())) return 8;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

} // namespace query_test_cpp
