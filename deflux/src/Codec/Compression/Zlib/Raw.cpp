/*
 * Fixes the format to Raw and forwards each call to the shared Internal functions, with the
 * one-argument forms filling in the default parameters; nothing is kept here between calls, so the
 * functions are independent of each other.
 */
#include "Codec/Compression/Zlib/Raw.hpp"

namespace qz::Codec::Compression::Zlib::Raw {

namespace ZI = Zlib::Internal;

LazyByteString compress(const LazyByteString& input) {
    return ZI::compress(Stream::Format::Raw, defaultCompressParams(), input);
}
LazyByteString compressWith(const CompressParams& params, const LazyByteString& input) {
    return ZI::compress(Stream::Format::Raw, params, input);
}
LazyByteString decompress(const LazyByteString& input) {
    return ZI::decompress(Stream::Format::Raw, defaultDecompressParams(), input);
}
LazyByteString decompressWith(const DecompressParams& params, const LazyByteString& input) {
    return ZI::decompress(Stream::Format::Raw, params, input);
}

} // namespace qz::Codec::Compression::Zlib::Raw
