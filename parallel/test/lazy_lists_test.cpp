// The list strategies over lazy lists: which cells and elements each one computes, in which
// order, and which sparks it creates, checked against lists that record their evaluation.
#include "Control/Parallel/Strategies.hpp"

#include "qz/Exception.hpp"
#include "qz/List.hpp"
#include "qz/Spark.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace lazy_lists_test_cpp {

using namespace qz;
using namespace qz::Control::Parallel::Strategies;

namespace {

using Xs = List<Lazy<int>>;

// A lazy list of deferred elements 0, 1, ...: computing cell k records "c<k>", forcing element
// k records "e<k>". `count` < 0 makes it endless.
struct Probe {
    std::mutex m;
    std::vector<std::string> events;
    void note(std::string e) {
        std::lock_guard<std::mutex> lk(m);
        events.push_back(std::move(e));
    }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> lk(m);
        return events;
    }
    void clear() {
        std::lock_guard<std::mutex> lk(m);
        events.clear();
    }
    Xs list(int count, int from = 0) {
        return Xs::defer([this, count, from]() -> Xs {
            note("c" + std::to_string(from));
            if (from == count) return Xs();
            Lazy<int> x([this, from] {
                note("e" + std::to_string(from));
                return from;
            });
            return Xs::cons(std::move(x), list(count, from + 1));
        });
    }
};

using Events = std::vector<std::string>;

std::vector<int> values(const Xs& xs) {
    std::vector<int> out;
    for (const auto& x : xs) out.push_back(x.force());
    return out;
}
std::vector<int> upTo(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

} // namespace

