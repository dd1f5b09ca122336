// The POSIX back end: statuses relative to descriptors, entry types, sizes, times, modes,
// permissions from access checks, directory reading, removal by descriptor, links, the working
// directory, realpath, content copies and the environment.
#include "System/Directory/Internal/Posix.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace posix_test_cpp {

using namespace directory_test;
namespace B = qz::System::Directory::Internal::Posix;
using B::FileType;
using B::WhetherFollow;
using qz::Orvik::Num::Integer::Integer;

class Backend : public Dir {};

TEST_F(Backend, StatusRelativeToADescriptorFollowsOrNot) {
    mkdir("d");
    put("d/f", "12345");
    symlink("d", "ld");
    symlink("missing", "dangling");
    EXPECT_EQ(B::fileTypeFromMetadata(B::getMetadataAt(WhetherFollow::NoFollow, std::nullopt, path("ld"))),
              FileType::SymbolicLink);
    EXPECT_EQ(B::fileTypeFromMetadata(B::getMetadataAt(WhetherFollow::FollowLinks, std::nullopt, path("ld"))),
              FileType::Directory);
    // Following the link reaches a target that does not exist. The same name with NoFollow would
    // give the status of the link.
    auto e = ioErrorOf([&] { B::getMetadataAt(WhetherFollow::FollowLinks, std::nullopt, path("dangling")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), IOErrorType::NoSuchThing);
    EXPECT_STREQ(e->what(), (at("dangling") + ": fstatat: does not exist (No such file or directory)").c_str());

    // From here on the relative name f is looked up in d through this descriptor and not in the
    // working directory.
    int fd = B::openRaw(WhetherFollow::FollowLinks, std::nullopt, path("d"));
    B::Metadata m = B::getMetadataAt(WhetherFollow::NoFollow, fd, os("f"));
    EXPECT_EQ(B::fileSizeFromMetadata(m), Integer(5));
    // An absolute path ignores the descriptor.
    EXPECT_EQ(B::fileTypeFromMetadata(B::getMetadataAt(WhetherFollow::NoFollow, fd, path("d"))), FileType::Directory);
    B::closeRaw(fd);
    // Without a descriptor a relative name counts from the working directory, so this relies on
    // the tests being run where there is no entry called f.
    EXPECT_EQ(ioErrorOf([&] { B::getMetadataAt(WhetherFollow::NoFollow, std::nullopt, os("f")); })->type(),
              IOErrorType::NoSuchThing);
}

TEST_F(Backend, SpecialFilesAreFilesAndSizesAreWide) {
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sock = at("sock");
    // sun_path is a short fixed array, so the test directory's path must be short too. The copy
    // below takes one byte more than size() to include the closing NUL.
    ASSERT_LT(sock.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sock.c_str(), sock.size() + 1);
    // bind creates the entry in the file system, and it stays there after the descriptor is
    // closed, so its type can still be read in the loop.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(s);
    for (const char* name : {"fifo", "sock"}) {
        SCOPED_TRACE(name);
        // Whatever is neither a directory nor a link counts as a file here: the fifo, the socket
        // and the device /dev/null alike.
        EXPECT_EQ(B::fileTypeFromMetadata(B::getSymbolicLinkMetadata(path(name))), FileType::File);
    }
    EXPECT_EQ(B::fileTypeFromMetadata(B::getFileMetadata(os("/dev/null"))), FileType::File);
    put("empty", "");
    EXPECT_EQ(B::fileSizeFromMetadata(B::getFileMetadata(path("empty"))), Integer(0));
    // A sparse file of 5 GiB: no truncation to 32 bits.
    int fd = ::open(at("big").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate sets the length without writing data. The cast comes before the shift because 5 <<
    // 30 is 5368709120, too large for a 32-bit int; cut to 32 bits the size would read 1073741824.
    ASSERT_EQ(::ftruncate(fd, off_t(5) << 30), 0);
    ::close(fd);
    EXPECT_EQ(B::fileSizeFromMetadata(B::getFileMetadata(path("big"))), Integer(std::string_view("5368709120")));
}

TEST_F(Backend, TimesBecomeUTCDaysWithTheNanoseconds) {
    // The nanoseconds of a timespec count forward even before the epoch, so -1.5 s is written as
    // -2 s plus 0.5 s.
    timespec before{-2, 500000000}; // 1.5 s before the epoch
    qz::Data::Time::Clock::POSIX::UTCTime t = B::posixToUTCTime(before);
    // The epoch is Modified Julian Day 40587. A moment 1.5 s earlier belongs to day 40586, at
    // 86400 - 1.5 = 86398.5 s into it, which is the picosecond count on the next line.
    EXPECT_EQ(t.utctDay.toModifiedJulianDay, Integer(40586));
    EXPECT_EQ(t.utctDayTime.picoseconds(), Integer(std::string_view("86398500000000000")));
    put("f", "x");
    // The modification time is the same instant as above, so reading it from the file must give t
    // again. The access time checks that all nine digits after the second survive.
    timespec times[2] = {{1000000000, 123456789}, {-2, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("f").c_str(), times, 0), 0);
    B::Metadata m = B::getFileMetadata(path("f"));
    EXPECT_EQ(B::modificationTimeFromMetadata(m), t);
    qz::Data::Time::Clock::POSIX::UTCTime a = B::accessTimeFromMetadata(m);
    // 1000000000.123456789 s times 10^12 gives this number, which is too large for 64 bits and
    // therefore written as text.
    EXPECT_EQ(qz::Data::Time::Clock::POSIX::utcTimeToPOSIXSeconds(a).picoseconds(),
              Integer(std::string_view("1000000000123456789000")));
}

TEST(ModeArithmetic, WriteAndForceRemoveBits) {
    // Write bits are cleared or set for owner, group and others together: 777 becomes 555, and 444
    // becomes 666. The file type bits above them stay as they are.
    EXPECT_EQ(B::setWriteMode(false, 0100777), mode_t(0100555));
    EXPECT_EQ(B::setWriteMode(true, 0100444), mode_t(0100666));
    EXPECT_FALSE(B::hasWriteMode(0100444));
    // A single write bit is enough, here the group's.
    EXPECT_TRUE(B::hasWriteMode(0100020));
    // The owner gains read, write and search (0700), which is what listing a directory and
    // removing its entries requires.
    EXPECT_EQ(B::setForceRemoveMode(040000), mode_t(040700));
    // On Linux 256 is AT_SYMLINK_NOFOLLOW, the flag the *at calls take; following is their default
    // and needs no flag.
    EXPECT_EQ(B::atWhetherFollow(WhetherFollow::NoFollow), 256);
    EXPECT_EQ(B::atWhetherFollow(WhetherFollow::FollowLinks), 0);
}

TEST_F(Backend, SettingPermissionsTouchesOnlyTheOwnerBits) {
    struct Case {
        B::Permissions p;
        mode_t from, to;
    };
    // Read counts 4, write 2, and either executable or searchable 1. In the first row read plus
    // search makes the owner digit 5, so 0644 becomes 0544. In the third row the set-user-ID bit
    // in 04600 must survive, giving 04700. In the last row the owner loses execute while group and
    // others keep 7.
    const Case cases[] = {
        {{true, false, false, true}, 0644, 0544},
        {{false, false, false, false}, 0644, 044},
        {{true, true, true, false}, 04600, 04700},
        {{true, true, false, false}, 0777, 0677},
    };
    put("f", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // Each row starts from its own mode, so the rows do not depend on one another.
        ASSERT_EQ(::chmod(at("f").c_str(), c.from), 0);
        B::setAccessPermissions(path("f"), c.p);
        EXPECT_EQ(modeOf("f"), c.to);
    }
}

TEST_F(Backend, PermissionsComeFromAccessChecks) {
    mkdir("d");
    put("x", "");
    ::chmod(at("x").c_str(), 0755);
    // The execute right is reported under one of two flags depending on the kind of entry:
    // searchable for a directory, executable for a file.
    EXPECT_EQ(B::getAccessPermissions(path("d")), (B::Permissions{true, true, false, true}));
    EXPECT_EQ(B::getAccessPermissions(path("x")), (B::Permissions{true, true, true, false}));
    auto e = ioErrorOf([&] { B::getAccessPermissions(path("missing")); });
    ASSERT_TRUE(e);
    // A missing entry is reported by the status lookup, under that function's own name.
    EXPECT_EQ(e->location(), "getFileStatus");
    // Denials as an unprivileged user: a file of mode 0444 is not writable, 0 grants nothing.
    ::chmod(dir.c_str(), 0755);
    put("ro", "");
    ::chmod(at("ro").c_str(), 0444);
    put("none", "");
    ::chmod(at("none").c_str(), 0);
    // Root passes read and write checks whatever the mode says, so denials can only be seen under
    // another user. The two results are joined into one bool for the assertion.
    ASSERT_TRUE(asUnprivileged([&] {
        return B::getAccessPermissions(path("ro")) == B::Permissions{true, false, false, false} &&
               B::getAccessPermissions(path("none")) == B::Permissions{};
    }));
    // A read-only file system says denied rather than failing.
    if (::access("/proc/self/status", F_OK) == 0 && ::access("/proc/sys/kernel/ostype", F_OK) == 0) {
        B::Permissions p = B::getAccessPermissions(os("/proc/sys/kernel/ostype"));
        // Only a user other than root must be denied writing here; for root either answer is
        // accepted.
        EXPECT_FALSE(p.writable && ::geteuid() != 0);
    }
}

TEST_F(Backend, SetTimesKeepsAnAbsentTime) {
    put("f", "");
    timespec times[2] = {{100, 0}, {200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("f").c_str(), times, 0), 0);
    // Times are counted in picoseconds, so 300 seconds become 300000000000000.
    auto secs = [](qz::Int64 s) { return B::POSIXTime::fromPicoseconds(Integer(s) * Integer(qz::Int64{1000000000000})); };
    B::setTimes(path("f"), std::nullopt, secs(300));
    struct stat st {};
    ::stat(at("f").c_str(), &st);
    EXPECT_EQ(st.st_atim.tv_sec, 100);
    EXPECT_EQ(st.st_mtim.tv_sec, 300);
    // Two absent times must not be taken as the present time; if they were, the modification time
    // of 300 checked below would be lost.
    B::setTimes(path("f"), std::nullopt, std::nullopt);
    B::setTimes(path("f"), secs(5), std::nullopt);
    ::stat(at("f").c_str(), &st);
    EXPECT_EQ(st.st_atim.tv_sec, 5);
    EXPECT_EQ(st.st_mtim.tv_sec, 300);
    auto e = ioErrorOf([&] { B::setTimes(path("missing"), secs(1), std::nullopt); });
    ASSERT_TRUE(e);
    // The location is empty at this level, so the text goes from the path straight to the kind of
    // error. The public setters add their own names in front.
    EXPECT_STREQ(e->what(), (at("missing") + ": does not exist (No such file or directory)").c_str());
}

TEST_F(Backend, DirectoriesAreReadWholeThroughADescriptor) {
    mkdir("e");
    int fd = B::openRaw(WhetherFollow::NoFollow, std::nullopt, path("e"));
    std::vector<OsPath> names = B::readDirToEnd(fd);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<OsPath>{os("."), os("..")}));
    // The descriptor stays open, and close-on-exec.
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    // Duplicated descriptors share one read position, so a full second listing shows that reading
    // starts again from the beginning and not where the first one ended.
    EXPECT_EQ(B::readDirToEnd(fd).size(), 2u);
    B::closeRaw(fd);

    symlink("e", "le");
    // NoFollow refuses a link as the last component even though it leads to a directory; with
    // FollowLinks the same name opens.
    auto e = ioErrorOf([&] { B::openRaw(WhetherFollow::NoFollow, std::nullopt, path("le")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "openat");
    fd = B::openRaw(WhetherFollow::FollowLinks, std::nullopt, path("le"));
    B::closeRaw(fd);
    put("f", "");
    // openRaw does not insist on a directory, so opening a plain file succeeds and only reading
    // entries from it fails. The descriptor still has to be closed by the caller.
    fd = B::openRaw(WhetherFollow::NoFollow, std::nullopt, path("f"));
    EXPECT_THROW(B::readDirToEnd(fd), IOException);
    B::closeRaw(fd);
    EXPECT_EQ(ioErrorOf([&] { B::getDirectoryContentsInternal(path("f")); })->location(), "openDirStream");
}

TEST_F(Backend, DirectoryStreamsOnADescriptor) {
    mkdir("d");
    put("d/a", "");
    put("d/b", "");
    int fd = B::openRaw(WhetherFollow::NoFollow, std::nullopt, path("d"));
    // Declared outside the block so that the number can still be examined once the stream is gone.
    int dupFd = -1;
    {
        B::DirStream s = B::openDirFromFd(fd);
        dupFd = ::dirfd(s.get());
        // The stream works on its own duplicate, so closing the stream cannot take the caller's
        // descriptor with it.
        EXPECT_NE(dupFd, fd);
        EXPECT_NE(::fcntl(dupFd, F_GETFD) & FD_CLOEXEC, 0);
        std::vector<OsPath> names = B::readDirStreamToEnd(s);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<OsPath>{os("."), os(".."), os("a"), os("b")}));
        // At its end the stream has nothing more to give.
        EXPECT_TRUE(B::readDirStreamToEnd(s).empty());
        // Moving hands over the handle and leaves null behind, so the directory is closed once,
        // when moved goes out of scope.
        B::DirStream moved = std::move(s);
        EXPECT_EQ(s.get(), nullptr);
    }
    // Dropping the stream closed the duplicate; the caller's descriptor is still open.
    EXPECT_EQ(::fcntl(dupFd, F_GETFD), -1);
    EXPECT_NE(::fcntl(fd, F_GETFD), -1);
    B::closeRaw(fd);
    put("f", "");
    fd = B::openRaw(WhetherFollow::NoFollow, std::nullopt, path("f"));
    auto e = ioErrorOf([&] { B::openDirFromFd(fd); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->errnum(), ENOTDIR);
    B::closeRaw(fd);
    // Duplicating is the first step, so an invalid descriptor fails there, before any directory
    // stream is opened.
    EXPECT_EQ(ioErrorOf([] { B::openDirFromFd(-1); })->location(), "dup");
}

TEST_F(Backend, RemovalByTypeAndDescriptor) {
    mkdir("d");
    put("d/f", "");
    // Removing as a directory does not descend: d still holds f, so the call fails and both
    // remain.
    auto e = ioErrorOf([&] { B::removePathAt(FileType::Directory, std::nullopt, path("d")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "unlinkat");
    EXPECT_EQ(e->path(), at("d"));
    symlink("d", "ld");
    // Only the link goes; the next checks make sure that the directory behind it kept its content.
    B::removePathAt(FileType::SymbolicLink, std::nullopt, path("ld"));
    EXPECT_FALSE(exists("ld"));
    EXPECT_TRUE(exists("d/f"));
    int fd = B::openRaw(WhetherFollow::NoFollow, std::nullopt, path("d"));
    // The bare name f is taken relative to the open directory d.
    B::removePathAt(FileType::File, fd, os("f"));
    B::closeRaw(fd);
    EXPECT_FALSE(exists("d/f"));
    put("g", "");
    // The flag picks the system operation and neither forgives the wrong kind: false does not
    // remove a directory, and true does not remove a file.
    EXPECT_EQ(ioErrorOf([&] { B::removePathInternal(false, path("d")); })->location(), "removeLink");
    EXPECT_EQ(ioErrorOf([&] { B::removePathInternal(true, path("g")); })->location(), "removeDirectory");
    // This succeeds only because d/f was removed through the descriptor above and left d empty.
    B::removePathInternal(true, path("d"));
    EXPECT_FALSE(exists("d"));
}

TEST_F(Backend, LinksAndTheWorkingDirectory) {
    // The flag tells directory links from file links, which POSIX does not distinguish, so both
    // calls must store the same target.
    B::createSymbolicLink(true, os("t"), path("a"));
    B::createSymbolicLink(false, os("t"), path("b"));
    EXPECT_EQ(B::readSymbolicLink(path("a")), B::readSymbolicLink(path("b")));
    // readlink cuts a long target without an error, so a target of 1000 characters shows whether
    // the reader makes enough room.
    std::string longTarget(1000, 'x');
    B::createSymbolicLink(false, os(longTarget), path("long"));
    EXPECT_EQ(str(B::readSymbolicLink(path("long"))), longTarget);
    put("f", "1");
    B::createHardLink(path("f"), path("h"));
    EXPECT_EQ(get("h"), "1");
    EXPECT_EQ(ioErrorOf([&] { B::readSymbolicLink(path("f")); })->location(), "readSymbolicLink");

    EXPECT_EQ(str(B::prependCurrentDirectory(os("/a/b/"))), "/a/b/");
    std::string cwd = str(B::getCurrentDirectoryInternal());
    B::setCurrentDirectoryInternal(os(dir));
    // The trailing slash of a relative path is kept, while the empty path adds no slash of its
    // own. The system reports the working directory with links resolved, so dir must itself be
    // free of links for these to match.
    EXPECT_EQ(str(B::prependCurrentDirectory(os("a/b/"))), dir + "/a/b/");
    EXPECT_EQ(str(B::prependCurrentDirectory(os(""))), dir);
    mkdir("gone");
    B::setCurrentDirectoryInternal(path("gone"));
    ::rmdir(at("gone").c_str());
    auto e = ioErrorOf([] { B::prependCurrentDirectory(os("x")); });
    // Going back comes before the assertions, because a failing ASSERT leaves the test at once and
    // the process would stay in the removed directory.
    B::setCurrentDirectoryInternal(os(cwd));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "prependCurrentDirectory:getWorkingDirectory");
    // The error names the path the caller gave, not the working directory that could not be found.
    EXPECT_EQ(e->path(), "x");
    EXPECT_EQ(e->type(), IOErrorType::NoSuchThing);
}

TEST_F(Backend, RealPathFailsCleanlyOnLongResults) {
    mkdir("r");
    symlink("r", "l");
    EXPECT_EQ(str(B::realPath(path("l"))), str(B::realPath(path("r"))));
    std::string deep;
    // Each part stays within the usual limit of 255 bytes for a name, but 25 times 201 is 5025
    // bytes, past Linux's PATH_MAX of 4096.
    for (int i = 0; i < 25; ++i) deep += "/" + std::string(200, 'a');
    auto e = ioErrorOf([&] { B::realPath(os(dir + deep)); });
    ASSERT_TRUE(e);
    // At this level the error carries neither a location nor a path.
    EXPECT_EQ(e->location(), "");
    EXPECT_EQ(e->path(), std::nullopt);
    // The length is passed explicitly because the literal would otherwise end at the NUL. A C
    // function would see only "a", so such a path is refused as an invalid argument instead of
    // being shortened.
    EXPECT_EQ(ioErrorOf([&] { B::realPath(os(std::string("a\0b", 3))); })->type(), IOErrorType::InvalidArgument);
}

TEST_F(Backend, ContentCopiesOpenTheDestinationFirst) {
    // A missing source: the destination has already been created (or truncated) and is empty.
    auto e = ioErrorOf([&] { B::copyFileContents(path("missing"), path("dst")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "copyFileContents:openFileWithCloseOnExec");
    EXPECT_TRUE(exists("dst"));
    EXPECT_EQ(get("dst"), "");
    put("old", "old contents");
    // The old contents are lost although nothing could be copied, since the destination is
    // truncated before the missing source is noticed.
    EXPECT_TRUE(ioErrorOf([&] { B::copyFileContents(path("missing"), path("old")); }));
    EXPECT_EQ(get("old"), "");
    // Onto itself, by the same name or a hard link: refused before the truncation.
    put("src", "data");
    ASSERT_EQ(::link(at("src").c_str(), at("hard").c_str()), 0);
    // The name hard differs from src but leads to the same file, so comparing the names would not
    // be enough to refuse it.
    for (const char* other : {"src", "hard"}) {
        SCOPED_TRACE(other);
        auto same = ioErrorOf([&] { B::copyFileContents(path("src"), path(other)); });
        ASSERT_TRUE(same);
        EXPECT_STREQ(same->what(), (at(other) + ": copyFileContents: invalid argument (source and destination are "
                                                "the same file)")
                                       .c_str());
        EXPECT_EQ(get("src"), "data");
    }
    // dst was left empty by the failed copy at the top, so this also covers copying over an
    // existing file.
    B::copyFileContents(path("src"), path("dst"));
    EXPECT_EQ(get("dst"), "data");
}

TEST(Environment, RawBytesAndMissingVariables) {
    // Neither 0xFF nor 0xC3 followed by a parenthesis is valid UTF-8, so the value must come back
    // byte for byte without being decoded.
    EnvVar raw("QZ_DIRECTORY_RAW", std::string("a\xFF\xC3(b"));
    EXPECT_EQ(str(*B::lookupEnvOs(os("QZ_DIRECTORY_RAW"))), "a\xFF\xC3(b");
    // A variable set to nothing yields an empty string, which is kept apart from an unset one, for
    // which the lookup gives nullopt.
    EnvVar empty("QZ_DIRECTORY_EMPTY", std::string());
    EXPECT_EQ(str(*B::lookupEnvOs(os("QZ_DIRECTORY_EMPTY"))), "");
    EnvVar unset("QZ_DIRECTORY_UNSET", std::nullopt);
    EXPECT_EQ(B::lookupEnvOs(os("QZ_DIRECTORY_UNSET")), std::nullopt);
    auto e = ioErrorOf([] { B::getEnvOs(os("QZ_DIRECTORY_UNSET")); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), "env var \"QZ_DIRECTORY_UNSET\" not found: does not exist");
    // The whole message sits in the location. The description is empty, so the text ends without
    // the parenthesised part that system errors have.
    EXPECT_EQ(e->location(), "env var \"QZ_DIRECTORY_UNSET\" not found");
    EXPECT_EQ(e->description(), "");
    EXPECT_EQ(e->path(), std::nullopt);
    EXPECT_EQ(e->errnum(), std::nullopt);
    // The name is quoted with escapes: the quotation mark gets a backslash, and byte 0xE9 is
    // written as its decimal value 233.
    EXPECT_EQ(ioErrorOf([] { B::getEnvOs(os("Q\"\xE9")); })->location(), "env var \"Q\\\"\\233\" not found");
}

TEST(Environment, SearchPathHomeAndTemporaryDirectory) {
    {
        EnvVar path("PATH", std::string("/bin::/usr/bin"));
        // The empty entry between the two colons stands for the current directory and becomes ".".
        EXPECT_EQ(B::getPath(), (std::vector<OsPath>{os("/bin"), os("."), os("/usr/bin")}));
    }
    {
        EnvVar path("PATH", std::nullopt);
        auto e = ioErrorOf([] { B::getPath(); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->location(), "env var \"PATH\" not found");
        // The lazy search reads PATH only when its first element is asked for.
        auto l = B::findExecutablesLazyInternal(
            [](const std::vector<OsPath>&, const OsPath&) { return B::ListT<qz::IOm, OsPath>{}; }, os("sh"));
        EXPECT_THROW(l.unListT(), IOException);
    }
    {
        EnvVar home("HOME", std::string("/home/u"));
        EXPECT_EQ(str(B::getAppUserDataDirectoryInternal(os("app"))), "/home/u/.app");
        EXPECT_EQ(str(B::getXdgDirectoryFallback(B::getHomeDirectoryInternal, B::XdgDirectory::XdgState)),
                  "/home/u/.local/state");
    }
    {
        EnvVar home("HOME", std::string("/home/u/"));
        // The application directory is made by joining text, so the slash at the end of HOME is
        // doubled. The XDG fallback joins paths and keeps a single one.
        EXPECT_EQ(str(B::getAppUserDataDirectoryInternal(os("app"))), "/home/u//.app");
        EXPECT_EQ(str(B::getXdgDirectoryFallback(B::getHomeDirectoryInternal, B::XdgDirectory::XdgData)),
                  "/home/u/.local/share");
    }
    {
        EnvVar home("HOME", std::string());
        // An empty HOME is used as it is, without falling back to the password database, and what
        // is joined to it becomes relative: ".config" and not "/.config".
        EXPECT_EQ(str(B::getHomeDirectoryInternal()), "");
        EXPECT_EQ(str(B::getXdgDirectoryFallback(B::getHomeDirectoryInternal, B::XdgDirectory::XdgConfig)), ".config");
    }
    {
        EnvVar home("HOME", std::nullopt);
        errno = 0;
        passwd* pw = ::getpwuid(::geteuid());
        // A user ID may have no entry in the password database, as in some containers; then there
        // is nothing to compare with.
        if (pw) {
            EXPECT_EQ(str(B::getHomeDirectoryInternal()), pw->pw_dir);
        }
    }
    EXPECT_EQ(B::getXdgDirectoryListFallback(B::XdgDirectoryList::XdgDataDirs),
              (std::vector<OsPath>{os("/usr/local/share/"), os("/usr/share/")}));
    EXPECT_EQ(B::getXdgDirectoryListFallback(B::XdgDirectoryList::XdgConfigDirs), std::vector<OsPath>{os("/etc/xdg")});
    {
        EnvVar tmp("TMPDIR", std::string());
        // As with HOME, an empty TMPDIR counts as set; only an unset one falls back to /tmp.
        EXPECT_EQ(str(B::getTemporaryDirectoryInternal()), "");
    }
    {
        EnvVar tmp("TMPDIR", std::nullopt);
        EXPECT_EQ(str(B::getTemporaryDirectoryInternal()), "/tmp");
    }
}

} // namespace posix_test_cpp
