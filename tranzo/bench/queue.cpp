// Bounded queues between threads: the transactional bounded queue against the mutex and
// condition-variable queue a C++ programmer would otherwise write.
//
// BM_Ratio runs both queues in every iteration, one after the other, so that their ratio is
// measured under the same machine load (`ratio` = transactional throughput / mutex throughput).
// Its third argument places the threads: 0 leaves them to the scheduler, 1 pins them all to one
// processor, 2 pins the producers to one processor and the consumers to another. The placement
// decides the outcome more than anything else: on one processor the two sides take turns and
// each runs at its single-thread speed, on two every hand-over crosses between caches, and
// left to itself the scheduler picks either (on a quiet machine it tends to put a producer and
// the consumer it keeps waking on one processor).
// The one-thread benchmarks show the cost of the operations themselves, with no other thread
// to conflict with or to wait for.
#include "Control/Concurrent/STM/TBQueue.hpp"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace qz;
using namespace qz::Control::Concurrent::STM::TBQueue;

constexpr std::size_t kCapacity = 256;
constexpr long kItems = 200000; // per benchmark iteration, over all producers

class MutexQueue {
public:
    explicit MutexQueue(std::size_t cap) : cap_(cap) {}
    void push(long x) {
        std::unique_lock<std::mutex> lk(m_);
        notFull_.wait(lk, [&] { return q_.size() < cap_; });
        q_.push_back(x);
        lk.unlock();
        notEmpty_.notify_one();
    }
    long pop() {
        std::unique_lock<std::mutex> lk(m_);
        notEmpty_.wait(lk, [&] { return !q_.empty(); });
        long x = q_.front();
        q_.pop_front();
        lk.unlock();
        notFull_.notify_one();
        return x;
    }

private:
    std::mutex m_;
    std::condition_variable notEmpty_, notFull_;
    std::deque<long> q_;
    std::size_t cap_;
};

enum Placement { kFree = 0, kOneCpu = 1, kTwoCpus = 2 };

// The processors for the producers and for the consumers under a placement (-1: not pinned),
// taken from those this process may run on.
std::pair<int, int> placementCpus(int placement) {
    if (placement == kFree) return {-1, -1};
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return {-1, -1};
    int first = -1, second = -1;
    for (int c = 0; c < CPU_SETSIZE && second < 0; ++c)
        if (CPU_ISSET(c, &set)) (first < 0 ? first : second) = c;
    if (placement == kOneCpu || second < 0) return {first, first};
    return {first, second};
}

