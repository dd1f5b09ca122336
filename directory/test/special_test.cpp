// The home, XDG, application-data, documents and temporary directories from the environment.
#include "System/Directory/OsPath.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <pwd.h>
#include <string>
#include <vector>

namespace special_test_cpp {

using namespace directory_test;
namespace D = qz::System::Directory::OsPath;
using D::XdgDirectory;
using D::XdgDirectoryList;

// A base variable counts when its value is absolute. Unset, empty and relative values all fall
// back to HOME plus the default subdirectory, as the "cfg" and "" rows show.
TEST(SpecialDirectories, XdgDirectoriesUseAbsoluteValuesOnly) {
    EnvVar home("HOME", std::string("/home/u"));
    struct Case {
        XdgDirectory kind;
        const char* var;
        std::optional<std::string> value;
        const char* path;
        const char* result;
    };
    // Joining tidies the path without resolving it: "//c//" with "./a//b" becomes "/c/a/b", but
    // the ".." in "x/../y" stays. An empty name gives the base without a trailing slash, and an
    // absolute name such as "/abs" replaces the base.
    const Case cases[] = {
        {XdgDirectory::XdgConfig, "XDG_CONFIG_HOME", "/cfg", "app", "/cfg/app"},
        {XdgDirectory::XdgConfig, "XDG_CONFIG_HOME", "cfg", "app", "/home/u/.config/app"},
        {XdgDirectory::XdgConfig, "XDG_CONFIG_HOME", "", "app", "/home/u/.config/app"},
        {XdgDirectory::XdgData, "XDG_DATA_HOME", std::nullopt, "x/../y", "/home/u/.local/share/x/../y"},
        {XdgDirectory::XdgState, "XDG_STATE_HOME", std::nullopt, "", "/home/u/.local/state"},
        {XdgDirectory::XdgCache, "XDG_CACHE_HOME", std::nullopt, "/abs", "/abs"},
        {XdgDirectory::XdgCache, "XDG_CACHE_HOME", "//c//", "./a//b", "/c/a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EnvVar v(c.var, c.value);
        EXPECT_EQ(str(D::getXdgDirectory(c.kind, os(c.path))), c.result);
    }
}

TEST(SpecialDirectories, HomeLookupFailuresCarryTheLocations) {
    // An empty HOME still counts as set, so it is returned as it is and the user database is not
    // consulted.
    EnvVar home("HOME", std::string());
    EXPECT_EQ(str(D::getHomeDirectory()), "");
    EXPECT_EQ(str(D::getUserDocumentsDirectory()), "");
    // The application directory is built by appending "/." and the name as text, so an empty home
    // gives "/.tool". The XDG path below is joined as a path instead and gets no leading slash.
    EXPECT_EQ(str(D::getAppUserDataDirectory(os("tool"))), "/.tool");
    EnvVar cfg("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(str(D::getXdgDirectory(XdgDirectory::XdgConfig, os("x"))), ".config/x");
    // Without HOME the user database answers; a user without an entry makes the lookup fail.
    EnvVar unset("HOME", std::nullopt);
    // Changing to an arbitrary user id takes root privileges, and the chosen id must have no
    // database entry or the lookup would succeed.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become a user without an entry";
    constexpr uid_t stranger = 54321;
    if (::getpwuid(stranger)) GTEST_SKIP() << "user 54321 exists here";
    // The change of user cannot be undone, so it happens in a child process and the test runner
    // keeps its identity. The child reports through its exit status: 0 for success, 1 for a wrong
    // result, 2 when setuid failed. It leaves with _exit so that the runner's exit handlers do not
    // run twice.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setuid(stranger) != 0) ::_exit(2);
        auto e = ioErrorOf([] { D::getHomeDirectory(); });
        auto x = ioErrorOf([] { D::getXdgDirectory(XdgDirectory::XdgCache, os("x")); });
        auto a = ioErrorOf([] { D::getXdgDirectory(XdgDirectory::XdgCache, os("/abs")); });
        // Outer operations put their own name in front of the location, so the XDG lookup reads as
        // a chain of three. The last case expects an error even for "/abs", because home is looked
        // up although an absolute name would replace it.
        bool ok = e && e->location() == "getHomeDirectory:getUserEntryForID" && x &&
                  x->location() == "getXdgDirectory:getHomeDirectory:getUserEntryForID" && a;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first and a
    // child killed by a signal fails the test.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SpecialDirectories, AppDataAndTemporaryDirectories) {
    {
        EnvVar home("HOME", std::string("/home/u"));
        EXPECT_EQ(str(D::getAppUserDataDirectory(os("tool"))), "/home/u/.tool");
        EXPECT_EQ(str(D::getUserDocumentsDirectory()), "/home/u");
        EXPECT_EQ(str(D::getHomeDirectory()), "/home/u");
    }
    {
        // The trailing slash is kept: "/home/u/" plus "/.tool" gives a double slash, where the XDG
        // functions would collapse it.
        EnvVar home("HOME", std::string("/home/u/"));
        EXPECT_EQ(str(D::getAppUserDataDirectory(os("tool"))), "/home/u//.tool");
    }
    {
        EnvVar t("TMPDIR", std::nullopt);
        EXPECT_EQ(str(D::getTemporaryDirectory()), "/tmp");
    }
    {
        // Only an unset variable falls back to "/tmp"; an empty one is passed on as an empty path.
        EnvVar t("TMPDIR", std::string());
        EXPECT_EQ(str(D::getTemporaryDirectory()), "");
    }
}

TEST(SpecialDirectories, XdgListsAreSplitNotChecked) {
    {
        EnvVar d("XDG_DATA_DIRS", std::nullopt);
        EXPECT_EQ(D::getXdgDirectoryList(XdgDirectoryList::XdgDataDirs),
                  (std::vector<OsPath>{os("/usr/local/share/"), os("/usr/share/")}));
    }
    {
        // The relative entry "a" is kept, unlike a relative value in the single-directory
        // variables.
        EnvVar d("XDG_CONFIG_DIRS", std::string("a:/b"));
        EXPECT_EQ(D::getXdgDirectoryList(XdgDirectoryList::XdgConfigDirs), (std::vector<OsPath>{os("a"), os("/b")}));
    }
    {
        // An empty value is one empty entry, which reads as ".", and does not bring back the
        // default list.
        EnvVar d("XDG_CONFIG_DIRS", std::string(""));
        EXPECT_EQ(D::getXdgDirectoryList(XdgDirectoryList::XdgConfigDirs), std::vector<OsPath>{os(".")});
    }
    {
        EnvVar d("XDG_CONFIG_DIRS", std::nullopt);
        EXPECT_EQ(D::getXdgDirectoryList(XdgDirectoryList::XdgConfigDirs), std::vector<OsPath>{os("/etc/xdg")});
    }
}

} // namespace special_test_cpp
