#pragma once
// Durable and atomic binary-file writes through directory-relative system calls.
//
// Durable: the data and the directory entry are flushed to the device (fsync of the file,
// then of its directory) before the call returns. Atomic: the new bytes go into a temporary
// file in the target's directory, placed with one linkat or renameat, so the target names
// either the whole old file or the whole new one. The temporary file is unnamed (O_TMPFILE)
// where the file system allows, else visible ("." + name + unique part + ".tmp", the name part
// shortened so the whole stays within NAME_MAX).
//
// What this layer guarantees beyond the bare sequence of calls:
//   - the visible route is taken when the unnamed file cannot be had (unsupported, or refused
//     by an old kernel with EISDIR), and also when an unsupported-operation error comes from
//     anything done with the unnamed file (copying, the caller's action, placing it): nothing
//     has been placed then, so the whole write, the caller's action included, runs again with
//     a visible file. Every other error propagates;
//   - an existing target's permission bits are kept; a new file placed from an unnamed file
//     gets 0o666 less the file-creation mask (read without changing the mask), one placed from
//     a visible file keeps the owner-only mode that file was created with; modes are set on the
//     descriptor;
//   - placing over an existing target links to a fresh name that nothing else owns and renames
//     it over the target, so no file another process made is ever removed; without /proc the
//     unnamed file's bytes are copied to a visible one instead of failing after the write;
//   - every descriptor is opened close-on-exec, and opening a directory never blocks (a FIFO
//     given as the directory opens without waiting for a writer).
#include "Control/Monad/IO/Unlift.hpp"
#include "System/IO.hpp"
#include "qz/Bits.hpp"
#include "qz/RunAction.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace qz::Ravelo::IO::File::Posix {

using System::IO::Handle;
using System::IO::IOMode;

// An open directory descriptor, owned by the withDirectory that opened it.
struct DirFd {
    int unDirFd;
};

// The open(2) flag word and the *at special values, shown in their record forms.
struct CFlag {
    std::int32_t value;
    friend bool operator==(CFlag, CFlag) = default;
};
struct CAt {
    std::int32_t unCAt;
    friend bool operator==(CAt, CAt) = default;
};
// "CFlag 5", "CFlag (-1)", "(CFlag 5)" at precedence 11 or more.
std::string showsPrecCFlag(int d, CFlag f);
// "CAt {unCAt = -100}", parenthesised at precedence 11 or more.
std::string showsPrecCAt(int d, CAt a);

// The platform's constants, as C functions so that code in any language can ask for them; the
// flag is 0 where the platform has no unnamed temporary files.
namespace cbits {
extern "C" std::int32_t ravelo_o_tmpfile();
extern "C" std::int32_t ravelo_at_fdcwd();
extern "C" std::int32_t ravelo_at_symlink_follow();
extern "C" std::int32_t ravelo_s_irusr();
extern "C" std::int32_t ravelo_s_iwusr();
} // namespace cbits
inline CFlag ravelo_o_tmpfile() { return {cbits::ravelo_o_tmpfile()}; }
inline CAt ravelo_at_fdcwd() { return {cbits::ravelo_at_fdcwd()}; }
inline CAt ravelo_at_symlink_follow() { return {cbits::ravelo_at_symlink_follow()}; }
// Owner read and owner write permission bits (0o400, 0o200); together the mode of an unnamed
// temporary file.
using cbits::ravelo_s_irusr;
using cbits::ravelo_s_iwusr;
// The flags a read-mode open uses: no controlling terminal, read only.
CFlag read_flags();
// The open flags of a mode: no controlling terminal, the access, creation for the writing modes,
// O_APPEND for append; no O_TRUNC (write mode truncates after opening, in handleFromDescriptor).
CFlag openFlagsForMode(IOMode mode);
// The access flag of an unnamed temporary file: read-write for the reading modes (such a file
// cannot be created read-only), write-only for write and append.
CFlag tempFlagsForMode(IOMode mode);
// A binary handle over a descriptor it now owns, named name; in write mode with truncation
// wanted a regular file is cut to 0 bytes (never a FIFO or a device). The descriptor is closed
// if anything fails before the handle holds it.
Handle handleFromDescriptor(int fd, IOMode mode, const std::string& name, bool truncate);
// Whether unnamed temporary files are unknown to the platform (or forced off, for tests).
bool tmpfileUnsupported();
namespace detail {
// Forces the visible-file route (true) or restores the platform's answer (false).
void forceTmpfileUnsupported(bool on);
} // namespace detail

// The process's file-creation mask, read without changing it.
unsigned fileCreationMask();

int openDir(const std::string& path);
void closeDirectory(DirFd d);
Handle openFileFromDir(DirFd d, const std::string& path, IOMode mode);
Handle openAnonymousTempFileFromDir(std::optional<DirFd> d, const std::string& path, IOMode mode);
namespace detail {
void withHandleFd_(const Handle& h, const std::function<void(int)>& f);
} // namespace detail
// f(descriptor) with the handle's lock held, giving f's result (an action f gives is run while
// the lock is held); "withHandleFd: not a file handle" for a handle without one. f must not use
// the handle itself.
template <class F>
    requires std::is_invocable_v<F&, int>
