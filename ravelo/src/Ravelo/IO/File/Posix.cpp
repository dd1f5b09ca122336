#include "Ravelo/IO/File/Posix.hpp"

#include "System/IO/Descriptor.hpp"
#include "qz/Exception.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qz::Ravelo::IO::File::Posix {


namespace {

[[noreturn]] void raiseErrno(const std::string& location, int e) { throw IOException::fromErrno(location, e); }

template <class Call>
int retryingEintr(Call call) {
    for (;;) {
        int r = call();
        if (r != -1 || errno != EINTR) return r;
    }
}

// The directory and the name of a path, by the POSIX rules: split at the last "/", "." for a
// bare name, trailing separators dropped from the directory (the root stays "/").
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    std::string dir = path.substr(0, slash + 1);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}
std::string fileNameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int flagsForMode(IOMode m) {
    switch (m) {
    case IOMode::ReadMode:
        return O_NOCTTY | O_RDONLY;
    case IOMode::WriteMode:
        return O_NOCTTY | O_CREAT | O_WRONLY;
    case IOMode::AppendMode:
        return O_NOCTTY | O_CREAT | O_WRONLY | O_APPEND;
    case IOMode::ReadWriteMode:
        return O_NOCTTY | O_CREAT | O_RDWR;
    }
    return O_RDONLY;
}
int tempAccessForMode(IOMode m) { return m == IOMode::ReadMode || m == IOMode::ReadWriteMode ? O_RDWR : O_WRONLY; }

std::atomic<bool> forcedUnsupported{false};


// A name in the directory for a temporary file: "." + name + unique part + ".tmp", the name
// shortened so that the whole fits in one directory entry.
std::string temporaryName(const std::string& name) {
    static std::atomic<std::uint64_t> counter{std::random_device{}()};
    char unique[24];
    std::snprintf(unique, sizeof unique, "%016llx",
                  static_cast<unsigned long long>(counter.fetch_add(0x9e3779b97f4a7c15ull, std::memory_order_relaxed)));
    const std::size_t room = NAME_MAX - 1 - 16 - 4;
    return "." + name.substr(0, room) + unique + ".tmp";
}

// Where a write names its files: by their bare names relative to the directory's descriptor,
// or, for the writers that open no directory, by paths relative to the current directory (the
// target's own directory part in front of each name).
struct Place {
    std::optional<DirFd> dir;
    std::string prefix;
    int fd() const { return dir ? dir->unDirFd : AT_FDCWD; }
    std::string at(const std::string& name) const { return prefix + name; }
};
Place placeFor(std::optional<DirFd> d, const std::string& path) {
    if (d) return {d, ""};
    std::size_t slash = path.rfind('/');
    return {std::nullopt, slash == std::string::npos ? "" : path.substr(0, slash + 1)};
}

// Creates a visible temporary file exclusively, owner-only; answers its name and descriptor.
std::pair<std::string, int> reserveVisible(const Place& p, const std::string& name) {
    for (;;) {
        std::string tmp = temporaryName(name);
        int fd = retryingEintr([&] { return ::openat(p.fd(), p.at(tmp).c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOCTTY, 0600); });
        if (fd >= 0) return {tmp, fd};
        if (errno != EEXIST) raiseErrno("openBinaryTempFile", errno);
    }
}

struct RemoveOnFailure {
    const Place& p;
    std::string name;
    bool armed = true;
    ~RemoveOnFailure() {
        if (armed) ::unlinkat(p.fd(), p.at(name).c_str(), 0);
    }
};

constexpr std::size_t copyBufferSize = 131072;

// Copies the old target's bytes (unless in write mode) and answers its permission bits;
// nothing when there is no target.
std::optional<mode_t> copyOldContents(IOMode mode, const std::string& path, const Handle& temp) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw IOException::fromErrno("getFileStatus", errno, path);
    }
    if (mode != IOMode::WriteMode) {
        try {
            System::IO::withBinaryFile(path, IOMode::ReadMode, [&](const Handle& from) {
                std::vector<char> buf(copyBufferSize);
                for (;;) {
                    Int n = System::IO::hGetBuf(from, buf.data(), Int(buf.size()));
                    if (n <= 0) break;
                    System::IO::hPutBuf(temp, buf.data(), n);
                }
            });
        } catch (const IOException& e) {
            if (e.type() == IOErrorType::NoSuchThing) return std::nullopt;
            throw;
        }
        if (mode != IOMode::AppendMode) System::IO::hSeek(temp, System::IO::SeekMode::AbsoluteSeek, 0);
    }
    return st.st_mode & 07777;
}

