// Whole-value compression and decompression of lazy byte strings beside what a C++ user would
// otherwise write: a hand-written z_stream loop making the same zlib calls (same parameters,
// the same 32 KiB input chunks, output buffers of the engine's sizes, each output chunk dropped
// once produced), and zlib's one-shot compress2/uncompress over one contiguous buffer.
//
//   BM_Compress/<MiB>/<gzip>     deflux compress, defaults (level 6, window 15, memory 8)
//   BM_DeflateLoop/<MiB>/<gzip>  deflateInit2 + deflate, 16368-byte output buffers
//   BM_Compress2/<MiB>           zlib's compress2 at level 6 (zlib format only)
//   BM_Decompress/<MiB>/<gzip>   deflux decompress, defaults
//   BM_InflateLoop/<MiB>/<gzip>  inflateInit2 + inflate, 32752-byte output buffers
//   BM_Uncompress/<MiB>          zlib's uncompress into a buffer of the known size
#include "Codec/Compression/GZip.hpp"
#include "Codec/Compression/Zlib.hpp"
#include "qz_bench/Smoke.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using BS = qz::Data::ByteString::ByteString;
using LBS = qz::Data::ByteString::Lazy::ByteString;
namespace L = qz::Data::ByteString::Lazy;
namespace C = qz::Codec::Compression;

// chunked() and both hand-written loops step by this one constant, so a change here moves both
// sides of the comparison together.
constexpr std::size_t inChunk = 32 * 1024;

// Text-like bytes from a fixed seed: words of a small vocabulary, as prose compresses.
const std::string& text(std::size_t mib) {
    // A std::map keeps its nodes in place, so a reference handed out earlier stays valid when
    // another size is added. An empty string marks an entry that has not been built yet.
    static std::map<std::size_t, std::string> cache;
    std::string& s = cache[mib];
    if (s.empty()) {
        static const char* const words[] = {"the ", "stream ", "of ", "bytes ", "compress ", "zlib ", "window ",
                                            "a ", "and ", "deflate ", "chunk ", "buffer ", "\n", "level ",
                                            "dictionary ", "Huffman ", "literal ", "match ", "distance "};
        std::uint32_t seed = 42;
        const std::size_t n = qz_bench::scaled(mib << 20);
        // The loop below stops at the first word that reaches n. The longest word has 11
        // characters, so the string can grow to n + 10 at most and is not reallocated.
        s.reserve(n + 16);
        while (s.size() < n) {
            // Unsigned arithmetic wraps modulo 2^32, so each run yields the same text. The word
            // comes from the upper bits, as the low bits of such a generator repeat quickly. From
            // 42 the first seed is 3397979675, shifted right by 16 it is 51849, and modulo the 19
            // words that is 17, "match ".
            seed = seed * 1103515245u + 12345u;
            s += words[(seed >> 16) % 19];
        }
        // Cuts the last word so that the length is exactly n. The decompression benchmarks
        // recompute n for their byte counts and output size instead of asking this string.
        s.resize(n);
    }
    return s;
}
LBS chunked(const std::string& s) {
    std::vector<BS> cs;
    // The last chunk takes what remains, so the chunks add up to s.size() exactly.
    for (std::size_t at = 0; at < s.size(); at += inChunk) cs.emplace_back(s.data() + at, std::min(inChunk, s.size() - at));
    return L::fromChunks(cs);
}
std::string raw(const std::string& s, bool gzip) {
    z_stream z{};
    // Adding 16 to the window bits asks zlib for a gzip wrapper, hence 31 for a 15-bit window.
    // Plain 15 gives the zlib wrapper.
    deflateInit2(&z, 6, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    std::vector<unsigned char> buf(1 << 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
    z.avail_in = uInt(s.size());
    int rc;
    // All input is supplied at once, so Z_FINISH is passed from the first call. zlib then has to
    // be called again with fresh output space until it reports Z_STREAM_END.
    do {
        z.next_out = buf.data();
        z.avail_out = uInt(buf.size());
        rc = deflate(&z, Z_FINISH);
        out.append(reinterpret_cast<char*>(buf.data()), buf.size() - z.avail_out);
    } while (rc != Z_STREAM_END);
    deflateEnd(&z);
    return out;
}
const std::string& compressed(std::size_t mib, bool gzip) {
    static std::map<std::pair<std::size_t, bool>, std::string> cache;
    std::string& s = cache[{mib, gzip}];
    // Compressed data is never empty, since even empty input yields a header and a trailer, so
    // emptiness can again mean "not built".
    if (s.empty()) s = raw(text(mib), gzip);
    return s;
}

// Consumes a lazy result chunk by chunk, dropping each once read.
std::size_t drain(LBS at) {
    std::size_t total = 0;
    while (!at.isEmpty()) {
        total += at.chunk().size();
        // The callers pass a temporary, so this assignment gives up the last handle they hold on
        // the chunk just counted.
        at = at.rest();
    }
    return total;
}

void BM_Compress(benchmark::State& st) {
    const std::string& s = text(std::size_t(st.range(0)));
    const bool gzip = st.range(1) != 0;
    LBS in = chunked(s);
    // compress returns a deferred value, so without drain the loop would time almost nothing. The
    // input chunks are built once, outside the timing.
    for (auto _ : st) benchmark::DoNotOptimize(drain(gzip ? C::GZip::compress(in) : C::Zlib::compress(in)));
    st.SetBytesProcessed(std::int64_t(st.iterations()) * std::int64_t(s.size()));
}

void BM_DeflateLoop(benchmark::State& st) {
    const std::string& s = text(std::size_t(st.range(0)));
    const bool gzip = st.range(1) != 0;
    for (auto _ : st) {
        // Set-up and teardown are timed, because each BM_Compress iteration starts a run of its
        // own too.
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
        std::size_t total = 0;
        std::vector<unsigned char> out(16368);
        // The loop makes one pass more than there are chunks. For 1048576 bytes, 32 passes feed
        // data with Z_NO_FLUSH and the pass at 1048576 supplies no input and finishes the stream.
        for (std::size_t at = 0;; at += inChunk) {
            const bool last = at >= s.size();
            // After a short last chunk, at lies beyond the size. The clamp keeps the pointer
            // within one past the end.
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data() + std::min(at, s.size())));
            z.avail_in = last ? 0 : uInt(std::min(inChunk, s.size() - at));
            int rc;
            // A completely filled buffer means deflate may still hold output, so it is called
            // again before new input is set. Z_STREAM_END covers a final buffer that was filled
            // exactly.
            do {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                total += out.size() - z.avail_out;
            } while (z.avail_out == 0 && rc != Z_STREAM_END);
            if (last) break;
        }
        deflateEnd(&z);
        benchmark::DoNotOptimize(total);
    }
    st.SetBytesProcessed(std::int64_t(st.iterations()) * std::int64_t(s.size()));
}

