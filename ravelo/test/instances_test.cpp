// Concurrently, Conc and Memoized through the generic class operations (qz::fmap, liftA2,
// traverse, alt, sconcat, ...): results in order, operands that must run at the same time do,
// a mapped single action stays in the calling thread, memoised parts run once.
#include "Ravelo/Internals/Async.hpp"
#include "Ravelo/Memoize.hpp"
#include "fixtures.hpp"
#include "qz/Functor.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Traversable.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

namespace instances_test_cpp {

using namespace qz;
namespace RA = qz::Ravelo::Internals::Async;
namespace Mem = qz::Ravelo::Memoize;
using ravelo_fixtures::blockForever;

using CF = RA::ConcurrentlyF<IOm>;
using KF = RA::ConcF<IOm>;
template <class A>
using Cy = RA::Concurrently<IOm, A>;

template <class A>
Cy<A> cy(std::function<A()> f) {
    return Cy<A>{IO<A>(std::move(f))};
}
template <class A>
RA::Conc<IOm, A> act(std::function<A()> f) {
    return RA::conc<IOm>(IO<A>(std::move(f)));
}

// n parties, each returning only once all n have arrived: run one after another, the first
// would wait for ever.
struct Rendezvous {
    explicit Rendezvous(int n) : n(n) {}
    void arrive() const {
        int c = count.take() + 1;
        count.put(c);
        if (c == n) all.put(Unit{});
        all.read();
    }
    int n;
    MVar<int> count{0};
    MVar<Unit> all;
};

TEST(ConcurrentlyInstances, MappingAndTheApplicativeOperations) {
    std::atomic<int> runs{0};
    Cy<int> two = cy<int>([&] {
        ++runs;
        return 2;
    });
    EXPECT_EQ(qz::fmap([](int x) { return std::to_string(x); }, two).runConcurrently(), "2");
    EXPECT_EQ(qz::replace(std::string("x"), two).runConcurrently(), "x");
    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(qz::pure<CF>(4).runConcurrently(), 4);
    EXPECT_EQ(qz::liftA2([](int a, int b) { return a * 10 + b; }, two, qz::pure<CF>(3)).runConcurrently(), 23);
    EXPECT_EQ(qz::ap(qz::pure<CF>(std::function<int(int)>([](int x) { return x + 1; })), two).runConcurrently(), 3);

    // *> and <* run both sides at once and keep one side's result.
    Rendezvous r(2);
    Cy<int> one = cy<int>([r] {
        r.arrive();
        return 1;
    });
    Cy<std::string> s = cy<std::string>([r] {
        r.arrive();
        return std::string("s");
    });
    EXPECT_EQ(qz::then_(one, s).runConcurrently(), "s");
    Rendezvous r2(2);
    one = cy<int>([r2] {
        r2.arrive();
        return 1;
    });
    s = cy<std::string>([r2] {
        r2.arrive();
        return std::string("s");
    });
    EXPECT_EQ(qz::before(one, s).runConcurrently(), 1);
}

TEST(ConcurrentlyInstances, TraverseRunsEveryElementConcurrentlyInOrder) {
    Rendezvous r(4);
    std::vector<int> xs{1, 2, 3, 4};
    auto t = qz::traverse<CF>([r](int x) { return cy<int>([r, x] {
                                                  r.arrive();
                                                  return x * x;
                                              }); },
                              xs);
    EXPECT_EQ(t.runConcurrently(), (std::vector<int>{1, 4, 9, 16}));
    EXPECT_TRUE(qz::traverse<CF>([](int x) { return qz::pure<CF>(x); }, std::vector<int>{}).runConcurrently().empty());
}

TEST(ConcurrentlyInstances, AlternativeOperations) {
    Cy<int> never = cy<int>([] {
        blockForever();
        return 0;
    });
    EXPECT_EQ(qz::alt(qz::empty<CF, int>(), qz::pure<CF>(3)).runConcurrently(), 3);
    EXPECT_EQ(qz::alt(never, qz::pure<CF>(5)).runConcurrently(), 5);
    // many of an action that never ends: the empty list wins every race.
    EXPECT_TRUE(qz::many(never).runConcurrently().empty());
    // some: at least one result, every one the action's.
    std::vector<int> got = qz::some(qz::pure<CF>(7)).runConcurrently();
    ASSERT_FALSE(got.empty());
    for (int g : got) EXPECT_EQ(g, 7);
}

// The threads the process has now, as the kernel counts them.
long liveThreads() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::stol(line.substr(8));
    return -1;
}

