// Stepping and approximate equality over a million doubles, side by side with what a C++ user
// would otherwise write: std::nextafter toward +-infinity, and the plain relative test
// |x - y| <= 2^-27 max(|x|, |y|). Compare the ratios within one run.
#include "Data/AEq.hpp"
#include "Numeric/IEEE.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {
namespace I = qz::Numeric::IEEE;

// Built on the first call and then shared. The fixed seed gives the benchmarks the same inputs,
// and callers fetch the reference before their timed loop, so generation is not measured.
const std::vector<double>& values() {
    static const std::vector<double> v = [] {
        std::mt19937_64 g(50101);
        std::uniform_real_distribution<double> d(-1e6, 1e6);
        std::vector<double> r(1000000);
        for (double& x : r) x = d(g);
        return r;
    }();
    return v;
}
const std::vector<double>& nearby() {
    static const std::vector<double> v = [] {
        std::vector<double> r = values();
        std::mt19937_64 g(50110);
        // Scales by 1 + k * 2^-34 with k from 0 to 63. The largest relative change is just under
        // 2^-28, inside the 2^-27 limit of the plain test, and k = 0 leaves the value equal.
        for (double& x : r) x *= 1 + std::ldexp(static_cast<double>(g() % 64), -34);
        return r;
    }();
    return v;
}

void BM_SuccIEEE(benchmark::State& st) {
    const auto& v = values();
    for (auto _ : st) {
        double s = 0;
        // Summing gives every result a use, and DoNotOptimize keeps the sum, so the loop cannot be
        // dropped. The addition is timed too, equally in the nextafter counterpart.
        for (double x : v) s += I::succIEEE(x);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SuccIEEE);
void BM_NextAfterUp(benchmark::State& st) {
    const auto& v = values();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto _ : st) {
        double s = 0;
        for (double x : v) s += std::nextafter(x, inf);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_NextAfterUp);
void BM_PredIEEE(benchmark::State& st) {
    const auto& v = values();
    for (auto _ : st) {
        double s = 0;
        for (double x : v) s += I::predIEEE(x);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_PredIEEE);
void BM_NextAfterDown(benchmark::State& st) {
    const auto& v = values();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto _ : st) {
        double s = 0;
        for (double x : v) s += std::nextafter(x, -inf);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_NextAfterDown);

void BM_ApproxEq(benchmark::State& st) {
    const auto &a = values(), &b = nearby();
    for (auto _ : st) {
        int n = 0;
        // Adds the outcome to a count instead of branching on it, as the plain test below does, so
        // the two loops differ in the test alone.
        for (std::size_t i = 0; i < a.size(); ++i) n += qz::Data::AEq::approxEq(a[i], b[i]);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ApproxEq);
void BM_PlainRelativeTest(benchmark::State& st) {
    const auto &a = values(), &b = nearby();
    for (auto _ : st) {
        int n = 0;
        // The limit grows with the larger magnitude: around 1000 it is about 7.5e-6. Using <= lets
        // two zeros pass, where both sides are 0.
        for (std::size_t i = 0; i < a.size(); ++i)
            n += std::fabs(a[i] - b[i]) <= 0x1p-27 * std::fmax(std::fabs(a[i]), std::fabs(b[i]));
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PlainRelativeTest);

} // namespace
