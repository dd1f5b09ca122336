// The terminal-type and editor flags are read from the environment once, at their first
// demand; later changes to the environment are not seen. In a child, whose flags are fresh.
#include "fixtures.hpp"
#include "System/Console/ANSI/Internal.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace environment_once_test_cpp {

namespace Internal = qz::System::Console::ANSI::Internal;
using termek_fixtures::inChild;

TEST(TermekEnvironment, ReadOnceAtFirstDemand) {
    const int status = inChild([] {
        ::setenv("TERM", "dumb", 1);
        ::unsetenv("INSIDE_EMACS");
        if (Internal::isNotDumb() || Internal::insideEmacs()) return 1;
        ::setenv("TERM", "xterm", 1);
        ::setenv("INSIDE_EMACS", "", 1);
        if (Internal::isNotDumb() || Internal::insideEmacs()) return 2;
        return 0;
    });
    EXPECT_EQ(status, 0);
    // The other way round, and an empty INSIDE_EMACS counts as set.
    const int other = inChild([] {
        ::unsetenv("TERM");
        ::setenv("INSIDE_EMACS", "", 1);
        if (!Internal::isNotDumb() || !Internal::insideEmacs()) return 1;
        ::setenv("TERM", "dumb", 1);
        ::unsetenv("INSIDE_EMACS");
        if (!Internal::isNotDumb() || !Internal::insideEmacs()) return 2;
        return 0;
    });
    EXPECT_EQ(other, 0);
}

} // namespace environment_once_test_cpp
