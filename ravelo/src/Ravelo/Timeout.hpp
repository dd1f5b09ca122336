#pragma once
// Time-outs of the caller's actions: the runtime's timeout, which interrupts the action with an
// asynchronous exception, so brackets inside it still release what they hold.
#include "Control/Monad/IO/Unlift.hpp"
#include "qz/Timeout.hpp"

#include <utility>

namespace qz::Ravelo::Timeout {

// timeout(us, f): f's result, or nothing when us microseconds pass first.
using qz::timeout;
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto timeout(Int us, MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>([us, act = std::move(act)](const auto& run) { return qz::timeout(us, run(act)); });
}

} // namespace qz::Ravelo::Timeout
