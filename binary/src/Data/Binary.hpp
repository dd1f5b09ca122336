#pragma once
// Whole values: encoding to bytes and decoding back, in memory and through files.
#include "Data/Binary/Class.hpp"
#include "Data/Binary/Class/Array.hpp"
#include "Data/Binary/Class/TypeRep.hpp"
#include "Data/Binary/Generic.hpp"
#include "Data/Binary/Get.hpp"
#include "Data/Binary/Put.hpp"

#include <string>
#include <tuple>

namespace qz::Data::Binary {

namespace G = qz::Data::Binary::Get;
namespace P = qz::Data::Binary::Put;

using Class::Binary;
using Class::BinaryInstance;
using Class::BinaryDefaults;
using Class::get;
using Class::put;
using Class::putList;
using LazyByteString = qz::Data::ByteString::Lazy::ByteString;
using StrictByteString = qz::Data::ByteString::ByteString;

template <Binary T>
LazyByteString encode(const T& x) {
    return P::runPut(Class::put(x));
}

// Trailing bytes after the value are ignored; a failure raises
// "Data.Binary.Get.runGet at position <offset>: <message>".
template <Binary T>
T decode(const LazyByteString& l) {
    return G::runGet(Class::get<T>(), l);
}

template <Binary T>
Either<std::tuple<LazyByteString, Int64, std::string>, std::tuple<LazyByteString, Int64, T>>
decodeOrFail(const LazyByteString& l) {
    return G::runGetOrFail(Class::get<T>(), l);
}

namespace detail {
// Creates or truncates path and writes the chunks of l as they are produced.
void writeFileChunks(const std::string& path, LazyByteString l);
// A file opened for reading in binary mode, closed when the reader goes away.
class FileReader {
public:
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    // The next chunk of at most defaultChunkSize bytes; nothing at the end of the file.
    std::optional<StrictByteString> next();

private:
    std::string path_;
    int fd_ = -1;
};
} // namespace detail

template <Binary T>
void encodeFile(const std::string& path, const T& x) {
    detail::writeFileChunks(path, encode(x));
}

template <Binary T>
Either<std::pair<Int64, std::string>, T> decodeFileOrFail(const std::string& path) {
    detail::FileReader r(path);
    G::Decoder<T> d = G::runGetIncremental(Class::get<T>());
    while (d.isPartial()) d = d.partial().k(r.next());
    if (d.isDone()) return Right{d.done().value};
    return Left{std::pair<Int64, std::string>{d.fail().offset, d.fail().message}};
}

// A decoding failure raises an error whose message is the decoder's message alone.
template <Binary T>
T decodeFile(const std::string& path) {
    auto r = decodeFileOrFail<T>(path);
    if (r.isLeft()) qz::error(r.left().second);
    return std::move(r.right());
}

} // namespace qz::Data::Binary