// Records the most threads seen while it lives, sampling beside the work.
class ThreadPeak {
public:
    ThreadPeak() : sampler_([this] {
        while (!stop_.load()) {
            long n = liveThreads();
            if (n > peak_.load()) peak_.store(n);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }) {}
    ~ThreadPeak() { finish(); }
    long finish() {
        stop_.store(true);
        if (sampler_.joinable()) sampler_.join();
        return peak_.load();
    }
    void note() {
        long n = liveThreads();
        if (n > peak_.load()) peak_.store(n);
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> peak_{0};
    std::thread sampler_;
};

TEST(ConcurrentlyInstances, ManyAndSomeKeepTheirThreadsFew) {
    const long before = liveThreads();
    ASSERT_GT(before, 0);
    const int rounds = static_cast<int>(qz_test::deepSize(300, 60));
    ThreadPeak peak;
    // The action notes the count too: a chain of levels would run it once a level, deep in it.
    std::atomic<int> runs{0};
    Cy<int> seven = cy<int>([&] {
        ++runs;
        peak.note();
        return 7;
    });
    for (int i = 0; i < rounds; ++i) {
        for (int g : qz::many(seven).runConcurrently()) EXPECT_EQ(g, 7);
        std::vector<int> got = qz::some(seven).runConcurrently();
        ASSERT_FALSE(got.empty());
        for (int g : got) EXPECT_EQ(g, 7);
    }
    const long most = peak.finish();
    // some v holds a pair, its many a race of two and the race's left side a pair: a handful of
    // threads whatever the number of rounds, never one for each level of the recursion.
    EXPECT_LE(most - before, 16) << "threads at most " << most << ", before " << before;
    EXPECT_GE(runs.load(), rounds);

    // v's failure still ends some v, and many v either gives the empty list or that failure.
    Cy<int> bad = cy<int>([]() -> int { throw std::runtime_error("bad element"); });
    EXPECT_EQ(ravelo_fixtures::raisedText<std::runtime_error>([&] { qz::some(bad).runConcurrently(); }), "bad element");
    try {
        EXPECT_TRUE(qz::many(bad).runConcurrently().empty());
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "bad element");
    }
}

TEST(ConcurrentlyInstances, SemigroupNestsToTheRight) {
    std::atomic<int> runs{0};
    auto piece = [&](std::string t) {
        return cy<std::string>([&runs, t] {
            ++runs;
            return t;
        });
    };
    NonEmpty<Cy<std::string>> xs{piece("a"), {piece("b"), piece("c")}};
    EXPECT_EQ(qz::sconcat(xs).runConcurrently(), "abc");
    EXPECT_EQ(RA::concurrentlySconcat(NonEmpty<Cy<std::string>>{piece("z"), {}}, [](std::string a, std::string b) { return a + b; })
                  .runConcurrently(),
              "z");
    EXPECT_EQ(qz::append(piece("p"), piece("q")).runConcurrently(), "pq");
    runs = 0;
    EXPECT_EQ(qz::stimes(3, piece("x")).runConcurrently(), "xxx");
    EXPECT_EQ(runs.load(), 3);
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { qz::stimes(0, piece("x")); }), "stimes: positive multiplier expected");
}

