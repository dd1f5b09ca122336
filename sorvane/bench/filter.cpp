// Filtering a boxed Vector<Int> of 10^6, keeping half, beside a push_back loop into a reserved
// std::vector, in one run: mapMaybe (one pass into one input-sized array) and wither at the
// identity effect (the kept values gathered first, then the vector built once).
#include "Sorvane.hpp"

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace {

using qz::Int;
using qz::Data::Vector::Vector;
namespace S = qz::Sorvane;
using qz::Data::Functor::Identity::Identity;

const Vector<Int>& input() {
    static const Vector<Int> v = [] {
        std::vector<Int> xs;
        for (Int k = 0; k < 1000000; ++k) xs.push_back(k * 7 + 3);
        return Vector<Int>::fromList(std::move(xs));
    }();
    return v;
}
// The same kept values for every form; a lambda, as callers write it.
constexpr auto halfOdd = [](Int x) { return x % 2 ? std::optional<Int>(x + 1) : std::nullopt; };

void VectorMapMaybe(benchmark::State& st) {
    const auto& v = input();
    for (auto _ : st) benchmark::DoNotOptimize(S::mapMaybe(halfOdd, v));
}
void VectorWitherIdentity(benchmark::State& st) {
    const auto& v = input();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            S::wither([](Int x) { return Identity<std::optional<Int>>{halfOdd(x)}; }, v));
}
void ReservedPushBackLoop(benchmark::State& st) {
    const auto& v = input();
    for (auto _ : st) {
        std::vector<Int> out;
        out.reserve(v.size());
        for (Int x : v)
            if (auto r = halfOdd(x)) out.push_back(*r);
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(VectorMapMaybe)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorWitherIdentity)->Unit(benchmark::kMillisecond);
BENCHMARK(ReservedPushBackLoop)->Unit(benchmark::kMillisecond);

} // namespace
