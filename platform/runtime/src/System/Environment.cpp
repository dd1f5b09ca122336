#include "System/Environment.hpp"

#include "qz/Exception.hpp"

#include <cstdlib>

namespace qz::System::Environment {

std::optional<std::string> lookupEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string getEnv(const std::string& name) {
    std::optional<std::string> v = lookupEnv(name);
    if (!v) throw IOException(IOErrorType::NoSuchThing, "getEnv", "no environment variable", name);
    return *v;
}

} // namespace qz::System::Environment
