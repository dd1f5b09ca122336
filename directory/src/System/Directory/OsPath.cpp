/*
 * Builds file and directory operations on the system layer B, and many of them put their own name
 * on errors with withLocation or withLocationPath. Tree removal runs on RemovalWalk, a stack of
 * open directories. A file is replaced by filling a temporary file and renaming it over the
 * target. Searches produce their matches one at a time through searchFrom, and the find functions
 * take the first or collect them all. Results depend on the file system, environment and working
 * directory at the time of the call, since nothing read from them is kept.
 */
#include "System/Directory/OsPath.hpp"

#include "System/Directory/Internal/Posix.hpp"
#include "System/File/OsPath/Internal.hpp"
#include "System/OsPath/Posix/Internal.hpp"
#include "qz/Thread.hpp"

#include <algorithm>
#include <memory>

namespace qz::System::Directory::OsPath {

namespace Rules = qz::System::OsPath::Posix::Internal;
namespace B = Internal::Posix;
using namespace Internal::Common; // NOLINT: the operations are written in the shared vocabulary
using System::IO::Handle;

namespace {

// The same test as in B's prependCurrentDirectory, so both agree on which paths need no directory
// in front.
bool isAbsolutePath(const OsPath& p) {
    OsPath drive = Rules::splitDrive(p).first;
    return drive.getPosixString.size() != 0 && !Rules::isRelativeDrive(drive);
}

IOException typeError(const char* loc, const char* description, const OsPath& p) {
    return ioeSetOsPath(IOException(IOErrorType::InappropriateType, loc, description), p);
}

// Accepts whatever exception it is given, for a place where a failed status read is an answer too.
bool always(const IOException&) { return true; }

// ---- the tree walks ----

// One directory being emptied: its descriptor, its names (read in full before any is removed),
// where it was opened from, and for the forcible walk the first failure met inside it.
struct Frame {
    // The walk owns the descriptor while the frame is on the stack; code that pops a frame must
    // close it.
    int fd;
    std::vector<OsPath> names;
    // Index of the name to visit next; the directory is done when it reaches names.size().
    std::size_t next = 0;
    // The descriptor of the frame below, or absent for the root. It stays open long enough because
    // that frame leaves the stack later.
    B::DirHandle parent;
    OsPath name;
    std::optional<IOException> failure;
};

// The walk keeps its own stack of open directories, so a deep tree costs heap, not C++ stack.
// Every descriptor still open is closed however the walk ends.
class RemovalWalk {
public:
    explicit RemovalWalk(bool forcible) : forcible_(forcible) {}
    // A copy would close the same descriptors twice.
    RemovalWalk(const RemovalWalk&) = delete;
    RemovalWalk& operator=(const RemovalWalk&) = delete;
    ~RemovalWalk() {
        for (Frame& f : frames_) ::close(f.fd);
    }

    // Depth first: a visit removes an entry or pushes a frame, and the loop goes on with whatever
    // is on top. For a directory a with file f and empty directory b, a is pushed, f removed, b
    // pushed, b finished and a finished.
    void run(B::DirHandle dir, const OsPath& name) {
        visit(dir, name);
        while (!frames_.empty()) {
            Frame& top = frames_.back();
            if (top.next < top.names.size()) {
                // The descriptor and the name are copied out because visit may push a frame, and a
                // reallocation of frames_ would leave top dangling. next moves on first, so an
                // entry that fails is not tried again.
                const int fd = top.fd;
                OsPath child = top.names[top.next++];
                visit(fd, child);
                continue;
            }
            finish();
        }
    }

private:
    // Removes a non-directory at once; opens a directory and pushes it.
    void visit(B::DirHandle dir, const OsPath& name) {
        // In the plain walk the first failure escapes and ends everything; entries removed by then
        // stay removed. The status is read without following, so a link to a directory is removed
        // as a link.
        if (!forcible_) {
            FileType t = B::fileTypeFromMetadata(B::getMetadataAt(WhetherFollow::NoFollow, dir, name));
            if (t == FileType::Directory) open(dir, name);
            else B::removePathAt(t, dir, name);
            return;
        }
        try {
            B::Metadata m = B::getMetadataAt(WhetherFollow::NoFollow, dir, name);
            FileType t = B::fileTypeFromMetadata(m);
            if (fileTypeIsDirectory(t))
                ignoreIOExceptions([&] {
                    // Listing a directory and deleting its entries needs the owner's read, write
                    // and search bits. A failure is ignored because the old mode may be enough; if
                    // it is not, the open below fails and is reported.
                    B::setModeAt(WhetherFollow::NoFollow, dir, name, B::setForceRemoveMode(B::modeFromMetadata(m)));
                });
            if (t != FileType::Directory) {
                B::removePathAt(t, dir, name);
                return;
            }
            std::optional<IOException> failure;
            try {
                open(dir, name);
                return;
            } catch (const IOException& e) {
                // Kept beyond its handler so that the removal can be tried first, which still
                // works for an empty directory that cannot be read. The failure to open is what
                // gets reported, whatever the second attempt gives.
                failure.emplace(e);
            }
            // The contents could not be read; the removal is still attempted.
            try {
                B::removePathAt(t, dir, name);
            } catch (const IOException&) {
            }
            report(*failure);
        } catch (const IOException& e) {
            // Catches a failed status read or removal of a non-directory, so one bad entry does
            // not keep its siblings from being visited.
            report(e);
        }
    }

