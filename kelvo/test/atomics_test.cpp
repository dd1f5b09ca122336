// Tickets, compare-and-swap, integer slots, bounded-retry modify, counters and barriers.
#include "Data/Atomics.hpp"
#include "Data/Atomics/Counter.hpp"
#include "Data/Primitive/ByteArray.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace atomics_test_cpp {

using namespace qz;
using namespace qz::Data::Atomics;
namespace BA = qz::Data::Primitive::ByteArray;
namespace PA = qz::Data::Primitive::Array;

// Exercises the atomic operations first on one thread, where each result can be predicted exactly,
// then with several threads, where only the final total is checked. Tickets are followed through
// references and array slots, integer operations through byte-array slots, and the bounded modify
// through its normal path and its fallback. The swap tests keep old tickets on purpose, since
// reusing one after a change is how a failed swap is provoked.
TEST(Tickets, CasOnBoxedReferencesComparesIdentity) {
    IORef<std::string> r(std::string("a"));
    Ticket<std::string> t = readForCAS(r);
    EXPECT_EQ(peekTicket(t), "a");
    EXPECT_TRUE(readForCAS(r) == t); // unchanged reference: the same object
    auto [ok, t2] = casIORef(r, t, std::string("b"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(peekTicket(t2), "b");
    EXPECT_FALSE(t2 == t);
    auto [ok2, t3] = casIORef(r, t, std::string("c")); // stale ticket
    EXPECT_FALSE(ok2);
    // A failed swap hands back the ticket of the object it found, here still the one stored as t2,
    // so a caller can retry without reading again.
    EXPECT_TRUE(t3 == t2);
    EXPECT_EQ(r.read(), "b");
    // An equal value in a distinct object does not match.
    r.write(std::string("b"));
    // The write put a new box in the reference, so t2 no longer matches although both hold "b".
    auto [ok3, t4] = casIORef(r, t2, std::string("d"));
    EXPECT_FALSE(ok3);
    EXPECT_EQ(peekTicket(t4), "b");
    // casIORef2 stores the given object itself.
    auto [ok4, t5] = casIORef2(r, t4, t2);
    EXPECT_TRUE(ok4);
    EXPECT_TRUE(t5 == t2);
    EXPECT_TRUE(readMutVarForCAS(r) == t2);
    EXPECT_TRUE(casMutVar(r, t2, std::string("e")).first);
    // The reference now holds the box with "e", so t2 is stale again and t4 is not stored.
    EXPECT_FALSE(casMutVar2(r, t2, t4).first);
}

TEST(Tickets, ScalarReferencesCompareBits) {
    IORef<Int> r(5);
    auto t = readForCAS(r);
    auto [ok, t2] = casIORef<Int>(r, t, 6);
    EXPECT_TRUE(ok);
    EXPECT_EQ(peekTicket(t2), 6);
    // The value goes 5, 6, 5, and the first ticket matches again: a scalar ticket cannot reveal
    // that the reference changed in between.
    r.write(5);
    EXPECT_TRUE(casIORef<Int>(r, t, 7).first); // 5 is 5: scalars have no identity beyond their bits
}

TEST(Tickets, RenderAsOpaqueText) {
    IORef<std::string> r(std::string("x"));
    EXPECT_EQ(qz::show(readForCAS(r)), U"<CAS_ticket>");
    String out;
    // Precedence 11 is where an applied constructor would gain parentheses; a ticket's text
    // ignores the precedence.
    qz::showsPrec(11, readForCAS(r), out);
    EXPECT_EQ(out, U"<CAS_ticket>");
    EXPECT_EQ(qz::show(std::vector{readForCAS(r), readForCAS(r)}), U"[<CAS_ticket>,<CAS_ticket>]");
}

TEST(Tickets, ArraySlots) {
    auto m = PA::newArray<Int>(3, 4);
    auto t = readArrayElem(m, 1);
    EXPECT_EQ(peekTicket(t), 4);
    auto [ok, t2] = casArrayElem<Int>(m, 1, t, 9);
    EXPECT_TRUE(ok);
    EXPECT_EQ(PA::readArray(m, 1), 9);
    // t still holds 4 while the slot holds 9, so this fails and t3 carries the 9 that the next
    // swap needs.
    auto [ok2, t3] = casArrayElem<Int>(m, 1, t, 10);
    EXPECT_FALSE(ok2);
    EXPECT_EQ(peekTicket(t3), 9);
    EXPECT_TRUE(casArrayElem2<Int>(m, 1, t3, t).first);
    EXPECT_EQ(PA::readArray(m, 1), 4);
    EXPECT_EQ(PA::readArray(m, 0), 4);
}

TEST(IntSlots, OperationsAndResults) {
    // Sixteen bytes give two 8-byte slots: the first checks work on slot 1, leaving slot 0 to
    // reveal a stray write.
    auto a = BA::newByteArray(16);
    BA::setByteArray<Int>(a, 0, 2, 0);
    BA::writeByteArray<Int>(a, 1, 5);
    EXPECT_EQ(fetchAddIntArray(a, 1, 3), 5);
    EXPECT_EQ(BA::readByteArray<Int>(a, 1), 8);
    BA::writeByteArray<Int>(a, 1, 5);
    EXPECT_EQ(fetchAddByteArrayInt(a, 1, 3), 8); // the value after
    EXPECT_EQ(BA::readByteArray<Int>(a, 1), 8);
    // Both calls return 8, the value found. Only comparing it with the expected argument tells
    // them apart: 7 differs, so nothing is stored, while 8 matches and 1 goes in.
    EXPECT_EQ(casByteArrayInt(a, 1, 7, 1), 8);
    EXPECT_EQ(casByteArrayInt(a, 1, 8, 1), 8);
    EXPECT_EQ(BA::readByteArray<Int>(a, 1), 1);
    EXPECT_EQ(BA::readByteArray<Int>(a, 0), 0); // the neighbour is untouched
    struct Case {
        Int (*op)(const MutableByteArray&, Int, Int);
        Int start, x, after;
    };
    // In binary 12 is 1100 and 10 is 1010, so and gives 1000 (8), or 1110 (14), xor 0110 (6), and
    // nand the complement of 8. With -1, all bits set, nand simply complements 77. The last row
    // wraps from the largest Int to the smallest.
    const Case cases[] = {
        {fetchSubIntArray, 3, 5, -2},       {fetchAndIntArray, 12, 10, 8},  {fetchOrIntArray, 12, 10, 14},
        {fetchXorIntArray, 12, 10, 6},      {fetchNandIntArray, 12, 10, ~Int{8}}, {fetchNandIntArray, 77, -1, ~Int{77}},
        {fetchAddIntArray, std::numeric_limits<Int>::max(), 1, std::numeric_limits<Int>::min()},
    };
    for (const Case& c : cases) {
        BA::writeByteArray<Int>(a, 0, c.start);
        EXPECT_EQ(c.op(a, 0, c.x), c.start);
        EXPECT_EQ(BA::readByteArray<Int>(a, 0), c.after);
    }
}

TEST(ModifyCAS, UncontendedAppliesOnce) {
    IORef<std::string> r(std::string("a"));
    int calls = 0;
    auto res = atomicModifyIORefCAS(r, [&](const std::string& s) {
        ++calls;
        return std::pair<std::string, size_t>(s + "b", s.size());
    });
    // The result is computed from the old value "a", hence 1 and not the new length 2.
    EXPECT_EQ(res, 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.read(), "ab");
    atomicModifyIORefCAS_(r, [](const std::string& s) { return s + "c"; });
    EXPECT_EQ(r.read(), "abc");
    // The exception leaves f before there is a new value to swap in, so the reference keeps "abc".
    EXPECT_THROW(atomicModifyIORefCAS(r, [](const std::string&) -> std::pair<std::string, int> { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(r.read(), "abc");
}

TEST(ModifyCAS, AfterThirtyLostRacesTheFallbackUpdatesOnce) {
    IORef<Int> r(0);
    int calls = 0;
    // Each of the first 30 applications changes the reference behind the swap's back.
    auto res = atomicModifyIORefCAS(r, [&](Int x) {
        ++calls;
        if (calls <= 30) r.write(x + 1000);
        return std::pair<Int, Int>(x + 1, x);
    });
    // Call k sees 1000 * (k - 1) and moves the reference on by 1000, so 30 swaps fail. Call 31
    // runs in the fallback, sees 30000, returns it and stores 30001.
    EXPECT_EQ(calls, 31);
    EXPECT_EQ(res, 30000);
    EXPECT_EQ(r.read(), 30001);

    IORef<Int> s(0);
    int calls2 = 0;
    atomicModifyIORefCAS_(s, [&](Int x) {
        ++calls2;
        if (calls2 <= 30) s.write(x + 1);
        return x * 2;
    });
    EXPECT_EQ(calls2, 31);
    // Thirty lost attempts raise the value to 30, and the fallback doubles it once. Doubling would
    // expose an update applied twice, which would give 120.
    EXPECT_EQ(s.read(), 60);
}

TEST(ModifyCAS, ConcurrentIncrementsAllLand) {
    IORef<Int> r(0);
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) atomicModifyIORefCAS_(r, [](Int x) { return x + 1; });
        });
    // The threads hold r by reference, so they must finish before it is read or destroyed.
    for (auto& t : ts) t.join();
    EXPECT_EQ(r.read(), 4000);
}

TEST(Counter, IncrementsAndCompareAndSwap) {
    using namespace qz::Data::Atomics::Counter;
    auto c = newCounter(7);
    EXPECT_EQ(readCounter(c), 7);
    EXPECT_EQ(incrCounter(5, c), 12);
    EXPECT_EQ(readCounter(c), 12);
    incrCounter_(5, c);
    EXPECT_EQ(readCounter(c), 17);
    // The delta is signed, so a negative one counts down: 17 - 20 = -3.
    EXPECT_EQ(incrCounter(-20, c), -3);
    writeCounter(c, std::numeric_limits<Int>::max());
    EXPECT_EQ(incrCounter(1, c), std::numeric_limits<Int>::min());
    writeCounter(c, 40);
    CTicket t = readCounterForCAS(c);
    EXPECT_EQ(peekCTicket(t), 40);
    EXPECT_EQ(casCounter(c, t, 41), (std::pair<bool, CTicket>{true, 41}));
    // casCounter takes the ticket by value, so t is still 40 here; the counter holds 41, which
    // comes back as the number found.
    EXPECT_EQ(casCounter(c, t, 42), (std::pair<bool, CTicket>{false, 41}));
    EXPECT_EQ(readCounter(c), 41);
    EXPECT_EQ(c.byteArray().size(), 8);
    EXPECT_FALSE(c.byteArray().pinned());
}

// Mixes plain additions with swap loops on one counter. An addition landing between a loop's read
// and its swap makes the swap fail instead of being overwritten, so 4 * 1000 increments all count.
TEST(Counter, ConcurrentIncrementsAndCasLoops) {
    using namespace qz::Data::Atomics::Counter;
    auto c = newCounter(0);
    std::vector<std::thread> ts;
    for (int t = 0; t < 2; ++t)
        ts.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) incrCounter_(1, c);
        });
    for (int t = 0; t < 2; ++t)
        ts.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                CTicket tk = readCounterForCAS(c);
                while (true) {
                    auto [ok, seen] = casCounter(c, tk, peekCTicket(tk) + 1);
                    if (ok) break;
                    // Without taking over the number found, the loop would keep offering a stale
                    // ticket and might never end.
                    tk = seen;
                }
            }
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(readCounter(c), 4000);
}

// Checks only that the calls link and return; the ordering they impose is not observable on one
// thread.
TEST(Barriers, ReturnAndChangeNothing) {
    Int x = 3;
    storeLoadBarrier();
    loadLoadBarrier();
    writeBarrier();
    qz_kelvo_store_load_barrier();
    EXPECT_EQ(x, 3);
}

}  // namespace atomics_test_cpp
