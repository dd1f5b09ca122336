/*
 * Starts child processes, moves data through their pipes and turns their ends into exit codes or
 * exceptions. A description built by proc or shell goes through createProcess_, which gives the
 * optional pipe handles and a ProcessHandle. The reading functions hand these to feedAndCollect
 * and then to waitForProcess, in that order. Waiting and polling share the handle's state cell,
 * its wait lock and its delegation flag. The wait lock is taken before the cell, and the
 * delegation is ended after both have been released.
 */
#include "System/Process.hpp"

#include "runProcess.h"

#include "qz/Utf8.hpp"

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qz::System::Process {

namespace {

using System::IO::hClose;

bool isStandard(const Handle& h) {
    return h == System::IO::stdin() || h == System::IO::stdout() || h == System::IO::stderr();
}
void closeUnlessStandard(const StdStream& s) {
    // get_if gives null for Inherit, CreatePipe and NoStream, so those streams have nothing to
    // close here.
    if (const auto* u = std::get_if<UseHandle>(&s); u && !isStandard(u->handle)) hClose(u->handle);
}
void closeUnlessStandard(const std::optional<Handle>& h) {
    if (h && !isStandard(*h)) hClose(*h);
}

// Takes the description by value, so the caller's copy keeps its own stream settings; whatever
// those were, all three are replaced.
CreateProcess withPipes(CreateProcess c) {
    c.std_in = CreatePipe{};
    c.std_out = CreatePipe{};
    c.std_err = CreatePipe{};
    return c;
}

std::tuple<Handle, Handle, Handle, ProcessHandle> interactive(const std::string& fun, const CreateProcess& c) {
    auto [in, out, err, p] = Internals::createProcess_(fun, withPipes(c));
    // These dereferences rely on withPipes having asked for a pipe on every stream; an empty
    // optional here would be undefined behaviour.
    return {*in, *out, *err, p};
}

// The wait that becomes an interruption point: the child's pidfd is polled beside the wait's
// wake-up descriptor. The child is not reaped here; that happens under the state cell.
void awaitExit(CPid pid) {
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        // The guard closes the pidfd when waitFd is interrupted by an exception as well as on a
        // normal return.
        struct Close {
            int fd;
            ~Close() { ::close(fd); }
        } close{fd};
        // A pidfd becomes readable when its process ends, and stays so while the child is a
        // zombie, so a child that ended before the open does not make this wait hang.
        qz::detail::thread::waitFd(fd, POLLIN, -1);
        return;
    }
    if (errno == ESRCH) return; // gone already: the poll below reports it
    // No pidfds: look without reaping, a few times a second.
    for (;;) {
        // Zeroed on each round because waitid with WNOHANG also returns 0 when no child has ended;
        // a si_pid still 0 is what tells that case apart.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) != 0) {
            if (errno == EINTR) continue;
            // Any other failure, such as ECHILD, ends the waiting without a report; the reap that
            // follows meets it and raises it.
            return;
        }
        if (info.si_pid != 0) return;
        threadDelay(5000);
    }
}

