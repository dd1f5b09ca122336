#pragma once
// The handle layer's state, for the text input and output engines built on it. Everything
// here is used with the handle's lock held.
#include "System/IO.hpp"
#include "qz/RunAction.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace qz::System::IO {

enum class HandleType { Closed, SemiClosed, Read, Write, Append, ReadWrite };
enum class BufferState { Read, Write };

constexpr std::size_t kBufferSize = 32 * 1024;
// Characters in a new character buffer.
constexpr Int kCharBufferSize = 2048;

// A character buffer of text output: raw 32-bit slots, one code point each.
struct CharBuffer {
    std::unique_ptr<char32_t[]> raw;
    Int size = 0;
};

struct HandleState {
    std::mutex lock;
    int fd = -1;
    std::string name;
    std::optional<std::string> path; // the file's path, for error reports
    HandleType type = HandleType::Closed;
    // Never closed by the destructor: one of descriptors 0..2, or a handle made not to.
    bool standard = false;
    bool seekable = false;
    BufferMode bufferMode = BlockBuffering();
    // Text mode: the encoding (null in binary mode) and the newline translation.
    TextEncodingRef encoding;
    NewlineMode newlineMode = noNewlineTranslation;
    // The size, in characters, of the character buffers that text output fills.
    Int charBufferSize = kCharBufferSize;
    // Character buffers given back by earlier text output, for the next one to reuse.
    std::vector<CharBuffer> spareBuffers;
    // Decoded input not yet delivered: characters [cr, cw) of cbuf.
    std::vector<char32_t> cbuf;
    std::size_t cr = 0, cw = 0;
    // One buffer: read-ahead bytes [rpos, rend) in the Read state, pending output [0, wlen)
    // in the Write state. The text layer's decoder and encoder state will sit beside it.
    BufferState bufState = BufferState::Read;
    std::vector<unsigned char> buf;
    std::size_t rpos = 0, rend = 0, wlen = 0;
    // Run instead of the plain close when the last reference to an open handle goes away.
    std::function<void(HandleState&)> finalizer;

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
        if (type == HandleType::SemiClosed) fail(op, IOErrorType::IllegalOperation, "handle is semi-closed");
    }
    void requireReadable(const char* op) const {
        requireOpen(op);
        if (!readable()) fail(op, IOErrorType::IllegalOperation, "handle is not open for reading");
    }
    void requireWritable(const char* op) const {
        requireOpen(op);
        if (!writable()) fail(op, IOErrorType::IllegalOperation, "handle is not open for writing");
    }
    [[noreturn]] void failEOF(const char* op) const { fail(op, IOErrorType::EOF_, ""); }
    void requireSeekable(const char* op) const {
        if (!seekable) fail(op, IOErrorType::IllegalOperation, "handle is not seekable");
    }

    // Writes out pending output; the buffer is empty afterwards even on failure, so that a
    // failing device does not make every later call fail again with the same bytes.
    void flushWrite(const char* op) {
        if (bufState != BufferState::Write || wlen == 0) return;
        const std::size_t n = wlen;
        wlen = 0;
        writeAll(op, buf.data(), n);
    }

    // The bytes that decoded characters not yet delivered were read from: each pending
    // character encoded again in the handle's encoding. Every codec here decodes one byte
    // sequence to one character and back, so this is exactly what the decoder consumed.
    std::size_t pendingCharBytes() const;
    // Puts the pending characters back into the read-ahead as the bytes they came from, so
    // that byte reads and positions see the input where text reads left it.
    void giveBackChars();

    // Drops read-ahead, decoded characters included, moving the descriptor back over the
    // bytes not yet consumed so that the file position stays where the caller believes it
    // is (and a write lands there).
    void dropReadAhead(const char* op) {
        if (bufState != BufferState::Read) return;
        std::size_t ahead = rend - rpos + pendingCharBytes();
        cr = cw = 0;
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

    // One read(2), retried on EINTR; a descriptor in non-blocking mode with nothing to read
    // yet is waited on until it has.
    std::size_t readSome(const char* op, unsigned char* to, std::size_t n) {
        for (;;) {
            ssize_t r = ::read(fd, to, n);
            if (r >= 0) return static_cast<std::size_t>(r);
            if (errno == EAGAIN || errno == EWOULDBLOCK) waitReady(op, false);
            else if (errno != EINTR) failErrno(op, errno);
        }
    }
    // Blocks until the descriptor can be read (or written), as a blocking descriptor would; an
    // interruption point of the calling thread.
    void waitReady(const char* op, bool forWrite);
    // One write(2) with SIGPIPE blocked in the calling thread; the SIGPIPE that a write to a
    // pipe without reader raises is consumed, so the disposition stays the caller's.
    ssize_t writeSome(const unsigned char* from, std::size_t n);
    // Appends bytes to the pending output, writing the buffer out as it fills; then applies
    // the buffer mode (no buffering writes everything out now).
    void putBytes(const char* op, const unsigned char* in, std::size_t n);
    // Encodes n characters in the handle's encoding (no newline translation here) into the
    // pending output; with `flush` the output is written out afterwards. A character the
    // encoding cannot represent raises "invalid argument (cannot encode character ...)".
    void commitChars(const char* op, const char32_t* chars, std::size_t n, bool flush);
    // Makes decoded input available: true when at least one character is pending, false at
    // end of input. Pending characters are kept; new ones are appended after them.
    bool fillChars(const char* op);
    // A character buffer of charBufferSize slots, from the spare list when it has one.
    CharBuffer takeCharBuffer();
    // Keeps a buffer for later output when it still has the handle's buffer size.
    void releaseCharBuffer(CharBuffer b);

    // Writes all n bytes. A pipe or socket whose reader has gone raises ResourceVanished with
    // EPIPE and never kills the program (see writeSome).
    void writeAll(const char* op, const unsigned char* from, std::size_t n) {
        while (n > 0) {
            ssize_t r = seekable ? ::write(fd, from, n) : writeSome(from, n);
            if (r < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) waitReady(op, true);
                else if (errno != EINTR) failErrno(op, errno);
                continue;
            }
            from += r;
            n -= static_cast<std::size_t>(r);
        }
    }
};


namespace Internals {

// Runs f on the locked state of a handle open for writing; errors name op.
template <class F>
auto wantWritableHandle(const char* op, const Handle& h, F&& f) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireWritable(op);
    return f(s);
}
// Runs f on the locked state of a handle open for reading; errors name op.
template <class F>
auto wantReadableHandle(const char* op, const Handle& h, F&& f) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    s.requireReadable(op);
    return f(s);
}
// Marks a handle semi-closed: its input has been handed over, nothing more may be read.
void hSemiClose(HandleState& s);
// Runs f on the locked state of an open (or semi-closed) handle; errors name op.
template <class F>
auto withOpenHandle(const char* op, const Handle& h, F&& f) {
    HandleState& s = h.state();
    std::lock_guard g(s.lock);
    if (s.type == HandleType::Closed) s.fail(op, IOErrorType::IllegalOperation, "handle is closed");
    return qz::callAndRun(f, s);
}
// Flushes pending output and closes the descriptor of an open handle; the state is closed
// afterwards even when this raises (the flush's error first, then the close's).
void hClose_help(HandleState& s);

} // namespace Internals

} // namespace qz::System::IO
