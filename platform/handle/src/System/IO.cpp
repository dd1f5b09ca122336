/*
 * Implements buffered handles on POSIX descriptors: opening, binary and text transfer, seeking,
 * terminal settings and encodings. An operation locks the handle's HandleState, checks that the
 * handle allows it, and then works on the shared buffers. Output characters are encoded into buf,
 * whose first wlen bytes wait for flushWrite; input bytes are read into buf (unread from rpos to
 * rend) and decoded into cbuf (unread from cr to cw). Text and binary reads can be mixed, because
 * binary reads first turn undelivered characters back into bytes. A handle dropped without hClose
 * is flushed by its destructor.
 */
#include "System/IO.hpp"
#include "System/IO/Internals.hpp"

#include "qz/Thread.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace qz::System::IO {

// Runs without the lock, since no other owner is left. The finaliser and the flush are both
// caught, because an exception leaving a destructor ends the process. The finaliser comes first,
// so what it puts in the buffer still goes out. After hClose the type is Closed and nothing
// happens here, the finaliser included.
HandleState::~HandleState() {
    if (type == HandleType::Closed) return;
    if (finalizer) {
        try {
            finalizer(*this);
        } catch (...) {
            // Nothing is left to report a finaliser's failure to.
        }
        // The finaliser may have closed the handle itself, and then there is no descriptor left to
        // flush to or close.
        if (type == HandleType::Closed) return;
    }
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
    // O_NOCTTY keeps an opened terminal from becoming the controlling one; O_CLOEXEC keeps the
    // descriptor out of programs started with exec.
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

// Wraps a descriptor that is already open. A terminal gets line buffering and anything else block
// buffering, so stdout redirected to a file is written in blocks. If fstat fails, the handle
// counts as not seekable.
Handle standardHandle(int fd, const char* name, HandleType type, bool unbuffered) {
    auto s = std::make_shared<HandleState>();
    s->fd = fd;
    s->name = name;
    s->type = type;
    // The destructor spares the descriptor because of this flag; an explicit hClose closes it all
    // the same.
    s->standard = true;
    struct stat st {};
    s->seekable = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
    s->bufferMode = unbuffered ? NoBuffering() : ::isatty(fd) ? LineBuffering() : BlockBuffering();
    s->encoding = localeEncoding();
    s->newlineMode = nativeNewlineMode;
    return Handle(std::move(s));
}

// Shared by openFile and openBinaryFile, with op as the name that errors carry. No encoding is set
// here: openBinaryFile returns the handle as it is, and openFile adds the encoding and newline
// mode.
Handle openWith(const char* op, const std::string& path, IOMode mode) {
    int fd;
    do {
        // A signal arriving while open waits, on a FIFO for instance, gives EINTR and the call is
        // repeated. The mode 0666 is reduced by the umask.
        fd = ::open(path.c_str(), openFlags(mode), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw IOException::fromErrno(op, errno, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        throw IOException::fromErrno(op, e, path);
    }
    // The kernel lets a directory be opened for reading, so it has to be turned away here.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw IOException(IOErrorType::InappropriateType, op, "is a directory", path);
    }
    auto s = std::make_shared<HandleState>();
    s->fd = fd;
    s->name = path;
    s->path = path;
    s->type = typeOf(mode);
    s->seekable = S_ISREG(st.st_mode) || S_ISBLK(st.st_mode);
    return Handle(std::move(s));
}

} // namespace

Handle openBinaryFile(const std::string& path, IOMode mode) { return openWith("openBinaryFile", path, mode); }

// The caller's type wins over what fstat reports; without one, pipes, sockets and character
// devices count as Stream. When this raises, the descriptor is not closed and stays with the
// caller.
Handle fdToHandle_(int fd, std::optional<IODeviceType> type, bool, const std::string& name, IOMode mode, bool binary) {
    const char* op = "fdToHandle'";
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw IOException::fromErrno(op, errno, name);
    IODeviceType t = type ? *type
                     : S_ISDIR(st.st_mode) ? IODeviceType::Directory
                     : S_ISREG(st.st_mode) ? IODeviceType::RegularFile
                     : S_ISBLK(st.st_mode) ? IODeviceType::RawDevice
                                           : IODeviceType::Stream;
    if (t == IODeviceType::Directory) throw IOException(IOErrorType::InappropriateType, op, "is a directory", name);
    auto s = std::make_shared<HandleState>();
    s->fd = fd;
    s->name = name;
    s->path = name;
    s->type = typeOf(mode);
    s->seekable = t == IODeviceType::RegularFile || t == IODeviceType::RawDevice;
    if (!binary) {
        s->encoding = localeEncoding();
        s->newlineMode = nativeNewlineMode;
    }
    return Handle(std::move(s));
}

// Takes the caller's word for the type and asks the kernel nothing. With a null enc neither
// encoding nor newline mode is set; with closeOnDrop false the destructor leaves the descriptor
// open.
Handle mkHandleFromFd(int fd, IODeviceType type, const std::string& name, IOMode mode, TextEncodingRef enc,
                      bool closeOnDrop) {
    auto s = std::make_shared<HandleState>();
    s->fd = fd;
    s->name = name;
    s->type = typeOf(mode);
    s->standard = !closeOnDrop;
    s->seekable = type == IODeviceType::RegularFile || type == IODeviceType::RawDevice;
    if (enc) {
        s->encoding = std::move(enc);
        s->newlineMode = nativeNewlineMode;
    }
    return Handle(std::move(s));
}

IOMode fdGetMode(int fd) {
    int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0) throwErrno("fdGetMode");
    // The access mode is a number in the low bits and not a set of flags (O_RDONLY is 0), so it is
    // masked out and compared whole. O_APPEND matters only for a write-only descriptor.
    switch (fl & O_ACCMODE) {
    case O_RDONLY: return IOMode::ReadMode;
    case O_WRONLY: return fl & O_APPEND ? IOMode::AppendMode : IOMode::WriteMode;
    default: return IOMode::ReadWriteMode;
    }
}

