// The concurrency helpers beside what a C++ user would otherwise write:
//   concurrently / race of two trivial actions   vs  two std::async and two gets
//   runConc of 64 actions                        vs  64 std::async and 64 gets
//   pooledMapConcurrentlyN over 100,000 jobs      vs  a std::thread pool over an atomic counter
//   uncontended MVar take/put                     vs  a mutex-and-condition-variable cell
#include "Ravelo/Internals/Async.hpp"
#include "qz/MVar.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace qz::Ravelo::Internals::Async;

void Concurrently_Ravelo(benchmark::State& st) {
    // Both actions return constants, so the time measured is nearly all the cost of starting,
    // joining and handing back results.
    for (auto _ : st) benchmark::DoNotOptimize(concurrently([] { return 1; }, [] { return 2; }));
}
void Race_Ravelo(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(race([] { return 1; }, [] { return 2; }));
}
void Pair_StdAsync(benchmark::State& st) {
    for (auto _ : st) {
        // The explicit launch policy makes each task run as if on a new thread. The default policy
        // may defer the work until get, and then no concurrency would be measured.
        auto a = std::async(std::launch::async, [] { return 1; });
        auto b = std::async(std::launch::async, [] { return 2; });
        benchmark::DoNotOptimize(a.get() + b.get());
    }
}

void RunConc64_Ravelo(benchmark::State& st) {
    using C = Conc<qz::IOm, int>;
    // The tree is built once, outside the timed loop, so only running it is measured. Each step
    // puts a new leaf to the left of the tree so far, with the pure 0 innermost, and every run
    // yields 0 + 1 + ... + 63 = 2016.
    C tree = concPure<qz::IOm>(0);
    for (int i = 0; i < 64; ++i)
        tree = concLiftA2([](int a, int b) { return a + b; }, conc<qz::IOm>(qz::IO<int>([i] { return i; })), tree);
    for (auto _ : st) benchmark::DoNotOptimize(runConc(tree)());
}
void Async64_Std(benchmark::State& st) {
    for (auto _ : st) {
        std::vector<std::future<int>> fs;
        fs.reserve(64);
        // i is captured by value because the loop variable changes, and then ends, while the tasks
        // may still be running.
        for (int i = 0; i < 64; ++i) fs.push_back(std::async(std::launch::async, [i] { return i; }));
        int s = 0;
        for (auto& f : fs) s += f.get();
        benchmark::DoNotOptimize(s);
    }
}

constexpr int jobs = 100000;
// Clamped to 2..8: 16 hardware threads give 8 workers, 6 give 6, and 0, which the library returns
// when the count is unknown, gives 2.
const int workers = int(std::max(2u, std::thread::hardware_concurrency() > 8 ? 8u : std::thread::hardware_concurrency()));

void Pool_Ravelo(benchmark::State& st) {
    std::vector<int> xs(jobs);
    for (int i = 0; i < jobs; ++i) xs[std::size_t(i)] = i;
    for (auto _ : st) benchmark::DoNotOptimize(pooledMapConcurrentlyN(workers, [](int x) { return x * 2; }, xs));
}
void Pool_StdThreads(benchmark::State& st) {
    std::vector<int> xs(jobs);
    for (int i = 0; i < jobs; ++i) xs[std::size_t(i)] = i;
    for (auto _ : st) {
        std::vector<int> out(jobs);
        std::atomic<int> next{0};
        std::vector<std::thread> ts;
        for (int w = 0; w < workers; ++w)
            ts.emplace_back([&] {
                // fetch_add hands each index to exactly one worker, so no two threads write the
                // same element and out needs no lock. Each worker stops on its first index past
                // the end, so with 8 workers next finishes at 100008.
                for (int i; (i = next.fetch_add(1)) < jobs;) out[std::size_t(i)] = xs[std::size_t(i)] * 2;
            });
        // The threads hold references to out and next, so they must be joined before either is
        // read or destroyed.
        for (auto& t : ts) t.join();
        benchmark::DoNotOptimize(out.data());
    }
}

void MVar_TakePut(benchmark::State& st) {
    qz::MVar<int> v(0);
    // The take empties the variable before the put refills it, so one thread can repeat this
    // without blocking.
    for (auto _ : st) v.put(v.take() + 1);
    benchmark::DoNotOptimize(v.read());
}
void MutexCell_TakePut(benchmark::State& st) {
    std::mutex m;
    std::condition_variable full, empty;
    std::optional<int> cell = 0;
    for (auto _ : st) {
        int x;
        {
            std::unique_lock<std::mutex> lk(m);
            // The cell starts full and each iteration refills it, so with a single thread neither
            // wait ever sleeps. Without the second half, the next iteration would block here
            // forever.
            full.wait(lk, [&] { return cell.has_value(); });
            x = *cell;
            cell.reset();
            empty.notify_all();
        }
        {
            std::unique_lock<std::mutex> lk(m);
            empty.wait(lk, [&] { return !cell.has_value(); });
            cell = x + 1;
            full.notify_all();
        }
    }
    benchmark::DoNotOptimize(cell);
}

} // namespace

// Wall-clock time is used because the work happens on other threads, whose CPU time the main
// thread's clock does not count.
BENCHMARK(Concurrently_Ravelo)->UseRealTime();
BENCHMARK(Race_Ravelo)->UseRealTime();
BENCHMARK(Pair_StdAsync)->UseRealTime();
BENCHMARK(RunConc64_Ravelo)->UseRealTime();
BENCHMARK(Async64_Std)->UseRealTime();
BENCHMARK(Pool_Ravelo)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Pool_StdThreads)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MVar_TakePut);
BENCHMARK(MutexCell_TakePut);
