#include "System/Pathwen/Posix.hpp"

#include "qz/Exception.hpp"

#include <cstdlib>

namespace qz::System::Pathwen::Posix {

std::vector<Pathwen> getSearchPath() {
    const char* v = std::getenv("PATH");
    if (!v) throw IOException(IOErrorType::NoSuchThing, "getEnv", "no environment variable", std::string("PATH"));
    // The environment holds bytes; each byte stands for the character of the same code.
    Pathwen s;
    for (const char* c = v; *c; ++c) s.push_back(static_cast<unsigned char>(*c));
    return splitSearchPath(s);
}

} // namespace qz::System::Pathwen::Posix
