/*
 * Carries out file system and environment operations through POSIX calls and turns their results
 * into typed values. A typical function marshals its path with cString, makes one call and hands a
 * failure to failPath, which reads errno. The functions that take a directory handle pass it
 * through fdOf, so they work on a root as well as on an entry of an open directory. The copying
 * functions take a Metadata read earlier, so one status read serves owner, mode and times. Nothing
 * is cached between calls: what they share is the process's working directory, environment and
 * descriptors.
 */
#include "System/Directory/Internal/Posix.hpp"

#include "System/Directory/Internal/C_utimensat.hpp"
#include "System/File/OsPath/Internal.hpp"
#include "System/OsPath/Posix/Internal.hpp"
#include "System/OsString/Encoding.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace qz::System::Directory::Internal::Posix {

namespace Rules = qz::System::OsPath::Posix::Internal;
using namespace Common; // NOLINT: this file implements the shared vocabulary's back end
using Data::ByteString::Short::ShortByteString;

namespace {

// The raw bytes, undecoded, for the file name field of an exception.
std::string nameOf(const OsPath& p) { return std::string(p.getPosixString.view()); }

// The path as a C string; a NUL inside it would cut the path short, so it is refused.
std::string cString(const char* loc, const OsPath& p) {
    std::string_view b = p.getPosixString.view();
    if (b.find('\0') != std::string_view::npos)
        throw IOException(IOErrorType::InvalidArgument, loc, "path contains a NUL byte", nameOf(p));
    return std::string(b);
}

// Must come straight after the failed call, since another library call in between could replace
// the errno that is reported.
[[noreturn]] void failPath(const char* loc, const OsPath& p) { throw IOException::fromErrno(loc, errno, nameOf(p)); }

// AT_FDCWD makes the *at calls resolve a relative path against the working directory. An absolute
// path ignores the descriptor.
int fdOf(DirHandle d) noexcept { return d ? *d : AT_FDCWD; }

OsPath fromBytes(const char* p, std::size_t n) { return OsPath{ShortByteString(std::string_view(p, n))}; }

// Without follow a symbolic link is described itself, so a dangling link still has a status.
Metadata statWith(const char* loc, const OsPath& p, bool follow) {
    std::string c = cString(loc, p);
    Metadata m{};
    int r = follow ? ::stat(c.c_str(), &m.st) : ::lstat(c.c_str(), &m.st);
    if (r != 0) failPath(loc, p);
    return m;
}

// access(2): granted, denied (EACCES, EROFS, ETXTBSY) or a failure that raises.
bool fileAccess(const std::string& c, const OsPath& p, int how) {
    if (::access(c.c_str(), how) == 0) return true;
    // These three codes answer the question asked; others, such as ENOENT, mean that it could not
    // be answered and raise.
    if (errno == EACCES || errno == EROFS || errno == ETXTBSY) return false;
    failPath("fileAccess", p);
}

// An id of -1 tells chown to leave that id alone, and the two callers pass it for the one they do
// not copy. chown follows a link at p.
void chown_(const OsPath& p, uid_t u, gid_t g) {
    std::string c = cString("setOwnerAndGroup", p);
    if (::chown(c.c_str(), u, g) != 0) failPath("setOwnerAndGroup", p);
}

} // namespace

// ---- status, modes, permissions, times ----

Metadata getFileMetadata(const OsPath& p) { return statWith("getFileStatus", p, true); }
Metadata getSymbolicLinkMetadata(const OsPath& p) { return statWith("getSymbolicLinkStatus", p, false); }

Metadata getMetadataAt(WhetherFollow wf, DirHandle dir, const OsPath& p) {
    std::string c = cString("fstatat", p);
    Metadata m{};
    if (::fstatat(fdOf(dir), c.c_str(), &m.st, atWhetherFollow(wf)) != 0) failPath("fstatat", p);
    return m;
}

// S_IFMT separates the type bits from the permission bits. A link shows up only in a status read
// without following, and devices, sockets and pipes count as File.
FileType fileTypeFromMetadata(const Metadata& m) noexcept {
    const mode_t t = m.st.st_mode & S_IFMT;
    if (t == S_IFLNK) return FileType::SymbolicLink;
    if (t == S_IFDIR) return FileType::Directory;
    return FileType::File;
}

Integer fileSizeFromMetadata(const Metadata& m) { return Integer(Int64(m.st.st_size)); }

