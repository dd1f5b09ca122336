#pragma once
// File-system operations on native paths: creating, removing, renaming and linking; copying;
// absolute, canonical and relative paths and the working directory; listing; searching;
// special directories; existence, sizes, permissions and times.
//
// Every input/output error leaving an operation names it: "copyFile:atomicCopyFileContents:
// withReplacementFile:renameFile:renamePath:rename" is a failed final rename of a copy. Only
// IOException is caught or absorbed anywhere; other exceptions pass through unchanged.
//
// The working directory is process-wide: setCurrentDirectory and withCurrentDirectory move it
// for every thread. copyFile replaces its target atomically (readers see the old or the whole
// new contents) but does not sync it to disk.
#include "Data/Time/Clock/POSIX.hpp"
#include "Orvik/Num/Integer.hpp"
#include "System/Directory/Internal/Common.hpp"
#include "System/Directory/Internal/Config.hpp"
#include "qz/RunAction.hpp"
#include "qz/Types.hpp"

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace qz::System::Directory::OsPath {

using Data::Time::Clock::POSIX::UTCTime;
using Internal::Common::FileType;
using Internal::Common::ListT;
using Internal::Common::Permissions;
using Internal::Common::XdgDirectory;
using Internal::Common::XdgDirectoryList;
using Orvik::Num::Integer::Integer;
using OsPath = Internal::Common::OsPath;
using OsString = Internal::Common::OsString;

// ---- creating, removing, renaming, links ----

void createDirectory(const OsPath& dir);
// Creates the directory, and its missing parents when `parents`; an existing directory (or a
// link to one) is success, an existing file the "already exists" error of the creation.
void createDirectoryIfMissing(bool parents, const OsPath& dir);
void removeDirectory(const OsPath& dir);
void removeFile(const OsPath& file);
// Removes a directory tree through directory descriptors, never following a link (a link in
// the tree is removed, its target left alone). Stops at the first failure. The walk is a loop:
// the stack does not grow with the tree's depth; one descriptor is open per level.
void removeDirectoryRecursive(const OsPath& dir);
// Removes whatever is there (a missing path is no error), making directories writable first;
// removes all it can, then raises the first failure.
void removePathForcibly(const OsPath& path);
void renameDirectory(const OsPath& from, const OsPath& to);
void renameFile(const OsPath& from, const OsPath& to);
void renamePath(const OsPath& from, const OsPath& to);
void createFileLink(const OsPath& target, const OsPath& link);
void createDirectoryLink(const OsPath& target, const OsPath& link);
void removeDirectoryLink(const OsPath& link);

// ---- copying ----

// Copies the contents into a temporary file beside the target (close-on-exec, 0600), gives it
// the source's permissions and renames it over the target.
void copyFile(const OsPath& from, const OsPath& to);
// Copies contents, owner and group (when allowed), permissions and times straight into the
// target; a new target is created 0600 until its permissions are set.
void copyFileWithMetadata(const OsPath& from, const OsPath& to);
// Set-ID bits are copied only to a target of the same owner (group).
void copyPermissions(const OsPath& from, const OsPath& to);

// ---- paths, working directory, listing ----

OsPath makeAbsolute(const OsPath& p);
OsPath canonicalizePath(const OsPath& p);
OsPath makeRelativeToCurrentDirectory(const OsPath& p);
OsPath getCurrentDirectory();
void setCurrentDirectory(const OsPath& dir);
template <class F>
auto withCurrentDirectory(const OsPath& dir, F&& action) -> qz::CallAndRunResult<F&>;
std::vector<OsPath> getDirectoryContents(const OsPath& dir);
std::vector<OsPath> listDirectory(const OsPath& dir);

// ---- searching ----

using Predicate = std::function<bool(const OsPath&)>;

// The candidate search: `combine dir name` for each directory in order (only the name itself
// when it is absolute) that exists, is no directory and passes the test, one step at a time.
ListT<IOm, OsPath> findFilesWithLazy(Predicate test, std::vector<OsPath> dirs, OsPath name);
std::optional<OsPath> findFile(const std::vector<OsPath>& dirs, const OsPath& name);
std::optional<OsPath> findFileWith(const Predicate& test, const std::vector<OsPath>& dirs, const OsPath& name);
std::vector<OsPath> findFiles(const std::vector<OsPath>& dirs, const OsPath& name);
std::vector<OsPath> findFilesWith(const Predicate& test, const std::vector<OsPath>& dirs, const OsPath& name);
std::optional<OsPath> findExecutable(const OsPath& name);
std::vector<OsPath> findExecutables(const OsPath& name);
std::vector<OsPath> findExecutablesInDirectories(const std::vector<OsPath>& dirs, const OsPath& name);
inline OsPath exeExtension() { return Internal::Config::exeExtension(); }

// ---- special directories ----

OsPath getHomeDirectory();
OsPath getXdgDirectory(XdgDirectory kind, const OsPath& path);
std::vector<OsPath> getXdgDirectoryList(XdgDirectoryList kind);
OsPath getAppUserDataDirectory(const OsPath& app);
OsPath getUserDocumentsDirectory();
OsPath getTemporaryDirectory();

// ---- existence, metadata, permissions, times ----

bool doesPathExist(const OsPath& p);
bool doesFileExist(const OsPath& p);
bool doesDirectoryExist(const OsPath& p);
bool pathIsSymbolicLink(const OsPath& p);
OsPath getSymbolicLinkTarget(const OsPath& p);
Integer getFileSize(const OsPath& p);
Permissions getPermissions(const OsPath& p);
void setPermissions(const OsPath& p, const Permissions& perms);
constexpr Permissions setOwnerReadable(bool b, Permissions p) noexcept { return p.readable = b, p; }
constexpr Permissions setOwnerWritable(bool b, Permissions p) noexcept { return p.writable = b, p; }
constexpr Permissions setOwnerExecutable(bool b, Permissions p) noexcept { return p.executable = b, p; }
constexpr Permissions setOwnerSearchable(bool b, Permissions p) noexcept { return p.searchable = b, p; }
UTCTime getAccessTime(const OsPath& p);
UTCTime getModificationTime(const OsPath& p);
void setAccessTime(const OsPath& p, const UTCTime& t);
void setModificationTime(const OsPath& p, const UTCTime& t);
void setFileTimes(const OsPath& p, const std::optional<UTCTime>& atime, const std::optional<UTCTime>& mtime);

// ---- internal steps, named in error locations ----

bool pathIsDirectory(const OsPath& p);
void atomicCopyFileContents(const OsPath& from, const OsPath& to, const std::function<void(const OsPath&)>& post);
void withReplacementFile(const OsPath& target, const std::function<void(const OsPath&)>& post,
                         const std::function<void(const System::IO::Handle&)>& main);
// The same, giving back what the main action returns.
template <class F>
    requires(!std::is_void_v<std::invoke_result_t<F&, const System::IO::Handle&>>)
auto withReplacementFile(const OsPath& target, const std::function<void(const OsPath&)>& post, F&& main) {
    std::optional<std::decay_t<std::invoke_result_t<F&, const System::IO::Handle&>>> r;
    withReplacementFile(target, post, std::function<void(const System::IO::Handle&)>([&](const System::IO::Handle& h) { r.emplace(main(h)); }));
    return std::move(*r);
}
void copyFileToHandle(const OsPath& from, const System::IO::Handle& to);

namespace detail {
// The bracket's way back: chdir, its error undecorated.
void leaveDirectory(const OsPath& old);
} // namespace detail

// An action the callable gives (an IO) is run inside the directory, as the callable is.
template <class F>
auto withCurrentDirectory(const OsPath& dir, F&& action) -> qz::CallAndRunResult<F&> {
    using R = qz::CallAndRunResult<F&>;
    OsPath old = getCurrentDirectory();
    // As a bracket: the way back is taken on every exit, and a failure to take it replaces the
    // action's result or exception.
    auto body = [&]() -> decltype(auto) {
        try {
            setCurrentDirectory(dir);
            return qz::callAndRun(action);
        } catch (...) {
            detail::leaveDirectory(old);
            throw;
        }
    };
    if constexpr (std::is_void_v<R>) {
        body();
        detail::leaveDirectory(old);
    } else if constexpr (std::is_reference_v<R>) {
        // A reference the action gives stays that reference, not one to a local copy.
        decltype(auto) r = body();
        detail::leaveDirectory(old);
        return static_cast<R>(r);
    } else {
        auto r = body();
        detail::leaveDirectory(old);
        return r;
    }
}

} // namespace qz::System::Directory::OsPath