// One reap of the launcher under the state cell: the code when the child has ended (and the
// state is now closed), and whether this call closed it. The wait (called once the child has
// ended, so it does not block) raises every failure, ECHILD included; the poll counts a child
// that is gone as ExitSuccess.
struct Polled {
    std::optional<ExitCode> code;
    // True just for the call that moved the state to ClosedHandle; a later call gets the stored
    // code with false.
    bool fresh = false;
};
enum class Reap { Wait, Poll };
Polled reapUnderCell(const ProcessHandle& p, Reap how) {
    const char* loc = how == Reap::Wait ? "waitForProcess" : "getProcessExitCode";
    // The reap and the change to ClosedHandle happen in one hold of the cell, so another thread
    // sees either a process id not yet reaped here or the final code. A throw in here puts the old
    // state back.
    return modifyProcessHandle(p, [&](const ProcessHandle__& st) -> std::pair<ProcessHandle__, Polled> {
        // Already reaped: the stored code is the answer, and the old process id must not be waited
        // on again, since the system may have given it to another process.
        if (const auto* c = std::get_if<ClosedHandle>(&st)) return {st, Polled{c->code, false}};
        const CPid pid = phdlProcessHandle(st);
        int code = 0, r;
        if (how == Reap::Wait) {
            while ((r = ::waitForProcess(pid, &code)) == -1 && errno == EINTR) {
            }
            if (r == -1) throwErrno(loc);
        } else {
            while ((r = ::getProcessExitCode(pid, &code)) == -1 && errno == EINTR) {
            }
            if (r == -1) throwErrno(loc);
            // Zero means the child is still running: the state goes back as it was and the code
            // stays empty.
            if (r == 0) return {st, Polled{}};
        }
        ExitCode e = System::Exit::exitCodeOf(code);
        return {ClosedHandle{e}, Polled{e, true}};
    });
}

void endIfFresh(const ProcessHandle& p, const Polled& r) {
    // The order of the tests matters: exchange comes last, so a result that is not fresh leaves
    // the flag for whoever must end the delegation. If a wait and abandonProcess race, exchange
    // gives true to one of them and false to the other.
    if (r.fresh && p.mb_delegate_ctlc && p.delegation && p.delegation->exchange(false))
        Posix::endDelegateControlC(*r.code);
}

// Splits a command for exitFailureError. A shell command leaves args untouched, so callers pass an
// empty vector and the message shows the command line alone.
String commandOf(const CmdSpec& c, std::vector<String>& args) {
    if (const auto* s = std::get_if<ShellCommand>(&c)) return s->command;
    const auto& r = std::get<RawCommand>(c);
    args = r.args;
    return r.program;
}

// The close happens even for empty input: a child that reads to the end of its input would
// otherwise never finish. Both steps are guarded because the child may have exited or closed its
// end without reading.
void writeInput(const Handle& in, const String& input) {
    if (!input.empty()) Internals::ignoreSigPipe([&] { System::IO::Strings::hPutStr(in, input); });
    Internals::ignoreSigPipe([&] { hClose(in); });
}

// Reads into one fixed buffer and throws the bytes away, so a talkative child costs no growing
// memory.
void drain(const Handle& h) {
    unsigned char buf[4096];
    while (System::IO::hGetBufSome(h, buf, sizeof buf) > 0) {
    }
}

// Writes the input and closes standard input while one thread reads standard output and
// another standard error (into `errors`, or drained when that is null); then closes both.
void feedAndCollect(const Handle& in, const String& input, const Handle& out, const std::shared_ptr<String>& output,
                    const std::optional<Handle>& err, const std::shared_ptr<String>& errors) {
    // The reader captures the handle and the shared string by value, so both outlive this call's
    // locals if the thread is still running when the call unwinds.
    Internals::withForkWait([out, output] { *output = System::IO::Strings::hGetContents(out); }, [&](auto waitOut) {
        if (!err) {
            writeInput(in, input);
            waitOut();
            hClose(out);
            return;
        }
        const Handle e = *err;
        // Nested so that both readers are started before any input is written. Otherwise a child
        // blocked on a full error pipe would stop reading its input, and the write here would
        // block in turn.
        Internals::withForkWait(
            [e, errors] {
                if (errors) *errors = System::IO::Strings::hGetContents(e);
                else drain(e);
            },
            [&](auto waitErr) {
                writeInput(in, input);
                // Both waits come before the closes, so no handle is closed under a thread still
                // reading it, and the strings are complete when this returns.
                waitOut();
                waitErr();
                hClose(out);
                hClose(e);
            });
    });
}

} // namespace

CreateProcess proc(Pathwen program, std::vector<String> args) {
    return CreateProcess{RawCommand{std::move(program), std::move(args)}};
}
CreateProcess shell(String command) { return CreateProcess{ShellCommand{std::move(command)}}; }