// Counts in picoseconds: 2 s and 5 ns give 2000000005000. The seconds are multiplied as Integer
// because the product leaves the 64-bit range some 107 days from the epoch; the nanosecond part
// stays below 10^12 and fits. Before the epoch, -1 s and 500000000 ns give -500000000000.
UTCTime posixToUTCTime(const timespec& ts) {
    return Data::Time::Clock::POSIX::posixSecondsToUTCTime(POSIXTime::fromPicoseconds(
        Integer(Int64(ts.tv_sec)) * Integer(Int64{1000000000000}) + Integer(Int64(ts.tv_nsec) * 1000)));
}
UTCTime accessTimeFromMetadata(const Metadata& m) { return posixToUTCTime(m.st.st_atim); }
UTCTime modificationTimeFromMetadata(const Metadata& m) { return posixToUTCTime(m.st.st_mtim); }
mode_t modeFromMetadata(const Metadata& m) noexcept { return m.st.st_mode; }

void setFileMode(const OsPath& p, mode_t m) {
    std::string c = cString("setFileMode", p);
    if (::chmod(c.c_str(), m) != 0) failPath("setFileMode", p);
}

void setModeAt(WhetherFollow wf, DirHandle dir, const OsPath& p, mode_t m) {
    std::string c = cString("fchmodat", p);
    if (::fchmodat(fdOf(dir), c.c_str(), m, atWhetherFollow(wf)) != 0) failPath("fchmodat", p);
}

// The status is read for the type: execute permission on a directory means search, so x sets at
// most one of the last two fields. A searchable directory has executable false and searchable
// true.
Permissions getAccessPermissions(const OsPath& p) {
    Metadata m = getFileMetadata(p);
    std::string c = cString("fileAccess", p);
    const bool r = fileAccess(c, p, R_OK);
    const bool w = fileAccess(c, p, W_OK);
    const bool x = fileAccess(c, p, X_OK);
    const bool isDir = fileTypeIsDirectory(fileTypeFromMetadata(m));
    return Permissions{r, w, x && !isDir, x && isDir};
}

// Starts from the current mode so that the other bits survive. Executable and searchable share the
// one owner execute bit. Mode 0644 with readable and executable but not writable goes to 0744 and
// then 0544.
void setAccessPermissions(const OsPath& p, const Permissions& perms) {
    mode_t m = modeFromMetadata(getFileMetadata(p));
    m = perms.readable ? (m | S_IRUSR) : (m & ~mode_t(S_IRUSR));
    m = (perms.executable || perms.searchable) ? (m | S_IXUSR) : (m & ~mode_t(S_IXUSR));
    m = perms.writable ? (m | S_IWUSR) : (m & ~mode_t(S_IWUSR));
    setFileMode(p, m);
}

void setTimes(const OsPath& p, const std::optional<POSIXTime>& atime, const std::optional<POSIXTime>& mtime) {
    std::string c = cString("", p);
    using C_utimensat::toCTimeSpec;
    // utimensat fixes the order: access time first, then modification time. utimeOmit keeps its
    // field, so setting one time needs no read of the other.
    const C_utimensat::CTimeSpec times[2] = {atime ? toCTimeSpec(*atime) : C_utimensat::utimeOmit,
                                             mtime ? toCTimeSpec(*mtime) : C_utimensat::utimeOmit};
    if (C_utimensat::c_utimensat(AT_FDCWD, c.c_str(), times, 0) != 0) failPath("", p);
}

void copyOwnerFromStatus(const Metadata& m, const OsPath& p) { chown_(p, m.st.st_uid, gid_t(-1)); }
void copyGroupFromStatus(const Metadata& m, const OsPath& p) { chown_(p, uid_t(-1), m.st.st_gid); }
// Two separate attempts, so a refused owner change does not stop the group: an unprivileged
// process usually cannot give a file away but may assign a group it belongs to.
void tryCopyOwnerAndGroupFromStatus(const Metadata& m, const OsPath& p) {
    ignoreIOExceptions([&] { copyOwnerFromStatus(m, p); });
    ignoreIOExceptions([&] { copyGroupFromStatus(m, p); });
}