// There is one slot, so a second call replaces the first finaliser. The destructor runs it only if
// the handle has not been closed by then.
void addHandleFinalizer(const Handle& h, std::function<void(HandleState&)> f) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.finalizer = std::move(f);
}

void HandleState::waitReady(const char* op, bool forWrite) {
    try {
        qz::detail::thread::waitFd(fd, static_cast<short>(forWrite ? POLLOUT : POLLIN), -1);
    } catch (const IOException& e) {
        failErrno(op, e.errnum().value_or(EIO));
    }
}

// Writing to a pipe nobody reads raises SIGPIPE, which kills the process by default. The signal is
// blocked for this thread around the write, so the caller sees only -1 with EPIPE. A write may
// also be short; the count is passed on as it is.
ssize_t HandleState::writeSome(const unsigned char* from, std::size_t n) {
    sigset_t pipeOnly, before;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
    ssize_t r = ::write(fd, from, n);
    // The signal calls below may change errno, so it is kept and put back before returning.
    const int e = errno;
    // If SIGPIPE was blocked before, the mask's owner may be waiting for it, so it is left
    // pending.
    if (r < 0 && e == EPIPE && !sigismember(&before, SIGPIPE)) {
        // The signal is pending on this thread now; take it before unblocking.
        const timespec now{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = e;
    return r;
}

Handle openFile(const std::string& path, IOMode mode) {
    Handle h = openWith("openFile", path, mode);
    h.state().encoding = localeEncoding();
    h.state().newlineMode = nativeNewlineMode;
    return h;
}

void hClose(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    Internals::hClose_help(s);
}

// Expects the lock to be held. The descriptor is closed even when the flush fails; the flush error
// is kept until the state is reset and is thrown ahead of any error from close. A second call
// returns at once.
void Internals::hClose_help(HandleState& s) {
    if (s.type == HandleType::Closed) return;
    std::exception_ptr flushError;
    try {
        s.flushWrite("hClose");
    } catch (...) {
        flushError = std::current_exception();
    }
    int rc = ::close(s.fd);
    int e = errno;
    // Marked closed before anything is thrown, so neither a second hClose nor the destructor
    // touches a descriptor number that the system may have given out again.
    s.type = HandleType::Closed;
    s.fd = -1;
    s.buf.clear();
    s.buf.shrink_to_fit();
    s.cbuf.clear();
    s.cbuf.shrink_to_fit();
    s.cr = s.cw = 0;
    s.spareBuffers.clear();
    s.rpos = s.rend = s.wlen = 0;
    if (flushError) std::rethrow_exception(flushError);
    // On Linux the descriptor is gone even when close reports EINTR, so that is neither an error
    // nor a reason to try again.
    if (rc != 0 && e != EINTR) s.failErrno("hClose", e);
}

// Goes on until count bytes are there or the input ends, so a smaller result means the end was
// reached. A count of 0 returns before the handle is even looked at.
Int hGetBuf(const Handle& h, void* buf, Int count) {
    if (count == 0) return 0;
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    if (count < 0) illegalBufferSize(s, "hGetBuf", count);
    s.requireReadable("hGetBuf");
    s.toRead("hGetBuf");
    // Characters decoded ahead but not yet delivered go back into buf as bytes, so a binary read
    // continues where text reading stopped. This has to come before rend - rpos is measured.
    s.giveBackChars();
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
            // The loop is entered only with buf used up, so it can be refilled from the start.
            // With 20 bytes still wanted and 100 read, 20 are copied, and rpos = 20, rend = 100
            // keep the other 80 for later.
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

// Calls readSome at most once, and only when nothing is buffered, so it gives what is at hand
// instead of waiting for count bytes. For a positive count, 0 means the end of input.
Int hGetBufSome(const Handle& h, void* buf, Int count) {
    if (count == 0) return 0;
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    if (count < 0) illegalBufferSize(s, "hGetBufSome", count);
    s.requireReadable("hGetBufSome");
    s.toRead("hGetBufSome");
    s.giveBackChars();
    auto* out = static_cast<unsigned char*>(buf);
    const std::size_t want = static_cast<std::size_t>(count);
    if (s.rend == s.rpos) {
        if (want >= kBufferSize) return static_cast<Int>(s.readSome("hGetBufSome", out, want));
        s.ensureBuffer();
        s.rpos = 0;
        s.rend = s.readSome("hGetBufSome", s.buf.data(), s.buf.size());
    }
    const std::size_t n = std::min(want, s.rend - s.rpos);
    std::memcpy(out, s.buf.data() + s.rpos, n);
    s.rpos += n;
    return static_cast<Int>(n);
}

void hPutBuf(const Handle& h, const void* buf, Int count) {
    if (count == 0) return;
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    if (count < 0) illegalBufferSize(s, "hPutBuf", count);
    s.requireWritable("hPutBuf");
    s.toWrite("hPutBuf");
    s.putBytes("hPutBuf", static_cast<const unsigned char*>(buf), static_cast<std::size_t>(count));
}

void hFlush(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireWritable("hFlush");
    s.flushWrite("hFlush");
}

void hSeek(const Handle& h, SeekMode mode, Int offset) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hSeek");
    s.requireSeekable("hSeek");
    if (s.bufState == BufferState::Write) {
        // Buffered output belongs at the old position, so it is written before the descriptor
        // moves.
        s.flushWrite("hSeek");
    } else if (mode == SeekMode::RelativeSeek) {
        // The descriptor is ahead of the caller by the unread read-ahead, decoded or not.
        Int ahead = static_cast<Int>(s.rend - s.rpos + s.pendingCharBytes());
        // With the descriptor at 100 and 70 bytes unread, the caller stands at 30; a move by +5
        // becomes 5 - 70 = -65 for lseek, which lands on 35. An offset too far down to subtract
        // from is refused instead of wrapping round.
        if (__builtin_sub_overflow(offset, ahead, &offset))
            s.fail("hSeek", IOErrorType::InvalidArgument, "Invalid argument");
        s.rpos = s.rend = 0;
    } else {
        s.rpos = s.rend = 0;
    }
    // Characters decoded from before the new position must not be read after it.
    s.cr = s.cw = 0;
    int whence = mode == SeekMode::AbsoluteSeek ? SEEK_SET : mode == SeekMode::RelativeSeek ? SEEK_CUR : SEEK_END;
    if (::lseek(s.fd, static_cast<off_t>(offset), whence) < 0) s.failErrno("hSeek", errno);
}

// The descriptor's own position is corrected by what is buffered: output not yet written is added,
// input not yet delivered is subtracted. With the descriptor at 100, 60 unread bytes and decoded
// characters worth 10 bytes, the answer is 30.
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
    return static_cast<Int>(pos) - static_cast<Int>(s.rend - s.rpos + s.pendingCharBytes());
}

Int hFileSize(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hFileSize");
    // Buffered output is written first so that st_size counts it.
    s.flushWrite("hFileSize");
    struct stat st {};
    if (::fstat(s.fd, &st) != 0) s.failErrno("hFileSize", errno);
    if (!S_ISREG(st.st_mode)) s.fail("hFileSize", IOErrorType::InappropriateType, "not a regular file");
    return static_cast<Int>(st.st_size);
}

void hSetFileSize(const Handle& h, Int size) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hSetFileSize");
    // Output still buffered would otherwise be written after the cut and could lengthen the file
    // again.
    s.flushWrite("hSetFileSize");
    if (size < 0) s.fail("hSetFileSize", IOErrorType::InvalidArgument, "negative size");
    while (::ftruncate(s.fd, static_cast<off_t>(size)) != 0)
        if (errno != EINTR) s.failErrno("hSetFileSize", errno);
}

