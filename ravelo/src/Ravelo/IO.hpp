#pragma once
// Handles and the monotonic clock for code in any unliftable monad. The handle operations are
// the handle layer's (System::IO); withFile and withBinaryFile get monadic forms here.
#include "Control/Monad/IO/Unlift.hpp"
#include "System/IO.hpp"
#include "qz/RunAction.hpp"


namespace qz::Ravelo::IO {

using System::IO::hClose;
using System::IO::hFileSize;
using System::IO::hGetEcho;
using System::IO::hIsSeekable;
using System::IO::hIsTerminalDevice;
using System::IO::hReady;
using System::IO::hSetEcho;
using System::IO::hSetFileSize;
using System::IO::hWaitForInput;
using System::IO::hFlush;
using System::IO::hGetBuffering;
using System::IO::hIsClosed;
using System::IO::hIsEOF;
using System::IO::hIsOpen;
using System::IO::hIsReadable;
using System::IO::hIsWritable;
using System::IO::hSeek;
using System::IO::hSetBuffering;
using System::IO::hTell;
using System::IO::openFile;

// Seconds from a fixed point, never decreasing while the process runs (CLOCK_MONOTONIC).
double getMonotonicTime();
extern "C" double ravelo_gettime();
extern "C" void ravelo_inittime();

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
