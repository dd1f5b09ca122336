#pragma once
// The runtime's handle layer: buffered handles over operating-system file descriptors.
//
// A Handle is a shared reference to one open file (copies name the same handle; `==` is
// identity). Each handle holds a lock that serialises every operation on it, its mode, its
// name (the file path, or "<stdin>" / "<stdout>" / "<stderr>") and one byte buffer that is
// either a read-ahead buffer or a write-behind buffer, switched over as the operations demand
// (writing after reading drops the read-ahead and moves the file position back over it).
//
// This layer moves raw bytes only. Text input and output (character encodings, newline
// translation) sits on top of the same byte buffer and will be added beside hGetBuf/hPutBuf;
// the handle state keeps a slot for it (see HandleState in IO.cpp).
//
// Failures raise qz::IOException naming the operation, the file path where the handle has one,
// the handle, and errno for operating-system failures:
//   "f.bin: openBinaryFile: does not exist (No such file or directory)"
//   "{handle: f.bin}: hGetBuf: illegal operation (handle is closed)"   (path shown when known)
#include "qz/Exception.hpp"
#include "qz/RunAction.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qz::System::IO {

enum class IOMode { ReadMode, WriteMode, AppendMode, ReadWriteMode };
enum class SeekMode { AbsoluteSeek, RelativeSeek, SeekFromEnd };

// How output reaches the device: at once, at each newline (and when the buffer is full), or
// when the buffer is full. A block size, when given, sets the character buffer's size.
struct BufferMode {
    enum Kind { NoBuffering, LineBuffering, BlockBuffering };
    Kind kind = BlockBuffering;
    std::optional<Int> size;
    friend bool operator==(const BufferMode&, const BufferMode&) = default;
};
inline constexpr BufferMode NoBuffering() { return {BufferMode::NoBuffering, std::nullopt}; }
inline constexpr BufferMode LineBuffering() { return {BufferMode::LineBuffering, std::nullopt}; }
inline BufferMode BlockBuffering(std::optional<Int> size = std::nullopt) { return {BufferMode::BlockBuffering, size}; }

// Newline translation: on input CRLF turns "\r\n" into "\n"; on output it writes "\n" as
// "\r\n".
enum class Newline { LF, CRLF };
struct NewlineMode {
    Newline inputNL = Newline::LF;
    Newline outputNL = Newline::LF;
    friend bool operator==(const NewlineMode&, const NewlineMode&) = default;
};
inline constexpr Newline nativeNewline = Newline::LF;
inline constexpr NewlineMode noNewlineTranslation{Newline::LF, Newline::LF};
inline constexpr NewlineMode universalNewlineMode{Newline::CRLF, nativeNewline};
inline constexpr NewlineMode nativeNewlineMode{nativeNewline, nativeNewline};

// A text encoding. Handles compare encodings by identity: `utf8()` is the one object the
// fast paths recognise; an encoding made by `mkTextEncoding` is a new object even when it
// encodes UTF-8 too.
class TextEncoding {
public:
    enum class Codec { Utf8, Latin1, Utf8Roundtrip, Ascii };
    TextEncoding(std::string name, Codec codec) : name_(std::move(name)), codec_(codec) {}
    const std::string& textEncodingName() const noexcept { return name_; }
    Codec codec() const noexcept { return codec_; }

private:
    std::string name_;
    Codec codec_;
};
using TextEncodingRef = std::shared_ptr<const TextEncoding>;
// UTF-8; invalid input raises an error.
const TextEncodingRef& utf8();
// ISO-8859-1; characters above U+00FF cannot be written.
const TextEncodingRef& latin1();
// US-ASCII; bytes and characters above 0x7F cannot be decoded or written.
const TextEncodingRef& ascii();
// The locale's encoding: the codeset of the first of LC_ALL, LC_CTYPE and LANG that is set
// and not empty ("en_US.UTF-8" gives UTF-8, "de_DE.ISO-8859-1" Latin-1, "C" and "POSIX" ASCII).
// With none set, or a codeset this layer has no codec for, it is UTF-8. Read once, on first
// use; setLocaleEncoding replaces it for handles made afterwards.
TextEncodingRef localeEncoding();
void setLocaleEncoding(TextEncodingRef enc);
// "UTF-8", "UTF8", "ISO-8859-1", "LATIN1" (any case) and "UTF-8//ROUNDTRIP", which decodes each
// invalid byte b to the lone surrogate U+DC00 + b. Anything else raises "mkTextEncoding:
// invalid argument (unknown encoding:NAME)".
TextEncodingRef mkTextEncoding(const std::string& name);

