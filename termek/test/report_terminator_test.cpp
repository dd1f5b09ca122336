// Reading a report: the first terminating sequence in list order whose first character
// matches is the one followed; a character that breaks it off is body and is not itself taken
// as the start of a terminator.
#include "System/Console/ANSI.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <termios.h>
#include <unistd.h>

namespace report_terminator_test_cpp {

namespace ANSI = qz::System::Console::ANSI;
namespace IO = qz::System::IO;
using termek_fixtures::Pty;

TEST(TermekReportTerminator, BrokenTerminatorsAreBody) {
    namespace I = ANSI::Internal::detail;
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::u32string> ends;
        std::u32string want;
    };
    const Case cases[] = {
        // ESC ESC: the second ESC breaks ST off and is body, so the backslash after it is too.
        {"escape breaks escape", "\x1b]1;a\x1b\x1b\\b\x07", {U"\x07", U"\x1b\\"}, U"\x1b]1;a\x1b\x1b\\b\x07"},
        // Two sequences starting alike: only the first in the list is followed.
        {"first in the list", "\x1b]1;aXYbXZ", {U"XZ", U"XY"}, U"\x1b]1;aXYbXZ"},
        // X Y X breaks XYZ off at the second X, which is then body: the Z after it ends nothing,
        // and with no more input the reading runs out of time with an empty report.
        {"no restart inside a broken terminator", "\x1b]1;aXYXYZ", {U"XYZ"}, U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty t;
        termios raw{};
        ::tcgetattr(0, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(0, TCSANOW, &raw);
        IO::hSetBuffering(IO::stdin(), IO::NoBuffering());
        ANSI::detail::clearStdin();
        (void)::write(t.master(), c.input.data(), c.input.size());
        EXPECT_EQ(I::getReport(U"\x1b]1;", c.ends), c.want);
        ANSI::detail::clearStdin();
    }
}

} // namespace report_terminator_test_cpp
