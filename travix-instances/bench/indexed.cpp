// Indexed maps, folds and traversals over a boxed Vector<Int> and a HashMap<Int, Int> of 10^6,
// each beside the loop or the kolvar walk a C++ user would otherwise write, in one run.
#include "Data/Functor/WithIndex/Instances.hpp"
#include "WithIndex.hpp"

#include <benchmark/benchmark.h>

#include <optional>
#include <unordered_map>
#include <vector>

namespace {

using qz::Int;
using qz::Data::Vector::Vector;
namespace HM = qz::Data::HashMap::Internal;
namespace WI = qz::WithIndex;

// Element k is k * 3 + 1, so the values run 1, 4, 7 and so on. None is negative, which means the
// Maybe traversals below never take their failing branch and always walk the full length.
Vector<Int> makeVec(std::size_t n) {
    std::vector<Int> xs(n);
    for (std::size_t k = 0; k < n; ++k) xs[k] = static_cast<Int>(k * 3 + 1);
    return Vector<Int>::fromList(std::move(xs));
}
// Both vectors are built on the first call, whichever size is asked for, and then shared. Any n
// other than 100000 yields the large one, so a benchmark with a new size needs a vector added
// here.
const Vector<Int>& vec(std::size_t n) {
    static const Vector<Int> small = makeVec(100000), large = makeVec(1000000);
    return n == 100000 ? small : large;
}
const HM::HashMap<Int, Int>& hmap() {
    static const HM::HashMap<Int, Int> m = [] {
        std::vector<std::pair<Int, Int>> kvs;
        // The modulus 1000003 is prime and does not divide the multiplier, so the million values
        // of k give a million distinct keys in scattered order: 0, 427799, 855598, 283394 and so
        // on. The largest product is below 2.7 * 10^15 and fits in 64 bits.
        for (Int k = 0; k < 1000000; ++k) kvs.emplace_back(k * 2654435761 % 1000003, k);
        return HM::fromList(kvs);
    }();
    return m;
}
// Must hold the same pairs as hmap(), or the map benchmarks would no longer do comparable work.
const std::unordered_map<Int, Int>& umap() {
    static const std::unordered_map<Int, Int> m = [] {
        std::unordered_map<Int, Int> u;
        for (Int k = 0; k < 1000000; ++k) u.emplace(k * 2654435761 % 1000003, k);
        return u;
    }();
    return m;
}

// The fixture is fetched before the timed loop, so building it is not measured. Freeing each
// result is, because the temporary dies inside the loop body.
void VectorImap(benchmark::State& s) {
    const auto& v = vec(1000000);
    for (auto _ : s) benchmark::DoNotOptimize(WI::imap([](Int i, Int x) { return i + x; }, v));
}
void VectorImapHand(benchmark::State& s) {
    const auto& v = vec(1000000);
    for (auto _ : s) {
        // Allocated anew in each iteration, since imap also has to produce a fresh vector every
        // time.
        std::vector<Int> out(v.size());
        const Int* xs = v.begin();
        for (std::size_t k = 0; k < out.size(); ++k) out[k] = static_cast<Int>(k) + xs[k];
        benchmark::DoNotOptimize(out.data());
    }
}
// The sum of i * (3i + 1) over a million elements is 10^18 - 10^12, which still fits in a signed
// 64-bit integer.
void VectorIfoldl(benchmark::State& s) {
    const auto& v = vec(1000000);
    for (auto _ : s) benchmark::DoNotOptimize(WI::ifoldl_([](Int i, Int acc, Int x) { return acc + i * x; }, Int(0), v));
}
// Multiplying the accumulator by 31 makes the result depend on the order of the steps, so the walk
// really has to run from the last element to the first.
void VectorIfoldr(benchmark::State& s) {
    const auto& v = vec(1000000);
    for (auto _ : s) benchmark::DoNotOptimize(WI::ifoldr([](Int i, Int x, Int acc) { return acc * 31 + i + x; }, Int(0), v));
}
void VectorFoldlHand(benchmark::State& s) {
    const auto& v = vec(1000000);
    for (auto _ : s) {
        Int acc = 0;
        const Int* xs = v.begin();
        for (std::size_t k = 0; k < v.size(); ++k) acc = acc + static_cast<Int>(k) * xs[k];
        benchmark::DoNotOptimize(acc);
    }
}
void VectorFoldrHand(benchmark::State& s) {
    const auto& v = vec(1000000);
    for (auto _ : s) {
        Int acc = 0;
        const Int* xs = v.begin();
        // The test reads k before the decrement, so the body sees size - 1 down to 0. An empty
        // vector skips the loop, and the unsigned index is never used after wrapping.
        for (std::size_t k = v.size(); k-- > 0;) acc = acc * 31 + static_cast<Int>(k) + xs[k];
        benchmark::DoNotOptimize(acc);
    }
}
void VectorItraverseMaybe(benchmark::State& s) {
    const auto& v = vec(static_cast<std::size_t>(s.range(0)));
    for (auto _ : s) benchmark::DoNotOptimize(WI::itraverse([](Int i, Int x) { return x >= 0 ? std::optional<Int>(i + x) : std::nullopt; }, v));
}
void VectorTraverseMaybeHand(benchmark::State& s) {
    const auto& v = vec(static_cast<std::size_t>(s.range(0)));
    for (auto _ : s) {
        // Starts engaged with an empty vector, because traversing no elements succeeds. A negative
        // element would drop everything gathered so far and leave nullopt.
        std::optional<std::vector<Int>> out(std::in_place);
        out->reserve(v.size());
        const Int* xs = v.begin();
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (xs[k] < 0) {
                out.reset();
                break;
            }
            out->push_back(static_cast<Int>(k) + xs[k]);
        }
        benchmark::DoNotOptimize(out);
    }
}
void HashMapIfoldl(benchmark::State& s) {
    const auto& m = hmap();
    for (auto _ : s) benchmark::DoNotOptimize(WI::ifoldl_([](Int k, Int acc, Int v) { return acc + (k ^ v); }, Int(0), m));
}
// The same sum as HashMapIfoldl, but the callback takes the accumulator first, then the key, so
// the pair shows what the argument reordering costs.
void HashMapFoldlWithKey(benchmark::State& s) {
    const auto& m = hmap();
    for (auto _ : s) benchmark::DoNotOptimize(HM::foldlWithKey_([](Int acc, Int k, Int v) { return acc + (k ^ v); }, Int(0), m));
}
void UnorderedMapIterate(benchmark::State& s) {
    const auto& m = umap();
    for (auto _ : s) {
        Int acc = 0;
        // The pairs arrive in another order than in the HashMap folds, yet the total is the same
        // because addition does not depend on order.
        for (const auto& [k, v] : m) acc += k ^ v;
        benchmark::DoNotOptimize(acc);
    }
}
void HashMapImap(benchmark::State& s) {
    const auto& m = hmap();
    for (auto _ : s) benchmark::DoNotOptimize(WI::imap([](Int k, Int v) { return k + v; }, m));
}
void HashMapMapWithKey(benchmark::State& s) {
    const auto& m = hmap();
    for (auto _ : s) benchmark::DoNotOptimize(HM::mapWithKey([](Int k, Int v) { return k + v; }, m));
}

} // namespace

BENCHMARK(VectorImap)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorImapHand)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorIfoldl)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorFoldlHand)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorIfoldr)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorFoldrHand)->Unit(benchmark::kMillisecond);
// The two sizes are the ones vec() holds; range(0) in the benchmark reads them back.
BENCHMARK(VectorItraverseMaybe)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorTraverseMaybeHand)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(HashMapIfoldl)->Unit(benchmark::kMillisecond);
BENCHMARK(HashMapFoldlWithKey)->Unit(benchmark::kMillisecond);
BENCHMARK(UnorderedMapIterate)->Unit(benchmark::kMillisecond);
BENCHMARK(HashMapImap)->Unit(benchmark::kMillisecond);
BENCHMARK(HashMapMapWithKey)->Unit(benchmark::kMillisecond);
