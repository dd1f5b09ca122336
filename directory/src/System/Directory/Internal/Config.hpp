#pragma once
// Platform constants: executables carry no extension here.
#include "System/OsString/Internal/Types.hpp"

namespace qz::System::Directory::Internal::Config {

inline System::OsString::Internal::Types::OsPath exeExtension() { return {}; }

} // namespace qz::System::Directory::Internal::Config
