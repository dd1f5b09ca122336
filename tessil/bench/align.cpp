// Alignment beside what a C++ user would otherwise write, in one run:
//   - align of two HashMap<Int, Int> of 10^6 keys, half shared, against a hand loop building a
//     reserved std::unordered_map<Int, These<Int, Int>> from two std::unordered_maps; kolvar's
//     strict unionWith of the same two maps beside it (align is two wrapping copies and that
//     union, so the copies are the difference);
//   - salign of two boxed Vector<Sum<Int>> of 10^6 and 5 * 10^5 (the vector's one-pass align)
//     and alignVectorWith of the same (the stream machine over their bundles) against a
//     push_back loop into a reserved std::vector;
//   - alignVectorWith of two storable vectors of Int of the same lengths into a storable
//     result, the same machine over the generic class's indexing.
#include "Data/HashMap/Strict.hpp"
#include "Data/Monoid.hpp"
#include "Data/Tessil.hpp"
#include "Data/Vector/Storable.hpp"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace {

using qz::Int;
using qz::Data::Monoid::Sum;
using qz::Data::These::That;
using qz::Data::These::These;
using qz::Data::These::These_;
using qz::Data::These::This;
using qz::Data::Vector::Vector;
namespace HM = qz::Data::HashMap::Internal;
namespace T = qz::Data::Tessil;

constexpr Int N = 1000000;
// Left keys 0 .. N-1, right keys N/2 .. 3N/2-1, scattered by a multiplicative step.
Int key(Int k) { return k * 2654435761 % 4000037; }

const HM::HashMap<Int, Int>& left() {
    static const HM::HashMap<Int, Int> m = [] {
        std::vector<std::pair<Int, Int>> kvs;
        for (Int k = 0; k < N; ++k) kvs.emplace_back(key(k), k);
        return HM::fromList(kvs);
    }();
    return m;
}
const HM::HashMap<Int, Int>& right() {
    static const HM::HashMap<Int, Int> m = [] {
        std::vector<std::pair<Int, Int>> kvs;
        for (Int k = N / 2; k < N + N / 2; ++k) kvs.emplace_back(key(k), -k);
        return HM::fromList(kvs);
    }();
    return m;
}
std::unordered_map<Int, Int> toUnordered(const HM::HashMap<Int, Int>& m) {
    auto kvs = HM::toList(m);
    return std::unordered_map<Int, Int>(kvs.begin(), kvs.end());
}
const std::unordered_map<Int, Int>& uleft() {
    static const std::unordered_map<Int, Int> m = toUnordered(left());
    return m;
}
const std::unordered_map<Int, Int>& uright() {
    static const std::unordered_map<Int, Int> m = toUnordered(right());
    return m;
}

void HashMapAlign(benchmark::State& st) {
    const auto &a = left(), &b = right();
    for (auto _ : st) benchmark::DoNotOptimize(T::align(a, b));
}
void HashMapStrictUnionWith(benchmark::State& st) {
    const auto &a = left(), &b = right();
    for (auto _ : st)
        benchmark::DoNotOptimize(HM::Strict::unionWith([](Int x, Int y) { return x + y; }, a, b));
}
void UnorderedMapAlignLoop(benchmark::State& st) {
    const auto &a = uleft(), &b = uright();
    for (auto _ : st) {
        std::unordered_map<Int, These<Int, Int>> out;
        out.reserve(a.size() + b.size());
        for (const auto& [k, x] : a) {
            auto it = b.find(k);
            if (it == b.end())
                out.emplace(k, This<Int>{x});
            else
                out.emplace(k, These_<Int, Int>{x, it->second});
        }
        for (const auto& [k, y] : b)
            if (!a.count(k)) out.emplace(k, That<Int>{y});
        benchmark::DoNotOptimize(out);
    }
}

const Vector<Sum<Int>>& sums(Int n) {
    static const auto make = [](Int m) {
        std::vector<Sum<Int>> xs;
        for (Int k = 0; k < m; ++k) xs.push_back({k});
        return Vector<Sum<Int>>::fromList(std::move(xs));
    };
    static const Vector<Sum<Int>> big = make(N), half = make(N / 2);
    return n == N ? big : half;
}
void VectorSalign(benchmark::State& st) {
    const auto &a = sums(N), &b = sums(N / 2);
    for (auto _ : st) benchmark::DoNotOptimize(T::salign(a, b));
}
void VectorAlignVectorWith(benchmark::State& st) {
    const auto &a = sums(N), &b = sums(N / 2);
    auto merge = [](const These<Sum<Int>, Sum<Int>>& t) {
        return t.these([](Sum<Int> x) { return x; }, [](Sum<Int> y) { return y; },
                       [](Sum<Int> x, Sum<Int> y) { return Sum<Int>{x.getSum + y.getSum}; });
    };
    for (auto _ : st)
        benchmark::DoNotOptimize(qz::Data::Tessil::Internal::alignVectorWith(merge, a, b));
}
void VectorPushBackLoop(benchmark::State& st) {
    const auto &a = sums(N), &b = sums(N / 2);
    for (auto _ : st) {
        std::vector<Sum<Int>> out;
        out.reserve(a.size());
        for (std::size_t k = 0; k < a.size(); ++k)
            out.push_back(k < b.size() ? Sum<Int>{a[k].getSum + b[k].getSum} : a[k]);
        benchmark::DoNotOptimize(out);
    }
}

const qz::Data::Vector::Storable::Vector<Int>& ints(Int n) {
    static const auto make = [](Int m) {
        std::vector<Int> xs;
        for (Int k = 0; k < m; ++k) xs.push_back(k);
        return qz::Data::Vector::Storable::Vector<Int>::fromList(xs);
    };
    static const qz::Data::Vector::Storable::Vector<Int> big = make(N), half = make(N / 2);
    return n == N ? big : half;
}
void VectorAlignVectorWithStorable(benchmark::State& st) {
    const auto &a = ints(N), &b = ints(N / 2);
    auto merge = [](const These<Int, Int>& t) {
        return t.these([](Int x) { return x; }, [](Int y) { return y; }, [](Int x, Int y) { return x + y; });
    };
    for (auto _ : st)
        benchmark::DoNotOptimize(
            qz::Data::Tessil::Internal::alignVectorWith<qz::Data::Vector::Storable::Vector<Int>>(merge, a, b));
}

BENCHMARK(HashMapAlign)->Unit(benchmark::kMillisecond);
BENCHMARK(HashMapStrictUnionWith)->Unit(benchmark::kMillisecond);
BENCHMARK(UnorderedMapAlignLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorSalign)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorAlignVectorWith)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorPushBackLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorAlignVectorWithStorable)->Unit(benchmark::kMillisecond);

} // namespace
