// A file handed to a function that gives an action: the action runs before the handle is
// closed, once, and the bracketed open gives the action's result; the primed forms leave the
// handle open after it.
#include "System/File/OsPath.hpp"
#include "System/IO.hpp"
#include "fixture.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace scoped_actions_test_cpp {

using namespace oskan_test;
namespace F = qz::System::File::OsPath;
namespace SIO = qz::System::IO;
using qz::IO;

using ScopedActions = Dir;

TEST_F(ScopedActions, TheActionRunsOnTheOpenHandle) {
    int runs = 0;
    std::optional<F::Handle> kept;
    qz::Int n = F::withBinaryFile(os(at("a.bin")), F::IOMode::WriteMode, [&](const F::Handle& h) {
        kept = h;
        return IO<qz::Int>([&runs, h] {
            ++runs;
            SIO::hPutBuf(h, "hello", 5);
            SIO::hFlush(h);
            return SIO::hFileSize(h);
        });
    });
    EXPECT_EQ(n, 5);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(SIO::hIsClosed(*kept));
    // An error of the action carries the operation's location and still closes the handle.
    EXPECT_THROW(F::withFile(os(at("a.bin")), F::IOMode::ReadMode,
                             [&](const F::Handle& h) {
                                 kept = h;
                                 return IO<int>([&runs]() -> int {
                                     ++runs;
                                     throw qz::userError("inside");
                                 });
                             }),
                 qz::IOException);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(SIO::hIsClosed(*kept));
    bool open = F::withBinaryFile_(os(at("a.bin")), F::IOMode::ReadMode, [&](const F::Handle& h) {
        kept = h;
        return IO<bool>([&runs, h] { return ++runs, SIO::hIsOpen(h); });
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(SIO::hIsOpen(*kept));
    SIO::hClose(*kept);
}

} // namespace scoped_actions_test_cpp
