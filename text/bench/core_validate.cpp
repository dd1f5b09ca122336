// UTF-8 validation of valid input against memcpy of the same buffer.
#include "Data/ByteString.hpp"
#include "Data/Text/Internal/Validate.hpp"
#include "core_inputs.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#if __has_include(<unicode/utf8.h>)
#include <unicode/utf8.h>
// Guards both the ICU benchmark and its registration, so the file still builds where the ICU
// header is not found.
#define QZ_BENCH_ICU 1
#endif

using namespace corebench;
namespace A = qz::Data::Text::Array;
namespace V = qz::Data::Text::Internal::Validate;

namespace {

// Every benchmark here takes the kind as argument 0 and the size as argument 1, so results can be
// compared run by run.
void args(benchmark::internal::Benchmark* b) {
    for (int k = 0; k < 3; ++k)
        for (int64_t n : {int64_t(1) << 10, int64_t(1) << 20}) b->Args({k, n});
}

std::string input(const benchmark::State& st) {
    return makeInput(static_cast<Kind>(st.range(0)), static_cast<size_t>(st.range(1)));
}

// Uses the real length of s, which may fall slightly below the requested size after the cut at a
// character boundary.
void finish(benchmark::State& st, const std::string& s) {
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(s.size()));
    st.SetLabel(kindName(static_cast<Kind>(st.range(0))));
}

void BM_ValidateByteArray(benchmark::State& st) {
    std::string s = input(st);
    A::MutableByteArray m = A::new_(static_cast<qz::Int>(s.size()));
    // The bytes have to be written while the array is still mutable. The freeze below moves from
    // m, so m must not be used after it.
    std::memcpy(m.data(), s.data(), s.size());
    A::ByteArray a = A::unsafeFreeze(std::move(m));
    for (auto _ : st) {
        // The range covers the whole array, so the same bytes are checked as in
        // BM_ValidateByteString.
        bool ok = V::isValidUtf8ByteArray(a, 0, static_cast<qz::Int>(s.size()));
        benchmark::DoNotOptimize(ok);
    }
    finish(st, s);
}

void BM_ValidateByteString(benchmark::State& st) {
    std::string s = input(st);
    // Built before the loop, so that only the validation is timed.
    qz::Data::ByteString::ByteString bs(s);
    for (auto _ : st) {
        bool ok = V::isValidUtf8ByteString(bs);
        benchmark::DoNotOptimize(ok);
    }
    finish(st, s);
}

void BM_Memcpy(benchmark::State& st) {
    std::string s = input(st);
    std::vector<char> out(s.size());
    char* dst = out.data();
    const char* src = s.data();
    for (auto _ : st) {
        // Both addresses escape, so the copy into a buffer never read cannot be dropped.
        benchmark::DoNotOptimize(dst);
        benchmark::DoNotOptimize(src);
        std::memcpy(dst, src, s.size());
        // Makes the compiler treat the written bytes as observed, so each pass has to perform its
        // copy.
        benchmark::ClobberMemory();
    }
    finish(st, s);
}

#ifdef QZ_BENCH_ICU
// What an ICU user would write: step with U8_NEXT and look for the error value.
void BM_IcuU8Next(benchmark::State& st) {
    std::string s = input(st);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
    // U8_NEXT works with signed 32-bit positions here; the largest size, 1 MiB, fits easily.
    const int32_t n = static_cast<int32_t>(s.size());
    for (auto _ : st) {
        bool ok = true;
        for (int32_t i = 0; i < n;) {
            UChar32 c;
            // Moves i past one sequence, which is why the for statement has no step of its own. An
            // ill-formed sequence gives a negative c.
            U8_NEXT(p, i, n, c);
            if (c < 0) {
                // Not reached with these inputs: makeInput leaves whole characters only, so the
                // loop runs through to n.
                ok = false;
                break;
            }
        }
        benchmark::DoNotOptimize(ok);
    }
    finish(st, s);
}
BENCHMARK(BM_IcuU8Next)->Apply(args);
#endif

} // namespace

BENCHMARK(BM_ValidateByteArray)->Apply(args);
BENCHMARK(BM_ValidateByteString)->Apply(args);
BENCHMARK(BM_Memcpy)->Apply(args);
