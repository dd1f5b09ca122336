// Absolute, canonical and relative paths, the working directory and listings.
#include "System/Directory/OsPath.hpp"
#include "qz/IO.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace paths_test_cpp {

using namespace directory_test;
namespace D = qz::System::Directory::OsPath;

// These tests move the working directory, which belongs to the whole process, so the fixture
// records it before each test and returns to it afterwards.
class Paths : public Dir {
protected:
    std::string real;  // the test directory with links resolved
    std::string saved; // the working directory to go back to
    void SetUp() override {
        // The base must run first, because realpath below needs the test directory to exist.
        Dir::SetUp();
        char buf[PATH_MAX];
        ASSERT_NE(::realpath(dir.c_str(), buf), nullptr);
        real = buf;
        ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
        saved = buf;
    }
    void TearDown() override {
        // The process leaves the test directory before the base class tears down.
        ASSERT_EQ(::chdir(saved.c_str()), 0);
        Dir::TearDown();
    }
};

TEST_F(Paths, CanonicalPathsResolveLinksAndKeepMissingTails) {
    mkdir("d");
    symlink("d", "l");
    // A link's target counts from the directory holding the link, so l/dangling leads to d/t and
    // not to t beside d.
    symlink("t", "d/dangling");
    // Neither self nor the ping and pong pair can ever be resolved. Canonicalizing keeps such a
    // name as it stands under its resolved parent instead of failing.
    symlink("self", "self");
    symlink("pong", "ping");
    symlink("ping", "pong");
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    struct Case {
        std::string in, out;
    };
    // In the entry with /l/./x/../y, l resolves to d and the dot is dropped. Since x does not
    // exist, "x/.." is kept, because cancelling it by text would be wrong if x were a link
    // elsewhere.
    const Case cases[] = {
        {".", real},
        {"/", "/"},
        {"l", real + "/d"},
        {"l/", real + "/d"},
        {"l/missing/file", real + "/d/missing/file"},
        {"l/dangling", real + "/d/t"},
        {"l/dangling/more", real + "/d/t/more"},
        {"self", real + "/self"},
        {"ping", real + "/ping"},
        {dir + "/l/./x/../y", real + "/d/x/../y"},
        {"", real},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(str(D::canonicalizePath(os(c.in))), c.out);
    }
}

