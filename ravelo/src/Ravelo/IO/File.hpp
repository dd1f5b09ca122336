#pragma once
// Whole binary files written plainly, durably, atomically, or both (see File/Posix.hpp for
// the guarantees, and for the with-forms, direct and monadic, which are Posix's own). Direct
// forms perform now; the monadic forms of the writers come from lifted<M>.
//
//   writeBinaryFileDurableAtomic("state.bin", bytes);   // readers see old or new, never a mix
#include "Control/Monad/IO/Unlift.hpp"
#include "Data/ByteString.hpp"
#include "Ravelo/IO/File/Posix.hpp"
#include "qz/RunAction.hpp"

namespace qz::Ravelo::IO::File {

using Posix::ensureFileDurable;
using Posix::withBinaryFileAtomic;
using Posix::withBinaryFileDurable;
using Posix::withBinaryFileDurableAtomic;

void writeBinaryFile(const std::string& path, const Data::ByteString::ByteString& bytes);
void writeBinaryFileDurable(const std::string& path, const Data::ByteString::ByteString& bytes);
void writeBinaryFileDurableAtomic(const std::string& path, const Data::ByteString::ByteString& bytes);
void writeBinaryFileAtomic(const std::string& path, const Data::ByteString::ByteString& bytes);

} // namespace qz::Ravelo::IO::File
