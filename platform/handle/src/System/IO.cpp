#include "System/IO.hpp"

#include "qz/Utf8.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qz::System::IO {

namespace {

enum class HandleType { Closed, Read, Write, Append, ReadWrite };
enum class BufferMode { NoBuffering, LineBuffering, BlockBuffering };
enum class BufferState { Read, Write };

constexpr std::size_t kBufferSize = 32 * 1024;

} // namespace

struct HandleState {
    std::mutex lock;
    int fd = -1;
    std::string name;
    std::optional<std::string> path; // the file's path, for error reports
    HandleType type = HandleType::Closed;
    bool standard = false; // one of descriptors 0..2: never closed by the destructor
    bool seekable = false;
    BufferMode bufferMode = BufferMode::BlockBuffering;
    // One buffer: read-ahead bytes [rpos, rend) in the Read state, pending output [0, wlen)
    // in the Write state. The text layer's decoder and encoder state will sit beside it.
    BufferState bufState = BufferState::Read;
    std::vector<unsigned char> buf;
    std::size_t rpos = 0, rend = 0, wlen = 0;

    ~HandleState();

    bool readable() const { return type == HandleType::Read || type == HandleType::ReadWrite; }
    bool writable() const {
        return type == HandleType::Write || type == HandleType::Append || type == HandleType::ReadWrite;
    }

    [[noreturn]] void fail(const char* op, IOErrorType t, const char* description) const {
        throw IOException(t, op, description, path, std::nullopt, name);
    }
    [[noreturn]] void failErrno(const char* op, int e) const {
        throw IOException::fromErrno(op, e, path, name);
    }
    void requireOpen(const char* op) const {
        if (type == HandleType::Closed) fail(op, IOErrorType::IllegalOperation, "handle is closed");
    }
    void requireSeekable(const char* op) const {
        if (!seekable) fail(op, IOErrorType::IllegalOperation, "handle is not seekable");
    }