struct HandleState;

class Handle {
public:
    explicit Handle(std::shared_ptr<HandleState> s) noexcept : s_(std::move(s)) {}

    // The name the handle was opened under.
    const std::string& name() const noexcept;
    HandleState& state() const noexcept { return *s_; }

    friend bool operator==(const Handle& a, const Handle& b) noexcept { return a.s_ == b.s_; }

private:
    std::shared_ptr<HandleState> s_;
};

// Opens a file for binary input and/or output. WriteMode truncates, AppendMode writes at the
// end, ReadWriteMode keeps the contents; the last three create a missing file (mode 0666 less
// the umask). Directories are refused.
Handle openBinaryFile(const std::string& path, IOMode mode);

// Opens a file for text input and/or output in the locale's encoding with native newlines;
// errors name "openFile".
Handle openFile(const std::string& path, IOMode mode);

// The kind of file behind a descriptor.
enum class IODeviceType { Directory, Stream, RegularFile, RawDevice };

// fdToHandle': a handle over an open descriptor, which it then owns. The device type is read
// from the descriptor when not given; a directory is refused ("is a directory", the descriptor
// left open for the caller to close). `isSocket` marks a descriptor that is non-blocking on
// purpose; either way reads and writes that find a non-blocking descriptor not ready wait for
// it. A binary handle has no encoding; otherwise the locale's encoding and native newlines.
Handle fdToHandle_(int fd, std::optional<IODeviceType> type, bool isSocket, const std::string& name, IOMode mode,
                   bool binary);

// A handle over an open descriptor whose device type the caller states, so that nothing is
// asked of the descriptor. `enc` null gives a binary handle; otherwise that encoding and native
// newlines. With `closeOnDrop` false the descriptor stays open when the last reference goes
// away without hClose (hClose still closes it).
Handle mkHandleFromFd(int fd, IODeviceType type, const std::string& name, IOMode mode, TextEncodingRef enc,
                      bool closeOnDrop = true);

// The mode a descriptor was opened in, from its access flags (O_APPEND gives AppendMode).
IOMode fdGetMode(int fd);

// Runs f with the handle's state when the last reference to the still open handle goes away,
// in place of the plain flush and close.
void addHandleFinalizer(const Handle& h, std::function<void(HandleState&)> f);

// Flushes pending output and closes the descriptor; closing a closed handle does nothing. The
// descriptor is closed even when the flush fails, and the flush's error is then raised.
void hClose(const Handle& h);

// Reads up to `count` bytes into `buf`, waiting until that many have arrived or the input has
// ended; answers the number stored (0 at end of input). Count 0 answers 0 without looking at
// the handle.
Int hGetBuf(const Handle& h, void* buf, Int count);

// Reads what is available, up to `count` bytes: waits only while nothing is (answers 0 at end
// of input).
Int hGetBufSome(const Handle& h, void* buf, Int count);

// Writes all `count` bytes from `buf` through the handle's buffer; count 0 does nothing.
void hPutBuf(const Handle& h, const void* buf, Int count);

// Writes out the handle's pending output.
void hFlush(const Handle& h);

// Moves the file position; pending output is written first and read-ahead is dropped.
void hSeek(const Handle& h, SeekMode mode, Int offset);
// The file position as seen through the buffer.
Int hTell(const Handle& h);
// The size of the file in bytes, pending output included; only for regular files.
Int hFileSize(const Handle& h);

// Truncates or extends the file to `size` bytes; pending output is written first.
void hSetFileSize(const Handle& h, Int size);

