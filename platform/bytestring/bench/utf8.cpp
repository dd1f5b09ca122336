// UTF-8 validation throughput against a plain byte-at-a-time check and memcpy of the same
// buffer, over ASCII, mixed (Latin with accents and some symbols) and CJK text.
#include "Data/ByteString.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> makeText(int kind, std::size_t size) {
    static const char* const pieces[3][4] = {
        {"The quick brown fox ", "jumps over the lazy dog. ", "0123456789 ", "Lorem ipsum dolor sit amet, "},
        {"Ça été déjà ", "Straße über ", "naïve café ", "€ 12,50 — ok "},
        {"日本語のテキスト", "中文字符测试", "한국어 문장", "漢字かな交じり"}};
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; out.size() < size; ++i) {
        const char* p = pieces[kind][i % 4];
        out.insert(out.end(), p, p + std::strlen(p));
    }
    // Cut at a character boundary so the input stays valid.
    out.resize(size);
    while (!out.empty() && (out.back() & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && out.back() >= 0xC0) out.pop_back();
    return out;
}

// The obvious loop: decode each sequence, check its ranges.
bool plainValid(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        std::uint8_t b = p[i];
        if (b < 0x80) { ++i; continue; }
        std::size_t len;
        std::uint32_t cp, min;
        if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
        else return false;
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

void BM_qz_is_valid_utf8(benchmark::State& st) {
    auto text = makeText(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    for (auto _ : st) benchmark::DoNotOptimize(qz_bytes_is_valid_utf8(text.data(), text.size()));
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

void BM_plain_loop(benchmark::State& st) {
    auto text = makeText(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    for (auto _ : st) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(plainValid(text.data(), text.size()));
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

void BM_memcpy(benchmark::State& st) {
    auto text = makeText(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    std::vector<std::uint8_t> dst(text.size());
    for (auto _ : st) {
        std::memcpy(dst.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

// Arguments: text kind (0 ASCII, 1 mixed, 2 CJK), size in bytes.
void args(benchmark::internal::Benchmark* b) {
    for (int kind : {0, 1, 2})
        for (int size : {1024, 1 << 20}) b->Args({kind, size});
}

} // namespace

BENCHMARK(BM_qz_is_valid_utf8)->Apply(args);
BENCHMARK(BM_plain_loop)->Apply(args);
BENCHMARK(BM_memcpy)->Apply(args);
