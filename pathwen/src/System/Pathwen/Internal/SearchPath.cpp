#include "System/Pathwen/Internal/SearchPath.hpp"

#include "qz/Exception.hpp"

#include <cstdlib>

namespace qz::System::Pathwen::Internal {

std::u32string pathVariable() {
    const char* v = std::getenv("PATH");
    if (!v) throw IOException(IOErrorType::NoSuchThing, "getEnv", "no environment variable", std::string("PATH"));
    std::u32string s;
    for (const char* c = v; *c; ++c) s.push_back(static_cast<unsigned char>(*c));
    return s;
}

} // namespace qz::System::Pathwen::Internal
