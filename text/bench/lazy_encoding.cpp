// Lazy decoding, encoding and file input/output against doing it whole and against what a C++
// user would otherwise run, all on the same inputs in one binary:
// - lazy decodeUtf8 of 64 MB in 32 KB byte chunks against the strict decodeUtf8 of the same
//   64 MB at once, and memcpy of it (the floor);
// - lazy UTF-16LE and UTF-32LE decoding and encoding of 64 MB of text against the strict
//   codecs and ICU (u_strToUTF8, u_strFromUTF8, ucnv_convert), where ICU is installed;
// - lazy encodeUtf8 and encodeUtf8Builder against memcpy, and the escaping builder with a
//   JSON escaper against a hand-written escaping loop;
// - lazy readFile of a 256 MB file walked chunk by chunk against read(2) plus the validity
//   check (counter peak_MB: the resident set the run added), and lazy hPutStr of 64 MB
//   against write(2).
// Inputs are made once, when a benchmark first needs them.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Builder.hpp"
#include "Data/ByteString/Builder/Prim.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text/Encoding.hpp"
#include "Data/Text/Lazy/Encoding.hpp"
#include "Data/Text/Lazy/IO.hpp"
#include "System/IO.hpp"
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

#if __has_include(<unicode/ustring.h>) && __has_include(<unicode/ucnv.h>)
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#define QZ_BENCH_ICU 1
#endif

using namespace corebench;
namespace SE = qz::Data::Text::Encoding;
namespace LE = qz::Data::Text::Lazy::Encoding;
namespace LB = qz::Data::ByteString::Lazy;
namespace BB = qz::Data::ByteString::Builder;
namespace BP = qz::Data::ByteString::Builder::Prim;
namespace SIO = qz::System::IO;
using BS = qz::Data::ByteString::ByteString;
using LText = qz::Data::Text::Internal::Lazy::Text;
using qz::Word8;

namespace {

constexpr std::size_t kBytes = 64 << 20;
constexpr std::size_t kFileBytes = 256 << 20;
constexpr std::size_t kChunk = 32 << 10;

// 0 ascii, 1 mixed (a third each of ASCII, Latin and CJK).
const std::string& input(int kind) {
    if (kind == 0) {
        static const std::string ascii = makeInput(Kind::Ascii, kBytes);
        return ascii;
    }
    static const std::string mixed =
        makeInput(Kind::Ascii, kBytes / 3) + makeInput(Kind::Latin, kBytes / 3) + makeInput(Kind::Cjk, kBytes / 3);
    return mixed;
}
const char* name(int kind) { return kind == 0 ? "ascii" : "mixed"; }

LB::ByteString chunked(const void* data, std::size_t n) {
    std::string_view s(static_cast<const char*>(data), n);
    std::vector<BS> pieces;
    for (std::size_t i = 0; i < s.size(); i += kChunk) pieces.emplace_back(s.substr(i, kChunk));
    return LB::fromChunks(pieces);
}
LB::ByteString chunked(const std::string& s) { return chunked(s.data(), s.size()); }
LB::ByteString chunked(const BS& b) { return chunked(b.data(), b.size()); }

void finish(benchmark::State& st, std::size_t bytes, const char* label) {
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(bytes));
    st.SetLabel(label);
}

// Walks every chunk, as a consumer would.
qz::Int walk(const LText& t) {
    qz::Int n = 0;
    for (const LText* cur = &t; cur->isChunk(); cur = &cur->rest()) n += cur->chunk().length;
    return n;
}
// Walks every chunk letting go of each once past it, as a consumer in constant memory would.
qz::Int consume(LText t) {
    qz::Int n = 0;
    while (t.isChunk()) {
        n += t.chunk().length;
        LText next = t.rest();
        t = std::move(next);
    }
    return n;
}
std::size_t walk(const LB::ByteString& b) {
    std::size_t n = 0;
    for (LB::ByteString cur = b; !cur.isEmpty(); cur = cur.rest()) n += cur.chunk().size();
    return n;
}

// The mixed input as a lazy text of 32 KB chunks, read to the end once.
const LText& lazyText() {
    static const LText t = [] {
        LText r = LE::decodeUtf8(chunked(input(1)));
        walk(r);
        return r;
    }();
    return t;
}

// ---- UTF-8 decoding -----------------------------------------------------------------------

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
        benchmark::DoNotOptimize(t.array.data());
    }
    finish(st, s.size(), name(int(st.range(0))));
}

