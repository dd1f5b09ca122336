/*
 * Forwards launches to the POSIX back end and flattens the result record into a tuple, with one
 * entry point that may first adjust the description.
 */
#include "System/Process/Internals.hpp"

namespace qz::System::Process::Internals {

LaunchResult createProcess_(const std::string& fun, const CreateProcess& c) {
    return unwrapHandles(createProcess_Internal(fun, c));
}

LaunchResult runGenProcess_(const std::string& fun, const CreateProcess& c, std::optional<long> sigint,
                            std::optional<long> sigquit) {
    if (sigint && sigquit && Posix::isDefaultSignal(*sigint) && *sigquit == *sigint) {
        // The caller's description is const, so the flag goes on a copy.
        CreateProcess d = c;
        d.delegate_ctlc = true;
        return createProcess_(fun, d);
    }
    return createProcess_(fun, c);
}

} // namespace qz::System::Process::Internals
