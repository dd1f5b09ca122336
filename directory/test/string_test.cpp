// The operations on character-string paths: conversions both ways, undecodable names, and the
// few operations with steps of their own.
#include "System/Directory.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace string_test_cpp {

using namespace directory_test;
namespace S = qz::System::Directory;
using S::Pathwen;

// Widens byte by byte without decoding, so it is right for ASCII input only. Expected names with
// other characters are spelled out as code points in the tests.
Pathwen chars(const std::string& ascii) { return Pathwen(ascii.begin(), ascii.end()); }

class Strings : public Dir {
protected:
    // Gives the character-string form of a path inside the fixture's directory.
    Pathwen p(const std::string& name) const { return chars(at(name)); }
};

TEST_F(Strings, UndecodableNamesRoundTrip) {
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one. The byte FF cannot occur in UTF-8, so this name has no regular decoding.
    put("a\xFF" "b", "x");
    put("\xC3\xA9", "y");
    std::vector<Pathwen> names = S::listDirectory(chars(dir));
    // Directory order is up to the file system. Sorting by code point puts the name starting with
    // "a" (0x61) before the one starting with 0xE9.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    // An undecodable byte becomes a lone surrogate, 0xDC00 plus the byte: 0xFF gives 0xDCFF. The
    // two valid bytes C3 A9 become the single character U+00E9.
    EXPECT_EQ(names[0], (Pathwen{U'a', char32_t(0xDCFF), U'b'}));
    EXPECT_EQ(names[1], Pathwen{U'\u00e9'});
    // Four entries are the two files plus "." and "..", which listDirectory leaves out.
    EXPECT_EQ(S::getDirectoryContents(chars(dir)).size(), 4u);
    // Removing through the listed name works only if the surrogate is turned back into the very
    // same byte.
    S::removeFile(chars(dir + "/") + names[0]);
    EXPECT_FALSE(exists("a\xFF" "b"));
    EXPECT_TRUE(S::doesFileExist(chars(dir + "/") + Pathwen{U'\u00e9'}));
}

