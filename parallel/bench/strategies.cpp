// Coarse independent tasks evaluated by the parallel strategies, against a sequential loop and
// against std::async, which a C++ programmer would otherwise reach for.
//
// Every parallel benchmark times the sequential loop and the parallel evaluation of the same
// tasks inside the same iteration, so that the ratio between them is measured under the same
// machine load; the counters report both times, the speed-up (sequential / parallel), the
// ideal speed-up (the processors available) and the efficiency (speed-up / ideal). `threads`
// counts the distinct threads that ran a task in the last iteration, showing that the work
// really is spread over the pool. `cpus_used` is the processor time the whole process spent
// during the parallel run divided by its wall time: on a machine shared with other work the
// speed-up cannot exceed it, whatever the pool does, while `cpu_overhead` (processor time of
// the parallel run over that of the sequential loop) shows what the pool itself costs.
//
// The `/cpus:k` runs restrict the whole process (pool workers included) to k processors, so
// that the speed-up can be read against the number of processors even on a machine busy with
// other work.
#include "Control/Parallel/Strategies.hpp"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sched.h>
#include <time.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace qz;
using namespace qz::Control::Parallel::Strategies;

constexpr int kTasks = 64;

// The threads that ran a task since the last reset.
std::mutex seenLock;
std::set<std::thread::id> seen;
void noteThread() {
    std::lock_guard<std::mutex> lk(seenLock);
    seen.insert(std::this_thread::get_id());
}
std::size_t threadsSeen() {
    std::lock_guard<std::mutex> lk(seenLock);
    std::size_t n = seen.size();
    seen.clear();
    return n;
}

// About a millisecond of arithmetic that the optimiser cannot skip. Kept out of line so that
// the sequential loop runs the very same code as a spark does (inlined into a loop over
// independent seeds, it would be interleaved and vectorised, which a single task cannot be).
[[gnu::noinline]] std::uint64_t task(std::uint64_t seed) {
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (int i = 0; i < 400000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    noteThread();
    return x;
}

std::uint64_t sequential() {
    std::uint64_t sum = 0;
    for (int i = 0; i < kTasks; ++i) sum += task(static_cast<std::uint64_t>(i));
    return sum;
}

std::vector<Lazy<std::uint64_t>> jobs() {
    std::vector<Lazy<std::uint64_t>> js;
    js.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i) js.push_back(Lazy<std::uint64_t>([i] { return task(static_cast<std::uint64_t>(i)); }));
    return js;
}

// The processors this process may run on.
std::vector<int> allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) cpus.push_back(c);
    return cpus;
}
const std::vector<int>& processCpus() {
    static const std::vector<int> cpus = allowedCpus();
    return cpus;
}

// Restricts every thread of the process to the first k allowed processors (all of them when
// k is 0 or too large); gives the number of processors now in use.
std::size_t restrictTo(std::size_t k) {
    const std::vector<int>& all = processCpus();
    if (k == 0 || k > all.size()) k = all.size();
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t i = 0; i < k; ++i) CPU_SET(all[i], &set);
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) {
            pid_t tid = static_cast<pid_t>(std::atoi(e->d_name));
            if (tid > 0) sched_setaffinity(tid, sizeof set, &set);
        }
        closedir(d);
    }
    return k;
}

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Times `par` against the sequential loop, both in each iteration, and reports the counters.
template <class Par>
void speedup(benchmark::State& state, std::size_t cpus, Par par) {
    std::uint64_t expected = sequential(); // also starts the pool's workers when `par` sparks
    (void)par();
    using Clock = std::chrono::steady_clock;
    double seqTime = 0, parTime = 0, seqCpu = 0, parCpu = 0;
    std::size_t threads = 0;
    for (auto _ : state) {
        double c0 = processCpuSeconds();
        auto t0 = Clock::now();
        std::uint64_t s = sequential();
        auto t1 = Clock::now();
        double c1 = processCpuSeconds();
        threadsSeen();
        std::uint64_t p = par();
        auto t2 = Clock::now();
        double c2 = processCpuSeconds();
        seqCpu += c1 - c0;
        parCpu += c2 - c1;
        threads = threadsSeen();
        if (s != expected || p != expected) state.SkipWithError("wrong sum");
        seqTime += std::chrono::duration<double>(t1 - t0).count();
        parTime += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["seq_ms"] = seqTime / n * 1e3;
    state.counters["par_ms"] = parTime / n * 1e3;
    state.counters["speedup"] = seqTime / parTime;
    state.counters["ideal"] = static_cast<double>(cpus);
    state.counters["efficiency"] = seqTime / parTime / static_cast<double>(cpus);
    state.counters["cpus_used"] = parCpu / parTime;
    state.counters["cpu_overhead"] = parCpu / seqCpu;
    state.counters["threads"] = static_cast<double>(threads);
    state.counters["hw_threads"] = static_cast<double>(std::thread::hardware_concurrency());
    state.counters["workers"] = static_cast<double>(sparkWorkers());
    state.SetItemsProcessed(state.iterations() * kTasks);
}

std::uint64_t parListRvesk() {
    auto done = using_(jobs(), parList(rvesk));
    std::uint64_t sum = 0;
    for (const auto& d : done) sum += d.force();
    return sum;
}

void BM_Sequential(benchmark::State& state) {
    restrictTo(0);
    for (auto _ : state) benchmark::DoNotOptimize(sequential());
    state.SetItemsProcessed(state.iterations() * kTasks);
}

// parList rvesk over deferred jobs, on k processors (0: all of them).
void BM_ParListRvesk(benchmark::State& state) {
    std::size_t cpus = restrictTo(static_cast<std::size_t>(state.range(0)));
    speedup(state, cpus, parListRvesk);
    restrictTo(0);
}

void BM_ParMapRseq(benchmark::State& state) {
    std::size_t cpus = restrictTo(0);
    std::vector<std::uint64_t> seeds(kTasks);
    for (int i = 0; i < kTasks; ++i) seeds[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(i);
    speedup(state, cpus, [&] {
        std::vector<std::uint64_t> r = parMap(rseq, [](const std::uint64_t& s) { return task(s); }, seeds);
        std::uint64_t sum = 0;
        for (std::uint64_t x : r) sum += x;
        return sum;
    });
}

void BM_ParListChunk4(benchmark::State& state) {
    std::size_t cpus = restrictTo(0);
    speedup(state, cpus, [] {
        auto done = using_(jobs(), parListChunk(4, rvesk));
        std::uint64_t sum = 0;
        for (const auto& d : done) sum += d.force();
        return sum;
    });
}

void BM_StdAsync(benchmark::State& state) {
    std::size_t cpus = restrictTo(0);
    speedup(state, cpus, [] {
        std::vector<std::future<std::uint64_t>> fs;
        fs.reserve(kTasks);
        for (int i = 0; i < kTasks; ++i) fs.push_back(std::async(std::launch::async, task, static_cast<std::uint64_t>(i)));
        std::uint64_t sum = 0;
        for (auto& f : fs) sum += f.get();
        return sum;
    });
}

} // namespace

BENCHMARK(BM_Sequential)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParListRvesk)->ArgName("cpus")->Arg(0)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParMapRseq)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParListChunk4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdAsync)->UseManualTime()->Unit(benchmark::kMillisecond);
