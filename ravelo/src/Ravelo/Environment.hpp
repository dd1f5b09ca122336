#pragma once
// The program's environment for code in any unliftable monad: the runtime's arguments, name,
// executable path and variables. withArgs and withProgName set the argument vector or the name
// for as long as an action of the caller's monad runs and put them back however it ends; they
// change process-wide state, seen by every thread meanwhile.
#include "Control/Monad/IO/Unlift.hpp"
#include "System/Environment.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qz::Ravelo::Environment {

namespace Env = qz::System::Environment;

using Env::getArgs;
using Env::getEnv;
using Env::getEnvironment;
using Env::getExecutablePath;
using Env::getProgName;
using Env::lookupEnv;
using Env::setEnv;
using Env::unsetEnv;
using Env::withArgs;
using Env::withProgName;

template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withArgs(std::vector<std::string> args, MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [args = std::move(args), act = std::move(act)](const auto& run) { return Env::withArgs(args, run(act)); });
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withProgName(std::string name, MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [name = std::move(name), act = std::move(act)](const auto& run) { return Env::withProgName(name, run(act)); });
}

} // namespace qz::Ravelo::Environment
