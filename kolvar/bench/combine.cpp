// Combining maps beside what a C++ user would otherwise write, in one run:
//   - two maps of 1,000,000 keys, half of them shared (random Int keys, and short text keys):
//     union, intersection and difference against a std::unordered_map loop (copy and insert;
//     iterate, look up and insert into a reserved map) and against the persistent map built one
//     key at a time (insert / delete);
//   - a 1,000-key map with a 1,000,000-key map: union, difference and isSubmapOf against 1,000
//     single-key inserts, deletes and lookups on the large map;
//   - hash sets of 1,000,000 Int: fromList against a std::unordered_set insert loop, member
//     against find; the value-strict fromList and unionWith against the lazy forms (each pair
//     also in turns within one benchmark).
#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Combine.hpp"
#include "Data/HashMap/Strict.hpp"
#include "Data/HashSet.hpp"
#include "Data/Text.hpp"
#include "keys.hpp"
#include "qz_bench/Smoke.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using qz::Int;
namespace HM = qz::Data::HashMap::Internal;
namespace HS = qz::Data::HashSet::Internal;
namespace ST = qz::Data::HashMap::Internal::Strict;
using Text = qz::Data::Text::Internal::Text;

// N is fixed at program start from whatever scaled returns, while Small stays 1,000 at each scale.
const std::size_t N = qz_bench::scaled(std::size_t{1000000});
constexpr std::size_t Small = 1000;

// 1.5 N keys: the first map takes [0, N), the second [N/2, 3N/2), so half of each is shared.
const std::vector<Int>& intKeys() {
    // Exactly as many keys as the two operands reach: the second slice starts at N/2 and takes N
    // keys, so it ends at N + N/2. Being a function-local static, the list is built at the first
    // call, when N already has its value.
    static const std::vector<Int> keys = kolvar_bench::randomInts(N + N / 2);
    return keys;
}
const std::vector<std::string>& stringKeys() {
    static const std::vector<std::string> keys = kolvar_bench::numberedStrings(N + N / 2);
    return keys;
}
// Made from stringKeys in the same order, so position i names the same key in both lists. Operands
// relies on this when it pairs Text keys with std::string keys.
const std::vector<Text>& textKeys() {
    static const std::vector<Text> keys = kolvar_bench::textsOf(stringKeys());
    return keys;
}

// The value is the key's position in the whole list, not in the slice, so a shared key carries the
// same value in both operands. With N = 1,000,000, the key at 700,000 is entry 700,000 of the
// first slice and entry 200,000 of the second, and is paired with 700,000 in both. The caller must
// keep from + n within ks.size(), as nothing here checks it.
template <class K>
std::vector<std::pair<K, Int>> slice(const std::vector<K>& ks, std::size_t from, std::size_t n) {
    std::vector<std::pair<K, Int>> out;
    out.reserve(n);
    for (std::size_t i = from; i < from + n; ++i) out.emplace_back(ks[i], static_cast<Int>(i));
    return out;
}

// The two operands, as persistent maps, as standard maps and as pair lists.
template <class K, class SK>
struct Operands {
    // The lists are kept after the maps are built: the rows that work one key at a time walk lb,
    // and the fromList rows take la as their input.
    std::vector<std::pair<K, Int>> la, lb;
    HM::HashMap<K, Int> a, b;
    // SK differs from K only for text, where the standard maps hold std::string and the persistent
    // ones hold Text.
    std::unordered_map<SK, Int> sa, sb;
    // ks and sks must list the same keys in the same order, or the persistent and the standard
    // rows would combine different data.
    Operands(const std::vector<K>& ks, const std::vector<SK>& sks) {
        la = slice(ks, 0, N);
        lb = slice(ks, N / 2, N);
        a = HM::fromList(la);
        b = HM::fromList(lb);
        // Sliced at the same bounds as la and lb, so sa and sb get the same overlap and the same
        // values as a and b. These lists are only needed to fill the maps and go away with the
        // constructor.
        auto sla = slice(sks, 0, N), slb = slice(sks, N / 2, N);
        sa = std::unordered_map<SK, Int>(sla.begin(), sla.end());
        sb = std::unordered_map<SK, Int>(slb.begin(), slb.end());
    }
};
const Operands<Int, Int>& intOps() {
    static const Operands<Int, Int> o(intKeys(), intKeys());
    return o;
}
const Operands<Text, std::string>& textOps() {
    static const Operands<Text, std::string> o(textKeys(), stringKeys());
    return o;
}

