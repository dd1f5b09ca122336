// Character counting and ASCII scanning against memchr over the same buffer.
#include "core_inputs.hpp"
#include "qz_text_cbits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <stddef.h>

using namespace corebench;

namespace {

// Argument 0 is the Kind as an integer and argument 1 the size in bytes. input and finish read
// them by position, so this order must hold. Three kinds at 1 KiB and 1 MiB make six runs.
void args(benchmark::internal::Benchmark* b) {
    for (int k = 0; k < 3; ++k)
        for (int64_t n : {int64_t(1) << 10, int64_t(1) << 20}) b->Args({k, n});
}

// The result can be up to three bytes shorter than the size asked for, since makeInput cuts back
// to a character boundary. That is why finish takes s.size() and not the argument.
std::string input(const benchmark::State& st) {
    return makeInput(static_cast<Kind>(st.range(0)), static_cast<size_t>(st.range(1)));
}

// Call it after the timing loop, when st.iterations() is the final count.
void finish(benchmark::State& st, const std::string& s) {
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(s.size()));
    st.SetLabel(kindName(static_cast<Kind>(st.range(0))));
}

void BM_MeasureOff(benchmark::State& st) {
    std::string s = input(st);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
    for (auto _ : st) {
        ptrdiff_t r = _qz_text_measure_off(p, 0, s.size(), PTRDIFF_MAX); // count every character
        benchmark::DoNotOptimize(r);
    }
    finish(st, s);
}

void BM_Memchr(benchmark::State& st) {
    std::string s = input(st);
    for (auto _ : st) {
        // Neither the words nor the separating space contain 0x01, so no early match shortens the
        // scan.
        const void* r = std::memchr(s.data(), 0x01, s.size()); // absent: scans the whole buffer
        benchmark::DoNotOptimize(r);
    }
    finish(st, s);
}

// The plain C++ loop a user would write to count characters.
void BM_CountIfLoop(benchmark::State& st) {
    std::string s = input(st);
    for (auto _ : st) {
        // Continuation bytes have the form 10xxxxxx and are skipped. For é, stored as C3 A9, C3 &
        // C0 gives C0 and counts, while A9 & C0 gives 80 and does not.
        auto r = std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
        benchmark::DoNotOptimize(r);
    }
    finish(st, s);
}

// The input is ASCII whatever argument 0 says, so no byte in it could end the scan early.
void BM_IsAscii(benchmark::State& st) {
    std::string s = makeInput(Kind::Ascii, static_cast<size_t>(st.range(1)));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
    for (auto _ : st) {
        size_t r = _qz_text_is_ascii(p, p + s.size());
        benchmark::DoNotOptimize(r);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(s.size()));
    st.SetLabel("ascii");
}

// Argument 0 is a fixed 0 that keeps the size in argument 1, where BM_IsAscii reads it.
void asciiArgs(benchmark::internal::Benchmark* b) {
    for (int64_t n : {int64_t(1) << 10, int64_t(1) << 20}) b->Args({0, n});
}

} // namespace

BENCHMARK(BM_MeasureOff)->Apply(args);
BENCHMARK(BM_Memchr)->Apply(args);
BENCHMARK(BM_CountIfLoop)->Apply(args);
BENCHMARK(BM_IsAscii)->Apply(asciiArgs);
