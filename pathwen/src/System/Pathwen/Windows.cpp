/*
 * Fetches the search-path variable and cuts it with the Windows namespace's splitSearchPath.
 */
#include "System/Pathwen/Windows.hpp"

#include "System/Pathwen/Internal/SearchPath.hpp"

namespace qz::System::Pathwen::Windows {

std::vector<Pathwen> getSearchPath() { return splitSearchPath(Internal::pathVariable()); }

} // namespace qz::System::Pathwen::Windows
