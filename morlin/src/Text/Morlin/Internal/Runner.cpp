/*
 * Turns a path's raw bytes into the source name that parseFile passes to the run.
 */
#include "Text/Morlin/Internal/Runner.hpp"

#include "System/OsString/Encoding.hpp"

namespace qz::Text::Morlin::Internal {

String sourceName(const std::string& path) {
    namespace Enc = System::OsString::Encoding;
    // The explicit size keeps NUL bytes within the path.
    return Enc::decodeWithBasePosix(Enc::PosixString::fromUnits(std::u8string_view(reinterpret_cast<const char8_t*>(path.data()), path.size())));
}

} // namespace qz::Text::Morlin::Internal