void pinTo(int cpu) {
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Moves kItems values from the producers to the consumers once; gives the seconds taken.
// Threads are named so that a profile can tell the two sides apart.
template <class Push, class Pop>
double runOnce(int producers, int consumers, Push& push, Pop& pop, int placement = kFree) {
    const auto [producerCpu, consumerCpu] = placementCpus(placement);
    std::vector<std::thread> ts;
    const long perProducer = kItems / producers;
    const long perConsumer = perProducer * producers / consumers;
    std::vector<long> sums(static_cast<std::size_t>(consumers));
    auto t0 = std::chrono::steady_clock::now();
    for (int c = 0; c < consumers; ++c)
        ts.emplace_back([&, c] {
            pthread_setname_np(pthread_self(), "consumer");
            pinTo(consumerCpu);
            long s = 0;
            for (long i = 0; i < perConsumer; ++i) s += pop();
            sums[static_cast<std::size_t>(c)] = s;
        });
    for (int p = 0; p < producers; ++p)
        ts.emplace_back([&] {
            pthread_setname_np(pthread_self(), "producer");
            pinTo(producerCpu);
            for (long i = 0; i < perProducer; ++i) push(i);
        });
    for (auto& t : ts) t.join();
    benchmark::DoNotOptimize(sums.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <class Push, class Pop>
void run(benchmark::State& state, Push push, Pop pop) {
    const int producers = static_cast<int>(state.range(0));
    const int consumers = static_cast<int>(state.range(1));
    for (auto _ : state) runOnce(producers, consumers, push, pop);
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_TBQueue(benchmark::State& state) {
    auto q = newTBQueueIO<long>(Orvik::Num::Natural::Natural(kCapacity));
    run(state, [&](long x) { atomically([&] { writeTBQueue(q, x); }); },
        [&] { return atomically([&] { return readTBQueue(q); }); });
}

void BM_MutexCondvarQueue(benchmark::State& state) {
    MutexQueue q(kCapacity);
    run(state, [&](long x) { q.push(x); }, [&] { return q.pop(); });
}

void BM_Ratio(benchmark::State& state) {
    const int producers = static_cast<int>(state.range(0));
    const int consumers = static_cast<int>(state.range(1));
    const int placement = static_cast<int>(state.range(2));
    auto tq = newTBQueueIO<long>(Orvik::Num::Natural::Natural(kCapacity));
    MutexQueue mq(kCapacity);
    auto tpush = [&](long x) { atomically([&] { writeTBQueue(tq, x); }); };
    auto tpop = [&] { return atomically([&] { return readTBQueue(tq); }); };
    auto mpush = [&](long x) { mq.push(x); };
    auto mpop = [&] { return mq.pop(); };
    double tTime = 0, mTime = 0;
    for (auto _ : state) {
        mTime += runOnce(producers, consumers, mpush, mpop, placement);
        tTime += runOnce(producers, consumers, tpush, tpop, placement);
    }
    const double items = static_cast<double>(state.iterations() * kItems);
    state.counters["tbqueue_Mps"] = items / tTime / 1e6;
    state.counters["mutex_Mps"] = items / mTime / 1e6;
    state.counters["ratio"] = mTime / tTime;
    state.SetItemsProcessed(state.iterations() * kItems * 2);
}

// One thread writes a batch and reads it back: nothing ever conflicts or blocks.
void BM_TBQueueOneThread(benchmark::State& state) {
    auto q = newTBQueueIO<long>(Orvik::Num::Natural::Natural(kCapacity));
    long s = 0;
    for (auto _ : state) {
        for (long i = 0; i < 64; ++i) atomically([&] { writeTBQueue(q, i); });
        for (long i = 0; i < 64; ++i) s += atomically([&] { return readTBQueue(q); });
    }
    benchmark::DoNotOptimize(s);
    state.SetItemsProcessed(state.iterations() * 64);
}

// What leaving a transaction by `retry` costs (without the sleep): an empty queue read in the
// first alternative of an orElse, the second alternative giving up.
void BM_TBQueueRetryOrElse(benchmark::State& state) {
    auto q = newTBQueueIO<long>(Orvik::Num::Natural::Natural(kCapacity));
    long s = 0;
    for (auto _ : state)
        s += atomically([&] { return orElse([&] { return readTBQueue(q); }, [] { return 0L; }); });
    benchmark::DoNotOptimize(s);
}

void BM_MutexCondvarQueueOneThread(benchmark::State& state) {
    MutexQueue q(kCapacity);
    long s = 0;
    for (auto _ : state) {
        for (long i = 0; i < 64; ++i) q.push(i);
        for (long i = 0; i < 64; ++i) s += q.pop();
    }
    benchmark::DoNotOptimize(s);
    state.SetItemsProcessed(state.iterations() * 64);
}

} // namespace

BENCHMARK(BM_TBQueue)->Args({1, 1})->Args({4, 4})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MutexCondvarQueue)->Args({1, 1})->Args({4, 4})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio)
    ->Args({1, 1, kFree})
    ->Args({1, 1, kOneCpu})
    ->Args({1, 1, kTwoCpus})
    ->Args({4, 4, kFree})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TBQueueOneThread);
BENCHMARK(BM_TBQueueRetryOrElse);
BENCHMARK(BM_MutexCondvarQueueOneThread);
