#pragma once
// Files named by native paths (see System/File/OsPath/Internal.hpp).
#include "System/File/OsPath/Internal.hpp"

namespace qz::System::File::OsPath {

using namespace qz::System::File::OsPath::Internal;

} // namespace qz::System::File::OsPath
