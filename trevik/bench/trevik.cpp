// Walking Treviks with toList, in one run: 100,000 and 1,000,000 left-nested snocs (linear:
// ten times the elements, about ten times the time), beside std::vector push_back of as many.
#include "Data/Trevik.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

namespace T = qz::Data::Trevik;

void BM_SnocToList(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    T::Trevik<int> d;
    for (int i = 0; i < n; ++i) d = T::snoc(d, i);
    for (auto _ : st) {
        long sum = 0;
        for (qz::List<int> l = T::toList(d); !l.null(); l.advance()) sum += l.head();
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(st.iterations() * n);
}
void BM_VectorPushBack(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    for (auto _ : st) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
    st.SetItemsProcessed(st.iterations() * n);
}

BENCHMARK(BM_SnocToList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorPushBack)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
