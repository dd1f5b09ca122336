// Pointer arithmetic, mutable and synchronising variables, primitive variables.
#include "Data/Primitive/MVar.hpp"
#include "Data/Primitive/MutVar.hpp"
#include "Data/Typeable.hpp"
#include "qz/Utf8.hpp"
#include "Data/Primitive/PrimVar.hpp"
#include "Data/Primitive/Ptr.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ptr_vars_test_cpp {

using namespace qz;

TEST(Ptr, ArithmeticInElements) {
    using namespace qz::Data::Primitive::Ptr;
    std::array<Int, 8> mem{};
    // Starting from the middle keeps the offsets tried below inside the array: -4 reaches element
    // 0 and 3 reaches element 7.
    Int* p = mem.data() + 4;
    EXPECT_EQ(advancePtr(p, 0), p);
    EXPECT_EQ(advancePtr(p, -1), mem.data() + 3);
    for (Int k : {-4, -1, 0, 1, 3}) EXPECT_EQ(subtractPtr(advancePtr(p, k), p), k);
    auto* base = reinterpret_cast<Int*>(mem.data());
    // Twelve bytes are one and a half elements. Backward, -12 / 8 truncates to -1, where an
    // arithmetic shift right would give -2.
    auto* plus12 = reinterpret_cast<Int*>(reinterpret_cast<char*>(base) + 12);
    EXPECT_EQ(subtractPtr(plus12, base), 1);  // truncated
    EXPECT_EQ(subtractPtr(base, plus12), -1); // toward zero, not down
}

TEST(Ptr, AccessCopyMoveAndFill) {
    using namespace qz::Data::Primitive::Ptr;
    std::array<Word16, 6> m{1, 2, 3, 4, 5, 6};
    writeOffPtr<Word16>(m.data(), 2, 30);
    EXPECT_EQ(readOffPtr(m.data(), 2), 30);
    EXPECT_EQ(indexOffPtr(static_cast<const Word16*>(m.data()), 5), 6);
    // Source and target overlap: 1, 2, 30 at indices 0 to 2 move to indices 1 to 3. A plain upward
    // copy would repeat the first 1, so this needs movePtr rather than copyPtr.
    movePtr(m.data() + 1, m.data(), 3); // shift up by one element
    EXPECT_EQ(m, (std::array<Word16, 6>{1, 1, 2, 30, 5, 6}));
    // Counts of zero and below must leave memory alone; the comparison after the three calls
    // expects the same six values as before.
    copyPtr(m.data(), m.data() + 4, 0);
    movePtr(m.data(), m.data() + 4, -3);
    setPtr<Word16>(m.data(), 0, 9);
    EXPECT_EQ(m, (std::array<Word16, 6>{1, 1, 2, 30, 5, 6}));
    setPtr<Word16>(m.data() + 1, 2, 9);
    EXPECT_EQ(m, (std::array<Word16, 6>{1, 9, 9, 30, 5, 6}));
    std::array<Double, 2> d{};
    // The source array is a temporary, alive until the end of this statement, so its elements have
    // to be copied by then.
    copyPtr(d.data(), std::array<Double, 2>{1.5, 2.5}.data(), 2);
    EXPECT_EQ(d[1], 2.5);
}

// The blocking variable is the runtime's, and so is its type representation.
TEST(MVar, TypeRepresentation) {
    namespace Ty = qz::Data::Typeable;
    static_assert(Ty::Typeable<qz::Data::Primitive::MVar::MVar<qz::Int>>);
    const Ty::SomeTypeRep r = Ty::someTypeRep<qz::Data::Primitive::MVar::MVar<qz::Int>>();
    EXPECT_EQ(qz::toUtf8(Ty::showTypeRep(r)), "MVar Int");
    const Ty::TyCon& c = Ty::typeRepTyCon(r);
    EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c)), "Orvik.MVar");
    EXPECT_EQ(qz::toUtf8(Ty::tyConName(c)), "MVar");
}

TEST(MutVar, TypeRepresentation) {
    namespace Ty = qz::Data::Typeable;
    namespace MV = qz::Data::Primitive::MutVar;
    auto shown = [](const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); };
    EXPECT_EQ(shown(Ty::someTypeRep<MV::MutVar<qz::Int>>()), "MutVar RealWorld Int");
    for (const Ty::TyCon* c : {&MV::mutVarTyCon(), &MV::mutVarConTyCon()}) {
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(*c)), "primitive");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(*c)), "Data.Primitive.MutVar");
    }
    EXPECT_EQ(qz::toUtf8(Ty::tyConName(MV::mutVarTyCon())), "MutVar");
    EXPECT_EQ(qz::toUtf8(Ty::tyConName(MV::mutVarConTyCon())), "'MutVar");
    EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(MV::mutVarTyCon(), {}))), "Type -> Type -> Type");
    // The constructor's kind mentions both the state and the element type, so it needs two
    // arguments, while the type constructor's kind above needs none.
    EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(MV::mutVarConTyCon(), {Ty::mkTrCon(Ty::TyCons::RealWorld(), {}), Ty::someTypeRep<qz::Int>()}))),
              "MutVar# RealWorld Int -> MutVar RealWorld Int");
}

