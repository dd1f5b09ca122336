// Creating directories with their parents, removing trees (plain and forcible), renaming and
// links: what is removed, what is spared outside the tree, and the errors with their locations.
#include "System/Directory/OsPath.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>

namespace removal_test_cpp {

using namespace directory_test;
namespace D = qz::System::Directory::OsPath;

class Removal : public Dir {};

TEST_F(Removal, CreateDirectoryIfMissingForgivesExistingDirectories) {
    for (bool parents : {false, true}) {
        SCOPED_TRACE(parents);
        // The empty path and the dot both mean the working directory, which exists, so nothing is
        // created with either flag.
        EXPECT_NO_THROW(D::createDirectoryIfMissing(parents, os("")));
        EXPECT_NO_THROW(D::createDirectoryIfMissing(parents, os(".")));
        EXPECT_NO_THROW(D::createDirectoryIfMissing(parents, os(dir)));
    }
    put("file", "");
    // Only an existing directory is forgiven. With a file in the way, the error of the failed
    // creation is passed on.
    auto e = ioErrorOf([&] { D::createDirectoryIfMissing(true, path("file")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), IOErrorType::AlreadyExists);
    EXPECT_STREQ(e->what(), (at("file") + ": createDirectory: already exists (File exists)").c_str());
    mkdir("real");
    symlink("real", "link");
    // A link to a directory is accepted in place of a directory.
    EXPECT_NO_THROW(D::createDirectoryIfMissing(false, path("link")));

    e = ioErrorOf([&] { D::createDirectoryIfMissing(false, path("a/b")); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), (at("a/b") + ": createDirectory: does not exist (No such file or directory)").c_str());
    // Both a and b are missing, and neither the dot nor the trailing slash may be taken for a
    // directory to create.
    D::createDirectoryIfMissing(true, path("a/b/./c/"));
    struct stat st {};
    EXPECT_EQ(::stat(at("a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // A file among the parents: nothing is missing, the path goes through a file, so the first
    // attempt's error stands, with either flag; nothing is created.
    for (bool parents : {true, false}) {
        SCOPED_TRACE(parents);
        e = ioErrorOf([&] { D::createDirectoryIfMissing(parents, path("file/x/y")); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type(), IOErrorType::InappropriateType);
        EXPECT_STREQ(e->what(), (at("file/x/y") + ": createDirectory: inappropriate type (Not a directory)").c_str());
    }
    EXPECT_EQ(get("file"), "");
}

TEST_F(Removal, CreateDirectoryIfMissingForgivesAnUnwritableParentOfADirectory) {
    mkdir("locked", 0755);
    mkdir("locked/sub");
    ::chmod(dir.c_str(), 0755);
    ::chmod(at("locked").c_str(), 0555);
    // The parent has mode 0555, so nothing can be created in it. For sub that does not matter, as
    // the directory is already there, while new is missing and the denial must come through.
    EXPECT_TRUE(asUnprivileged([&] {
        D::createDirectoryIfMissing(true, path("locked/sub"));
        auto e = ioErrorOf([&] { D::createDirectoryIfMissing(true, path("locked/new")); });
        return e && e->type() == IOErrorType::PermissionDenied;
    }));
}

TEST_F(Removal, RecursiveRemovalRefusesNonDirectories) {
    put("file", "");
    mkdir("target");
    put("target/keep", "1");
    symlink("target", "link");
    // A trailing slash normally makes the system follow a link, so "link/" could pass for the
    // directory target. It must be refused like the bare link, and the message keeps the slash.
    for (const char* name : {"file", "link", "link/"}) {
        SCOPED_TRACE(name);
        auto e = ioErrorOf([&] { D::removeDirectoryRecursive(path(name)); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type(), IOErrorType::InappropriateType);
        EXPECT_STREQ(e->what(), (at(name) + ": removeDirectoryRecursive: inappropriate type (not a directory)").c_str());
    }
    EXPECT_TRUE(exists("link"));
    EXPECT_EQ(get("target/keep"), "1");
    // The refusal has to come before anything is altered, so the target keeps its mode as well as
    // its content.
    EXPECT_EQ(modeOf("target"), mode_t(0755));
    auto e = ioErrorOf([&] { D::removeDirectoryRecursive(path("missing")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "removeDirectoryRecursive:getSymbolicLinkStatus");
}

TEST_F(Removal, TreeRemovalsNeverFollowLinks) {
    mkdir("outside");
    put("outside/keep", "1");
    for (bool forcibly : {false, true}) {
        SCOPED_TRACE(forcibly);
        mkdir("t");
        mkdir("t/sub");
        put("t/sub/f", "x");
        ::mkfifo(at("t/fifo").c_str(), 0600);
        // One link leads out by an absolute path, and the next, two levels up from t/sub, leads to
        // the test directory itself. Following either would delete entries outside t.
        symlink(at("outside"), "t/sub/out");
        symlink("../..", "t/sub/up");
        symlink("missing", "t/dangling");
        symlink("loop", "t/loop");
        // Both removals accept a trailing slash on a real directory, in contrast to the refused
        // "link/" above.
        if (forcibly) D::removePathForcibly(path("t/"));
        else D::removeDirectoryRecursive(path("t/"));
        EXPECT_FALSE(exists("t"));
        EXPECT_EQ(get("outside/keep"), "1");
        // A forcible removal also changes modes on its way, so an unchanged mode shows that no
        // such change went through a link.
        EXPECT_EQ(modeOf("outside"), mode_t(0755));
    }
    // A link given as the root of a forcible removal is removed itself.
    symlink("outside", "l");
    D::removePathForcibly(path("l/"));
    EXPECT_FALSE(exists("l"));
    EXPECT_EQ(get("outside/keep"), "1");
}

TEST_F(Removal, ForcibleRemovalTakesWhateverIsThere) {
    // Nothing to remove counts as success, even when the parent is missing too.
    EXPECT_NO_THROW(D::removePathForcibly(path("missing")));
    EXPECT_NO_THROW(D::removePathForcibly(path("missing/below")));
    // A path through a regular file is not a missing entry: the file stays and the error says so.
    put("plain", "1");
    auto e = ioErrorOf([&] { D::removePathForcibly(path("plain/x")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), IOErrorType::InappropriateType);
    EXPECT_STREQ(e->what(), (at("plain/x") + ": removePathForcibly:fstatat: inappropriate type (Not a directory)").c_str());
    EXPECT_EQ(get("plain"), "1");
    put("f", "");
    ::chmod(at("f").c_str(), 0);
    // Removing an entry depends on the rights of the directory holding it, so the file's own mode
    // of 0 is no obstacle.
    D::removePathForcibly(path("f"));
    EXPECT_FALSE(exists("f"));
    mkdir("t");
    mkdir("t/locked");
    put("t/locked/f", "");
    put("t/locked/ro", "");
    ::chmod(at("t/locked/ro").c_str(), 0444);
    ::chmod(at("t/locked").c_str(), 0);
    ::chmod(dir.c_str(), 0777);
    ::chmod(at("t").c_str(), 0777);
    // The tree is the unprivileged user's, so that it may change the modes.
    if (::geteuid() == 0) {
        for (const char* p : {"t", "t/locked", "t/locked/f", "t/locked/ro"})
            ASSERT_EQ(::chown(at(p).c_str(), 65534, 65534), 0);
    }
    // Unprivileged, so the missing permissions matter.
    EXPECT_TRUE(asUnprivileged([&] {
        // With mode 0 the directory t/locked cannot even be listed, so its owner has to be given
        // rights on it before f and ro can be removed.
        D::removePathForcibly(path("t"));
        return !exists("t");
    }));
    // Reached only when the removal failed; the directory is unlocked so that it can be entered
    // again.
    if (exists("t")) ::chmod(at("t/locked").c_str(), 0755);
}

TEST_F(Removal, ForcibleRemovalRemovesAllItCanThenReportsTheFirstFailure) {
    mkdir("t");
    mkdir("t/a");
    put("t/a/1", "");
    mkdir("t/stuck");
    put("t/stuck/f", "");
    put("t/z", "");
    ::chmod(dir.c_str(), 0777);
    ::chmod(at("t").c_str(), 0777);
    ::chmod(at("t/a").c_str(), 0777);
    ::chmod(at("t/a/1").c_str(), 0666);
    ::chmod(at("t/z").c_str(), 0666);
    // Owned by root and locked, so nobody cannot unlock it.
    ::chmod(at("t/stuck").c_str(), 0);
    // Without root the tests' own user would own stuck and could simply unlock it, so the expected
    // failure would not occur.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a directory another user cannot unlock";
    EXPECT_TRUE(asUnprivileged([&] {
        auto e = ioErrorOf([&] { D::removePathForcibly(path("t")); });
        // Searching backwards from position 0 asks whether the location starts with this prefix,
        // leaving the failing step after it open. The neighbours a and z must be gone although
        // stuck could not be removed.
        return e && e->location().rfind("removePathForcibly:", 0) == 0 && e->type() == IOErrorType::PermissionDenied &&
               !exists("t/a") && !exists("t/z") && exists("t/stuck");
    }));
    ::chmod(at("t/stuck").c_str(), 0755);
}

TEST_F(Removal, RecursiveRemovalStopsAtTheFirstFailure) {
    mkdir("t");
    mkdir("t/locked");
    put("t/locked/f", "");
    ::chmod(dir.c_str(), 0777);
    ::chmod(at("t").c_str(), 0777);
    ::chmod(at("t/locked").c_str(), 0555);
    // Mode 0555 lets the directory be opened and listed but not changed, so the walk gets inside
    // and fails at unlinking f. The error gives the bare name f because removal works relative to
    // the open directory.
    EXPECT_TRUE(asUnprivileged([&] {
        // Counted inside the callback, just before the call, so that only descriptors opened by
        // the removal can make a difference.
        const int before = openDescriptors();
        auto e = ioErrorOf([&] { D::removeDirectoryRecursive(path("t")); });
        // Every directory the walk opened is closed again.
        return e && e->location() == "removeDirectoryRecursive:unlinkat" && e->path() == "f" && exists("t/locked/f") &&
               openDescriptors() == before;
    }));
}

// 10,000 levels: the walk is a loop over its own stack, with one descriptor per level, so it
// runs with a small C++ stack and with the descriptor limit raised past the depth.
TEST_F(Removal, DeepTreesAreRemovedWithoutRecursion) {
    constexpr int depth = 10000;
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    // The soft limit can be raised without privileges, but only up to the hard one. The extra 100
    // leaves room for descriptors already in use besides the 10000 levels.
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < depth + 100)
        GTEST_SKIP() << "the descriptor limit is below the tree's depth";
    rlimit raised = lim;
    raised.rlim_cur = depth + 100;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
    for (bool forcibly : {false, true}) {
        SCOPED_TRACE(forcibly);
        // Built relative to an open directory, since the full path is far beyond PATH_MAX.
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        for (int i = 0; i < depth; ++i) {
            // Each turn creates one level, enters it and closes the level above, so building the
            // tree holds at most two of its descriptors at a time.
            ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
            int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            ASSERT_GE(next, 0);
            fd = next;
        }
        ::close(fd);
        // Run on a thread with a 256 KiB stack: recursion per level would overflow it.
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        // Spread over 10000 levels, 262144 bytes come to about 26 per level, less than a function
        // call with any state would need.
        pthread_attr_setstacksize(&attr, 256 * 1024);
        // The thread works on this object by address, so it has to stay alive until the join.
        struct Job {
            OsPath root;
            bool forcibly;
            bool ok = false;
        } job{path("d"), forcibly};
        pthread_t t;
        ASSERT_EQ(pthread_create(
                      &t, &attr,
                      [](void* p) -> void* {
                          auto* j = static_cast<Job*>(p);
                          // An exception must not leave the thread's function, as that would end
                          // the whole process. A failure instead shows as ok staying false.
                          try {
                              if (j->forcibly) D::removePathForcibly(j->root);
                              else D::removeDirectoryRecursive(j->root);
                              j->ok = true;
                          } catch (...) {
                          }
                          return nullptr;
                      },
                      &job),
                  0);
        // The result may be read only after the join, when the thread has finished writing it.
        pthread_join(t, nullptr);
        pthread_attr_destroy(&attr);
        EXPECT_TRUE(job.ok);
        EXPECT_FALSE(exists("d"));
    }
    ::setrlimit(RLIMIT_NOFILE, &lim);
}

TEST_F(Removal, RenamesCheckTheKindOfEntry) {
    mkdir("d");
    put("f", "1");
    // Both ends are checked, and the error names whichever one is the directory: the source here,
    // the destination in the next case.
    auto e = ioErrorOf([&] { D::renameFile(path("d"), path("x")); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), (at("d") + ": renameFile: inappropriate type (is a directory)").c_str());
    EXPECT_TRUE(exists("d"));
    e = ioErrorOf([&] { D::renameFile(path("f"), path("d")); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), (at("d") + ": renameFile: inappropriate type (is a directory)").c_str());
    // A missing source is not caught by the check for directories; the rename itself reports it,
    // which shows in the longer location.
    e = ioErrorOf([&] { D::renameFile(path("missing"), path("x")); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), (at("missing") + ": renameFile:renamePath:rename: does not exist (No such file or directory)").c_str());
    D::renameFile(path("f"), path("g"));
    EXPECT_EQ(get("g"), "1");

    e = ioErrorOf([&] { D::renameDirectory(path("g"), path("x")); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), (at("g") + ": renameDirectory:renameDirectory: inappropriate type (not a directory)").c_str());
    // Here the kind of the source is looked up first, so a missing source fails in the status call
    // and the rename is not reached.
    e = ioErrorOf([&] { D::renameDirectory(path("missing"), path("x")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "renameDirectory:pathIsDirectory:getFileStatus");
    symlink("d", "ld");
    // A link to a directory passes as a directory, yet it is the link that gets the new name; d
    // stays where it is until the rename below.
    D::renameDirectory(path("ld"), path("ld2"));
    EXPECT_TRUE(exists("ld2"));
    EXPECT_FALSE(exists("ld"));
    D::renameDirectory(path("d"), path("d2"));
    EXPECT_TRUE(exists("d2"));
    // A link to a directory is not a directory for renameFile.
    D::renameFile(path("ld2"), path("ld3"));
    EXPECT_TRUE(exists("ld3"));
    put("a", "A");
    put("b", "B");
    // renamePath replaces an existing file without complaint.
    D::renamePath(path("a"), path("b"));
    EXPECT_EQ(get("b"), "A");
}

TEST_F(Removal, LinksAreCreatedAlikeWhateverTheTarget) {
    D::createFileLink(os("nowhere"), path("fl"));
    D::createDirectoryLink(os("nowhere"), path("dl"));
    // Neither call needs its target to exist, and both store the same text.
    EXPECT_EQ(D::getSymbolicLinkTarget(path("fl")), D::getSymbolicLinkTarget(path("dl")));
    EXPECT_TRUE(D::pathIsSymbolicLink(path("dl")));
    // An existing name is not replaced, even if it is a link that leads nowhere.
    auto e = ioErrorOf([&] { D::createFileLink(os("x"), path("fl")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "createFileLink:createSymbolicLink");
    D::removeDirectoryLink(path("dl"));
    EXPECT_FALSE(exists("dl"));
    e = ioErrorOf([&] { D::removeDirectoryLink(path("dl")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "removeDirectoryLink:removeLink");
    mkdir("e");
    put("e/f", "");
    // removeDirectory takes only an empty directory. It succeeds further down, once e/f has been
    // removed.
    e = ioErrorOf([&] { D::removeDirectory(path("e")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), IOErrorType::UnsatisfiedConstraints);
    EXPECT_STREQ(e->what(), (at("e") + ": removeDirectory: unsatisfied constraints (Directory not empty)").c_str());
    EXPECT_EQ(get("e/f"), "");
    D::removeFile(path("e/f"));
    D::removeDirectory(path("e"));
    EXPECT_FALSE(exists("e"));
    // The link itself is removed, although its target never existed.
    D::removeFile(path("fl"));
    EXPECT_FALSE(exists("fl"));
    e = ioErrorOf([&] { D::removeFile(path("fl")); });
    ASSERT_TRUE(e);
    // The location is removeLink alone: removeFile does not add its own name, as
    // removeDirectoryLink does above.
    EXPECT_STREQ(e->what(), (at("fl") + ": removeLink: does not exist (No such file or directory)").c_str());
}

} // namespace removal_test_cpp
