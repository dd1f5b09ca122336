/*
 * Links are made and removed by encoding String paths and passing them to the OsPath operations.
 */
#include "Ravelo/Directory.hpp"

#include "System/Directory/OsPath.hpp"

namespace qz::Ravelo::Directory {

namespace N = qz::System::Directory::OsPath;

void createFileLink(const Dir::Pathwen& target, const Dir::Pathwen& link) {
    // Named locals fix the order: as arguments of one call, the two encodings could run in either
    // order.
    N::OsPath t = Dir::detail::enc(target);
    N::OsPath l = Dir::detail::enc(link);
    N::createFileLink(t, l);
}
void createDirectoryLink(const Dir::Pathwen& target, const Dir::Pathwen& link) {
    N::OsPath t = Dir::detail::enc(target);
    N::OsPath l = Dir::detail::enc(link);
    N::createDirectoryLink(t, l);
}
void removeDirectoryLink(const Dir::Pathwen& link) { N::removeDirectoryLink(Dir::detail::enc(link)); }

} // namespace qz::Ravelo::Directory
