// Folds and traversals through the Foldable and Traversable tables beside what a C++ user
// writes by hand, over std::vector<int64_t>: sum, foldl' and length against std::accumulate,
// and traverse at std::optional against a loop that stops at the first empty value, at 10^5
// and 10^6 elements (the two sizes show whether the cost is linear); traverse in IO, in the list
// monad and in a monad tag of the caller's, each against the same loop written by hand.
#include "qz/Foldable.hpp"
#include "qz/IO.hpp"
#include "qz/Traversable.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

namespace {

const std::vector<std::int64_t>& input(std::size_t n) {
    static std::vector<std::int64_t> xs;
    if (xs.size() != n) {
        xs.resize(n);
        for (std::size_t i = 0; i < n; ++i) xs[i] = static_cast<std::int64_t>((i * 2654435761u) % 1000);
    }
    return xs;
}

void Accumulate(benchmark::State& st) {
    const auto& xs = input(1000000);
    for (auto _ : st) benchmark::DoNotOptimize(std::accumulate(xs.begin(), xs.end(), std::int64_t{0}));
}
void Sum(benchmark::State& st) {
    const auto& xs = input(1000000);
    for (auto _ : st) benchmark::DoNotOptimize(qz::sum(xs));
}
void FoldlStrict(benchmark::State& st) {
    const auto& xs = input(1000000);
    for (auto _ : st) benchmark::DoNotOptimize(qz::foldl_([](std::int64_t a, std::int64_t x) { return a + x; }, std::int64_t{0}, xs));
}
void Length(benchmark::State& st) {
    const auto& xs = input(1000000);
    for (auto _ : st) benchmark::DoNotOptimize(qz::length(xs));
}

const auto check = [](std::int64_t x) { return x >= 0 ? std::optional<std::int64_t>(x + 1) : std::nullopt; };

void HandLoopOptional(benchmark::State& st) {
    const auto& xs = input(static_cast<std::size_t>(st.range(0)));
    for (auto _ : st) {
        std::optional<std::vector<std::int64_t>> r;
        std::vector<std::int64_t> out;
        out.reserve(xs.size());
        bool ok = true;
        for (std::int64_t x : xs) {
            auto y = check(x);
            if (!y) {
                ok = false;
                break;
            }
            out.push_back(*y);
        }
        if (ok) r.emplace(std::move(out));
        benchmark::DoNotOptimize(r);
    }
}
void TraverseOptional(benchmark::State& st) {
    const auto& xs = input(static_cast<std::size_t>(st.range(0)));
    for (auto _ : st) {
        auto r = qz::traverse(check, xs);
        benchmark::DoNotOptimize(r);
    }
}

void HandLoop(benchmark::State& st) {
    const auto& xs = input(static_cast<std::size_t>(st.range(0)));
    for (auto _ : st) {
        std::vector<std::int64_t> out;
        out.reserve(xs.size());
        for (std::int64_t x : xs) out.push_back(x + 1);
        benchmark::DoNotOptimize(out);
    }
}
void TraverseIO(benchmark::State& st) {
    const auto& xs = input(static_cast<std::size_t>(st.range(0)));
    for (auto _ : st) {
        auto act = qz::traverse<qz::IOm>([](std::int64_t x) { return qz::IO<std::int64_t>([x] { return x + 1; }); }, xs);
        benchmark::DoNotOptimize(act());
    }
}
void TraverseList(benchmark::State& st) {
    const auto& xs = input(static_cast<std::size_t>(st.range(0)));
    for (auto _ : st) {
        auto r = qz::traverse<qz::ListF>([](std::int64_t x) { return std::vector<std::int64_t>{x + 1}; }, xs);
        benchmark::DoNotOptimize(r);
    }
}
// A monad of the caller's that neither stops early nor runs by call.
template <class A>
struct Box {
    A value;
};
struct BoxM {
    template <class A>
    using apply = Box<A>;
    template <class A>
    static Box<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x)};
    }
    template <class A, class K>
    static auto bind(Box<A> m, K&& k) {
        return k(std::move(m.value));
    }
};
void TraverseOwnTag(benchmark::State& st) {
    const auto& xs = input(static_cast<std::size_t>(st.range(0)));
    for (auto _ : st) {
        auto r = qz::traverse<BoxM>([](std::int64_t x) { return Box<std::int64_t>{x + 1}; }, xs);
        benchmark::DoNotOptimize(r);
    }
}

} // namespace

BENCHMARK(Accumulate);
BENCHMARK(Sum);
BENCHMARK(FoldlStrict);
BENCHMARK(Length);
BENCHMARK(HandLoopOptional)->Arg(100000)->Arg(1000000);
BENCHMARK(TraverseOptional)->Arg(100000)->Arg(1000000);
BENCHMARK(HandLoop)->Arg(100000)->Arg(1000000);
BENCHMARK(TraverseIO)->Arg(100000)->Arg(1000000);
BENCHMARK(TraverseList)->Arg(100000)->Arg(1000000);
BENCHMARK(TraverseOwnTag)->Arg(100000)->Arg(1000000);
