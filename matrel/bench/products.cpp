// Matrix products and the vector norm, side by side with what a C++ user would otherwise write:
//   multiply 256 x 256     vs a naive triple loop with a plain running sum in the same order
//                          (and Eigen's product, where installed: it reassociates and vectorises,
//                          which ordered compensated sums forbid)
//   multiplyV 1000 x 1000  vs the same naive loop over rows
//   norm of 10^6 doubles   vs a plain in-order sum of squares and sqrt (and cblas_dnrm2, where
//                          the reference BLAS is installed)
// Both forms of each run in this binary; compare the ratios within one run.
#include "Statistics/Matrix.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#if QZ_HAVE_CBLAS
#include <cblas.h>
#endif
#if QZ_HAVE_EIGEN
#include <Eigen/Dense>
#endif

namespace {
namespace M = qz::Statistics::Matrix;
using qz::Int;

std::vector<double> randomElements(std::size_t n, std::uint64_t seed) {
    std::vector<double> xs(n);
    for (double& x : xs) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        x = static_cast<double>(seed >> 11) * 0x1p-52 - 1.0;
    }
    return xs;
}

const M::Matrix& square256(int which) {
    static const M::Matrix a(256, 256, M::Vector::fromList(randomElements(256 * 256, 1)));
    static const M::Matrix b(256, 256, M::Vector::fromList(randomElements(256 * 256, 2)));
    return which == 0 ? a : b;
}
const M::Matrix& square1000() {
    static const M::Matrix m(1000, 1000, M::Vector::fromList(randomElements(1000 * 1000, 3)));
    return m;
}
const std::vector<double>& million() {
    static const std::vector<double> v = randomElements(1000000, 4);
    return v;
}

void BM_Multiply(benchmark::State& st) {
    const M::Matrix &a = square256(0), &b = square256(1);
    for (auto _ : st) benchmark::DoNotOptimize(M::multiply(a, b));
}
BENCHMARK(BM_Multiply)->Unit(benchmark::kMillisecond);

void BM_MultiplyNaive(benchmark::State& st) {
    const double* a = square256(0)._vector().data();
    const double* b = square256(1)._vector().data();
    const Int n = 256;
    std::vector<double> c(static_cast<std::size_t>(n * n));
    for (auto _ : st) {
        for (Int i = 0; i < n; ++i)
            for (Int j = 0; j < n; ++j) {
                double s = 0;
                for (Int k = 0; k < n; ++k) s += a[i * n + k] * b[k * n + j];
                c[static_cast<std::size_t>(i * n + j)] = s;
            }
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MultiplyNaive)->Unit(benchmark::kMillisecond);

#if QZ_HAVE_EIGEN
void BM_MultiplyEigen(benchmark::State& st) {
    using Mat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
    const Mat a = Eigen::Map<const Mat>(square256(0)._vector().data(), 256, 256);
    const Mat b = Eigen::Map<const Mat>(square256(1)._vector().data(), 256, 256);
    Mat c(256, 256);
    for (auto _ : st) {
        c.noalias() = a * b;
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(BM_MultiplyEigen)->Unit(benchmark::kMillisecond);
#endif

void BM_MultiplyV(benchmark::State& st) {
    const M::Matrix& m = square1000();
    const M::Vector v = M::Vector::fromList(randomElements(1000, 5));
    for (auto _ : st) benchmark::DoNotOptimize(M::multiplyV(m, v));
}
BENCHMARK(BM_MultiplyV)->Unit(benchmark::kMicrosecond);

void BM_MultiplyVNaive(benchmark::State& st) {
    const double* m = square1000()._vector().data();
    const std::vector<double> v = randomElements(1000, 5);
    std::vector<double> out(1000);
    for (auto _ : st) {
        for (std::size_t i = 0; i < 1000; ++i) {
            double s = 0;
            for (std::size_t j = 0; j < 1000; ++j) s += v[j] * m[i * 1000 + j];
            out[i] = s;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MultiplyVNaive)->Unit(benchmark::kMicrosecond);

void BM_Norm(benchmark::State& st) {
    const M::Vector v = M::Vector::fromList(million());
    for (auto _ : st) benchmark::DoNotOptimize(M::norm(v));
}
BENCHMARK(BM_Norm)->Unit(benchmark::kMicrosecond);

void BM_NormPlain(benchmark::State& st) {
    const std::vector<double>& v = million();
    for (auto _ : st) {
        double s = 0;
        for (const double x : v) s += x * x;
        benchmark::DoNotOptimize(std::sqrt(s));
    }
}
BENCHMARK(BM_NormPlain)->Unit(benchmark::kMicrosecond);

#if QZ_HAVE_CBLAS
void BM_NormBlas(benchmark::State& st) {
    const std::vector<double>& v = million();
    for (auto _ : st)
        benchmark::DoNotOptimize(cblas_dnrm2(static_cast<int>(v.size()), v.data(), 1));
}
BENCHMARK(BM_NormBlas)->Unit(benchmark::kMicrosecond);
#endif

} // namespace

BENCHMARK_MAIN();