LaunchResult createProcess(const CreateProcess& c) {
    LaunchResult r = Internals::createProcess_("createProcess", c);
    // Reached only when the launch succeeded. The child has its own descriptors by now; a write
    // end left open in the parent would keep the reader of that pipe from ever seeing its end.
    closeUnlessStandard(c.std_in);
    closeUnlessStandard(c.std_out);
    closeUnlessStandard(c.std_err);
    return r;
}

void detail::abandonProcess(const ProcessHandle& p) {
    // The delegation is ended here, before the thread starts, so the caller gets its Ctrl-C
    // handling back without waiting for the child to end.
    if (p.mb_delegate_ctlc && p.delegation && p.delegation->exchange(false)) Posix::stopDelegateControlC();
    ProcessHandle quiet = p;
    // With the flag off in this copy, endIfFresh does nothing after the background wait; the copy
    // still shares the state and the locks with the original.
    quiet.mb_delegate_ctlc = false;
    forkIO([quiet] {
        try {
            waitForProcess(quiet);
        } catch (...) {
            // Nobody is left to hear how the child ended.
        }
    });
}

void cleanupProcess(const std::optional<Handle>& in, const std::optional<Handle>& out,
                    const std::optional<Handle>& err, const ProcessHandle& p) {
    // This asks the child to end but does not wait for it; a child that takes its time is reaped
    // later by the thread abandonProcess starts.
    terminateProcess(p);
    if (in) Internals::ignoreSigPipe([&] { hClose(*in); });
    if (out) hClose(*out);
    if (err) hClose(*err);
    detail::abandonProcess(p);
}

// Unlike createProcess, this leaves the caller's UseHandle handles open in the parent.
LaunchResult detail::createForRun(const std::string& fun, const CreateProcess& c) {
    return Internals::createProcess_(fun, c);
}

ProcessHandle spawnProcess(const Pathwen& program, const std::vector<String>& args) {
    return std::get<3>(Internals::createProcess_("spawnProcess", proc(program, args)));
}
ProcessHandle spawnCommand(const String& command) {
    return std::get<3>(Internals::createProcess_("spawnCommand", shell(command)));
}
ProcessHandle runCommand(const String& command) {
    return std::get<3>(Internals::createProcess_("runCommand", shell(command)));
}

ProcessHandle runProcess(const Pathwen& program, const std::vector<String>& args, std::optional<Pathwen> cwd,
                         std::optional<std::vector<std::pair<String, String>>> env, std::optional<Handle> in,
                         std::optional<Handle> out, std::optional<Handle> err) {
    auto mbToStd = [](const std::optional<Handle>& h) -> StdStream {
        if (h) return UseHandle{*h};
        return Inherit{};
    };
    CreateProcess c = proc(program, args);
    c.cwd = std::move(cwd);
    c.env = std::move(env);
    c.std_in = mbToStd(in);
    c.std_out = mbToStd(out);
    c.std_err = mbToStd(err);
    ProcessHandle p = std::get<3>(Internals::createProcess_("runProcess", c));
    closeUnlessStandard(in);
    closeUnlessStandard(out);
    closeUnlessStandard(err);
    return p;
}

std::tuple<Handle, Handle, Handle, ProcessHandle> runInteractiveProcess(
    const Pathwen& program, const std::vector<String>& args, std::optional<Pathwen> cwd,
    std::optional<std::vector<std::pair<String, String>>> env) {
    CreateProcess c = proc(program, args);
    c.cwd = std::move(cwd);
    c.env = std::move(env);
    return interactive("runInteractiveProcess", c);
}
std::tuple<Handle, Handle, Handle, ProcessHandle> runInteractiveCommand(const String& command) {
    return interactive("runInteractiveCommand", shell(command));
}

