#pragma once
// The four operations of a format module, for one fixed format: whole-value compression and
// decompression with the default parameters or given ones. `compressWith` and `decompressWith`
// also take the parameters alone and give a reusable function of the input.
#include "Codec/Compression/Zlib/Internal.hpp"

#include <utility>

namespace qz::Codec::Compression::Zlib::Internal::FrontEnd {

template <Format F>
struct Compress {
    LazyByteString operator()(const LazyByteString& input) const {
        return Internal::compress(F, defaultCompressParams(), input);
    }
};
template <Format F>
struct CompressWith {
    LazyByteString operator()(const CompressParams& params, const LazyByteString& input) const {
        return Internal::compress(F, params, input);
    }
    auto operator()(CompressParams params) const {
        return [params = std::move(params)](const LazyByteString& input) { return Internal::compress(F, params, input); };
    }
};
template <Format F>
struct Decompress {
    LazyByteString operator()(const LazyByteString& input) const {
        return Internal::decompress(F, defaultDecompressParams(), input);
    }
};
template <Format F>
struct DecompressWith {
    LazyByteString operator()(const DecompressParams& params, const LazyByteString& input) const {
        return Internal::decompress(F, params, input);
    }
    auto operator()(DecompressParams params) const {
        return [params = std::move(params)](const LazyByteString& input) { return Internal::decompress(F, params, input); };
    }
};

} // namespace qz::Codec::Compression::Zlib::Internal::FrontEnd
