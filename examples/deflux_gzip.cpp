// deflux_gzip FILE [OUT]: compresses FILE to gzip (OUT, by default FILE.gz) as a lazy stream,
// reading and writing 32 KiB at a time, then reads OUT back, decompresses it and checks that it
// gives FILE's bytes again. OUT is an ordinary gzip file: `gzip -dc OUT` prints FILE.
#include "Codec/Compression/GZip.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace L = qz::Data::ByteString::Lazy;
using BS = qz::Data::ByteString::ByteString;

namespace {

// The file's bytes as a lazy byte string read 32 KiB at a time as it is consumed.
L::ByteString lazyFile(std::FILE* f) {
    return L::fromGenerator([f]() -> std::optional<BS> {
        char buf[32 * 1024];
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n == 0) return std::nullopt;
        return BS(buf, n);
    });
}

bool writeAll(std::FILE* out, L::ByteString s, std::size_t& total) {
    for (; !s.isEmpty(); s = s.rest()) {
        const BS& c = s.chunk();
        if (std::fwrite(c.data(), 1, c.size(), out) != c.size()) return false;
        total += c.size();
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: deflux_gzip FILE [OUT]\n");
        return 2;
    }
    const std::string src = argv[1], dst = argc > 2 ? argv[2] : src + ".gz";
    std::FILE* in = std::fopen(src.c_str(), "rb");
    std::FILE* out = in ? std::fopen(dst.c_str(), "wb") : nullptr;
    if (!in || !out) {
        std::fprintf(stderr, "deflux_gzip: %s: %s\n", in ? dst.c_str() : src.c_str(), std::strerror(errno));
        return 1;
    }
    std::size_t written = 0;
    bool ok = writeAll(out, qz::Codec::Compression::GZip::compress(lazyFile(in)), written);
    ok = std::fclose(out) == 0 && ok;
    std::rewind(in);
    std::FILE* back = std::fopen(dst.c_str(), "rb");
    if (!ok || !back) {
        std::fprintf(stderr, "deflux_gzip: cannot write %s\n", dst.c_str());
        return 1;
    }
    // Compare the decompressed stream with the original, chunk by chunk.
    L::ByteString original = lazyFile(in);
    L::ByteString restored = qz::Codec::Compression::GZip::decompress(lazyFile(back));
    std::size_t size = 0;
    try {
        ok = L::toStrict(original) == L::toStrict(restored);
        size = static_cast<std::size_t>(L::length(original));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "deflux_gzip: %s\n", e.what());
        return 1;
    }
    std::fclose(back);
    std::fclose(in);
    std::printf("%s: %zu bytes -> %s: %zu bytes; round trip %s\n", src.c_str(), size, dst.c_str(), written,
                ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