// For fun "callProcess", cmd ls, the single argument -l and code 2 the text is: callProcess: ls
// "-l" (exit 2). The arguments go through showsPrec and are quoted, while the command is appended
// as it is.
IOException exitFailureError(const std::string& fun, const String& cmd, const std::vector<String>& args, Int code) {
    String loc = fromUtf8(fun) + U": " + cmd;
    for (const String& a : args) {
        loc.push_back(U' ');
        qz::showsPrec(0, a, loc);
    }
    loc.append(U" (exit ");
    qz::showsPrec(0, code, loc);
    loc.push_back(U')');
    return IOException(IOErrorType::OtherError, toUtf8(loc), "");
}

namespace {
void callWith(const std::string& fun, CreateProcess c) {
    c.delegate_ctlc = true;
    ExitCode e = withCreateProcessOnError(fun, c, [](auto&, auto&, auto&, const ProcessHandle& p) {
        return waitForProcess(p);
    });
    // Checked outside withCreateProcessOnError: the child is already reaped, so a failing exit
    // code raises without running the clean-up.
    if (const auto* f = std::get_if<System::Exit::ExitFailure>(&e)) {
        std::vector<String> args;
        String cmd = commandOf(c.cmdspec, args);
        throw exitFailureError(fun, cmd, args, f->code);
    }
}

// Gives a failing exit code back as a value, where callWith raises it. On an interruption the
// child is not terminated, just left to the background reaper.
ExitCode systemWith(const std::string& fun, CreateProcess c) {
    c.delegate_ctlc = true;
    ProcessHandle p = std::get<3>(Internals::createProcess_(fun, c));
    try {
        return waitForProcess(p);
    } catch (...) {
        // Interrupted: the child is not left a zombie, nor SIGINT ignored for good.
        detail::abandonProcess(p);
        throw;
    }
}
} // namespace

void callProcess(const Pathwen& program, const std::vector<String>& args) { callWith("callProcess", proc(program, args)); }
void callCommand(const String& command) { callWith("callCommand", shell(command)); }

ExitCode system(const String& command) {
    if (command.empty()) throw IOException(IOErrorType::InvalidArgument, "system", "null command");
    return systemWith("system", shell(command));
}
ExitCode rawSystem(const Pathwen& program, const std::vector<String>& args) {
    return systemWith("rawSystem", proc(program, args));
}

String showCommandForUser(const Pathwen& program, const std::vector<String>& args) {
    String out = Posix::translateInternal(program);
    for (const String& a : args) {
        out.push_back(U' ');
        out.append(Posix::translateInternal(a));
    }
    return out;
}

String readCreateProcess(const CreateProcess& c0, const String& input) {
    CreateProcess c = c0;
    // Input and output are forced to pipes; standard error stays as the caller set it, so mbErr
    // may be empty.
    c.std_in = CreatePipe{};
    c.std_out = CreatePipe{};
    const char* fun = "readCreateProcess";
    return withCreateProcessOnError(fun, c, [&](auto& mbIn, auto& mbOut, auto& mbErr, const ProcessHandle& p) {
        if (!mbIn) error("readCreateProcess: Failed to get a stdin handle.");
        if (!mbOut) error("readCreateProcess: Failed to get a stdout handle.");
        auto output = std::make_shared<String>();
        // Nobody reads a standard error piped here: it is drained, or a child that fills it stops.
        feedAndCollect(*mbIn, input, *mbOut, output, mbErr, nullptr);
        // The wait follows the reading: a child blocked on a full pipe would never end if it were
        // waited for first.
        ExitCode e = waitForProcess(p);
        if (const auto* f = std::get_if<System::Exit::ExitFailure>(&e)) {
            std::vector<String> args;
            String cmd = commandOf(c.cmdspec, args);
            // Raised inside the body, so cleanupProcess runs too; terminateProcess then finds
            // ClosedHandle and sends no signal.
            throw exitFailureError(fun, cmd, args, f->code);
        }
        return std::move(*output);
    });
}

String readProcess(const Pathwen& program, const std::vector<String>& args, const String& input) {
    return readCreateProcess(proc(program, args), input);
}

