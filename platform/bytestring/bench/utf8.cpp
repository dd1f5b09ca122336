// UTF-8 validation throughput, for each kernel through its own entry point, against memcpy of
// the same buffer and a plain byte-at-a-time check, over six kinds of text at 1 KB, 64 KB and
// 1 MB; the copying form against the check followed by memcpy; and the time to find the first
// error of a long input, by its offset.
#include "Data/ByteString.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

enum Kind { Ascii, Latin, Cyrillic, Cjk, Emoji, Mixed, Kinds };
const char* const kindNames[Kinds] = {"ascii", "latin", "cyrillic", "cjk", "emoji", "mixed"};

// Bytes on a 64-byte boundary. Every buffer of every row starts on one, the source and the
// destination of each copy alike: memcpy of 64 KB on the AMD processor measured runs at
// 1.6 GB/s or at 40 GB/s depending on where the two lie, and with buffers placed wherever the
// heap puts them, that alone decided the ratios to it, differently for each kind of text.
class Bytes {
public:
    explicit Bytes(std::size_t n)
        : p_(static_cast<std::uint8_t*>(std::aligned_alloc(64, (n + 63) / 64 * 64 + 64))), n_(n) {}
    Bytes(const std::vector<std::uint8_t>& v) : Bytes(v.size()) {
        if (!v.empty()) std::memcpy(p_.get(), v.data(), v.size());
    }
    std::uint8_t* data() { return p_.get(); }
    const std::uint8_t* data() const { return p_.get(); }
    std::size_t size() const { return n_; }
    std::uint8_t& operator[](std::size_t i) { return p_.get()[i]; }

private:
    struct Free {
        void operator()(std::uint8_t* q) const { std::free(q); }
    };
    std::unique_ptr<std::uint8_t, Free> p_;
    std::size_t n_;
};

