#include "Control/Concurrent/STM/TBQueue.hpp"
#include "Control/Concurrent/STM/TQueue.hpp"
#include "Threads.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tqueue_test_cpp {

using namespace qz;
using namespace tranzo_test;
using namespace qz::Control::Concurrent::STM::TQueue;
using namespace qz::Control::Concurrent::STM::TBQueue;
using Orvik::Num::Natural::Natural;

namespace {

template <class Q, class W>
void writeAll(const Q& q, W w, std::initializer_list<int> xs) {
    for (int x : xs) atomically([&] { w(q, x); });
}
template <class A>
std::vector<A> readAll(const TQueue<A>& q) {
    std::vector<A> out;
    while (auto x = atomically([&] { return tryReadTQueue(q); })) out.push_back(*x);
    return out;
}
template <class A>
std::vector<A> readAll(const TBQueue<A>& q) {
    std::vector<A> out;
    while (auto x = atomically([&] { return tryReadTBQueue(q); })) out.push_back(*x);
    return out;
}
template <class A>
Natural len(const TBQueue<A>& q) {
    return atomically([&] { return lengthTBQueue(q); });
}
// The front value, or "empty", inside the running transaction.
std::string frontOrEmpty(const TBQueue<std::string>& q) {
    return tryPeekTBQueue(q).value_or("empty");
}

} // namespace

TEST(TQueue, OrderAcrossHandOvers) {
    auto q = newTQueueIO<int>();
    auto w = [](const TQueue<int>& q, int x) { writeTQueue(q, x); };
    writeAll(q, w, {1, 2, 3});
    EXPECT_EQ(atomically([&] { return readTQueue(q); }), 1); // hand-over
    writeAll(q, w, {4, 5});
    atomically([&] { unGetTQueue(q, 0); });
    EXPECT_EQ(readAll(q), (std::vector<int>{0, 2, 3, 4, 5}));
    EXPECT_TRUE(atomically([&] { return isEmptyTQueue(q); }));
    EXPECT_TRUE(blocks([&] { readTQueue(q); }));
    EXPECT_TRUE(blocks([&] { peekTQueue(q); }));
    EXPECT_EQ(atomically([&] { return tryPeekTQueue(q); }), std::nullopt);

    // peek moves the reversed write list to the read side; the read that follows needs no
    // second hand-over.
    writeAll(q, w, {6, 7});
    EXPECT_EQ(atomically([&] { return peekTQueue(q); }), 6);
    EXPECT_FALSE(readTVarIO(q.writeList()));
    EXPECT_FALSE(atomically([&] { return isEmptyTQueue(q); }));
    EXPECT_EQ(atomically([&] { return tryPeekTQueue(q); }), std::optional<int>(6));
    EXPECT_EQ(atomically([&] { return readTQueue(q); }), 6);

    // flush takes everything, in order, and leaves the queue empty.
    writeAll(q, w, {8});
    List<int> all = atomically([&] { return flushTQueue(q); });
    EXPECT_EQ(all.toVector(), (std::vector<int>{7, 8}));
    EXPECT_TRUE(atomically([&] { return isEmptyTQueue(q); }));
    EXPECT_TRUE(atomically([&] { return flushTQueue(q); }).null());

    EXPECT_TRUE(q == q);
    EXPECT_FALSE(q == newTQueueIO<int>());
}

