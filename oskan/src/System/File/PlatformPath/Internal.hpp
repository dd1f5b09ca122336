#pragma once
// The file operations over POSIX paths. On this platform a POSIX path and a native path are
// one representation, so each operation is its native-path twin, with the same flags and
// locations.
#include "System/File/OsPath/Internal.hpp"

namespace qz::System::File::PlatformPath::Internal {

using qz::System::OsString::Internal::Types::PosixPath;
namespace N = qz::System::File::OsPath::Internal;

using N::addPathwenToIOError;
using N::appendFile;
using N::appendFile_;
using N::augmentError;
using N::openBinaryFile;
using N::openExistingFile;
using N::openExistingFileWithCloseOnExec;
using N::openFile;
using N::openFileWithCloseOnExec;
using N::readFile;
using N::readFile_;
using N::withBinaryFile;
using N::withBinaryFile_;
using N::withFile;
using N::withFile_;
using N::withOpenFile_;
using N::writeFile;
using N::writeFile_;

} // namespace qz::System::File::PlatformPath::Internal
