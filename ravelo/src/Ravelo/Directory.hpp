#pragma once
// Directory, environment and process operations for code in any unliftable monad. The direct
// forms are the libraries' own (System::Directory, System::Environment, System::Process); the
// operations that run an action of the caller's monad get their monadic forms here, the rest
// come from lifted<M>. withCurrentDirectory, withArgs and withProgName change process-wide
// state for as long as the action runs and put it back however the action ends.
#include "Control/Monad/IO/Unlift.hpp"
#include "System/Directory.hpp"
#include "System/Environment.hpp"
#include "System/Process.hpp"

namespace qz::Ravelo::Directory {

namespace Dir = qz::System::Directory;
namespace Env = qz::System::Environment;
namespace Proc = qz::System::Process;

template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withCurrentDirectory(Dir::Pathwen dir, MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [dir = std::move(dir), act = std::move(act)](const auto& run) { return Dir::withCurrentDirectory(dir, run(act)); });
}
// findFileWith<M>(p, dirs, name): p gives an action of M with a Bool result.
template <class M, class P>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto findFileWith(P p, std::vector<Dir::Pathwen> dirs, Dir::Pathwen name) {
    return Control::Monad::IO_::Unlift::unlifted<M>([p = std::move(p), dirs = std::move(dirs), name = std::move(name)](const auto& run) {
        return Dir::findFileWith([&](const Dir::Pathwen& c) { return run(p(c))(); }, dirs, name);
    });
}
template <class M, class P>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto findFilesWith(P p, std::vector<Dir::Pathwen> dirs, Dir::Pathwen name) {
    return Control::Monad::IO_::Unlift::unlifted<M>([p = std::move(p), dirs = std::move(dirs), name = std::move(name)](const auto& run) {
        return Dir::findFilesWith([&](const Dir::Pathwen& c) { return run(p(c))(); }, dirs, name);
    });
}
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
// withCreateProcess<M>(c, f): f of the three optional handles and the process handle gives an
// action of M; the process is cleaned up however it ends.
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withCreateProcess(Proc::CreateProcess c, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([c = std::move(c), f = std::move(f)](const auto& run) {
        return Proc::withCreateProcess(c, [&](const auto&... xs) { return run(f(xs...))(); });
    });
}

} // namespace qz::Ravelo::Directory