TEST(MutVar, PlainAndAtomicModification) {
    using namespace qz::Data::Primitive::MutVar;
    auto v = newMutVar<std::string>("a");
    writeMutVar(v, std::string("b"));
    EXPECT_EQ(readMutVar(v), "b");
    // The function returns the new value and the answer as a pair: "bc" goes into the variable and
    // 2 comes back to the caller.
    EXPECT_EQ(atomicModifyMutVar(v, [](const std::string& s) { return std::pair<std::string, Int>(s + "c", 2); }), 2);
    modifyMutVar(v, [](const std::string& s) { return s + "d"; });
    modifyMutVar_(v, [](const std::string& s) { return s + "e"; });
    EXPECT_EQ(readMutVar(v), "bcde");
    // The new value is computed before it is published: a function that throws leaves the
    // variable holding its old value, and later reads are unaffected.
    EXPECT_THROW(atomicModifyMutVar_(v, [](const std::string&) -> std::pair<std::string, int> {
                     throw std::runtime_error("boom");
                 }),
                 std::runtime_error);
    EXPECT_EQ(readMutVar(v), "bcde");
}

TEST(MutVar, ConversionsShareTheReference) {
    using namespace qz::Data::Primitive::MutVar;
    auto v = newMutVar<Int>(1);
    IORef<Int> r = mutVarToIORef(v);
    r.write(5);
    EXPECT_EQ(readMutVar(v), 5);
    EXPECT_TRUE(mutVarFromIORef(r) == v);
    EXPECT_TRUE(mutVarFromSTRef(mutVarToSTRef(v)) == v);
    // Equality of variables is identity: the new variable also holds 5, yet it is not v.
    EXPECT_FALSE(newMutVar<Int>(5) == v);
}

TEST(MutVar, AtomicModifyFromManyThreadsLosesNothing) {
    using namespace qz::Data::Primitive::MutVar;
    auto v = newMutVar<std::vector<int>>({});
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&v, t] {
            for (int i = 0; i < 500; ++i)
                atomicModifyMutVar(v, [&](const std::vector<int>& xs) {
                    // The current value arrives by const reference and other threads may be
                    // reading it, so the change is made on a copy that becomes the new value. Four
                    // threads with 500 pushes each must leave 2000 entries; a lost update would
                    // leave fewer.
                    auto ys = xs;
                    ys.push_back(t);
                    return std::pair<std::vector<int>, Unit>(std::move(ys), unit);
                });
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(readMutVar(v).size(), 2000u);
}

