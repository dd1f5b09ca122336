/*
 * Moves encoded bytes to and from files through POSIX descriptors, a chunk at a time.
 * writeFileChunks walks a lazy string and writes out each chunk, while FileReader keeps a file
 * open and hands out chunks until next() returns nothing. Failed calls are raised through
 * throwErrno; an open, read or write interrupted by a signal is repeated.
 */
#include "Data/Binary.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qz::Data::Binary::detail {

namespace {
// Closes the descriptor if an error leaves the writer early; a negative fd means there is nothing
// to close.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
} // namespace

void writeFileChunks(const std::string& path, LazyByteString l) {
    int fd;
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) qz::throwErrno("openBinaryFile", path);
    Fd guard{fd};
    // Nothing but this walk holds the chunks: each is released once written, so an encoding
    // larger than memory streams to the file.
    List<StrictByteString> cs = l.chunkList();
    l = LazyByteString();
    for (; !cs.null(); cs.advance()) {
        const StrictByteString& c = cs.head();
        const Word8* p = c.data();
        std::size_t left = c.size();
        while (left > 0) {
            ssize_t w = ::write(fd, p, left);
            if (w < 0) {
                if (errno == EINTR) continue;
                qz::throwErrno("hPut", path);
            }
            // write may take only part: with 10 bytes left and 6 taken, the next call starts 6
            // further on with 4.
            p += w;
            left -= static_cast<std::size_t>(w);
        }
    }
    // Disarmed first, so the descriptor is closed only once, here, where a failure can still be
    // reported.
    guard.fd = -1;
    if (::close(fd) != 0 && errno != EINTR) qz::throwErrno("hClose", path);
}

FileReader::FileReader(const std::string& path) : path_(path) {
    do fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) qz::throwErrno("openBinaryFile", path);
}

FileReader::~FileReader() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<StrictByteString> FileReader::next() {
    std::size_t want = static_cast<std::size_t>(qz::Data::ByteString::Lazy::defaultChunkSize);
    std::size_t got = 0;
    StrictByteString chunk = qz::Data::ByteString::createUptoN(want, [&](Word8* p) -> Int {
        for (;;) {
            ssize_t r = ::read(fd_, p, want);
            if (r < 0) {
                if (errno == EINTR) continue;
                qz::throwErrno("hGet", path_);
            }
            got = static_cast<std::size_t>(r);
            return static_cast<Int>(got);
        }
    });
    // For a non-zero request, read gives 0 only at the end of the file; a shorter chunk is passed
    // on as it is.
    if (got == 0) return std::nullopt;
    return chunk;
}

} // namespace qz::Data::Binary::detail
