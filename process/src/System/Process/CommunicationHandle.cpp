/*
 * Makes pipes between a parent and a child and wraps descriptors as non-blocking stream handles.
 * Both ways of creating a pipe meet in one general step, where a callback picks the parent's end;
 * that end comes back as a handle, the other as a bare descriptor still in blocking mode. Once the
 * child runs, the parent closes its own copies of the child's ends.
 */
#include "System/Process/CommunicationHandle.hpp"

#include "qz/Exception.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace qz::System::Process::CommunicationHandle {

namespace Internal {

Handle useCommunicationHandle(bool, CommunicationHandle ch) {
    // The mode comes from the descriptor itself, so the bool argument has no effect here.
    const System::IO::IOMode mode = System::IO::fdGetMode(ch.fd);
    const int fl = ::fcntl(ch.fd, F_GETFL);
    if (fl < 0 || ::fcntl(ch.fd, F_SETFL, fl | O_NONBLOCK) < 0) throwErrno("setNonBlockingMode");
    return System::IO::mkHandleFromFd(ch.fd, System::IO::IODeviceType::Stream,
                                      "<file descriptor: " + std::to_string(ch.fd) + ">", mode, nullptr, false);
}

std::pair<Handle, CommunicationHandle>
createCommunicationPipe(const std::function<std::pair<Int32, Int32>(std::pair<Int32, Int32>)>& order, bool) {
    int p[2];
    if (::pipe(p) != 0) throwErrno("createPipe");
    const auto [ours, theirs] = order({p[0], p[1]});
    // Only the parent's end gets the flag; the child's end must survive exec to be usable there.
    const int fl = ::fcntl(ours, F_GETFD);
    if (fl < 0 || ::fcntl(ours, F_SETFD, fl | FD_CLOEXEC) < 0) throwErrno("setFdOption");
    return {useCommunicationHandle(true, CommunicationHandle{ours}), CommunicationHandle{theirs}};
}

std::pair<Handle, CommunicationHandle> createCommunicationPipe(bool parentReads) {
    if (parentReads) return createCommunicationPipe([](std::pair<Int32, Int32> rw) { return rw; }, true);
    // With a pipe of read end 5 and write end 6, the swap gives ours = 6 and theirs = 5.
    return createCommunicationPipe(
        [](std::pair<Int32, Int32> rw) { return std::pair<Int32, Int32>{rw.second, rw.first}; }, false);
}

namespace {
constexpr const char32_t* module = U"System.Process.CommunicationHandle.Internal";
}

const Data::Typeable::TyCon& communicationHandleTyCon() {
    static const Data::Typeable::TyCon c = Data::Typeable::mkTyCon(U"process", module, U"CommunicationHandle", 0, {});
    return c;
}
// The descriptor is held as a 32-bit C integer.
const Data::Typeable::TyCon& communicationHandleConTyCon() {
    using namespace Data::Typeable;
    static const TyCon c =
        mkTyCon(U"process", module, U"'CommunicationHandle", 0,
                KindRepFun{KindRepTyConApp{TyCons::Int32(), {}}, KindRepTyConApp{communicationHandleTyCon(), {}}});
    return c;
}

void closeCommunicationHandle(CommunicationHandle ch) {
    // EINTR counts as closed: on Linux the descriptor is already released then, and a retry could
    // close a number reused by another thread.
    if (::close(ch.fd) != 0 && errno != EINTR) throwErrno("hClose");
}

} // namespace Internal

void detail::closeChildEnds(CommunicationHandle theirRead, CommunicationHandle theirWrite) {
    // While the parent holds a copy of this write end, its reader never sees end of file, even
    // after the child exits.
    closeCommunicationHandle(theirWrite);
    closeCommunicationHandle(theirRead);
}

} // namespace qz::System::Process::CommunicationHandle
