// Lazy decoding and lazy file reading against doing it whole: lazy decodeUtf8 of 10 MB in
// 64 KB byte chunks against the strict decodeUtf8 of the same 10 MB at once (and memcpy of it,
// the floor), lazy UTF-16LE decoding against the strict decoder, and lazy hGetContents of a
// 10 MB file walked chunk by chunk against the strict readFile and against read(2) plus the
// validity check.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text/Encoding.hpp"
#include "Data/Text/IO.hpp"
#include "Data/Text/Lazy/Encoding.hpp"
#include "Data/Text/Lazy/IO.hpp"
#include "core_inputs.hpp"
#include "qz_bytes_utf8.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace corebench;
namespace SE = qz::Data::Text::Encoding;
namespace LE = qz::Data::Text::Lazy::Encoding;
namespace LB = qz::Data::ByteString::Lazy;
using BS = qz::Data::ByteString::ByteString;
using LText = qz::Data::Text::Internal::Lazy::Text;

namespace {

constexpr std::size_t kBytes = 10 << 20;
constexpr std::size_t kChunk = 64 << 10;

// 0 ascii, 1 mixed (a third each of ASCII, Latin and CJK).
const std::string& input(int kind) {
    static const std::string ascii = makeInput(Kind::Ascii, kBytes);
    static const std::string mixed =
        makeInput(Kind::Ascii, kBytes / 3) + makeInput(Kind::Latin, kBytes / 3) + makeInput(Kind::Cjk, kBytes / 3);
    return kind == 0 ? ascii : mixed;
}
const char* name(int kind) { return kind == 0 ? "ascii" : "mixed"; }

LB::ByteString chunked(const std::string& s) {
    std::vector<BS> pieces;
    for (std::size_t i = 0; i < s.size(); i += kChunk)
        pieces.emplace_back(std::string_view(s).substr(i, kChunk));
    return LB::fromChunks(pieces);
}

void finish(benchmark::State& st, std::size_t bytes, const char* label) {
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(bytes));
    st.SetLabel(label);
}

// Walks every chunk, as a consumer would.
qz::Int walk(const LText& t) {
    qz::Int n = 0;
    for (const LText* cur = &t; cur->isChunk(); cur = &cur->rest()) n += cur->chunk().len;
    return n;
}

void BM_LazyDecodeUtf8(benchmark::State& st) {
    const std::string& s = input(int(st.range(0)));
    LB::ByteString in = chunked(s);
    for (auto _ : st) benchmark::DoNotOptimize(walk(LE::decodeUtf8(in)));
    finish(st, s.size(), name(int(st.range(0))));
}

void BM_StrictDecodeUtf8Whole(benchmark::State& st) {
    const std::string& s = input(int(st.range(0)));
    BS in(s);
    for (auto _ : st) {
        auto t = SE::decodeUtf8(in);
        benchmark::DoNotOptimize(t.arr.data());
    }
    finish(st, s.size(), name(int(st.range(0))));
}

void BM_Memcpy(benchmark::State& st) {
    const std::string& s = input(0);
    std::vector<char> out(s.size());
    for (auto _ : st) {
        std::memcpy(out.data(), s.data(), s.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    finish(st, s.size(), "ascii");
}

const BS& utf16() {
    static const BS b = SE::encodeUtf16LE(SE::decodeUtf8(BS(input(1))));
    return b;
}

void BM_LazyDecodeUtf16LE(benchmark::State& st) {
    LB::ByteString in = chunked(std::string(reinterpret_cast<const char*>(utf16().data()), utf16().size()));
    for (auto _ : st) benchmark::DoNotOptimize(walk(LE::decodeUtf16LE(in)));
    finish(st, utf16().size(), "mixed");
}

void BM_StrictDecodeUtf16LEWhole(benchmark::State& st) {
    for (auto _ : st) {
        auto t = SE::decodeUtf16LE(utf16());
        benchmark::DoNotOptimize(t.arr.data());
    }
    finish(st, utf16().size(), "mixed");
}

const std::string& file() {
    static const std::string p = [] {
        std::string path = "/tmp/qz-bench-lazyenc-" + std::to_string(::getpid());
        std::ofstream(path, std::ios::binary) << input(1);
        return path;
    }();
    return p;
}
struct RemoveFile {
    ~RemoveFile() { std::remove(file().c_str()); }
} removeFile;

void BM_LazyReadFile(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(walk(qz::Data::Text::Lazy::IO::readFile(file())));
    finish(st, input(1).size(), "mixed");
}

void BM_StrictReadFile(benchmark::State& st) {
    for (auto _ : st) {
        auto t = qz::Data::Text::IO::readFile(file());
        benchmark::DoNotOptimize(t.arr.data());
    }
    finish(st, input(1).size(), "mixed");
}

// read(2) in 64 KB blocks into one buffer, then the validity check once.
void BM_ReadPlusValidate(benchmark::State& st) {
    std::vector<unsigned char> buf(input(1).size() + kChunk);
    for (auto _ : st) {
        int fd = ::open(file().c_str(), O_RDONLY);
        std::size_t n = 0;
        for (ssize_t r; (r = ::read(fd, buf.data() + n, kChunk)) > 0;) n += std::size_t(r);
        ::close(fd);
        benchmark::DoNotOptimize(qz_bytes_is_valid_utf8(buf.data(), n));
    }
    finish(st, input(1).size(), "mixed");
}

} // namespace

BENCHMARK(BM_LazyDecodeUtf8)->Arg(0)->Arg(1);
BENCHMARK(BM_StrictDecodeUtf8Whole)->Arg(0)->Arg(1);
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_LazyDecodeUtf16LE);
BENCHMARK(BM_StrictDecodeUtf16LEWhole);
BENCHMARK(BM_LazyReadFile);
BENCHMARK(BM_StrictReadFile);
BENCHMARK(BM_ReadPlusValidate);
BENCHMARK_MAIN();