bool hIsSeekable(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hIsSeekable");
    return s.seekable;
}

bool hIsTerminalDevice(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hIsTerminalDevice");
    return ::isatty(s.fd) == 1;
}

// A descriptor that is not a terminal has no echo to set, so ENOTTY and EINVAL return quietly;
// hGetEcho answers false in the same case.
void hSetEcho(const Handle& h, bool on) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hSetEcho");
    termios t{};
    if (::tcgetattr(s.fd, &t) != 0) {
        if (errno == ENOTTY || errno == EINVAL) return;
        s.failErrno("hSetEcho", errno);
    }
    const tcflag_t want = on ? (t.c_lflag | ECHO) : (t.c_lflag & ~static_cast<tcflag_t>(ECHO));
    if (want == t.c_lflag) return;
    t.c_lflag = want;
    while (::tcsetattr(s.fd, TCSANOW, &t) != 0)
        if (errno != EINTR) s.failErrno("hSetEcho", errno);
}

bool hGetEcho(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hGetEcho");
    termios t{};
    if (::tcgetattr(s.fd, &t) != 0) {
        if (errno == ENOTTY || errno == EINVAL) return false;
        s.failErrno("hGetEcho", errno);
    }
    return (t.c_lflag & ECHO) != 0;
}

namespace {
bool validPrefix(const unsigned char* p, std::size_t k, unsigned char lo, unsigned char hi);
// Whether the n bytes at in begin a whole character of the codec, or bytes that can begin
// none (which the next read reports): the first bytes of a longer sequence are not input yet.
bool startsWholeChar(TextEncoding::Codec codec, const unsigned char* in, std::size_t n) {
    if (n == 0) return false;
    if (codec == TextEncoding::Codec::Latin1 || codec == TextEncoding::Codec::Ascii || in[0] < 0x80) return true;
    unsigned char lo, hi;
    const int len = utf8SequenceLength(in[0], lo, hi);
    // C3 alone, the start of a two-byte sequence, gives false. C3 28 is long enough and gives
    // true, as does E2 28, whose second byte cannot follow; in both cases waiting for more would
    // not help.
    if (len <= 0 || n >= static_cast<std::size_t>(len)) return true;
    return !validPrefix(in, n, lo, hi);
}
} // namespace