bool hIsOpen(const Handle& h);
bool hIsClosed(const Handle& h);
bool hIsReadable(const Handle& h);
bool hIsWritable(const Handle& h);
bool hIsSeekable(const Handle& h);
// Whether the descriptor is a terminal.
bool hIsTerminalDevice(const Handle& h);
// Terminal echo of input. On a handle that is not a terminal, setting does nothing and the
// setting reads as off.
void hSetEcho(const Handle& h, bool on);
bool hGetEcho(const Handle& h);
// Waits up to `timeoutMs` milliseconds (negative: no limit) for input: true once some is
// available, buffered input counting at once; false when the time runs out. At end of input
// raises "hWaitForInput: end of file". An interruption point of the calling thread.
bool hWaitForInput(const Handle& h, Int timeoutMs);
// Whether input is available now: hWaitForInput with no time to wait.
bool hReady(const Handle& h);

// On a terminal open for input, no buffering also switches the line discipline to hand over
// each character as it arrives (non-canonical); any other mode switches it back.
void hSetBuffering(const Handle& h, BufferMode mode);
BufferMode hGetBuffering(const Handle& h);
// Sets the encoding used by text input and output; decoded input still pending is kept.
void hSetEncoding(const Handle& h, TextEncodingRef enc);
// Absent for a handle in binary mode.
TextEncodingRef hGetEncoding(const Handle& h);
void hSetNewlineMode(const Handle& h, NewlineMode mode);
// Binary mode: no encoding and no newline translation; text mode: the locale's encoding and
// native newlines.
void hSetBinaryMode(const Handle& h, bool binary);

// One character through the handle's encoding, newline mode and buffering.
void hPutChar(const Handle& h, Char c);
// The next character, decoded and with input newline translation; end of input raises
// "hGetChar: end of file".
Char hGetChar(const Handle& h);
// Whether the input has ended (blocks until a byte arrives or the end is seen).
bool hIsEOF(const Handle& h);

// Character strings through a handle. They live in a namespace of their own so that a call
// on a handle elsewhere (the text and byte-string forms of the same names) does not find them
// by argument-dependent lookup.
namespace Strings {
// Writes the characters through the handle's encoding, newline mode and buffering.
void hPutStr(const Handle& h, std::u32string_view s);
// Reads the rest of the input as characters (with input newline translation) and closes the
// handle. A decoding error is raised once the characters before it have been read.
String hGetContents(const Handle& h);
} // namespace Strings

namespace detail {
// Runs f on h and closes h whether f returns or throws (the body's exception wins). An action
// f gives is run before the close.
template <class F>
auto withHandle(const Handle& h, F& f) -> CallAndRunResult<F&, const Handle&> {
    try {
        if constexpr (std::is_void_v<CallAndRunResult<F&, const Handle&>>) {
            callAndRun(f, h);
            hClose(h);
        } else {
            auto r = callAndRun(f, h);
            hClose(h);
            return r;
        }
    } catch (...) {
        try {
            hClose(h);
        } catch (...) {
            // The body's exception is the one the caller needs to see.
        }
        throw;
    }
}
} // namespace detail

// openBinaryFile, run f on the handle, and close it whether f returns or throws.
template <class F>
    requires std::is_invocable_v<F&, const Handle&>
auto withBinaryFile(const std::string& path, IOMode mode, F&& f) -> CallAndRunResult<F&, const Handle&> {
    return detail::withHandle(openBinaryFile(path, mode), f);
}
// openFile, run f on the handle, and close it whether f returns or throws.
template <class F>
    requires std::is_invocable_v<F&, const Handle&>
auto withFile(const std::string& path, IOMode mode, F&& f) -> CallAndRunResult<F&, const Handle&> {
    return detail::withHandle(openFile(path, mode), f);
}

// The process's standard handles over descriptors 0, 1 and 2. Output to stdout is buffered
// by blocks (by lines on a terminal) and flushed at exit; stderr is unbuffered.
const Handle& stdin();
const Handle& stdout();
const Handle& stderr();

} // namespace qz::System::IO

namespace qz {
// "{handle: <name>}"
template <>
struct ShowInstance<System::IO::Handle> : ShowDefaults<System::IO::Handle> {
    static void showsPrec(Int d, const System::IO::Handle& h, String& out);
};
} // namespace qz