    void open(B::DirHandle dir, const OsPath& name) {
        int fd = B::openRaw(WhetherFollow::NoFollow, dir, name);
        frames_.push_back(Frame{fd, {}, 0, dir, name, std::nullopt});
        try {
            // The listing contains "." and "..", and without dropping them the walk would climb
            // into the parent. If the listing fails, the frame is closed and popped again, so the
            // destructor does not close the descriptor twice and the failure is reported to the
            // enclosing directory.
            frames_.back().names = dropSpecialDotDirs(B::readDirToEnd(fd));
        } catch (...) {
            ::close(fd);
            frames_.pop_back();
            throw;
        }
    }

    // The directory on top is empty: close it and remove it from its parent.
    void finish() {
        // Taken off the stack before anything can raise: the destructor then cannot close this
        // descriptor again, and report below reaches the parent's frame.
        Frame f = std::move(frames_.back());
        frames_.pop_back();
        if (!forcible_) {
            B::closeRaw(f.fd);
            B::removePathAt(FileType::Directory, f.parent, f.name);
            return;
        }
        // A failed close does not stop the removal, and the first failure wins. When a file inside
        // could not be removed, removing the directory fails as not empty, but the file's own
        // error is the one passed up.
        try {
            B::closeRaw(f.fd);
        } catch (const IOException& e) {
            if (!f.failure) f.failure.emplace(e);
        }
        try {
            B::removePathAt(FileType::Directory, f.parent, f.name);
        } catch (const IOException& e) {
            if (!f.failure) f.failure.emplace(e);
        }
        if (f.failure) report(*f.failure);
    }

    // A forcible node's failure: an entry that is gone is no failure; otherwise the enclosing
    // directory keeps the first, and the root raises it.
    void report(const IOException& e) {
        // With this a root that does not exist ends quietly as well.
        if (isDoesNotExistError(e)) return;
        // No frame left means the failure has reached the root, after the rest of the tree has
        // been tried.
        if (frames_.empty()) throw e;
        if (!frames_.back().failure) frames_.back().failure.emplace(e);
    }

