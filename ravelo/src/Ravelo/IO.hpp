#pragma once
// Handles and the monotonic clock for code in any unliftable monad. The handle operations are
// the handle layer's (System::IO), with sizes and positions as big integers here; withFile and
// withBinaryFile come in direct and monadic forms.
#include "Control/Monad/IO/Unlift.hpp"
#include "Orvik/Num/Integer.hpp"
#include "System/IO.hpp"
#include "qz/Exception.hpp"
#include "qz/RunAction.hpp"

#include <string>
#include <utility>

namespace qz::Ravelo::IO {

using Integer = Orvik::Num::Integer::Integer;

using System::IO::hClose;
using System::IO::hGetEcho;
using System::IO::hIsSeekable;
using System::IO::hIsTerminalDevice;
using System::IO::hReady;
using System::IO::hSetEcho;
using System::IO::hWaitForInput;
using System::IO::hFlush;
using System::IO::hGetBuffering;
using System::IO::hIsClosed;
using System::IO::hIsEOF;
using System::IO::hIsOpen;
using System::IO::hIsReadable;
using System::IO::hIsWritable;
using System::IO::hSetBuffering;
using System::IO::openFile;

namespace detail {
// A size or offset as the handle layer takes it. One that no file offset can hold is refused
// rather than wrapped round to one that fits (2^64 would otherwise truncate a file to nothing),
// with the error the handle layer itself raises for a bad argument on that handle.
[[noreturn]] void refuseOffset(const char* op, const System::IO::Handle& h);
inline Int fileOffset(const char* op, const System::IO::Handle& h, const Integer& n) {
    if (!n.isIS()) refuseOffset(op, h);
    return n.smallInt();
}
} // namespace detail

// The size of the file in bytes, pending output included; only for regular files.
inline Integer hFileSize(const System::IO::Handle& h) { return Integer(System::IO::hFileSize(h)); }
// Truncates or extends the file to `size` bytes; pending output is written first.
inline void hSetFileSize(const System::IO::Handle& h, const Integer& size) {
    System::IO::hSetFileSize(h, detail::fileOffset("hSetFileSize", h, size));
}
// Moves the file position; pending output is written first and read-ahead is dropped.
inline void hSeek(const System::IO::Handle& h, System::IO::SeekMode mode, const Integer& offset) {
    System::IO::hSeek(h, mode, detail::fileOffset("hSeek", h, offset));
}
// The file position as seen through the buffer.
inline Integer hTell(const System::IO::Handle& h) { return Integer(System::IO::hTell(h)); }

// Seconds from a fixed point, never decreasing while the process runs (CLOCK_MONOTONIC).
double getMonotonicTime();
extern "C" double ravelo_gettime();
extern "C" void ravelo_inittime();

// Opens the file (withFile: text in the locale's encoding; withBinaryFile: bytes unchanged),
// runs f on the handle and closes it however f ends; f's result, after running an action it
// gives.
template <class F>
    requires std::is_invocable_v<F&, const System::IO::Handle&>
auto withFile(const std::string& path, System::IO::IOMode mode, F&& f) {
    return System::IO::withFile(path, mode, f);
}
template <class F>
    requires std::is_invocable_v<F&, const System::IO::Handle&>
auto withBinaryFile(const std::string& path, System::IO::IOMode mode, F&& f) {
    return System::IO::withBinaryFile(path, mode, f);
}

// The same in any monad that can run its actions in input/output: f yields an action of M.
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withFile(std::string path, System::IO::IOMode mode, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([path = std::move(path), mode, f = std::move(f)](const auto& run) {
        return System::IO::withFile(path, mode, qz::valueResult([&](const System::IO::Handle& h) { return run(f(h))(); }));
    });
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withBinaryFile(std::string path, System::IO::IOMode mode, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([path = std::move(path), mode, f = std::move(f)](const auto& run) {
        return System::IO::withBinaryFile(path, mode, qz::valueResult([&](const System::IO::Handle& h) { return run(f(h))(); }));
    });
}

} // namespace qz::Ravelo::IO