// The rate is counted in keys of one operand, not of both: a union of two maps of N keys counts as
// N items per iteration. The rows on a small map pass Small instead. It has to run after the
// timing loop, when iterations() is the number of iterations done.
void perItem(benchmark::State& st, std::size_t n = N) { st.SetItemsProcessed(st.iterations() * static_cast<Int>(n)); }

// ---- two large maps -------------------------------------------------------------------------

template <class O>
void union_HashMap(benchmark::State& st, const O& o) {
    // The result is a temporary that dies at the end of this statement, so destroying it is part
    // of the measured time, as it is for the local maps in the rows beside this one.
    for (auto _ : st) benchmark::DoNotOptimize(HM::union_(o.a, o.b).node());
    perItem(st);
}
template <class O>
void union_Unordered(benchmark::State& st, const O& o) {
    for (auto _ : st) {
        // The copy belongs to the measured work, since o.sa has to stay whole for the next
        // iteration.
        auto u = o.sa;
        // try_emplace leaves an entry that is already there alone, so the first map's value stays
        // for a shared key.
        for (const auto& p : o.sb) u.try_emplace(p.first, p.second);
        benchmark::DoNotOptimize(u.size());
    }
    perItem(st);
}
template <class O>
void union_InsertEach(benchmark::State& st, const O& o) {
    for (auto _ : st) {
        // Each iteration starts again from the first operand. insert returns a new map that
        // replaces u, so o.a keeps its contents and can be shared by all the rows.
        auto u = o.a;
        for (const auto& [k, v] : o.lb) u = HM::insert(k, v, u);
        benchmark::DoNotOptimize(u.node());
    }
    perItem(st);
}
template <class O>
void intersection_HashMap(benchmark::State& st, const O& o) {
    for (auto _ : st) benchmark::DoNotOptimize(HM::intersection(o.a, o.b).node());
    perItem(st);
}
template <class O>
void intersection_Unordered(benchmark::State& st, const O& o) {
    using SM = std::remove_cvref_t<decltype(o.sa)>;
    for (auto _ : st) {
        SM r;
        // The intersection can't be larger than the smaller operand, so the table never has to
        // rehash while it is filled.
        r.reserve(std::min(o.sa.size(), o.sb.size()));
        for (const auto& p : o.sa)
            if (o.sb.find(p.first) != o.sb.end()) r.emplace(p.first, p.second);
        benchmark::DoNotOptimize(r.size());
    }
    perItem(st);
}
template <class O>
void intersection_InsertEach(benchmark::State& st, const O& o) {
    using Map = std::remove_cvref_t<decltype(o.a)>;
    for (auto _ : st) {
        Map r;
        // lookup_u gives a pointer that is null for a missing key, and here it only serves as the
        // test. The value kept is the first map's, as in the standard loop.
        for (const auto& p : o.a)
            if (HM::lookup_u(p.key, o.b)) r = HM::insert(p.key, p.value, r);
        benchmark::DoNotOptimize(r.node());
    }
    perItem(st);
}
template <class O>
void difference_HashMap(benchmark::State& st, const O& o) {
    for (auto _ : st) benchmark::DoNotOptimize(HM::difference(o.a, o.b).node());
    perItem(st);
}
template <class O>
void difference_Unordered(benchmark::State& st, const O& o) {
    using SM = std::remove_cvref_t<decltype(o.sa)>;
    for (auto _ : st) {
        SM r;
        // The first map's size is the upper bound here, reached only if no key is shared. With
        // half of the keys shared, about half of the reserved room is used.
        r.reserve(o.sa.size());
        for (const auto& p : o.sa)
            if (o.sb.find(p.first) == o.sb.end()) r.emplace(p.first, p.second);
        benchmark::DoNotOptimize(r.size());
    }
    perItem(st);
}
template <class O>
void difference_DeleteEach(benchmark::State& st, const O& o) {
    for (auto _ : st) {
        auto r = o.a;
        // lb is walked whole, including the half of its keys that the first map doesn't hold, so
        // about N/2 of these calls find nothing to remove.
        for (const auto& kv : o.lb) r = HM::delete_(kv.first, r);
        benchmark::DoNotOptimize(r.node());
    }
    perItem(st);
}

