#pragma once
// Process creation and control for code in any unliftable monad: the process library's
// operations, and withCreateProcess, whose body is an action of the caller's monad; the
// process is asked to end and its handles are closed however the body ends.
#include "Control/Monad/IO/Unlift.hpp"
#include "System/Process.hpp"
#include "System/Process/Internals.hpp"
#include "qz/RunAction.hpp"

#include <utility>

namespace qz::Ravelo::Process {

namespace Proc = qz::System::Process;

using Proc::callCommand;
using Proc::callProcess;
using Proc::createPipe;
using Proc::createPipeFd;
using Proc::createProcess;
using Proc::getProcessExitCode;
using Proc::interruptProcessGroupOf;
using Proc::readCreateProcess;
using Proc::readCreateProcessWithExitCode;
using Proc::readProcess;
using Proc::readProcessWithExitCode;
using Proc::spawnCommand;
using Proc::spawnProcess;
using Proc::terminateProcess;
using Proc::waitForProcess;
using Proc::withCreateProcess;
// createProcess_(label, c): created as createProcess creates, the label naming the operation
// in its errors; the handles given in c are left open.
using Proc::Internals::createProcess_;

// withCreateProcess<M>(c, f): f of the three optional handles and the process handle gives an
// action of M.
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withCreateProcess(Proc::CreateProcess c, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([c = std::move(c), f = std::move(f)](const auto& run) {
        return Proc::withCreateProcess(c, qz::valueResult([&](const auto&... xs) { return run(f(xs...))(); }));
    });
}

} // namespace qz::Ravelo::Process
