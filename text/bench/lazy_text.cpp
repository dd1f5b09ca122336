// Lazy text against strict text holding the same characters (10 MB, the lazy one in 16 KB
// chunks): the per-chunk operations should cost about what the strict ones do. toStrict is
// set against memcpy of the same bytes, and the memory a chain of one-character chunks holds
// per chunk is reported.
#include "Data/Text/Lazy.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>
#include <string>

namespace {

namespace L = qz::Data::Text::Lazy;
namespace T = qz::Data::Text;
using qz::Char;
using qz::Int;
using Strict = qz::Data::Text::Internal::Text;

constexpr auto upcase = [](Char c) { return c >= U'a' && c <= U'z' ? Char(c - 32) : c; };
constexpr auto keep = [](Char c) { return c != U' '; };
constexpr auto sum = [](qz::Word64 a, Char c) { return a + c; };

std::string sample(int kind, std::size_t bytes) {
    const char* piece = kind == 0 ? "the quick brown fox jumps over the lazy dog "
                                  : "d\xC3\xA9j\xC3\xA0 vu, na\xC3\xAFve fa\xC3\xA7"
                                    "ade, \xC3\xBC"
                                    "ber ";
    std::string s;
    while (s.size() < bytes) s += piece;
    std::size_t n = bytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    return s;
}

struct Inputs {
    Strict strict;
    L::Text lazy;
    std::u32string chars;
};

// The same characters strict and lazy; the lazy chunks are cut near 16 KB at character
// boundaries.
const Inputs& inputs(int kind) {
    static Inputs in[2];
    Inputs& r = in[kind];
    if (r.strict.length == 0) {
        r.strict = Strict(std::string_view(sample(kind, 10 << 20)));
        std::vector<Strict> cs;
        for (Int off = 0; off < r.strict.length;) {
            Int n = std::min<Int>(16384, r.strict.length - off);
            while (off + n < r.strict.length && (r.strict.bytes()[off + n] & 0xC0) == 0x80) --n;
            cs.emplace_back(r.strict.array, r.strict.offset + off, n);
            off += n;
        }
        r.lazy = L::fromChunks(cs);
        r.chars = T::toList(r.strict);
    }
    return r;
}

template <class F>
void lazyVsStrict(benchmark::State& state, F&& op) {
    const Inputs& in = inputs(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(op(in));
    state.SetBytesProcessed(int64_t(state.iterations()) * in.strict.length);
}

// Walks a lazy result so that every chunk is computed.
qz::Word64 walk(const L::Text& t) {
    qz::Word64 n = 0;
    for (L::Text cur = t; cur.isChunk();) {
        n += qz::Word64(cur.chunk().length);
        L::Text next = cur.rest();
        cur = std::move(next);
    }
    return n;
}

void BM_LazyMap(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) { return walk(L::map(upcase, in.lazy)); });
}
void BM_StrictMap(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) { return T::map(upcase, in.strict).length; });
}
void BM_LazyFilter(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) { return walk(L::filter(keep, in.lazy)); });
}
void BM_StrictFilter(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) { return T::filter(keep, in.strict).length; });
}
void BM_LazyToUpper(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) { return walk(L::toUpper(in.lazy)); });
}
void BM_StrictToUpper(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) { return T::toUpper(in.strict).length; });
}
void BM_LazyFoldl(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) { return L::foldl_(sum, qz::Word64(0), in.lazy); });
}
void BM_StrictFoldl(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) { return T::foldl_(sum, qz::Word64(0), in.strict); });
}
void BM_LazyPack(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) { return walk(L::pack(in.chars)); });
}
void BM_StrictPack(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) { return T::pack(in.chars).length; });
}
void BM_LazyUnpack(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) { return L::unpack(in.lazy).size(); });
}
void BM_StrictUnpack(benchmark::State& s) {
    lazyVsStrict(s, [](const Inputs& in) {
        // Walked with nothing else holding the list, so each cell goes as it is passed.
        std::size_t n = 0;
        for (qz::List<qz::Char> l = T::unpack(in.strict); !l.null(); l.advance()) n += l.head() != 0;
        return n;
    });
}

BENCHMARK(BM_LazyMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyToUpper)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictToUpper)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyFoldl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictFoldl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyPack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictPack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyUnpack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictUnpack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 100 MB in 16 KB chunks flattened by toStrict, against one memcpy of the same bytes.
const L::Text& hundredMB() {
    static const L::Text t = [] {
        Strict piece(std::string_view(sample(0, 16368)));
        std::vector<Strict> cs(100 * 1024 * 1024 / 16368, piece);
        return L::fromChunks(cs);
    }();
    return t;
}
void BM_LazyToStrict100MB(benchmark::State& state) {
    const L::Text& t = hundredMB();
    Int n = 0;
    for (auto _ : state) {
        Strict s = L::toStrict(t);
        n = s.length;
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * n);
}
void BM_Memcpy100MB(benchmark::State& state) {
    const std::size_t n = std::size_t(100 * 1024 * 1024 / 16368) * 16368;
    std::string src(n, 'x');
    for (auto _ : state) {
        // A fresh destination each time, as toStrict allocates its array.
        std::unique_ptr<char[]> dst(new char[n]);
        std::memcpy(dst.get(), src.data(), n);
        benchmark::DoNotOptimize(dst.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_LazyToStrict100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy100MB)->Unit(benchmark::kMillisecond);

// Heap held per chunk by a text of 1M one-character chunks (slices of one array, as lazy
// readers produce them), reported as a counter; the chain is then walked and dropped.
void BM_OneCharChunks(benchmark::State& state) {
    const Strict base(std::string_view("x"));
    double perChunk = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        L::Text t;
        for (int i = 0; i < 1000000; ++i) t = L::Chunk(base, std::move(t));
        const std::size_t after = mallinfo2().uordblks;
        perChunk = double(after - before) / 1e6;
        benchmark::DoNotOptimize(L::foldl_(sum, qz::Word64(0), t));
    }
    state.counters["heap_bytes_per_chunk"] = perChunk;
}
BENCHMARK(BM_OneCharChunks)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
