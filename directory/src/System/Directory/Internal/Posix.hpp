#pragma once
// The POSIX back end: the only layer of the library that makes system calls. Failures are
// errno IOExceptions located by the system call or the binding operation that failed
// ("fstatat", "getFileStatus", "removeLink", ...) with the path's bytes as file name; the
// public operations add their own names on the way out. A path holding a NUL byte is refused
// before any call (invalid argument). Descriptors this layer opens are close-on-exec.
#include "Data/Time/Clock/POSIX.hpp"
#include "System/Directory/Internal/Common.hpp"
#include "qz/Types.hpp"
#include "qz/RunAction.hpp"

#include <dirent.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace qz::System::Directory::Internal::Posix {

using Common::FileType;
using Common::isNoFollow;
using Common::ListT;
using Common::OsPath;
using Common::OsString;
using Common::Permissions;
using Common::simplifyPosix;
using Common::WhetherFollow;
using Common::XdgDirectory;
using Common::XdgDirectoryList;
using Data::Time::Clock::POSIX::POSIXTime;
using Data::Time::Clock::POSIX::UTCTime;
using Orvik::Num::Integer::Integer;

// A file status as stat(2) filled it.
struct Metadata {
    struct stat st;
};

// An open directory descriptor; absent means the working directory (AT_FDCWD).
using RawHandle = int;
using DirHandle = std::optional<RawHandle>;

// ---- status, modes, permissions, times ----

Metadata getFileMetadata(const OsPath& p);        // stat
Metadata getSymbolicLinkMetadata(const OsPath& p); // lstat
Metadata getMetadataAt(WhetherFollow wf, DirHandle dir, const OsPath& p); // fstatat
FileType fileTypeFromMetadata(const Metadata& m) noexcept;
Integer fileSizeFromMetadata(const Metadata& m);
UTCTime accessTimeFromMetadata(const Metadata& m);
UTCTime modificationTimeFromMetadata(const Metadata& m);
mode_t modeFromMetadata(const Metadata& m) noexcept;
// The time of a status field as a UTC time (floor division by the day).
UTCTime posixToUTCTime(const timespec& ts);

constexpr bool hasWriteMode(mode_t m) noexcept { return (m & 0222) != 0; }
constexpr mode_t setWriteMode(bool b, mode_t m) noexcept { return b ? (m | 0222) : (m & ~mode_t(0222)); }
constexpr mode_t setForceRemoveMode(mode_t m) noexcept { return m | 0700; }
constexpr int atWhetherFollow(WhetherFollow wf) noexcept { return isNoFollow(wf) ? 0x100 : 0; }

void setFileMode(const OsPath& p, mode_t m); // chmod
inline void setFilePermissions(const OsPath& p, mode_t m) { setFileMode(p, m); }
void setModeAt(WhetherFollow wf, DirHandle dir, const OsPath& p, mode_t m); // fchmodat

// From the process's access checks (read, write, execute/search; EACCES, EROFS and ETXTBSY
// mean denied), not from the mode bits.
Permissions getAccessPermissions(const OsPath& p);
// Sets the owner read, write and execute bits; everything else of the mode is kept.
void setAccessPermissions(const OsPath& p, const Permissions& perms);
// utimensat relative to the working directory, following links; an absent time is kept.
void setTimes(const OsPath& p, const std::optional<POSIXTime>& atime, const std::optional<POSIXTime>& mtime);

void copyOwnerFromStatus(const Metadata& m, const OsPath& p);
void copyGroupFromStatus(const Metadata& m, const OsPath& p);
void tryCopyOwnerAndGroupFromStatus(const Metadata& m, const OsPath& p);
// The status's permission bits onto the path (chmod, following links), without the set-user-ID
// (set-group-ID) bit when the path's owner (group) is not the status's: a copy must not hand
// another user's privileges to whoever owns the copy.
void copyModeFromStatus(const Metadata& m, const OsPath& p);

// ---- directories, removal, links, working directory ----

