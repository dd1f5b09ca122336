// Copying files through a replacement file, with metadata, and copying permissions: contents,
// modes, times, the temporary file's fate and the location chains of every failure.
#include "System/Directory/Internal/Posix.hpp"
#include "System/Directory/OsPath.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace copy_test_cpp {

using namespace directory_test;
namespace D = qz::System::Directory::OsPath;

class Copy : public Dir {
protected:
    // Counts entries of the test directory, or of `sub` inside it, whose names begin with
    // ".copyFile", the prefix the copy gives its temporary file. Zero after a call means that file
    // was renamed into place or removed. If the prefix changed, these checks would pass without
    // checking anything.
    int leftovers(const std::string& sub = "") const { return countPrefixed(sub, ".copyFile"); }
};

TEST_F(Copy, ReplacesTheTargetAndCopiesThePermissions) {
    std::string data(300000, 'x');
    put("src", data);
    ::chmod(at("src").c_str(), 0755);
    // An ofstream creates files without execute bits, so the 0755 found below can only have come
    // from src.
    put("dst", "old");
    D::copyFile(path("src"), path("dst"));
    EXPECT_EQ(get("dst"), data);
    EXPECT_EQ(modeOf("dst"), mode_t(0755));
    EXPECT_EQ(leftovers(), 0);
    // An empty source: the very first read finds the end, and the target must still be created.
    put("empty", "");
    D::copyFile(path("empty"), path("new"));
    EXPECT_EQ(get("new"), "");
}