TEST(TBQueue, CapacityBookkeeping) {
    auto q = newTBQueueIO<int>(Natural(2));
    auto w = [](const TBQueue<int>& q, int x) { writeTBQueue(q, x); };
    EXPECT_EQ(capacityTBQueue(q), Natural(2));
    writeAll(q, w, {1, 2});
    EXPECT_TRUE(atomically([&] { return isFullTBQueue(q); }));
    EXPECT_TRUE(blocks([&] { writeTBQueue(q, 3); }));
    EXPECT_TRUE(blocks([&] { unGetTBQueue(q, 0); }));
    EXPECT_EQ(atomically([&] { return readTBQueue(q); }), 1);
    EXPECT_EQ(readTVarIO(q.readCapacity()), Natural(1));
    EXPECT_EQ(readTVarIO(q.writeCapacity()), Natural(0));
    // The next write takes the reader's credit over.
    writeAll(q, w, {3});
    EXPECT_EQ(readTVarIO(q.readCapacity()), Natural(0));
    EXPECT_EQ(readTVarIO(q.writeCapacity()), Natural(0));
    EXPECT_EQ(len(q), Natural(2));

    // tryPeek leaves the length and the front as they were.
    EXPECT_EQ(atomically([&] { return tryPeekTBQueue(q); }), std::optional<int>(2));
    EXPECT_EQ(len(q), Natural(2));
    EXPECT_EQ(atomically([&] { return peekTBQueue(q); }), 2);
    EXPECT_EQ(readAll(q), (std::vector<int>{2, 3}));

    // tryRead on an empty queue changes nothing, the read capacity included.
    Natural rBefore = readTVarIO(q.readCapacity());
    EXPECT_EQ(atomically([&] { return tryReadTBQueue(q); }), std::nullopt);
    EXPECT_EQ(readTVarIO(q.readCapacity()), rBefore);
    EXPECT_TRUE(blocks([&] { readTBQueue(q); }));

    // unGet on a queue with room makes the value the next one read.
    writeAll(q, w, {5});
    atomically([&] { unGetTBQueue(q, 4); });
    EXPECT_EQ(len(q), Natural(2));
    EXPECT_EQ(readAll(q), (std::vector<int>{4, 5}));
}

// Several operations in one transaction see each other's pending writes: the queue reads its
// variables in place, and a variable it has just rewritten must be read afresh, not through
// what it saw before.
TEST(TBQueue, OperationsComposedInOneTransaction) {
    auto q = newTBQueueIO<std::string>(Natural(2));
    atomically([&] {
        writeTBQueue(q, std::string("a"));
        writeTBQueue(q, std::string("b"));
    });
    // Full: the read frees a slot, and the write in the same transaction takes it over
    // (read capacity 1 -> 0, write capacity 0 -> 0).
    std::string got = atomically([&] {
        std::string x = readTBQueue(q);
        writeTBQueue(q, std::string("c"));
        return x;
    });
    EXPECT_EQ(got, "a");
    EXPECT_EQ(readTVarIO(q.readCapacity()), Natural(0));
    EXPECT_EQ(readTVarIO(q.writeCapacity()), Natural(0));
    EXPECT_EQ(len(q), Natural(2));

    // Put back, read twice, put back again: every step sees the one before.
    std::vector<std::string> seen = atomically([&] {
        std::vector<std::string> out;
        out.push_back(readTBQueue(q));
        unGetTBQueue(q, std::string("z"));
        out.push_back(readTBQueue(q));
        out.push_back(readTBQueue(q));
        out.push_back(frontOrEmpty(q));
        return out;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "z", "c", "empty"}));
    EXPECT_EQ(len(q), Natural(0));
    EXPECT_EQ(readTVarIO(q.readCapacity()), Natural(2));
    EXPECT_EQ(readTVarIO(q.writeCapacity()), Natural(0));

    // An abandoned first branch leaves the queue as the transaction had it.
    std::string r = atomically([&] {
        writeTBQueue(q, std::string("d"));
        return orElse(
            [&] {
                readTBQueue(q);
                writeTBQueue(q, std::string("e"));
                retry();
                return std::string();
            },
            [&] { return readTBQueue(q); });
    });
    EXPECT_EQ(r, "d");
    EXPECT_EQ(len(q), Natural(0));
}

