#pragma once
// Whole-value compression and decompression of lazy byte strings in the raw format: compress,
// compressWith(params, input), decompress, decompressWith(params, input); the With forms also
// take the parameters alone. The result is produced chunk by chunk as it is consumed;
// decompression raises DecompressError where the consumer reaches the failing point, and input
// after the end of the compressed data is ignored.
#include "Codec/Compression/Zlib/Internal/FrontEnd.hpp"

namespace qz::Codec::Compression::Zlib::Raw {

using Zlib::Internal::CompressParams;
using Zlib::Internal::DecompressError;
using Zlib::Internal::DecompressParams;
using Zlib::Internal::defaultCompressParams;
using Zlib::Internal::defaultDecompressParams;
using Zlib::Internal::LazyByteString;

inline constexpr Zlib::Internal::FrontEnd::Compress<Zlib::Stream::Format::Raw> compress{};
inline constexpr Zlib::Internal::FrontEnd::CompressWith<Zlib::Stream::Format::Raw> compressWith{};
inline constexpr Zlib::Internal::FrontEnd::Decompress<Zlib::Stream::Format::Raw> decompress{};
inline constexpr Zlib::Internal::FrontEnd::DecompressWith<Zlib::Stream::Format::Raw> decompressWith{};

} // namespace qz::Codec::Compression::Zlib::Raw
