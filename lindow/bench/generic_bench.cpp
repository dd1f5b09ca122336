// Generic rendering, equality and ordering of a four-field record beside what a C++ user
// writes by hand: fmt::format_to for the same text, defaulted == and <=>.
#include "Data/Functor/Classes/Generic.hpp"

#include <benchmark/benchmark.h>

#include <compare>
#include <iterator>
#include <string>

#if __has_include(<fmt/format.h>)
#define FMT_HEADER_ONLY
#include <fmt/format.h>
#define QZ_HAVE_FMT 1
#endif

using namespace qz;
using namespace qz::Data::Functor::Classes::Generic;

namespace {
// The declaration order of a, b, c, d sets the order of the defaulted comparisons. The tuple and
// the names in GenericInstance<R> follow the same order, so a field added or moved here must
// change there too, or the paired benchmarks no longer do equal work.
struct R {
    Int a, b, c, d;
    friend bool operator==(const R&, const R&) = default;
    friend auto operator<=>(const R&, const R&) = default;
};
} // namespace
namespace qz {
template <>
struct GenericInstance<R> {
    // The tuple holds references into r, so no field is copied and the tuple must not outlive r.
    static std::tuple<const Int&, const Int&, const Int&, const Int&> from(const R& r) { return {r.a, r.b, r.c, r.d}; }
    static constexpr FieldInfo fields[] = {{"a"}, {"b"}, {"c"}, {"d"}};
    static constexpr ConstructorInfo constructors[] = {{"R", fields, {}, true}};
};
} // namespace qz

namespace {
// The two differ only in d (1000000 against 1000001), so each comparison has to pass three equal
// fields before the last one decides: unequal, and x below y.
const R x{12345, -678, 9, 1000000}, y{12345, -678, 9, 1000001};

void BM_ShowsPrecDefault(benchmark::State& st) {
    String out;
    for (auto _ : st) {
        out.clear();
        showsPrecDefault(0, x, out);
        benchmark::DoNotOptimize(out.data());
    }
}
#ifdef QZ_HAVE_FMT
void BM_FmtFormatTo(benchmark::State& st) {
    std::string out;
    for (auto _ : st) {
        out.clear();
        // Doubled braces are fmt's escape for literal ones, which gives R {a = 12345, b = -678, c
        // = 9, d = 1000000}.
        fmt::format_to(std::back_inserter(out), "R {{a = {}, b = {}, c = {}, d = {}}}", x.a, x.b, x.c, x.d);
        benchmark::DoNotOptimize(out.data());
    }
}
// Registered inside the conditional because the function exists only when fmt was found.
BENCHMARK(BM_FmtFormatTo);
#endif
void BM_EqDefault(benchmark::State& st) {
    for (auto _ : st) {
        benchmark::DoNotOptimize(&x);
        benchmark::DoNotOptimize(eqDefault(x, y));
    }
}
void BM_DefaultedEq(benchmark::State& st) {
    for (auto _ : st) {
        benchmark::DoNotOptimize(&x);
        benchmark::DoNotOptimize(x == y);
    }
}
void BM_CompareDefault(benchmark::State& st) {
    for (auto _ : st) {
        benchmark::DoNotOptimize(&x);
        benchmark::DoNotOptimize(compareDefault(x, y));
    }
}
void BM_DefaultedSpaceship(benchmark::State& st) {
    for (auto _ : st) {
        benchmark::DoNotOptimize(&x);
        benchmark::DoNotOptimize(x <=> y);
    }
}
} // namespace

BENCHMARK(BM_ShowsPrecDefault);
BENCHMARK(BM_EqDefault);
BENCHMARK(BM_DefaultedEq);
BENCHMARK(BM_CompareDefault);
BENCHMARK(BM_DefaultedSpaceship);
