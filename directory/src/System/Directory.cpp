/*
 * Carries out the operations on character-string paths by handing each one to its native
 * counterpart in N. Arguments go through enc, the native call runs, and paths in the result come
 * back through dec or its list and optional forms; sizes, times, permissions and booleans pass
 * unchanged. No state is kept here and no exception is caught, so errors from the conversion and
 * from the native call both reach the caller. Where several paths are converted, the code fixes
 * their order, which decides whose error is seen first.
 */
#include "System/Directory.hpp"

#include "System/Directory/Internal/Posix.hpp"
#include "System/OsPath/Posix/Internal.hpp"
#include "System/OsString/Encoding.hpp"

namespace qz::System::Directory {

namespace N = qz::System::Directory::OsPath;
using NativePath = N::OsPath;

// Declared in the header, not kept private here, because the withCurrentDirectory template there
// has to encode its argument too.
NativePath detail::enc(const Pathwen& p) { return System::OsString::Encoding::encodeWithBasePosix(p); }
Pathwen detail::dec(const NativePath& p) { return System::OsString::Encoding::decodeWithBasePosix(p); }

namespace {

using detail::dec;
using detail::enc;

// Keeps order and duplicates, since the position of a directory in a search list can matter. The
// first path that cannot be encoded ends the conversion, so the search does not start.
std::vector<NativePath> encAll(const std::vector<Pathwen>& ps) {
    std::vector<NativePath> out;
    out.reserve(ps.size());
    for (const Pathwen& p : ps) out.push_back(enc(p));
    return out;
}
std::vector<Pathwen> decAll(const std::vector<NativePath>& ps) {
    std::vector<Pathwen> out;
    out.reserve(ps.size());
    for (const NativePath& p : ps) out.push_back(dec(p));
    return out;
}
// Nothing found stays an empty optional and is not turned into an empty path.
std::optional<Pathwen> decMaybe(const std::optional<NativePath>& p) {
    if (!p) return std::nullopt;
    return dec(*p);
}
// Lets a caller's test on character strings run inside a native search: each candidate is decoded
// just before the test sees it. The test is captured by value, so the wrapper does not depend on
// the caller's object staying alive.
N::Predicate wrap(const Predicate& test) {
    return [test](const NativePath& p) { return test(dec(p)); };
}
// Both arguments converted, left to right, before the operation starts.
template <class F>
void binary(F f, const Pathwen& a, const Pathwen& b) {
    // The named locals fix the order, because C++ leaves open which function argument is evaluated
    // first. If neither path can be encoded, the error is the one for a.
    NativePath x = enc(a);
    NativePath y = enc(b);
    f(x, y);
}

} // namespace

void createDirectory(const Pathwen& dir) { N::createDirectory(enc(dir)); }
void createDirectoryIfMissing(bool parents, const Pathwen& dir) { N::createDirectoryIfMissing(parents, enc(dir)); }
void removeDirectory(const Pathwen& dir) { N::removeDirectory(enc(dir)); }
void removeDirectoryRecursive(const Pathwen& dir) { N::removeDirectoryRecursive(enc(dir)); }
void removePathForcibly(const Pathwen& path) { N::removePathForcibly(enc(path)); }
// The native function is passed by name and its type deduced, which compiles only while that name
// has a single overload.
void renameDirectory(const Pathwen& from, const Pathwen& to) { binary(N::renameDirectory, from, to); }
void removeFile(const Pathwen& file) { N::removeFile(enc(file)); }
void renameFile(const Pathwen& from, const Pathwen& to) { binary(N::renameFile, from, to); }
void renamePath(const Pathwen& from, const Pathwen& to) { binary(N::renamePath, from, to); }
void copyFile(const Pathwen& from, const Pathwen& to) { binary(N::copyFile, from, to); }
void copyFileWithMetadata(const Pathwen& from, const Pathwen& to) { binary(N::copyFileWithMetadata, from, to); }
void copyPermissions(const Pathwen& from, const Pathwen& to) { binary(N::copyPermissions, from, to); }

Pathwen canonicalizePath(const Pathwen& p) { return dec(N::canonicalizePath(enc(p))); }
Pathwen makeAbsolute(const Pathwen& p) { return dec(N::makeAbsolute(enc(p))); }
Pathwen makeRelativeToCurrentDirectory(const Pathwen& p) { return dec(N::makeRelativeToCurrentDirectory(enc(p))); }
Pathwen getCurrentDirectory() { return dec(N::getCurrentDirectory()); }
void setCurrentDirectory(const Pathwen& dir) { N::setCurrentDirectory(enc(dir)); }
std::vector<Pathwen> getDirectoryContents(const Pathwen& dir) { return decAll(N::getDirectoryContents(enc(dir))); }
std::vector<Pathwen> listDirectory(const Pathwen& dir) { return decAll(N::listDirectory(enc(dir))); }

std::optional<Pathwen> findExecutable(const Pathwen& name) { return decMaybe(N::findExecutable(enc(name))); }
std::vector<Pathwen> findExecutables(const Pathwen& name) { return decAll(N::findExecutables(enc(name))); }
std::vector<Pathwen> findExecutablesInDirectories(const std::vector<Pathwen>& dirs, const Pathwen& name) {
    // A separate statement encodes the directories before the name, so a bad directory is reported
    // ahead of a bad name; the other searches over a directory list do the same.
    std::vector<NativePath> ds = encAll(dirs);
    return decAll(N::findExecutablesInDirectories(ds, enc(name)));
}
std::optional<Pathwen> findFile(const std::vector<Pathwen>& dirs, const Pathwen& name) {
    std::vector<NativePath> ds = encAll(dirs);
    return decMaybe(N::findFile(ds, enc(name)));
}
std::optional<Pathwen> findFileWith(const Predicate& test, const std::vector<Pathwen>& dirs, const Pathwen& name) {
    std::vector<NativePath> ds = encAll(dirs);
    // Only the candidates given to the test and the final result are decoded; the search itself
    // works on native paths.
    return decMaybe(N::findFileWith(wrap(test), ds, enc(name)));
}
std::vector<Pathwen> findFiles(const std::vector<Pathwen>& dirs, const Pathwen& name) {
    std::vector<NativePath> ds = encAll(dirs);
    return decAll(N::findFiles(ds, enc(name)));
}
std::vector<Pathwen> findFilesWith(const Predicate& test, const std::vector<Pathwen>& dirs, const Pathwen& name) {
    std::vector<NativePath> ds = encAll(dirs);
    return decAll(N::findFilesWith(wrap(test), ds, enc(name)));
}

Pathwen getHomeDirectory() { return dec(N::getHomeDirectory()); }
// The kind is the same type in both layers, so only the path needs converting.
Pathwen getXdgDirectory(XdgDirectory kind, const Pathwen& path) { return dec(N::getXdgDirectory(kind, enc(path))); }
std::vector<Pathwen> getXdgDirectoryList(XdgDirectoryList kind) { return decAll(N::getXdgDirectoryList(kind)); }
Pathwen getAppUserDataDirectory(const Pathwen& app) { return dec(N::getAppUserDataDirectory(enc(app))); }
Pathwen getUserDocumentsDirectory() { return dec(N::getUserDocumentsDirectory()); }
Pathwen getTemporaryDirectory() { return dec(N::getTemporaryDirectory()); }

// The one path result here that does not go through dec.
Pathwen exeExtension() { return Internal::Common::so(N::exeExtension()); }

bool doesPathExist(const Pathwen& p) { return N::doesPathExist(enc(p)); }
bool doesFileExist(const Pathwen& p) { return N::doesFileExist(enc(p)); }
bool doesDirectoryExist(const Pathwen& p) { return N::doesDirectoryExist(enc(p)); }
bool pathIsSymbolicLink(const Pathwen& p) { return N::pathIsSymbolicLink(enc(p)); }
// A second name for the function above, going through it so that the two cannot drift apart.
bool isSymbolicLink(const Pathwen& p) { return pathIsSymbolicLink(p); }
Pathwen getSymbolicLinkTarget(const Pathwen& p) { return dec(N::getSymbolicLinkTarget(enc(p))); }
Integer getFileSize(const Pathwen& p) { return N::getFileSize(enc(p)); }
Permissions getPermissions(const Pathwen& p) { return N::getPermissions(enc(p)); }
void setPermissions(const Pathwen& p, const Permissions& perms) { N::setPermissions(enc(p), perms); }
UTCTime getAccessTime(const Pathwen& p) { return N::getAccessTime(enc(p)); }
UTCTime getModificationTime(const Pathwen& p) { return N::getModificationTime(enc(p)); }
// Only the path is converted; the time goes to the native call as given.
void setAccessTime(const Pathwen& p, const UTCTime& t) { N::setAccessTime(enc(p), t); }
void setModificationTime(const Pathwen& p, const UTCTime& t) { N::setModificationTime(enc(p), t); }

} // namespace qz::System::Directory