// Each strategy over a lazy list of four elements: what running it computes, and how many
// sparks it makes. Forming the computation computes nothing.
TEST(LazyLists, WhatRunningEachStrategyComputes) {
    struct Case {
        const char* name;
        std::function<Eval<Xs>(const Xs&)> strategy;
        Events whenRun;
        std::size_t sparks;
    };
    const Case cases[] = {
        // The whole spine, each element's strategy before the next cell.
        {"evalList rseq", evalList(rseq), {"c0", "e0", "c1", "e1", "c2", "e2", "c3", "e3", "c4"}, 0},
        {"evalList r0", evalList(r0), {"c0", "c1", "c2", "c3", "c4"}, 0},
        {"seqList rseq", seqList(rseq), {"c0", "e0", "c1", "e1", "c2", "e2", "c3", "e3", "c4"}, 0},
        {"parList rseq", parList(rseq), {"c0", "c1", "c2", "c3", "c4"}, 4},
        // A prefix: its cells only.
        {"evalListN 2", evalListN(2, rseq), {"c0", "e0", "c1", "e1"}, 0},
        {"evalListN 9", evalListN(9, rseq), {"c0", "e0", "c1", "e1", "c2", "e2", "c3", "e3", "c4"}, 0},
        {"evalListN 0", evalListN(0, rseq), {}, 0},
        {"evalListN -3", evalListN(-3, rseq), {}, 0},
        {"parListN 3", parListN(3, rseq), {"c0", "c1", "c2"}, 3},
        {"parListN 0", parListN(0, rseq), {}, 0},
        // One element: the spine up to it.
        {"evalListNth 2", evalListNth(2, rseq), {"c0", "c1", "c2", "e2"}, 0},
        {"evalListNth -5", evalListNth(-5, rseq), {"c0", "e0"}, 0},
        {"evalListNth 4", evalListNth(4, rseq), {"c0", "c1", "c2", "c3", "c4"}, 0},
        {"evalListNth 9", evalListNth(9, rseq), {"c0", "c1", "c2", "c3", "c4"}, 0},
        {"parListNth 1", parListNth(1, rseq), {"c0", "c1"}, 1},
        {"parListNth 6", parListNth(6, rseq), {"c0", "c1", "c2", "c3", "c4"}, 0},
        // A split: only what the two strategies demand, the prefix first.
        {"evalListSplitAt 2 r0 r0", evalListSplitAt(2, r0, r0), {}, 0},
        {"evalListSplitAt 2 evalList r0", evalListSplitAt(2, evalList(rseq), r0), {"c0", "e0", "c1", "e1"}, 0},
        {"evalListSplitAt 2 r0 evalList", evalListSplitAt(2, r0, evalList(rseq)), {"c0", "c1", "c2", "e2", "c3", "e3", "c4"}, 0},
        {"evalListSplitAt 1 evalList evalList", evalListSplitAt(1, evalList(rseq), evalList(rseq)),
         {"c0", "e0", "c1", "e1", "c2", "e2", "c3", "e3", "c4"}, 0},
        // With sparks the calling thread does no work at all.
        {"parListSplitAt 2", parListSplitAt(2, evalList(rseq), evalList(rseq)), {}, 2},
        // Chunks: the caller walks the spine once; the element strategies wait in the sparks.
        {"parListChunk 2", parListChunk(2, rseq), {"c0", "c1", "c2", "c3", "c4"}, 2},
        {"parListChunk 3", parListChunk(3, rseq), {"c0", "c1", "c2", "c3", "c4"}, 2},
        {"parListChunk 4", parListChunk(4, rseq), {"c0", "c1", "c2", "c3", "c4"}, 1},
        {"parListChunk 10", parListChunk(10, rseq), {"c0", "c1", "c2", "c3", "c4"}, 1},
        {"parListChunk 1", parListChunk(1, rseq), {"c0", "c1", "c2", "c3", "c4"}, 4},
        {"parListChunk 0", parListChunk(0, rseq), {"c0", "c1", "c2", "c3", "c4"}, 4},
        {"parListChunk -2", parListChunk(-2, rseq), {"c0", "c1", "c2", "c3", "c4"}, 4},
        // The traversable forms take a lazy list as the list forms do.
        {"evalTraversable", evalTraversable(rseq), {"c0", "e0", "c1", "e1", "c2", "e2", "c3", "e3", "c4"}, 0},
        {"parTraversable", parTraversable(rseq), {"c0", "c1", "c2", "c3", "c4"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p;
        Xs xs = p.list(4);
        SparkCapture cap;
        Eval<Xs> m = c.strategy(xs);
        EXPECT_TRUE(p.seen().empty());
        Xs r = runEval(m);
        EXPECT_EQ(p.seen(), c.whenRun);
        EXPECT_EQ(cap.size(), c.sparks);
        cap.runAll();
        EXPECT_EQ(values(r), upTo(4)); // a strategy never changes the value
    }
    // The empty list: the empty list back, with no spark but parListSplitAt's two halves.
    struct Empty {
        const char* name;
        std::function<Eval<Xs>(const Xs&)> strategy;
        std::size_t sparks;
    };
    const Empty empties[] = {
        {"evalList", evalList(rseq), 0},
        {"parList", parList(rseq), 0},
        {"parListChunk 3", parListChunk(3, rseq), 0},
        {"parListN 2", parListN(2, rseq), 0},
        {"parListNth 0", parListNth(0, rseq), 0},
        {"parListSplitAt 1", parListSplitAt(1, evalList(rseq), evalList(rseq)), 2},
    };
    for (const Empty& c : empties) {
        SCOPED_TRACE(c.name);
        Probe p;
        SparkCapture cap;
        Xs r = runEval(c.strategy(p.list(0)));
        EXPECT_EQ(cap.size(), c.sparks);
        cap.runAll();
        EXPECT_TRUE(r.null());
    }
}

// Spark i holds element i, the head's first; the calling thread runs no element strategy.
TEST(LazyLists, ParListSparksEachElementInOrder) {
    Probe p;
    SparkCapture cap;
    Xs r = using_(p.list(3), parList(rseq));
    ASSERT_EQ(cap.size(), 3u);
    p.clear();
    cap.run(2);
    cap.run(0);
    EXPECT_EQ(p.seen(), (Events{"e2", "e0"}));
    EXPECT_EQ(values(r), upTo(3));
    EXPECT_EQ(p.seen(), (Events{"e2", "e0", "e1"}));

    // parListN and parListNth leave the cells past their reach as they were.
    Probe q;
    Xs n = using_(q.list(5), parListNth(2, rseq));
    ASSERT_EQ(cap.size(), 4u);
    q.clear();
    cap.run(3);
    EXPECT_EQ(q.seen(), (Events{"e2"}));
    EXPECT_EQ(values(n), upTo(5));
}

// parListSplitAt: running it sparks the prefix's box, then the suffix's, and does no work.
// Demanding the result does the prefix's work (or waits for its spark); the suffix's box is
// demanded only when the consumer reaches it.
TEST(LazyLists, ParListSplitAtLeavesTheWorkToTheSparks) {
    {
        Probe p;
        SparkCapture cap;
        Xs r = using_(p.list(4), parListSplitAt(2, evalList(rseq), evalList(rseq)));
        ASSERT_EQ(cap.size(), 2u);
        EXPECT_TRUE(p.seen().empty());
        cap.run(1); // the suffix's spark
        EXPECT_EQ(p.seen(), (Events{"c0", "c1", "c2", "e2", "c3", "e3", "c4"}));
        cap.run(0); // the prefix's spark
        EXPECT_EQ(p.seen(), (Events{"c0", "c1", "c2", "e2", "c3", "e3", "c4", "e0", "e1"}));
        EXPECT_EQ(values(r), upTo(4));
    }
    {
        // No spark taken: the consumer does the prefix's work on its first demand, and the
        // suffix's only when it reaches it.
        Probe p;
        SparkCapture cap;
        Xs r = using_(p.list(4), parListSplitAt(2, evalList(rseq), evalList(rseq)));
        EXPECT_FALSE(r.null());
        EXPECT_EQ(p.seen(), (Events{"c0", "e0", "c1", "e1"}));
        List<Lazy<int>> second = r.tail();
        EXPECT_FALSE(second.null());
        EXPECT_EQ(p.seen().size(), 4u);
        EXPECT_FALSE(second.tail().null());
        EXPECT_EQ(p.seen(), (Events{"c0", "e0", "c1", "e1", "c2", "e2", "c3", "e3", "c4"}));
        EXPECT_EQ(values(r), upTo(4));
    }
    {
        // A count of 0 or less: the prefix strategy gets the empty list, the suffix one all.
        Probe p;
        bool prefixEmpty = false;
        auto pre = [&](const Xs& xs) {
            prefixEmpty = xs.null();
            return r0(xs);
        };
        Xs r = using_(p.list(3), evalListSplitAt(-1, pre, evalList(rseq)));
        EXPECT_TRUE(prefixEmpty);
        EXPECT_EQ(p.seen(), (Events{"c0", "e0", "c1", "e1", "c2", "e2", "c3"}));
        EXPECT_EQ(values(r), upTo(3));
    }
}

// The vector form does no work on the calling thread either: over deferred elements every
// element of the result waits on its half's box.
TEST(LazyLists, ParListSplitAtOverAVectorSparksToo) {
    Probe p;
    std::vector<Lazy<int>> xs;
    for (int i = 0; i < 4; ++i)
        xs.push_back(Lazy<int>([&p, i] {
            p.note("e" + std::to_string(i));
            return i;
        }));
    SparkCapture cap;
    std::vector<Lazy<int>> r = using_(xs, parListSplitAt(1, evalList(rseq), evalList(rseq)));
    ASSERT_EQ(cap.size(), 2u);
    EXPECT_TRUE(p.seen().empty());
    cap.run(1);
    EXPECT_EQ(p.seen(), (Events{"e1", "e2", "e3"}));
    EXPECT_EQ(r[0].force(), 0); // the consumer does the prefix's box itself
    EXPECT_EQ(p.seen(), (Events{"e1", "e2", "e3", "e0"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[static_cast<std::size_t>(i)].force(), i);

    // A half's strategy that hands back a list of another length leaves elements with nothing
    // to select: raised when such an element is demanded, never read past the end.
    auto shorten = [](const std::vector<Lazy<int>>& v) {
        return Eval<std::vector<Lazy<int>>>{[v] { return std::vector<Lazy<int>>(v.begin(), v.end() - 1); }};
    };
    std::vector<Lazy<int>> bad = using_(xs, parListSplitAt(2, r0, shorten));
    EXPECT_EQ(bad.size(), 4u);
    EXPECT_EQ(bad[1].force(), 1);
    EXPECT_THROW(bad[3].force(), ErrorCall);
}

// parListChunk: spark k computes chunk k, first to last, each element in order; a chunk never
// demands the chunks after it.
TEST(LazyLists, ParListChunkSparksOneChunkEach) {
    Probe p;
    SparkCapture cap;
    Xs r = using_(p.list(7), parListChunk(3, rseq));
    ASSERT_EQ(cap.size(), 3u); // 3 + 3 + 1
    p.clear();
    cap.run(1);
    EXPECT_EQ(p.seen(), (Events{"e3", "e4", "e5"}));
    cap.run(0);
    EXPECT_EQ(p.seen(), (Events{"e3", "e4", "e5", "e0", "e1", "e2"}));
    EXPECT_EQ(values(r), upTo(7)); // the last chunk done by the consumer
    EXPECT_EQ(p.seen(), (Events{"e3", "e4", "e5", "e0", "e1", "e2", "e6"}));

    // Long lists: one walk, a frame per chunk neither when running nor when consuming or
    // dropping the result.
    constexpr int kLong = 200000;
    List<int> nums = List<int>::fromVector(upTo(kLong));
    {
        SparkCapture many;
        List<int> r2 = using_(nums, parListChunk(2, rseq));
        EXPECT_EQ(many.size(), std::size_t{kLong / 2});
        long sum = 0, count = 0;
        for (int x : r2) {
            sum += x;
            ++count;
        }
        EXPECT_EQ(count, kLong);
        EXPECT_EQ(sum, long{kLong} * (kLong - 1) / 2);
    }
    {
        SparkCapture many;
        List<int> unread = using_(nums, parListChunk(3, r0));
        EXPECT_FALSE(unread.null());
    }
}

// parMap over a lazy list is itself lazy: nothing is walked, sparked or applied until its
// result is demanded; then every element is sparked at once, and f runs inside the sparks.
TEST(LazyLists, ParMapWalksWhenDemanded) {
    Probe p;
    std::mutex m;
    std::vector<int> calls;
    auto f = [&](const Lazy<int>& x) {
        {
            std::lock_guard<std::mutex> lk(m);
            calls.push_back(x.force());
        }
        return x.force() * 10;
    };
    SparkCapture cap;
    List<int> r = parMap(rseq, f, p.list(3));
    EXPECT_TRUE(p.seen().empty());
    EXPECT_EQ(cap.size(), 0u);
    // The selectors of ordinary elements wait for their boxes, so demanding the first cell
    // here (no pool: the capture holds the sparks) does the work of every box in order.
    List<Lazy<int>> lazyOut = parMap(rseq, [&](const Lazy<int>& x) { return Lazy<int>([x] { return x.force() + 1; }); }, p.list(3));
    EXPECT_FALSE(lazyOut.null());
    EXPECT_EQ(cap.size(), 3u);
    EXPECT_EQ(p.seen(), (Events{"c0", "c1", "c2", "c3"})); // the spine only
    cap.run(1);
    EXPECT_EQ(lazyOut.take(3)[1].force(), 2);

    EXPECT_EQ(r.toVector(), (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(cap.size(), 6u);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));

    // parFmap over a lazy list is parMap.
    SparkCapture cap2;
    List<int> g = parFmap(r0, [](const int& x) { return x + 1; })(List<int>::fromVector({1, 2, 3}));
    EXPECT_EQ(cap2.size(), 0u);
    EXPECT_EQ(g.toVector(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(cap2.size(), 3u);
}

// evalBuffer and parBuffer on an endless list: having taken k elements, the consumer has had
// the strategy run on exactly the first k + n, and no further cell computed.
TEST(LazyLists, BuffersRollOverAnEndlessList) {
    {
        Probe p;
        Xs b = using_(p.list(-1), evalBuffer(2, rseq));
        EXPECT_TRUE(p.seen().empty());
        std::vector<Lazy<int>> firstThree = b.take(3);
        EXPECT_EQ(p.seen(), (Events{"c0", "e0", "c1", "e1", "c2", "e2", "c3", "e3", "c4", "e4"}));
        EXPECT_EQ(firstThree[2].force(), 2);
    }
    {
        Probe p;
        SparkCapture cap;
        Xs b = using_(p.list(-1), parBuffer(2, rseq));
        EXPECT_EQ(cap.size(), 0u);
        (void)b.take(1);
        EXPECT_EQ(cap.size(), 3u);
        std::vector<Lazy<int>> firstFour = b.take(4);
        EXPECT_EQ(cap.size(), 6u);
        EXPECT_EQ(p.seen(), (Events{"c0", "c1", "c2", "c3", "c4", "c5"})); // no element on this thread
        cap.run(4);
        EXPECT_EQ(p.seen().back(), "e4");
        EXPECT_EQ(firstFour[3].force(), 3);
    }
}

// With the real pool: the sparks of parListChunk and parBuffer run on worker threads while the
// caller walks the list, and every result is the value it stands for.
TEST(LazyLists, ThePoolRunsTheChunksAndTheBuffer) {
    std::atomic<int> done{0};
    auto job = [&done](int i) {
        return Lazy<long>([&done, i] {
            long s = 0;
            for (long k = 0; k < 2000; ++k) s += (k * i) % 7;
            ++done;
            return s;
        });
    };
    auto expected = [](int i) {
        long s = 0;
        for (long k = 0; k < 2000; ++k) s += (k * i) % 7;
        return s;
    };
    std::vector<Lazy<long>> jobs;
    for (int i = 0; i < 64; ++i) jobs.push_back(job(i));
    List<Lazy<long>> chunked = using_(List<Lazy<long>>::fromVector(jobs), parListChunk(4, rvesk));
    for (int i = 0; i < 120000 && done.load() < 64; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(done.load(), 64); // the caller demanded nothing: only the pool computed them
    int i = 0;
    for (const auto& x : chunked) EXPECT_EQ(x.force(), expected(i++));
    EXPECT_EQ(i, 64);

    List<Lazy<long>> endless = qz::map([&job](const int& k) { return job(k); }, iterate<int>([](int k) { return k + 1; }, 0));
    List<Lazy<long>> ahead = using_(endless, parBuffer(8, rvesk));
    std::vector<Lazy<long>> first = ahead.take(500);
    for (int k = 0; k < 500; ++k) EXPECT_EQ(first[static_cast<std::size_t>(k)].force(), expected(k));
}

} // namespace lazy_lists_test_cpp
