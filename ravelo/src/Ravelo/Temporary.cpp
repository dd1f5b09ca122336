/*
 * Creates uniquely named temporary files and directories and removes them again, as the acquire
 * and release halves of the brackets in the header. Both creators let the creating system call
 * itself decide whether a name is free, and go on to another name only on EEXIST; other errors are
 * raised as an IOException. The releases take the path a creator returned.
 */
#include "Ravelo/Temporary.hpp"

#include "System/Directory.hpp"
#include "System/IO/Descriptor.hpp"
#include "qz/Utf8.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::Ravelo::Temporary {

std::pair<std::string, Handle> openTempFile(const std::string& dir, const std::string& tmpl) {
    if (tmpl.find('/') != std::string::npos)
        throw IOException(IOErrorType::InvalidArgument, "openTempFile", "template must not contain a path separator");
    // Only the last dot splits the name: "a.tar.gz" gives stem "a.tar" and extension ".gz", and
    // the number goes between them.
    std::size_t dot = tmpl.rfind('.');
    std::string stem = dot == std::string::npos ? tmpl : tmpl.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : tmpl.substr(dot);
    // Shared by all calls in the process, so concurrent callers draw different counter values; the
    // random start makes a clash with another process's names unlikely.
    static std::atomic<std::uint64_t> counter{std::random_device{}()};
    for (;;) {
        std::string path = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + stem +
                           std::to_string(counter.fetch_add(7919, std::memory_order_relaxed) % 1000000000) + ext;
        // O_EXCL makes the existence check and the creation one step, so an existing file is never
        // opened.
        int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0) {
            try {
                return {path, System::IO::fdToHandle_(fd, System::IO::IODeviceType::RegularFile, false, path,
                                                      System::IO::IOMode::ReadWriteMode, false)};
            } catch (...) {
                ::close(fd);
                ::unlink(path.c_str());
                throw;
            }
        }
        if (errno != EEXIST) throw IOException::fromErrno("openTempFile", errno, path);
    }
}

std::string makeNumberedDirectory(const std::string& parent, const std::string& tmpl) {
    std::int32_t n = std::int32_t(::getpid());
    for (;;) {
        std::string base = tmpl + std::to_string(n);
        // base ends in digits, so front() is valid even for an empty template; an absolute
        // template ignores parent.
        std::string path = base.front() == '/' ? base : parent + (parent.empty() || parent.back() == '/' ? "" : "/") + base;
        if (::mkdir(path.c_str(), 0700) == 0) return path;
        if (errno != EEXIST) throw IOException::fromErrno("createDirectory", errno, path);
        // The unsigned addition avoids signed overflow at the largest value.
        n = std::int32_t(std::uint32_t(n) + 1u);
    }
}

std::string canonicalTempDirectory() {
    return toUtf8(System::Directory::canonicalizePath(System::Directory::getTemporaryDirectory()));
}

void releaseTempFile(const std::string& path, const Handle& h) {
    // A failed close leaves the file for whoever handles the error; only a closed file goes.
    System::IO::hClose(h);
    try {
        System::Directory::removeFile(fromUtf8(path));
    } catch (const IOException&) {
        // Already removed or moved by the function.
    }
}

void releaseTempDirectory(const std::string& path) {
    try {
        System::Directory::removeDirectoryRecursive(fromUtf8(path));
    } catch (const IOException&) {
    }
}

} // namespace qz::Ravelo::Temporary
