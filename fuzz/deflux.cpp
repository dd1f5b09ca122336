// The decompressor: untrusted bytes decompressed in a format chosen by the first control byte,
// once as one chunk and once cut into pieces whose sizes come from the second. Both runs must
// end alike: the same output, and the same error text or the same input left over after the
// compressed data (the engine's leftover followed by the pieces it never asked for).
#include "common.hpp"

#include "Codec/Compression/Zlib/Internal.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace deflux_cpp {

namespace ZI = qz::Codec::Compression::Zlib::Internal;
namespace ZS = qz::Codec::Compression::Zlib::Stream;
namespace L = qz::Data::ByteString::Lazy;
using BS = qz::Data::ByteString::ByteString;
using LBS = L::ByteString;

std::string run(ZS::Format f, const ZI::DecompressParams& p, const LBS& in) {
    return ZI::foldDecompressStreamWithInput<std::string>(
        [](const BS& o, qz::Lazy<std::string> rest) { return o.toStdString() + *rest; },
        [](const LBS& left) { return "|end:" + L::toStrict(left).toStdString(); },
        [](const ZI::DecompressError& e) { return "|error:" + std::string(e.what()); }, ZI::decompressST(f, p), in);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t mode = in.byte();
    std::uint32_t seed = in.byte() + 1;
    const ZS::Format formats[] = {ZS::Format::GZip, ZS::Format::Zlib, ZS::Format::Raw, ZS::Format::GZipOrZlib};
    const ZS::Format f = formats[mode % 4];
    ZI::DecompressParams p = ZI::defaultDecompressParams();
    p.decompressAllMembers = (mode & 4) == 0;
    if (mode & 8) p.decompressBufferSize = 1 + (mode >> 4);
    if (mode & 0x80) p.decompressDictionary = BS(std::string_view("a preset dictionary"));
    const std::string_view bytes = in.rest();
    const std::string whole = run(f, p, L::fromStrict(BS(bytes)));
    std::vector<BS> pieces;
    for (std::size_t at = 0; at < bytes.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1 + (seed >> 16) % 97);
        pieces.emplace_back(bytes.substr(at, n));
        at += n;
    }
    const std::string cut = run(f, p, L::fromChunks(pieces));
    qz_fuzz::require(whole == cut, "whole and piece-wise decompression differ");
    return 0;
}

} // namespace deflux_cpp
