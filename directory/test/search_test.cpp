// Searching directories for files and executables: order, laziness, what counts as a match.
#include "System/Directory/OsPath.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace search_test_cpp {

using namespace directory_test;
namespace D = qz::System::Directory::OsPath;

// Rebuilds the same tree before each test: x is an empty file in b and c but a directory in a, and
// "missing" is listed by dirs() without being created. A search for x therefore has to pass over
// two entries before it reaches b/x.
class Search : public Dir {
protected:
    void SetUp() override {
        Dir::SetUp();
        for (const char* d : {"a", "b", "c"}) mkdir(d);
        put("b/x", "");
        put("c/x", "");
        mkdir("a/x"); // a directory is never a match
    }
    std::vector<OsPath> dirs() const { return {path("a"), path("missing"), path("b"), path("c")}; }
};

TEST_F(Search, FirstAndAllMatchesInDirectoryOrder) {
    EXPECT_EQ(D::findFile(dirs(), os("x")), path("b/x"));
    EXPECT_EQ(D::findFiles(dirs(), os("x")), (std::vector<OsPath>{path("b/x"), path("c/x")}));
    EXPECT_EQ(D::findFilesWith([](const OsPath&) { return true; }, dirs(), os("x")),
              (std::vector<OsPath>{path("b/x"), path("c/x")}));
    // Repeated directories are not merged: listing c twice yields its match twice.
    std::vector<OsPath> twice{path("c"), path("c")};
    EXPECT_EQ(D::findFiles(twice, os("x")), (std::vector<OsPath>{path("c/x"), path("c/x")}));
    EXPECT_EQ(D::findFile(dirs(), os("none")), std::nullopt);
    EXPECT_EQ(D::findFile({}, os("x")), std::nullopt);
    // Links are followed when a candidate is judged. A link to a file matches under the link's own
    // path, while one whose target does not exist is no match.
    symlink("b/x", "lx");
    EXPECT_EQ(D::findFile({os(dir)}, os("lx")), path("lx"));
    symlink("missing", "dangling");
    EXPECT_EQ(D::findFile({os(dir)}, os("dangling")), std::nullopt);
}

TEST_F(Search, TheFirstMatchStopsTheSearch) {
    std::vector<std::string> tested;
    // Records what the search hands to the predicate. a/x and missing/x must not show up here,
    // since they are ruled out before the predicate is asked.
    auto test = [&](const OsPath& p) {
        tested.push_back(str(p));
        return true;
    };
    EXPECT_EQ(D::findFileWith(test, dirs(), os("x")), path("b/x"));
    EXPECT_EQ(tested, std::vector<std::string>{at("b/x")});
    // A later test that would raise is never reached.
    int calls = 0;
    // Accepts its first candidate and raises on the second. findFileWith returns after b/x and so
    // succeeds, whereas findFilesWith goes on to c/x and lets the exception through.
    auto failing = [&](const OsPath&) {
        if (++calls > 1) throw qz::userError("too far");
        return true;
    };
    EXPECT_EQ(D::findFileWith(failing, dirs(), os("x")), path("b/x"));
    // Without this reset the count would already stand at 1, and the predicate would raise at b/x
    // instead of at c/x.
    calls = 0;
    EXPECT_THROW(D::findFilesWith(failing, dirs(), os("x")), IOException);
    // The lazy list examines nothing until asked.
    tested.clear();
    auto l = D::findFilesWithLazy(test, dirs(), os("x"));
    EXPECT_TRUE(tested.empty());
    // Asking for the first element runs the predicate once, for b/x; c/x stays unexamined.
    auto first = l.unListT();
    ASSERT_TRUE(first);
    EXPECT_EQ(tested.size(), 1u);
    // A test that rejects runs only on existing non-directories.
    tested.clear();
    EXPECT_EQ(D::findFileWith([&](const OsPath& p) { return tested.push_back(str(p)), false; }, dirs(), os("x")),
              std::nullopt);
    EXPECT_EQ(tested, (std::vector<std::string>{at("b/x"), at("c/x")}));
    EXPECT_NO_THROW(D::findFileWith([](const OsPath&) -> bool { throw qz::userError("never"); }, dirs(), os("none")));
}

TEST_F(Search, AbsoluteNamesAndEmptyDirectories) {
    EXPECT_EQ(D::findFile({}, path("b/x")), path("b/x"));
    // An absolute name is looked up by itself and not once per directory, so two listed
    // directories still give one result.
    EXPECT_EQ(D::findFiles({path("c"), path("c")}, path("b/x")), std::vector<OsPath>{path("b/x")});
    EXPECT_EQ(D::findFile({}, path("a/x")), std::nullopt);
    // The working directory belongs to the whole process, so it is saved here and put back below.
    // The lookup in between uses EXPECT, which lets a mismatch still reach the chdir back.
    std::string saved(PATH_MAX, '\0');
    ASSERT_NE(::getcwd(saved.data(), saved.size()), nullptr);
    ASSERT_EQ(::chdir(at("b").c_str()), 0);
    // An empty directory entry searches the working directory, and the result is plain "x" with no
    // "./" or separator in front.
    EXPECT_EQ(D::findFile({os("")}, os("x")), os("x"));
    ASSERT_EQ(::chdir(saved.c_str()), 0);
}

TEST_F(Search, ExecutablesNeedTheExecutePermission) {
    // b precedes c in dirs(), so getting c/tool shows that b/tool was passed over for its missing
    // execute bits.
    put("b/tool", "");
    ::chmod(at("b/tool").c_str(), 0644);
    put("c/tool", "");
    ::chmod(at("c/tool").c_str(), 0755);
    EXPECT_EQ(D::findExecutablesInDirectories(dirs(), os("tool")), std::vector<OsPath>{path("c/tool")});
    EXPECT_EQ(D::findExecutablesInDirectories({}, path("c/tool")), std::vector<OsPath>{path("c/tool")});
    {
        // The double colon puts an empty entry between b and c; the search has to get past it to
        // find c/tool.
        EnvVar p("PATH", at("a") + ":" + at("b") + "::" + at("c"));
        EXPECT_EQ(D::findExecutable(os("tool")), path("c/tool"));
        EXPECT_EQ(D::findExecutables(os("tool")), std::vector<OsPath>{path("c/tool")});
        EXPECT_EQ(D::findExecutable(path("c/tool")), path("c/tool"));
    }
    {
        EnvVar p("PATH", at("b"));
        // Root may execute nothing without an execute bit either.
        EXPECT_EQ(D::findExecutable(os("tool")), std::nullopt);
    }
    {
        EnvVar p("PATH", std::nullopt);
        // The unary plus turns both captureless lambdas into plain function pointers, giving them
        // the one common type that a braced list needs.
        for (auto f : {+[] { D::findExecutable(os("tool")); }, +[] { D::findExecutables(os("tool")); }}) {
            auto e = ioErrorOf(f);
            ASSERT_TRUE(e);
            EXPECT_STREQ(e->what(), "env var \"PATH\" not found: does not exist");
        }
    }
}

} // namespace search_test_cpp