TEST_F(Paths, AbsolutePathsAreLexical) {
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    std::string cwd = str(D::getCurrentDirectory());
    struct Case {
        std::string in, out;
    };
    // Dots and doubled slashes go and a single trailing slash stays. A ".." is kept, since only
    // the file system can tell where it leads, and the empty path gives the working directory
    // without a slash at its end.
    const Case cases[] = {
        {"a/b/", cwd + "/a/b/"}, {"a/./b", cwd + "/a/b"}, {"", cwd}, {"../x", cwd + "/../x"},
        {"/abs//p/", "/abs/p/"}, {"/abs/p//", "/abs/p/"}, {"/abs/p", "/abs/p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(str(D::makeAbsolute(os(c.in))), c.out);
    }
    // Only a path below the working directory is shortened; an absolute path elsewhere and an
    // already relative one come back unchanged.
    EXPECT_EQ(str(D::makeRelativeToCurrentDirectory(os(cwd + "/x"))), "x");
    EXPECT_EQ(str(D::makeRelativeToCurrentDirectory(os("/elsewhere/x"))), "/elsewhere/x");
    EXPECT_EQ(str(D::makeRelativeToCurrentDirectory(os("rel/x"))), "rel/x");
}

TEST_F(Paths, ARemovedWorkingDirectoryIsReportedEverywhere) {
    mkdir("gone");
    ASSERT_EQ(::chdir(at("gone").c_str()), 0);
    // The process stays in the removed directory, which no longer has a name, so asking for the
    // working directory now fails.
    ASSERT_EQ(::rmdir(at("gone").c_str()), 0);
    auto e = ioErrorOf([] { D::getCurrentDirectory(); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), "getCurrentDirectory:getWorkingDirectory: does not exist (Current working directory no "
                            "longer exists)");
    e = ioErrorOf([] { D::makeRelativeToCurrentDirectory(os("x")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), "Current working directory no longer exists");
    e = ioErrorOf([] { D::canonicalizePath(os("x")); });
    ASSERT_TRUE(e);
    // getCurrentDirectory puts its own description in the error, whereas this route keeps the
    // system's text and names the path that was asked for.
    EXPECT_STREQ(e->what(), "x: canonicalizePath:prependCurrentDirectory:getWorkingDirectory: does not exist (No such "
                            "file or directory)");
    e = ioErrorOf([] { D::makeAbsolute(os("y")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "makeAbsolute:prependCurrentDirectory:getWorkingDirectory");
    // An absolute path does not need the working directory, so it still succeeds.
    EXPECT_EQ(str(D::makeAbsolute(os("/abs"))), "/abs");
    // The directory to come back to is looked up first, so this fails although "/" itself can be
    // entered.
    e = ioErrorOf([] { D::withCurrentDirectory(os("/"), [] {}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "getCurrentDirectory:getWorkingDirectory");
}

TEST_F(Paths, WithCurrentDirectoryComesBackOnEveryExit) {
    mkdir("in");
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    std::string inside = D::withCurrentDirectory(path("in"), [] { return str(D::getCurrentDirectory()); });
    EXPECT_EQ(inside, real + "/in");
    EXPECT_EQ(str(D::getCurrentDirectory()), real);
    // A reference the action returns is handed back as itself.
    static const std::string kept = "kept";
    const std::string& same = D::withCurrentDirectory(path("in"), []() -> const std::string& { return kept; });
    // Comparing addresses tells the original from a copy, which comparing the text could not. The
    // string is static so that the reference outlives the action.
    EXPECT_EQ(&same, &kept);
    // The exception reaches the caller unchanged, and the next line checks that the old directory
    // was restored on the way out.
    EXPECT_THROW(D::withCurrentDirectory(path("in"), [] { throw qz::ErrorCall("boom"); }), qz::ErrorCall);
    EXPECT_EQ(str(D::getCurrentDirectory()), real);
    auto e = ioErrorOf([&] { D::withCurrentDirectory(path("missing"), [] {}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "changeWorkingDirectory");
    EXPECT_EQ(str(D::getCurrentDirectory()), real);
    // Unlike withCurrentDirectory this change lasts, and TearDown undoes it.
    D::setCurrentDirectory(path("in"));
    EXPECT_EQ(str(D::getCurrentDirectory()), real + "/in");
}

// An action the callable gives is run inside the directory, once, and its value handed back.
TEST_F(Paths, WithCurrentDirectoryRunsTheActionItIsGiven) {
    mkdir("in");
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    int runs = 0;
    // The callable returns an action instead of a string. Were that action run only after the old
    // directory was restored, the result would be real and not real + "/in".
    std::string inside = D::withCurrentDirectory(path("in"), [&runs] {
        return qz::IO<std::string>([&runs] {
            ++runs;
            return str(D::getCurrentDirectory());
        });
    });
    EXPECT_EQ(inside, real + "/in");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(str(D::getCurrentDirectory()), real);
}

TEST_F(Paths, ListingsKeepOrDropTheDotEntries) {
    mkdir("e");
    std::vector<OsPath> all = D::getDirectoryContents(path("e"));
    // The order of directory entries is not specified, so listings are sorted before they are
    // compared.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<OsPath>{os("."), os("..")}));
    EXPECT_EQ(D::listDirectory(path("e")), std::vector<OsPath>{});
    put("e/a", "");
    // Three dots form an ordinary file name, so a filter that dropped each name starting with a
    // dot would fail here.
    put("e/...", "");
    std::vector<OsPath> some = D::listDirectory(path("e"));
    std::sort(some.begin(), some.end());
    EXPECT_EQ(some, (std::vector<OsPath>{os("..."), os("a")}));
    put("f", "");
    auto e = ioErrorOf([&] { D::listDirectory(path("f")); });
    ASSERT_TRUE(e);
    // listDirectory reads through getDirectoryContents, whose name therefore appears in the
    // location.
    EXPECT_STREQ(e->what(), (at("f") + ": getDirectoryContents:openDirStream: inappropriate type (Not a directory)").c_str());
}

} // namespace paths_test_cpp