    // Writes out pending output; the buffer is empty afterwards even on failure, so that a
    // failing device does not make every later call fail again with the same bytes.
    void flushWrite(const char* op) {
        if (bufState != BufferState::Write || wlen == 0) return;
        std::size_t done = 0;
        int err = 0;
        while (done < wlen) {
            ssize_t r = ::write(fd, buf.data() + done, wlen - done);
            if (r < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            done += static_cast<std::size_t>(r);
        }
        wlen = 0;
        if (err) failErrno(op, err);
    }

    // Drops read-ahead, moving the descriptor back over the bytes not yet consumed so that
    // the file position stays where the caller believes it is.
    void dropReadAhead(const char* op) {
        if (bufState != BufferState::Read) return;
        std::size_t ahead = rend - rpos;
        rpos = rend = 0;
        if (ahead && seekable && ::lseek(fd, -static_cast<off_t>(ahead), SEEK_CUR) < 0) failErrno(op, errno);
    }

    void toWrite(const char* op) {
        if (bufState == BufferState::Write) return;
        dropReadAhead(op);
        bufState = BufferState::Write;
        wlen = 0;
    }
    void toRead(const char* op) {
        if (bufState == BufferState::Read) return;
        flushWrite(op);
        bufState = BufferState::Read;
        rpos = rend = 0;
    }

    void ensureBuffer() {
        if (buf.empty()) buf.resize(kBufferSize);
    }

    // One read(2), retried on EINTR.
    std::size_t readSome(const char* op, unsigned char* to, std::size_t n) {
        for (;;) {
            ssize_t r = ::read(fd, to, n);
            if (r >= 0) return static_cast<std::size_t>(r);
            if (errno != EINTR) failErrno(op, errno);
        }
    }
    void writeAll(const char* op, const unsigned char* from, std::size_t n) {
        while (n > 0) {
            ssize_t r = ::write(fd, from, n);
            if (r < 0) {
                if (errno == EINTR) continue;
                failErrno(op, errno);
            }
            from += r;
            n -= static_cast<std::size_t>(r);
        }
    }
};

HandleState::~HandleState() {
    if (type == HandleType::Closed) return;
    try {
        flushWrite("hClose");
    } catch (...) {
        // A handle dropped without hClose has no one left to report to.
    }
    if (!standard) ::close(fd);
}

const std::string& Handle::name() const noexcept { return s_->name; }

namespace {

[[noreturn]] void illegalBufferSize(const HandleState& s, const char* op, Int count) {
    String shown;
    qz::showsPrec(9, count, shown);
    throw IOException(IOErrorType::InvalidArgument, op, "illegal buffer size " + toUtf8(shown), std::nullopt,
                      std::nullopt, s.name);
}

int openFlags(IOMode mode) {
    int common = O_NOCTTY | O_CLOEXEC;
    switch (mode) {
    case IOMode::ReadMode: return O_RDONLY | common;
    case IOMode::WriteMode: return O_WRONLY | O_CREAT | O_TRUNC | common;
    case IOMode::AppendMode: return O_WRONLY | O_CREAT | O_APPEND | common;
    case IOMode::ReadWriteMode: return O_RDWR | O_CREAT | common;
    }
    return O_RDONLY | common;
}

HandleType typeOf(IOMode mode) {
    switch (mode) {
    case IOMode::ReadMode: return HandleType::Read;
    case IOMode::WriteMode: return HandleType::Write;
    case IOMode::AppendMode: return HandleType::Append;
    case IOMode::ReadWriteMode: return HandleType::ReadWrite;
    }
    return HandleType::Read;
}

Handle standardHandle(int fd, const char* name, HandleType type, bool unbuffered) {
    auto s = std::make_shared<HandleState>();
    s->fd = fd;
    s->name = name;
    s->type = type;
    s->standard = true;
    struct stat st {};
    s->seekable = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
    s->bufferMode = unbuffered ? BufferMode::NoBuffering
                    : ::isatty(fd) ? BufferMode::LineBuffering
                                   : BufferMode::BlockBuffering;
    return Handle(std::move(s));
}

} // namespace

Handle openBinaryFile(const std::string& path, IOMode mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), openFlags(mode), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw IOException::fromErrno("openBinaryFile", errno, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        throw IOException::fromErrno("openBinaryFile", e, path);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw IOException(IOErrorType::InappropriateType, "openBinaryFile", "is a directory", path);
    }
    auto s = std::make_shared<HandleState>();
    s->fd = fd;
    s->name = path;
    s->path = path;
    s->type = typeOf(mode);
    s->seekable = S_ISREG(st.st_mode) || S_ISBLK(st.st_mode);
    return Handle(std::move(s));
}

void hClose(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    if (s.type == HandleType::Closed) return;
    std::exception_ptr flushError;
    try {
        s.flushWrite("hClose");
    } catch (...) {
        flushError = std::current_exception();
    }
    int rc = ::close(s.fd);
    int e = errno;
    s.type = HandleType::Closed;
    s.fd = -1;
    s.buf.clear();
    s.buf.shrink_to_fit();
    s.rpos = s.rend = s.wlen = 0;
    if (flushError) std::rethrow_exception(flushError);
    if (rc != 0 && e != EINTR) s.failErrno("hClose", e);
}

Int hGetBuf(const Handle& h, void* buf, Int count) {
    if (count == 0) return 0;
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    if (count < 0) illegalBufferSize(s, "hGetBuf", count);
    s.requireOpen("hGetBuf");
    if (!s.readable()) s.fail("hGetBuf", IOErrorType::IllegalOperation, "handle is not open for reading");
    s.toRead("hGetBuf");
    auto* out = static_cast<unsigned char*>(buf);
    std::size_t want = static_cast<std::size_t>(count), got = 0;
    // What the buffer already holds.
    std::size_t have = s.rend - s.rpos;
    if (have) {
        std::size_t n = have < want ? have : want;
        std::memcpy(out, s.buf.data() + s.rpos, n);
        s.rpos += n;
        got += n;
    }
    while (got < want) {
        std::size_t rest = want - got;
        if (rest >= kBufferSize) {
            // Large requests go straight into the caller's memory.
            std::size_t r = s.readSome("hGetBuf", out + got, rest);
            if (r == 0) break;
            got += r;
        } else {
            s.ensureBuffer();
            std::size_t r = s.readSome("hGetBuf", s.buf.data(), s.buf.size());
            if (r == 0) break;
            std::size_t n = r < rest ? r : rest;
            std::memcpy(out + got, s.buf.data(), n);
            s.rpos = n;
            s.rend = r;
            got += n;
        }
    }
    return static_cast<Int>(got);
}

