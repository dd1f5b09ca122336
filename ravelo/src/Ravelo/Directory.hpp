#pragma once
// File-system operations for code in any unliftable monad: the directory library's (paths
// as String), and the monadic forms of the three that run the caller's code:
// withCurrentDirectory, and findFileWith and findFilesWith, whose predicate is an action of the
// caller's monad, run once per candidate. withCurrentDirectory changes the process-wide
// working directory for as long as the action runs and puts it back however the action ends.
#include "Control/Monad/IO/Unlift.hpp"
#include "System/Directory.hpp"

#include <utility>
#include <vector>

namespace qz::Ravelo::Directory {

namespace Dir = qz::System::Directory;

using Dir::canonicalizePath;
using Dir::copyFile;
using Dir::copyFileWithMetadata;
using Dir::copyPermissions;
using Dir::createDirectory;
using Dir::createDirectoryIfMissing;
using Dir::doesDirectoryExist;
using Dir::doesFileExist;
using Dir::doesPathExist;
using Dir::findExecutable;
using Dir::findExecutables;
using Dir::findExecutablesInDirectories;
using Dir::findFile;
using Dir::findFiles;
using Dir::findFilesWith;
using Dir::findFileWith;
using Dir::getAccessTime;
using Dir::getAppUserDataDirectory;
using Dir::getCurrentDirectory;
using Dir::getDirectoryContents;
using Dir::getFileSize;
using Dir::getHomeDirectory;
using Dir::getModificationTime;
using Dir::getPermissions;
using Dir::getSymbolicLinkTarget;
using Dir::getTemporaryDirectory;
using Dir::getUserDocumentsDirectory;
using Dir::getXdgDirectory;
using Dir::getXdgDirectoryList;
using Dir::listDirectory;
using Dir::makeAbsolute;
using Dir::makeRelativeToCurrentDirectory;
using Dir::pathIsSymbolicLink;
using Dir::removeDirectory;
using Dir::removeDirectoryRecursive;
using Dir::removeFile;
using Dir::removePathForcibly;
using Dir::renameDirectory;
using Dir::renameFile;
using Dir::renamePath;
using Dir::setAccessTime;
using Dir::setCurrentDirectory;
using Dir::setModificationTime;
using Dir::setPermissions;
using Dir::withCurrentDirectory;

// The links, over String paths: both paths are encoded, target first, before anything is
// created.
void createFileLink(const Dir::Pathwen& target, const Dir::Pathwen& link);
void createDirectoryLink(const Dir::Pathwen& target, const Dir::Pathwen& link);
void removeDirectoryLink(const Dir::Pathwen& link);

template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withCurrentDirectory(Dir::Pathwen dir, MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [dir = std::move(dir), act = std::move(act)](const auto& run) { return Dir::withCurrentDirectory(dir, run(act)); });
}
// findFileWith<M>(p, dirs, name): p gives an action of M with a Bool result.
template <class M, class P>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto findFileWith(P p, std::vector<Dir::Pathwen> dirs, Dir::Pathwen name) {
    return Control::Monad::IO_::Unlift::unlifted<M>([p = std::move(p), dirs = std::move(dirs), name = std::move(name)](const auto& run) {
        return Dir::findFileWith([&](const Dir::Pathwen& c) { return run(p(c))(); }, dirs, name);
    });
}
template <class M, class P>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto findFilesWith(P p, std::vector<Dir::Pathwen> dirs, Dir::Pathwen name) {
    return Control::Monad::IO_::Unlift::unlifted<M>([p = std::move(p), dirs = std::move(dirs), name = std::move(name)](const auto& run) {
        return Dir::findFilesWith([&](const Dir::Pathwen& c) { return run(p(c))(); }, dirs, name);
    });
}

} // namespace qz::Ravelo::Directory
