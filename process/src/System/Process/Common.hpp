#pragma once
// The vocabulary of process creation: what to run (CmdSpec), how each standard stream of the
// child is set up (StdStream), the whole description (CreateProcess), and the handle of a
// started child (ProcessHandle) with its state (ProcessHandle__).
//
// A ProcessHandle has two locks. `phandle` holds the state and is taken only for short reads
// and updates (never across a blocking call); `waitpidLock` is held for the whole of a
// blocking wait and only tried by the non-blocking poll. The state moves from OpenHandle to
// ClosedHandle exactly once, in the operation that reaps the child, and only under `phandle`,
// so no signal is ever sent to a process id that has been reused.
#include "Data/String.hpp"
#include "Data/Typeable.hpp"
#include "System/Exit.hpp"
#include "System/IO.hpp"
#include "qz/MVar.hpp"
#include "qz/RunAction.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <variant>
#include <vector>

namespace qz::System::Process::Common {

using System::Exit::ExitCode;
using System::IO::Handle;
using System::IO::IOMode;
using CPid = Int32;
using CGid = Word32;
using CUid = Word32;
using FD = Int32;
// A path as a character string.
using Pathwen = String;

inline constexpr FD fd_stdin = 0;
inline constexpr FD fd_stdout = 1;
inline constexpr FD fd_stderr = 2;

struct ShellCommand {
    String command;
    friend bool operator==(const ShellCommand&, const ShellCommand&) = default;
};
struct RawCommand {
    Pathwen program;
    std::vector<String> args;
    friend bool operator==(const RawCommand&, const RawCommand&) = default;
};
// What to run: a command line for the shell, or a program and its arguments as they are.
using CmdSpec = std::variant<ShellCommand, RawCommand>;
// fromString: a string literal where a command is expected is a shell command line.
inline CmdSpec fromString(String s) { return ShellCommand{std::move(s)}; }

struct Inherit {
    friend bool operator==(const Inherit&, const Inherit&) = default;
};
struct UseHandle {
    Handle handle;
    friend bool operator==(const UseHandle&, const UseHandle&) = default;
};
struct CreatePipe {
    friend bool operator==(const CreatePipe&, const CreatePipe&) = default;
};
struct NoStream {
    friend bool operator==(const NoStream&, const NoStream&) = default;
};
using StdStream = std::variant<Inherit, UseHandle, CreatePipe, NoStream>;

struct CreateProcess {
    CmdSpec cmdspec;
    std::optional<Pathwen> cwd = std::nullopt;
    std::optional<std::vector<std::pair<String, String>>> env = std::nullopt;
    StdStream std_in = Inherit{};
    StdStream std_out = Inherit{};
    StdStream std_err = Inherit{};
    bool close_fds = false;
    bool create_group = false;
    bool delegate_ctlc = false;
    bool detach_console = false;
    bool create_new_console = false;
    bool new_session = false;
    std::optional<CGid> child_group = std::nullopt;
    std::optional<CUid> child_user = std::nullopt;
    bool use_process_jobs = false;
    friend bool operator==(const CreateProcess&, const CreateProcess&) = default;
};

struct OpenHandle {
    CPid phdlProcessHandle;
};
struct OpenExtHandle {
    CPid phdlProcessHandle;
    CPid phdlJobHandle;
};
struct ClosedHandle {
    ExitCode code;
};
using ProcessHandle__ = std::variant<OpenHandle, OpenExtHandle, ClosedHandle>;

// The record selectors; the wrong constructor raises "No match in record selector <field>".
CPid phdlProcessHandle(const ProcessHandle__& h);
CPid phdlJobHandle(const ProcessHandle__& h);

struct ProcessHandle {
    MVar<ProcessHandle__> phandle;
    bool mb_delegate_ctlc = false;
    MVar<Unit> waitpidLock;
    // Whether the Ctrl-C delegation of this child is still to be ended. Shared by every copy,
    // so that whichever operation ends it first (the reaping wait, a clean-up) is the only one.
    std::shared_ptr<std::atomic<bool>> delegation;
};

struct ProcRetHandles {
    std::optional<Handle> hStdInput;
    std::optional<Handle> hStdOutput;
    std::optional<Handle> hStdError;
    ProcessHandle procHandle;
};

// The descriptor the launcher is given for one stream: the standard descriptor for Inherit,
// -1 for CreatePipe, -2 for NoStream, the handle's descriptor (switched to blocking mode) for
// UseHandle.
FD mbFd(const std::string& fun, FD std, const StdStream& s);
// The parent's handle on a pipe the launcher made, for CreatePipe; nothing otherwise.
std::optional<Handle> mbPipe(const StdStream& s, const FD* cell, IOMode mode);
Handle pfdToHandle(const FD* cell, IOMode mode);
// A handle named "fd:N" on a fresh pipe end, in the locale encoding, switched to non-blocking
// mode; the descriptor is closed with the handle.
Handle rawFdToHandle(FD fd, IOMode mode);

// Runs f; an input/output error it raises is raised again with `path` as its file name.
template <class F>
auto withPathwenException(const Pathwen& path, F&& f) -> decltype(f());
[[noreturn]] void rethrowWithPath(const Pathwen& path, const IOException& e);
template <class F>
auto withPathwenException(const Pathwen& path, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const IOException& e) {
        rethrowWithPath(path, e);
    }
}