void BM_Memcpy(benchmark::State& st) {
    const std::string& s = input(int(st.range(0)));
    std::vector<char> out(s.size());
    for (auto _ : st) {
        std::memcpy(out.data(), s.data(), s.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    finish(st, s.size(), name(int(st.range(0))));
}

// ---- UTF-16 and UTF-32 --------------------------------------------------------------------

// 0 UTF-16LE, 1 UTF-32LE: the mixed input in that encoding.
const BS& wide(int w) {
    if (w == 0) {
        static const BS b = SE::encodeUtf16LE(SE::decodeUtf8(BS(input(1))));
        return b;
    }
    static const BS b = SE::encodeUtf32LE(SE::decodeUtf8(BS(input(1))));
    return b;
}
const char* wideName(int w) { return w == 0 ? "utf16le" : "utf32le"; }

void BM_LazyDecodeWide(benchmark::State& st) {
    const int w = int(st.range(0));
    LB::ByteString in = chunked(wide(w));
    for (auto _ : st) benchmark::DoNotOptimize(walk(w == 0 ? LE::decodeUtf16LE(in) : LE::decodeUtf32LE(in)));
    finish(st, wide(w).size(), wideName(w));
}

void BM_StrictDecodeWide(benchmark::State& st) {
    const int w = int(st.range(0));
    for (auto _ : st) {
        auto t = w == 0 ? SE::decodeUtf16LE(wide(w)) : SE::decodeUtf32LE(wide(w));
        benchmark::DoNotOptimize(t.array.data());
    }
    finish(st, wide(w).size(), wideName(w));
}

void BM_LazyEncodeWide(benchmark::State& st) {
    const int w = int(st.range(0));
    const LText& t = lazyText();
    for (auto _ : st) benchmark::DoNotOptimize(walk(w == 0 ? LE::encodeUtf16LE(t) : LE::encodeUtf32LE(t)));
    finish(st, input(1).size(), wideName(w));
}

#ifdef QZ_BENCH_ICU
// Into buffers allocated once (ICU's best case); UTF-16 through ustring, UTF-32 through the
// converter.
void BM_IcuDecodeWide(benchmark::State& st) {
    const int w = int(st.range(0));
    const BS& in = wide(w);
    std::vector<char> out(input(1).size() + 16);
    for (auto _ : st) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = 0;
        if (w == 0)
            u_strToUTF8(out.data(), int32_t(out.size()), &n, reinterpret_cast<const UChar*>(in.data()),
                        int32_t(in.size() / 2), &err);
        else
            n = ucnv_convert("UTF-8", "UTF-32LE", out.data(), int32_t(out.size()),
                             reinterpret_cast<const char*>(in.data()), int32_t(in.size()), &err);
        if (U_FAILURE(err)) st.SkipWithError("ICU failed");
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    finish(st, in.size(), wideName(w));
}

void BM_IcuEncodeWide(benchmark::State& st) {
    const int w = int(st.range(0));
    const std::string& s = input(1);
    std::vector<char> out(wide(w).size() + 16);
    for (auto _ : st) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = 0;
        if (w == 0)
            u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), int32_t(out.size() / 2), &n, s.data(), int32_t(s.size()),
                          &err);
        else
            n = ucnv_convert("UTF-32LE", "UTF-8", out.data(), int32_t(out.size()), s.data(), int32_t(s.size()), &err);
        if (U_FAILURE(err)) st.SkipWithError("ICU failed");
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    finish(st, s.size(), wideName(w));
}
#endif

// ---- UTF-8 encoding and escaping ----------------------------------------------------------

void BM_LazyEncodeUtf8(benchmark::State& st) {
    const LText& t = lazyText();
    for (auto _ : st) benchmark::DoNotOptimize(walk(LE::encodeUtf8(t)));
    finish(st, input(1).size(), "mixed");
}

void BM_LazyEncodeUtf8Builder(benchmark::State& st) {
    const LText& t = lazyText();
    for (auto _ : st) benchmark::DoNotOptimize(walk(BB::toLazyByteString(LE::encodeUtf8Builder(t))));
    finish(st, input(1).size(), "mixed");
}

// JSON string escaping of one ASCII byte: quote, backslash and control characters.
Word8* jsonEscape(Word8 b, Word8* p) {
    static const char hex[] = "0123456789abcdef";
    if (b == '"' || b == '\\') {
        p[0] = '\\';
        p[1] = b;
        return p + 2;
    }
    if (b < 0x20) {
        std::memcpy(p, "\\u00", 4);
        p[4] = Word8(hex[b >> 4]);
        p[5] = Word8(hex[b & 15]);
        return p + 6;
    }
    *p = b;
    return p + 1;
}

void BM_LazyEncodeUtf8BuilderEscaped(benchmark::State& st) {
    const LText& t = lazyText();
    const BP::BoundedPrim<Word8> json = BP::boundedPrim<Word8>(6, [](const Word8& b, Word8* p) { return jsonEscape(b, p); });
    for (auto _ : st) benchmark::DoNotOptimize(walk(BB::toLazyByteString(LE::encodeUtf8BuilderEscaped(json, t))));
    finish(st, input(1).size(), "mixed");
}

// The same escaping over the same bytes into one buffer sized for the worst case.
void BM_HandEscapeLoop(benchmark::State& st) {
    const std::string& s = input(1);
    std::vector<Word8> out(s.size() * 6);
    for (auto _ : st) {
        Word8* p = out.data();
        for (unsigned char b : s) p = b < 0x80 ? jsonEscape(b, p) : (*p = b, p + 1);
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
    }
    finish(st, s.size(), "mixed");
}

