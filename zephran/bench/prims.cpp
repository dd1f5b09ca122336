// The run primitives over 1 MiB held whole, beside the hand-written loops a C++ user would
// write: byte runs with the library's digit test and with a caller's lambda, and a text run of
// letters over mixed scripts beside a loop that decodes UTF-8 and calls the same test.
#include "Data/Zephran/ByteString/Char8.hpp"
#include "Data/Zephran/Text.hpp"
// After the parser headers, whose core names the character type where this namespace would
// be found first.
#include "Data/Char.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace {

namespace B = qz::Data::Zephran::ByteString::Internal;
namespace C8 = qz::Data::Zephran::ByteString::Char8;
namespace TI = qz::Data::Zephran::Text::Internal;
namespace T = qz::Data::Zephran::Internal::Types;
using BS = qz::Data::ByteString::ByteString;
using Txt = qz::Data::Text::Internal::Text;

const std::string& digits() {
    static const std::string s = std::string(1 << 20, '7') + "x";
    return s;
}
const BS& digitsBS() {
    static const BS b{std::string_view(digits())};
    return b;
}
const Txt& letters() {
    static const Txt t = [] {
        std::string s;
        while (s.size() < (1u << 20)) s += "abc\xc3\xa9\xce\xa9\xe4\xb8\xad\xf0\x9d\x90\x80";
        return Txt(std::string_view(s + "1"));
    }();
    return t;
}

void BM_TakeWhileDigit(benchmark::State& st) {
    T::Parser<BS, BS> p = B::takeWhile(C8::isDigit_w8);
    for (auto _ : st) benchmark::DoNotOptimize(B::parseOnly(p, digitsBS()));
}
void BM_TakeWhileLambda(benchmark::State& st) {
    T::Parser<BS, BS> p = B::takeWhile([](qz::Word8 b) { return b != 'x'; });
    for (auto _ : st) benchmark::DoNotOptimize(B::parseOnly(p, digitsBS()));
}
void BM_SkipWhileDigit(benchmark::State& st) {
    T::Parser<BS, qz::Unit> p = B::skipWhile(C8::isDigit_w8);
    for (auto _ : st) benchmark::DoNotOptimize(B::parseOnly(p, digitsBS()));
}
void BM_HandLoopDigit(benchmark::State& st) {
    for (auto _ : st) {
        const BS& b = digitsBS();
        std::size_t i = 0;
        while (i < b.size() && static_cast<qz::Word8>(b.data()[i] - '0') <= 9) ++i;
        benchmark::DoNotOptimize(b.unsafeSlice(0, i));
    }
}
void BM_TextTakeWhileAlpha(benchmark::State& st) {
    T::Parser<Txt, Txt> p = TI::takeWhile([](qz::Char c) { return qz::Data::Char::isAlpha(c); });
    for (auto _ : st) benchmark::DoNotOptimize(TI::parseOnly(p, letters()));
}
void BM_TextHandLoopAlpha(benchmark::State& st) {
    for (auto _ : st) {
        const Txt& t = letters();
        const qz::Word8* u = t.bytes();
        qz::Int i = 0, n = t.length;
        while (i < n) {
            qz::Word8 c = u[i];
            qz::Int w = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            qz::Char cp = w == 1 ? c : c & (0x7F >> w);
            for (qz::Int k = 1; k < w; ++k) cp = (cp << 6) | (u[i + k] & 0x3F);
            if (!qz::Data::Char::isAlpha(cp)) break;
            i += w;
        }
        benchmark::DoNotOptimize(Txt(t.array, t.offset, i));
    }
}

} // namespace

BENCHMARK(BM_TakeWhileDigit);
BENCHMARK(BM_TakeWhileLambda);
BENCHMARK(BM_SkipWhileDigit);
BENCHMARK(BM_HandLoopDigit);
BENCHMARK(BM_TextTakeWhileAlpha);
BENCHMARK(BM_TextHandLoopAlpha);
