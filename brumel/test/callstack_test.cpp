#include "Data/CallStack.hpp"

#include <gtest/gtest.h>

namespace callstack_test_cpp {

using namespace qz;
namespace DC = qz::Data::CallStack;

namespace {
std::vector<std::string> names(const std::vector<DC::Frame>& fs) {
    std::vector<std::string> out;
    for (const auto& f : fs) out.push_back(f.first);
    return out;
}
CallStack twoFrames() { return CallStack().push("B", SrcLoc{}).push("A", SrcLoc{}); }
} // namespace

TEST(CallStackQueries, Table) {
    // An empty caller stack.
    EXPECT_TRUE(DC::callStack().empty());
    int line = __LINE__ + 1;
    auto site = DC::callSite();
    ASSERT_TRUE(site);
    EXPECT_EQ(site->first, "callSite");
    EXPECT_EQ(site->second.srcLocStartLine, line);
    // A and B, not frozen.
    EXPECT_EQ(names(DC::callStack(twoFrames())), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(DC::callSite(twoFrames())->first, "B");
    // Frozen A and B: the innermost frame is dropped.
    EXPECT_EQ(names(DC::callStack(twoFrames().freeze())), (std::vector<std::string>{"B"}));
    EXPECT_EQ(DC::callSite(twoFrames().freeze())->first, "B");
    // Frozen A alone, and frozen empty.
    CallStack a = CallStack().push("A", SrcLoc{}).freeze();
    EXPECT_TRUE(DC::callStack(a).empty());
    EXPECT_FALSE(DC::callSite(a));
    EXPECT_TRUE(DC::callStack(CallStack().freeze()).empty());
    EXPECT_FALSE(DC::callSite(CallStack().freeze()));
}

} // namespace callstack_test_cpp
