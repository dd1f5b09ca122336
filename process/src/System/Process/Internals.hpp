#pragma once
// The names under which the rest of the library (and the unlifted toolkit) reaches the POSIX
// back end, and the combinators the output readers are built from: a second action run in a
// forked thread and waited for (withForkWait), and broken-pipe errors silenced
// (ignoreSigPipe).
#include "System/Process/Posix.hpp"
#include "qz/RunAction.hpp"
#include "qz/SomeExceptionValue.hpp"
#include "qz/Thread.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qz::System::Process::Internals {

using Common::CreateProcess, Common::FD, Common::Handle, Common::ProcRetHandles,
      Common::ProcessHandle;
using Posix::createProcess_Internal;
using Posix::interruptProcessGroupOfInternal;

using LaunchResult = std::tuple<std::optional<Handle>, std::optional<Handle>, std::optional<Handle>, ProcessHandle>;

inline LaunchResult unwrapHandles(const ProcRetHandles& r) {
    return {r.hStdInput, r.hStdOutput, r.hStdError, r.procHandle};
}
LaunchResult createProcess_(const std::string& fun, const CreateProcess& c);
// Launches with delegate_ctlc set when both signals are given and both are the default marker.
LaunchResult runGenProcess_(const std::string& fun, const CreateProcess& c, std::optional<long> sigint,
                            std::optional<long> sigquit);

// Runs f (and the action it gives, if it gives one); an input/output error of type
// ResourceVanished with errno EPIPE is swallowed.
template <class F>
void ignoreSigPipe(F&& f) {
    try {
        (void)callAndRun(std::forward<F>(f));
    } catch (const IOException& e) {
        if (e.type() != IOErrorType::ResourceVanished || e.errnum() != std::optional<int>(EPIPE)) throw;
    }
}

// withForkWait background body: runs background in a forked thread while body runs with the
// action that waits for it (and raises what background raised). An action either of them
// gives is run there too. If body raises, the forked thread is killed. The thread holds its own copy of background, so what it touches stays
// alive however long it takes to stop.
template <class B, class M>
auto withForkWait(B&& background, M&& body) {
    using Done = MVar<std::optional<SomeExceptionValue>>;
    Done done;
    return mask([&](const Restore& restore) {
        ThreadId tid = forkIO([done, restore, bg = std::decay_t<B>(std::forward<B>(background))]() mutable {
            try {
                restore([&bg] { (void)callAndRun(bg); });
                done.put(std::nullopt);
            } catch (...) {
                done.put(SomeExceptionValue::current());
            }
        });
        auto wait = [done] {
            std::optional<SomeExceptionValue> e = done.take();
            if (e) e->rethrow();
        };
        try {
            return restore([&] { return callAndRun(body, wait); });
        } catch (...) {
            killThread(tid);
            throw;
        }
    });
}

inline std::pair<Handle, Handle> createPipe() { return Posix::createPipeInternal(); }
inline std::pair<FD, FD> createPipeFd() { return Posix::createPipeInternalFd(); }
inline void interruptProcessGroupOf(const ProcessHandle& p) { interruptProcessGroupOfInternal(p); }
inline String translate(std::u32string_view s) { return Posix::translateInternal(s); }

} // namespace qz::System::Process::Internals
