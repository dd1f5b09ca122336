#pragma once
// The directory operations on paths as character strings. Each path argument is encoded with
// the file-system encoding (UTF-8, with U+DC80..U+DCFF standing for undecodable bytes), the
// native operation runs, and path results are decoded the same way, so every name read from
// the system converts back to its own bytes. Locations, errors and laziness are the native
// operations' (System/Directory/OsPath.hpp); a path that cannot be encoded fails before any
// system call with the encoding's invalid-argument error.
#include "System/Directory/OsPath.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace qz::System::Directory {

using Data::Time::Clock::POSIX::UTCTime;
using Internal::Common::Permissions;
using Internal::Common::XdgDirectory;
using Internal::Common::XdgDirectoryList;
using Orvik::Num::Integer::Integer;
using Pathwen = String;

namespace detail {
OsPath::OsPath enc(const Pathwen& p);
Pathwen dec(const OsPath::OsPath& p);
} // namespace detail

void createDirectory(const Pathwen& dir);
void createDirectoryIfMissing(bool parents, const Pathwen& dir);
void removeDirectory(const Pathwen& dir);
void removeDirectoryRecursive(const Pathwen& dir);
void removePathForcibly(const Pathwen& path);
void renameDirectory(const Pathwen& from, const Pathwen& to);
void removeFile(const Pathwen& file);
void renameFile(const Pathwen& from, const Pathwen& to);
void renamePath(const Pathwen& from, const Pathwen& to);
void copyFile(const Pathwen& from, const Pathwen& to);
void copyFileWithMetadata(const Pathwen& from, const Pathwen& to);
void copyPermissions(const Pathwen& from, const Pathwen& to);

Pathwen canonicalizePath(const Pathwen& p);
Pathwen makeAbsolute(const Pathwen& p);
Pathwen makeRelativeToCurrentDirectory(const Pathwen& p);
Pathwen getCurrentDirectory();
void setCurrentDirectory(const Pathwen& dir);
template <class F>
decltype(auto) withCurrentDirectory(const Pathwen& dir, F&& action) {
    return OsPath::withCurrentDirectory(detail::enc(dir), std::forward<F>(action));
}
std::vector<Pathwen> getDirectoryContents(const Pathwen& dir);
std::vector<Pathwen> listDirectory(const Pathwen& dir);

using Predicate = std::function<bool(const Pathwen&)>;
std::optional<Pathwen> findExecutable(const Pathwen& name);
std::vector<Pathwen> findExecutables(const Pathwen& name);
std::vector<Pathwen> findExecutablesInDirectories(const std::vector<Pathwen>& dirs, const Pathwen& name);
std::optional<Pathwen> findFile(const std::vector<Pathwen>& dirs, const Pathwen& name);
std::optional<Pathwen> findFileWith(const Predicate& test, const std::vector<Pathwen>& dirs, const Pathwen& name);
std::vector<Pathwen> findFiles(const std::vector<Pathwen>& dirs, const Pathwen& name);
std::vector<Pathwen> findFilesWith(const Predicate& test, const std::vector<Pathwen>& dirs, const Pathwen& name);
// The native extension decoded as strict UTF-8: empty here.
Pathwen exeExtension();

Pathwen getHomeDirectory();
Pathwen getXdgDirectory(XdgDirectory kind, const Pathwen& path);
std::vector<Pathwen> getXdgDirectoryList(XdgDirectoryList kind);
Pathwen getAppUserDataDirectory(const Pathwen& app);
Pathwen getUserDocumentsDirectory();
Pathwen getTemporaryDirectory();

bool doesPathExist(const Pathwen& p);
bool doesFileExist(const Pathwen& p);
bool doesDirectoryExist(const Pathwen& p);
bool pathIsSymbolicLink(const Pathwen& p);
bool isSymbolicLink(const Pathwen& p);
Pathwen getSymbolicLinkTarget(const Pathwen& p);
Integer getFileSize(const Pathwen& p);
Permissions getPermissions(const Pathwen& p);
void setPermissions(const Pathwen& p, const Permissions& perms);
using OsPath::setOwnerExecutable;
using OsPath::setOwnerReadable;
using OsPath::setOwnerSearchable;
using OsPath::setOwnerWritable;
UTCTime getAccessTime(const Pathwen& p);
UTCTime getModificationTime(const Pathwen& p);
void setAccessTime(const Pathwen& p, const UTCTime& t);
void setModificationTime(const Pathwen& p, const UTCTime& t);

} // namespace qz::System::Directory
