/*
 * Looks up PATH in the environment and hands its bytes, wrapped as a native POSIX string, to the
 * decoder that yields characters.
 */
#include "System/Pathwen/Internal/SearchPath.hpp"

#include "System/Environment.hpp"
#include "System/OsString/Encoding.hpp"

namespace qz::System::Pathwen::Internal {

std::u32string pathVariable() {
    std::string v = Environment::getEnv("PATH");
    return OsString::Encoding::decodeWithBasePosix(
        OsString::Internal::Types::PosixString{OsString::Internal::Types::ShortByteString(v)});
}

} // namespace qz::System::Pathwen::Internal
