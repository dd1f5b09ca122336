/*
 * Fetches the PATH value and hands it to the POSIX splitSearchPath unchanged.
 */
#include "System/Pathwen/Posix.hpp"

#include "System/Pathwen/Internal/SearchPath.hpp"

namespace qz::System::Pathwen::Posix {

std::vector<Pathwen> getSearchPath() { return splitSearchPath(Internal::pathVariable()); }

} // namespace qz::System::Pathwen::Posix
