// The persistent hash map beside std::unordered_map, with 1,000,000 Int keys and 1,000,000
// short text keys: lookup, persistent insertion, building from a list, iteration, and the heap
// bytes each structure holds per entry (counter "bytes_per_entry"). Lookup and iteration also
// run on maps of the first 1,000 and 100,000 keys, where the trie is shallower and fits in the
// caches (the argument of those rows is the number of keys).
//
// The comparison is kept even: both structures get the same keys, are looked up in the same
// shuffled order, and hash an Int the same way (std::hash<int64_t> and this library's `hash`
// for Int are both the identity; the keys themselves are random 63-bit words).
#include "Data/HashMap/Internal.hpp"
#include "Data/Text.hpp"
#include "keys.hpp"
#include "qz/SmallBlocks.hpp"
#include "qz_bench/Smoke.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

// Live heap bytes as the C library counts them (blocks in the arenas and mapped blocks), and
// the small blocks this thread holds (the map's nodes).
static long long liveBytes() {
    struct mallinfo2 mi = mallinfo2();
    return static_cast<long long>(mi.uordblks + mi.hblkhd) + qz::SmallBlocks::threadNetBytes();
}

namespace {

using qz::Int;
namespace HM = qz::Data::HashMap::Internal;
using Text = qz::Data::Text::Internal::Text;

const Int N = qz_bench::scaled(Int{1000000});

const std::vector<Int>& intKeys() {
    static const std::vector<Int> keys = kolvar_bench::randomInts(N);
    return keys;
}
// The same keys in another order, for lookups.
template <class T>
std::vector<T> shuffled(const std::vector<T>& xs) {
    std::vector<T> out = xs;
    std::shuffle(out.begin(), out.end(), std::mt19937_64(7));
    return out;
}
const std::vector<std::string>& stringKeys() {
    static const std::vector<std::string> keys = kolvar_bench::numberedStrings(N);
    return keys;
}
const std::vector<Text>& textKeys() {
    static const std::vector<Text> keys = kolvar_bench::textsOf(stringKeys());
    return keys;
}

template <class K>
std::vector<std::pair<K, Int>> pairsOf(const std::vector<K>& ks) {
    std::vector<std::pair<K, Int>> out;
    out.reserve(ks.size());
    for (std::size_t i = 0; i < ks.size(); ++i) out.emplace_back(ks[i], static_cast<Int>(i));
    return out;
}

template <class K>
std::vector<K> prefix(const std::vector<K>& ks, std::size_t n) {
    return std::vector<K>(ks.begin(), ks.begin() + static_cast<std::ptrdiff_t>(std::min(n, ks.size())));
}

// The maps of the first n keys, built once per size.
template <class K>
const HM::HashMap<K, Int>& builtMap(const std::vector<K>& ks, std::size_t n) {
    static std::map<std::size_t, HM::HashMap<K, Int>> ms;
    auto it = ms.find(n);
    if (it == ms.end()) it = ms.emplace(n, HM::fromList(pairsOf(prefix(ks, n)))).first;
    return it->second;
}
template <class K>
const std::unordered_map<K, Int>& builtStd(const std::vector<K>& ks, std::size_t n) {
    static std::map<std::size_t, std::unordered_map<K, Int>> ms;
    auto it = ms.find(n);
    if (it == ms.end()) {
        auto ps = pairsOf(prefix(ks, n));
        it = ms.emplace(n, std::unordered_map<K, Int>(ps.begin(), ps.end())).first;
    }
    return it->second;
}

void perItem(benchmark::State& st, Int n = N) { st.SetItemsProcessed(st.iterations() * n); }
std::size_t sizeArg(const benchmark::State& st) { return static_cast<std::size_t>(st.range(0)); }

// Each row over keys ks: the persistent map, and std::unordered_map beside it.
template <class K>
void lookupHashMap(benchmark::State& st, const std::vector<K>& keys) {
    const auto& m = builtMap(keys, sizeArg(st));
    const auto ks = shuffled(prefix(keys, sizeArg(st)));
    for (auto _ : st) {
        Int sum = 0;
        for (const K& k : ks) sum += *HM::lookup_u(k, m);
        benchmark::DoNotOptimize(sum);
    }
    perItem(st, st.range(0));
}
template <class K>
void lookupUnordered(benchmark::State& st, const std::vector<K>& keys) {
    const auto& m = builtStd(keys, sizeArg(st));
    const auto ks = shuffled(prefix(keys, sizeArg(st)));
    for (auto _ : st) {
        Int sum = 0;
        for (const K& k : ks) sum += m.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    perItem(st, st.range(0));
}
template <class K>
void insertHashMap(benchmark::State& st, const std::vector<K>& ks) {
    for (auto _ : st) {
        HM::HashMap<K, Int> m;
        for (Int i = 0; i < N; ++i) m = HM::insert(ks[static_cast<std::size_t>(i)], i, m);
        benchmark::DoNotOptimize(m.node());
    }
    perItem(st);
}
template <class K>
void insertUnordered(benchmark::State& st, const std::vector<K>& ks) {
    for (auto _ : st) {
        std::unordered_map<K, Int> m;
        for (Int i = 0; i < N; ++i) m.insert({ks[static_cast<std::size_t>(i)], i});
        benchmark::DoNotOptimize(m.size());
    }
    perItem(st);
}
template <class K>
void fromListHashMap(benchmark::State& st, const std::vector<K>& ks) {
    const auto ps = pairsOf(ks);
    for (auto _ : st) {
        auto m = HM::fromList(ps);
        benchmark::DoNotOptimize(m.node());
    }
    perItem(st);
}
template <class K>
void fromListUnordered(benchmark::State& st, const std::vector<K>& ks) {
    const auto ps = pairsOf(ks);
    for (auto _ : st) {
        std::unordered_map<K, Int> m(ps.begin(), ps.end());
        benchmark::DoNotOptimize(m.size());
    }
    perItem(st);
}
template <class K>
void iterateHashMap(benchmark::State& st, const std::vector<K>& ks) {
    const auto& m = builtMap(ks, sizeArg(st));
    for (auto _ : st) {
        Int sum = 0;
        for (const auto& p : m) sum += p.value;
        benchmark::DoNotOptimize(sum);
    }
    perItem(st, st.range(0));
}
template <class K>
void iterateUnordered(benchmark::State& st, const std::vector<K>& ks) {
    const auto& m = builtStd(ks, sizeArg(st));
    for (auto _ : st) {
        Int sum = 0;
        for (const auto& p : m) sum += p.second;
        benchmark::DoNotOptimize(sum);
    }
    perItem(st, st.range(0));
}
// The keys' own storage is counted too: the texts' byte arrays are shared with the key list,
// so the map holds only handles to them, while std::string keys are copied into the map.
template <class K>
void memoryHashMap(benchmark::State& st, const std::vector<K>& ks) {
    const auto ps = pairsOf(ks);
    long long bytes = 0;
    for (auto _ : st) {
        long long before = liveBytes();
        auto m = HM::fromList(ps);
        bytes = liveBytes() - before;
        benchmark::DoNotOptimize(m.node());
    }
    st.counters["bytes_per_entry"] = static_cast<double>(bytes) / N;
}
template <class K>
void memoryUnordered(benchmark::State& st, const std::vector<K>& ks) {
    const auto ps = pairsOf(ks);
    long long bytes = 0;
    for (auto _ : st) {
        long long before = liveBytes();
        std::unordered_map<K, Int> m(ps.begin(), ps.end());
        bytes = liveBytes() - before;
        benchmark::DoNotOptimize(m.size());
    }
    st.counters["bytes_per_entry"] = static_cast<double>(bytes) / N;
}

// Int keys; Text keys, std::string for the standard map.
void BM_Int_Lookup_HashMap(benchmark::State& st) { lookupHashMap(st, intKeys()); }
void BM_Int_Lookup_Unordered(benchmark::State& st) { lookupUnordered(st, intKeys()); }
void BM_Int_Insert_HashMap(benchmark::State& st) { insertHashMap(st, intKeys()); }
void BM_Int_Insert_Unordered(benchmark::State& st) { insertUnordered(st, intKeys()); }
void BM_Int_FromList_HashMap(benchmark::State& st) { fromListHashMap(st, intKeys()); }
void BM_Int_FromList_Unordered(benchmark::State& st) { fromListUnordered(st, intKeys()); }
void BM_Int_Iterate_HashMap(benchmark::State& st) { iterateHashMap(st, intKeys()); }
void BM_Int_Iterate_Unordered(benchmark::State& st) { iterateUnordered(st, intKeys()); }
void BM_Int_Memory_HashMap(benchmark::State& st) { memoryHashMap(st, intKeys()); }
void BM_Int_Memory_Unordered(benchmark::State& st) { memoryUnordered(st, intKeys()); }
void BM_Text_Lookup_HashMap(benchmark::State& st) { lookupHashMap(st, textKeys()); }
void BM_Text_Lookup_Unordered(benchmark::State& st) { lookupUnordered(st, stringKeys()); }
void BM_Text_Insert_HashMap(benchmark::State& st) { insertHashMap(st, textKeys()); }
void BM_Text_Insert_Unordered(benchmark::State& st) { insertUnordered(st, stringKeys()); }
void BM_Text_FromList_HashMap(benchmark::State& st) { fromListHashMap(st, textKeys()); }
void BM_Text_FromList_Unordered(benchmark::State& st) { fromListUnordered(st, stringKeys()); }
void BM_Text_Iterate_HashMap(benchmark::State& st) { iterateHashMap(st, textKeys()); }
void BM_Text_Iterate_Unordered(benchmark::State& st) { iterateUnordered(st, stringKeys()); }
void BM_Text_Memory_HashMap(benchmark::State& st) { memoryHashMap(st, textKeys()); }
void BM_Text_Memory_Unordered(benchmark::State& st) { memoryUnordered(st, stringKeys()); }

} // namespace

#define QZ_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)
#define QZ_BENCH_SIZES(name) BENCHMARK(name)->Arg(1000)->Arg(100000)->Arg(N)->Unit(benchmark::kMicrosecond)
QZ_BENCH_SIZES(BM_Int_Lookup_HashMap);
QZ_BENCH_SIZES(BM_Int_Lookup_Unordered);
QZ_BENCH(BM_Int_Insert_HashMap);
QZ_BENCH(BM_Int_Insert_Unordered);
QZ_BENCH(BM_Int_FromList_HashMap);
QZ_BENCH(BM_Int_FromList_Unordered);
QZ_BENCH_SIZES(BM_Int_Iterate_HashMap);
QZ_BENCH_SIZES(BM_Int_Iterate_Unordered);
BENCHMARK(BM_Int_Memory_HashMap)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Memory_Unordered)->Iterations(1)->Unit(benchmark::kMillisecond);
QZ_BENCH_SIZES(BM_Text_Lookup_HashMap);
QZ_BENCH_SIZES(BM_Text_Lookup_Unordered);
QZ_BENCH(BM_Text_Insert_HashMap);
QZ_BENCH(BM_Text_Insert_Unordered);
QZ_BENCH(BM_Text_FromList_HashMap);
QZ_BENCH(BM_Text_FromList_Unordered);
QZ_BENCH_SIZES(BM_Text_Iterate_HashMap);
QZ_BENCH_SIZES(BM_Text_Iterate_Unordered);
BENCHMARK(BM_Text_Memory_HashMap)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text_Memory_Unordered)->Iterations(1)->Unit(benchmark::kMillisecond);