void BM_Compress2(benchmark::State& st) {
    const std::string& s = text(std::size_t(st.range(0)));
    // compressBound gives the worst-case size, so compress2 cannot run out of room.
    std::vector<unsigned char> out(compressBound(uLong(s.size())));
    for (auto _ : st) {
        // n goes in as the capacity and comes back as the compressed length, so it has to be reset
        // on each iteration.
        uLongf n = uLongf(out.size());
        compress2(out.data(), &n, reinterpret_cast<const Bytef*>(s.data()), uLong(s.size()), 6);
        benchmark::DoNotOptimize(n);
    }
    st.SetBytesProcessed(std::int64_t(st.iterations()) * std::int64_t(s.size()));
}

void BM_Decompress(benchmark::State& st) {
    const std::size_t mib = std::size_t(st.range(0));
    const bool gzip = st.range(1) != 0;
    LBS in = chunked(compressed(mib, gzip));
    for (auto _ : st) benchmark::DoNotOptimize(drain(gzip ? C::GZip::decompress(in) : C::Zlib::decompress(in)));
    // The rate counts decompressed bytes, which makes it comparable with the compression figures.
    st.SetBytesProcessed(std::int64_t(st.iterations()) * std::int64_t(qz_bench::scaled(mib << 20)));
}

void BM_InflateLoop(benchmark::State& st) {
    const std::size_t mib = std::size_t(st.range(0));
    const bool gzip = st.range(1) != 0;
    const std::string& z = compressed(mib, gzip);
    for (auto _ : st) {
        z_stream s{};
        // The window bits must match the format raw() wrote: 31 accepts only gzip, 15 only zlib.
        inflateInit2(&s, gzip ? 31 : 15);
        std::size_t total = 0;
        std::vector<unsigned char> out(32752);
        int rc = Z_OK;
        for (std::size_t at = 0; at < z.size() && rc != Z_STREAM_END; at += inChunk) {
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data() + at));
            s.avail_in = uInt(std::min(inChunk, z.size() - at));
            // If the output filled exactly as the input ran out, the extra call makes no progress
            // and returns Z_BUF_ERROR. That adds 0 to total, and the outer loop goes on with the
            // next chunk.
            do {
                s.next_out = out.data();
                s.avail_out = uInt(out.size());
                rc = inflate(&s, Z_NO_FLUSH);
                total += out.size() - s.avail_out;
            } while (s.avail_out == 0 && rc == Z_OK);
        }
        inflateEnd(&s);
        benchmark::DoNotOptimize(total);
    }
    st.SetBytesProcessed(std::int64_t(st.iterations()) * std::int64_t(qz_bench::scaled(mib << 20)));
}

void BM_Uncompress(benchmark::State& st) {
    const std::size_t mib = std::size_t(st.range(0));
    const std::string& z = compressed(mib, false);
    // uncompress needs the whole output size in advance, and text() guarantees exactly this
    // length.
    std::vector<unsigned char> out(qz_bench::scaled(mib << 20));
    for (auto _ : st) {
        uLongf n = uLongf(out.size());
        uncompress(out.data(), &n, reinterpret_cast<const Bytef*>(z.data()), uLong(z.size()));
        benchmark::DoNotOptimize(n);
    }
    st.SetBytesProcessed(std::int64_t(st.iterations()) * std::int64_t(qz_bench::scaled(mib << 20)));
}

void sizes(benchmark::internal::Benchmark* b) {
    // Registers four runs: 1/0, 1/1, 64/0 and 64/1.
    for (int mib : {1, 64})
        for (int gzip : {0, 1}) b->Args({mib, gzip});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Compress)->Apply(sizes);
BENCHMARK(BM_DeflateLoop)->Apply(sizes);
// This function reads only range(0), so it gets a single argument instead of the pairs from sizes.
BENCHMARK(BM_Compress2)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decompress)->Apply(sizes);
BENCHMARK(BM_InflateLoop)->Apply(sizes);
BENCHMARK(BM_Uncompress)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace
