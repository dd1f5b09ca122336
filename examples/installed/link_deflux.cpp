// link_deflux: calls both folds deflux compiles once for its users (over a compressing and a
// decompressing stream run on demand, into a lazy byte string), so that a program built by
// another compiler than the libraries' finds each of them under its name.
#include "Codec/Compression/Zlib/Internal.hpp"
#include "Codec/Compression/Zlib/Internal/Folds.hpp"
#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("link_deflux: %s\n", what);
        ++failures;
    }
}

namespace Z = qz::Codec::Compression::Zlib::Internal;
using Lazy = qz::Data::ByteString::Lazy::ByteString;
using Strict = qz::Data::ByteString::ByteString;

// Each output chunk in front of the rest, the rest produced when it is demanded.
Lazy cell(const Strict& o, qz::Lazy<Lazy> rest) {
    return Lazy::Chunk(o, Lazy::defer([rest = std::move(rest)] { return *rest; }));
}

} // namespace

int main() {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "the quick brown fox jumps over the lazy dog " + std::to_string(i) + "\n";
    const Strict plain = qz::Data::ByteString::packChars(std::u32string(text.begin(), text.end()));
    const Lazy input = qz::Data::ByteString::Lazy::fromChunks(std::vector<Strict>{plain, plain});

    const Lazy packed = Z::foldCompressStreamWithInput<Lazy>(
        &cell, Lazy(), Z::compressST(Z::Format::Zlib, Z::defaultCompressParams()), input);
    const Strict packedBytes = qz::Data::ByteString::Lazy::toStrict(packed);
    const std::vector<qz::Word8> head = qz::Data::ByteString::unpack(packedBytes);
    check(head.size() > 2 && head.size() < plain.size(), "compressed size");
    check(head.size() > 2 && head[0] == 0x78 && (head[0] * 256 + head[1]) % 31 == 0, "zlib header");

    bool ended = false;
    const Lazy unpacked = Z::foldDecompressStreamWithInput<Lazy>(
        &cell,
        [&ended](const Lazy& rest) {
            ended = qz::Data::ByteString::Lazy::toStrict(rest).size() == 0;
            return Lazy();
        },
        [](const Z::DecompressError&) { return Lazy(); },
        Z::decompressST(Z::Format::Zlib, Z::defaultDecompressParams()), packed);
    check(qz::Data::ByteString::Lazy::toStrict(unpacked) ==
              qz::Data::ByteString::Lazy::toStrict(input),
          "round trip");
    check(ended, "end of the compressed data, nothing after it");

    bool failed = false;
    const Lazy garbage = qz::Data::ByteString::Lazy::fromStrict(
        qz::Data::ByteString::pack({0x01, 0x02, 0x03, 0x04}));
    (void)qz::Data::ByteString::Lazy::toStrict(Z::foldDecompressStreamWithInput<Lazy>(
        &cell, [](const Lazy&) { return Lazy(); },
        [&failed](const Z::DecompressError&) {
            failed = true;
            return Lazy();
        },
        Z::decompressST(Z::Format::Zlib, Z::defaultDecompressParams()), garbage));
    check(failed, "a stream that is not zlib data fails");

    if (failures == 0) std::printf("link_deflux: ok\n");
    return failures == 0 ? 0 : 1;
}
