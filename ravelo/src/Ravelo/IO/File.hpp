#pragma once
// Whole binary files written plainly, durably, atomically, or both (see File/Posix.hpp for
// the guarantees). Direct forms perform now; the monadic forms of the writers come from
// lifted<M>, those of the with-forms take an action of M on the handle.
//
//   writeBinaryFileDurableAtomic("state.bin", bytes);   // readers see old or new, never a mix
#include "Control/Monad/IO/Unlift.hpp"
#include "Data/ByteString.hpp"
#include "Ravelo/IO/File/Posix.hpp"
#include "qz/RunAction.hpp"

namespace qz::Ravelo::IO::File {

using Posix::ensureFileDurable;
using Posix::withBinaryFileAtomic;
using Posix::withBinaryFileDurable;
using Posix::withBinaryFileDurableAtomic;

void writeBinaryFile(const std::string& path, const Data::ByteString::ByteString& bytes);
void writeBinaryFileDurable(const std::string& path, const Data::ByteString::ByteString& bytes);
void writeBinaryFileDurableAtomic(const std::string& path, const Data::ByteString::ByteString& bytes);
void writeBinaryFileAtomic(const std::string& path, const Data::ByteString::ByteString& bytes);

// withBinaryFile*<M>(path, mode, f): f gives an action of M for the handle.
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withBinaryFileDurableAtomic(std::string path, System::IO::IOMode mode, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([path = std::move(path), mode, f = std::move(f)](const auto& run) {
        return Posix::withBinaryFileDurableAtomic(path, mode, qz::valueResult([&](const System::IO::Handle& h) { return run(f(h))(); }));
    });
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withBinaryFileAtomic(std::string path, System::IO::IOMode mode, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([path = std::move(path), mode, f = std::move(f)](const auto& run) {
        return Posix::withBinaryFileAtomic(path, mode, qz::valueResult([&](const System::IO::Handle& h) { return run(f(h))(); }));
    });
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withBinaryFileDurable(std::string path, System::IO::IOMode mode, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([path = std::move(path), mode, f = std::move(f)](const auto& run) {
        return Posix::withBinaryFileDurable(path, mode, qz::valueResult([&](const System::IO::Handle& h) { return run(f(h))(); }));
    });
}

} // namespace qz::Ravelo::IO::File
