/*
 * Turns a process description into one call of the C launcher and wraps the resulting pid and pipe
 * ends as handles. Strings are encoded and checked first, then descriptors are chosen, then Ctrl-C
 * delegation begins, and only then does the launch run under its lock; a failed launch undoes the
 * delegation. Delegation is a mutex-guarded count shared by the whole process, so each successful
 * start needs one matching stop. Pipe creation, shell quoting and interrupting a child's group
 * stand beside this path.
 */
#include "System/Process/Posix.hpp"

#include "runProcess.h"

#include "Data/Char.hpp"
#include "System/OsString/Encoding.hpp"
#include "qz/Utf8.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace qz::System::Process::Posix {

namespace {

// What a launch hands to C: NUL-terminated byte strings and the arrays pointing into them.
// s encoded as a file path; one holding a NUL character is refused.
std::string cStringOf(const char* fun, const char* what, std::u32string_view s) {
    std::string b(System::OsString::Encoding::encodeWithBasePosix(s).getPosixString.view());
    // The search runs on the encoded bytes, because C would silently cut the string at the first
    // NUL.
    if (b.find('\0') != std::string::npos)
        throw IOException(IOErrorType::InvalidArgument, fun, std::string("embedded NUL in ") + what);
    return b;
}

// Owns the launch strings in one list: program and arguments first, then the directory if given,
// then the environment. Addresses may be taken only after the last add, since growing the vector
// can move the strings and, for short ones, their characters too.
class CStrings {
public:
    void add(const char* fun, const char* what, std::u32string_view s) { strings_.push_back(cStringOf(fun, what, s)); }
    // Gives the addresses from index `from` to the end plus a closing null; with 6 strings and
    // from = 4 that is 3 entries.
    std::vector<char*> pointers(std::size_t from) {
        std::vector<char*> p;
        p.reserve(strings_.size() - from + 1);
        for (std::size_t i = from; i < strings_.size(); ++i) p.push_back(strings_[i].data());
        p.push_back(nullptr);
        return p;
    }
    std::size_t size() const { return strings_.size(); }
    char* at(std::size_t i) { return strings_[i].data(); }

private:
    std::vector<std::string> strings_;
};

// The saved actions are meaningful only while count is above zero; m guards all the fields.
struct Delegation {
    std::mutex m;
    Int count = 0;
    struct sigaction savedInt {}, savedQuit{};
};
Delegation& delegation() {
    static Delegation d;
    return d;
}

void installIgnore(int sig, struct sigaction* old) {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    if (::sigaction(sig, &ign, old) != 0) throwErrno("installHandler");
}

std::mutex& launchLock() {
    static std::mutex m;
    return m;
}

} // namespace

void startDelegateControlC() {
    Delegation& d = delegation();
    std::lock_guard g(d.m);
    // Only the first delegation touches the handlers. For two overlapping children the count goes
    // 0, 1, 2, 1, 0, and the saved actions return on the last step; saving again at 1 would record
    // the ignore setting as the original.
    if (d.count == 0) {
        struct sigaction i {}, q{};
        installIgnore(SIGINT, &i);
        try {
            installIgnore(SIGQUIT, &q);
        } catch (...) {
            ::sigaction(SIGINT, &i, nullptr);
            throw;
        }
        // Stored only after both installs worked, so a failure leaves the shared state as it was.
        d.savedInt = i;
        d.savedQuit = q;
    }
    ++d.count;
}

void stopDelegateControlC() {
    Delegation& d = delegation();
    std::lock_guard g(d.m);
    // A stop without a matching start does nothing, which keeps the count from going negative.
    if (d.count == 0) return;
    if (d.count == 1) {
        // A failure here throws before the decrement, so the delegation still counts as active.
        if (::sigaction(SIGINT, &d.savedInt, nullptr) != 0) throwErrno("installHandler");
        if (::sigaction(SIGQUIT, &d.savedQuit, nullptr) != 0) throwErrno("installHandler");
    }
    --d.count;
}

void endDelegateControlC(const ExitCode& code) {
    // Runs before the exit code is examined, so the delegation has already ended when
    // UserInterrupt is thrown.
    stopDelegateControlC();
    if (const auto* f = std::get_if<System::Exit::ExitFailure>(&code)) {
        // Death by a signal appears as a negative code: ExitFailure(-2) gives 2, which is SIGINT,
        // while an ordinary exit code 2 gives -2 and matches nothing.
        const Int32 sig = static_cast<Int32>(-f->code);
        if (sig == SIGINT || sig == SIGQUIT) throw UserInterrupt();
    }
}

String translateInternal(std::u32string_view s) {
    // An empty word needs explicit quotes, or the shell would drop it.
    if (s.empty()) return U"''";
    bool plain = true;
    for (Char c : s)
        if (!Data::Char::isAlphaNum(c) && std::u32string_view(U"-_.,/").find(c) == std::u32string_view::npos) {
            plain = false;
            break;
        }
    if (plain) return String(s);
    String out = U"'";
    for (Char c : s) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added, and the quoting reopened: it's becomes 'it'\''s'.
        if (c == U'\'') out.append(U"'\\''");
        else out.push_back(c);
    }
    out.push_back(U'\'');
    return out;
}

ProcessHandle mkProcessHandle(CPid pid, bool delegating) {
    return ProcessHandle{MVar<ProcessHandle__>(OpenHandle{pid}), delegating, MVar<Unit>(Unit{}),
                         std::make_shared<std::atomic<bool>>(delegating)};
}