// The op's name becomes the end of the row's name: QZ_BOTH(union_HashMap) defines and registers
// BM_Int_union_HashMap and BM_Text_union_HashMap. intOps() and textOps() are evaluated before op
// is entered, so building the operands at first use stays outside its timing loop.
#define QZ_BOTH(op)                                                                                                  \
    void BM_Int_##op(benchmark::State& st) { op(st, intOps()); }                                                    \
    void BM_Text_##op(benchmark::State& st) { op(st, textOps()); }                                                  \
    BENCHMARK(BM_Int_##op)->Unit(benchmark::kMillisecond);                                                          \
    BENCHMARK(BM_Text_##op)->Unit(benchmark::kMillisecond);

QZ_BOTH(union_HashMap)
QZ_BOTH(union_Unordered)
QZ_BOTH(union_InsertEach)
QZ_BOTH(intersection_HashMap)
QZ_BOTH(intersection_Unordered)
QZ_BOTH(intersection_InsertEach)
QZ_BOTH(difference_HashMap)
QZ_BOTH(difference_Unordered)
QZ_BOTH(difference_DeleteEach)

// ---- a small map with a large one -----------------------------------------------------------

// 1,000 keys: half from the large map, half new (the new ones from beyond both operands).
const std::vector<std::pair<Int, Int>>& smallPairs() {
    static const std::vector<std::pair<Int, Int>> ps = [] {
        std::vector<std::pair<Int, Int>> out;
        qz::Word s = 99;
        // The remainder by N keeps the index inside the first operand's slice, which is the large
        // map of these rows. The same index can be drawn twice, so the list may repeat a key, and
        // smallMap then holds fewer entries than the list has pairs.
        for (std::size_t i = 0; i < Small / 2; ++i) out.emplace_back(intKeys()[kolvar_bench::splitmix(s) % N], 1);
        // The shift drops the top bit, so the cast to the signed Int can't give a negative key.
        for (std::size_t i = 0; i < Small / 2; ++i) out.emplace_back(static_cast<Int>(kolvar_bench::splitmix(s) >> 1), 2);
        return out;
    }();
    return ps;
}
const HM::HashMap<Int, Int>& smallMap() {
    static const HM::HashMap<Int, Int> m = HM::fromList(smallPairs());
    return m;
}
// 1,000 pairs of the large map itself, so that the submap test walks every one of them.
const HM::HashMap<Int, Int>& smallSubmap() {
    static const HM::HashMap<Int, Int> m = [] {
        std::vector<std::pair<Int, Int>> ps;
        qz::Word s = 7;
        for (std::size_t i = 0; i < Small; ++i) {
            std::size_t j = kolvar_bench::splitmix(s) % N;
            // The value has to be j, because slice gave the large map's entry that same value;
            // with another value the submap test would fail and could stop early. A j drawn twice
            // adds the same pair again and changes nothing.
            ps.emplace_back(intKeys()[j], static_cast<Int>(j));
        }
        return HM::fromList(ps);
    }();
    return m;
}

void BM_SmallLarge_Union(benchmark::State& st) {
    const auto& big = intOps().a;
    for (auto _ : st) benchmark::DoNotOptimize(HM::union_(big, smallMap()).node());
    perItem(st, Small);
}
void BM_SmallLarge_InsertEach(benchmark::State& st) {
    const auto& big = intOps().a;
    for (auto _ : st) {
        // A fresh start from the large map each time; without it, later iterations would insert
        // keys that are already there.
        auto m = big;
        for (const auto& [k, v] : smallPairs()) m = HM::insert(k, v, m);
        benchmark::DoNotOptimize(m.node());
    }
    perItem(st, Small);
}
void BM_SmallLarge_Difference(benchmark::State& st) {
    const auto& big = intOps().a;
    for (auto _ : st) benchmark::DoNotOptimize(HM::difference(big, smallMap()).node());
    perItem(st, Small);
}
void BM_SmallLarge_DeleteEach(benchmark::State& st) {
    const auto& big = intOps().a;
    for (auto _ : st) {
        auto m = big;
        // The keys come from the same list as smallMap, so this row removes what the difference
        // row removes. The half that is new to the large map is looked for in vain.
        for (const auto& kv : smallPairs()) m = HM::delete_(kv.first, m);
        benchmark::DoNotOptimize(m.node());
    }
    perItem(st, Small);
}
void BM_SmallLarge_IsSubmapOf(benchmark::State& st) {
    const auto& big = intOps().a;
    for (auto _ : st) benchmark::DoNotOptimize(HM::isSubmapOf(smallSubmap(), big));
    perItem(st, Small);
}
void BM_SmallLarge_LookupEach(benchmark::State& st) {
    const auto& big = intOps().a;
    for (auto _ : st) {
        bool all = true;
        for (const auto& p : smallSubmap()) {
            // The lookup stands before the test on all, so each key is looked up even after a
            // mismatch. In the next line v is checked for null before it is read.
            const Int* v = HM::lookup_u(p.key, big);
            all = all && v && *v == p.value;
        }
        benchmark::DoNotOptimize(all);
    }
    perItem(st, Small);
}
BENCHMARK(BM_SmallLarge_Union)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallLarge_InsertEach)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallLarge_Difference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallLarge_DeleteEach)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallLarge_IsSubmapOf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallLarge_LookupEach)->Unit(benchmark::kMicrosecond);

