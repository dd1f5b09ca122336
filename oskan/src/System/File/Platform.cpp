/*
 * Opens POSIX paths through the kernel and hands back handles. The plain opens all pass through
 * openWith, which takes its flags from openFlagsFor, its descriptor from openRetrying and its
 * handle from fdToHandle_; findTempName shares the last two steps but sets its own flags and loops
 * over generated names. Once an open succeeds, fdToHandle_ owns the descriptor, failure included.
 * The flag sets are built once and then constant, so the atomic counter behind the temporary names
 * is the one piece of shared state that changes.
 */
#include "System/File/Platform.hpp"

#include "System/CPUTime.hpp"
#include "System/IO/Internals.hpp"
#include "System/OsPath/Posix/Internal.hpp"
#include "System/OsString/Encoding.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qz::System::File::Platform {

namespace {

namespace Rules = qz::System::OsPath::Posix::Internal;

// O_NOCTTY keeps a terminal opened by path from becoming the controlling terminal; O_NONBLOCK
// keeps the open of a FIFO from waiting for its other end.
OpenFileFlags defaults() {
    OpenFileFlags f;
    f.noctty = true;
    f.nonBlock = true;
    return f;
}

// Leaves out the access mode, which openFlagsFor adds. `creat` is tested for presence, not value,
// so a creation mode of 0 would still give O_CREAT.
int baseFlags(const OpenFileFlags& f) {
    int o = 0;
    if (f.append) o |= O_APPEND;
    if (f.exclusive) o |= O_EXCL;
    if (f.noctty) o |= O_NOCTTY;
    if (f.nonBlock) o |= O_NONBLOCK;
    if (f.trunc) o |= O_TRUNC;
    if (f.nofollow) o |= O_NOFOLLOW;
    if (f.creat) o |= O_CREAT;
    if (f.cloexec) o |= O_CLOEXEC;
    if (f.directory) o |= O_DIRECTORY;
    if (f.sync) o |= O_SYNC;
    return o;
}

// The path as a C string; a NUL inside it would silently cut the path short, so it is refused.
std::string cPath(const PosixPath& p) {
    std::string_view b = p.getPosixString.view();
    if (b.find('\0') != std::string_view::npos)
        throw IOException(IOErrorType::InvalidArgument, "openFd", "path contains a NUL byte", pathName(p));
    return std::string(b);
}

int openRetrying(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::openat(AT_FDCWD, path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

Handle openWith(const OpenFileFlags& f, const PosixPath& p, IOMode m, bool existing) {
    auto [flags, mode] = openFlagsFor(f, m, existing);
    // Without O_CREAT the kernel ignores the mode, so the 0 passed for an absent one has no
    // effect.
    int fd = openRetrying(cPath(p), flags, mode.value_or(0));
    if (fd < 0) throw IOException::fromErrno("openFd", errno, pathName(p));
    return fdToHandle_(m, p, fd);
}

} // namespace

const OpenFileFlags& defaultFileFlags_() {
    static const OpenFileFlags f = defaults();
    return f;
}
const OpenFileFlags& defaultExistingFileFlags() { return defaultFileFlags_(); }
const OpenFileFlags& closeOnExecFileFlags() {
    static const OpenFileFlags f = [] {
        OpenFileFlags x = defaults();
        x.cloexec = true;
        return x;
    }();
    return f;
}

// Example with the default set: WriteMode gives O_WRONLY, O_TRUNC and O_CREAT with mode 0666 when
// `existing` is false; when it is true, O_CREAT goes and the mode is empty, but the file is still
// truncated. A `creat` already present in `base` would survive `existing`, so sets meant for
// existing files must leave it empty.
std::pair<int, std::optional<mode_t>> openFlagsFor(const OpenFileFlags& base, IOMode m, bool existing) {
    OpenFileFlags f = base;
    int access = O_RDONLY;
    const mode_t create = 0666;
    switch (m) {
    case IOMode::ReadMode: break;
    case IOMode::WriteMode:
        access = O_WRONLY;
        f.trunc = true;
        if (!existing) f.creat = create;
        break;
    case IOMode::AppendMode:
        access = O_WRONLY;
        f.append = true;
        if (!existing) f.creat = create;
        break;
    case IOMode::ReadWriteMode:
        access = O_RDWR;
        if (!existing) f.creat = create;
        break;
    }
    return {access | baseFlags(f), f.creat};
}

Handle openFile_(const OpenFileFlags& f, const PosixPath& p, IOMode m) { return openWith(f, p, m, false); }
Handle openExistingFile_(const OpenFileFlags& f, const PosixPath& p, IOMode m) { return openWith(f, p, m, true); }
Handle openFile(const PosixPath& p, IOMode m) { return openFile_(defaultFileFlags_(), p, m); }
Handle openFileWithCloseOnExec(const PosixPath& p, IOMode m) { return openFile_(closeOnExecFileFlags(), p, m); }
Handle openExistingFile(const PosixPath& p, IOMode m) { return openExistingFile_(defaultExistingFileFlags(), p, m); }
Handle openExistingFileWithCloseOnExec(const PosixPath& p, IOMode m) {
    return openExistingFile_(closeOnExecFileFlags(), p, m);
}

// Takes over fd: on return the handle holds it, on an exception it has been closed here. Callers
// must not close it themselves in either case.
Handle fdToHandle_(IOMode m, const PosixPath& p, int fd) {
    try {
        // The descriptor keeps O_NONBLOCK; the handle layer waits whenever it is not ready.
        return System::IO::fdToHandle_(fd, std::nullopt, false, pathName(p), m, true);
    } catch (...) {
        ::close(fd);
        throw;
    }
}

std::string pathName(const PosixPath& p) {
    // The file-system decoding never fails here (undecodable bytes become escapes), and the
    // names are held as bytes: the decoded name encodes back to the path's bytes.
    return std::string(p.getPosixString.view());
}

String lenientDecode(const PosixString& s) {
    std::string_view b = s.getPosixString.view();
    // The whole string is valid when the valid prefix reaches its end, which is also why right()
    // can be taken unchecked. The bytes C3 A9 decode as one character; a lone E9 has a valid
    // prefix of 0, not 1, and goes to Latin-1.
    if (qz_bytes_utf8_valid_prefix(reinterpret_cast<const uint8_t*>(b.data()), b.size()) == b.size())
        return OsString::Encoding::decodeWithPosix(OsString::Encoding::utf8(), s).right();
    return OsString::Encoding::latin1Chars(b);
}

std::atomic<Word>& tempCounter() {
    static std::atomic<Word> counter{0};
    return counter;
}

std::string randomPart(Word pid, Word counter, Word cpuTicks) {
    // Three 64-bit values of at most 16 hex digits, two hyphens and the closing NUL: 51 bytes, so
    // nothing is cut off. 255, 1 and 4096 give "ff-1-1000".
    char buf[3 * 16 + 3];
    int n = std::snprintf(buf, sizeof buf, "%llx-%llx-%llx", static_cast<unsigned long long>(pid),
                          static_cast<unsigned long long>(counter), static_cast<unsigned long long>(cpuTicks));
    return std::string(buf, static_cast<std::size_t>(n));
}

PosixString rand_string() {
    const Word pid = static_cast<Word>(::getpid());
    // fetch_add hands each caller a different value, so threads drawing names at the same moment
    // do not get the same part.
    const Word counter = tempCounter().fetch_add(1);
    const Word ticks = Orvik::Num::Integer::integerToWord(
        Orvik::Num::Integer::integerQuot(System::CPUTime::getCPUTime(), System::CPUTime::cpuTimePrecision()));
    return PosixString{OsString::Internal::Types::ShortByteString(randomPart(pid, counter, ticks))};
}

PosixPath tempCandidate(const PosixPath& dir, const std::pair<PosixString, PosixString>& prefixSuffix,
                        const PosixString& part) {
    std::string name(prefixSuffix.first.getPosixString.view());
    name += part.getPosixString.view();
    name += prefixSuffix.second.getPosixString.view();
    return Rules::combine(dir, PosixString{OsString::Internal::Types::ShortByteString(name)});
}

std::pair<PosixPath, Handle> findTempName(const std::pair<PosixString, PosixString>& prefixSuffix,
                                          const std::string& loc, const PosixPath& dir, mode_t mode,
                                          bool cloexec) {
    // O_EXCL makes the test for a free name and the creation one step: a name already taken fails
    // with EEXIST instead of opening somebody else's file.
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_NONBLOCK | (cloexec ? O_CLOEXEC : 0);
    for (;;) {
        PosixPath path = tempCandidate(dir, prefixSuffix, rand_string());
        int fd = openRetrying(cPath(path), flags, mode);
        if (fd < 0) {
            // The next round draws a new counter value and so tries another name. There is no
            // limit on the number of rounds.
            if (errno == EEXIST) continue;
            throw IOException::fromErrno(loc, errno, toUtf8(lenientDecode(dir)));
        }
        return {path, fdToHandle_(IOMode::ReadWriteMode, path, fd)};
    }
}

} // namespace qz::System::File::Platform
