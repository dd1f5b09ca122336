#pragma once
// Native paths of this platform (OsPath, one representation with the POSIX path): every path
// operation of the POSIX byte rules and the file-system encoding. Conversions with other
// encodings and the `osp` quoter are in System/OsPath/Internal.hpp.
#include "System/OsPath/Internal.hpp"
#include "System/OsPath/Posix/Internal.hpp"

namespace qz::System::OsPath {

namespace PathOps = qz::System::OsPath::Posix::Internal;
#include "System/OsPath/Internal/Operations.inc"
using qz::System::OsPath::Internal::decodeFS;
using qz::System::OsPath::Internal::encodeFS;
using qz::System::OsPath::Internal::EncodingException;
using qz::System::OsString::Internal::Types::OsString;
using OsPath = OsString;

} // namespace qz::System::OsPath