// Answers true once a whole character, or bytes the next read will reject, can be had without
// waiting, and false when the time runs out. A negative timeout waits without limit. Input that
// has ended raises an end-of-file error instead of giving false.
bool hWaitForInput(const Handle& h, Int timeoutMs) {
    constexpr const char* op = "hWaitForInput";
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireReadable(op);
    if (s.cr < s.cw) return true;
    s.toRead(op);
    const TextEncoding::Codec codec = s.encoding ? s.encoding->codec() : TextEncoding::Codec::Latin1;
    if (startsWholeChar(codec, s.buf.data() + s.rpos, s.rend - s.rpos)) return true;
    using Clock = std::chrono::steady_clock;
    // One deadline serves all rounds, so the bytes of an unfinished character trickling in do not
    // start the wait afresh.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int ms = -1;
        if (timeoutMs >= 0) {
            // Rounded up, so that 0.4 ms left is a wait of 1 ms and not a poll that gives up
            // early; clamped because the wait takes an int.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            ms = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
        }
        short ev = 0;
        try {
            ev = qz::detail::thread::waitFd(s.fd, POLLIN, ms);
        } catch (const IOException& e) {
            s.failErrno(op, e.errnum().value_or(EIO));
        }
        if (ev == 0) return false;
        // Something is there or the input has ended: read it, so that the end shows as an error
        // rather than as input that never comes. Bytes of a character begun earlier stay in
        // front of what is read.
        s.ensureBuffer();
        // Only the first bytes of one unfinished character can be left here, three at most in
        // UTF-8, since anything more would have returned true. That leaves room to read behind
        // them.
        const std::size_t left = s.rend - s.rpos;
        std::memmove(s.buf.data(), s.buf.data() + s.rpos, left);
        s.rpos = 0;
        s.rend = left;
        const std::size_t r = s.readSome(op, s.buf.data() + left, s.buf.size() - left);
        s.rend = left + r;
        if (r == 0) {
            if (left == 0) s.failEOF(op);
            return true; // the input ends inside a character: the read reports it
        }
        if (startsWholeChar(codec, s.buf.data(), s.rend)) return true;
    }
}

// At the end of input this raises, as hWaitForInput does, and does not answer false.
bool hReady(const Handle& h) { return hWaitForInput(h, 0); }

bool hIsOpen(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    return s.type != HandleType::Closed;
}

bool hIsClosed(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    return s.type == HandleType::Closed;
}

bool hIsReadable(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hIsReadable");
    return s.readable();
}

bool hIsWritable(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hIsWritable");
    return s.writable();
}

void hSetBuffering(const Handle& h, BufferMode mode) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hSetBuffering");
    if (mode.kind == BufferMode::BlockBuffering && mode.size && *mode.size <= 0)
        illegalBufferSize(s, "hSetBuffering", *mode.size);
    // Output that could wait under block buffering may have to go out sooner under the new mode,
    // so it is written now. Going from line to block buffering needs no flush.
    if (mode.kind == BufferMode::NoBuffering || (mode.kind == BufferMode::LineBuffering && s.bufferMode.kind == BufferMode::BlockBuffering))
        s.flushWrite("hSetBuffering");
    s.bufferMode = mode;
    // An input terminal hands over each character as it arrives without buffering, and whole
    // lines with it: the line discipline follows the mode.
    if (s.readable() && ::isatty(s.fd) == 1) {
        termios t{};
        if (::tcgetattr(s.fd, &t) == 0) {
            if (mode.kind == BufferMode::NoBuffering) {
                // Without ICANON the terminal no longer holds input back until the end of a line;
                // VMIN 1 and VTIME 0 make read return as soon as one byte is there, with no timer.
                t.c_lflag &= ~static_cast<tcflag_t>(ICANON);
                t.c_cc[VMIN] = 1;
                t.c_cc[VTIME] = 0;
            } else {
                t.c_lflag |= ICANON;
            }
            while (::tcsetattr(s.fd, TCSANOW, &t) != 0)
                if (errno != EINTR) s.failErrno("hSetBuffering", errno);
        }
    }
    // Text output needs two slots at least: a CRLF pair is never split between buffers.
    Int size = mode.size ? std::max<Int>(*mode.size, 2) : kCharBufferSize;
    // Spare buffers have the old size and are dropped; those in use at the moment are turned away
    // by releaseCharBuffer when they come back.
    if (size != s.charBufferSize) {
        s.charBufferSize = size;
        s.spareBuffers.clear();
    }
}

BufferMode hGetBuffering(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    // A semi-closed handle still has its mode (a lazy read goes on with it); only a closed one
    // has none.
    if (s.type == HandleType::Closed) s.fail("hGetBuffering", IOErrorType::IllegalOperation, "handle is closed");
    return s.bufferMode;
}

