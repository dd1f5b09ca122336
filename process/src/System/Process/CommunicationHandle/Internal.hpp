#pragma once
// A descriptor handed from a parent to a child program as text, and the handles each side
// opens on it. The parent's end of a communication pipe closes on exec; the child's end is
// inherited by every program started while it is open in the parent.
#include "Data/Typeable.hpp"
#include "System/IO.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <functional>
#include <utility>

namespace qz::System::Process::CommunicationHandle::Internal {

using System::IO::Handle;

struct CommunicationHandle {
    Int32 fd;
    friend bool operator==(const CommunicationHandle&, const CommunicationHandle&) = default;
    friend auto operator<=>(const CommunicationHandle&, const CommunicationHandle&) = default;
};

// A handle named "<file descriptor: N>" on the descriptor, in the mode its access flags give,
// binary, non-blocking; dropping it leaves the descriptor open.
Handle useCommunicationHandle(bool wantToRead, CommunicationHandle ch);
// A pipe: `parentReads` keeps the read end for the parent (close-on-exec) and gives the child
// the write end; otherwise the other way round.
std::pair<Handle, CommunicationHandle> createCommunicationPipe(bool parentReads);
// The common step in its general form: `order` maps the pipe's (read end, write end) to (the
// parent's end, the child's end); the flag is not used on POSIX.
std::pair<Handle, CommunicationHandle>
createCommunicationPipe(const std::function<std::pair<Int32, Int32>(std::pair<Int32, Int32>)>& order, bool);
void closeCommunicationHandle(CommunicationHandle ch);

// The runtime's representations of the type and of its constructor used as a type
// ('CommunicationHandle, whose kind is the constructor's type), package "process".
const Data::Typeable::TyCon& communicationHandleTyCon();
const Data::Typeable::TyCon& communicationHandleConTyCon();

} // namespace qz::System::Process::CommunicationHandle::Internal

template <>
struct qz::Data::Typeable::TypeableInstance<qz::System::Process::CommunicationHandle::Internal::CommunicationHandle> {
    static SomeTypeRep typeRep() {
        return mkTrCon(qz::System::Process::CommunicationHandle::Internal::communicationHandleTyCon(), {});
    }
};

namespace qz {
// The descriptor number as a number is shown and read: "7", "(-1)" above precedence 6.
template <>
struct ShowInstance<System::Process::CommunicationHandle::Internal::CommunicationHandle>
    : ShowDefaults<System::Process::CommunicationHandle::Internal::CommunicationHandle> {
    static void showsPrec(Int d, const System::Process::CommunicationHandle::Internal::CommunicationHandle& c,
                          String& out) {
        qz::showsPrec(d, c.fd, out);
    }
};
template <>
struct ReadInstance<System::Process::CommunicationHandle::Internal::CommunicationHandle>
    : ReadDefaults<System::Process::CommunicationHandle::Internal::CommunicationHandle> {
    static ReadS<System::Process::CommunicationHandle::Internal::CommunicationHandle> readsPrec(Int d,
                                                                                              std::u32string_view s) {
        ReadS<System::Process::CommunicationHandle::Internal::CommunicationHandle> out;
        for (auto& [n, rest] : ReadInstance<Int32>::readsPrec(d, s)) out.push_back({{n}, rest});
        return out;
    }
};
} // namespace qz
