#pragma once
// Shared fixtures of the deflux tests: byte strings from text, lazy inputs cut into given
// pieces, a reference compressor that calls zlib directly, and error capture.
#include "Codec/Compression/Zlib/Internal.hpp"

#include <gtest/gtest.h>
#include <zlib.h>
// zlib's macros of these names would rewrite the binding's operations in the tests.
#undef deflateInit
#undef inflateInit

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace deflux_test {

using qz::Int;
using qz::Word8;
using BS = qz::Data::ByteString::ByteString;
using LBS = qz::Data::ByteString::Lazy::ByteString;
namespace ZS = qz::Codec::Compression::Zlib::Stream;
namespace ZI = qz::Codec::Compression::Zlib::Internal;

inline BS bs(const std::string& s) { return BS(std::string_view(s)); }
inline std::string str(const BS& b) { return b.toStdString(); }
inline std::string str(const LBS& l) { return qz::Data::ByteString::Lazy::toStrict(l).toStdString(); }

// The bytes cut after each of the given lengths (the rest forms the last piece).
inline LBS pieces(const std::string& s, const std::vector<std::size_t>& cuts) {
    std::vector<BS> cs;
    std::size_t at = 0;
    for (std::size_t c : cuts) {
        cs.push_back(bs(s.substr(at, c)));
        at += c;
    }
    if (at < s.size()) cs.push_back(bs(s.substr(at)));
    return qz::Data::ByteString::Lazy::fromChunks(cs);
}
// The bytes in chunks of n.
inline LBS chunked(const std::string& s, std::size_t n) {
    std::vector<BS> cs;
    for (std::size_t at = 0; at < s.size(); at += n) cs.push_back(bs(s.substr(at, n)));
    return qz::Data::ByteString::Lazy::fromChunks(cs);
}

// Text-like bytes that compress about as prose does, from a fixed seed.
inline std::string textLike(std::size_t n, std::uint32_t seed = 7) {
    static const char* const words[] = {"the ", "stream ", "of ", "bytes ", "compress ", "zlib ", "window ",
                                        "a ", "and ", "deflate ", "chunk ", "buffer ", "\n", "level ", "dictionary "};
    std::string out;
    out.reserve(n + 16);
    while (out.size() < n) {
        seed = seed * 1103515245u + 12345u;
        out += words[(seed >> 16) % 15];
    }
    out.resize(n);
    return out;
}

inline int windowBitsArg(ZS::Format f, int w = 15) {
    switch (f) {
    case ZS::Format::GZip: return w + 16;
    case ZS::Format::Zlib: return w;
    case ZS::Format::Raw: return -w;
    case ZS::Format::GZipOrZlib: return w + 32;
    }
    return w;
}

// zlib called directly: the input fed in the given pieces with Z_NO_FLUSH, then Z_FINISH.
inline std::string zlibCompress(const std::vector<std::string>& input, ZS::Format f, int level = 6, int mem = 8,
                                int strategy = Z_DEFAULT_STRATEGY, const std::string* dict = nullptr, int w = 15) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, windowBitsArg(f, w), mem, strategy), Z_OK);
    if (dict) {
        EXPECT_EQ(deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dict->data()), uInt(dict->size())), Z_OK);
    }
    std::string out;
    unsigned char buf[16384];
    auto drain = [&](int flush) {
        int rc;
        do {
            z.next_out = buf;
            z.avail_out = sizeof buf;
            rc = deflate(&z, flush);
            out.append(reinterpret_cast<char*>(buf), sizeof buf - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    };
    for (const std::string& piece : input) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = uInt(piece.size());
        drain(Z_NO_FLUSH);
    }
    z.avail_in = 0;
    drain(Z_FINISH);
    deflateEnd(&z);
    return out;
}

// zlib called directly to decompress, for checking our compressor's output.
inline std::string zlibDecompress(const std::string& in, ZS::Format f, const std::string* dict = nullptr) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, windowBitsArg(f)), Z_OK);
    if (dict && f == ZS::Format::Raw) {
        inflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dict->data()), uInt(dict->size()));
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    std::string out;
    unsigned char buf[16384];
    int rc;
    do {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_NEED_DICT && dict)
            rc = inflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dict->data()), uInt(dict->size()));
        out.append(reinterpret_cast<char*>(buf), sizeof buf - z.avail_out);
    } while (rc == Z_OK);
    EXPECT_EQ(rc, Z_STREAM_END);
    inflateEnd(&z);
    return out;
}

// The exception f throws (as type E), or nothing.
template <class E, class F>
std::optional<E> raised(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e;
    }
    return std::nullopt;
}
// A range error of the stream module carries one frame: the error call in that module.
inline void expectStreamModuleFrame(const qz::ErrorCall& e) {
    const auto frames = e.callStack().getCallStack();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, "error");
    EXPECT_EQ(frames[0].second.srcLocPackage, "deflux");
    EXPECT_EQ(frames[0].second.srcLocModule, "Codec.Compression.Zlib.Stream");
    EXPECT_EQ(frames[0].second.srcLocFile, "Codec/Compression/Zlib/Stream");
}
// The text of the exception f throws; "" when it throws none.
template <class F>
std::string thrownText(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Runs an IO stream by hand: the chunks in order, then empty chunks; the output and the end.
struct Drained {
    std::string output;
    std::vector<std::size_t> chunkSizes;
    std::optional<std::string> leftover;           // at DecompressStreamEnd
    std::optional<ZI::DecompressError> error;      // at DecompressStreamError
    int inputRequests = 0;
};
namespace detail {
inline const auto& supplyOf(const ZI::CompressStreams::CompressInputRequired<qz::IOm>& a) { return a.compressSupplyInput; }
inline const auto& supplyOf(const ZI::DecompressStreams::DecompressInputRequired<qz::IOm>& a) {
    return a.decompressSupplyInput;
}
inline const BS& outputOf(const ZI::CompressStreams::CompressOutputAvailable<qz::IOm>& o) { return o.compressOutput; }
inline const BS& outputOf(const ZI::DecompressStreams::DecompressOutputAvailable<qz::IOm>& o) { return o.decompressOutput; }
inline const auto& nextOf(const ZI::CompressStreams::CompressOutputAvailable<qz::IOm>& o) { return o.compressNext; }
inline const auto& nextOf(const ZI::DecompressStreams::DecompressOutputAvailable<qz::IOm>& o) { return o.decompressNext; }
inline void finish(const ZI::CompressStream<qz::IOm>&, Drained&) {}
inline void finish(const ZI::DecompressStream<qz::IOm>& s, Drained& d) {
    if (auto* e = s.streamEnd()) d.leftover = str(e->decompressUnconsumedInput);
    else d.error = s.streamError()->decompressStreamError;
}
} // namespace detail

template <class S>
Drained drainIO(S s, const std::vector<std::string>& input) {
    Drained d;
    std::size_t next = 0;
    for (;;) {
        if (auto* a = s.inputRequired()) {
            ++d.inputRequests;
            BS c = next < input.size() ? bs(input[next++]) : BS();
            s = detail::supplyOf(*a)(c)();
        } else if (auto* o = s.outputAvailable()) {
            d.output += str(detail::outputOf(*o));
            d.chunkSizes.push_back(detail::outputOf(*o).size());
            s = detail::nextOf(*o)();
        } else {
            detail::finish(s, d);
            return d;
        }
    }
}

inline std::string decompressErrorText(const ZI::DecompressError& e) { return e.what(); }

} // namespace deflux_test
