/*
 * Fixes the format to gzip and forwards to the drivers shared with the zlib format. These return
 * deferred values, so a call does no compression work itself, and a decompression error surfaces
 * while the result is read.
 */
#include "Codec/Compression/GZip.hpp"

namespace qz::Codec::Compression::GZip {

namespace ZI = Zlib::Internal;

LazyByteString compress(const LazyByteString& input) {
    return ZI::compress(Zlib::Stream::Format::GZip, defaultCompressParams(), input);
}
LazyByteString compressWith(const CompressParams& params, const LazyByteString& input) {
    return ZI::compress(Zlib::Stream::Format::GZip, params, input);
}
LazyByteString decompress(const LazyByteString& input) {
    return ZI::decompress(Zlib::Stream::Format::GZip, defaultDecompressParams(), input);
}
LazyByteString decompressWith(const DecompressParams& params, const LazyByteString& input) {
    return ZI::decompress(Zlib::Stream::Format::GZip, params, input);
}

} // namespace qz::Codec::Compression::GZip
