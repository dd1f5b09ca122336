/*
 * Writes a whole byte string through one shared handle action; the opener each writer picks
 * decides how the target is replaced and synced.
 */
#include "Ravelo/IO/File.hpp"

namespace qz::Ravelo::IO::File {

namespace {
Posix::HandleAction writing(const Data::ByteString::ByteString& bytes) {
    // Captures by reference, so the action must not outlive the caller's bytes.
    return [&bytes](const System::IO::Handle& h) { Data::ByteString::hPut(h, bytes); };
}
} // namespace

void writeBinaryFile(const std::string& path, const Data::ByteString::ByteString& bytes) {
    System::IO::withBinaryFile(path, System::IO::IOMode::WriteMode, writing(bytes));
}
void writeBinaryFileDurable(const std::string& path, const Data::ByteString::ByteString& bytes) {
    Posix::withBinaryFileDurable_(path, System::IO::IOMode::WriteMode, writing(bytes));
}
void writeBinaryFileDurableAtomic(const std::string& path, const Data::ByteString::ByteString& bytes) {
    Posix::withBinaryFileDurableAtomic_(path, System::IO::IOMode::WriteMode, writing(bytes));
}
void writeBinaryFileAtomic(const std::string& path, const Data::ByteString::ByteString& bytes) {
    // The action can run twice, on an unnamed and then a visible temporary file; each starts
    // empty, so no bytes double.
    Posix::withBinaryFileAtomic_(path, System::IO::IOMode::WriteMode, writing(bytes));
}

} // namespace qz::Ravelo::IO::File