// Takes the state (waiting while another thread holds it), runs f on it in the caller's
// masking state and puts back what f gives (f returns {new state, result}); when f raises, the
// old state goes back. An action f gives runs while the state is taken.
template <class F>
auto modifyProcessHandle(const ProcessHandle& p, F&& f) {
    return mask([&](const Restore& restore) {
        ProcessHandle__ old = p.phandle.take();
        try {
            auto [next, r] = restore([&] { return qz::callAndRun(f, old); });
            p.phandle.put(std::move(next));
            return r;
        } catch (...) {
            p.phandle.put(std::move(old));
            throw;
        }
    });
}
// The same, the state always put back unchanged.
template <class F>
auto withProcessHandle(const ProcessHandle& p, F&& f) {
    return mask([&](const Restore& restore) {
        ProcessHandle__ old = p.phandle.take();
        struct Back {
            const ProcessHandle& p;
            ProcessHandle__& old;
            ~Back() { p.phandle.put(std::move(old)); }
        } back{p, old};
        return restore([&]() -> decltype(auto) { return qz::callAndRun(f, static_cast<const ProcessHandle__&>(old)); });
    });
}

// The runtime's representations of these types (package "process", module
// "System.Process.Common"), and of their constructors used as types ('ShellCommand, ...), whose
// kinds are the constructors' types.
const Data::Typeable::TyCon& cmdSpecTyCon();
const Data::Typeable::TyCon& stdStreamTyCon();
const Data::Typeable::TyCon& createProcessTyCon();
const Data::Typeable::TyCon& processHandleTyCon();
const Data::Typeable::TyCon& processHandle__TyCon();
const Data::Typeable::TyCon& procRetHandlesTyCon();
const Data::Typeable::TyCon& shellCommandConTyCon();
const Data::Typeable::TyCon& rawCommandConTyCon();
const Data::Typeable::TyCon& inheritConTyCon();
const Data::Typeable::TyCon& useHandleConTyCon();
const Data::Typeable::TyCon& createPipeConTyCon();
const Data::Typeable::TyCon& noStreamConTyCon();
const Data::Typeable::TyCon& createProcessConTyCon();
const Data::Typeable::TyCon& processHandleConTyCon();
const Data::Typeable::TyCon& openHandleConTyCon();
const Data::Typeable::TyCon& openExtHandleConTyCon();
const Data::Typeable::TyCon& closedHandleConTyCon();
const Data::Typeable::TyCon& procRetHandlesConTyCon();

} // namespace qz::System::Process::Common

#define QZ_PROCESS_TYPEABLE_(T, CON)                                                               \
    template <>                                                                                    \
    struct qz::Data::Typeable::TypeableInstance<qz::System::Process::Common::T> {                  \
        static SomeTypeRep typeRep() { return mkTrCon(qz::System::Process::Common::CON(), {}); }   \
    };
QZ_PROCESS_TYPEABLE_(CmdSpec, cmdSpecTyCon)
QZ_PROCESS_TYPEABLE_(StdStream, stdStreamTyCon)
QZ_PROCESS_TYPEABLE_(CreateProcess, createProcessTyCon)
QZ_PROCESS_TYPEABLE_(ProcessHandle, processHandleTyCon)
QZ_PROCESS_TYPEABLE_(ProcessHandle__, processHandle__TyCon)
QZ_PROCESS_TYPEABLE_(ProcRetHandles, procRetHandlesTyCon)
#undef QZ_PROCESS_TYPEABLE_

// A string literal written where a command is expected is a shell command line.
template <>
struct qz::Data::String_::IsStringInstance<qz::System::Process::Common::CmdSpec> {
    static qz::System::Process::Common::CmdSpec fromString(std::u32string_view s) {
        return qz::System::Process::Common::ShellCommand{qz::String(s)};
    }
};

namespace qz {
template <>
struct ShowInstance<System::Process::Common::CmdSpec> : ShowDefaults<System::Process::Common::CmdSpec> {
    static void showsPrec(Int d, const System::Process::Common::CmdSpec& c, String& out);
};
template <>
struct ShowInstance<System::Process::Common::StdStream> : ShowDefaults<System::Process::Common::StdStream> {
    static void showsPrec(Int d, const System::Process::Common::StdStream& s, String& out);
};
template <>
struct ShowInstance<System::Process::Common::CreateProcess> : ShowDefaults<System::Process::Common::CreateProcess> {
    static void showsPrec(Int d, const System::Process::Common::CreateProcess& c, String& out);
};
} // namespace qz
