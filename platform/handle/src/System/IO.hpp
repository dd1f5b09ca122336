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
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace qz::System::IO {

enum class IOMode { ReadMode, WriteMode, AppendMode, ReadWriteMode };
enum class SeekMode { AbsoluteSeek, RelativeSeek, SeekFromEnd };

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

// Flushes pending output and closes the descriptor; closing a closed handle does nothing. The
// descriptor is closed even when the flush fails, and the flush's error is then raised.
void hClose(const Handle& h);

// Reads up to `count` bytes into `buf`, waiting until that many have arrived or the input has
// ended; answers the number stored (0 at end of input). Count 0 answers 0 without looking at
// the handle.
Int hGetBuf(const Handle& h, void* buf, Int count);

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

bool hIsOpen(const Handle& h);
bool hIsClosed(const Handle& h);

// openBinaryFile, run f on the handle, and close it whether f returns or throws.
template <class F>
    requires std::is_invocable_v<F&, const Handle&>
auto withBinaryFile(const std::string& path, IOMode mode, F&& f) -> std::invoke_result_t<F&, const Handle&> {
    Handle h = openBinaryFile(path, mode);
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, const Handle&>>) {
            f(h);
            hClose(h);
        } else {
            auto r = f(h);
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