void hPutBuf(const Handle& h, const void* buf, Int count) {
    if (count == 0) return;
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    if (count < 0) illegalBufferSize(s, "hPutBuf", count);
    s.requireOpen("hPutBuf");
    if (!s.writable()) s.fail("hPutBuf", IOErrorType::IllegalOperation, "handle is not open for writing");
    s.toWrite("hPutBuf");
    const auto* in = static_cast<const unsigned char*>(buf);
    std::size_t n = static_cast<std::size_t>(count);
    s.ensureBuffer();
    if (s.wlen + n <= s.buf.size()) {
        std::memcpy(s.buf.data() + s.wlen, in, n);
        s.wlen += n;
    } else {
        s.flushWrite("hPutBuf");
        if (n >= s.buf.size()) {
            s.writeAll("hPutBuf", in, n);
        } else {
            std::memcpy(s.buf.data(), in, n);
            s.wlen = n;
        }
    }
    if (s.bufferMode != BufferMode::BlockBuffering) s.flushWrite("hPutBuf");
}

void hFlush(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hFlush");
    if (!s.writable()) s.fail("hFlush", IOErrorType::IllegalOperation, "handle is not open for writing");
    s.flushWrite("hFlush");
}

void hSeek(const Handle& h, SeekMode mode, Int offset) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hSeek");
    s.requireSeekable("hSeek");
    if (s.bufState == BufferState::Write) {
        s.flushWrite("hSeek");
    } else if (mode == SeekMode::RelativeSeek) {
        // The descriptor is ahead of the caller by the unread read-ahead.
        Int ahead = static_cast<Int>(s.rend - s.rpos);
        if (__builtin_sub_overflow(offset, ahead, &offset))
            s.fail("hSeek", IOErrorType::InvalidArgument, "Invalid argument");
        s.rpos = s.rend = 0;
    } else {
        s.rpos = s.rend = 0;
    }
    int whence = mode == SeekMode::AbsoluteSeek ? SEEK_SET : mode == SeekMode::RelativeSeek ? SEEK_CUR : SEEK_END;
    if (::lseek(s.fd, static_cast<off_t>(offset), whence) < 0) s.failErrno("hSeek", errno);
}

Int hTell(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hTell");
    s.requireSeekable("hTell");
    off_t pos = ::lseek(s.fd, 0, SEEK_CUR);
    if (pos < 0) s.failErrno("hTell", errno);
    if (s.bufState == BufferState::Write) {
        if (s.type == HandleType::Append) {
            // Appended output lands at the end of the file, wherever the position was.
            s.flushWrite("hTell");
            pos = ::lseek(s.fd, 0, SEEK_CUR);
            if (pos < 0) s.failErrno("hTell", errno);
            return static_cast<Int>(pos);
        }
        return static_cast<Int>(pos) + static_cast<Int>(s.wlen);
    }
    return static_cast<Int>(pos) - static_cast<Int>(s.rend - s.rpos);
}

Int hFileSize(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hFileSize");
    s.flushWrite("hFileSize");
    struct stat st {};
    if (::fstat(s.fd, &st) != 0) s.failErrno("hFileSize", errno);
    if (!S_ISREG(st.st_mode)) s.fail("hFileSize", IOErrorType::InappropriateType, "not a regular file");
    return static_cast<Int>(st.st_size);
}

bool hIsOpen(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    return s.type != HandleType::Closed;
}

bool hIsClosed(const Handle& h) { return !hIsOpen(h); }

const Handle& stdin() {
    static const Handle h = standardHandle(0, "<stdin>", HandleType::Read, false);
    return h;
}
const Handle& stdout() {
    static const Handle h = standardHandle(1, "<stdout>", HandleType::Write, false);
    return h;
}
const Handle& stderr() {
    static const Handle h = standardHandle(2, "<stderr>", HandleType::Write, true);
    return h;
}

} // namespace qz::System::IO

namespace qz {
void ShowInstance<System::IO::Handle>::showsPrec(Int, const System::IO::Handle& h, String& out) {
    out.append(U"{handle: ");
    out.append(fromUtf8(h.name()));
    out.push_back(U'}');
}
} // namespace qz
