#pragma once
// The descriptors this process has open, for tests that check a call leaves none of its own
// behind.
#include <dirent.h>
#include <set>
#include <string>

namespace qz_test {

// This process's open descriptors (without the one that reads the list).
inline std::set<int> openFds() {
    std::set<int> fds;
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return fds;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        fds.insert(std::stoi(e->d_name));
    }
    fds.erase(::dirfd(d));
    ::closedir(d);
    return fds;
}

} // namespace qz_test
