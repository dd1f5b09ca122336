/*
 * Checks transactional channels, in which several read ends can follow one stream of written
 * values. The tests create a channel, derive further read ends by duplicating or cloning it,
 * write, and then compare what each end delivers. They also cover values pushed back, broadcast
 * channels whose own read end raises an error, blocking and waking, and several threads sharing
 * one read end. The two helpers run one transaction per value, and draining consumes what it
 * returns, so the order of the drains matters to later checks.
 */
#include "Control/Concurrent/STM/TChan.hpp"
#include "Threads.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tchan_test_cpp {

using namespace qz;
using namespace tranzo_test;
using namespace qz::Control::Concurrent::STM::TChan;

namespace {

// Reads until tryReadTChan gives nothing, which leaves this read end empty and other ends
// untouched. Each value is taken in its own transaction, so the result is not one atomic snapshot.
template <class A>
std::vector<A> drain(const TChan<A>& c) {
    std::vector<A> out;
    while (auto x = atomically([&] { return tryReadTChan(c); })) out.push_back(*x);
    return out;
}
template <class A>
void write(const TChan<A>& c, std::initializer_list<A> xs) {
    for (const A& x : xs) atomically([&] { writeTChan(c, x); });
}
using qz_test::errorOf;

} // namespace

TEST(TChan, ReadEndsAreIndependent) {
    auto c = newTChanIO<int>();
    write(c, {1, 2});
    auto dup = atomically([&] { return dupTChan(c); });
    write(c, {3});
    // The duplicate sees only what was written after it; the source sees everything.
    EXPECT_EQ(drain(dup), (std::vector<int>{3}));
    // The clone has to be taken before c is drained: at this point c still has 1, 2 and 3 unread,
    // and the clone starts from that same position.
    auto clone = atomically([&] { return cloneTChan(c); });
    // A clone also receives what the source has not read yet.
    EXPECT_EQ(drain(c), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(drain(clone), (std::vector<int>{1, 2, 3}));

    // isEmpty is per read end.
    auto d2 = atomically([&] { return dupTChan(c); });
    write(c, {4});
    atomically([&] { readTChan(c); });
    EXPECT_TRUE(atomically([&] { return isEmptyTChan(c); }));
    EXPECT_FALSE(atomically([&] { return isEmptyTChan(d2); }));

    // Empty read ends: try-forms give nothing and change nothing; blocking forms block.
    EXPECT_EQ(atomically([&] { return tryPeekTChan(c); }), std::nullopt);
    EXPECT_EQ(atomically([&] { return tryReadTChan(c); }), std::nullopt);
    EXPECT_TRUE(blocks([&] { readTChan(c); }));
    EXPECT_TRUE(blocks([&] { peekTChan(c); }));
    // Peeking leaves the value in place, so the read after it must return the same 4.
    EXPECT_EQ(atomically([&] { return peekTChan(d2); }), 4);
    EXPECT_EQ(atomically([&] { return readTChan(d2); }), 4);

    EXPECT_TRUE(c == c);
    EXPECT_FALSE(c == dup);
    // Equality concerns the channel handle, not its contents: a clone starts with the same unread
    // values and still differs from its source.
    EXPECT_FALSE(c == clone);
    EXPECT_FALSE(c == newTChanIO<int>());
}

TEST(TChan, UnGetAffectsOnlyItsReadEnd) {
    auto c = newTChanIO<std::string>();
    write(c, {std::string("b")});
    // The three ends are told apart by when they are made. This duplicate starts after "b" and
    // before "c", so it receives just "c". The push-back of "a" touches the read end of c alone,
    // and the clone made after it inherits "a" and "b".
    auto before = atomically([&] { return dupTChan(c); });
    atomically([&] { unGetTChan(c, std::string("a")); });
    auto after = atomically([&] { return cloneTChan(c); });
    write(c, {std::string("c")});
    EXPECT_EQ(drain(c), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(drain(before), (std::vector<std::string>{"c"}));
    EXPECT_EQ(drain(after), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TChan, BroadcastChannels) {
    struct Case {
        TChan<int> (*make)();
        // The message names the function that created the channel, so the two rows expect
        // different texts.
        const char* message;
    };
    const Case cases[] = {
        {[] { return atomically([] { return newBroadcastTChan<int>(); }); },
         "reading from a TChan created by newBroadcastTChan; use dupTChan first"},
        {[] { return newBroadcastTChanIO<int>(); }, "reading from a TChan created by newBroadcastTChanIO; use dupTChan first"},
    };
    for (const Case& k : cases) {
        TChan<int> b = k.make();
        // The listener must exist before the write, since a duplicate receives only later values.
        // It gets 7 even though every read attempt on the broadcast end fails in between.
        auto listener = atomically([&] { return dupTChan(b); });
        write(b, {7}); // writing never fails
        EXPECT_EQ(errorOf([&] { atomically([&] { return readTChan(b); }); }), k.message);
        EXPECT_EQ(errorOf([&] { atomically([&] { return tryReadTChan(b); }); }), k.message);
        EXPECT_EQ(errorOf([&] { atomically([&] { return peekTChan(b); }); }), k.message);
        EXPECT_EQ(errorOf([&] { atomically([&] { return tryPeekTChan(b); }); }), k.message);
        EXPECT_EQ(errorOf([&] { atomically([&] { return isEmptyTChan(b); }); }), k.message);
        // Cloning copies the read position, so it succeeds but carries the error along: reading
        // the clone raises the same message. dupTChan is the way to get a usable end.
        auto clone = atomically([&] { return cloneTChan(b); });
        EXPECT_EQ(errorOf([&] { atomically([&] { return readTChan(clone); }); }), k.message);
        EXPECT_EQ(drain(listener), (std::vector<int>{7}));

        // Pushing a value back onto the broadcast read end succeeds, but the pushed cell's next
        // link is the broadcast error: every reader that inspects the cell raises it, on the
        // read end itself and on a clone made afterwards; a duplicate made before never sees
        // the value.
        auto before = atomically([&] { return dupTChan(b); });
        EXPECT_NO_THROW(atomically([&] { unGetTChan(b, 5); }));
        auto cloned = atomically([&] { return cloneTChan(b); });
        for (const TChan<int>* end : {&b, &cloned}) {
            EXPECT_EQ(errorOf([&] { atomically([&] { return readTChan(*end); }); }), k.message);
            EXPECT_EQ(errorOf([&] { atomically([&] { return tryReadTChan(*end); }); }), k.message);
            EXPECT_EQ(errorOf([&] { atomically([&] { return peekTChan(*end); }); }), k.message);
            EXPECT_EQ(errorOf([&] { atomically([&] { return tryPeekTChan(*end); }); }), k.message);
            EXPECT_EQ(errorOf([&] { atomically([&] { return isEmptyTChan(*end); }); }), k.message);
        }
        // The pushed 5 went to the read end of b, so this duplicate is simply empty and gives
        // nothing, not the error. It still receives the 8 written next.
        EXPECT_EQ(atomically([&] { return tryReadTChan(before); }), std::nullopt);
        write(b, {8});
        EXPECT_EQ(drain(before), (std::vector<int>{8}));
        // The error aborts the transaction: nothing it wrote stays.
        TVar<int> touched = newTVarIO(0);
        EXPECT_THROW(atomically([&] {
                         writeTVar(touched, 1);
                         return readTChan(b);
                     }),
                     ErrorCall);
        EXPECT_EQ(readTVarIO(touched), 0);
    }
}

TEST(TChan, BlockedReaderWakesOnWrite) {
    auto c = newTChanIO<int>();
    auto reader = runAsync([&] { return atomically([&] { return readTChan(c); }); });
    // The pause gives the reader time to block first. If it is slower than that, the value waits
    // in the channel and the result is still 42.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    write(c, {42});
    ASSERT_TRUE(finishes(reader));
    EXPECT_EQ(reader.get(), 42);
}

TEST(TChan, SharedReadEndDeliversEachValueOnceInOrder) {
    auto c = newTChanIO<int>();
    // Writer w sends w * 500 + i, so writer 1 covers 500 to 999. All 1500 values are distinct, and
    // x / kPer recovers the writer.
    constexpr int kWriters = 3, kPer = 500, kReaders = 3;
    std::vector<std::vector<int>> got(kReaders);
    std::vector<std::thread> ts;
    for (int r = 0; r < kReaders; ++r)
        ts.emplace_back([&, r] {
            for (;;) {
                int x = atomically([&] { return readTChan(c); });
                // A negative number is the stop signal, which cannot clash with the values
                // written, all zero or more.
                if (x < 0) return;
                // No lock is needed: got has its full size before the threads start, and each
                // reader appends only to its own vector.
                got[static_cast<std::size_t>(r)].push_back(x);
            }
        });
    std::vector<std::thread> ws;
    for (int w = 0; w < kWriters; ++w)
        ws.emplace_back([&, w] {
            for (int i = 0; i < kPer; ++i) atomically([&] { writeTChan(c, w * kPer + i); });
        });
    for (auto& t : ws) t.join();
    // The writers are joined first, so the stop signals queue behind every real value. Each reader
    // leaves after taking one, so there must be exactly one per reader or the joins below would
    // hang.
    for (int r = 0; r < kReaders; ++r) atomically([&] { writeTChan(c, -1); });
    for (auto& t : ts) t.join();
    std::vector<int> all;
    for (const auto& g : got) {
        // Each writer's values come out of the read end in the order they were written.
        for (int w = 0; w < kWriters; ++w) {
            std::vector<int> mine;
            for (int x : g)
                if (x / kPer == w) mine.push_back(x);
            EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
        }
        all.insert(all.end(), g.begin(), g.end());
    }
    std::sort(all.begin(), all.end());
    // The size is asserted before indexing, which stops the test if values are missing. After
    // sorting, element i must equal i, which rules out both losses and duplicates.
    ASSERT_EQ(all.size(), std::size_t{kWriters * kPer});
    for (int i = 0; i < kWriters * kPer; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)], i);
}

TEST(TChan, LongUnreadChainsAreFreed) {
    auto c = newTChanIO<int>();
    for (int t = 0; t < 20; ++t)
        atomically([&] {
            // Twenty transactions of 2500 writes build a chain of 50000 values numbered from 0.
            // Only the first is read below, so 49999 remain linked when c goes out of scope.
            for (int i = 0; i < 2500; ++i) writeTChan(c, t * 2500 + i);
        });
    EXPECT_EQ(atomically([&] { return readTChan(c); }), 0);
    // Dropping the channel frees the whole chain without deep recursion.
}

}  // namespace tchan_test_cpp
