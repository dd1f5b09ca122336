#pragma once
// The program's environment for code in any unliftable monad: the runtime's arguments, name,
// executable path and variables. withArgs and withProgName set the argument vector or the name
// for as long as an action of the caller's monad runs and put them back however it ends; they
// change process-wide state, seen by every thread meanwhile.
//
// Names, values and arguments are character strings, converted as the directory operations
// convert paths (UTF-8, each byte that is not part of UTF-8 standing as U+DC80..U+DCFF), so a
// variable that names a file can be handed to them unchanged and every byte the system holds
// comes back as itself. A string that cannot be converted fails before anything is changed.
// The byte forms of the operations that take a name stay for callers that hold bytes.
#include "Control/Monad/IO/Unlift.hpp"
#include "System/Environment.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qz::Ravelo::Environment {

namespace Env = qz::System::Environment;
using String = std::u32string;

namespace detail {
std::string encode(const String& s);
String decode(const std::string& bytes);
std::vector<std::string> encodeAll(const std::vector<String>& ss);
} // namespace detail

using Env::getEnv;
using Env::lookupEnv;
using Env::setEnv;
using Env::unsetEnv;
using Env::withProgName;

// A missing variable raises the does-not-exist error "NAME: getEnv: does not exist (no
// environment variable)".
String getEnv(const String& name);
std::optional<String> lookupEnv(const String& name);
// An empty value removes the variable; an empty name or one holding "=" raises the
// invalid-argument error of "setEnv".
void setEnv(const String& name, const String& value);
void unsetEnv(const String& name);
std::vector<std::pair<String, String>> getEnvironment();

std::vector<String> getArgs();
String getProgName();
String getExecutablePath();

template <class F>
decltype(auto) withArgs(const std::vector<String>& args, F&& act) {
    return Env::withArgs(detail::encodeAll(args), std::forward<F>(act));
}
template <class F>
decltype(auto) withProgName(const String& name, F&& act) {
    return Env::withProgName(detail::encode(name), std::forward<F>(act));
}

template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withArgs(std::vector<String> args, MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [args = std::move(args), act = std::move(act)](const auto& run) { return Environment::withArgs(args, run(act)); });
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withProgName(String name, MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [name = std::move(name), act = std::move(act)](const auto& run) { return Environment::withProgName(name, run(act)); });
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withProgName(std::string name, MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [name = std::move(name), act = std::move(act)](const auto& run) { return Env::withProgName(name, run(act)); });
}

} // namespace qz::Ravelo::Environment