// ---- hash sets ------------------------------------------------------------------------------

std::vector<Int> firstKeys() { return std::vector<Int>(intKeys().begin(), intKeys().begin() + N); }

void BM_Set_FromList_HashSet(benchmark::State& st) {
    const auto xs = firstKeys();
    for (auto _ : st) benchmark::DoNotOptimize(HS::fromList(xs).asMap.node());
    perItem(st);
}
void BM_Set_Insert_UnorderedSet(benchmark::State& st) {
    const auto xs = firstKeys();
    for (auto _ : st) {
        // No reserve here, so the growth of the table is part of the measured time.
        std::unordered_set<Int> s;
        for (Int x : xs) s.insert(x);
        benchmark::DoNotOptimize(s.size());
    }
    perItem(st);
}
void BM_Set_Member_HashSet(benchmark::State& st) {
    auto xs = firstKeys();
    const auto s = HS::fromList(xs);
    // The set is built first and the keys shuffled afterwards, so the lookups don't follow the
    // order of insertion. The row for std::unordered_set shuffles the same list with the same seed
    // and so asks for the keys in the same order.
    std::shuffle(xs.begin(), xs.end(), std::mt19937_64(7));
    for (auto _ : st) {
        Int n = 0;
        // Each hit adds 1, and since all the keys are in the set, n ends at xs.size(). The sum
        // keeps the lookups from being optimized away.
        for (Int x : xs) n += HS::member(x, s);
        benchmark::DoNotOptimize(n);
    }
    perItem(st);
}
void BM_Set_Find_UnorderedSet(benchmark::State& st) {
    auto xs = firstKeys();
    const std::unordered_set<Int> s(xs.begin(), xs.end());
    std::shuffle(xs.begin(), xs.end(), std::mt19937_64(7));
    for (auto _ : st) {
        Int n = 0;
        for (Int x : xs) n += s.find(x) != s.end();
        benchmark::DoNotOptimize(n);
    }
    perItem(st);
}
BENCHMARK(BM_Set_FromList_HashSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Set_Insert_UnorderedSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Set_Member_HashSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Set_Find_UnorderedSet)->Unit(benchmark::kMillisecond);

// ---- value-strict against lazy --------------------------------------------------------------

void BM_FromList_Lazy(benchmark::State& st) {
    const auto& ps = intOps().la;
    for (auto _ : st) benchmark::DoNotOptimize(HM::fromList(ps).node());
    perItem(st);
}
void BM_FromList_Strict(benchmark::State& st) {
    const auto& ps = intOps().la;
    for (auto _ : st) benchmark::DoNotOptimize(ST::fromList(ps).node());
    perItem(st);
}
void BM_UnionWith_Lazy(benchmark::State& st) {
    const auto& o = intOps();
    // The function is called for shared keys only. With N = 1,000,000, the key at position 700,000
    // has that value on both sides and gets 1,400,000.
    for (auto _ : st) benchmark::DoNotOptimize(HM::unionWith([](Int x, Int y) { return x + y; }, o.a, o.b).node());
    perItem(st);
}
void BM_UnionWith_Strict(benchmark::State& st) {
    const auto& o = intOps();
    for (auto _ : st) benchmark::DoNotOptimize(ST::unionWith([](Int x, Int y) { return x + y; }, o.a, o.b).node());
    perItem(st);
}
BENCHMARK(BM_FromList_Lazy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromList_Strict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionWith_Lazy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionWith_Strict)->Unit(benchmark::kMillisecond);