TEST_F(Copy, ABareTargetNameMeansTheWorkingDirectory) {
    put("src", "abc");
    // Both names go through os() rather than path(), which would put the directory in front. With
    // no directory part in "dst", the temporary file's place has to come from the working
    // directory.
    D::withCurrentDirectory(os(dir), [] { D::copyFile(os("src"), os("dst")); });
    EXPECT_EQ(get("dst"), "abc");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(Copy, AMissingSourceLeavesTheTargetAndNoTemporaryFile) {
    put("dst", "old");
    // The expected chain puts the failed open of the source inside withReplacementFile's main
    // action, when the temporary file is already open, so this also exercises its removal.
    auto e = ioErrorOf([&] { D::copyFile(path("missing"), path("dst")); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), (at("missing") +
                             ": copyFile:atomicCopyFileContents:withReplacementFile:copyFileToHandle:"
                             "openFileWithCloseOnExec: does not exist (No such file or directory)")
                                .c_str());
    EXPECT_EQ(get("dst"), "old");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(Copy, ADirectoryTargetFailsTheRenameAndRemovesTheTemporaryFile) {
    put("src", "abc");
    mkdir("d");
    // A file cannot be renamed over a directory. The contents are already copied by then, and the
    // message names the target, not the source.
    auto e = ioErrorOf([&] { D::copyFile(path("src"), path("d")); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), (at("d") + ": copyFile:atomicCopyFileContents:withReplacementFile:renameFile: "
                                       "inappropriate type (is a directory)")
                                .c_str());
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(Copy, AFailedFinalRenameNamesEveryStep) {
    // In a sticky directory another user's file cannot be replaced, though new files can be
    // made there: the copy gets as far as the final rename.
    put("src", "abc");
    // mkdir's mode is cut by the umask (01777 becomes 01755 under 022), so the chmod sets it
    // again. Without write permission for others, the child would fail at the temporary file and
    // never reach the rename.
    mkdir("sticky", 01777);
    ::chmod(at("sticky").c_str(), 01777);
    put("sticky/dst", "old");
    ::chmod(dir.c_str(), 0755);
    ::chmod(at("src").c_str(), 0644);
    // Without root the child stays the same user, who owns sticky/dst, and the rename would
    // succeed.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own a file another user may not replace";
    // The check runs in a forked child and only its exit status comes back, so everything is
    // folded into one bool; a failed EXPECT in there would not reach this process.
    EXPECT_TRUE(asUnprivileged([&] {
        auto e = ioErrorOf([&] { D::copyFile(path("src"), path("sticky/dst")); });
        return e && e->location() == "copyFile:atomicCopyFileContents:withReplacementFile:renameFile:renamePath:rename" &&
               e->type() == IOErrorType::PermissionDenied && get("sticky/dst") == "old" && countPrefixed("sticky", ".copyFile") == 0;
    }));
}

TEST_F(Copy, AnUnwritableDirectoryFailsAtTheTemporaryFile) {
    put("src", "abc");
    mkdir("ro");
    // Written before the directory loses its write permission, since afterwards an ordinary user
    // could not create it. No skip is needed here: 0555 denies the owner as well.
    put("ro/dst", "old");
    ::chmod(at("ro").c_str(), 0555);
    ::chmod(dir.c_str(), 0755);
    ::chmod(at("src").c_str(), 0644);
    EXPECT_TRUE(asUnprivileged([&] {
        auto e = ioErrorOf([&] { D::copyFile(path("src"), path("ro/dst")); });
        return e && e->location() == "copyFile:atomicCopyFileContents:withReplacementFile:openBinaryTempFile" &&
               e->type() == IOErrorType::PermissionDenied && get("ro/dst") == "old";
    }));
}

TEST_F(Copy, WithoutThePermissionCopyTheTemporaryModeStays) {
    put("src", "abc");
    ::chmod(at("src").c_str(), 0755);
    // Under 022 a plainly created file would get 0644, so 0600 shows that the temporary file's own
    // mode survives. The mask belongs to the whole process and is put back right after the call.
    mode_t old = ::umask(022);
    D::atomicCopyFileContents(path("src"), path("dst"), [](const OsPath&) {});
    ::umask(old);
    EXPECT_EQ(modeOf("dst"), mode_t(0600));
    EXPECT_EQ(get("dst"), "abc");
}

TEST_F(Copy, AFailingMainActionClosesAndRemovesTheTemporaryFile) {
    // Kind 0 throws an IOException and kind 1 another exception type; the temporary file must go
    // in both cases.
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_ANY_THROW(D::withReplacementFile(path("dst"), [](const OsPath&) {}, [kind](const qz::System::IO::Handle&) {
            if (kind == 0) throw qz::userError("main");
            throw qz::ErrorCall("not an input/output error");
        }));
        EXPECT_EQ(leftovers(), 0);
        EXPECT_FALSE(exists("dst"));
    }
    // Now the main action succeeds and the other callback throws. The error still gains
    // withReplacementFile as its location.
    auto e = ioErrorOf([&] {
        D::withReplacementFile(path("dst"), [](const OsPath&) { throw qz::userError("post"); }, [](const qz::System::IO::Handle&) {});
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "withReplacementFile");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(Copy, TheMainActionsResultComesBack) {
    // The action neither flushes nor closes the handle, so finding "abc" in dst shows that
    // withReplacementFile does it.
    const int n = D::withReplacementFile(path("dst"), [](const OsPath&) {}, [](const qz::System::IO::Handle& h) {
        qz::System::IO::hPutBuf(h, "abc", 3);
        return 3;
    });
    EXPECT_EQ(n, 3);
    EXPECT_EQ(get("dst"), "abc");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(Copy, TheTemporaryFileIsCloseOnExec) {
    int flags = -1;
    // The search runs inside the action because the descriptor is open, and its file still has the
    // temporary name, only then.
    D::withReplacementFile(path("dst"), [](const OsPath&) {}, [&](const qz::System::IO::Handle&) {
        // The newest descriptor of the process is the temporary file's.
        for (int fd = 1023; fd > 2; --fd) {
            int f = ::fcntl(fd, F_GETFD);
            if (f >= 0) {
                char link[64], target[4096];
                std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
                // readlink adds no terminating null, so the string is built from the returned
                // length.
                ssize_t n = ::readlink(link, target, sizeof target - 1);
                if (n > 0 && std::string(target, std::size_t(n)).find(".copyFile") != std::string::npos) {
                    flags = f;
                    break;
                }
            }
        }
    });
    // This must come first: -1 has all bits set and would pass the flag test below even if no
    // descriptor was found.
    ASSERT_NE(flags, -1);
    EXPECT_NE(flags & FD_CLOEXEC, 0);
}

TEST_F(Copy, CopiesWithMetadataKeepModeAndTimes) {
    put("src", "data");
    ::chmod(at("src").c_str(), 0640);
    // Access time first, then modification time. Four different values expose a swap or lost
    // nanoseconds.
    timespec times[2] = {{1000, 5}, {2000, 7}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("src").c_str(), times, 0), 0);
    D::copyFileWithMetadata(path("src"), path("dst"));
    // Read the times before the contents: reading may move the access time.
    struct stat st {};
    ::stat(at("dst").c_str(), &st);
    EXPECT_EQ(get("dst"), "data");
    EXPECT_EQ(modeOf("dst"), mode_t(0640));
    EXPECT_EQ(st.st_atim.tv_sec, 1000);
    EXPECT_EQ(st.st_atim.tv_nsec, 5);
    EXPECT_EQ(st.st_mtim.tv_sec, 2000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 7);

    put("keep", "old");
    auto e = ioErrorOf([&] { D::copyFileWithMetadata(path("missing"), path("keep")); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), (at("missing") + ": copyFileWithMetadata:getFileStatus: does not exist (No such file or "
                                             "directory)")
                                .c_str());
    EXPECT_EQ(get("keep"), "old");
}

TEST_F(Copy, CopiesWithMetadataAsAnUnprivilegedUser) {
    put("src", "data");
    ::chmod(at("src").c_str(), 0604);
    ::chmod(dir.c_str(), 0777);
    EXPECT_TRUE(asUnprivileged([&] {
        // The owner change is refused and ignored; contents, mode and times still arrive.
        D::copyFileWithMetadata(path("src"), path("dst"));
        return get("dst") == "data" && modeOf("dst") == 0604;
    }));
}

TEST_F(Copy, ANewTargetStaysPrivateUntilItsModeIsSet) {
    namespace B = qz::System::Directory::Internal::Posix;
    put("src", "data");
    ::chmod(at("src").c_str(), 0604);
    mode_t old = ::umask(022);
    mode_t before = 0;
    // Records dst's mode just before the source's is applied; `before` starts at 0, so a callback
    // that never ran would fail the check.
    B::copyFileWithMetadataInternal([&](const B::Metadata& st, const OsPath& p) {
        before = modeOf("dst");
        B::copyModeFromStatus(st, p);
    }, [](const B::Metadata&, const OsPath&) {}, path("src"), path("dst"));
    ::umask(old);
    // Private (0600) until the source's mode is set, whatever the file-creation mask.
    EXPECT_EQ(before, mode_t(0600));
    EXPECT_EQ(modeOf("dst"), mode_t(0604));
    EXPECT_EQ(get("dst"), "data");
    // An existing target keeps its mode until then.
    ::chmod(at("dst").c_str(), 0640);
    // `before` still holds 0600 from the first run, so 0640 proves this callback ran too.
    B::copyFileWithMetadataInternal([&](const B::Metadata&, const OsPath&) { before = modeOf("dst"); },
                                    [](const B::Metadata&, const OsPath&) {}, path("src"), path("dst"));
    EXPECT_EQ(before, mode_t(0640));
}

TEST_F(Copy, SetIdBitsOnlyGoToATargetOfTheSameOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own a file as another user";
    put("src", "x");
    // The owner is changed first because chown may clear the set-id bits that the chmod then sets.
    ASSERT_EQ(::chown(at("src").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(at("src").c_str(), 06755), 0);
    put("dst", "");
    // dst belongs to root and src to 65534, so 06755 loses 06000 and arrives as 0755.
    D::copyPermissions(path("src"), path("dst"));
    EXPECT_EQ(modeOf("dst"), mode_t(0755));
    D::copyFile(path("src"), path("copy"));
    EXPECT_EQ(modeOf("copy"), mode_t(0755));
    // With the owner copied too, the bits belong to that owner and stay.
    D::copyFileWithMetadata(path("src"), path("meta"));
    EXPECT_EQ(modeOf("meta"), mode_t(06755));
    put("own", "");
    ASSERT_EQ(::chown(at("own").c_str(), 65534, 65534), 0);
    D::copyPermissions(path("src"), path("own"));
    EXPECT_EQ(modeOf("own"), mode_t(06755));
}

TEST_F(Copy, CopyPermissionsErrors) {
    put("dst", "");
    ::chmod(at("dst").c_str(), 0644);
    auto e = ioErrorOf([&] { D::copyPermissions(path("missing"), path("dst")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "copyPermissions:getFileStatus");
    EXPECT_EQ(modeOf("dst"), mode_t(0644));
    put("src", "");
    ::chmod(at("src").c_str(), 0700);
    // src exists this time, so reading its status succeeds and the failure moves on to
    // setFileMode.
    e = ioErrorOf([&] { D::copyPermissions(path("src"), path("missing")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "copyPermissions:setFileMode");
}

} // namespace copy_test_cpp
