#pragma once
// The descriptor behind a handle, for code that must make system calls on it (fsync, linkat,
// fchmod) while nothing else uses the handle: registering an open descriptor as a handle, and
// running a function on a handle's descriptor with the handle's lock held.
#include "System/IO.hpp"
#include "System/IO/Internals.hpp"
#include "qz/RunAction.hpp"

#include <optional>
#include <string>

namespace qz::System::IO {

// A binary handle over `fd`, which it then owns; the device kind is read from the descriptor.
// On failure the descriptor is closed and the error propagates.
Handle registerDescriptor(int fd, IOMode mode, const std::string& name);

// f(descriptor) with the handle's lock held; the descriptor of a closed handle is not handed
// out (the operation `op` fails with "handle is closed").
template <class F>
auto withHandleDescriptor(const char* op, const Handle& h, F&& f) {
    return Internals::withOpenHandle(op, h, qz::valueResult([&](HandleState& s) -> decltype(auto) { return qz::callAndRun(f, s.fd); }));
}

} // namespace qz::System::IO