// openat, read-only with O_NOCTTY | O_NONBLOCK | O_CLOEXEC, and O_NOFOLLOW for NoFollow.
RawHandle openRaw(WhetherFollow wf, DirHandle dir, const OsPath& p);
void closeRaw(RawHandle fd);
// An open directory stream, closed (with the descriptor it reads) when it is dropped.
class DirStream {
public:
    explicit DirStream(DIR* d) noexcept : d_(d) {}
    DirStream(DirStream&& o) noexcept : d_(std::exchange(o.d_, nullptr)) {}
    DirStream& operator=(DirStream&& o) noexcept {
        std::swap(d_, o.d_);
        return *this;
    }
    DirStream(const DirStream&) = delete;
    DirStream& operator=(const DirStream&) = delete;
    ~DirStream();
    DIR* get() const noexcept { return d_; }

private:
    DIR* d_;
};
// A stream on a close-on-exec duplicate of the descriptor: the stream owns the duplicate, the
// descriptor stays the caller's to close.
DirStream openDirFromFd(RawHandle fd);
// Every entry name from the stream's position on, "." and ".." included, in the system's
// order; a read error raises.
std::vector<OsPath> readDirStreamToEnd(const DirStream& s);
// Every entry name of the directory, "." and ".." included, in the system's order, whatever was
// read of the descriptor before; a read error raises. The descriptor stays open.
std::vector<OsPath> readDirToEnd(RawHandle fd);
std::vector<OsPath> getDirectoryContentsInternal(const OsPath& p);
void createDirectoryInternal(const OsPath& p);
void removePathAt(FileType t, DirHandle dir, const OsPath& p); // unlinkat
void removePathInternal(bool isDir, const OsPath& p);
void renamePathInternal(const OsPath& from, const OsPath& to);
void createSymbolicLink(bool isDir, const OsPath& target, const OsPath& link);
void createHardLink(const OsPath& existing, const OsPath& link);
OsPath readSymbolicLink(const OsPath& p);
OsPath getCurrentDirectoryInternal();
void setCurrentDirectoryInternal(const OsPath& p);
// An absolute path unchanged; a relative one joined to the working directory.
OsPath prependCurrentDirectory(const OsPath& p);
// realpath(3) into a 4097-byte buffer; a failure has an empty location and no file name.
bool realpathInto(const char* path, char* buf) noexcept;
[[noreturn]] void throwRealpathError();
OsPath realPath(const OsPath& p);
// The same for a path already marshalled; the action gets the resolved path, valid only while
// it runs.
template <class F>
auto withRealpath(const char* path, F&& action) -> qz::CallAndRunResult<F&, const char*> {
    char buf[4097];
    if (!realpathInto(path, buf)) throwRealpathError();
    return qz::callAndRun(action, static_cast<const char*>(buf));
}
inline OsPath canonicalizePathSimplify(const OsPath& p) { return p; }
inline OsPath simplify(const OsPath& p) { return simplifyPosix(p); }

// Copies the bytes of src over dst. A dst that is the source itself (same device and inode, a
// hard link or the same path) is refused before it could be truncated. Otherwise dst is opened
// first, created (0666 less the umask) or truncated, so a source that cannot be opened leaves
// an empty dst.
void copyFileContents(const OsPath& src, const OsPath& dst);
void copyFileWithMetadataInternal(const std::function<void(const Metadata&, const OsPath&)>& copyPermissions,
                                  const std::function<void(const Metadata&, const OsPath&)>& copyTimes,
                                  const OsPath& src, const OsPath& dst);

// ---- environment and special directories ----

std::optional<OsString> lookupEnvOs(const OsString& name);
// A missing variable: does not exist, location "env var \"NAME\" not found".
OsString getEnvOs(const OsString& name);
std::vector<OsPath> getPath();
ListT<IOm, OsPath> findExecutablesLazyInternal(
    std::function<ListT<IOm, OsPath>(const std::vector<OsPath>&, const OsPath&)> search, const OsPath& name);
OsPath getHomeDirectoryInternal();
inline OsPath getUserDocumentsDirectoryInternal() { return getHomeDirectoryInternal(); }
OsPath getAppUserDataDirectoryInternal(const OsPath& app);
OsPath getXdgDirectoryFallback(const std::function<OsPath()>& getHome, XdgDirectory kind);
std::vector<OsPath> getXdgDirectoryListFallback(XdgDirectoryList kind);
OsPath getTemporaryDirectoryInternal();

} // namespace qz::System::Directory::Internal::Posix
