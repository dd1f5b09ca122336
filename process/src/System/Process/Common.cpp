/*
 * Translates between the description of a child and what the launcher works with, and renders
 * descriptions as text. mbFd turns each stream setting into a descriptor number before the launch,
 * and mbPipe turns the pipe ends made by the launch into parent handles. The two sides want
 * opposite modes: descriptors passed to a child are made blocking, and the parent's pipe ends
 * non-blocking.
 */
#include "System/Process/Common.hpp"
#include "System/IO/Internals.hpp"

#include "qz/Utf8.hpp"

#include <cerrno>
#include <fcntl.h>

namespace qz::System::Process::Common {

namespace {
[[noreturn]] void noMatch(const char* field) { recSelError(field); }

void setNonBlocking(const char* op, int fd, bool on) {
    int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0) throwErrno(op);
    // Changes one bit and keeps the rest: O_RDWR | O_NONBLOCK with on false gives O_RDWR. The flag
    // belongs to the open file description, so the change is also seen through duplicated and
    // inherited descriptors.
    int want = on ? fl | O_NONBLOCK : fl & ~O_NONBLOCK;
    if (want != fl && ::fcntl(fd, F_SETFL, want) < 0) throwErrno(op);
}
} // namespace

CPid phdlProcessHandle(const ProcessHandle__& h) {
    if (const auto* o = std::get_if<OpenHandle>(&h)) return o->phdlProcessHandle;
    if (const auto* e = std::get_if<OpenExtHandle>(&h)) return e->phdlProcessHandle;
    noMatch("phdlProcessHandle");
}
CPid phdlJobHandle(const ProcessHandle__& h) {
    if (const auto* e = std::get_if<OpenExtHandle>(&h)) return e->phdlJobHandle;
    noMatch("phdlJobHandle");
}

FD mbFd(const std::string& fun, FD std, const StdStream& s) {
    // The numbers are positions in StdStream: Inherit 0, UseHandle 1, CreatePipe 2, NoStream 3.
    // Reordering the variant would change the meaning here and in its showsPrec without a compile
    // error.
    switch (s.index()) {
    case 0: return std;
    case 2: return -1;
    case 3: return -2;
    default: break;
    }
    const Handle& h = std::get<UseHandle>(s).handle;
    return System::IO::Internals::withOpenHandle(fun.c_str(), h, [&](System::IO::HandleState& st) {
        // The child gets the descriptor as it is; a child that finds its input non-blocking
        // fails on the first read that would wait. The handle copes either way.
        setNonBlocking(fun.c_str(), st.fd, false);
        // The number is used after withOpenHandle has returned, so the caller must keep the handle
        // open until the child has been started.
        return static_cast<FD>(st.fd);
    });
}

std::optional<Handle> mbPipe(const StdStream& s, const FD* cell, IOMode mode) {
    // The cell is read for CreatePipe alone, and must by then hold the descriptor the launcher
    // wrote.
    if (!std::holds_alternative<CreatePipe>(s)) return std::nullopt;
    return pfdToHandle(cell, mode);
}

Handle pfdToHandle(const FD* cell, IOMode mode) { return rawFdToHandle(*cell, mode); }

Handle rawFdToHandle(FD fd, IOMode mode) {
    setNonBlocking("rawFdToHandle", fd, true);
    return System::IO::mkHandleFromFd(fd, System::IO::IODeviceType::Stream, "fd:" + std::to_string(fd), mode,
                                      System::IO::localeEncoding());
}

void rethrowWithPath(const Pathwen& path, const IOException& e) { throw e.withPath(toUtf8(path)); }

} // namespace qz::System::Process::Common

namespace qz {

using namespace System::Process::Common;

void ShowInstance<CmdSpec>::showsPrec(Int d, const CmdSpec& c, String& out) {
    // Constructor application binds at level 10, so an enclosing 11 needs parentheses: d = 11
    // gives (ShellCommand "ls"), d = 0 gives ShellCommand "ls".
    if (d > 10) out.push_back(U'(');
    if (const auto* s = std::get_if<ShellCommand>(&c)) {
        out.append(U"ShellCommand ");
        qz::showsPrec(11, s->command, out);
    } else {
        const auto& r = std::get<RawCommand>(c);
        out.append(U"RawCommand ");
        qz::showsPrec(11, r.program, out);
        out.push_back(U' ');
        qz::showsPrec(11, r.args, out);
    }
    if (d > 10) out.push_back(U')');
}

void ShowInstance<StdStream>::showsPrec(Int d, const StdStream& s, String& out) {
    // The constructors without a field return before the parenthesis test, since a single word
    // never needs them.
    switch (s.index()) {
    case 0: out.append(U"Inherit"); return;
    case 2: out.append(U"CreatePipe"); return;
    case 3: out.append(U"NoStream"); return;
    default: break;
    }
    if (d > 10) out.push_back(U'(');
    out.append(U"UseHandle ");
    qz::showsPrec(11, std::get<UseHandle>(s).handle, out);
    if (d > 10) out.push_back(U')');
}

void ShowInstance<CreateProcess>::showsPrec(Int d, const CreateProcess& c, String& out) {
    // Names and order are written out by hand to match the struct; a field added to CreateProcess
    // does not show until it is added here.
    showRecord(d, U"CreateProcess", out, recordField(U"cmdspec", c.cmdspec), recordField(U"cwd", c.cwd),
               recordField(U"env", c.env), recordField(U"std_in", c.std_in), recordField(U"std_out", c.std_out),
               recordField(U"std_err", c.std_err), recordField(U"close_fds", c.close_fds),
               recordField(U"create_group", c.create_group), recordField(U"delegate_ctlc", c.delegate_ctlc),
               recordField(U"detach_console", c.detach_console),
               recordField(U"create_new_console", c.create_new_console), recordField(U"new_session", c.new_session),
               recordField(U"child_group", c.child_group), recordField(U"child_user", c.child_user),
               recordField(U"use_process_jobs", c.use_process_jobs));
}

} // namespace qz
