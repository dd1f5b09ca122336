// Decoding and encoding against what a C++ user would otherwise run: UTF-8 decoding against
// the project's own validator plus a memcpy of the same bytes, lenient decoding of input full
// of errors against valid input, UTF-16LE both ways against ICU's u_strToUTF8/u_strFromUTF8,
// and Latin-1 against ICU's ucnv_convert.
#include "Data/ByteString.hpp"
#include "Data/Text/Encoding.hpp"
#include "core_inputs.hpp"
#include "qz_bytes_utf8.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#if __has_include(<unicode/ustring.h>) && __has_include(<unicode/ucnv.h>)
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#define QZ_BENCH_ICU 1
#endif

using namespace corebench;
namespace E = qz::Data::Text::Encoding;
using BS = qz::Data::ByteString::ByteString;
using qz::Data::Text::Internal::Text;

namespace {

// Kinds 0-2 as in core_inputs; 3 is a mix of the three.
std::string input(int kind, std::size_t n) {
    if (kind < 3) return makeInput(static_cast<Kind>(kind), n);
    std::string s = makeInput(Kind::Ascii, n / 3) + makeInput(Kind::Latin, n / 3) + makeInput(Kind::Cjk, n / 3);
    return s;
}
const char* name(int kind) { return kind < 3 ? kindName(static_cast<Kind>(kind)) : "mixed"; }

void args(benchmark::internal::Benchmark* b) {
    for (int k = 0; k < 4; ++k)
        for (int64_t n : {int64_t(1) << 10, int64_t(1) << 20}) b->Args({k, n});
}

void finish(benchmark::State& st, std::size_t bytes, const char* label) {
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(bytes));
    st.SetLabel(label);
}