void setMode(const Handle& h, mode_t m) {
    withHandleFd(h, [&](int fd) {
        if (::fchmod(fd, m) != 0) raiseErrno("setFdMode", errno);
    });
}

// One step over the target: renameat relative to the descriptor, or the plain rename of the
// two paths when there is none.
void renameInto(const Place& p, const std::string& from, const std::string& to) {
    if (p.dir) {
        if (retryingEintr([&] { return ::renameat(p.fd(), from.c_str(), p.fd(), to.c_str()); }) != 0)
            raiseErrno("atomicFileCreate - c_safe_renameat", errno);
    } else if (::rename(p.at(from).c_str(), p.at(to).c_str()) != 0) {
        throw IOException::fromErrno("rename", errno, p.at(from));
    }
}

// Without /proc the unnamed file cannot be linked: its bytes go to a visible file instead.
void placeByCopy(const Place& p, int fd, const std::string& name, mode_t m) {
    auto [tmp, out] = reserveVisible(p, name);
    RemoveOnFailure guard{p, tmp};
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closeOut{out};
    std::vector<char> buf(copyBufferSize);
    off_t at = 0;
    for (;;) {
        ssize_t n = ::pread(fd, buf.data(), buf.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raiseErrno("atomicFileCreate - c_safe_linkat - anonymous", errno);
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf.data() + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) raiseErrno("atomicFileCreate - c_safe_linkat - anonymous", errno);
            done += w;
        }
        at += n;
    }
    if (::fchmod(out, m) != 0) raiseErrno("setFdMode", errno);
    renameInto(p, tmp, name);
    guard.armed = false;
}

void linkAnonymous(const Place& p, const Handle& h, const std::string& name, std::optional<mode_t> old) {
    setMode(h, old ? *old : mode_t(0666 & ~fileCreationMask()));
    withHandleFd(h, [&](int fd) {
        std::string src = "/proc/self/fd/" + std::to_string(fd);
        auto link = [&](const std::string& to) {
            return retryingEintr([&] { return ::linkat(AT_FDCWD, src.c_str(), p.fd(), p.at(to).c_str(), AT_SYMLINK_FOLLOW); });
        };
        if (link(name) == 0) return;
        int e = errno;
        if (e == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
            struct stat st;
            if (::fstat(fd, &st) != 0) raiseErrno("atomicFileCreate - c_safe_linkat - anonymous", errno);
            return placeByCopy(p, fd, name, st.st_mode & 07777);
        }
        if (e != EEXIST) raiseErrno("atomicFileCreate - c_safe_linkat - anonymous", e);
        // The target exists: link to a fresh name nothing else owns, then rename it over.
        for (;;) {
            std::string tmp = temporaryName(name);
            if (link(tmp) != 0) {
                if (errno == EEXIST) continue;
                raiseErrno("atomicFileCreate - c_safe_linkat - visible", errno);
            }
            RemoveOnFailure guard{p, tmp};
            renameInto(p, tmp, name);
            guard.armed = false;
            return;
        }
    });
}

// The write through an unnamed file; false, with nothing placed, when the visible route must
// be taken instead: the platform or the file system has no unnamed files, or something done
// with the unnamed file met an operation its file system does not support. The caller's
// action has then perhaps run once already; it runs again on the visible route.
bool writeThroughAnonymous(const Place& p, const std::string& path, IOMode mode, const HandleAction& act, bool durable) {
    if (tmpfileUnsupported()) return false;
    const std::string name = fileNameOf(path);
    try {
        std::optional<Handle> anon;
        try {
            anon = openAnonymousTempFileFromDir(p.dir, path, mode);
        } catch (const IOException& e) {
            // Kernels that predate the flag read it as O_DIRECTORY and refuse with EISDIR.
            if (e.errnum() == EISDIR) return false;
            throw;
        }
        auto body = [&](const Handle& h) {
            std::optional<mode_t> old = copyOldContents(mode, path, h);
            act(h);
            if (durable) syncHandleToDisk("atomicDurableTempFileCreate", h);
            else System::IO::hFlush(h);
            linkAnonymous(p, h, name, old);
        };
        System::IO::detail::withHandle(*anon, body);
        return true;
    } catch (const IOException& e) {
        if (e.type() == IOErrorType::UnsupportedOperation) return false;
        throw;
    }
}