void copyModeFromStatus(const Metadata& m, const OsPath& p) {
    mode_t mode = modeFromMetadata(m);
    // The target's status matters only when a special bit is set. Permission bits 04755 from user
    // 1000 become 0755 on a file of user 1001 and stay 04755 when the owners match.
    if (mode & (S_ISUID | S_ISGID)) {
        Metadata target = getFileMetadata(p);
        if (target.st.st_uid != m.st.st_uid) mode &= ~mode_t(S_ISUID);
        if (target.st.st_gid != m.st.st_gid) mode &= ~mode_t(S_ISGID);
    }
    setFileMode(p, mode);
}

// ---- directories, removal, links, working directory ----

RawHandle openRaw(WhetherFollow wf, DirHandle dir, const OsPath& p) {
    std::string c = cString("openat", p);
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. O_NOFOLLOW fails on a link in the last
    // component, so an entry replaced by a link after its status read is not entered.
    const int flags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (isNoFollow(wf) ? O_NOFOLLOW : 0);
    int fd;
    do {
        fd = ::openat(fdOf(dir), c.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) failPath("openat", p);
    return fd;
}

// EINTR is neither raised nor retried: on Linux the descriptor is already released, and a second
// close could hit a number reused by another thread.
void closeRaw(RawHandle fd) {
    if (::close(fd) != 0 && errno != EINTR) throw IOException::fromErrno("closeFd", errno);
}

// The pointer is null after a move, when another DirStream owns the stream.
DirStream::~DirStream() {
    if (d_) ::closedir(d_);
}

DirStream openDirFromFd(RawHandle fd) {
    // The duplicate keeps close-on-exec, so a child started meanwhile inherits no walk state.
    int dup = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (dup < 0) throw IOException::fromErrno("dup", errno);
    // fdopendir takes over the descriptor only on success, so a failure closes the duplicate here,
    // with errno saved first because close may overwrite it.
    DIR* d = ::fdopendir(dup);
    if (!d) {
        int e = errno;
        ::close(dup);
        throw IOException::fromErrno("fdOpenDirStream", e);
    }
    return DirStream(d);
}

std::vector<OsPath> readDirStreamToEnd(const DirStream& s) {
    std::vector<OsPath> names;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end,
        // so errno must be zero before each call.
        errno = 0;
        dirent* e = ::readdir(s.get());
        if (!e) {
            // A read error must not pass for the end of the directory: a truncated listing
            // would make a tree removal or a search silently miss entries.
            if (errno != 0) throw IOException::fromErrno("readDirStream", errno);
            return names;
        }
        names.push_back(fromBytes(e->d_name, std::strlen(e->d_name)));
    }
}

std::vector<OsPath> readDirToEnd(RawHandle fd) {
    DirStream s = openDirFromFd(fd);
    // The stream reads from the shared file offset; start at the beginning whatever was read.
    ::rewinddir(s.get());
    return readDirStreamToEnd(s);
}

std::vector<OsPath> getDirectoryContentsInternal(const OsPath& p) {
    std::string c = cString("openDirStream", p);
    DIR* d = ::opendir(c.c_str());
    if (!d) failPath("openDirStream", p);
    // The temporary DirStream lives until the call is over, so the directory is closed even when a
    // read error raises.
    return readDirStreamToEnd(DirStream(d));
}

void createDirectoryInternal(const OsPath& p) {
    std::string c = cString("createDirectory", p);
    // The umask takes bits away from 0777. A name that exists fails with EEXIST whatever its type.
    if (::mkdir(c.c_str(), 0777) != 0) failPath("createDirectory", p);
}

// t must be the entry's own type: on Linux unlinkat takes a directory only with AT_REMOVEDIR and
// nothing else with it, so an outdated type makes the call fail.
void removePathAt(FileType t, DirHandle dir, const OsPath& p) {
    std::string c = cString("unlinkat", p);
    if (::unlinkat(fdOf(dir), c.c_str(), fileTypeIsDirectory(t) ? AT_REMOVEDIR : 0) != 0) failPath("unlinkat", p);
}

void removePathInternal(bool isDir, const OsPath& p) {
    const char* loc = isDir ? "removeDirectory" : "removeLink";
    std::string c = cString(loc, p);
    if ((isDir ? ::rmdir(c.c_str()) : ::unlink(c.c_str())) != 0) failPath(loc, p);
}

// An existing target is replaced in one step. The error names the source even when the target is
// the cause.
void renamePathInternal(const OsPath& from, const OsPath& to) {
    std::string a = cString("rename", from), b = cString("rename", to);
    if (::rename(a.c_str(), b.c_str()) != 0) failPath("rename", from);
}

