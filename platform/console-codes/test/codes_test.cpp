// The escape texts of every builder, byte for byte.
#include "System/Console/ANSI/Codes.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace codes_test_cpp {

using namespace qz::System::Console::ANSI;
using Codes::String;
using Types::SGR;

// Narrows each character to one byte, which keeps the value for ASCII only. Texts with other
// characters have to be compared as String.
std::string bytes(const String& s) { return std::string(s.begin(), s.end()); }

// Table-driven: each row pairs a finished text with the bytes expected. A new builder is covered
// by adding a row.
TEST(ConsoleCodes, EveryBuilderWritesItsEcma48Form) {
    struct Case {
        const char* name;
        String got;
        const char* want;
    };
    // The counts 0 and -2 show that numbers pass through unchecked, while the column and position
    // rows show the added one. The row at the top of Int would fail if that addition were done in
    // Int itself.
    const Case cases[] = {
        {"up", Codes::cursorUpCode(3), "\x1b[3A"},
        {"down", Codes::cursorDownCode(0), "\x1b[0B"},
        {"forward", Codes::cursorForwardCode(12), "\x1b[12C"},
        {"backward", Codes::cursorBackwardCode(-2), "\x1b[-2D"},
        {"down line", Codes::cursorDownLineCode(1), "\x1b[1E"},
        {"up line", Codes::cursorUpLineCode(1), "\x1b[1F"},
        {"column", Codes::setCursorColumnCode(0), "\x1b[1G"},
        {"position", Codes::setCursorPositionCode(0, 9), "\x1b[1;10H"},
        {"position at the top of Int", Codes::setCursorPositionCode(std::numeric_limits<qz::Int>::max(), 0),
         "\x1b[9223372036854775808;1H"},
        {"save", Codes::saveCursorCode(), "\x1b" "7"},
        {"restore", Codes::restoreCursorCode(), "\x1b" "8"},
        {"report", Codes::reportCursorPositionCode(), "\x1b[6n"},
        {"hide", Codes::hideCursorCode(), "\x1b[?25l"},
        {"show", Codes::showCursorCode(), "\x1b[?25h"},
        {"alternate", Codes::useAlternateScreenBufferCode(), "\x1b[?1049h"},
        {"normal", Codes::useNormalScreenBufferCode(), "\x1b[?1049l"},
        {"scroll up", Codes::scrollPageUpCode(2), "\x1b[2S"},
        {"scroll down", Codes::scrollPageDownCode(2), "\x1b[2T"},
        {"clear to end", Codes::clearFromCursorToScreenEndCode(), "\x1b[0J"},
        {"clear to beginning", Codes::clearFromCursorToScreenBeginningCode(), "\x1b[1J"},
        {"clear screen", Codes::clearScreenCode(), "\x1b[2J"},
        {"line to end", Codes::clearFromCursorToLineEndCode(), "\x1b[0K"},
        {"line to beginning", Codes::clearFromCursorToLineBeginningCode(), "\x1b[1K"},
        {"clear line", Codes::clearLineCode(), "\x1b[2K"},
        {"wrap on", Codes::enableLineWrapCode(), "\x1b[?7h"},
        {"wrap off", Codes::disableLineWrapCode(), "\x1b[?7l"},
        {"title", Codes::setTitleCode(U"qz"), "\x1b]0;qz\x1b\\"},
        {"foreground query", Codes::reportLayerColorCode(Types::TerminalLayer::Foreground), "\x1b]10;?\x1b\\"},
        {"background query", Codes::reportLayerColorCode(Types::TerminalLayer::Background), "\x1b]11;?\x1b\\"},
        {"hyperlink", Codes::hyperlinkWithParamsCode({{U"id", U"7"}, {U"k", U"v"}}, U"http://x/", U"here"),
         "\x1b]8;id=7:k=v;http://x/\x1b\\here\x1b]8;;\x1b\\"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message; EXPECT_EQ then lets the remaining rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bytes(c.got), c.want);
    }
}

TEST(ConsoleCodes, SgrNumbers) {
    using namespace Types;
    // In order these give 0, 90 + 1 = 91, 30 + 7 = 37, 100 + 0 = 100, 40 + 6 = 46, then 1, 3 and
    // 4. The colours take in both layers, both intensities and both ends of the colour range.
    const std::vector<SGR> all = {
        SGR::reset(),
        SGR::setColor(ConsoleLayer::Foreground, ColorIntensity::Vivid, Color::Red),
        SGR::setColor(ConsoleLayer::Foreground, ColorIntensity::Dull, Color::White),
        SGR::setColor(ConsoleLayer::Background, ColorIntensity::Vivid, Color::Black),
        SGR::setColor(ConsoleLayer::Background, ColorIntensity::Dull, Color::Cyan),
        SGR::setConsoleIntensity(ConsoleIntensity::BoldIntensity),
        SGR::setItalicized(true),
        SGR::setUnderlining(Underlining::SingleUnderline),
    };
    EXPECT_EQ(bytes(Codes::setSGRCode(all)), "\x1b[0;91;37;100;46;1;3;4m");
    // With no commands there is no parameter at all, not a 0.
    EXPECT_EQ(bytes(Codes::setSGRCode(std::vector<SGR>{})), "\x1b[m");
    const std::vector<qz::Int> ps = Codes::sgrToParams(all);
    // Doing the two steps by hand must give the same text as setSGRCode.
    EXPECT_EQ(Codes::renderCsi(Codes::decimal, ps, Codes::setSGRFinal), Codes::setSGRCode(all));
    // renderCsi writes parameters as they are, so 10000 stays 10000; the shift from 0-based
    // positions belongs to setCursorPositionCode.
    const qz::Int far[] = {10000, 10000};
    EXPECT_EQ(bytes(Codes::renderCsi(Codes::decimal, far, Codes::setCursorPositionFinal)), "\x1b[10000;10000H");
}

// A BEL, ESC, C1 control or DEL inside a title or link would end the command early.
TEST(ConsoleCodes, OscStringsLoseTheirControlCharacters) {
    // BEL, both ESCs, DEL and 0x9c vanish, while the printable "]0;evil" and the backslash remain
    // as title text. The literals are split after \x07 and \x9c because the b and d that follow
    // are hex digits.
    EXPECT_EQ(bytes(Codes::setTitleCode(U"a\x07" U"b\x1b]0;evil\x1b\\c\x7f\x9c" U"d")), "\x1b]0;ab]0;evil\\cd\x1b\\");
    // Keys, values and the URI are each filtered: the value made of a lone BEL becomes empty,
    // leaving "id=", and 0x9d, the one-character OSC, drops out of the URI.
    EXPECT_EQ(bytes(Codes::hyperlinkWithParamsCode({{U"i\x1b" U"d", U"\x07"}}, U"u\x9dri", U"t")),
              "\x1b]8;id=;uri\x1b\\t\x1b]8;;\x1b\\");
    // Characters above the C1 range are kept. The comparison is on String because bytes() would
    // cut U+65E5 down to one byte.
    EXPECT_EQ(Codes::setTitleCode(U"caf\u00e9 \u65e5"), U"\x1b]0;caf\u00e9 \u65e5\x1b\\");
}

} // namespace codes_test_cpp