// A failing exit code is part of the result here, not an exception, and both outputs are returned
// along with it.
std::tuple<ExitCode, String, String> readCreateProcessWithExitCode(const CreateProcess& c, const String& input) {
    return withCreateProcessOnError("readCreateProcessWithExitCode", withPipes(c),
                                    [&](auto& mbIn, auto& mbOut, auto& mbErr, const ProcessHandle& p) {
        if (!mbIn) error("readCreateProcessWithExitCode: Failed to get a stdin handle.");
        if (!mbOut) error("readCreateProcessWithExitCode: Failed to get a stdout handle.");
        if (!mbErr) error("readCreateProcessWithExitCode: Failed to get a stderr handle.");
        auto output = std::make_shared<String>(), errors = std::make_shared<String>();
        feedAndCollect(*mbIn, input, *mbOut, output, mbErr, errors);
        ExitCode e = waitForProcess(p);
        return std::tuple<ExitCode, String, String>{e, std::move(*output), std::move(*errors)};
    });
}

std::tuple<ExitCode, String, String> readProcessWithExitCode(const Pathwen& program, const std::vector<String>& args,
                                                              const String& input) {
    return readCreateProcessWithExitCode(proc(program, args), input);
}

ExitCode waitForProcess(const ProcessHandle& p) {
    // Masked so that no interruption can fall between taking the lock and building the guard that
    // gives it back; restore lets the wait itself be interrupted.
    Polled r = mask([&](const Restore& restore) {
        p.waitpidLock.take();
        struct Give {
            const ProcessHandle& p;
            ~Give() { p.waitpidLock.put(Unit{}); }
        } give{p};
        return restore([&]() -> Polled {
            // Read again under the lock: if threads A and B both wait and A reaps code 3, B gets
            // the lock afterwards, finds ClosedHandle and returns 3 without touching the process
            // id.
            const ProcessHandle__ st = p.phandle.read();
            if (const auto* c = std::get_if<ClosedHandle>(&st)) return Polled{c->code, false};
            if (std::holds_alternative<OpenExtHandle>(st)) return Polled{System::Exit::ExitFailure{-1}, false};
            // Blocks with the wait lock held but the cell free, so terminateProcess and getPid
            // still work from other threads meanwhile.
            awaitExit(std::get<OpenHandle>(st).phdlProcessHandle);
            return reapUnderCell(p, Reap::Wait);
        });
    });
    endIfFresh(p, r);
    // Every path above either set the code or raised, so the optional is never empty here.
    return *r.code;
}

std::optional<ExitCode> getProcessExitCode(const ProcessHandle& p) {
    Polled r = mask([&](const Restore& restore) -> Polled {
        // An empty result means running or unknown: when another thread holds the lock in a wait,
        // this returns at once instead of blocking.
        if (!p.waitpidLock.tryTake()) return Polled{};
        struct Give {
            const ProcessHandle& p;
            ~Give() { p.waitpidLock.put(Unit{}); }
        } give{p};
        return restore([&] { return reapUnderCell(p, Reap::Poll); });
    });
    endIfFresh(p, r);
    return r.code;
}

void terminateProcess(const ProcessHandle& p) {
    // The cell is held while the signal is sent, so no reap through this handle can free the
    // process id in between. With ClosedHandle nothing happens.
    withProcessHandle(p, [](const ProcessHandle__& st) {
        if (std::holds_alternative<OpenExtHandle>(st)) error("terminateProcess with OpenExtHandle should not happen on POSIX.");
        if (const auto* o = std::get_if<OpenHandle>(&st)) ::terminateProcess(o->phdlProcessHandle);
    });
}

// A snapshot: the child may be reaped right after the read, so the id can be out of date by the
// time the caller uses it.
std::optional<CPid> getPid(const ProcessHandle& p) {
    const ProcessHandle__ st = p.phandle.read();
    if (const auto* o = std::get_if<OpenHandle>(&st)) return o->phdlProcessHandle;
    return std::nullopt;
}

CPid getCurrentPid() { return static_cast<CPid>(::getpid()); }

} // namespace qz::System::Process
