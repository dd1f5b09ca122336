#pragma once
// Files named by POSIX paths (see System/File/PlatformPath/Internal.hpp).
#include "System/File/PlatformPath/Internal.hpp"

namespace qz::System::File::PlatformPath {

using namespace qz::System::File::PlatformPath::Internal;

} // namespace qz::System::File::PlatformPath