    bool forcible_;
    std::vector<Frame> frames_;
};

// A root given as "link/" would make lstat follow the link; the walk starts from the name
// without its trailing separators ("/" stays).
OsPath walkRoot(const OsPath& p) { return Rules::dropTrailingPathSeparator(p); }

// One step of createDirectoryIfMissing: nothing when the directory is there (made now or
// already), the "does not exist" error when a parent is missing; other failures raise.
std::optional<IOException> createOne(const OsPath& d) {
    try {
        B::createDirectoryInternal(d);
        return std::nullopt;
    } catch (const IOException& e) {
        if (isDoesNotExistError(e)) return e;
        // Making a directory that is already there can fail with a permission error instead of
        // "already exists", so both lead to a look at what is there.
        if (!isAlreadyExistsError(e) && !isPermissionError(e)) throw;
        bool isDir;
        try {
            // Follows links, so a link to a directory counts as the directory.
            isDir = pathIsDirectory(d);
        } catch (const IOException&) {
            // When the status cannot be read, "already exists" is accepted as enough and a
            // permission error is not.
            isDir = isAlreadyExistsError(e);
        }
        if (isDir) return std::nullopt;
        // The inner handler is over, so this raises the failure of the creation and not that of
        // the status read.
        throw;
    }
}

bool isExecutableFile(const OsPath& p) { return getPermissions(p).executable; }

Data::Time::Clock::POSIX::POSIXTime toPOSIX(const UTCTime& t) {
    return Data::Time::Clock::POSIX::utcTimeToPOSIXSeconds(t);
}

} // namespace

// ---- creating, removing, renaming, links ----

void createDirectory(const OsPath& dir) { B::createDirectoryInternal(dir); }

void createDirectoryIfMissing(bool parents, const OsPath& dir) {
    std::vector<OsPath> comps = Rules::splitDirectories(simplifyPosix(dir));
    if (comps.empty()) return;
    // The whole path first, then each shorter prefix.
    std::vector<OsPath> chain;
    // Grows by one component a turn: "a/b/c" gives a, a/b and a/b/c, which the reversal puts
    // longest first.
    OsPath at;
    for (const OsPath& c : comps) {
        at = chain.empty() ? c : Rules::combine(at, c);
        chain.push_back(at);
    }
    std::reverse(chain.begin(), chain.end());
    // Without parents only the whole path stays, so a missing parent raises at once.
    if (!parents) chain.resize(1);
    // Up while a parent is missing, then down again creating each.
    std::size_t i = 0;
    // Longest first means one call is enough when the parent exists. If only a exists, a/b/c lacks
    // its parent at i = 0, a/b is made at i = 1, and the loop below makes a/b/c.
    for (;; ++i) {
        std::optional<IOException> missing = createOne(chain[i]);
        if (!missing) break;
        if (i + 1 == chain.size()) throw *missing;
    }
    // chain[i] exists by now, so the decrement in the test starts at the next longer prefix and
    // ends with the whole path at index 0.
    while (i-- > 0)
        if (std::optional<IOException> missing = createOne(chain[i])) throw *missing;
}

void removeDirectory(const OsPath& dir) { B::removePathInternal(true, dir); }
void removeFile(const OsPath& file) { B::removePathInternal(false, file); }

void removeDirectoryRecursive(const OsPath& dir) {
    withLocation("removeDirectoryRecursive", [&] {
        OsPath root = walkRoot(dir);
        // Read without following, so a link to a directory is refused and the contents behind it
        // are left alone.
        FileType t = B::fileTypeFromMetadata(B::getSymbolicLinkMetadata(root));
        if (t == FileType::Directory) {
            RemovalWalk(false).run(std::nullopt, root);
            return;
        }
        if (t == FileType::DirectoryLink) throw typeError("", "is a directory symbolic link", dir);
        throw typeError("", "not a directory", dir);
    });
}

void removePathForcibly(const OsPath& path) {
    // Takes a file or a link as its root too, unlike removeDirectoryRecursive.
    withLocation("removePathForcibly", [&] { RemovalWalk(true).run(std::nullopt, walkRoot(path)); });
}

void renamePath(const OsPath& from, const OsPath& to) {
    withLocation("renamePath", [&] { B::renamePathInternal(from, to); });
}

void renameFile(const OsPath& from, const OsPath& to) {
    withLocation("renameFile", [&] {
        auto refuseDirectory = [](const OsPath& p) {
            // A failed status read is no refusal: rename then reports the problem itself. A link
            // to a directory passes, because the link is what gets renamed.
            auto st = tryIOErrorType(always, [&] { return B::getSymbolicLinkMetadata(p); });
            if (st.isRight() && fileTypeIsDirectory(B::fileTypeFromMetadata(st.right())))
                throw typeError("", "is a directory", p);
        };
        // The source has to be checked beforehand, since rename(2) moves directories without
        // complaint.
        refuseDirectory(from);
        try {
            renamePath(from, to);
        } catch (const IOException&) {
            // rename(2) itself refuses to put a file over a directory, so the target is looked at
            // only to give a clearer error. If it is no directory, the original failure goes on.
            refuseDirectory(to);
            throw;
        }
    });
}

void renameDirectory(const OsPath& from, const OsPath& to) {
    withLocation("renameDirectory", [&] {
        // Follows links, so a link to a directory passes and is itself renamed. A missing source
        // raises from the status read.
        if (!pathIsDirectory(from)) throw typeError("renameDirectory", "not a directory", from);
        renamePath(from, to);
    });
}

void createFileLink(const OsPath& target, const OsPath& link) {
    withLocation("createFileLink", [&] { B::createSymbolicLink(false, target, link); });
}
void createDirectoryLink(const OsPath& target, const OsPath& link) {
    withLocation("createDirectoryLink", [&] { B::createSymbolicLink(true, target, link); });
}
void removeDirectoryLink(const OsPath& link) {
    // On POSIX a link to a directory goes with unlink and not rmdir, hence false.
    withLocation("removeDirectoryLink", [&] { B::removePathInternal(false, link); });
}

// Raises when the status cannot be read; doesFileExist and doesDirectoryExist turn that into
// false.
bool pathIsDirectory(const OsPath& p) {
    return withLocation("pathIsDirectory",
                        [&] { return fileTypeIsDirectory(B::fileTypeFromMetadata(B::getFileMetadata(p))); });
}

// ---- copying ----

void copyFileToHandle(const OsPath& from, const Handle& to) {
    withLocation("copyFileToHandle", [&] {
        withBinaryFile(from, System::IO::IOMode::ReadMode, [&](const Handle& h) { copyHandleData(h, to); });
    });
}

// Creates a temporary file, lets main fill it, closes it, lets post adjust it by name and renames
// it over the target. Someone opening the target gets the old file or the complete new one. The
// temporary file sits in the target's directory because a rename cannot cross file systems.
void withReplacementFile(const OsPath& target, const std::function<void(const OsPath&)>& post,
                         const std::function<void(const Handle&)>& main) {
    withLocation("withReplacementFile", [&] {
        // Only main and post run under restore; creation, closing, renaming and cleanup stay
        // masked, so the new file is not left between two steps without its handlers.
        qz::mask([&](const qz::Restore& restore) {
            static const OsString tmpl = os(std::string_view(".copyFile.tmp"));
            // Close-on-exec: a child started meanwhile must not keep a writable descriptor of
            // what becomes the target.
            auto [tmp, h] = System::File::OsPath::Internal::openTempFile_(
                "openBinaryTempFile", Rules::takeDirectory(target), tmpl, true, 0600, true);
            try {
                try {
                    restore([&] { main(h); });
                } catch (...) {
                    // An error from this close is dropped so that it does not hide the failure of
                    // main.
                    ignoreIOExceptions([&] { System::IO::hClose(h); });
                    throw;
                }
                // Here a close error counts: buffered data may reach the file only now, and an
                // incomplete file must not take the target's name. post and the rename need the
                // file complete.
                System::IO::hClose(h);
                restore([&] { post(tmp); });
                renameFile(tmp, target);
            } catch (...) {
                // Reached on any failure after the creation, the rename included; the target then
                // still has its old content.
                ignoreIOExceptions([&] { B::removePathInternal(false, tmp); });
                throw;
            }
        });
    });
}

// The source is opened after the temporary file exists, so a source that cannot be opened costs
// only that file and leaves the target untouched.
void atomicCopyFileContents(const OsPath& from, const OsPath& to, const std::function<void(const OsPath&)>& post) {
    withLocation("atomicCopyFileContents",
                 [&] { withReplacementFile(to, post, [&](const Handle& h) { copyFileToHandle(from, h); }); });
}

void copyPermissions(const OsPath& from, const OsPath& to) {
    withLocation("copyPermissions", [&] { B::copyModeFromStatus(B::getFileMetadata(from), to); });
}

void copyFile(const OsPath& from, const OsPath& to) {
    withLocation("copyFile", [&] {
        // The permissions go onto the temporary file, so the target does not show up under its
        // name with a passing mode. Failing to copy them does not fail the copy.
        atomicCopyFileContents(from, to, [&](const OsPath& tmp) { ignoreIOExceptions([&] { copyPermissions(from, tmp); }); });
    });
}

void copyFileWithMetadata(const OsPath& from, const OsPath& to) {
    withLocation("copyFileWithMetadata", [&] {
        // Writes into the target directly, without a temporary file, so a failure midway can leave
        // it partly written. Both callbacks get the status that was read before the copy.
        B::copyFileWithMetadataInternal(
            [](const B::Metadata& st, const OsPath& p) { B::copyModeFromStatus(st, p); },
            [](const B::Metadata& st, const OsPath& p) {
                setFileTimes(p, B::accessTimeFromMetadata(st), B::modificationTimeFromMetadata(st));
            },
            from, to);
    });
}

// ---- paths, working directory, listing ----

OsPath makeAbsolute(const OsPath& p) {
    return withLocationPath("makeAbsolute", p, [&] {
        OsPath r = simplifyPosix(B::prependCurrentDirectory(p));
        std::string_view b = p.getPosixString.view();
        // A trailing separator is kept as it was given: in "/w", "a/" becomes "/w/a/" and "a"
        // becomes "/w/a". The test for empty must come before back().
        return !b.empty() && b.back() == '/' ? Rules::addTrailingPathSeparator(r) : Rules::dropTrailingPathSeparator(r);
    });
}

namespace {

// Resolves the longest existing prefix with realpath, then follows by hand a link that the
// next component may be, at most 63 times; the 64th link gives the answer of the first link
// step had that link been a plain name.
OsPath resolveAttempts(OsPath q) {
    int links = 64;
    std::optional<OsPath> fallback;
    // Take "/a/b/c" where /a exists and /a/b is a dangling link to "d". The prefix "/a" resolves,
    // b and c are left over, and q becomes "/a/d/c". The next round finds no link at /a/d and
    // returns "/a/d/c".
    for (;;) {
        std::vector<OsPath> comps = Rules::splitDirectories(q);
        std::optional<OsPath> resolved;
        std::size_t k = comps.size();
        for (; k >= 1; --k) {
            OsPath prefix = Rules::joinPath(std::vector<OsPath>(comps.begin(), comps.begin() + std::ptrdiff_t(k)));
            // realpath fails wherever a status read of the prefix would, so that read is
            // left to it.
            try {
                resolved = B::realPath(prefix);
                break;
            } catch (const IOException&) {
            }
        }
        // Not even the shortest prefix resolves, so the path comes back unchanged.
        if (!resolved) return q;
        std::vector<OsPath> rest(comps.begin() + std::ptrdiff_t(k), comps.end());
        // The whole path exists, and realpath has already followed its links.
        if (rest.empty()) return *resolved;
        OsPath suffix = Rules::joinPath(rest);
        std::optional<OsPath> target;
        try {
            target = withLocation("getSymbolicLinkTarget", [&] { return B::readSymbolicLink(Rules::combine(*resolved, rest[0])); });
        } catch (const IOException&) {
            // The next component is missing or is no link, so there is nothing more to follow and
            // the rest is appended as written.
            return Rules::combine(*resolved, suffix);
        }
        if (!fallback) fallback = Rules::combine(*resolved, suffix);
        rest.erase(rest.begin());
        // The target is joined to the directory that holds the link, because a relative target
        // counts from there. The components after the link follow unchanged.
        q = Rules::combine(Rules::combine(*resolved, *target), Rules::joinPath(rest));
        // The bound ends a cycle, such as a link to itself, which realpath refuses on every round.
        if (--links <= 0) return *fallback;
    }
}

} // namespace

OsPath canonicalizePath(const OsPath& p) {
    return withLocationPath("canonicalizePath", p, [&] {
        // Missing components raise nothing, since resolveAttempts keeps them as text.
        return Rules::dropTrailingPathSeparator(simplifyPosix(resolveAttempts(B::prependCurrentDirectory(p))));
    });
}

OsPath getCurrentDirectory() {
    return withLocation("getCurrentDirectory", [] {
        return specializeErrorString("Current working directory no longer exists", isDoesNotExistError,
                                     [] { return B::getCurrentDirectoryInternal(); });
    });
}

OsPath makeRelativeToCurrentDirectory(const OsPath& p) { return Rules::makeRelative(getCurrentDirectory(), p); }

void setCurrentDirectory(const OsPath& dir) { B::setCurrentDirectoryInternal(dir); }

void detail::leaveDirectory(const OsPath& old) { B::setCurrentDirectoryInternal(old); }

std::vector<OsPath> getDirectoryContents(const OsPath& dir) {
    return withLocationPath("getDirectoryContents", dir, [&] { return B::getDirectoryContentsInternal(dir); });
}

std::vector<OsPath> listDirectory(const OsPath& dir) { return dropSpecialDotDirs(getDirectoryContents(dir)); }

// ---- searching ----

namespace {

// Held by a shared pointer to const, so the steps of one lazy list use the same data and can run
// after the call that made them has returned.
struct Search {
    Predicate test;
    std::vector<OsPath> dirs;
    OsPath name;
};

ListT<IOm, OsPath> searchFrom(std::shared_ptr<const Search> s, std::size_t i) {
    // No directory is looked at until the step runs.
    return ListT<IOm, OsPath>{[s = std::move(s), i]() -> ListStep<IOm, OsPath> {
        for (std::size_t j = i; j < s->dirs.size(); ++j) {
            OsPath p = Rules::combine(s->dirs[j], s->name);
            bool isDir;
            try {
                isDir = pathIsDirectory(p);
            } catch (const IOException&) {
                // A failed status read means there is no candidate here, and the search moves on.
                // An exception from test itself is not caught.
                continue;
            }
            // test is not asked about directories. The tail starts at j + 1, so after a match in
            // dirs[1] the next step begins with dirs[2].
            if (!isDir && s->test(p)) return ListStep<IOm, OsPath>(std::in_place, p, searchFrom(s, j + 1));
        }
        return std::nullopt;
    }};
}

} // namespace

ListT<IOm, OsPath> findFilesWithLazy(Predicate test, std::vector<OsPath> dirs, OsPath name) {
    // One empty directory stands in for the list, so an absolute name is tried once, by itself,
    // even when dirs is empty or has several entries.
    if (isAbsolutePath(name)) dirs = {OsPath{}};
    return searchFrom(std::make_shared<const Search>(Search{std::move(test), std::move(dirs), std::move(name)}), 0);
}

namespace {
const Predicate& anyFile() {
    static const Predicate p = [](const OsPath&) { return true; };
    return p;
}
} // namespace

std::optional<OsPath> findFile(const std::vector<OsPath>& dirs, const OsPath& name) {
    return findFileWith(anyFile(), dirs, name);
}
std::optional<OsPath> findFileWith(const Predicate& test, const std::vector<OsPath>& dirs, const OsPath& name) {
    return listTHeadIO(findFilesWithLazy(test, dirs, name));
}
std::vector<OsPath> findFiles(const std::vector<OsPath>& dirs, const OsPath& name) {
    return findFilesWith(anyFile(), dirs, name);
}
std::vector<OsPath> findFilesWith(const Predicate& test, const std::vector<OsPath>& dirs, const OsPath& name) {
    return listTToListIO(findFilesWithLazy(test, dirs, name));
}

std::optional<OsPath> findExecutable(const OsPath& name) {
    // PATH is read right here, so a missing PATH raises before a search is built.
    std::vector<OsPath> dirs = B::getPath();
    return listTHeadIO(findFilesWithLazy(isExecutableFile, std::move(dirs), Rules::addExtension(name, exeExtension())));
}
std::vector<OsPath> findExecutables(const OsPath& name) {
    return listTToListIO(B::findExecutablesLazyInternal(
        [](const std::vector<OsPath>& dirs, const OsPath& n) { return findFilesWithLazy(isExecutableFile, dirs, n); },
        Rules::addExtension(name, exeExtension())));
}
std::vector<OsPath> findExecutablesInDirectories(const std::vector<OsPath>& dirs, const OsPath& name) {
    return listTToListIO(findFilesWithLazy(isExecutableFile, dirs, Rules::addExtension(name, exeExtension())));
}

// ---- special directories ----

OsPath getHomeDirectory() {
    return withLocation("getHomeDirectory", [] { return B::getHomeDirectoryInternal(); });
}

OsPath getXdgDirectory(XdgDirectory kind, const OsPath& path) {
    // Indexed by the enumerator's value: the order must match XdgDirectory and the suffix table in
    // B's getXdgDirectoryFallback.
    static constexpr std::string_view vars[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};
    return withLocation("getXdgDirectory", [&] {
        std::optional<OsPath> v = B::lookupEnvOs(os(vars[int(kind)]));
        // A relative or empty value is treated like an unset one. At index 2, XDG_CACHE_HOME set
        // to "/c" and path "x" give "/c/x"; unset, with home "/home/u", the result is
        // "/home/u/.cache/x".
        OsPath base = v && isAbsolutePath(*v) ? *v : B::getXdgDirectoryFallback(getHomeDirectory, kind);
        return simplifyPosix(Rules::combine(base, path));
    });
}

std::vector<OsPath> getXdgDirectoryList(XdgDirectoryList kind) {
    static constexpr std::string_view vars[] = {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};
    return withLocation("getXdgDirectoryList", [&] {
        std::optional<OsPath> v = B::lookupEnvOs(os(vars[int(kind)]));
        // Unlike getXdgDirectory, a value that is set is split and used without asking whether its
        // entries are absolute.
        return v ? Rules::splitSearchPath(*v) : B::getXdgDirectoryListFallback(kind);
    });
}

OsPath getAppUserDataDirectory(const OsPath& app) {
    return withLocation("getAppUserDataDirectory", [&] { return B::getAppUserDataDirectoryInternal(app); });
}
OsPath getUserDocumentsDirectory() {
    return withLocation("getUserDocumentsDirectory", [] { return B::getUserDocumentsDirectoryInternal(); });
}
OsPath getTemporaryDirectory() { return B::getTemporaryDirectoryInternal(); }

// ---- existence, metadata, permissions, times ----

bool doesPathExist(const OsPath& p) {
    // Follows links, so a dangling link does not exist by this test. A failed status read gives
    // false whatever its cause, a denied directory included.
    try {
        B::getFileMetadata(p);
        return true;
    } catch (const IOException&) {
        return false;
    }
}
// True for devices and sockets too. It is not the opposite of doesDirectoryExist: both are false
// for a missing path.
bool doesFileExist(const OsPath& p) {
    try {
        return !pathIsDirectory(p);
    } catch (const IOException&) {
        return false;
    }
}
bool doesDirectoryExist(const OsPath& p) {
    try {
        return pathIsDirectory(p);
    } catch (const IOException&) {
        return false;
    }
}

// Asks about the link itself, so a dangling link gives true, while a missing path raises.
bool pathIsSymbolicLink(const OsPath& p) {
    return withLocationPath("pathIsSymbolicLink", p,
                            [&] { return fileTypeIsLink(B::fileTypeFromMetadata(B::getSymbolicLinkMetadata(p))); });
}

OsPath getSymbolicLinkTarget(const OsPath& p) {
    return withLocation("getSymbolicLinkTarget", [&] { return B::readSymbolicLink(p); });
}

Integer getFileSize(const OsPath& p) {
    return withLocation("getFileSize", [&] { return B::fileSizeFromMetadata(B::getFileMetadata(p)); });
}

// The path passes through emptyToCurDir because stat fails on an empty one.
Permissions getPermissions(const OsPath& p) {
    return withLocation("getPermissions", [&] { return B::getAccessPermissions(emptyToCurDir(p)); });
}
void setPermissions(const OsPath& p, const Permissions& perms) {
    withLocation("setPermissions", [&] { B::setAccessPermissions(emptyToCurDir(p), perms); });
}

UTCTime getAccessTime(const OsPath& p) {
    return withLocation("getAccessTime", [&] { return B::accessTimeFromMetadata(B::getFileMetadata(emptyToCurDir(p))); });
}
UTCTime getModificationTime(const OsPath& p) {
    return withLocation("getModificationTime",
                        [&] { return B::modificationTimeFromMetadata(B::getFileMetadata(emptyToCurDir(p))); });
}

void setFileTimes(const OsPath& p, const std::optional<UTCTime>& atime, const std::optional<UTCTime>& mtime) {
    // With nothing to set the path is not looked at, so even a missing one raises nothing.
    if (!atime && !mtime) return;
    withLocationPath("setFileTimes", p, [&] {
        std::optional<Data::Time::Clock::POSIX::POSIXTime> a, m;
        // A time that is absent stays absent down to B::setTimes, which leaves that field of the
        // file as it is.
        if (atime) a = toPOSIX(*atime);
        if (mtime) m = toPOSIX(*mtime);
        B::setTimes(emptyToCurDir(p), a, m);
    });
}
void setAccessTime(const OsPath& p, const UTCTime& t) {
    withLocation("setAccessTime", [&] { setFileTimes(p, t, std::nullopt); });
}
void setModificationTime(const OsPath& p, const UTCTime& t) {
    withLocation("setModificationTime", [&] { setFileTimes(p, std::nullopt, t); });
}

} // namespace qz::System::Directory::OsPath
