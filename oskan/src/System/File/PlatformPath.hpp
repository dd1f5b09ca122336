#pragma once
// Files named by POSIX paths (see System/File/PlatformPath/Internal.hpp).
#include "System/File/PlatformPath/Internal.hpp"

namespace qz::System::File::PlatformPath {

using Internal::PosixPath;
using Internal::addPathwenToIOError;
using Internal::appendFile;
using Internal::appendFile_;
using Internal::augmentError;
using Internal::openBinaryFile;
using Internal::openExistingFile;
using Internal::openExistingFileWithCloseOnExec;
using Internal::openFile;
using Internal::openFileWithCloseOnExec;
using Internal::readFile;
using Internal::readFile_;
using Internal::withBinaryFile;
using Internal::withBinaryFile_;
using Internal::withFile;
using Internal::withFile_;
using Internal::withOpenFile_;
using Internal::writeFile;
using Internal::writeFile_;

} // namespace qz::System::File::PlatformPath
