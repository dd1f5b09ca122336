// What bounds the hash map's lookup and iteration rows (see NOTES.md), on the Int keys of the
// hash map benchmark.
//
// Lookup: each key looked up, beside a walk that goes down the same branches but stops at the
// pointer to the key's leaf without reading the leaf. The walk knows each key's depth
// beforehand, so that it needs no look at the node it stops at; the time between the two rows
// is about what a layout keeping keys and values in their branch's slots could save, and
// std::unordered_map's lookup of the same keys beside them.
//
// Iteration: the map of 1,024 random keys beside the map of the keys 0 to 1,023, whose hashes
// (the keys themselves) fill every slot of two full levels: the same number of leaves, but
// every child of a second-level branch a leaf, where the random keys leave a quarter of them
// in branches of their own.
#include "Data/HashMap/Internal.hpp"
#include "keys.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using qz::Int;
using qz::Word;
namespace HM = qz::Data::HashMap::Internal;
namespace D = HM::detail;
using Map = HM::HashMap<Int, Int>;

struct Fixture {
    Map m;
    std::unordered_map<Int, Int> u;
    std::vector<Int> keys;   // shuffled
    std::vector<Word> hashes;
    std::vector<int> depths; // branches above the key's leaf
};

int depthOf(const D::Node* t, Word h) {
    int d = 0;
    for (;;) {
        if (t->tag == HM::Tag::Full) t = static_cast<const D::Branch*>(t)->kids()[h & HM::subkeyMask];
        else if (t->tag == HM::Tag::BitmapIndexed) {
            const auto* b = static_cast<const D::Branch*>(t);
            Word m = Word(1) << (h & HM::subkeyMask);
            t = b->kids()[HM::detail::popCount(b->bitmap & (m - 1))];
        } else return d;
        h >>= HM::bitsPerSubkey;
        ++d;
    }
}

const Fixture& fixture(std::size_t n) {
    static std::vector<std::pair<std::size_t, Fixture>> fs;
    for (auto& [k, f] : fs)
        if (k == n) return f;
    Fixture f;
    std::vector<Int> ks = kolvar_bench::randomInts(n);
    std::vector<std::pair<Int, Int>> ps;
    for (std::size_t i = 0; i < ks.size(); ++i) ps.emplace_back(ks[i], static_cast<Int>(i));
    f.m = HM::fromList(ps);
    f.u = std::unordered_map<Int, Int>(ps.begin(), ps.end());
    std::shuffle(ks.begin(), ks.end(), std::mt19937_64(7));
    f.keys = ks;
    for (Int k : ks) {
        f.hashes.push_back(HM::hash(k));
        f.depths.push_back(depthOf(f.m.node(), f.hashes.back()));
    }
    fs.emplace_back(n, std::move(f));
    return fs.back().second;
}

void BM_Int_Lookup(benchmark::State& st) {
    const Fixture& f = fixture(static_cast<std::size_t>(st.range(0)));
    for (auto _ : st) {
        Int sum = 0;
        for (Int k : f.keys) sum += *HM::lookup_u(k, f.m);
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_Int_Lookup_Unordered(benchmark::State& st) {
    const Fixture& f = fixture(static_cast<std::size_t>(st.range(0)));
    for (auto _ : st) {
        Int sum = 0;
        for (Int k : f.keys) sum += f.u.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

// The same branches, the same steps per level, up to the leaf's pointer.
void BM_Int_WalkToLeafPointer(benchmark::State& st) {
    const Fixture& f = fixture(static_cast<std::size_t>(st.range(0)));
    const std::size_t n = f.keys.size();
#if defined(__x86_64__)
    const bool hw = __builtin_cpu_supports("popcnt");
#else
    const bool hw = false;
#endif
    for (auto _ : st) {
        Word sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const D::Node* t = f.m.node();
            Word r = f.hashes[i];
            for (int d = f.depths[i]; d > 0; --d) {
                const auto* b = static_cast<const D::Branch*>(t);
                if (t->tag == HM::Tag::Full) t = b->kids()[r & HM::subkeyMask];
                else {
                    Word x = b->bitmap;
                    HM::detail::slotToTop(x, ~r);
                    t = b->kids()[(hw ? HM::detail::hwPopCount(x) : HM::detail::popCount(x)) - 1];
                }
                r >>= HM::bitsPerSubkey;
            }
            sum += reinterpret_cast<Word>(t);
        }
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

void iterate(benchmark::State& st, const Map& m) {
    for (auto _ : st) {
        Int sum = 0;
        for (const auto& p : m) sum += p.value;
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(st.iterations() * 1024);
}
Map mapOf(const std::vector<Int>& ks) {
    std::vector<std::pair<Int, Int>> ps;
    for (Int k : ks) ps.emplace_back(k, k);
    return HM::fromList(ps);
}
void BM_Int_Iterate_RandomKeys(benchmark::State& st) {
    static const Map m = mapOf(kolvar_bench::randomInts(1024));
    iterate(st, m);
}
void BM_Int_Iterate_TwoFullLevels(benchmark::State& st) {
    static const Map m = [] {
        std::vector<Int> ks;
        for (Int k = 0; k < 1024; ++k) ks.push_back(k);
        return mapOf(ks);
    }();
    iterate(st, m);
}

} // namespace

BENCHMARK(BM_Int_Iterate_RandomKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Int_Iterate_TwoFullLevels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Int_Lookup)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Int_Lookup_Unordered)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Int_WalkToLeafPointer)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
