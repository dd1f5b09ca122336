// A file handed to a function that gives an action: the action runs before the handle is
// closed, once, and the bracket gives the action's result.
#include "System/IO.hpp"
#include "System/IO/Descriptor.hpp"
#include "qz/IO.hpp"

#include "temp_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unistd.h>

namespace scoped_actions_test_cpp {

using namespace qz;
using namespace qz::System::IO;
using handle_test::TempFile;

TEST(ScopedActions, TheActionRunsOnTheOpenHandle) {
    TempFile f;
    f.write("abcdef");
    int runs = 0;
    std::optional<Handle> kept;
    std::string got = withBinaryFile(f.path, IOMode::ReadMode, [&](const Handle& h) {
        kept = h;
        return IO<std::string>([&runs, h] {
            ++runs;
            std::string b(6, '\0');
            b.resize(std::size_t(hGetBuf(h, b.data(), 6)));
            return b;
        });
    });
    EXPECT_EQ(got, "abcdef");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(hIsClosed(*kept)); // closed after the action, not before

    Int size = withFile(f.path, IOMode::AppendMode, [&](const Handle& h) {
        return ST<Int>{[&runs, h] {
            ++runs;
            hPutBuf(h, "gh", 2);
            hFlush(h);
            return hFileSize(h);
        }};
    });
    EXPECT_EQ(size, 8);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(f.contents(), "abcdefgh");

    // The descriptor is lent under the handle's lock: the action reads through it there.
    withBinaryFile(f.path, IOMode::ReadMode, [&](const Handle& h) {
        char c = 0;
        Int n = withHandleDescriptor("test", h, [&](int fd) { return IO<Int>([&runs, &c, fd] { return ++runs, Int(::read(fd, &c, 1)); }); });
        EXPECT_EQ(n, 1);
        EXPECT_EQ(c, 'a');
    });
    EXPECT_EQ(runs, 3);
}

TEST(ScopedActions, AFailingActionStillClosesTheHandle) {
    TempFile f;
    std::optional<Handle> kept;
    int runs = 0;
    EXPECT_THROW(withBinaryFile(f.path, IOMode::WriteMode,
                                [&](const Handle& h) {
                                    kept = h;
                                    return IO<Int>([&runs]() -> Int {
                                        ++runs;
                                        throw userError("inside");
                                    });
                                }),
                 IOException);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(hIsClosed(*kept));
}

} // namespace scoped_actions_test_cpp