void BM_DecodeUtf8(benchmark::State& st) {
    std::string s = input(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    BS bs(s);
    for (auto _ : st) {
        Text t = E::decodeUtf8(bs);
        benchmark::DoNotOptimize(t.array.data());
    }
    finish(st, s.size(), name(static_cast<int>(st.range(0))));
}

// The floor: the same check and one copy into a buffer allocated once.
void BM_ValidatePlusMemcpy(benchmark::State& st) {
    std::string s = input(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    std::vector<unsigned char> out(s.size());
    for (auto _ : st) {
        std::size_t ok = qz_bytes_utf8_valid_prefix(reinterpret_cast<const unsigned char*>(s.data()), s.size());
        benchmark::DoNotOptimize(ok);
        std::memcpy(out.data(), s.data(), s.size());
        benchmark::ClobberMemory();
    }
    finish(st, s.size(), name(static_cast<int>(st.range(0))));
}

// Two forms in one benchmark, alternating in short rounds, so that a machine whose speed
// changes from moment to moment (other work on the same cores) slows both alike. Each
// iteration times one round of each, the order swapped every other iteration so that neither
// always runs first. The counter "ratio" is the median over iterations of the first form's
// time over the second's, so that a round cut by a preemption does not weigh in; the time
// shown is the first form's, for a round.
template <class A, class B>
void alternate(benchmark::State& st, int round, A a, B b) {
    using Clock = std::chrono::steady_clock;
    auto timed = [round](auto& f) {
        const Clock::time_point t0 = Clock::now();
        for (int k = 0; k < round; ++k) f();
        return Clock::now() - t0;
    };
    std::vector<double> ratios;
    Clock::duration aSum{}, bSum{};
    bool aFirst = true;
    for (auto _ : st) {
        Clock::duration ta, tb;
        if (aFirst) {
            ta = timed(a);
            tb = timed(b);
        } else {
            tb = timed(b);
            ta = timed(a);
        }
        aFirst = !aFirst;
        aSum += ta;
        bSum += tb;
        ratios.push_back(static_cast<double>(ta.count()) / static_cast<double>(tb.count()));
        st.SetIterationTime(std::chrono::duration<double>(ta).count());
    }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    st.counters["ratio"] = ratios[ratios.size() / 2];
    st.counters["ratio_sum"] = static_cast<double>(aSum.count()) / static_cast<double>(bSum.count());
}

// The decoder against the floor.
void BM_DecodeUtf8OverFloor(benchmark::State& st) {
    std::string s = input(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    BS bs(s);
    std::vector<unsigned char> out(s.size());
    const int round = s.size() > 65536 ? 2 : 64;
    alternate(
        st, round,
        [&] {
            Text t = E::decodeUtf8(bs);
            benchmark::DoNotOptimize(t.array.data());
        },
        [&] {
            std::size_t ok = qz_bytes_utf8_valid_prefix(reinterpret_cast<const unsigned char*>(bs.data()), bs.size());
            benchmark::DoNotOptimize(ok);
            std::memcpy(out.data(), bs.data(), bs.size());
            benchmark::ClobberMemory();
        });
    finish(st, s.size() * static_cast<std::size_t>(round), name(static_cast<int>(st.range(0))));
}

// The same check and one copy into a new string, as a C++ caller would keep the bytes.
void BM_ValidatePlusCopy(benchmark::State& st) {
    std::string s = input(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    for (auto _ : st) {
        std::size_t ok = qz_bytes_utf8_valid_prefix(reinterpret_cast<const unsigned char*>(s.data()), s.size());
        benchmark::DoNotOptimize(ok);
        std::string copy(s);
        benchmark::DoNotOptimize(copy.data());
    }
    finish(st, s.size(), name(static_cast<int>(st.range(0))));
}

// 1 MB of Latin text with every eighth byte replaced by 0xFF, against the same text valid.
void BM_DecodeLenient(benchmark::State& st) {
    std::string s = input(1, std::size_t(1) << 20);
    if (st.range(0))
        for (std::size_t i = 7; i < s.size(); i += 8) s[i] = '\xFF';
    BS bs(s);
    for (auto _ : st) {
        Text t = E::decodeUtf8Lenient(bs);
        benchmark::DoNotOptimize(t.array.data());
    }
    finish(st, s.size(), st.range(0) ? "every 8th byte invalid" : "valid");
}

// 1 MB of ASCII text with sparse errors: arg 0 puts one 0xFF at the very end (the valid
// prefix is the whole input but a byte), arg k > 0 one every k bytes. Errors this sparse leave
// the decoder copying long valid runs, so its cost is the copies it makes and its allocations.
void BM_DecodeLenientSparse(benchmark::State& st) {
    std::string s = input(0, std::size_t(1) << 20);
    const std::size_t every = static_cast<std::size_t>(st.range(0));
    if (every == 0)
        s.back() = '\xFF';
    else
        for (std::size_t i = every - 1; i < s.size(); i += every) s[i] = '\xFF';
    BS bs(s);
    for (auto _ : st) {
        Text t = E::decodeUtf8Lenient(bs);
        benchmark::DoNotOptimize(t.array.data());
    }
    finish(st, s.size(), every == 0 ? "last byte invalid" : "sparse errors");
}

// The input of BM_DecodeLenient with every arg-th byte invalid, through a handler of the
// caller's own that answers U+FFFD: asked once per invalid byte, its answers kept until the
// result is written.
void BM_DecodeWithOwnHandler(benchmark::State& st) {
    std::string s = input(1, std::size_t(1) << 20);
    for (std::size_t i = static_cast<std::size_t>(st.range(0)) - 1; i < s.size(); i += static_cast<std::size_t>(st.range(0)))
        s[i] = '\xFF';
    BS bs(s);
    const E::DecodeHandler own = [](const qz::String&, std::optional<qz::Word8>) -> std::optional<qz::Char> {
        return qz::Char(0xFFFD);
    };
    for (auto _ : st) {
        Text t = E::decodeUtf8With(own, bs);
        benchmark::DoNotOptimize(t.array.data());
    }
    finish(st, s.size(), "own handler");
}

// Both inputs of BM_DecodeLenient alternating, as BM_DecodeUtf8OverFloor: "ratio" is the time
// on the input with errors over the time on the valid one.
void BM_DecodeLenientOverValid(benchmark::State& st) {
    std::string s = input(1, std::size_t(1) << 20);
    BS valid(s);
    for (std::size_t i = 7; i < s.size(); i += 8) s[i] = '\xFF';
    BS bad(s);
    auto decode = [](const BS& bs) {
        return [&bs] {
            Text t = E::decodeUtf8Lenient(bs);
            benchmark::DoNotOptimize(t.array.data());
        };
    };
    alternate(st, 2, decode(bad), decode(valid));
    finish(st, s.size() * 2, "every 8th byte invalid over valid");
}

std::u16string toUtf16(const std::string& s) {
    Text t = E::decodeUtf8(BS(s));
    BS b = E::encodeUtf16LE(t);
    std::u16string u(b.size() / 2, u'\0');
    std::memcpy(u.data(), b.data(), b.size());
    return u;
}

void BM_DecodeUtf16LE(benchmark::State& st) {
    std::string s = input(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    std::u16string u = toUtf16(s);
    BS bs(reinterpret_cast<const qz::Word8*>(u.data()), u.size() * 2);
    for (auto _ : st) {
        Text t = E::decodeUtf16LE(bs);
        benchmark::DoNotOptimize(t.array.data());
    }
    finish(st, bs.size(), name(static_cast<int>(st.range(0))));
}

void BM_EncodeUtf16LE(benchmark::State& st) {
    std::string s = input(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    Text t = E::decodeUtf8(BS(s));
    for (auto _ : st) {
        BS b = E::encodeUtf16LE(t);
        benchmark::DoNotOptimize(b.data());
    }
    finish(st, s.size(), name(static_cast<int>(st.range(0))));
}

std::string latin1Of(const std::string& utf8) {
    std::string out;
    Text t = E::decodeUtf8(BS(utf8));
    BS b = E::encodeUtf32LE(t);
    for (std::size_t i = 0; i < b.size(); i += 4) out.push_back(static_cast<char>(b.data()[i]));
    return out;
}

void BM_DecodeLatin1(benchmark::State& st) {
    std::string s = latin1Of(input(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1))));
    BS bs(s);
    for (auto _ : st) {
        Text t = E::decodeLatin1(bs);
        benchmark::DoNotOptimize(t.array.data());
    }
    finish(st, s.size(), name(static_cast<int>(st.range(0))));
}

void latinArgs(benchmark::internal::Benchmark* b) {
    for (int k = 0; k < 2; ++k)
        for (int64_t n : {int64_t(1) << 10, int64_t(1) << 20}) b->Args({k, n});
}

#ifdef QZ_BENCH_ICU
// UTF-16 to UTF-8 into a buffer allocated once (ICU's best case).
void BM_IcuStrToUTF8(benchmark::State& st) {
    std::string s = input(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    std::u16string u = toUtf16(s);
    std::vector<char> out(u.size() * 3 + 4);
    for (auto _ : st) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = 0;
        u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &n, reinterpret_cast<const UChar*>(u.data()),
                    static_cast<int32_t>(u.size()), &err);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    finish(st, u.size() * 2, name(static_cast<int>(st.range(0))));
}

void BM_IcuStrFromUTF8(benchmark::State& st) {
    std::string s = input(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    std::vector<UChar> out(s.size() + 4);
    for (auto _ : st) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = 0;
        u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &n, s.data(), static_cast<int32_t>(s.size()), &err);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    finish(st, s.size(), name(static_cast<int>(st.range(0))));
}

void BM_IcuConvertLatin1(benchmark::State& st) {
    std::string s = latin1Of(input(static_cast<int>(st.range(0)), static_cast<std::size_t>(st.range(1))));
    std::vector<char> out(s.size() * 2 + 4);
    for (auto _ : st) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = ucnv_convert("UTF-8", "ISO-8859-1", out.data(), static_cast<int32_t>(out.size()), s.data(),
                                 static_cast<int32_t>(s.size()), &err);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    finish(st, s.size(), name(static_cast<int>(st.range(0))));
}
#endif

} // namespace

BENCHMARK(BM_DecodeUtf8)->Apply(args);
BENCHMARK(BM_ValidatePlusMemcpy)->Apply(args);
BENCHMARK(BM_DecodeUtf8OverFloor)->Apply(args)->UseManualTime();
BENCHMARK(BM_ValidatePlusCopy)->Apply(args);
BENCHMARK(BM_DecodeLenient)->Arg(0)->Arg(1);
BENCHMARK(BM_DecodeLenientSparse)->Arg(0)->Arg(100)->Arg(1000);
BENCHMARK(BM_DecodeWithOwnHandler)->Arg(8)->Arg(100);
BENCHMARK(BM_DecodeLenientOverValid)->UseManualTime();
BENCHMARK(BM_DecodeUtf16LE)->Apply(args);
BENCHMARK(BM_EncodeUtf16LE)->Apply(args);
BENCHMARK(BM_DecodeLatin1)->Apply(latinArgs);
#ifdef QZ_BENCH_ICU
BENCHMARK(BM_IcuStrToUTF8)->Apply(args);
BENCHMARK(BM_IcuStrFromUTF8)->Apply(args);
BENCHMARK(BM_IcuConvertLatin1)->Apply(latinArgs);
#endif

