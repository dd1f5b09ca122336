// The error a map comparison raises for a state the trie never reaches.
#include "fixtures.hpp"

namespace impossible_test_cpp {

using namespace qz;

// The function is called directly, and a normal return counts as a failure. The frame count is
// asserted before the first frame is read. The columns 14 to 19 span the five letters of "error",
// with the end column exclusive.
TEST(Impossible, ComparisonOfANodeListWithABranch) {
    try {
        qz::Data::HashMap::Internal::detail::cmpImpossible();
        FAIL() << "no exception";
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "cmp: Should never happen, leavesAndCollisions includes non Leaf / Collision");
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(prettySrcLoc(frames[0].second), "./Data/HashMap/Internal:497:14 in kolvar:Data.HashMap.Internal");
        EXPECT_EQ(frames[0].second.srcLocEndLine, 497);
        EXPECT_EQ(frames[0].second.srcLocEndCol, 19);
    }
}

} // namespace impossible_test_cpp