TEST(TBQueue, LengthFlushAndZeroCapacity) {
    auto q = newTBQueueIO<int>(Natural(5));
    auto w = [](const TBQueue<int>& q, int x) { writeTBQueue(q, x); };
    // Flushing an empty queue writes nothing.
    EXPECT_TRUE(atomically([&] { return flushTBQueue(q); }).null());
    EXPECT_EQ(readTVarIO(q.readCapacity()), Natural(0));
    EXPECT_EQ(readTVarIO(q.writeCapacity()), Natural(5));

    writeAll(q, w, {1, 2});
    EXPECT_EQ(len(q), Natural(2));
    atomically([&] { readTBQueue(q); });
    writeAll(q, w, {3});
    List<int> out = atomically([&] { return flushTBQueue(q); });
    EXPECT_EQ(out.toVector(), (std::vector<int>{2, 3}));
    EXPECT_EQ(len(q), Natural(0));
    EXPECT_FALSE(atomically([&] { return isFullTBQueue(q); }));
    EXPECT_TRUE(atomically([&] { return isEmptyTBQueue(q); }));
    EXPECT_EQ(readTVarIO(q.writeCapacity()), Natural(5));

    auto zero = newTBQueueIO<int>(Natural(0));
    EXPECT_TRUE(atomically([&] { return isFullTBQueue(zero); }));
    EXPECT_TRUE(blocks([&] { writeTBQueue(zero, 1); }));
    EXPECT_TRUE(zero == zero);
    EXPECT_FALSE(zero == q);
}

TEST(TBQueue, ProducersAndConsumersExchangeEveryValueOnce) {
    constexpr int kProducers = 4, kConsumers = 4, kPer = 1500;
    auto q = newTBQueueIO<int>(Natural(8));
    std::vector<std::vector<int>> got(kConsumers);
    std::vector<std::thread> cs;
    for (int c = 0; c < kConsumers; ++c)
        cs.emplace_back([&, c] {
            for (;;) {
                int x = atomically([&] { return readTBQueue(q); });
                if (x < 0) return;
                got[static_cast<std::size_t>(c)].push_back(x);
            }
        });
    std::vector<std::thread> ps;
    for (int p = 0; p < kProducers; ++p)
        ps.emplace_back([&, p] {
            for (int i = 0; i < kPer; ++i) atomically([&] { writeTBQueue(q, p * kPer + i); });
        });
    for (auto& t : ps) t.join();
    for (int c = 0; c < kConsumers; ++c) atomically([&] { writeTBQueue(q, -1); });
    for (auto& t : cs) t.join();
    std::vector<int> all;
    for (const auto& g : got) {
        for (int p = 0; p < kProducers; ++p) { // a producer's values stay in order
            std::vector<int> mine;
            for (int x : g)
                if (x / kPer == p) mine.push_back(x);
            EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
        }
        all.insert(all.end(), g.begin(), g.end());
    }
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), std::size_t{kProducers * kPer});
    for (int i = 0; i < kProducers * kPer; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(len(q), Natural(0));
}