auto withHandleFd(const Handle& h, F&& f) -> std::remove_cvref_t<qz::CallAndRunResult<F&, int>> {
    using R = std::remove_cvref_t<qz::CallAndRunResult<F&, int>>;
    if constexpr (std::is_void_v<R>) {
        detail::withHandleFd_(h, [&](int fd) { qz::callAndRun(f, fd); });
    } else {
        std::optional<R> r;
        detail::withHandleFd_(h, [&](int fd) { r.emplace(qz::callAndRun(f, fd)); });
        return std::move(*r);
    }
}
void syncHandleToDisk(const std::string& label, const Handle& h);
void syncDirectoryToDisk(const std::string& label, DirFd d);

// withDirectory(path, f): f of the directory's descriptor, closed however f ends.
template <class F>
auto withDirectory(const std::string& path, F&& f) -> qz::CallAndRunResult<F&, DirFd> {
    DirFd d{openDir(path)};
    struct Close {
        DirFd d;
        bool armed = true;
        ~Close() noexcept(false) {
            if (!armed) return;
            if (std::uncaught_exceptions()) {
                try {
                    closeDirectory(d);
                } catch (...) {
                }
            } else {
                closeDirectory(d);
            }
        }
    } close{d};
    return qz::callAndRun(f, d);
}
template <class F>
auto withFileInDirectory(DirFd d, const std::string& path, IOMode mode, F&& f) {
    return System::IO::detail::withHandle(openFileFromDir(d, path, mode), f);
}

