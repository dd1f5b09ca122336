#pragma once
// The native path and string types under the path library's own module name: the types of the
// native path-string library, named here, not copied.
#include "System/OsString/Internal/Types.hpp"

namespace qz::System::OsPath::Types {

using qz::System::OsString::Internal::Types::OsChar;
using qz::System::OsString::Internal::Types::OsPath;
using qz::System::OsString::Internal::Types::OsString;
using qz::System::OsString::Internal::Types::PosixPath;
using qz::System::OsString::Internal::Types::PosixString;
using qz::System::OsString::Internal::Types::WindowsPath;
using qz::System::OsString::Internal::Types::WindowsString;

} // namespace qz::System::OsPath::Types
