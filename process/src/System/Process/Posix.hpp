#pragma once
// Starting a described process on POSIX: one call of the C launcher per start, serialised by a
// process-wide lock, and Ctrl-C delegation: while a child started with `delegate_ctlc` runs,
// this process ignores SIGINT and SIGQUIT, and the handlers in place before the first such
// child come back when the last one has been reaped.
#include "System/Process/Common.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qz::System::Process::Posix {

using Common::CPid, Common::CreateProcess, Common::ExitCode, Common::FD, Common::Handle,
      Common::IOMode, Common::OpenHandle, Common::Pathwen, Common::ProcRetHandles,
      Common::ProcessHandle, Common::ProcessHandle__, Common::RawCommand, Common::ShellCommand,
      Common::fd_stderr, Common::fd_stdin, Common::fd_stdout, Common::mbFd, Common::mbPipe,
      Common::withPathwenException, Common::withProcessHandle;

// Starts the process; errors name `fun` and carry the program's path (/bin/sh for a shell
// command). An argument, program, directory or environment entry holding a NUL character is
// refused before anything starts.
ProcRetHandles createProcess_Internal(const std::string& fun, const CreateProcess& c);

void startDelegateControlC();
void stopDelegateControlC();
// Ends one delegation; a child that died of SIGINT or SIGQUIT raises UserInterrupt here.
void endDelegateControlC(const ExitCode& code);

// Quotes a word for a POSIX shell: unchanged when made of letters, digits and "-_.,/" only.
String translateInternal(std::u32string_view s);

// A pipe as (read handle, write handle) or as descriptors; both ends close on exec.
std::pair<Handle, Handle> createPipeInternal();
std::pair<FD, FD> createPipeInternalFd();

// SIGINT to the child's process group; nothing once the child has been reaped.
void interruptProcessGroupOfInternal(const ProcessHandle& p);

ProcessHandle mkProcessHandle(CPid pid, bool delegating);

namespace detail {
// The "name=value" strings of an environment, each encoded as a file path, and a
// null-terminated array of their addresses; an entry holding a NUL character is refused.
class CEnvironment {
public:
    explicit CEnvironment(const std::vector<std::pair<String, String>>& pairs);
    char** data() noexcept { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};
} // namespace detail

// withCEnvironment pairs action: runs action with the environment as a C array; the memory
// lives until action returns or raises.
template <class F>
decltype(auto) withCEnvironment(const std::vector<std::pair<String, String>>& pairs, F&& action) {
    detail::CEnvironment env(pairs);
    return std::forward<F>(action)(env.data());
}
inline void closePHANDLE(CPid) {}

inline constexpr long defaultSignal = -1;
inline constexpr long ignoreSignal = -1;
inline constexpr bool isDefaultSignal(long s) { return s == -1; }

} // namespace qz::System::Process::Posix