// A null enc makes the handle binary: a character is written as its low byte, and a byte is read
// as the character of its value. Output already encoded is flushed first.
void hSetEncoding(const Handle& h, TextEncodingRef enc) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hSetEncoding");
    s.flushWrite("hSetEncoding");
    s.encoding = std::move(enc);
}

TextEncodingRef hGetEncoding(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hGetEncoding");
    return s.encoding;
}

void hSetNewlineMode(const Handle& h, NewlineMode mode) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hSetNewlineMode");
    s.flushWrite("hSetNewlineMode");
    s.newlineMode = mode;
}

void hSetBinaryMode(const Handle& h, bool binary) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireOpen("hSetBinaryMode");
    s.flushWrite("hSetBinaryMode");
    // Switching back to text gives the locale's current encoding, not the one the handle had
    // before.
    s.encoding = binary ? nullptr : localeEncoding();
    s.newlineMode = binary ? noNewlineTranslation : nativeNewlineMode;
}

void hPutChar(const Handle& h, Char c) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireWritable("hPutChar");
    const bool nl = c == U'\n';
    const char32_t crlf[2] = {U'\r', U'\n'};
    const char32_t one[1] = {c};
    const bool pair = nl && s.encoding && s.newlineMode.outputNL == Newline::CRLF;
    s.commitChars("hPutChar", pair ? crlf : one, pair ? 2 : 1,
                  s.bufferMode.kind == BufferMode::NoBuffering || (nl && s.bufferMode.kind == BufferMode::LineBuffering));
}

Char hGetChar(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireReadable("hGetChar");
    if (s.cr == s.cw && !s.fillChars("hGetChar")) s.failEOF("hGetChar");
    Char c = s.cbuf[s.cr++];
    if (c == U'\r' && s.encoding && s.newlineMode.inputNL == Newline::CRLF) {
        // A '\r' can only be judged by the character after it, which may need another fill; c was
        // copied out first because that fill reuses cbuf. At the end of input a lone '\r' is
        // delivered, and a follower other than '\n' stays for the next call.
        if (s.cr == s.cw && !s.fillChars("hGetChar")) return c;
        if (s.cbuf[s.cr] == U'\n') {
            ++s.cr;
            return U'\n';
        }
    }
    return c;
}

// Reads only when neither decoded characters nor bytes are waiting, and may then block until input
// arrives. What is read stays in buf for the next operation.
bool hIsEOF(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireReadable("hIsEOF");
    if (s.cr < s.cw) return false;
    s.toRead("hIsEOF");
    if (s.rend > s.rpos) return false;
    s.ensureBuffer();
    std::size_t r = s.readSome("hIsEOF", s.buf.data(), s.buf.size());
    s.rpos = 0;
    s.rend = r;
    return r == 0;
}

// ---- Encodings ----

const TextEncodingRef& utf8() {
    static const TextEncodingRef e = std::make_shared<const TextEncoding>("UTF-8", TextEncoding::Codec::Utf8);
    return e;
}
const TextEncodingRef& latin1() {
    static const TextEncodingRef e = std::make_shared<const TextEncoding>("ISO-8859-1", TextEncoding::Codec::Latin1);
    return e;
}
const TextEncodingRef& ascii() {
    static const TextEncodingRef e = std::make_shared<const TextEncoding>("ASCII", TextEncoding::Codec::Ascii);
    return e;
}

namespace {

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides. From
// "de_DE.ISO-8859-1@euro" the part between '.' and '@' is taken and reduced to "iso88591", which
// gives Latin-1. No locale, no codeset or an unknown codeset gives UTF-8.
TextEncodingRef encodingOfLocale() {
    const char* locale = nullptr;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    if (!locale) return utf8();
    std::string name = locale;
    if (name == "C" || name == "POSIX") return ascii();
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return utf8();
    std::string codeset;
    for (char c : name.substr(dot + 1, name.find('@', dot) - dot - 1))
        if (c != '-' && c != '_') codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (codeset == "iso88591" || codeset == "latin1") return latin1();
    if (codeset == "ascii" || codeset == "usascii" || codeset == "ansix3.41968") return ascii();
    return utf8();
}

struct LocaleEncoding {
    std::mutex m;
    // The environment is read once, when the object is first needed; later changes to it have no
    // effect.
    TextEncodingRef enc = encodingOfLocale();
};
LocaleEncoding& theLocaleEncoding() {
    static LocaleEncoding l;
    return l;
}

} // namespace

TextEncodingRef localeEncoding() {
    LocaleEncoding& l = theLocaleEncoding();
    std::lock_guard g(l.m);
    return l.enc;
}

// Handles keep the reference they were given, so this reaches only those made, or switched back to
// text mode, afterwards.
void setLocaleEncoding(TextEncodingRef enc) {
    LocaleEncoding& l = theLocaleEncoding();
    std::lock_guard g(l.m);
    l.enc = std::move(enc);
}

