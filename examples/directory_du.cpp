// directory_du DIR [NAME]: a small `du`: the apparent size in bytes of each directory directly
// below DIR and of DIR itself, in name order, without following symbolic links. Files are
// picked out by the lazy file search (an existing non-directory that is not a link); with NAME,
// it then names the first directory of the walk holding a file NAME, examining no directory
// after it.
#include "Orvik/Num/Integer.hpp"
#include "System/Directory/OsPath.hpp"

#include <algorithm>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

namespace D = qz::System::Directory::OsPath;
namespace I = qz::Orvik::Num::Integer;
using D::OsPath;
using qz::System::Directory::Internal::Common::listTHeadIO;

namespace {

OsPath os(const std::string& s) { return OsPath{qz::Data::ByteString::Short::ShortByteString(s)}; }
std::string str(const OsPath& p) { return std::string(p.getPosixString.view()); }

bool notALink(const OsPath& p) { return !D::pathIsSymbolicLink(p); }

// The bytes of the files below `top`, adding every directory met to `dirs`. A loop over a
// stack of directories, so a deep tree costs no C++ stack.
I::Integer treeSize(const OsPath& top, std::vector<OsPath>& dirs) {
    I::Integer total(0);
    std::vector<OsPath> pending{top};
    while (!pending.empty()) {
        OsPath dir = pending.back();
        pending.pop_back();
        dirs.push_back(dir);
        std::vector<OsPath> names = D::listDirectory(dir);
        std::sort(names.begin(), names.end());
        for (const OsPath& name : names) {
            if (auto file = listTHeadIO(D::findFilesWithLazy(notALink, {dir}, name)))
                total = total + D::getFileSize(*file);
            else if (OsPath sub = os(str(dir) + "/" + str(name)); D::doesDirectoryExist(sub) && notALink(sub))
                pending.push_back(sub);
        }
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: directory_du DIR [NAME]\n");
        return 2;
    }
    try {
        OsPath top = os(argv[1]);
        std::vector<OsPath> dirs;
        I::Integer total(0);
        std::vector<OsPath> names = D::listDirectory(top);
        std::sort(names.begin(), names.end());
        for (const OsPath& name : names) {
            OsPath sub = os(str(top) + "/" + str(name));
            if (D::doesDirectoryExist(sub) && notALink(sub)) {
                I::Integer size = treeSize(sub, dirs);
                std::printf("%s\t%s\n", I::toString(size).c_str(), str(sub).c_str());
                total = total + size;
            } else if (D::doesFileExist(sub) && notALink(sub)) {
                total = total + D::getFileSize(sub);
            }
        }
        std::printf("%s\t%s\n", I::toString(total).c_str(), str(top).c_str());
        if (argc == 3) {
            std::optional<OsPath> found = D::findFile(dirs, os(argv[2]));
            std::printf("first %s: %s\n", argv[2], found ? str(*found).c_str() : "(none)");
        }
    } catch (const qz::IOException& e) {
        std::fprintf(stderr, "directory_du: %s\n", e.what());
        return 1;
    }
    return 0;
}