TEST(ConcInstances, MappingKeepsTheTreeShape) {
    ThreadId me = myThreadId();
    bool same = false;
    auto a = act<int>([&] {
        same = myThreadId() == me;
        return 4;
    });
    // A mapped single action is still the whole tree: it runs in the calling thread.
    EXPECT_EQ(RA::runConc(qz::fmap([](int x) { return x + 1; }, a))(), 5);
    EXPECT_TRUE(same);
    same = false;
    EXPECT_EQ(RA::runConc(qz::replace(std::string("k"), a))(), "k");
    EXPECT_TRUE(same);
    // Every alternative and every combination is mapped.
    auto never = act<int>([] {
        blockForever();
        return 0;
    });
    EXPECT_EQ(RA::runConc(qz::fmap([](int x) { return x * 3; }, qz::alt(never, RA::concPure<IOm>(2))))(), 6);
    EXPECT_EQ(RA::runConc(qz::fmap([](int x) { return -x; }, qz::liftA2([](int x, int y) { return x - y; }, a, qz::pure<KF>(1))))(), -3);
    EXPECT_EQ(RA::runConc(qz::fmap([](int x) { return x * 2; }, qz::pure<KF>(21)))(), 42);
    // Empty stays empty.
    EXPECT_THROW(RA::runConc(qz::fmap([](int x) { return x; }, qz::empty<KF, int>()))(), RA::ConcException);
}

TEST(ConcInstances, ApplicativeTraverseAndSemigroup) {
    Rendezvous r(3);
    auto t = qz::traverse<KF>([r](int x) { return act<int>([r, x] {
                                                  r.arrive();
                                                  return x + 10;
                                              }); },
                              std::vector<int>{1, 2, 3});
    EXPECT_EQ(RA::runConc(t)(), (std::vector<int>{11, 12, 13}));
    Rendezvous r2(2);
    auto one = act<int>([r2] {
        r2.arrive();
        return 1;
    });
    auto two = act<int>([r2] {
        r2.arrive();
        return 2;
    });
    EXPECT_EQ(RA::runConc(qz::then_(one, two))(), 2);
    EXPECT_EQ(RA::runConc(qz::ap(qz::pure<KF>(std::function<int(int)>([](int x) { return x * 5; })), qz::pure<KF>(3)))(), 15);
    auto text = [](std::string s) { return RA::concPure<IOm>(s); };
    EXPECT_EQ(RA::runConc(qz::sconcat(NonEmpty<RA::Conc<IOm, std::string>>{text("a"), {text("b"), text("c")}}))(), "abc");
    EXPECT_EQ(RA::runConc(qz::stimes(2, text("ab")))(), "abab");
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { qz::stimes(0, text("x")); }), "stimes: positive multiplier expected");
}

TEST(MemoizedInstances, CombinationsRunTheirMemoisedPartsOnce) {
    int underlying = 0, mapped = 0;
    Mem::Memoized<int> m = Mem::memoizeRef([&] { return ++underlying; });
    auto f = qz::fmap(
        [&](int x) {
            ++mapped;
            return x * 10;
        },
        m);
    EXPECT_EQ(Mem::runMemoized(f), 10);
    EXPECT_EQ(Mem::runMemoized(f), 10);
    EXPECT_EQ(underlying, 1);
    EXPECT_EQ(mapped, 2);
    EXPECT_EQ(Mem::runMemoized(qz::pure<Mem::MemoizedF>(5)), 5);
    EXPECT_EQ(Mem::runMemoized(qz::bind(m, [](int x) { return qz::pure<Mem::MemoizedF>(x + 100); })), 101);
    EXPECT_EQ(Mem::runMemoized(qz::liftA2([](int x, int y) { return x - y; }, m, qz::pure<Mem::MemoizedF>(3))), -2);
    EXPECT_EQ(Mem::runMemoized(qz::then_(m, qz::pure<Mem::MemoizedF>(std::string("t")))), "t");
    EXPECT_EQ(underlying, 1);
    // traverse runs the actions in element order.
    std::string order;
    auto t = qz::traverse<Mem::MemoizedF>(
        [&](char c) {
            return Mem::Memoized<char>{[&order, c] {
                order += c;
                return c;
            }};
        },
        std::vector<char>{'x', 'y', 'z'});
    EXPECT_EQ(order, "");
    EXPECT_EQ(Mem::runMemoized(t), (std::vector<char>{'x', 'y', 'z'}));
    EXPECT_EQ(order, "xyz");
}

} // namespace instances_test_cpp
