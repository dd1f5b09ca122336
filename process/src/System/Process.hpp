#pragma once
// Starting child programs, waiting for them and reading what they write.
//
//   auto [in, out, err, p] = createProcess(proc(U"ls", {U"-l"}));
//   String listing = readProcess(U"cat", {}, U"some input");
//   ExitCode e = waitForProcess(spawnProcess(U"true", {}));
//
// The functions that read a child's output never deadlock, whatever the child does: each
// output pipe is drained by a thread of its own while the calling thread writes the input.
// A child is reaped by exactly one wait or poll; until then it stays a zombie. getProcessExitCode
// reports ExitSuccess for a child that something else (a waitpid outside this library) reaped.
#include "System/Process/Internals.hpp"
#include "qz/RunAction.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace qz::System::Process {

// The vocabulary of process creation is this module's too.
using Common::CGid, Common::CPid, Common::CUid, Common::ClosedHandle, Common::CmdSpec,
      Common::CreatePipe, Common::CreateProcess, Common::ExitCode, Common::FD, Common::Handle,
      Common::IOMode, Common::Inherit, Common::NoStream, Common::OpenExtHandle, Common::OpenHandle,
      Common::Pathwen, Common::ProcRetHandles, Common::ProcessHandle, Common::ProcessHandle__,
      Common::RawCommand, Common::ShellCommand, Common::StdStream, Common::UseHandle,
      Common::closedHandleConTyCon, Common::cmdSpecTyCon, Common::createPipeConTyCon,
      Common::createProcessConTyCon, Common::createProcessTyCon, Common::fd_stderr,
      Common::fd_stdin, Common::fd_stdout, Common::fromString, Common::inheritConTyCon,
      Common::mbFd, Common::mbPipe, Common::modifyProcessHandle, Common::noStreamConTyCon,
      Common::openExtHandleConTyCon, Common::openHandleConTyCon, Common::pfdToHandle,
      Common::phdlJobHandle, Common::phdlProcessHandle, Common::procRetHandlesConTyCon,
      Common::procRetHandlesTyCon, Common::processHandleConTyCon, Common::processHandleTyCon,
      Common::processHandle__TyCon, Common::rawCommandConTyCon, Common::rawFdToHandle,
      Common::rethrowWithPath, Common::shellCommandConTyCon, Common::stdStreamTyCon,
      Common::useHandleConTyCon, Common::withPathwenException, Common::withProcessHandle;
using Internals::createPipe;
using Internals::createPipeFd;
using Internals::interruptProcessGroupOf;
using Internals::LaunchResult;

CreateProcess proc(Pathwen program, std::vector<String> args);
CreateProcess shell(String command);

// Starts the process; UseHandle handles other than the standard ones are closed in the parent.
LaunchResult createProcess(const CreateProcess& c);
// Terminates the child, closes its pipes and reaps it in the background.
void cleanupProcess(const std::optional<Handle>& in, const std::optional<Handle>& out,
                    const std::optional<Handle>& err, const ProcessHandle& p);
inline void cleanupProcess(const LaunchResult& r) {
    cleanupProcess(std::get<0>(r), std::get<1>(r), std::get<2>(r), std::get<3>(r));
}
// createProcess, run f on the four values, and cleanupProcess whether f returns or raises.
template <class F>
auto withCreateProcess(const CreateProcess& c, F&& f) {
    return mask([&](const Restore& restore) {
        LaunchResult r = createProcess(c);
        try {
            auto run = [&]() -> decltype(auto) { return std::apply([&](auto&... xs) -> decltype(auto) { return qz::callAndRun(f, xs...); }, r); };
            if constexpr (std::is_void_v<decltype(run())>) {
                restore(run);
                cleanupProcess(r);
            } else {
                auto v = restore(run);
                cleanupProcess(r);
                return v;
            }
        } catch (...) {
            try {
                cleanupProcess(r);
            } catch (...) {
                // The body's exception is the one to report.
            }
            throw;
        }
    });
}

ProcessHandle spawnProcess(const Pathwen& program, const std::vector<String>& args);
ProcessHandle spawnCommand(const String& command);
ProcessHandle runCommand(const String& command);
ProcessHandle runProcess(const Pathwen& program, const std::vector<String>& args, std::optional<Pathwen> cwd,
                         std::optional<std::vector<std::pair<String, String>>> env, std::optional<Handle> in,
                         std::optional<Handle> out, std::optional<Handle> err);
std::tuple<Handle, Handle, Handle, ProcessHandle> runInteractiveProcess(
    const Pathwen& program, const std::vector<String>& args, std::optional<Pathwen> cwd,
    std::optional<std::vector<std::pair<String, String>>> env);
std::tuple<Handle, Handle, Handle, ProcessHandle> runInteractiveCommand(const String& command);

// Run to completion; a non-zero exit raises exitFailureError.
void callProcess(const Pathwen& program, const std::vector<String>& args);
void callCommand(const String& command);
ExitCode system(const String& command);
ExitCode rawSystem(const Pathwen& program, const std::vector<String>& args);

// "<fun>: <cmd> \"arg\" ... (exit <code>)", of type OtherError, empty description.
IOException exitFailureError(const std::string& fun, const String& cmd, const std::vector<String>& args, Int code);
String showCommandForUser(const Pathwen& program, const std::vector<String>& args);

String readCreateProcess(const CreateProcess& c, const String& input);
String readProcess(const Pathwen& program, const std::vector<String>& args, const String& input);
std::tuple<ExitCode, String, String> readCreateProcessWithExitCode(const CreateProcess& c, const String& input);
std::tuple<ExitCode, String, String> readProcessWithExitCode(const Pathwen& program, const std::vector<String>& args,
                                                              const String& input);

ExitCode waitForProcess(const ProcessHandle& p);
std::optional<ExitCode> getProcessExitCode(const ProcessHandle& p);
void terminateProcess(const ProcessHandle& p);
std::optional<CPid> getPid(const ProcessHandle& p);
CPid getCurrentPid();

namespace detail {
// Creates with createProcess_ under `fun`; runs cleanupProcess only when f raises.
LaunchResult createForRun(const std::string& fun, const CreateProcess& c);
// Ends the child's delegation if nothing has yet, and reaps it in a thread of its own.
void abandonProcess(const ProcessHandle& p);
} // namespace detail

template <class F>
auto withCreateProcessOnError(const std::string& fun, const CreateProcess& c, F&& f) {
    return mask([&](const Restore& restore) {
        LaunchResult r = detail::createForRun(fun, c);
        try {
            return restore([&]() -> decltype(auto) { return std::apply([&](auto&... xs) -> decltype(auto) { return qz::callAndRun(f, xs...); }, r); });
        } catch (...) {
            try {
                cleanupProcess(r);
            } catch (...) {
                // The body's exception is the one to report.
            }
            throw;
        }
    });
}

} // namespace qz::System::Process