TEST_F(Strings, UnencodableCharactersFailBeforeAnySystemCall) {
    // 0xD800 is a surrogate that stands for no escaped byte, so the path cannot be encoded. The
    // location "encodeFS", without an operation name, shows that the error comes from the
    // conversion.
    Pathwen bad = chars(dir + "/x") + Pathwen{char32_t(0xD800)};
    auto e = ioErrorOf([&] { S::createDirectory(bad); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), IOErrorType::InvalidArgument);
    EXPECT_EQ(e->location(), "encodeFS");
    // The first argument fails before the second is converted or anything is renamed.
    put("f", "");
    // Here the first path is good and the second is not. That f is still there afterwards shows
    // both are converted before the rename starts.
    e = ioErrorOf([&] { S::renameFile(p("f"), bad); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "encodeFS");
    EXPECT_TRUE(exists("f"));
}

TEST_F(Strings, OperationsForwardWithTheNativeLocations) {
    // The steps below build on one another: f is copied to g and h, h becomes i, and a/b becomes
    // a/d. Reordering them breaks later expectations.
    S::createDirectoryIfMissing(true, p("a/b"));
    EXPECT_TRUE(S::doesDirectoryExist(p("a/b")));
    S::createDirectory(p("a/c"));
    S::removeDirectory(p("a/c"));
    put("a/b/f", "12");
    EXPECT_EQ(S::getFileSize(p("a/b/f")), qz::Orvik::Num::Integer::Integer(2));
    S::copyFile(p("a/b/f"), p("g"));
    EXPECT_EQ(get("g"), "12");
    S::copyFileWithMetadata(p("a/b/f"), p("h"));
    S::copyPermissions(p("a/b/f"), p("h"));
    S::renamePath(p("h"), p("i"));
    S::renameDirectory(p("a/b"), p("a/d"));
    // a/b is gone since the rename, so the search skips it and finds f in a/d.
    EXPECT_EQ(S::findFile({p("a/b"), p("a/d")}, chars("f")), p("a/d/f"));
    EXPECT_EQ(S::findFiles({p("a/d")}, chars("f")), std::vector<Pathwen>{p("a/d/f")});
    EXPECT_EQ(S::findFileWith([](const Pathwen&) { return false; }, {p("a/d")}, chars("f")), std::nullopt);
    EXPECT_EQ(S::findFilesWith([](const Pathwen& x) { return x.back() == U'f'; }, {p("a/d")}, chars("f")),
              std::vector<Pathwen>{p("a/d/f")});
    symlink("a", "l");
    EXPECT_TRUE(S::isSymbolicLink(p("l")));
    EXPECT_EQ(S::isSymbolicLink(p("a")), S::pathIsSymbolicLink(p("a")));
    // The target comes back as the text stored in the link, relative and unresolved.
    EXPECT_EQ(S::getSymbolicLinkTarget(p("l")), chars("a"));
    EXPECT_EQ(S::canonicalizePath(p("l/d/f")), S::canonicalizePath(p("a/d/f")));
    // The path is absolute already, yet its "." component is still dropped.
    EXPECT_EQ(S::makeAbsolute(p("a/./d")), p("a/d"));
    // i is a regular file, which the recursive removal refuses; removePathForcibly below accepts
    // it.
    auto e = ioErrorOf([&] { S::removeDirectoryRecursive(p("i")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "removeDirectoryRecursive");
    S::removeDirectoryRecursive(p("a"));
    S::removePathForcibly(p("i"));
    EXPECT_FALSE(exists("a"));
    EXPECT_FALSE(exists("i"));
    S::renameFile(p("g"), p("j"));
    S::Permissions perms = S::getPermissions(p("j"));
    S::setPermissions(p("j"), S::setOwnerWritable(false, perms));
    // Root may write regardless of the mode, so the reported permission is checked for other users
    // only. The owner's write bit is then read directly, which holds for everyone.
    EXPECT_FALSE(S::getPermissions(p("j")).writable && ::geteuid() != 0);
    EXPECT_EQ(modeOf("j") & 0200, 0u);
    S::UTCTime t = S::getModificationTime(p("j"));
    // The access time is read back after both calls, so setting the modification time must leave
    // it unchanged.
    S::setAccessTime(p("j"), t);
    S::setModificationTime(p("j"), t);
    EXPECT_EQ(S::getAccessTime(p("j")), t);
    EXPECT_TRUE(S::doesPathExist(p("j")));
    EXPECT_EQ(S::exeExtension(), Pathwen());
}

TEST_F(Strings, WorkingAndSpecialDirectories) {
    std::string saved(PATH_MAX, '\0');
    ASSERT_NE(::getcwd(saved.data(), saved.size()), nullptr);
    S::setCurrentDirectory(chars(dir));
    char real[PATH_MAX];
    // The system reports the working directory with symbolic links resolved, and the fixture's
    // path may contain some, so expectations use the resolved form.
    ASSERT_NE(::realpath(dir.c_str(), real), nullptr);
    EXPECT_EQ(S::getCurrentDirectory(), chars(real));
    EXPECT_EQ(S::makeRelativeToCurrentDirectory(chars(std::string(real) + "/x")), chars("x"));
    mkdir("in");
    // "in" is relative to the directory set above, and the action's return value is handed back to
    // the caller.
    Pathwen inside = S::withCurrentDirectory(chars("in"), [] { return S::getCurrentDirectory(); });
    EXPECT_EQ(inside, chars(std::string(real) + "/in"));
    ASSERT_EQ(::chdir(saved.c_str()), 0);

    // Environment values go through the same decoding as file names, so the byte FF arrives as
    // 0xDCFF here too.
    EnvVar home("HOME", std::string("/home/\xFF"));
    EXPECT_EQ(S::getHomeDirectory(), (Pathwen{U'/', U'h', U'o', U'm', U'e', U'/', char32_t(0xDCFF)}));
    EXPECT_EQ(S::getUserDocumentsDirectory(), S::getHomeDirectory());
    EXPECT_EQ(S::getAppUserDataDirectory(chars("app")), S::getHomeDirectory() + chars("/.app"));
    EnvVar cfg("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(S::getXdgDirectory(S::XdgDirectory::XdgConfig, chars("x")), S::getHomeDirectory() + chars("/.config/x"));
    // The empty entry between the colons reads as ".".
    EnvVar dirs("XDG_DATA_DIRS", std::string("a::b"));
    EXPECT_EQ(S::getXdgDirectoryList(S::XdgDirectoryList::XdgDataDirs),
              (std::vector<Pathwen>{chars("a"), chars("."), chars("b")}));
    EnvVar tmp("TMPDIR", std::string("/t"));
    EXPECT_EQ(S::getTemporaryDirectory(), chars("/t"));
}

TEST_F(Strings, Executables) {
    put("tool", "");
    ::chmod(at("tool").c_str(), 0755);
    EXPECT_EQ(S::findExecutablesInDirectories({chars(dir)}, chars("tool")), std::vector<Pathwen>{p("tool")});
    EnvVar path("PATH", dir);
    EXPECT_EQ(S::findExecutable(chars("tool")), p("tool"));
    EXPECT_EQ(S::findExecutables(chars("tool")), std::vector<Pathwen>{p("tool")});
    EnvVar unset("PATH", std::nullopt);
    auto e = ioErrorOf([] { S::findExecutable(chars("tool")); });
    ASSERT_TRUE(e);
    // The error's kind and its location are separate: the location holds the text about the
    // variable, and the type says that it does not exist.
    EXPECT_EQ(e->type(), IOErrorType::NoSuchThing);
    EXPECT_EQ(e->location(), "env var \"PATH\" not found");
}

} // namespace string_test_cpp
