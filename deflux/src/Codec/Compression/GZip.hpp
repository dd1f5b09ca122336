#pragma once
// Whole-value compression and decompression of lazy byte strings in the gzip format, with the
// default parameters or given ones. The result is produced chunk by chunk as it is consumed;
// decompression raises DecompressError where the consumer reaches the failing point, and input
// after the end of the compressed data is ignored.
#include "Codec/Compression/Zlib/Internal.hpp"

namespace qz::Codec::Compression::GZip {

using Zlib::Internal::CompressParams;
using Zlib::Internal::DecompressError;
using Zlib::Internal::DecompressParams;
using Zlib::Internal::defaultCompressParams;
using Zlib::Internal::defaultDecompressParams;
using Zlib::Internal::LazyByteString;

LazyByteString compress(const LazyByteString& input);
LazyByteString compressWith(const CompressParams& params, const LazyByteString& input);
LazyByteString decompress(const LazyByteString& input);
LazyByteString decompressWith(const DecompressParams& params, const LazyByteString& input);

// The parameters alone: a reusable function of the input.
inline auto compressWith(CompressParams params) {
    return [params = std::move(params)](const LazyByteString& input) { return compressWith(params, input); };
}
inline auto decompressWith(DecompressParams params) {
    return [params = std::move(params)](const LazyByteString& input) { return decompressWith(params, input); };
}

} // namespace qz::Codec::Compression::GZip