// The write through a visible temporary file, reserved, closed and reopened in the mode; it
// is removed again unless it was renamed over the target.
void writeThroughVisible(const Place& p, const std::string& path, IOMode mode, const HandleAction& act, bool durable) {
    const std::string name = fileNameOf(path);
    auto [tmp, reserved] = reserveVisible(p, name);
    RemoveOnFailure guard{p, tmp};
    ::close(reserved);
    // The handle goes by the temporary file's path in the target's directory, so that its
    // errors say where the file is.
    const std::string dir = directoryOf(path);
    const std::string tmpPath = (dir.back() == '/' ? dir : dir + "/") + tmp;
    Handle h = p.dir ? openFileFromDir(*p.dir, tmpPath, mode) : System::IO::openBinaryFile(tmpPath, mode);
    auto body = [&](const Handle& hh) {
        std::optional<mode_t> old = copyOldContents(mode, path, hh);
        act(hh);
        if (durable) syncHandleToDisk("atomicDurableTempFileCreate", hh);
        else System::IO::hFlush(hh);
        // A new file keeps the mode its temporary file was created with.
        if (old) setMode(hh, *old);
        renameInto(p, tmp, name);
        guard.armed = false;
    };
    System::IO::detail::withHandle(h, body);
}

void atomicWrite(std::optional<DirFd> d, const std::string& path, IOMode mode, const HandleAction& act, bool durable) {
    const Place p = placeFor(d, path);
    if (!writeThroughAnonymous(p, path, mode, act, durable)) writeThroughVisible(p, path, mode, act, durable);
    if (durable) syncDirectoryToDisk("atomicDurableTempFileCreate", *d);
}

} // namespace

std::string showsPrecCFlag(int d, CFlag f) {
    std::string n = f.value < 0 ? "(" + std::to_string(f.value) + ")" : std::to_string(f.value);
    std::string s = "CFlag " + n;
    return d >= 11 ? "(" + s + ")" : s;
}
std::string showsPrecCAt(int d, CAt a) {
    std::string s = "CAt {unCAt = " + std::to_string(a.unCAt) + "}";
    return d >= 11 ? "(" + s + ")" : s;
}

extern "C" {
std::int32_t cbits::ravelo_o_tmpfile() {
#ifdef O_TMPFILE
    return O_TMPFILE;
#else
    return 0;
#endif
}
std::int32_t cbits::ravelo_at_fdcwd() { return AT_FDCWD; }
std::int32_t cbits::ravelo_at_symlink_follow() { return AT_SYMLINK_FOLLOW; }
std::int32_t cbits::ravelo_s_irusr() { return S_IRUSR; }
std::int32_t cbits::ravelo_s_iwusr() { return S_IWUSR; }
}
CFlag read_flags() { return {flagsForMode(IOMode::ReadMode)}; }
CFlag openFlagsForMode(IOMode mode) { return {flagsForMode(mode)}; }
CFlag tempFlagsForMode(IOMode mode) { return {tempAccessForMode(mode)}; }

Handle handleFromDescriptor(int fd, IOMode mode, const std::string& name, bool truncate) {
    try {
        struct stat st;
        if (::fstat(fd, &st) != 0) raiseErrno("handleFromDescriptor", errno);
        if (S_ISDIR(st.st_mode))
            throw IOException(IOErrorType::InappropriateType, "openFileFromDir", "is a directory", std::nullopt, EISDIR);
        if (truncate && mode == IOMode::WriteMode && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)
            raiseErrno("handleFromDescriptor", errno);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return System::IO::registerDescriptor(fd, mode, name);
}

bool tmpfileUnsupported() {
    static const bool none = ravelo_o_tmpfile().value == 0;
    return none || forcedUnsupported.load(std::memory_order_relaxed);
}
void detail::forceTmpfileUnsupported(bool on) { forcedUnsupported.store(on, std::memory_order_relaxed); }

unsigned fileCreationMask() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Umask:", 0) == 0) return unsigned(std::stoul(line.substr(6), nullptr, 8));
    // Without /proc the mask can only be read by setting it; do so once at a time.
    static std::mutex m;
    std::lock_guard<std::mutex> lk(m);
    mode_t old = ::umask(022);
    ::umask(old);
    return old;
}

