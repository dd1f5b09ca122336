// Handles made from open descriptors: device checks, text or binary, finalisers, and reads and
// writes on non-blocking descriptors that are not ready yet.
#include "System/IO.hpp"
#include "System/IO/Internals.hpp"
#include "temp_file.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace descriptor_test_cpp {

using namespace qz;
using namespace qz::System::IO;

TEST(HandleDescriptor, FileAndDirectory) {
    handle_test::TempFile f;
    f.write("abc");
    int fd = ::open(f.path.c_str(), O_RDONLY);
    Handle h = fdToHandle_(fd, std::nullopt, false, f.path, IOMode::ReadMode, true);
    EXPECT_EQ(h.name(), f.path);
    EXPECT_EQ(hGetEncoding(h), nullptr);
    EXPECT_EQ(hFileSize(h), 3);
    hClose(h);
    int tfd = ::open(f.path.c_str(), O_RDONLY);
    Handle t = fdToHandle_(tfd, std::nullopt, false, f.path, IOMode::ReadMode, false);
    EXPECT_EQ(hGetEncoding(t), localeEncoding());
    hClose(t);

    int dfd = ::open("/tmp", O_RDONLY);
    try {
        fdToHandle_(dfd, std::nullopt, false, "/tmp", IOMode::ReadMode, true);
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_STREQ(e.what(), "/tmp: fdToHandle': inappropriate type (is a directory)");
    }
    EXPECT_EQ(::fcntl(dfd, F_GETFD), 0) << "the refused descriptor stays the caller's";
    ::close(dfd);
}

TEST(HandleDescriptor, FinaliserRunsWhenTheLastReferenceGoes) {
    handle_test::TempFile f;
    std::string seen;
    {
        Handle h = fdToHandle_(::open(f.path.c_str(), O_WRONLY), std::nullopt, false, f.path, IOMode::WriteMode, true);
        hPutBuf(h, "xy", 2);
        addHandleFinalizer(h, [&](HandleState& s) {
            seen = s.name;
            Internals::hClose_help(s);
        });
    }
    EXPECT_EQ(seen, f.path);
    EXPECT_EQ(f.contents(), "xy");
}

TEST(HandleDescriptor, NonBlockingPipesWaitInsteadOfFailing) {
    int p[2];
    ASSERT_EQ(::pipe2(p, O_NONBLOCK), 0);
    Handle r = fdToHandle_(p[0], std::nullopt, false, "<pipe r>", IOMode::ReadMode, true);
    Handle w = fdToHandle_(p[1], std::nullopt, false, "<pipe w>", IOMode::WriteMode, true);
    hSetBuffering(w, NoBuffering());
    // More than the pipe holds: the writer waits for the reader instead of failing on EAGAIN.
    const std::string big(1 << 20, 'z');
    std::thread writer([&] {
        hPutBuf(w, big.data(), static_cast<Int>(big.size()));
        hClose(w);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string got(big.size() + 1, '\0');
    EXPECT_EQ(hGetBuf(r, got.data(), static_cast<Int>(got.size())), static_cast<Int>(big.size()));
    writer.join();
    hClose(r);
}

TEST(HandleDescriptor, GetBufSomeTakesWhatHasArrived) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    Handle r = fdToHandle_(p[0], std::nullopt, false, "<pipe>", IOMode::ReadMode, true);
    ASSERT_EQ(::write(p[1], "abc", 3), 3);
    char buf[100];
    EXPECT_EQ(hGetBufSome(r, buf, 100), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    ASSERT_EQ(::write(p[1], "defg", 4), 4);
    EXPECT_EQ(hGetBufSome(r, buf, 2), 2);
    EXPECT_EQ(hGetBufSome(r, buf + 2, 100), 2) << "the rest of what was read ahead";
    EXPECT_EQ(std::string(buf, 4), "defg");
    ::close(p[1]);
    EXPECT_EQ(hGetBufSome(r, buf, 100), 0);
    EXPECT_EQ(hGetBufSome(r, buf, 0), 0);
    hClose(r);
}

} // namespace descriptor_test_cpp
