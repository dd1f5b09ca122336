// Short text beside std::string over 1,000,000 keys of 4 to 40 bytes (fixed seed), in one run:
// ==, compare and isPrefixOf against the same std::string operations, hash against std::hash,
// sorting against std::sort of std::string, fromByteString (validating) against constructing a
// std::string, take/drop against substr, cons against prepending a character.
#include "Data/Text/Short.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

namespace ST = qz::Data::Text::Short;

struct Keys {
    std::vector<std::string> s;
    std::vector<ST::ShortText> t;
    std::vector<qz::Data::ByteString::ByteString> b;
    // Each key's first two characters, cut before timing so that isPrefixOf is timed alone.
    std::vector<std::string> sp;
    std::vector<ST::ShortText> tp;
};
const Keys& keys() {
    static const Keys k = [] {
        Keys k;
        std::mt19937_64 rng(59);
        const std::size_t n = 1000000;
        for (std::size_t i = 0; i < n; ++i) {
            std::string s;
            const std::size_t len = 4 + rng() % 37;
            for (std::size_t j = 0; j < len; ++j) s.push_back(static_cast<char>('a' + rng() % 8)); // shared prefixes
            k.s.push_back(s);
            k.t.push_back(*ST::fromByteString(qz::Data::ByteString::ByteString(s)));
            k.b.emplace_back(s);
            k.sp.push_back(s.substr(0, 2));
            k.tp.push_back(ST::take(2, k.t.back()));
        }
        return k;
    }();
    return k;
}

// f over each element of u and the element of v after it.
template <class U, class V, class F>
void pairwise(benchmark::State& st, const U& u, const V& v, F f) {
    for (auto _ : st) {
        std::size_t acc = 0;
        for (std::size_t i = 1; i < v.size(); ++i) acc += f(u[i - 1], v[i]);
        benchmark::DoNotOptimize(acc);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * v.size()));
}
template <class V, class F>
void pairwise(benchmark::State& st, const V& v, F f) {
    pairwise(st, v, v, std::move(f));
}

void BM_Eq_ShortText(benchmark::State& st) { pairwise(st, keys().t, [](const auto& a, const auto& b) { return a == b; }); }
void BM_Eq_StdString(benchmark::State& st) { pairwise(st, keys().s, [](const auto& a, const auto& b) { return a == b; }); }
void BM_Compare_ShortText(benchmark::State& st) {
    pairwise(st, keys().t, [](const auto& a, const auto& b) { return ST::compare(a, b) == qz::Ordering::LT; });
}
void BM_Compare_StdString(benchmark::State& st) { pairwise(st, keys().s, [](const auto& a, const auto& b) { return a.compare(b) < 0; }); }
void BM_IsPrefixOf_ShortText(benchmark::State& st) {
    pairwise(st, keys().tp, keys().t, [](const auto& p, const auto& b) { return ST::isPrefixOf(p, b); });
}
void BM_IsPrefixOf_StdString(benchmark::State& st) {
    pairwise(st, keys().sp, keys().s, [](const auto& p, const auto& b) { return b.starts_with(p); });
}
void BM_Hash_ShortText(benchmark::State& st) {
    pairwise(st, keys().t, [](const auto&, const auto& b) {
        return static_cast<std::size_t>(qz::Data::Hashable::Class::HashableInstance<ST::ShortText>::hash(b));
    });
}
void BM_Hash_StdString(benchmark::State& st) { pairwise(st, keys().s, [](const auto&, const auto& b) { return std::hash<std::string>{}(b); }); }
template <class V>
void sortBench(benchmark::State& st, const V& v) {
    for (auto _ : st) {
        st.PauseTiming();
        V w = v;
        st.ResumeTiming();
        std::sort(w.begin(), w.end());
        benchmark::DoNotOptimize(w.data());
    }
}
void BM_Sort_ShortText(benchmark::State& st) { sortBench(st, keys().t); }
void BM_Sort_StdString(benchmark::State& st) { sortBench(st, keys().s); }
void BM_FromByteString_ShortText(benchmark::State& st) {
    for (auto _ : st)
        for (const auto& b : keys().b) benchmark::DoNotOptimize(ST::fromByteString(b));
}
void BM_FromByteString_StdString(benchmark::State& st) {
    for (auto _ : st)
        for (const auto& b : keys().b) benchmark::DoNotOptimize(std::string(b.view()));
}
// One heap block per key, filled and released, and nothing else: what a ShortText, whose bytes
// always live in a counted block of their own, must cost at least; std::string keeps keys of
// up to 15 bytes inline.
void BM_FromByteString_BlockPerKey(benchmark::State& st) {
    for (auto _ : st)
        for (const auto& b : keys().b) {
            auto* p = static_cast<char*>(::operator new(b.size() + 16));
            std::memcpy(p + 16, b.data(), b.size());
            benchmark::DoNotOptimize(p);
            ::operator delete(p);
        }
}
void BM_TakeDrop_ShortText(benchmark::State& st) {
    for (auto _ : st)
        for (const auto& t : keys().t) {
            benchmark::DoNotOptimize(ST::take(3, t));
            benchmark::DoNotOptimize(ST::drop(3, t));
        }
}
void BM_TakeDrop_StdString(benchmark::State& st) {
    for (auto _ : st)
        for (const auto& s : keys().s) {
            benchmark::DoNotOptimize(s.substr(0, 3));
            benchmark::DoNotOptimize(s.substr(3));
        }
}
void BM_Cons_ShortText(benchmark::State& st) {
    for (auto _ : st)
        for (const auto& t : keys().t) benchmark::DoNotOptimize(ST::cons(U'x', t));
}
void BM_Cons_StdString(benchmark::State& st) {
    for (auto _ : st)
        for (const auto& s : keys().s) benchmark::DoNotOptimize('x' + s);
}

BENCHMARK(BM_Eq_ShortText);
BENCHMARK(BM_Eq_StdString);
BENCHMARK(BM_Compare_ShortText);
BENCHMARK(BM_Compare_StdString);
BENCHMARK(BM_IsPrefixOf_ShortText);
BENCHMARK(BM_IsPrefixOf_StdString);
BENCHMARK(BM_Hash_ShortText);
BENCHMARK(BM_Hash_StdString);
BENCHMARK(BM_Sort_ShortText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_StdString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromByteString_ShortText);
BENCHMARK(BM_FromByteString_StdString);
BENCHMARK(BM_FromByteString_BlockPerKey);
BENCHMARK(BM_TakeDrop_ShortText);
BENCHMARK(BM_TakeDrop_StdString);
BENCHMARK(BM_Cons_ShortText);
BENCHMARK(BM_Cons_StdString);

} // namespace

BENCHMARK_MAIN();
