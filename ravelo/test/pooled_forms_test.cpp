// The monadic forms of the pooled operations and of forConcurrently_, run in the caller's
// reader context, and the input/output pools by name: which checks its worker count.
#include "Ravelo/Internals/Async.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pooled_forms_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Trans::Reader;
namespace RA = qz::Ravelo::Internals::Async;
using RIO = ReaderTm<int, qz::IOm>;
template <class A>
using R = ReaderT<int, qz::IOm, A>;

// The element plus the environment.
R<int> plusEnv(int x) {
    return R<int>{[x](const int& e) { return qz::IOm::pure(x + e); }};
}

TEST(PooledForms, MonadicFormsKeepingResults) {
    const std::vector<int> xs{1, 2, 3, 4, 5};
    const std::vector<int> expected{11, 12, 13, 14, 15};
    // The environment 10 is added to each element, from 1 + 10 = 11 to 5 + 10 = 15, and the
    // results keep the order of xs whichever job ends first.
    EXPECT_EQ(runReaderT(RA::pooledMapConcurrently<RIO>(plusEnv, xs), 10)(), expected);
    EXPECT_EQ(runReaderT(RA::pooledForConcurrently<RIO>(xs, plusEnv), 10)(), expected);
    std::atomic<int> ran{0};
    R<int> env{[&ran](const int& e) {
        // The count goes up inside the action, not when the reader is given its environment, so
        // ran counts runs. It is atomic because pool jobs may run on several threads.
        return qz::IO<int>([&ran, e] {
            ++ran;
            return e;
        });
    }};
    EXPECT_EQ(runReaderT(RA::pooledReplicateConcurrently<RIO>(3, env), 7)(), (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(ran.load(), 3);
    EXPECT_TRUE(runReaderT(RA::pooledReplicateConcurrently<RIO>(0, env), 7)().empty());
    EXPECT_EQ(ran.load(), 3);
    // The action is a value: run twice, it does the work twice.
    auto twice = RA::pooledReplicateConcurrently<RIO>(2, env);
    runReaderT(twice, 1)();
    runReaderT(twice, 1)();
    // 3 runs from the first call, none from the second, then 2 + 2 from running twice two times:
    // 7.
    EXPECT_EQ(ran.load(), 7);
}

TEST(PooledForms, MonadicFormsDiscardingResults) {
    const std::vector<int> xs{1, 2, 3, 4};
    std::mutex m;
    std::vector<int> seen;
    // x and e are copied because the action runs after both lambdas have returned; m and seen are
    // shared by the jobs and outlive them. The lock is needed because several jobs may append at
    // once.
    auto record = [&](int x) {
        return R<Unit>{[&, x](const int& e) {
            return qz::IO<Unit>([&, x, e] {
                std::lock_guard<std::mutex> l(m);
                seen.push_back(x + e);
                return Unit{};
            });
        }};
    };
    struct Case {
        const char* name;
        std::function<qz::App<RIO, Unit>()> run;
        // Has to be listed in ascending order, because seen is sorted before the comparison.
        std::vector<int> expected; // in any order
    };
    // With environment 100 an element x is recorded as 100 + x, so record(0) run five times gives
    // five 100s. The last case has 0 workers and 0 jobs and raises nothing, while 0 workers with
    // one job raise in the next test.
    const Case cases[] = {
        {"pooledForConcurrentlyN_", [&] { return RA::pooledForConcurrentlyN_<RIO>(2, xs, record); }, {101, 102, 103, 104}},
        {"pooledMapConcurrently_", [&] { return RA::pooledMapConcurrently_<RIO>(record, xs); }, {101, 102, 103, 104}},
        {"pooledForConcurrently_", [&] { return RA::pooledForConcurrently_<RIO>(xs, record); }, {101, 102, 103, 104}},
        {"forConcurrently_", [&] { return RA::forConcurrently_<RIO>(xs, record); }, {101, 102, 103, 104}},
        {"pooledReplicateConcurrentlyN_", [&] { return RA::pooledReplicateConcurrentlyN_<RIO>(3, 5, record(0)); }, {100, 100, 100, 100, 100}},
        {"pooledReplicateConcurrently_", [&] { return RA::pooledReplicateConcurrently_<RIO>(2, record(1)); }, {101, 101}},
        {"pooledReplicateConcurrentlyN_ of none", [&] { return RA::pooledReplicateConcurrentlyN_<RIO>(0, 0, record(0)); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases append to one vector, so the entries of the case before must go first.
        seen.clear();
        EXPECT_EQ(runReaderT(c.run(), 100)(), Unit{});
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(PooledForms, WorkerCountsAreCheckedInsideTheAction) {
    const std::vector<int> xs{1, 2};
    auto nothing = [](int) { return R<Unit>{[](const int&) { return qz::IOm::pure(Unit{}); }}; };
    // Building the action checks nothing; running it does, before any job starts.
    auto bad = RA::pooledForConcurrentlyN_<RIO>(0, xs, nothing);
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this message; whatever follows it is ignored.
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { runReaderT(bad, 0)(); }).rfind(
                  "pooledMapconcurrentlyIO_: number of threads < 1", 0),
              0u);
    // The job count has to be at least 1 here, since with 0 jobs the same worker count passes.
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { runReaderT(RA::pooledReplicateConcurrentlyN_<RIO>(0, 1, nothing(0)), 0)(); })
                  .rfind("pooledMapconcurrentlyIO_: number of threads < 1", 0),
              0u);
}

// The input/output pools without a monad: the primed forms check no worker count, the others
// do; a worker count below 1 runs no job.
TEST(PooledForms, InputOutputPoolsByName) {
    const std::vector<int> xs{1, 2, 3, 4};
    std::atomic<int> sum{0};
    RA::pooledMapConcurrentlyIO__(3, [&](int x) { sum += x; }, xs);
    EXPECT_EQ(sum.load(), 10);
    // Neither call raises or runs a job, so sum keeps the 10 from 1 + 2 + 3 + 4.
    RA::pooledMapConcurrentlyIO__(0, [&](int x) { sum += x; }, xs);
    RA::pooledMapConcurrentlyIO__(-1, [&](int x) { sum += x; }, xs);
    EXPECT_EQ(sum.load(), 10);
    // The returned x is dropped; the second 10 added to sum shows that the jobs ran.
    RA::pooledMapConcurrentlyIO___(2, [&](int x) {
        sum += x;
        return x;
    }, xs);
    EXPECT_EQ(sum.load(), 20);
    EXPECT_EQ(ravelo_fixtures::raisedText<ErrorCall>([&] { RA::pooledMapConcurrentlyIO___(0, [&](int x) { sum += x; }, xs); }).rfind(
                  "pooledMapconcurrentlyIO_: number of threads < 1", 0),
              0u);
    EXPECT_EQ(sum.load(), 20);
    EXPECT_EQ(RA::pooledMapConcurrentlyIO_(2, [](int x) { return x * 2; }, xs), (std::vector<int>{2, 4, 6, 8}));
    EXPECT_EQ(RA::pooledMapConcurrentlyIO(2, [](int x) { return x * 3; }, xs), (std::vector<int>{3, 6, 9, 12}));
}

} // namespace pooled_forms_test_cpp
