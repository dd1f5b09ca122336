/*
 * Fixes the format to zlib and otherwise forwards to the same drivers as the gzip functions. The
 * parameters are copied into the deferred result, so the caller's objects need not outlive the
 * call.
 */
#include "Codec/Compression/Zlib.hpp"

namespace qz::Codec::Compression::Zlib {

namespace ZI = Zlib::Internal;

LazyByteString compress(const LazyByteString& input) {
    return ZI::compress(Stream::Format::Zlib, defaultCompressParams(), input);
}
LazyByteString compressWith(const CompressParams& params, const LazyByteString& input) {
    return ZI::compress(Stream::Format::Zlib, params, input);
}
LazyByteString decompress(const LazyByteString& input) {
    return ZI::decompress(Stream::Format::Zlib, defaultDecompressParams(), input);
}
LazyByteString decompressWith(const DecompressParams& params, const LazyByteString& input) {
    return ZI::decompress(Stream::Format::Zlib, params, input);
}

} // namespace qz::Codec::Compression::Zlib
