#pragma once
// Files named by native paths (see System/File/OsPath/Internal.hpp).
#include "System/File/OsPath/Internal.hpp"

namespace qz::System::File::OsPath {

using Internal::Handle;
using Internal::IOMode;
using Internal::OsPath;
using Internal::OsString;
using Internal::addPathwenToIOError;
using Internal::appendFile;
using Internal::appendFile_;
using Internal::augmentError;
using Internal::openBinaryFile;
using Internal::openBinaryTempFile;
using Internal::openBinaryTempFileWithDefaultPermissions;
using Internal::openExistingFile;
using Internal::openExistingFileWithCloseOnExec;
using Internal::openFile;
using Internal::openFileWithCloseOnExec;
using Internal::openTempFile;
using Internal::openTempFileWithDefaultPermissions;
using Internal::readFile;
using Internal::readFile_;
using Internal::withBinaryFile;
using Internal::withBinaryFile_;
using Internal::withFile;
using Internal::withFile_;
using Internal::withOpenFile_;
using Internal::writeFile;
using Internal::writeFile_;

} // namespace qz::System::File::OsPath