// The flag has no name because POSIX has one kind of symbolic link. The target is stored as text
// and not looked up, so a link to a missing name succeeds.
void createSymbolicLink(bool, const OsPath& target, const OsPath& link) {
    std::string a = cString("createSymbolicLink", target), b = cString("createSymbolicLink", link);
    if (::symlink(a.c_str(), b.c_str()) != 0) failPath("createSymbolicLink", link);
}

void createHardLink(const OsPath& existing, const OsPath& link) {
    std::string a = cString("createLink", existing), b = cString("createLink", link);
    if (::link(a.c_str(), b.c_str()) != 0) failPath("createLink", link);
}

OsPath readSymbolicLink(const OsPath& p) {
    std::string c = cString("readSymbolicLink", p);
    // readlink writes no NUL and cuts a long target silently, so only a count below the buffer
    // size proves the target complete. A target of 256 bytes fills the first buffer and is read
    // again into 512.
    std::vector<char> buf(256);
    for (;;) {
        ssize_t n = ::readlink(c.c_str(), buf.data(), buf.size());
        if (n < 0) failPath("readSymbolicLink", p);
        if (std::size_t(n) < buf.size()) return fromBytes(buf.data(), std::size_t(n));
        buf.resize(buf.size() * 2);
    }
}

OsPath getCurrentDirectoryInternal() {
    std::vector<char> buf(4096);
    for (;;) {
        // ERANGE means the buffer is too short, and it doubles from 4096 to 8192 and on. Other
        // errors, such as ENOENT for a removed directory, raise.
        if (::getcwd(buf.data(), buf.size())) return fromBytes(buf.data(), std::strlen(buf.data()));
        if (errno != ERANGE) throw IOException::fromErrno("getWorkingDirectory", errno);
        buf.resize(buf.size() * 2);
    }
}

void setCurrentDirectoryInternal(const OsPath& p) {
    std::string c = cString("changeWorkingDirectory", p);
    if (::chdir(c.c_str()) != 0) failPath("changeWorkingDirectory", p);
}

OsPath prependCurrentDirectory(const OsPath& p) {
    auto drive = Rules::splitDrive(p).first;
    // An absolute path returns before the working directory is read, so it works even when that
    // directory is gone.
    if (drive.getPosixString.size() != 0 && !Rules::isRelativeDrive(drive)) return p;
    try {
        return Rules::combine(getCurrentDirectoryInternal(), p);
    } catch (const IOException& e) {
        throw ioeSetOsPath(ioeAddLocation(e, "prependCurrentDirectory"), p);
    }
}

static_assert(PATH_MAX + 1 == 4097, "realpath's buffer holds PATH_MAX bytes and the NUL");

bool realpathInto(const char* path, char* buf) noexcept { return ::realpath(path, buf) != nullptr; }
void throwRealpathError() { throw IOException::fromErrno("", errno); }

// The conversion happens inside the lambda because r points into withRealpath's local buffer.
OsPath realPath(const OsPath& p) {
    std::string c = cString("", p);
    return withRealpath(c.c_str(), [](const char* r) { return fromBytes(r, std::strlen(r)); });
}

