// modifyIOError: an IOException leaving the action is replaced by the caller's mapping of it.
#include "System/Directory/Internal/Common.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace modify_io_error_test_cpp {

using namespace qz::System::Directory::Internal::Common;
using namespace directory_test;
using qz::ErrorCall;

TEST(ModifyIOError, MapsIOErrorsAndPassesTheRest) {
    // The mapping puts "outer" in front of the existing location, so "inner" becomes
    // "outer:inner", while path and type stay as thrown.
    auto retag = [](const IOException& e) { return ioeAddLocation(e, "outer"); };
    // Without an exception the mapping is not used and the action's value comes straight back.
    EXPECT_EQ(modifyIOError(retag, [] { return 3; }), 3);
    auto e = ioErrorOf([&] { modifyIOError(retag, []() -> int { throw IOException(IOErrorType::NoSuchThing, "inner", "desc", std::string("p"), 2); }); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "outer:inner");
    EXPECT_EQ(e->path(), "p");
    EXPECT_EQ(e->type(), IOErrorType::NoSuchThing);
    // ErrorCall is not an IOException, so it leaves with its own type.
    EXPECT_THROW(modifyIOError(retag, [] { throw ErrorCall("boom"); }), ErrorCall);
}

} // namespace modify_io_error_test_cpp