TextEncodingRef mkTextEncoding(const std::string& name) {
    std::string up;
    for (char c : name) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (up == "UTF-8" || up == "UTF8") return std::make_shared<const TextEncoding>(name, TextEncoding::Codec::Utf8);
    if (up == "ISO-8859-1" || up == "ISO8859-1" || up == "LATIN1")
        return std::make_shared<const TextEncoding>(name, TextEncoding::Codec::Latin1);
    if (up == "UTF-8//ROUNDTRIP" || up == "UTF8//ROUNDTRIP")
        return std::make_shared<const TextEncoding>(name, TextEncoding::Codec::Utf8Roundtrip);
    throw IOException(IOErrorType::InvalidArgument, "mkTextEncoding", "unknown encoding:" + name);
}

// ---- The text engine's primitives ----

void HandleState::putBytes(const char* op, const unsigned char* in, std::size_t n) {
    toWrite(op);
    ensureBuffer();
    // Small writes collect in buf. One that does not fit first pushes out what is there, so the
    // order of bytes is kept, and if it is as large as the whole buffer it bypasses it.
    if (wlen + n <= buf.size()) {
        std::memcpy(buf.data() + wlen, in, n);
        wlen += n;
    } else {
        flushWrite(op);
        if (n >= buf.size()) {
            writeAll(op, in, n);
        } else {
            std::memcpy(buf.data(), in, n);
            wlen = n;
        }
    }
    // Bytes are not searched for newlines: under line buffering, too, the output of each call is
    // flushed at once.
    if (bufferMode.kind != BufferMode::BlockBuffering) flushWrite(op);
}

namespace {

[[noreturn]] void cannotEncode(const HandleState& s, const char* op, char32_t c) {
    throw IOException(IOErrorType::InvalidArgument, op, "cannot encode character '\\" + std::to_string(c) + "'",
                      s.path, std::nullopt, s.name);
}

} // namespace

// Characters before one that cannot be encoded are already in the buffer or written when the
// exception is thrown. Newlines are not translated here; hPutChar and hPutStr put in the '\r'
// themselves.
void HandleState::commitChars(const char* op, const char32_t* chars, std::size_t n, bool flush) {
    toWrite(op);
    ensureBuffer();
    const TextEncoding::Codec codec = encoding ? encoding->codec() : TextEncoding::Codec::Latin1;
    const bool binary = !encoding;
    unsigned char* out = buf.data();
    const std::size_t cap = buf.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Four bytes are the longest UTF-8 sequence, so with that much room a character goes in
        // whole.
        if (wlen + 4 > cap) flushWrite(op);
        // Runs of ASCII, as far as the buffer has room, in one tight loop.
        const std::size_t end = std::min(n, i + (cap - wlen));
        while (i < end && chars[i] < 0x80) out[wlen++] = static_cast<unsigned char>(chars[i++]);
        if (i == n) break;
        // The ASCII run may have used up the room, so it is checked again. The run may also have
        // stopped for that reason alone, which is why c can still be ASCII below.
        if (wlen + 4 > cap) flushWrite(op);
        char32_t c = chars[i];
        if (c < 0x80) {
            out[wlen++] = static_cast<unsigned char>(c);
            continue;
        }
        if (codec == TextEncoding::Codec::Ascii) cannotEncode(*this, op, c);
        if (codec == TextEncoding::Codec::Latin1) {
            // Without an encoding a character above FF loses its high bits, U+0141 becoming 41; a
            // handle set to Latin-1 refuses it.
            if (c > 0xFF && !binary) cannotEncode(*this, op, c);
            out[wlen++] = static_cast<unsigned char>(c);
            continue;
        }
        if (c >= 0xD800 && c < 0xE000) {
            // The round-trip codec reads an invalid byte as a surrogate, and this undoes it:
            // U+DCE9 goes out as the byte E9. Other surrogates are refused.
            if (codec == TextEncoding::Codec::Utf8Roundtrip && c >= 0xDC80 && c < 0xDD00) {
                out[wlen++] = static_cast<unsigned char>(c - 0xDC00);
                continue;
            }
            cannotEncode(*this, op, c);
        }
        if (c > 0x10FFFF) cannotEncode(*this, op, c);
        wlen = static_cast<std::size_t>(putUtf8(c, out + wlen) - out);
    }
    if (flush || bufferMode.kind == BufferMode::NoBuffering) flushWrite(op);
}

namespace {

// How many of the k bytes at p (k below the sequence's length) are a valid start of it.
bool validPrefix(const unsigned char* p, std::size_t k, unsigned char lo, unsigned char hi) {
    // In UTF-8 the lead byte may narrow the range of the second byte (after E0 only A0 to BF),
    // hence lo and hi; later bytes need only the form 10xxxxxx.
    if (k >= 2 && (p[1] < lo || p[1] > hi)) return false;
    for (std::size_t i = 2; i < k; ++i)
        if ((p[i] & 0xC0) != 0x80) return false;
    return true;
}

} // namespace

