/*
 * Checks the unboxed vectors of summation states: allocation errors, slices, moves, freezing and
 * thawing. Each state vector is a view over a vector of pairs or triples, and slice, freeze and
 * thaw give further views of the same arrays. A write through one handle is therefore seen through
 * the others, and several checks depend on being placed before or after such a write. Growing is
 * different, as it allocates a longer vector and carries the old elements over.
 */
#include "Data/Vector/Generic.hpp"
#include "Numeric/Sum/Vectors.hpp"
#include "test_util.hpp"

#include <limits>

namespace sum_vector_test_cpp {

using namespace qz::Numeric::Sum;
namespace U = qz::Data::Vector::Unboxed;
using qz::Int;

TEST(SumVectors, LengthErrors) {
    expectError([] { MV_KahanSum::basicUnsafeNew(-1); }, "Primitive.basicUnsafeNew: negative length: -1");
    // 1152921504606846976 is 2^60; at 8 bytes a double, one array would need 2^63 bytes, more than
    // a signed 64-bit count can hold.
    expectError([] { MV_KB2Sum::basicUnsafeNew(1152921504606846976); },
                "Primitive.basicUnsafeNew: length too large: 1152921504606846976");
    // Replicating allocates first, so a bad length is reported under the allocation's name.
    expectError([] { MV_KBNSum::basicUnsafeReplicate(-2, KBNSum{1, 2}); }, "Primitive.basicUnsafeNew: negative length: -2");
    EXPECT_EQ(MV_KBNSum::basicUnsafeNew(0).basicLength(), 0);
    // Growing checks the new length as allocating does, with the exact sum past the machine
    // integers; the errors carry the allocation's call stack.
    const auto one = MV_KBNSum::basicUnsafeReplicate(1, KBNSum{1, 2});
    // 1 + (2^63 - 1) is 2^63, which Int cannot hold; the message shows the true sum, not a wrapped
    // negative number.
    expectError([&] { one.basicUnsafeGrow(std::numeric_limits<Int>::max()); },
                "Primitive.basicUnsafeNew: length too large: 9223372036854775808");
    expectError([&] { one.basicUnsafeGrow(1152921504606846975); },
                "Primitive.basicUnsafeNew: length too large: 1152921504606846976");
    // The resulting length is judged, not the increment: 2 - 3 = -1.
    expectError([&] { MV_KB2Sum::basicUnsafeNew(2).basicUnsafeGrow(-3); }, "Primitive.basicUnsafeNew: negative length: -1");
    EXPECT_EQ(one.basicUnsafeGrow(2).basicUnsafeRead(0), (KBNSum{1, 2}));
    try {
        MV_KahanSum::basicUnsafeNew(-1);
        // Reached only if the call returned normally, so a missing error cannot pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.callStack().getCallStack().size(), 1u);
    }
    // The checked allocation of the vector library reaches the same allocation and its errors.
    expectError([] { U::new_<MV_KahanSum>(-1); }, "Primitive.basicUnsafeNew: negative length: -1");
    expectError([] { U::new_<MV_KB2Sum>(1152921504606846976); }, "Primitive.basicUnsafeNew: length too large: 1152921504606846976");
    EXPECT_EQ(U::new_<MV_KBNSum>(0).basicLength(), 0);
    const auto fresh = U::new_<MV_KB2Sum>(3);
    EXPECT_EQ(fresh.basicLength(), 3);
    U::write(fresh, 2, KB2Sum{1, -2, 3});
    EXPECT_EQ(U::read(fresh, 2), (KB2Sum{1, -2, 3}));
}

TEST(SumVectors, ReplicateInitializeAndSlices) {
    const auto mv = U::MVector<KahanSum>::basicUnsafeReplicate(3, KahanSum{1, 2});
    for (Int i = 0; i < 3; ++i) EXPECT_EQ(mv.basicUnsafeRead(i), (KahanSum{1, 2}));
    const auto kb = MV_KB2Sum::basicUnsafeNew(4);
    kb.basicInitialize();
    // Comparing bits with 0 demands +0.0; == would accept -0.0 as well. The third field cc shows
    // that initialisation reaches the last array of the triple.
    for (Int i = 0; i < 4; ++i) EXPECT_EQ(bitsOf(kb.basicUnsafeRead(i).cc), 0u);
    const auto big = MV_KB2Sum::basicUnsafeReplicate(6, KB2Sum{0, 0, 0});
    // Slices take a start and a length, so this one covers slots 2 to 4 and its slot 0 is slot 2
    // of big.
    big.basicUnsafeSlice(2, 3).basicUnsafeWrite(0, KB2Sum{1, 2, 3});
    EXPECT_EQ(big.basicUnsafeRead(2), (KB2Sum{1, 2, 3}));
    // Slots 0-2 and 2-4 share slot 2. The next pair, 0-2 and 3-5, only touch, which does not count
    // as overlap.
    EXPECT_TRUE(big.basicUnsafeSlice(0, 3).basicOverlaps(big.basicUnsafeSlice(2, 3)));
    EXPECT_FALSE(big.basicUnsafeSlice(0, 3).basicOverlaps(big.basicUnsafeSlice(3, 3)));
    EXPECT_FALSE(big.basicOverlaps(MV_KB2Sum::basicUnsafeNew(6)));
    // Fills slots 1 and 2 only; slot 3 is read afterwards to show that the fill stops at the end
    // of the slice.
    big.basicUnsafeSlice(1, 2).basicSet(KB2Sum{-0.0, 5, 6});
    EXPECT_EQ(bitsOf(big.basicUnsafeRead(1).s), bitsOf(-0.0));
    EXPECT_EQ(big.basicUnsafeRead(3), (KB2Sum{0, 0, 0}));
}

TEST(SumVectors, MoveFreezeAndIndex) {
    const auto mv = MV_KBNSum::basicUnsafeNew(5);
    for (Int i = 0; i < 5; ++i) mv.basicUnsafeWrite(i, KBNSum{double(i), -double(i)});
    // Source slots 0-3 and target slots 1-4 overlap. A plain ascending copy would spread element 0
    // over the whole target, so the move has to act as if the source were read first.
    mv.basicUnsafeSlice(1, 4).basicUnsafeMove(mv.basicUnsafeSlice(0, 4));
    for (Int i = 1; i < 5; ++i) EXPECT_EQ(mv.basicUnsafeRead(i), (KBNSum{double(i - 1), -double(i - 1)}));
    // Freezing does not copy: v still sees writes made through mv, as the last check of this test
    // relies on.
    const auto v = V_KBNSum::basicUnsafeFreeze(mv);
    using Table = qz::Data::Vector::Generic::VectorInstance<V_KBNSum>;
    EXPECT_EQ(Table::basicUnsafeIndexM(v, 4).unBox, (KBNSum{3, -3}));
    // elemseq: the element (already a value) is evaluated, then the other value is the result.
    EXPECT_EQ(Table::elemseq(v, KBNSum{1, 2}, std::string("after")), "after");
    EXPECT_EQ(qz::Data::Vector::Generic::VectorInstance<V_KB2Sum>::elemseq(V_KB2Sum::basicUnsafeFreeze(MV_KB2Sum::basicUnsafeNew(0)),
                                                                           KB2Sum{0, 0, 0}, Int{7}),
              7);
    // 5 + 2 = 7 slots. The two new ones are not read, since nothing has been written to them.
    const auto grown = mv.basicUnsafeGrow(2);
    EXPECT_EQ(grown.basicLength(), 7);
    EXPECT_EQ(grown.basicUnsafeRead(4), (KBNSum{3, -3}));
    // Adding a term to every state in place.
    for (Int i = 0; i < 5; ++i) mv.basicUnsafeWrite(i, add(mv.basicUnsafeRead(i), 0.5));
    // Read through the frozen v although the write went through mv. Slot 0 held {0, -0.0}, which
    // the move left alone, and adding 0.5 gives {0.5, 0}.
    EXPECT_EQ(v.index(0), (KBNSum{0.5, 0}));
}

TEST(SumVectors, BuiltFromVectorsOfFields) {
    // The immutable state vectors wrap an immutable unboxed vector of pairs (triples for
    // KB2Sum), as the mutable ones wrap the mutable vector: the same arrays, no copy.
    using Pairs = U::Vector<std::pair<double, double>>;
    const auto mpairs = U::MVector<std::pair<double, double>>::basicUnsafeNew(4);
    // Elements of a pair vector are written and read as std::tuple, although the vector's type
    // names std::pair.
    for (Int i = 0; i < 4; ++i) mpairs.basicUnsafeWrite(i, std::tuple{double(i), -0.5 * double(i)});
    const Pairs pairs = Pairs::basicUnsafeFreeze(mpairs);
    const V_KahanSum kahans(pairs);
    // Starts at pair 1, so index i here is pair i + 1.
    const V_KBNSum kbns(pairs.slice(1, 3));
    ASSERT_EQ(kahans.basicLength(), 4);
    for (Int i = 0; i < 4; ++i) EXPECT_EQ(kahans.index(i), (KahanSum{double(i), -0.5 * double(i)}));
    ASSERT_EQ(kbns.basicLength(), 3);
    EXPECT_EQ(kbns.index(0), (KBNSum{1, -0.5}));
    // Index 2 is pair 3, that is 3 and -1.5, which sum to 1.5. This has to run before the write
    // below replaces that pair.
    EXPECT_EQ(sumVector(kbn, std::vector<double>{kbns.index(2).s, kbns.index(2).c}), 1.5);
    // Thawing gives the mutable state vector over the same arrays.
    kahans.basicUnsafeThaw().basicUnsafeWrite(3, KahanSum{7, 8});
    EXPECT_EQ(pairs.index(3), (std::tuple{7.0, 8.0}));
    EXPECT_EQ(kbns.index(2), (KBNSum{7, 8}));

    using Triples = U::Vector<std::tuple<double, double, double>>;
    const auto mtriples = U::MVector<std::tuple<double, double, double>>::basicUnsafeNew(2);
    const MV_KB2Sum mkb2(mtriples);
    mkb2.basicUnsafeWrite(0, KB2Sum{1, 2, 3});
    mkb2.basicUnsafeWrite(1, KB2Sum{4, 5, -0.0});
    // The writes went through mkb2, yet freezing the underlying mtriples shows them, as both use
    // the same arrays.
    const V_KB2Sum kb2s(Triples::basicUnsafeFreeze(mtriples));
    EXPECT_EQ(kb2s.index(0), (KB2Sum{1, 2, 3}));
    EXPECT_EQ(bitsOf(kb2s.index(1).cc), bitsOf(-0.0));
    EXPECT_EQ(V_KB2Sum::basicUnsafeFreeze(mkb2).index(1), (KB2Sum{4, 5, 0}));
    // Through the class table, as the generic vector operations reach it.
    using Table = qz::Data::Vector::Generic::VectorInstance<V_KahanSum>;
    // The slice starts at 2, so its index 0 is pair 2: {2, -0.5 * 2}. The vector comes last in the
    // table's slice call.
    EXPECT_EQ(Table::basicUnsafeIndexM(Table::basicUnsafeSlice(2, 2, kahans), 0).unBox, (KahanSum{2, -1}));
}

}  // namespace sum_vector_test_cpp