// Two forms side by side in one benchmark: each iteration runs both, in turns (the first one
// first, then the second one first), so that both meet the same load on the machine and,
// where they share the node allocator, the same state of it (each starts from the blocks the
// other has just released). The counters give each one's CPU time per run and the ratio of the
// second to the first.
double threadSeconds() {
    // The clock counts the CPU time of the calling thread alone, so time spent waiting for a
    // processor is left out. Only differences between two readings mean anything here.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
template <class First, class Second>
void inTurns(benchmark::State& st, const std::string& firstName, First first, const std::string& secondName,
             Second second) {
    double firstSeconds = 0, secondSeconds = 0;
    // run is taken by reference and called once between the two readings. Whatever it creates is
    // destroyed before it returns, so that cost is charged to the form that caused it and not to
    // the next one.
    auto timed = [](auto& run, double& total) {
        double t0 = threadSeconds();
        run();
        total += threadSeconds() - t0;
    };
    bool secondFirst = false;
    for (auto _ : st) {
        if (secondFirst) {
            timed(second, secondSeconds);
            timed(first, firstSeconds);
        } else {
            timed(first, firstSeconds);
            timed(second, secondSeconds);
        }
        // With an odd number of iterations the first form leads once more than the second: 3 times
        // against 2 in 5 iterations.
        secondFirst = !secondFirst;
    }
    // Each iteration runs both forms once, so the iteration count is also the number of runs of
    // each. Totals of 0.6 s and 0.9 s over 3 iterations give 200 ms, 300 ms and a ratio of 1.5.
    const double runs = static_cast<double>(st.iterations());
    st.counters[firstName + "_ms"] = firstSeconds * 1e3 / runs;
    st.counters[secondName + "_ms"] = secondSeconds * 1e3 / runs;
    // If no time was measured for the first form, the ratio is given as 0 instead of dividing by
    // zero.
    st.counters[secondName + "/" + firstName] = firstSeconds > 0 ? secondSeconds / firstSeconds : 0;
}
void BM_FromList_StrictBesideLazy(benchmark::State& st) {
    const auto& ps = intOps().la;
    // The time the library itself reports for this row covers both forms together; the separate
    // figures are in the counters. The lambdas capture by reference, which holds because inTurns
    // finishes with them before it returns.
    inTurns(
        st, "lazy", [&] { benchmark::DoNotOptimize(HM::fromList(ps).node()); }, "strict",
        [&] { benchmark::DoNotOptimize(ST::fromList(ps).node()); });
}
void BM_UnionWith_StrictBesideLazy(benchmark::State& st) {
    const auto& o = intOps();
    auto plus = [](Int x, Int y) { return x + y; };
    inTurns(
        st, "lazy", [&] { benchmark::DoNotOptimize(HM::unionWith(plus, o.a, o.b).node()); }, "strict",
        [&] { benchmark::DoNotOptimize(ST::unionWith(plus, o.a, o.b).node()); });
}
BENCHMARK(BM_FromList_StrictBesideLazy)->Unit(benchmark::kMillisecond)->MinTime(qz_bench::minTime(2));
BENCHMARK(BM_UnionWith_StrictBesideLazy)->Unit(benchmark::kMillisecond)->MinTime(qz_bench::minTime(2));

// member against find, in turns.
void BM_Set_MemberBesideFind(benchmark::State& st) {
    auto xs = firstKeys();
    const auto s = HS::fromList(xs);
    const std::unordered_set<Int> u(xs.begin(), xs.end());
    // Both sets are built before the shuffle, and both lambdas then walk this one shuffled list,
    // so they look up the same keys in the same order.
    std::shuffle(xs.begin(), xs.end(), std::mt19937_64(7));
    // find is passed first, so the ratio counter is "member/find": above 1 means that member took
    // longer.
    inTurns(
        st, "find",
        [&] {
            Int n = 0;
            for (Int x : xs) n += u.find(x) != u.end();
            benchmark::DoNotOptimize(n);
        },
        "member",
        [&] {
            Int n = 0;
            for (Int x : xs) n += HS::member(x, s);
            benchmark::DoNotOptimize(n);
        });
}
BENCHMARK(BM_Set_MemberBesideFind)->Unit(benchmark::kMillisecond)->MinTime(qz_bench::minTime(2));

} // namespace
