// Existence tests, links, sizes, permissions and times of single entries.
#include "System/Directory/OsPath.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace metadata_test_cpp {

using namespace directory_test;
namespace D = qz::System::Directory::OsPath;
using D::Permissions;
using qz::Orvik::Num::Integer::Integer;

class Metadata : public Dir {};

TEST_F(Metadata, ExistenceFollowsLinksAndNeverFails) {
    mkdir("d");
    put("f", "12345");
    symlink("d", "ld");
    symlink("f", "lf");
    symlink("missing", "dangling");
    struct Case {
        const char* name;
        bool path, file, directory, link;
    };
    // A dangling link has no path, file or directory behind it, yet it is still a link. The name
    // f/x runs through a regular file, which the existence tests must report as plain false rather
    // than as an error.
    const Case cases[] = {
        {"d", true, false, true, false},       {"f", true, true, false, false},
        {"ld", true, false, true, true},       {"lf", true, true, false, true},
        {"dangling", false, false, false, true}, {"f/x", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(D::doesPathExist(path(c.name)), c.path);
        EXPECT_EQ(D::doesFileExist(path(c.name)), c.file);
        EXPECT_EQ(D::doesDirectoryExist(path(c.name)), c.directory);
        // The link test throws for a name with no entry, as the missing case below shows, so f/x,
        // with both flags false, is left out here.
        if (c.path || c.link) {
            EXPECT_EQ(D::pathIsSymbolicLink(path(c.name)), c.link);
        }
    }
    EXPECT_FALSE(D::doesPathExist(os("")));
    EXPECT_FALSE(D::doesFileExist(os("")));
    EXPECT_FALSE(D::doesDirectoryExist(os("")));
    // The stored target text comes back as written, with no attempt to resolve it.
    EXPECT_EQ(str(D::getSymbolicLinkTarget(path("dangling"))), "missing");
    auto e = ioErrorOf([&] { D::pathIsSymbolicLink(path("missing")); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), (at("missing") + ": pathIsSymbolicLink:getSymbolicLinkStatus: does not exist (No such file or "
                                             "directory)")
                                .c_str());
    // Here the entry exists but is not a link, so the failure comes from reading the link and not
    // from a status call.
    e = ioErrorOf([&] { D::getSymbolicLinkTarget(path("f")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "getSymbolicLinkTarget:readSymbolicLink");
}

TEST_F(Metadata, SizesFollowLinks) {
    put("f", "12345");
    symlink("f", "lf");
    mkdir("d");
    EXPECT_EQ(D::getFileSize(path("f")), Integer(5));
    // The link's own size would be 1, the length of its target text "f", so 5 proves that the link
    // was followed.
    EXPECT_EQ(D::getFileSize(path("lf")), Integer(5));
    // A directory's size depends on the file system, so only the absence of an error is checked.
    EXPECT_NO_THROW(D::getFileSize(path("d")));
    auto e = ioErrorOf([&] { D::getFileSize(path("missing")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "getFileSize:getFileStatus");
}

TEST_F(Metadata, PermissionsRoundTripAndTheEmptyPathIsTheWorkingDirectory) {
    put("f", "");
    ::chmod(at("f").c_str(), 0644);
    Permissions p = D::getPermissions(path("f"));
    // The flags stand in the order readable, writable, executable, searchable. Mode 0644 gives the
    // owner read and write, hence the first two.
    EXPECT_EQ(p, (Permissions{true, true, false, false}));
    // Only the owner's execute bit is added: 0644 becomes 0744, while group and others keep 4.
    D::setPermissions(path("f"), D::setOwnerExecutable(true, p));
    EXPECT_EQ(modeOf("f"), mode_t(0744));
    EXPECT_EQ(D::getPermissions(path("f")).executable, true);
    // These setters work on a Permissions value without touching the file system, and each clears
    // just the flag it names.
    EXPECT_EQ(D::setOwnerWritable(false, Permissions{true, true, true, true}), (Permissions{true, false, true, true}));
    EXPECT_EQ(D::setOwnerReadable(false, Permissions{true, true, true, true}), (Permissions{false, true, true, true}));
    EXPECT_EQ(D::setOwnerSearchable(false, Permissions{true, true, true, true}), (Permissions{true, true, true, false}));

    // The string keeps its full PATH_MAX length after getcwd, with NULs behind the path, so it is
    // later passed on through c_str(), which ends at the first NUL.
    std::string saved(PATH_MAX, '\0');
    ASSERT_NE(::getcwd(saved.data(), saved.size()), nullptr);
    mkdir("w");
    ASSERT_EQ(::chdir(at("w").c_str()), 0);
    EXPECT_TRUE(D::getPermissions(os("")).searchable);
    // The empty path means the working directory, here w. Dropping the owner's write bit takes its
    // mode from 0755 to 0555.
    D::setPermissions(os(""), Permissions{true, false, false, true});
    ASSERT_EQ(::chdir(saved.c_str()), 0);
    EXPECT_EQ(modeOf("w"), mode_t(0555));
    auto e = ioErrorOf([&] { D::getPermissions(path("missing")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "getPermissions:getFileStatus");
    // The current status is read before the mode is changed, so a missing entry is reported from
    // getFileStatus.
    e = ioErrorOf([&] { D::setPermissions(path("missing"), p); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "setPermissions:getFileStatus");
}

TEST_F(Metadata, TimesRoundTripAndEachSetterKeepsTheOther) {
    put("f", "");
    // utimensat takes the access time first and the modification time second.
    timespec times[2] = {{1000, 0}, {2000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("f").c_str(), times, 0), 0);
    D::UTCTime a0 = D::getAccessTime(path("f"));
    // This is 1700000000.123456789 seconds in picoseconds. It stops at whole nanoseconds, so the
    // file can store it exactly, and it is given as text because it does not fit in 64 bits.
    D::UTCTime m = qz::Data::Time::Clock::POSIX::posixSecondsToUTCTime(
        qz::Data::Time::Clock::POSIX::POSIXTime::fromPicoseconds(Integer(std::string_view("1700000000123456789000"))));
    D::setModificationTime(path("f"), m);
    EXPECT_EQ(D::getModificationTime(path("f")), m);
    // Setting one time must carry the other through unchanged; the next pair of checks does the
    // same with the roles swapped.
    EXPECT_EQ(D::getAccessTime(path("f")), a0);
    D::setAccessTime(path("f"), m);
    EXPECT_EQ(D::getAccessTime(path("f")), m);
    EXPECT_EQ(D::getModificationTime(path("f")), m);

    // With neither time given there is nothing to set, so even a missing path raises no error. One
    // given time is enough to make it fail.
    EXPECT_NO_THROW(D::setFileTimes(path("missing"), std::nullopt, std::nullopt));
    auto e = ioErrorOf([&] { D::setFileTimes(path("missing"), m, std::nullopt); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), (at("missing") + ": setFileTimes: does not exist (No such file or directory)").c_str());
    e = ioErrorOf([&] { D::setModificationTime(path("missing"), m); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), (at("missing") + ": setModificationTime:setFileTimes: does not exist (No such file or directory)").c_str());
    e = ioErrorOf([&] { D::setAccessTime(path("missing"), m); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "setAccessTime:setFileTimes");
    e = ioErrorOf([&] { D::getModificationTime(path("missing")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "getModificationTime:getFileStatus");
    EXPECT_NO_THROW(D::getAccessTime(os("")));
}

} // namespace metadata_test_cpp