// Adds at least one decoded character to cbuf and returns true, or returns false at the end of
// input. It returns as soon as something has been decoded, so text already typed is not held back
// by another read. Characters still pending in cbuf stay in front.
bool HandleState::fillChars(const char* op) {
    toRead(op);
    ensureBuffer();
    if (cr == cw) cr = cw = 0;
    if (cbuf.size() < static_cast<std::size_t>(charBufferSize)) cbuf.resize(static_cast<std::size_t>(charBufferSize));
    const TextEncoding::Codec codec = encoding ? encoding->codec() : TextEncoding::Codec::Latin1;
    for (;;) {
        // Room for what is decoded next: pending characters move to the front, and the
        // buffer grows only when they fill it.
        if (cw == cbuf.size()) {
            if (cr > 0) {
                std::memmove(cbuf.data(), cbuf.data() + cr, (cw - cr) * sizeof(char32_t));
                cw -= cr;
                cr = 0;
            } else {
                cbuf.resize(cbuf.size() * 2);
            }
        }
        const std::size_t start = cw;
        const unsigned char* in = buf.data();
        char32_t* out = cbuf.data();
        const std::size_t cap = cbuf.size();
        std::size_t i = rpos;
        if (codec == TextEncoding::Codec::Latin1) {
            while (i < rend && cw < cap) out[cw++] = in[i++];
        } else if (codec == TextEncoding::Codec::Ascii) {
            while (i < rend && cw < cap && in[i] < 0x80) out[cw++] = in[i++];
            // The error is raised only if no character was decoded before the bad byte; otherwise
            // the good ones are delivered and the next call meets the byte again.
            if (i < rend && cw < cap && cw == start) {
                rpos = i;
                fail(op, IOErrorType::InvalidArgument, "invalid byte sequence");
            }
        } else {
            while (i < rend && cw < cap) {
                const std::size_t run = std::min(rend - i, cap - cw);
                for (std::size_t k = 0; k < run && in[i] < 0x80; ++k) out[cw++] = in[i++];
                if (i == rend || cw == cap) break;
                unsigned char b = in[i];
                if (b < 0x80) {
                    out[cw++] = b;
                    ++i;
                    continue;
                }
                unsigned char lo, hi;
                const int len = utf8SequenceLength(b, lo, hi);
                const std::size_t avail = rend - i;
                bool ok = len > 0;
                if (ok && avail < static_cast<std::size_t>(len)) {
                    if (validPrefix(in + i, avail, lo, hi)) break; // the rest is still to come
                    ok = false;
                }
                if (ok) {
                    ok = in[i + 1] >= lo && in[i + 1] <= hi;
                    for (int k = 2; ok && k < len; ++k) ok = (in[i + k] & 0xC0) == 0x80;
                }
                if (!ok) {
                    if (codec != TextEncoding::Codec::Utf8Roundtrip) {
                        if (cw > start) break; // deliver what came before; the error comes next time
                        rpos = i;
                        fail(op, IOErrorType::InvalidArgument, "invalid byte sequence");
                    }
                    // The byte FF becomes U+DCFF, a lone surrogate that valid UTF-8 cannot yield,
                    // so writing it back restores the byte.
                    out[cw++] = 0xDC00 + b;
                    ++i;
                    continue;
                }
                // The lead byte gives its low bits and each further byte six more: in hex, E2 82
                // AC goes 2, 82, 20AC.
                char32_t c = len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
                for (int k = 1; k < len; ++k) c = (c << 6) | (in[i + k] & 0x3Fu);
                out[cw++] = c;
                i += static_cast<std::size_t>(len);
            }
        }
        rpos = i;
        if (cw > start) return true;
        // An incomplete sequence (or nothing) is left: move it to the front and read more.
        const std::size_t left = rend - rpos;
        std::memmove(buf.data(), buf.data() + rpos, left);
        rpos = 0;
        rend = left;
        const std::size_t r = readSome(op, buf.data() + rend, buf.size() - rend);
        if (r == 0) {
            if (left == 0) return false;
            // The input ended inside a sequence. Round-trip decoding turns each leftover byte into
            // a surrogate of its own, E2 82 into U+DCE2 U+DC82; the other codecs report an error.
            if (codec != TextEncoding::Codec::Utf8Roundtrip) fail(op, IOErrorType::InvalidArgument, "invalid byte sequence");
            for (std::size_t k = 0; k < left; ++k) {
                if (cw == cbuf.size()) cbuf.resize(cbuf.size() * 2);
                cbuf[cw++] = 0xDC00 + buf[k];
            }
            rpos = rend = 0;
            return true;
        }
        rend += r;
    }
}

CharBuffer HandleState::takeCharBuffer() {
    if (!spareBuffers.empty()) {
        auto b = std::move(spareBuffers.back());
        spareBuffers.pop_back();
        return b;
    }
    return CharBuffer{std::make_unique_for_overwrite<char32_t[]>(static_cast<std::size_t>(charBufferSize)), charBufferSize};
}

void HandleState::releaseCharBuffer(CharBuffer b) {
    // A few spares serve every writer; more would only hold memory.
    if (b.size == charBufferSize && spareBuffers.size() < 2) spareBuffers.push_back(std::move(b));
}