// The same two in any monad that can run its actions in input/output: f yields an action of M.
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withDirectory(std::string path, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([path = std::move(path), f = std::move(f)](const auto& run) {
        return withDirectory(path, qz::valueResult([&](DirFd d) { return run(f(d))(); }));
    });
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withFileInDirectory(DirFd d, std::string path, IOMode mode, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([d, path = std::move(path), mode, f = std::move(f)](const auto& run) {
        return withFileInDirectory(d, path, mode, qz::valueResult([&](const Handle& h) { return run(f(h))(); }));
    });
}

// The operations, over an action on the handle; results travel through the erased core.
using HandleAction = std::function<void(const Handle&)>;
void ensureFileDurable(const std::string& path);
void withBinaryFileDurable_(const std::string& path, IOMode mode, const HandleAction& act);
void withBinaryFileDurableAtomic_(const std::string& path, IOMode mode, const HandleAction& act);
void withBinaryFileAtomic_(const std::string& path, IOMode mode, const HandleAction& act);

namespace detail {
template <class Core, class F>
auto withResult(Core core, const std::string& path, IOMode mode, F& f) {
    using R = qz::CallAndRunResult<F&, const Handle&>;
    if constexpr (std::is_void_v<R>) {
        core(path, mode, HandleAction([&](const Handle& h) { qz::callAndRun(f, h); }));
    } else {
        std::optional<R> r;
        core(path, mode, HandleAction([&](const Handle& h) { r.emplace(qz::callAndRun(f, h)); }));
        return std::move(*r);
    }
}
} // namespace detail

template <class F>
auto withBinaryFileDurable(const std::string& path, IOMode mode, F&& f) {
    return detail::withResult(&withBinaryFileDurable_, path, mode, f);
}
template <class F>
auto withBinaryFileDurableAtomic(const std::string& path, IOMode mode, F&& f) {
    return detail::withResult(&withBinaryFileDurableAtomic_, path, mode, f);
}
template <class F>
auto withBinaryFileAtomic(const std::string& path, IOMode mode, F&& f) {
    return detail::withResult(&withBinaryFileAtomic_, path, mode, f);
}

// The same three in any monad that can run its actions in input/output: f yields an action of M.
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withBinaryFileDurable(std::string path, IOMode mode, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([path = std::move(path), mode, f = std::move(f)](const auto& run) {
        return withBinaryFileDurable(path, mode, qz::valueResult([&](const Handle& h) { return run(f(h))(); }));
    });
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withBinaryFileDurableAtomic(std::string path, IOMode mode, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([path = std::move(path), mode, f = std::move(f)](const auto& run) {
        return withBinaryFileDurableAtomic(path, mode, qz::valueResult([&](const Handle& h) { return run(f(h))(); }));
    });
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withBinaryFileAtomic(std::string path, IOMode mode, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([path = std::move(path), mode, f = std::move(f)](const auto& run) {
        return withBinaryFileAtomic(path, mode, qz::valueResult([&](const Handle& h) { return run(f(h))(); }));
    });
}

} // namespace qz::Ravelo::IO::File::Posix

// The record forms above, as the Show tables generic code takes.
template <>
struct qz::ShowInstance<qz::Ravelo::IO::File::Posix::CFlag> : qz::ShowDefaults<qz::Ravelo::IO::File::Posix::CFlag> {
    static void showsPrec(qz::Int d, qz::Ravelo::IO::File::Posix::CFlag f, qz::String& out) {
        out.append(qz::fromUtf8(qz::Ravelo::IO::File::Posix::showsPrecCFlag(static_cast<int>(d), f)));
    }
};
template <>
struct qz::ShowInstance<qz::Ravelo::IO::File::Posix::CAt> : qz::ShowDefaults<qz::Ravelo::IO::File::Posix::CAt> {
    static void showsPrec(qz::Int d, qz::Ravelo::IO::File::Posix::CAt a, qz::String& out) {
        out.append(qz::fromUtf8(qz::Ravelo::IO::File::Posix::showsPrecCAt(static_cast<int>(d), a)));
    }
};

namespace qz::Ravelo::IO::File::Posix::detail {
// The bit operations of the wrapped 32-bit integer, for a wrapper whose field is `Field`.
template <class T, std::int32_t T::*Field>
struct Int32Bits {
    using I = qz::BitsInstance<std::int32_t>;
    static T w(std::int32_t v) {
        T t{};
        t.*Field = v;
        return t;
    }
    static std::int32_t u(const T& x) { return x.*Field; }
    static T andBits(const T& a, const T& b) { return w(I::andBits(u(a), u(b))); }
    static T orBits(const T& a, const T& b) { return w(I::orBits(u(a), u(b))); }
    static T xor_(const T& a, const T& b) { return w(I::xor_(u(a), u(b))); }
    static T complement(const T& a) { return w(I::complement(u(a))); }
    static T shift(const T& x, qz::Int i) { return w(I::shift(u(x), i)); }
    static T rotate(const T& x, qz::Int i) { return w(I::rotate(u(x), i)); }
    static T zeroBits() { return w(I::zeroBits()); }
    static T bit(qz::Int i) { return w(I::bit(i)); }
    static T setBit(const T& x, qz::Int i) { return w(I::setBit(u(x), i)); }
    static T clearBit(const T& x, qz::Int i) { return w(I::clearBit(u(x), i)); }
    static T complementBit(const T& x, qz::Int i) { return w(I::complementBit(u(x), i)); }
    static bool testBit(const T& x, qz::Int i) { return I::testBit(u(x), i); }
    static std::optional<qz::Int> bitSizeMaybe(const T& x) { return I::bitSizeMaybe(u(x)); }
    static qz::Int bitSize(const T& x) { return I::bitSize(u(x)); }
    static bool isSigned(const T& x) { return I::isSigned(u(x)); }
    static T shiftL(const T& x, qz::Int i) { return w(I::shiftL(u(x), i)); }
    static T unsafeShiftL(const T& x, qz::Int i) { return w(I::unsafeShiftL(u(x), i)); }
    static T shiftR(const T& x, qz::Int i) { return w(I::shiftR(u(x), i)); }
    static T unsafeShiftR(const T& x, qz::Int i) { return w(I::unsafeShiftR(u(x), i)); }
    static T rotateL(const T& x, qz::Int i) { return w(I::rotateL(u(x), i)); }
    static T rotateR(const T& x, qz::Int i) { return w(I::rotateR(u(x), i)); }
    static qz::Int popCount(const T& x) { return I::popCount(u(x)); }
};
template <class T, std::int32_t T::*Field>
struct Int32FiniteBits {
    using I = qz::FiniteBitsInstance<std::int32_t>;
    static qz::Int finiteBitSize(const T& x) { return I::finiteBitSize(x.*Field); }
    static qz::Int countLeadingZeros(const T& x) { return I::countLeadingZeros(x.*Field); }
    static qz::Int countTrailingZeros(const T& x) { return I::countTrailingZeros(x.*Field); }
};
} // namespace qz::Ravelo::IO::File::Posix::detail

template <>
struct qz::BitsInstance<qz::Ravelo::IO::File::Posix::CFlag>
    : qz::Ravelo::IO::File::Posix::detail::Int32Bits<qz::Ravelo::IO::File::Posix::CFlag, &qz::Ravelo::IO::File::Posix::CFlag::value> {};
template <>
struct qz::FiniteBitsInstance<qz::Ravelo::IO::File::Posix::CFlag>
    : qz::Ravelo::IO::File::Posix::detail::Int32FiniteBits<qz::Ravelo::IO::File::Posix::CFlag,
                                                         &qz::Ravelo::IO::File::Posix::CFlag::value> {};
template <>
struct qz::BitsInstance<qz::Ravelo::IO::File::Posix::CAt>
    : qz::Ravelo::IO::File::Posix::detail::Int32Bits<qz::Ravelo::IO::File::Posix::CAt, &qz::Ravelo::IO::File::Posix::CAt::unCAt> {};
template <>
struct qz::FiniteBitsInstance<qz::Ravelo::IO::File::Posix::CAt>
    : qz::Ravelo::IO::File::Posix::detail::Int32FiniteBits<qz::Ravelo::IO::File::Posix::CAt, &qz::Ravelo::IO::File::Posix::CAt::unCAt> {};
