// The shared "empty stream" message and the call stacks its raising sites build.
#include "Data/Stream/Monadic/Error.hpp"
#include "fixtures.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace error_test_cpp {

namespace M = qz::Data::Stream::Monadic;
using qz::CallStack;
using qz::SrcLoc;

using Frames = std::vector<std::pair<std::string, SrcLoc>>;
using strevik_fixtures::raised;

SrcLoc loc(int line, int c0, int c1) { return strevik_fixtures::monadicAt(line, c0, c1); }

TEST(Error, EmptyStreamIsOneSharedText) {
    EXPECT_EQ(M::emptyStream(), "empty stream");
    // Comparing addresses is stricter than comparing text: two separate strings with equal
    // contents would pass the check above but fail here.
    EXPECT_EQ(&M::emptyStream(), &M::emptyStream());
}

TEST(Error, SitesPushOneFrameOntoTheCallersStack) {
    const CallStack caller = CallStack().push("caller", SrcLoc{"app", "Main", "Main.hs", 1, 2, 1, 3});
    struct Case {
        M::ErrorSite site;
        SrcLoc at;
    } cases[] = {
        {M::ErrorSite::head, loc(267, 27, 32)},    {M::ErrorSite::last, loc(282, 27, 32)},
        {M::ErrorSite::indexEnd, loc(307, 39, 44)}, {M::ErrorSite::init, loc(346, 44, 49)},
        {M::ErrorSite::tail, loc(366, 41, 46)},    {M::ErrorSite::foldl1M, loc(940, 27, 32)},
        {M::ErrorSite::foldl1M_, loc(988, 27, 32)}, {M::ErrorSite::foldr1M, loc(1029, 27, 32)},
    };
    for (const Case& c : cases) {
        // The start line tells the rows apart in failure output, since the checks in the loop are
        // the same for each site.
        SCOPED_TRACE(c.at.srcLocStartLine);
        qz::ErrorCall e = raised([&] { M::emptyStreamError(c.site, caller); });
        EXPECT_EQ(e.message(), "empty stream");
        // The newest frame comes first, so the "error" frame of the raising site precedes the one
        // frame the caller had pushed.
        Frames want{{"error", c.at}, caller.getCallStack()[0]};
        EXPECT_EQ(e.callStack().getCallStack(), want);
    }
}

TEST(Error, FrozenStackIsUsedUnchanged) {
    // Pushing onto a frozen stack leaves it as it was, so no "error" frame may appear in front of
    // "caller" when the site raises.
    const CallStack frozen = CallStack().push("caller", SrcLoc{}).freeze();
    qz::ErrorCall e = raised([&] { M::emptyStreamError(M::ErrorSite::head, frozen); });
    EXPECT_EQ(e.callStack(), frozen);
}

// This overload takes no caller's stack. Two entries can share an error location, as foldl1 and
// fold1M do at 940, and then only the call location in the second frame (927 or 945) tells them
// apart.
TEST(Error, FixedStacksHaveTwoFrames) {
    struct Case {
        M::FixedStack which;
        SrcLoc error;
        const char* fold;
        SrcLoc call;
    } cases[] = {
        {M::FixedStack::foldl1, loc(940, 27, 32), "foldl1M", loc(927, 12, 19)},
        {M::FixedStack::fold1M, loc(940, 27, 32), "foldl1M", loc(945, 10, 17)},
        {M::FixedStack::foldl1_, loc(988, 27, 32), "foldl1M'", loc(974, 13, 21)},
        {M::FixedStack::fold1M_, loc(988, 27, 32), "foldl1M'", loc(993, 11, 19)},
        {M::FixedStack::foldr1, loc(1029, 27, 32), "foldr1M", loc(1016, 12, 19)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fold);
        qz::ErrorCall e = raised([&] { M::emptyStreamError(c.which); });
        EXPECT_EQ(e.message(), "empty stream");
        EXPECT_EQ(e.callStack().getCallStack(), (Frames{{"error", c.error}, {c.fold, c.call}}));
        // Repeated lookups must return the same object, so a stack may not be rebuilt for each
        // call.
        EXPECT_EQ(&M::fixedStack(c.which), &M::fixedStack(c.which));
    }
}

TEST(Error, NegativeIndexMessage) {
    // With an empty caller's stack the result holds the "error" frame alone.
    qz::ErrorCall e = raised([] { M::negativeIndexError(-3, CallStack()); });
    EXPECT_EQ(e.message(), "negative index (-3)");
    EXPECT_EQ(e.callStack().getCallStack(), (Frames{{"error", loc(296, 34, 39)}}));
}

} // namespace error_test_cpp