TEST(TQueue, BlockedReaderWakesAndLongQueuesAreFreed) {
    auto q = newTQueueIO<std::string>();
    auto reader = runAsync([&] { return atomically([&] { return readTQueue(q); }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    atomically([&] { writeTQueue(q, std::string("hello")); });
    ASSERT_TRUE(finishes(reader));
    EXPECT_EQ(reader.get(), "hello");

    auto big = newTQueueIO<int>();
    for (int t = 0; t < 20; ++t)
        atomically([&] {
            for (int i = 0; i < 5000; ++i) writeTQueue(big, t * 5000 + i);
        });
    EXPECT_EQ(atomically([&] { return readTQueue(big); }), 0); // hand-over of the whole list
    EXPECT_EQ(atomically([&] { return readTQueue(big); }), 1); // reversal, once
    atomically([&] { writeTQueue(big, -1); });
    // Dropping both sides frees them without deep recursion.
}

namespace {

namespace QD = qz::Control::Concurrent::STM::TQueue::detail;

template <class A>
std::vector<A> newestFirst(const QD::Stack<A>& s) {
    std::vector<A> out;
    s.forEachNewestFirst([&](const A& x) { out.push_back(x); });
    return out;
}

// Copies fail on demand, to see a failed push leave every stack as it was.
struct Fragile {
    static inline bool failNext = false;
    std::string s;
    explicit Fragile(std::string v) : s(std::move(v)) {}
    Fragile(const Fragile& o) : s(o.s) { check(); }
    Fragile(Fragile&& o) : s(std::move(o.s)) { check(); }
    Fragile& operator=(const Fragile&) = default;
    static void check() {
        if (failNext) {
            failNext = false;
            throw std::runtime_error("copy failed");
        }
    }
};

} // namespace

// Write lists keep several values per block and extend a block in place: every older version
// of a list must still read exactly as it did, whichever version is pushed onto later.
TEST(TQueue, WriteListVersionsStayIndependent) {
    QD::Stack<std::string> empty;
    auto s1 = QD::push(std::string("a"), empty);
    auto s2 = QD::push(std::string("b"), s1); // extends s1's block in place
    auto s3 = QD::push(std::string("c"), s1); // the slot after s1 is taken: a new block
    auto s4 = QD::push(std::string("d"), s2);
    EXPECT_EQ(newestFirst(s1), (std::vector<std::string>{"a"}));
    EXPECT_EQ(newestFirst(s2), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(newestFirst(s3), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(newestFirst(s4), (std::vector<std::string>{"d", "b", "a"}));
    EXPECT_EQ(s3.length(), 2u);
    EXPECT_EQ(s3.oldest(), "a");
    EXPECT_EQ(s3.pop().top(), "a");
    EXPECT_FALSE(empty);
    EXPECT_FALSE(s1.pop());

    // Long lists span many blocks; length, oldest and the reversal are exact at every size.
    QD::Stack<int> s;
    std::vector<int> pushed;
    for (int i = 0; i < 200; ++i) {
        s = QD::push(i, s);
        pushed.push_back(i);
        if (i % 37 == 0 || i == 199) {
            ASSERT_EQ(s.length(), pushed.size());
            EXPECT_EQ(s.oldest(), 0);
            EXPECT_EQ(s.top(), i);
            EXPECT_EQ(s.reversed(false), pushed);
            EXPECT_EQ(s.reversed(true), std::vector<int>(pushed.begin() + 1, pushed.end()));
        }
    }

    // A push whose copy fails gives its slot back: the next push onto the same version uses
    // it, and nothing half-made is ever read or destroyed.
    auto f1 = QD::push(Fragile("x"), QD::Stack<Fragile>{});
    Fragile::failNext = true;
    EXPECT_THROW(QD::push(Fragile("lost"), f1), std::runtime_error);
    auto f2 = QD::push(Fragile("y"), f1);
    std::vector<std::string> seen;
    f2.forEachNewestFirst([&](const Fragile& x) { seen.push_back(x.s); });
    EXPECT_EQ(seen, (std::vector<std::string>{"y", "x"}));
}

// A write discarded by orElse, by a retry or by an exception claims a slot that no committed
// list uses; later writes and reads must not see its value.
TEST(TQueue, DiscardedWritesLeaveNoTrace) {
    auto q = newTQueueIO<std::string>();
    atomically([&] { writeTQueue(q, std::string("1")); });
    atomically([&] {
        orElse([&] {
            writeTQueue(q, std::string("dropped by orElse"));
            retry();
        },
               [&] { writeTQueue(q, std::string("2")); });
    });
    struct Abandon {};
    EXPECT_THROW(atomically([&] {
                     writeTQueue(q, std::string("dropped by an exception"));
                     throw Abandon{};
                 }),
                 Abandon);
    atomically([&] { writeTQueue(q, std::string("3")); });
    EXPECT_EQ(readAll(q), (std::vector<std::string>{"1", "2", "3"}));

    auto b = newTBQueueIO<std::string>(Natural(1));
    atomically([&] { writeTBQueue(b, std::string("only")); });
    EXPECT_TRUE(blocks([&] { writeTBQueue(b, std::string("no room")); }));
    EXPECT_EQ(readAll(b), (std::vector<std::string>{"only"}));
    atomically([&] { writeTBQueue(b, std::string("next")); });
    EXPECT_EQ(readAll(b), (std::vector<std::string>{"next"}));
}

}  // namespace tqueue_test_cpp