ProcRetHandles createProcess_Internal(const std::string& fun, const CreateProcess& c) {
    const auto* shellCmd = std::get_if<ShellCommand>(&c.cmdspec);
    const Pathwen program = shellCmd ? Pathwen(U"/bin/sh") : std::get<RawCommand>(c.cmdspec).program;
    return withPathwenException(program, [&] {
        const char* f = fun.c_str();
        CStrings s;
        s.add(f, "program", program);
        if (shellCmd) {
            s.add(f, "argument", U"-c");
            s.add(f, "argument", shellCmd->command);
        } else {
            for (const String& a : std::get<RawCommand>(c.cmdspec).args) s.add(f, "argument", a);
        }
        // Marks where the arguments end. For a shell command with a directory and two variables,
        // argc is 3, cwdAt 3, envAt 4 and the list holds 6 strings.
        const std::size_t argc = s.size();
        std::optional<std::size_t> cwdAt;
        if (c.cwd) {
            cwdAt = s.size();
            s.add(f, "working directory", *c.cwd);
        }
        const std::size_t envAt = s.size();
        if (c.env)
            for (const auto& [name, value] : *c.env) s.add(f, "environment", name + U"=" + value);
        std::vector<char*> argv = s.pointers(0);
        // pointers(0) also covers the directory and environment, so the array is cut back to the
        // arguments and terminated again.
        argv.resize(argc);
        argv.push_back(nullptr);
        std::vector<char*> envp;
        // An environment that is given but empty yields an array holding just the null, so the
        // child gets no variables; without one, the launcher receives a null pointer instead.
        if (c.env) envp = s.pointers(envAt);
        const char* dir = cwdAt ? s.at(*cwdAt) : nullptr;

        const FD fdin = mbFd(fun, fd_stdin, c.std_in);
        const FD fdout = mbFd(fun, fd_stdout, c.std_out);
        const FD fderr = mbFd(fun, fd_stderr, c.std_err);
        // Comes after every step that can refuse the description, so an exception there leaves no
        // delegation behind.
        if (c.delegate_ctlc) startDelegateControlC();
        const int flags = (c.close_fds ? RUN_PROCESS_IN_CLOSE_FDS : 0) | (c.create_group ? RUN_PROCESS_IN_NEW_GROUP : 0) |
                          (c.detach_console ? RUN_PROCESS_DETACHED : 0) | (c.new_session ? RUN_PROCESS_NEW_SESSION : 0) |
                          (c.create_new_console ? RUN_PROCESS_NEW_CONSOLE : 0) |
                          (c.delegate_ctlc ? RESET_INT_QUIT_HANDLERS : 0);
        // The fallback 0 never reaches the launcher as an id: the pointer passed below is null
        // unless a group was given, and likewise for the user.
        const gid_t gid = c.child_group.value_or(0);
        const uid_t uid = c.child_user.value_or(0);
        FD cells[3] = {-1, -1, -1};
        const char* failed = nullptr;
        pid_t pid;
        int err;
        {
            std::lock_guard g(launchLock());
            pid = ::runInteractiveProcess(argv.data(), dir, c.env ? envp.data() : nullptr, fdin, fdout, fderr, &cells[0],
                                        &cells[1], &cells[2], c.child_group ? &gid : nullptr,
                                        c.child_user ? &uid : nullptr, flags, &failed);
            // Saved at once, because later calls such as the sigaction in stopDelegateControlC may
            // overwrite errno.
            err = errno;
        }
        if (pid == -1) {
            if (c.delegate_ctlc) stopDelegateControlC();
            throw IOException::fromErrno(fun + ": " + (failed ? failed : ""), err);
        }
        // Modes are from the parent's side: it writes to the child's input and reads its output
        // and errors.
        ProcRetHandles r{mbPipe(c.std_in, &cells[0], IOMode::WriteMode), mbPipe(c.std_out, &cells[1], IOMode::ReadMode),
                         mbPipe(c.std_err, &cells[2], IOMode::ReadMode), mkProcessHandle(pid, c.delegate_ctlc)};
        return r;
    });
}

std::pair<FD, FD> createPipeInternalFd() {
    int p[2];
    // pipe2 sets close-on-exec in the same step, so a fork in another thread cannot inherit the
    // ends before the flag is on.
    if (::pipe2(p, O_CLOEXEC) != 0) throwErrno("createPipe");
    return {p[0], p[1]};
}

std::pair<Handle, Handle> createPipeInternal() {
    auto [r, w] = createPipeInternalFd();
    using System::IO::IODeviceType;
    return {System::IO::fdToHandle_(r, IODeviceType::Stream, false, "<pipe>", IOMode::ReadMode, false),
            System::IO::fdToHandle_(w, IODeviceType::Stream, false, "<pipe>", IOMode::WriteMode, false)};
}

void interruptProcessGroupOfInternal(const ProcessHandle& p) {
    withProcessHandle(p, [](const ProcessHandle__& h) {
        const auto* o = std::get_if<OpenHandle>(&h);
        if (!o) return;
        // The signal reaches the whole group, including this process if the child was left in the
        // parent's group.
        pid_t pgid = ::getpgid(o->phdlProcessHandle);
        if (pgid < 0) throwErrno("getProcessGroupIDOf");
        if (::killpg(pgid, SIGINT) != 0) throwErrno("signalProcessGroup");
    });
}

detail::CEnvironment::CEnvironment(const std::vector<std::pair<String, String>>& pairs) {
    strings_.reserve(pairs.size());
    for (const auto& [name, value] : pairs) strings_.push_back(cStringOf("withCEnvironment", "environment", name + U"=" + value));
    pointers_.reserve(strings_.size() + 1);
    // Starts only once strings_ is complete, as the pointers refer into its elements. No pairs
    // give an array with just the null.
    for (std::string& e : strings_) pointers_.push_back(e.data());
    pointers_.push_back(nullptr);
}

} // namespace qz::System::Process::Posix
