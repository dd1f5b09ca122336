#pragma once
// The program's environment variables, as bytes.
#include <optional>
#include <string>

namespace qz::System::Environment {

// The variable's value; a missing variable raises the does-not-exist error
// "NAME: getEnv: does not exist (no environment variable)".
std::string getEnv(const std::string& name);
// The variable's value, when it is set.
std::optional<std::string> lookupEnv(const std::string& name);

} // namespace qz::System::Environment
