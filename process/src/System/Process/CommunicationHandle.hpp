#pragma once
// Extra pipes between a parent and a child program beside the standard streams. The parent
// keeps its end as a handle and passes the child's end as text (show), which the child reads
// back (read) and opens.
//
//   auto [h, ch] = createWeReadTheyWritePipe();
//   createProcess(proc(U"child", {show(ch)}));   // child: openCommunicationHandleWrite(read<...>(arg))
#include "System/Process.hpp"
#include "System/Process/CommunicationHandle/Internal.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace qz::System::Process::CommunicationHandle {

using Internal::CommunicationHandle;
using Internal::closeCommunicationHandle;

inline std::pair<Handle, CommunicationHandle> createWeReadTheyWritePipe() {
    return Internal::createCommunicationPipe(true);
}
inline std::pair<CommunicationHandle, Handle> createTheyReadWeWritePipe() {
    auto [h, ch] = Internal::createCommunicationPipe(false);
    return {ch, h};
}
inline Handle openCommunicationHandleRead(CommunicationHandle ch) { return Internal::useCommunicationHandle(true, ch); }
inline Handle openCommunicationHandleWrite(CommunicationHandle ch) { return Internal::useCommunicationHandle(false, ch); }

namespace detail {
// Closes the child's ends in the parent: plain close, so the running child's ends keep their
// blocking mode.
void closeChildEnds(CommunicationHandle theirRead, CommunicationHandle theirWrite);
} // namespace detail

// Runs the child that mkProg describes given (its read end, its write end); readAction runs on
// the parent's read handle in a forked thread while writeAction writes to the parent's write
// handle (a child that stops reading is no error). Answers the exit code and what readAction
// gave. The child is cleaned up (Process.hpp) when anything raises.
template <class MkProg, class ReadAction, class WriteAction>
auto readCreateProcessWithExitCodeCommunicationHandle(MkProg&& mkProg, ReadAction&& readAction,
                                                      WriteAction&& writeAction) {
    // Either action may be given as a function giving an action: that action is run there.
    using A = std::decay_t<CallAndRunResult<ReadAction&, const Handle&>>;
    auto [theirRead, ourWrite] = createTheyReadWeWritePipe();
    auto [ourRead, theirWrite] = createWeReadTheyWritePipe();
    const CreateProcess c = mkProg(std::pair<CommunicationHandle, CommunicationHandle>{theirRead, theirWrite});
    return withCreateProcess(c, [&](auto&, auto&, auto&, const ProcessHandle& p) {
        detail::closeChildEnds(theirRead, theirWrite);
        auto result = std::make_shared<std::optional<A>>();
        Internals::withForkWait([ourRead, result, readAction] { result->emplace(callAndRun(readAction, ourRead)); },
                                [&](auto wait) {
                                    Internals::ignoreSigPipe([&] { return writeAction(ourWrite); });
                                    Internals::ignoreSigPipe([&] { System::IO::hClose(ourWrite); });
                                    wait();
                                    System::IO::hClose(ourRead);
                                });
        ExitCode e = waitForProcess(p);
        return std::pair<ExitCode, A>{e, std::move(**result)};
    });
}

} // namespace qz::System::Process::CommunicationHandle
