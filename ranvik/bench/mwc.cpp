// Draws per second of the multiply-with-carry generator beside the generators a C++ user would
// otherwise pick. Compare the items/s of neighbouring rows within one run.
#include "Data/Vector/Unboxed.hpp"
#include "System/Random/MWC.hpp"
#include "System/Random/Stateful.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#if __has_include(<boost/random.hpp>)
#include <boost/random.hpp>
#define QZ_HAVE_BOOST_RANDOM 1
#endif

namespace {

using namespace qz::System::Random::MWC;
namespace S = qz::System::Random::Stateful;
using qz::Int;
using qz::Word32;
using qz::Word64;

// Draws per pass of the benchmark loop, enough to spread the cost of the loop's own bookkeeping
// thinly over them.
constexpr int kBatch = 1024;

// The callable's type is a template parameter, so the compiler can inline the draw and the row
// doesn't measure an indirect call.
template <class F>
void loop(benchmark::State& st, F&& draw) {
    for (auto _ : st) {
        // Without DoNotOptimize the unused results could be dropped, and the generator's work with
        // them.
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(draw());
    }
    // Items are single draws, not passes: 10 iterations count as 10240 items.
    st.SetItemsProcessed(st.iterations() * kBatch);
}

// Word32
void BM_Word32_MWC(benchmark::State& st) {
    Gen g = create();
    loop(st, [&] { return g.uniformWord32(); });
}
void BM_Word32_mt19937(benchmark::State& st) {
    std::mt19937 r(42);
    // The engine's result type may be wider than 32 bits, so the cast brings both rows to the same
    // width.
    loop(st, [&] { return static_cast<Word32>(r()); });
}
BENCHMARK(BM_Word32_MWC);
BENCHMARK(BM_Word32_mt19937);

// Word64
void BM_Word64_MWC(benchmark::State& st) {
    Gen g = create();
    loop(st, [&] { return g.uniformWord64(); });
}
void BM_Word64_MWC_StatefulGen(benchmark::State& st) {
    Gen g = create();
    // Same generator and width as the row above, reached through the Stateful interface, so the
    // gap between the two is the cost of that layer.
    loop(st, [&] { return S::uniformWord64(g); });
}
void BM_Word64_mt19937_64(benchmark::State& st) {
    std::mt19937_64 r(42);
    loop(st, [&] { return static_cast<Word64>(r()); });
}
BENCHMARK(BM_Word64_MWC);
BENCHMARK(BM_Word64_MWC_StatefulGen);
BENCHMARK(BM_Word64_mt19937_64);

// Double in (0, 1)
void BM_Double_MWC(benchmark::State& st) {
    Gen g = create();
    loop(st, [&] { return uniform<qz::Double>(g); });
}
void BM_Double_mt19937_64(benchmark::State& st) {
    // A double has 53 significant bits, so one 64-bit word is enough for a draw. A 32-bit engine
    // would need two.
    std::mt19937_64 r(42);
    std::uniform_real_distribution<double> d(0.0, 1.0);
    loop(st, [&] { return d(r); });
}
BENCHMARK(BM_Double_MWC);
BENCHMARK(BM_Double_mt19937_64);

// Ranges with bounds known only at run time.
Int lo6 = 1, hi6 = 6, lo5 = -5, hi5 = 5;
Word32 r9 = 9;
void BM_IntRange_1_6_MWC(benchmark::State& st) {
    Gen g = create();
    // Handing out the address stops the compiler from proving that lo6 is never written and
    // folding it into a constant.
    benchmark::DoNotOptimize(&lo6);
    loop(st, [&] { return uniformR<Int>({lo6, hi6}, g); });
}
void BM_IntRange_1_6_std(benchmark::State& st) {
    std::mt19937_64 r(42);
    benchmark::DoNotOptimize(&lo6);
    // Both ends are included, so 1 to 6 is six values. The distribution takes its bounds once
    // here, while uniformR is given them at every draw.
    std::uniform_int_distribution<Int> d(lo6, hi6);
    loop(st, [&] { return d(r); });
}
void BM_IntRange_m5_5_MWC(benchmark::State& st) {
    Gen g = create();
    benchmark::DoNotOptimize(&lo5);
    loop(st, [&] { return uniformR<Int>({lo5, hi5}, g); });
}
void BM_IntRange_m5_5_std(benchmark::State& st) {
    std::mt19937_64 r(42);
    benchmark::DoNotOptimize(&lo5);
    std::uniform_int_distribution<Int> d(lo5, hi5);
    loop(st, [&] { return d(r); });
}
void BM_Word32R_9_MWC(benchmark::State& st) {
    Gen g = create();
    benchmark::DoNotOptimize(&r9);
    loop(st, [&] { return S::uniformWord32R(r9, g); });
}
void BM_Word32R_9_std(benchmark::State& st) {
    std::mt19937_64 r(42);
    benchmark::DoNotOptimize(&r9);
    // The lower end 0 is spelled out here, whereas uniformWord32R takes just the upper one. With
    // r9 at 9 there are ten values.
    std::uniform_int_distribution<Word32> d(0, r9);
    loop(st, [&] { return d(r); });
}
BENCHMARK(BM_IntRange_1_6_MWC);
BENCHMARK(BM_IntRange_1_6_std);
BENCHMARK(BM_IntRange_m5_5_MWC);
BENCHMARK(BM_IntRange_m5_5_std);
BENCHMARK(BM_Word32R_9_MWC);
BENCHMARK(BM_Word32R_9_std);

// 10^6 Word64 into a vector.
constexpr Int kVector = 1000000;
void BM_Vector_uniformVector(benchmark::State& st) {
    Gen g = create();
    // The vector is built and released inside the timed loop, so its allocation counts, as it does
    // in the direct loop below.
    for (auto _ : st) benchmark::DoNotOptimize(uniformVector<qz::Data::Vector::Unboxed::Vector<Word64>>(g, kVector));
    st.SetItemsProcessed(st.iterations() * kVector);
}
void BM_Vector_directLoop(benchmark::State& st) {
    Gen g = create();
    for (auto _ : st) {
        // This constructor zeroes all 8 MB before the loop fills them, and that pass is part of
        // the measured time.
        std::vector<Word64> v(static_cast<std::size_t>(kVector));
        for (auto& x : v) x = g.uniformWord64();
        // Passing on the pointer makes the stored words count as used, so the filling can't be
        // removed.
        benchmark::DoNotOptimize(v.data());
    }
    st.SetItemsProcessed(st.iterations() * kVector);
}
BENCHMARK(BM_Vector_uniformVector);
BENCHMARK(BM_Vector_directLoop);

#ifdef QZ_HAVE_BOOST_RANDOM
void BM_Word32_boost_taus88(benchmark::State& st) {
    boost::random::taus88 r(42);
    loop(st, [&] { return static_cast<Word32>(r()); });
}
void BM_Word32_boost_ranlux24_base(benchmark::State& st) {
    boost::random::ranlux24_base r(42);
    // This engine yields 24 random bits per draw, so an item here carries less than one of the
    // other Word32 rows.
    loop(st, [&] { return static_cast<Word32>(r()); });
}
void BM_Double_boost_lagged_fibonacci607(benchmark::State& st) {
    boost::random::lagged_fibonacci607 r(42);
    // The engine produces doubles in [0, 1) by itself, so no distribution object is needed.
    loop(st, [&] { return r(); });
}
BENCHMARK(BM_Word32_boost_taus88);
BENCHMARK(BM_Word32_boost_ranlux24_base);
BENCHMARK(BM_Double_boost_lagged_fibonacci607);
#endif

} // namespace