namespace {

// The bytes the decoder of `codec` turned into c, written at out; answers their count. Binary
// mode reads each byte as the character of its value, as Latin-1 does.
std::size_t bytesOfChar(TextEncoding::Codec codec, char32_t c, unsigned char* out) {
    if (c < 0x80 || codec == TextEncoding::Codec::Latin1 || codec == TextEncoding::Codec::Ascii) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (codec == TextEncoding::Codec::Utf8Roundtrip && c >= 0xDC80 && c < 0xDD00) {
        out[0] = static_cast<unsigned char>(c - 0xDC00);
        return 1;
    }
    return static_cast<std::size_t>(putUtf8(c, out) - out);
}

} // namespace

std::size_t HandleState::pendingCharBytes() const {
    const TextEncoding::Codec codec = encoding ? encoding->codec() : TextEncoding::Codec::Latin1;
    std::size_t n = 0;
    unsigned char scratch[4];
    for (std::size_t i = cr; i < cw; ++i) n += bytesOfChar(codec, cbuf[i], scratch);
    return n;
}

void HandleState::giveBackChars() {
    if (cr == cw) {
        cr = cw = 0;
        return;
    }
    const TextEncoding::Codec codec = encoding ? encoding->codec() : TextEncoding::Codec::Latin1;
    const std::size_t n = pendingCharBytes();
    const std::size_t ahead = rend - rpos;
    // With n = 20 bytes to give back, rpos = 8 and 50 bytes ahead, the new buffer holds those 50
    // from index 20 on, rend is 70, and the step back below brings rpos to 0.
    if (n > rpos) {
        // The characters came from bytes no longer in the buffer (a long line decoded across
        // refills): make room in front of the read-ahead, keeping space to read behind it.
        std::vector<unsigned char> grown(std::max(kBufferSize, n + ahead + kBufferSize / 2));
        if (ahead) std::memcpy(grown.data() + n, buf.data() + rpos, ahead);
        buf = std::move(grown);
        rpos = n;
        rend = n + ahead;
    }
    rpos -= n;
    unsigned char* out = buf.data() + rpos;
    for (std::size_t i = cr; i < cw; ++i) out += bytesOfChar(codec, cbuf[i], out);
    cr = cw = 0;
}

// The lock is held for the whole string, so other threads' output to this handle cannot come in
// between. With CRLF and line buffering "a\nb" is committed as "a", then "\r\n" with a flush, then
// "b", which waits in the buffer.
void Strings::hPutStr(const Handle& h, std::u32string_view str) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireWritable("hPutStr");
    const bool crlf = s.encoding && s.newlineMode.outputNL == Newline::CRLF;
    const bool line = s.bufferMode.kind == BufferMode::LineBuffering;
    if (!crlf && !line) {
        s.commitChars("hPutStr", str.data(), str.size(), s.bufferMode.kind == BufferMode::NoBuffering);
        return;
    }
    // Runs of characters that need no newline handling go to the encoder whole.
    std::size_t from = 0;
    for (std::size_t i = 0; i < str.size(); ++i) {
        if (str[i] != U'\n' || (!crlf && !line)) continue;
        if (crlf) {
            s.commitChars("hPutStr", str.data() + from, i - from, false);
            const char32_t pair[2] = {U'\r', U'\n'};
            s.commitChars("hPutStr", pair, 2, line);
        } else {
            s.commitChars("hPutStr", str.data() + from, i + 1 - from, true);
        }
        from = i + 1;
    }
    s.commitChars("hPutStr", str.data() + from, str.size() - from, s.bufferMode.kind == BufferMode::NoBuffering);
}

// Reads to the end and closes the handle, whether the reading succeeds or throws. The lock is
// already held, so hClose_help, which does not lock, is called and not hClose.
String Strings::hGetContents(const Handle& h) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireReadable("hGetContents");
    const bool crlf = s.encoding && s.newlineMode.inputNL == Newline::CRLF;
    String out;
    // Decoding a buffer's worth of bytes per round, not a text write's worth of characters.
    if (s.cbuf.size() < kBufferSize) s.cbuf.resize(kBufferSize);
    try {
        while (s.cr < s.cw || s.fillChars("hGetContents")) {
            out.append(s.cbuf.data() + s.cr, s.cw - s.cr);
            s.cr = s.cw;
        }
    } catch (...) {
        Internals::hClose_help(s);
        throw;
    }
    Internals::hClose_help(s);
    // Done on the whole text, so a pair split between two fills is still found. The write index w
    // never passes r, which lets it work in place: "a\r\nb\r" becomes "a\nb\r".
    if (crlf) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < out.size(); ++r) {
            if (out[r] == U'\r' && r + 1 < out.size() && out[r + 1] == U'\n') continue;
            out[w++] = out[r];
        }
        out.resize(w);
    }
    return out;
}

namespace Internals {
// Only the type changes: the descriptor and the buffers stay as they are. No lock is taken here,
// and a closed handle stays closed.
void hSemiClose(HandleState& s) {
    if (s.type == HandleType::Closed) return;
    s.type = HandleType::SemiClosed;
}
} // namespace Internals

const Handle& stdin() {
    static const Handle h = standardHandle(0, "<stdin>", HandleType::Read, false);
    return h;
}
const Handle& stdout() {
    // Built on first use and destroyed at normal exit, where the destructor writes out what is
    // still buffered if this is the last copy.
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
