// IO bracket and try_ beside what a C++ user writes by hand; binds of the strict state
// transformer over Identity and IO.
#include "Control/Monad/Catch.hpp"

#include <benchmark/benchmark.h>

using namespace qz;
using namespace qz::Control::Monad::Catch;
namespace St = qz::Control::Monad::Trans::State::Strict;

namespace {
// Acquire adds one and release takes it away, so this is back at 0 before the next iteration and
// every run sees the same resource value, 1.
int counter = 0;

void BM_BracketIO(benchmark::State& st) {
    // Built once outside the loop, so that the timing covers running the bracket and not composing
    // it.
    auto b = bracket<IOm>(IO<int>([] { return ++counter; }), [](const int&) { return IO<Unit>([] { --counter; return Unit{}; }); },
                          [](const int& a) { return IO<int>([a] { return a * 2; }); });
    for (auto _ : st) benchmark::DoNotOptimize(b());
}
void BM_RaiiGuard(benchmark::State& st) {
    IO<int> acquire([] { return ++counter; });
    IO<Unit> release([] { --counter; return Unit{}; });
    for (auto _ : st) {
        int a = acquire();
        // The destructor gives release the place it has in bracket: it runs at the end of the
        // iteration, after r is used, and also when the body throws.
        struct Guard {
            IO<Unit>& rel;
            ~Guard() { rel(); }
        } g{release};
        int r;
        try {
            r = IO<int>([a] { return a * 2; })();
        } catch (...) {
            throw;
        }
        benchmark::DoNotOptimize(r);
    }
}
// The same failing action, tried through try_ and caught by hand around the call.
IO<int> failingAction() { return throwM<IOm, int>(userError("x")); }
// The action throws on every iteration, so C++ unwinding is part of this time as it is of the
// hand-written version's.
void BM_TryThrownIOException(benchmark::State& st) {
    auto t = try_<IOm, IOException>(failingAction());
    for (auto _ : st) benchmark::DoNotOptimize(t());
}
void BM_RawTryCatch(benchmark::State& st) {
    IO<int> act = failingAction();
    for (auto _ : st) {
        Either<IOException, int> r = Right<int>{0};
        try {
            r = Right<int>{act()};
        } catch (const IOException& x) {
            r = Left<IOException>{x};
        }
        benchmark::DoNotOptimize(r);
    }
}

template <class M>
auto countDown() {
    using T = St::StateTm<int, M>;
    // One bind: get, then put s-1.
    return T::bind(St::get<int, M>(), [](int s) { return St::put<int, M>(s - 1); });
}
void BM_StateTBindIdentity(benchmark::State& st) {
    auto one = countDown<IdentityM>();
    // Each run starts from 10 again and ends in state 9, so the work stays the same across
    // iterations.
    for (auto _ : st) benchmark::DoNotOptimize(St::runStateT(one, 10).runIdentity);
}
void BM_StateTBindIO(benchmark::State& st) {
    auto one = countDown<IOm>();
    // runStateT only returns the IO action here; the last call runs it.
    for (auto _ : st) benchmark::DoNotOptimize(St::runStateT(one, 10)());
}
} // namespace

BENCHMARK(BM_BracketIO);
BENCHMARK(BM_RaiiGuard);
BENCHMARK(BM_TryThrownIOException);
BENCHMARK(BM_RawTryCatch);
BENCHMARK(BM_StateTBindIdentity);
BENCHMARK(BM_StateTBindIO);