int openDir(const std::string& path) {
    // Non-blocking, so that a FIFO in the directory's place does not wait for a writer.
    int fd = retryingEintr([&] { return ::open(path.c_str(), O_NOCTTY | O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0660); });
    if (fd < 0) raiseErrno("openDir", errno);
    return fd;
}
void closeDirectory(DirFd d) {
    if (::close(d.unDirFd) != 0) raiseErrno("closeDirectory", errno);
}
Handle openFileFromDir(DirFd d, const std::string& path, IOMode mode) {
    std::string name = fileNameOf(path);
    int fd = retryingEintr([&] { return ::openat(d.unDirFd, name.c_str(), flagsForMode(mode) | O_CLOEXEC, 0666); });
    if (fd < 0) raiseErrno("openFileFromDir", errno);
    return handleFromDescriptor(fd, mode, path, true);
}
Handle openAnonymousTempFileFromDir(std::optional<DirFd> d, const std::string& path, IOMode mode) {
    static const mode_t ownerOnly = mode_t(ravelo_s_irusr() | ravelo_s_iwusr());
    const int flags = ravelo_o_tmpfile().value | tempAccessForMode(mode) | O_CLOEXEC;
    int fd = d ? retryingEintr([&] { return ::openat(d->unDirFd, ".", flags, ownerOnly); })
               : retryingEintr([&] { return ::open(directoryOf(path).c_str(), flags, ownerOnly); });
    if (fd < 0) raiseErrno("openAnonymousTempFileFromDir", errno);
    return handleFromDescriptor(fd, mode, "openAnonymousTempFileFromDir - " + path, false);
}

void detail::withHandleFd_(const Handle& h, const std::function<void(int)>& f) {
    System::IO::withHandleDescriptor("withHandleFd", h, [&](int fd) {
        if (fd < 0) error("withHandleFd: not a file handle");
        f(fd);
    });
}
void syncHandleToDisk(const std::string& label, const Handle& h) {
    if (System::IO::hIsWritable(h)) System::IO::hFlush(h);
    withHandleFd(h, [&](int fd) {
        if (::fsync(fd) != 0) raiseErrno("fsync - " + label + "/File", errno);
    });
}
void syncDirectoryToDisk(const std::string& label, DirFd d) {
    if (::fsync(d.unDirFd) != 0) raiseErrno("fsync - " + label + "/Directory", errno);
}

void ensureFileDurable(const std::string& path) {
    withDirectory(directoryOf(path), [&](DirFd d) {
        withFileInDirectory(d, path, IOMode::ReadMode, [&](const Handle& h) {
            syncHandleToDisk("ensureFileDurablePosix", h);
            syncDirectoryToDisk("ensureFileDurablePosix", d);
        });
    });
}

void withBinaryFileDurable_(const std::string& path, IOMode mode, const HandleAction& act) {
    if (mode == IOMode::ReadMode) return System::IO::withBinaryFile(path, mode, act);
    withDirectory(directoryOf(path), [&](DirFd d) {
        withFileInDirectory(d, path, mode, [&](const Handle& h) {
            act(h);
            syncHandleToDisk("withBinaryFileDurablePosix", h);
            syncDirectoryToDisk("withBinaryFileDurablePosix", d);
        });
    });
}
void withBinaryFileDurableAtomic_(const std::string& path, IOMode mode, const HandleAction& act) {
    if (mode == IOMode::ReadMode) return System::IO::withBinaryFile(path, mode, act);
    withDirectory(directoryOf(path), [&](DirFd d) { atomicWrite(d, path, mode, act, true); });
}
void withBinaryFileAtomic_(const std::string& path, IOMode mode, const HandleAction& act) {
    if (mode == IOMode::ReadMode) return System::IO::withBinaryFile(path, mode, act);
    // Neither synced nor directory-relative: the files are named by their paths.
    atomicWrite(std::nullopt, path, mode, act, false);
}

} // namespace qz::Ravelo::IO::File::Posix