void copyFileContents(const OsPath& src, const OsPath& dst) {
    withLocation("copyFileContents", [&] {
        using System::IO::IOMode;
        // Opening the destination truncates it; when it is the source itself that would lose
        // the data about to be copied, so that is refused first. Otherwise the destination is
        // opened (created or truncated) before the source.
        struct stat a {}, b {};
        std::string s = cString("copyFileContents", src), d = cString("copyFileContents", dst);
        // Both reads must succeed: a missing destination cannot be the source, and a missing
        // source is left to fail when it is opened. Inode numbers repeat across file systems,
        // hence the device test.
        if (::stat(s.c_str(), &a) == 0 && ::stat(d.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
            throw IOException(IOErrorType::InvalidArgument, "", "source and destination are the same file", nameOf(dst));
        withBinaryFile(dst, IOMode::WriteMode, [&](const Handle& to) {
            withBinaryFile(src, IOMode::ReadMode, [&](const Handle& from) { copyHandleData(from, to); });
        });
    });
}

void copyFileWithMetadataInternal(const std::function<void(const Metadata&, const OsPath&)>& copyPermissions,
                                  const std::function<void(const Metadata&, const OsPath&)>& copyTimes,
                                  const OsPath& src, const OsPath& dst) {
    // Read before the copy, because reading the source may move the access time that copyTimes is
    // given.
    Metadata st = getFileMetadata(src);
    // A new target is private until the source's permissions are set on it, so a copy of a
    // private file is never readable by others in between.
    {
        std::string d = cString("copyFileContents", dst);
        // O_EXCL limits this to a new name. A failure is not raised here: an existing target is
        // fine, and a real obstacle comes up again when copyFileContents opens dst.
        int fd = ::open(d.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    copyFileContents(src, dst);
    // The order matters. chown can clear the set-user-ID and set-group-ID bits, so the mode
    // follows the owner; the times come last because writing the data changes the modification
    // time.
    tryCopyOwnerAndGroupFromStatus(st, dst);
    copyPermissions(st, dst);
    copyTimes(st, dst);
}

// ---- environment and special directories ----

std::optional<OsString> lookupEnvOs(const OsString& name) {
    std::string n(name.getPosixString.view());
    const char* v = ::getenv(n.c_str());
    if (!v) return std::nullopt;
    return fromBytes(v, std::strlen(v));
}

// Only an unset variable raises; one set to nothing returns an empty value, since lookupEnvOs
// tests for null and not for length.
OsString getEnvOs(const OsString& name) {
    if (auto v = lookupEnvOs(name)) return *v;
    std::u32string lit;
    showLitString(qz::System::OsString::Encoding::latin1Chars(name.getPosixString.view()), lit);
    throw IOException(IOErrorType::NoSuchThing, "env var \"" + toUtf8(lit) + "\" not found", "");
}

std::vector<OsPath> getPath() { return Rules::splitSearchPath(getEnvOs(os(std::string_view("PATH")))); }

ListT<IOm, OsPath> findExecutablesLazyInternal(
    std::function<ListT<IOm, OsPath>(const std::vector<OsPath>&, const OsPath&)> search, const OsPath& name) {
    // PATH is read when this lambda runs, and a missing PATH raises there.
    return liftJoinListT<IOm, OsPath>([search = std::move(search), name] { return search(getPath(), name); });
}

OsPath getHomeDirectoryInternal() {
    if (auto h = lookupEnvOs(os(std::string_view("HOME")))) return *h;
    // sysconf may give -1 for no fixed limit; the buffer then starts at 1024 and doubles on
    // ERANGE.
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(hint > 0 ? std::size_t(hint) : 1024);
    passwd pw{};
    passwd* found = nullptr;
    for (;;) {
        int r = ::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found);
        if (r == ERANGE) {
            buf.resize(buf.size() * 2);
            continue;
        }
        if (r != 0) throw IOException::fromErrno("getUserEntryForID", r);
        // A user without an entry gives code 0 and a null result, so it needs its own test.
        // getpwuid_r returns its error code, which is why r and not errno is raised above.
        if (!found)
            throw IOException(IOErrorType::NoSuchThing, "getUserEntryForID", "no such user");
        return fromBytes(pw.pw_dir, std::strlen(pw.pw_dir));
    }
}

OsPath getAppUserDataDirectoryInternal(const OsPath& app) {
    std::string s(getHomeDirectoryInternal().getPosixString.view());
    s += "/.";
    s += app.getPosixString.view();
    return os(std::string_view(s));
}

OsPath getXdgDirectoryFallback(const std::function<OsPath()>& getHome, XdgDirectory kind) {
    // Indexed by the enumerator's value, so the order must match XdgDirectory. Index 1 with home
    // "/home/u" gives "/home/u/.config".
    static constexpr std::string_view suffixes[] = {".local/share", ".config", ".cache", ".local/state"};
    return Rules::combine(getHome(), os(suffixes[int(kind)]));
}

std::vector<OsPath> getXdgDirectoryListFallback(XdgDirectoryList kind) {
    if (kind == XdgDirectoryList::XdgDataDirs)
        return {os(std::string_view("/usr/local/share/")), os(std::string_view("/usr/share/"))};
    return {os(std::string_view("/etc/xdg"))};
}

OsPath getTemporaryDirectoryInternal() {
    // A TMPDIR that is set is returned as it stands, with no check that the directory exists.
    if (auto t = lookupEnvOs(os(std::string_view("TMPDIR")))) return *t;
    return os(std::string_view("/tmp"));
}

} // namespace qz::System::Directory::Internal::Posix