// The hand-written loop calling the escaper through the primitive's own std::function, as the
// builder must: the cost of the call alone.
void BM_HandEscapeLoopThroughPrim(benchmark::State& st) {
    const std::string& s = input(1);
    const BP::BoundedPrim<Word8> json = BP::boundedPrim<Word8>(6, [](const Word8& b, Word8* p) { return jsonEscape(b, p); });
    std::vector<Word8> out(s.size() * 6);
    for (auto _ : st) {
        Word8* p = out.data();
        for (unsigned char b : s) p = b < 0x80 ? json.run(b, p) : (*p = b, p + 1);
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
    }
    finish(st, s.size(), "mixed");
}

// ---- Files --------------------------------------------------------------------------------

std::string tempPath(const char* tag) { return "/tmp/qz-bench-lazyenc-" + std::to_string(::getpid()) + "-" + tag; }

// About 256 MB: the mixed input repeated.
struct BigFile {
    std::string path = tempPath("in");
    std::size_t size = 0;
    BigFile() {
        std::ofstream f(path, std::ios::binary);
        for (; size < kFileBytes; size += input(1).size()) f << input(1);
    }
};
const BigFile& bigFile() {
    static const BigFile f;
    return f;
}

struct RemoveFiles {
    ~RemoveFiles() {
        std::remove(tempPath("in").c_str());
        std::remove(tempPath("out").c_str());
    }
} removeFiles;

// The resident set's high-water mark, reset at the start: what a run adds to memory.
long statusKB(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::size_t k = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, k, key) == 0) return std::stol(line.substr(k + 1));
    return 0;
}
struct PeakMeter {
    long base;
    PeakMeter() {
        std::ofstream("/proc/self/clear_refs") << "5";
        base = statusKB("VmRSS");
    }
    void report(benchmark::State& st) const {
        st.counters["peak_MB"] = double(statusKB("VmHWM") - base) / 1024.0;
    }
};

void BM_LazyReadFileWalk(benchmark::State& st) {
    const std::string& p = bigFile().path;
    PeakMeter m;
    for (auto _ : st) benchmark::DoNotOptimize(consume(qz::Data::Text::Lazy::IO::readFile(p)));
    m.report(st);
    finish(st, bigFile().size, "mixed");
}

// read(2) in 32 KB blocks, each checked as it arrives (the last sequence of a block, which may
// be cut, is carried into the next), so memory stays at one block too.
void BM_ReadPlusValidate(benchmark::State& st) {
    const std::string& p = bigFile().path;
    std::vector<unsigned char> buf(kChunk + 4);
    PeakMeter m;
    for (auto _ : st) {
        int fd = ::open(p.c_str(), O_RDONLY);
        std::size_t carried = 0;
        bool ok = true;
        for (ssize_t r; (r = ::read(fd, buf.data() + carried, kChunk)) > 0;) {
            std::size_t n = carried + std::size_t(r), cut = n;
            // Back off to the start of the last sequence if it may be unfinished.
            for (std::size_t j = 1; j <= 3 && j <= n; ++j) {
                unsigned char b = buf[n - j];
                if (b >= 0xC0) {
                    cut = n - j;
                    break;
                }
                if (b < 0x80) break;
            }
            ok &= qz_bytes_is_valid_utf8(buf.data(), cut) != 0;
            carried = n - cut;
            std::memmove(buf.data(), buf.data() + cut, carried);
        }
        ::close(fd);
        ok &= qz_bytes_is_valid_utf8(buf.data(), carried) != 0;
        benchmark::DoNotOptimize(ok);
    }
    m.report(st);
    finish(st, bigFile().size, "mixed");
}

void BM_LazyHPutStr(benchmark::State& st) {
    const LText& t = lazyText();
    const std::string p = tempPath("out");
    for (auto _ : st)
        SIO::withFile(p, SIO::IOMode::WriteMode, [&](const SIO::Handle& h) { qz::Data::Text::Lazy::IO::hPutStr(h, t); });
    finish(st, input(1).size(), "mixed");
}

void BM_Write(benchmark::State& st) {
    const std::string& s = input(1);
    const std::string p = tempPath("out");
    for (auto _ : st) {
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::size_t i = 0; i < s.size();) {
            ssize_t w = ::write(fd, s.data() + i, s.size() - i);
            if (w <= 0) break;
            i += std::size_t(w);
        }
        ::close(fd);
    }
    finish(st, s.size(), "mixed");
}

} // namespace

BENCHMARK(BM_LazyDecodeUtf8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictDecodeUtf8Whole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyDecodeWide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictDecodeWide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyEncodeWide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#ifdef QZ_BENCH_ICU
BENCHMARK(BM_IcuDecodeWide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IcuEncodeWide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_LazyEncodeUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyEncodeUtf8Builder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyEncodeUtf8BuilderEscaped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandEscapeLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandEscapeLoopThroughPrim)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyReadFileWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlusValidate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyHPutStr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
