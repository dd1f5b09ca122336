#pragma once
// The program's environment variables, argument vector and name, as bytes. Every read and
// change of the variables and of the argument vector goes through one process-wide lock, so
// that a thread never sees another's change half made; the lock is never destroyed, so
// threads still running at exit find it intact.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qz::System::Environment {

// The variable's value; a missing variable raises the does-not-exist error
// "NAME: getEnv: does not exist (no environment variable)".
std::string getEnv(const std::string& name);
// The variable's value, when it is set.
std::optional<std::string> lookupEnv(const std::string& name);
// Every variable, in the environment's order.
std::vector<std::pair<std::string, std::string>> getEnvironment();
// setEnv name value: an empty value removes the variable. A name that is empty or holds "="
// or a NUL, or a value holding a NUL, raises the invalid-argument error of "setEnv".
void setEnv(const std::string& name, const std::string& value);
// unsetEnv name: removing a missing variable is not an error.
void unsetEnv(const std::string& name);

// The arguments after the program name, as the program received them (or as withArgs set
// them); the program name as the last component of the first argument.
std::vector<std::string> getArgs();
std::string getProgName();
// The absolute path of the running executable.
std::string getExecutablePath();
// Replace the arguments or the program name for the whole process until restored (by the
// scoped forms of the wrapper libraries).
void setArgs(std::vector<std::string> args);
void setProgName(std::string name);

// withArgs args act, withProgName name act: act runs with the changed values, which are put
// back however act ends.
template <class F>
decltype(auto) withArgs(std::vector<std::string> args, F&& act) {
    struct Back {
        std::vector<std::string> old;
        ~Back() { setArgs(std::move(old)); }
    } back{getArgs()};
    setArgs(std::move(args));
    return std::forward<F>(act)();
}
template <class F>
decltype(auto) withProgName(std::string name, F&& act) {
    struct Back {
        std::string old;
        ~Back() { setProgName(std::move(old)); }
    } back{getProgName()};
    setProgName(std::move(name));
    return std::forward<F>(act)();
}

} // namespace qz::System::Environment