// Pieces of each kind, drawn in a fixed pseudo-random order; mixed text is ASCII prose with
// accented words, Cyrillic, CJK and emoji interleaved.
Bytes makeText(int kind, std::size_t size) {
    static const char* const pieces[Kinds][6] = {
        {"The quick brown fox ", "jumps over the lazy dog. ", "0123456789 ", "Lorem ipsum dolor sit amet, ",
         "and then some. ", "(see above) "},
        {"Ça été déjà ", "Straße über ", "naïve café ", "€ 12,50 — ok ", "señor año ", "crème brûlée "},
        {"Съешь же ещё ", "этих мягких ", "французских булок, ", "да выпей чаю. ", "Привет, мир! ", "№ 5 "},
        {"日本語のテキスト", "中文字符测试", "한국어 문장", "漢字かな交じり", "检索和处理。", "文字列"},
        {"😀😃😄", "🎉🚀 ", "👍🏽👋🏻", "❤️🔥", "👨‍👩‍👧 ", "🌍🌎🌏"},
        {"The café in ", "東京 was great 😀, ", "naïve Straße — ", "Привет мир! ", "ok 🚀 ", "and 中文 too. "}};
    std::vector<std::uint8_t> out;
    std::uint32_t r = 12345;
    while (out.size() < size) {
        r = r * 1103515245 + 12345;
        const char* p = pieces[kind][(r >> 16) % 6];
        out.insert(out.end(), p, p + std::strlen(p));
    }
    // Cut at a character boundary so the input stays valid.
    out.resize(size);
    while (!out.empty() && (out.back() & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && out.back() >= 0xC0) out.pop_back();
    return Bytes(out);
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

struct Kernel {
    const char* name;
    int extension; // for qz_bytes_utf8_can_run; 0 runs anywhere
    int (*valid)(const std::uint8_t*, std::size_t);
    std::size_t (*prefix)(const std::uint8_t*, std::size_t);
};

const Kernel kernels[] = {
    {"dispatched", 0, qz_bytes_is_valid_utf8, qz_bytes_utf8_valid_prefix},
    {"avx512", 3, qz_bytes_is_valid_utf8_avx512, qz_bytes_utf8_valid_prefix_avx512},
    {"avx2", 2, qz_bytes_is_valid_utf8_avx2, qz_bytes_utf8_valid_prefix_avx2},
    {"ssse3", 1, qz_bytes_is_valid_utf8_ssse3, qz_bytes_utf8_valid_prefix_ssse3},
    {"portable", 0, qz_bytes_is_valid_utf8_portable, qz_bytes_utf8_valid_prefix_portable},
};

// The kernel the dispatched entry point runs on this processor.
const char* dispatchedName() {
    return qz_bytes_utf8_can_run(3) ? "dispatched=avx512"
           : qz_bytes_utf8_can_run(2) ? "dispatched=avx2"
           : qz_bytes_utf8_can_run(1) ? "dispatched=ssse3"
                                      : "dispatched=portable";
}

const Kernel* kernelOf(benchmark::State& st) {
    const Kernel& k = kernels[st.range(0)];
    if (k.extension && !qz_bytes_utf8_can_run(k.extension)) {
        st.SkipWithError("this processor lacks the kernel's extension");
        return nullptr;
    }
    return &k;
}

std::string label(const Kernel& k, int kind) {
    return std::string(k.extension == 0 && k.valid == qz_bytes_is_valid_utf8 ? dispatchedName() : k.name) + " " +
           kindNames[kind];
}

// Arguments: kernel, text kind, size in bytes.
void BM_Validate(benchmark::State& st) {
    const Kernel* k = kernelOf(st);
    if (!k) return;
    const int kind = static_cast<int>(st.range(1));
    const auto text = makeText(kind, static_cast<std::size_t>(st.range(2)));
    for (auto _ : st) benchmark::DoNotOptimize(k->valid(text.data(), text.size()));
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
    st.SetLabel(label(*k, kind));
}

// Arguments: text kind, size in bytes.
void BM_Memcpy(benchmark::State& st) {
    const int kind = static_cast<int>(st.range(0));
    const auto text = makeText(kind, static_cast<std::size_t>(st.range(1)));
    Bytes dst(text.size());
    std::uint8_t* d = dst.data();
    const std::uint8_t* s = text.data();
    for (auto _ : st) {
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(s);
        std::memcpy(d, s, text.size());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
    st.SetLabel(kindNames[kind]);
}

// The check with a copy of the bytes, as a decoder into a new buffer needs: the copying form,
// dispatched and from the AVX-512 kernel, against the check followed by memcpy. Arguments:
// form (0 dispatched copying form, 1 AVX-512 copying form, 2 check then memcpy), text kind,
// size in bytes.
void BM_ValidateCopy(benchmark::State& st) {
    const int form = static_cast<int>(st.range(0));
    if (form == 1 && !qz_bytes_utf8_can_run(3)) {
        st.SkipWithError("this processor lacks the kernel's extension");
        return;
    }
    const int kind = static_cast<int>(st.range(1));
    const auto text = makeText(kind, static_cast<std::size_t>(st.range(2)));
    Bytes dst(text.size());
    for (auto _ : st) {
        std::size_t n;
        if (form == 0) n = qz_bytes_utf8_copy_valid_prefix(dst.data(), text.data(), text.size());
        else if (form == 1) n = qz_bytes_utf8_copy_valid_prefix_avx512(dst.data(), text.data(), text.size());
        else {
            n = qz_bytes_utf8_valid_prefix(text.data(), text.size());
            std::memcpy(dst.data(), text.data(), text.size());
        }
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
    st.SetLabel(std::string(form == 0 ? "copying " : form == 1 ? "copying avx512 " : "check+memcpy ") +
                (form == 1 ? "" : dispatchedName()) + " " + kindNames[kind]);
}

void BM_PlainLoop(benchmark::State& st) {
    const int kind = static_cast<int>(st.range(0));
    const auto text = makeText(kind, static_cast<std::size_t>(st.range(1)));
    for (auto _ : st) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(plainValid(text.data(), text.size()));
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
    st.SetLabel(kindNames[kind]);
}

// The valid prefix of 1 MB of mixed text with a stray continuation byte at a given offset:
// the time grows with the offset, not with the length. Arguments: kernel, offset. Bytes
// processed count the prefix only, so that equal rates mean time in proportion to the offset.
void BM_FirstError(benchmark::State& st) {
    const Kernel* k = kernelOf(st);
    if (!k) return;
    auto text = makeText(Mixed, 1 << 20);
    std::size_t at = static_cast<std::size_t>(st.range(1));
    while ((text[at] & 0xC0) == 0x80) --at;
    text[at] = 0x80;
    for (auto _ : st) {
        const std::size_t n = k->prefix(text.data(), text.size());
        if (n != at) {
            st.SkipWithError("wrong prefix");
            break;
        }
        benchmark::DoNotOptimize(n);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * at));
    st.SetLabel(label(*k, Mixed));
}

void kernelArgs(benchmark::internal::Benchmark* b) {
    for (int k = 0; k < static_cast<int>(std::size(kernels)); ++k)
        for (int size : {1 << 10, 1 << 16, 1 << 20})
            for (int kind = 0; kind < Kinds; ++kind) b->Args({k, kind, size});
}

void textArgs(benchmark::internal::Benchmark* b) {
    for (int size : {1 << 10, 1 << 16, 1 << 20})
        for (int kind = 0; kind < Kinds; ++kind) b->Args({kind, size});
}

void copyArgs(benchmark::internal::Benchmark* b) {
    for (int form = 0; form < 3; ++form)
        for (int size : {1 << 10, 1 << 16, 1 << 20})
            for (int kind = 0; kind < Kinds; ++kind) b->Args({form, kind, size});
}

void offsetArgs(benchmark::internal::Benchmark* b) {
    for (int k = 0; k < static_cast<int>(std::size(kernels)); ++k)
        for (int at : {1 << 10, 1 << 14, 1 << 18, (1 << 20) - 1024}) b->Args({k, at});
}

} // namespace

BENCHMARK(BM_Memcpy)->Apply(textArgs);
BENCHMARK(BM_Validate)->Apply(kernelArgs);
BENCHMARK(BM_ValidateCopy)->Apply(copyArgs);
BENCHMARK(BM_PlainLoop)->Apply(textArgs);
BENCHMARK(BM_FirstError)->Apply(offsetArgs);