// Each atomic modification applies its function once, however the threads contend.
TEST(MutVar, AtomicModifyAppliesItsFunctionOnce) {
    using namespace qz::Data::Primitive::MutVar;
    auto v = newMutVar<Int>(0);
    // The counter is atomic because the function runs on four threads. Relaxed order is enough,
    // since the total is read only after the joins, which order those increments before the read.
    std::atomic<long> calls{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
                atomicModifyMutVar_(v, [&](Int x) {
                    calls.fetch_add(1, std::memory_order_relaxed);
                    return std::pair<Int, Int>(x + 1, x);
                });
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(readMutVar(v), 80000);
    // The variable alone could not show a repeated call: a retry after a lost race would still end
    // at 80000, but the call count would exceed 4 * 20000.
    EXPECT_EQ(calls.load(), 80000);
}

TEST(MVar, TryFormsAndBlockingHandOver) {
    using namespace qz::Data::Primitive::MVar;
    auto e = newEmptyMVar<Int>();
    EXPECT_TRUE(isEmptyMVar(e));
    EXPECT_EQ(tryTakeMVar(e), std::nullopt);
    EXPECT_EQ(tryReadMVar(e), std::nullopt);
    EXPECT_TRUE(tryPutMVar(e, Int{1}));
    // A failed put leaves the old content, so the next two reads still see 1. Reading keeps the
    // variable full; only the take further down empties it.
    EXPECT_FALSE(tryPutMVar(e, Int{2}));
    EXPECT_EQ(tryReadMVar(e), 1);
    EXPECT_EQ(readMVar(e), 1);
    EXPECT_FALSE(isEmptyMVar(e));
    EXPECT_EQ(takeMVar(e), 1);
    EXPECT_TRUE(isEmptyMVar(e));

    // The box starts full with 0, so the producer's first put has to wait until the main thread
    // takes that value.
    auto box = newMVar<Int>(0);
    EXPECT_FALSE(box == e);
    std::thread producer([&] {
        for (Int i = 1; i <= 100; ++i) putMVar(box, i); // waits while full
    });
    Int total = takeMVar(box);
    // There are 101 takes for the initial 0 and the 100 puts, and 1 + 2 + ... + 100 is 5050. The
    // join must come after them, because a producer still waiting on a full box would never
    // finish.
    for (int i = 0; i < 100; ++i) total += takeMVar(box);
    producer.join();
    EXPECT_EQ(total, 5050);
}

TEST(PrimVar, ReadWriteAndAllocationForms) {
    using namespace qz::Data::Primitive::PrimVar;
    auto a = newPrimVar<Double>(1.5);
    auto b = newPinnedPrimVar<Word16>(7);
    auto c = newAlignedPinnedPrimVar<Double>(2.5);
    EXPECT_EQ(readPrimVar(a), 1.5);
    EXPECT_EQ(readPrimVar(b), 7);
    EXPECT_EQ(readPrimVar(c), 2.5);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(primVarContents(c)) % 8, 0u);
    EXPECT_TRUE(qz::Data::Primitive::PrimArray::isMutablePrimArrayPinned(primVarToMutablePrimArray(b)));
    writePrimVar(a, 3.0);
    modifyPrimVar(a, [](Double x) { return x * 2; });
    EXPECT_EQ(readPrimVar(a), 6.0);
    *primVarContents(b) = 9;
    EXPECT_EQ(readPrimVar(b), 9);
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == c);
}

TEST(PrimVar, IntAtomics) {
    using namespace qz::Data::Primitive::PrimVar;
    constexpr Int kMax = std::numeric_limits<Int>::max(), kMin = std::numeric_limits<Int>::min();
    auto v = newPrimVar<Int>(5);
    // The old value comes back whether or not the swap took place. Here 5 does not match the
    // expected 4, so nothing is stored; the caller learns of success by comparing the result with
    // the value it expected.
    EXPECT_EQ(casInt(v, 4, 9), 5);
    EXPECT_EQ(atomicReadInt(v), 5);
    EXPECT_EQ(casInt(v, 5, 9), 5);
    EXPECT_EQ(atomicReadInt(v), 9);
    atomicWriteInt(v, kMax);
    // Adding past the largest Int wraps round to the smallest, and the call still returns the
    // value from before the addition.
    EXPECT_EQ(fetchAddInt(v, 1), kMax);
    EXPECT_EQ(atomicReadInt(v), kMin);
    atomicWriteInt(v, 10);
    EXPECT_EQ(fetchSubInt(v, kMin), 10);
    // The expected value is worked out in unsigned Word, because 10 - kMin does not fit an Int and
    // signed overflow in the test itself would be undefined.
    EXPECT_EQ(atomicReadInt(v), static_cast<Int>(Word{10} - static_cast<Word>(kMin)));
    struct Case {
        Int (*op)(const PrimVar<Int>&, Int);
        Int start, x, after;
    };
    const Case cases[] = {
        {fetchAndInt, 0b1100, 0b1010, 0b1000},  {fetchOrInt, 0b1100, 0b1010, 0b1110},
        {fetchXorInt, 0b1100, 0b1010, 0b0110},  {fetchNandInt, 0b1100, 0b1010, ~Int{0b1000}},
        {fetchNandInt, 12345, -1, ~Int{12345}}, {fetchAddInt, -3, 5, 2},
        {fetchSubInt, -3, 5, -8},
    };
    // Each row stores its own start value first, so the rows do not depend on one another. With an
    // operand of -1, all bits set, nand is a plain complement, which explains the row that starts
    // at 12345.
    for (const Case& c : cases) {
        atomicWriteInt(v, c.start);
        EXPECT_EQ(c.op(v, c.x), c.start);
        EXPECT_EQ(readPrimVar(v), c.after);
    }
}

TEST(PrimVar, ConcurrentFetchAddLosesNothing) {
    using namespace qz::Data::Primitive::PrimVar;
    // Starting at 100 rather than 0 also shows that the initial value survives: 100 + 4 * 1000 =
    // 4100.
    auto v = newPrimVar<Int>(100);
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) fetchAddInt(v, 1);
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(atomicReadInt(v), 4100);
}

}  // namespace ptr_vars_test_cpp
