// Byte strings read from and written to handles.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "System/IO.hpp"

#include <sys/stat.h>

namespace qz::Data::ByteString {

namespace {

using System::IO::Handle;

// The bytes left to read when the handle is at the start of a regular file, else 0.
std::size_t sizeHint(const Handle& h) {
    try {
        Int n = System::IO::hFileSize(h) - System::IO::hTell(h);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    } catch (const IOException&) {
        return 0; // not a regular file or not seekable: read until the end
    }
}

ByteString readAll(const Handle& h) {
    // The whole file in one read into its final buffer when its size is known; the loop after
    // it collects what is left (a file that grew, or a stream).
    const std::size_t hint = sizeHint(h);
    ByteString first;
    if (hint > 0) {
        first = createUptoN(hint + 1, [&](Word8* p) { return System::IO::hGetBuf(h, p, static_cast<Int>(hint + 1)); });
        if (first.size() <= hint) return first;
    }
    std::vector<ByteString> parts;
    if (!first.empty()) parts.push_back(std::move(first));
    std::size_t chunk = 32 * 1024;
    for (;;) {
        ByteString c = createAndTrim(chunk, [&](Word8* p) { return System::IO::hGetBuf(h, p, static_cast<Int>(chunk)); });
        if (c.empty()) break;
        parts.push_back(std::move(c));
        if (chunk < (std::size_t(1) << 24)) chunk *= 2;
    }
    return parts.size() == 1 ? parts.front() : concat(parts);
}

} // namespace

ByteString hGetContents(const Handle& h) {
    ByteString r;
    try {
        r = readAll(h);
    } catch (...) {
        try {
            System::IO::hClose(h);
        } catch (...) {
            // The read's failure is the one to report.
        }
        throw;
    }
    System::IO::hClose(h);
    return r;
}

void hPut(const Handle& h, const ByteString& bs) {
    System::IO::hPutBuf(h, bs.data(), static_cast<Int>(bs.size()));
}

ByteString readFile(const std::string& path) { return hGetContents(System::IO::openBinaryFile(path, System::IO::IOMode::ReadMode)); }

} // namespace qz::Data::ByteString

namespace qz::Data::ByteString::Lazy {

ByteString hGetContents(const System::IO::Handle& h) {
    return fromGenerator([h]() -> std::optional<StrictByteString> {
        StrictByteString c;
        try {
            c = createAndTrim(static_cast<std::size_t>(defaultChunkSize),
                              [&](Word8* p) { return System::IO::hGetBufSome(h, p, defaultChunkSize); });
        } catch (...) {
            // A failed read ends the contents: the handle is closed and the failure raised.
            try {
                System::IO::hClose(h);
            } catch (...) {
            }
            throw;
        }
        if (c.empty()) {
            System::IO::hClose(h);
            return std::nullopt;
        }
        return c;
    });
}

void hPut(const System::IO::Handle& h, const ByteString& lbs) {
    forChunks(lbs, [&](const StrictByteString& c) { Data::ByteString::hPut(h, c); });
}

ByteString readFile(const std::string& path) { return hGetContents(System::IO::openBinaryFile(path, System::IO::IOMode::ReadMode)); }

} // namespace qz::Data::ByteString::Lazy
