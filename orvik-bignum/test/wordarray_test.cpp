/*
 * Exercises the arrays of 64-bit limbs under the big numbers, limb 0 being the least significant.
 * The helpers turn a vector into a frozen or a mutable array and back, so a test can build an
 * input, run one operation on it and compare the whole contents. Most operations change a mutable
 * array in place and may shorten it, which is why size and limbs are compared together. The last
 * two tests follow blocks by their identity through freeing and reallocation, and are skipped in
 * builds that do not keep freed blocks.
 */
#include "Orvik/Num/WordArray.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace wordarray_test_cpp {

using namespace qz;
namespace WA = qz::Orvik::Num::WordArray;
using WA::MutableWordArray;
using WA::WordArray;

namespace {

constexpr Word kMax = ~Word(0);
using Limbs = std::vector<Word>;

// Builds a frozen array through the builder callback, which has to write every limb of the new
// array.
WordArray fromLimbs(const Limbs& v) {
    return WA::withNewWordArray(static_cast<Int>(v.size()), [&](const MutableWordArray& m) {
        for (std::size_t i = 0; i < v.size(); ++i) m[static_cast<Int>(i)] = v[i];
    });
}
// The same for an array that stays mutable, as the in-place operations need.
MutableWordArray mutableFrom(const Limbs& v) {
    MutableWordArray m = WA::newWordArray(static_cast<Int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) m[static_cast<Int>(i)] = v[i];
    return m;
}
// Copies the limbs out, so the result does not change with later writes to the array.
Limbs limbsOf(const WordArray& a) { return Limbs(a.data(), a.data() + a.size()); }
Limbs limbsOf(const MutableWordArray& m) { return Limbs(m.data(), m.data() + m.size()); }

TEST(WordArray, SizesAndAllocation) {
    EXPECT_EQ(WA::wordsToBytes(3), 24);
    // Rounds down: 23 bytes hold two whole limbs.
    EXPECT_EQ(WA::bytesToWords(23), 2);
    EXPECT_EQ(WA::bytesToWords(24), 3);
    EXPECT_EQ(WA::bytesToWords(7), 0);

    MutableWordArray m = WA::newWordArray(5);
    EXPECT_EQ(WA::mwaSize(m), 5);
    EXPECT_EQ(m.byteSize(), 40);
    EXPECT_EQ(WA::newWordArray(0).size(), 0);
    EXPECT_THROW(WA::newWordArray(-1), ArithException);
    // 2^61 limbs would take 2^64 bytes, a product that wraps to 0 in 64 bits, so the size must be
    // refused before it is used.
    EXPECT_THROW(WA::newWordArray(Int(1) << 61), ArithException);

    WordArray empty;
    EXPECT_EQ(WA::wordArraySize(empty), 0);
    // Even an empty array has a real data pointer.
    EXPECT_NE(empty.data(), nullptr);

    EXPECT_EQ(limbsOf(WA::wordArrayFromWord(0)), Limbs{0}); // no trimming
    EXPECT_EQ(limbsOf(WA::wordArrayFromWord(9)), Limbs{9});
    // The high word comes first in the call but last in the array.
    EXPECT_EQ(limbsOf(WA::wordArrayFromWord2(7, 3)), (Limbs{3, 7}));
    EXPECT_EQ(limbsOf(WA::wordArrayFromWord2(0, 0)), (Limbs{0, 0}));
    EXPECT_EQ(WA::wordArrayLast(WA::wordArrayFromWord2(7, 3)), 7u);
}

TEST(WordArray, RawByteSizes) {
    const Word8 bytes[12] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 3, 4, 5};
    // Twelve bytes are one whole limb and four more bytes. size() counts whole limbs, while
    // byteSize() and bytes() still cover the rest.
    WordArray a = WordArray::fromBytes(bytes, 12);
    EXPECT_EQ(a.byteSize(), 12);
    EXPECT_EQ(a.size(), 1);
    EXPECT_EQ(a[0], 1u);
    EXPECT_EQ(a.bytes()[11], 5);
    WordArray small = WordArray::fromBytes(bytes, 4);
    EXPECT_EQ(small.size(), 0);
    EXPECT_EQ(small.byteSize(), 4);
}

TEST(WordArray, FreezingSharesTheLimbs) {
    MutableWordArray m = mutableFrom({1, 2, 3});
    const void* id = m.identity();
    Word* p = m.data();
    // Freezing copies nothing: the frozen array is the same block, so a write through m afterwards
    // would show in a.
    WordArray a = WA::unsafeFreeze(m);
    EXPECT_EQ(a.identity(), id);
    EXPECT_EQ(a.data(), p);
    WordArray b = a; // copies share
    EXPECT_EQ(b.identity(), id);
    EXPECT_EQ(limbsOf(b), (Limbs{1, 2, 3}));
}

TEST(WordArray, Builders) {
    WordArray a = WA::withNewWordArray(3, [](const MutableWordArray& m) {
        m[0] = 1;
        m[1] = 0;
        m[2] = 0;
    });
    EXPECT_EQ(limbsOf(a), (Limbs{1, 0, 0}));

    // The trimming builder drops the zero limbs at the top once the callback has run, so three
    // limbs become one.
    WordArray t = WA::withNewWordArrayTrimmed(3, [](const MutableWordArray& m) {
        m[0] = 1;
        m[1] = 0;
        m[2] = 0;
    });
    EXPECT_EQ(limbsOf(t), (Limbs{1}));

    auto [x, y] = WA::withNewWordArray2(2, 1, [](const MutableWordArray& m1,
                                                 const MutableWordArray& m2) {
        m1[0] = 4;
        m1[1] = 0;
        m2[0] = 0;
    });
    EXPECT_EQ(limbsOf(x), (Limbs{4, 0}));
    EXPECT_EQ(limbsOf(y), (Limbs{0}));

    // Each array is trimmed by itself, and one with only zero limbs ends up empty.
    auto [tx, ty] = WA::withNewWordArray2Trimmed(2, 1, [](const MutableWordArray& m1,
                                                          const MutableWordArray& m2) {
        m1[0] = 4;
        m1[1] = 0;
        m2[0] = 0;
    });
    EXPECT_EQ(limbsOf(tx), (Limbs{4}));
    EXPECT_EQ(limbsOf(ty), Limbs{});

    // Here the callback returns a flag: 0 throws the array away and gives an empty optional, 1
    // keeps it and trims it.
    auto none = WA::withNewWordArrayTrimmedMaybe(2, [](const MutableWordArray& m) {
        m[0] = 5; // written, yet dropped
        m[1] = 5;
        return Int(0);
    });
    EXPECT_FALSE(none.has_value());
    auto some = WA::withNewWordArrayTrimmedMaybe(2, [](const MutableWordArray& m) {
        m[0] = 5;
        m[1] = 0;
        return Int(1);
    });
    ASSERT_TRUE(some.has_value());
    EXPECT_EQ(limbsOf(*some), Limbs{5});
}

TEST(WordArray, ReadWriteCopy) {
    MutableWordArray m = mutableFrom({1, 2, 3, 4});
    EXPECT_EQ(WA::mwaRead(m, 2), 3u);
    WA::mwaWrite(m, 2, 30);
    EXPECT_EQ(WA::mwaReadOrZero(m, 2), 30u);
    // An index below zero or past the end reads as 0, so callers can run over the end of a shorter
    // number.
    EXPECT_EQ(WA::mwaReadOrZero(m, -1), 0u);
    EXPECT_EQ(WA::mwaReadOrZero(m, 4), 0u);
    EXPECT_EQ(WA::mwaReadOrZero(m, 400), 0u);

    // The arguments are the value, the first index and the count: limbs 1 and 2 become 9.
    WA::mwaFill(m, 9, 1, 2);
    EXPECT_EQ(limbsOf(m), (Limbs{1, 9, 9, 4}));
    WA::mwaFill(m, 7, 0, 0);
    EXPECT_EQ(limbsOf(m), (Limbs{1, 9, 9, 4}));

    WordArray src = fromLimbs({10, 20, 30});
    // Destination and its offset, source and its offset, then the count: limbs 1 and 2 of src land
    // at 1 and 2 of m.
    WA::mwaArrayCopy(m, 1, src, 1, 2);
    EXPECT_EQ(limbsOf(m), (Limbs{1, 20, 30, 4}));
    WA::mwaArrayCopy(m, 0, src, 0, 0);
    // A negative count copies nothing, like zero.
    WA::mwaArrayCopy(m, 0, src, 0, -3);
    EXPECT_EQ(limbsOf(m), (Limbs{1, 20, 30, 4}));

    // The destination takes the length of the source, so the old limbs 30 and 4 are gone.
    WA::mwaInitCopyShrink(m, fromLimbs({7, 8}));
    EXPECT_EQ(limbsOf(m), (Limbs{7, 8}));
    WA::mwaInitCopyShrink(m, WordArray());
    EXPECT_EQ(limbsOf(m), Limbs{});
}

TEST(WordArray, Shrinking) {
    MutableWordArray m = mutableFrom({1, 2, 3, 4, 5});
    Word* p = m.data();
    // mwaSetSize takes the new size, mwaShrink below the number of limbs to remove.
    WA::mwaSetSize(m, 4);
    EXPECT_EQ(limbsOf(m), (Limbs{1, 2, 3, 4}));
    WA::mwaShrink(m, 0);
    EXPECT_EQ(m.size(), 4);
    WA::mwaShrink(m, 1);
    EXPECT_EQ(limbsOf(m), (Limbs{1, 2, 3}));
    EXPECT_EQ(m.data(), p); // in place

    // The arguments are the value, then the index of the last limb. A zero there is not stored but
    // shortens the array by one limb; a non-zero value is written.
    WA::mwaWriteOrShrink(m, 0, 2);
    EXPECT_EQ(limbsOf(m), (Limbs{1, 2}));
    WA::mwaWriteOrShrink(m, 6, 1);
    EXPECT_EQ(limbsOf(m), (Limbs{1, 6}));
    // The same rule applied to the current top limb without naming its index.
    WA::mwaWriteMostSignificant(m, 8);
    EXPECT_EQ(limbsOf(m), (Limbs{1, 8}));
    WA::mwaWriteMostSignificant(m, 0);
    EXPECT_EQ(limbsOf(m), (Limbs{1}));
}

TEST(WordArray, TrimmingZeroLimbs) {
    // clz counts whole zero limbs from the top, not bits, and is the number of limbs that trimming
    // removes. Zeros below a non-zero limb stay, as in {0, 7}.
    struct Case { Limbs in, out; Int clz; };
    const Case cases[] = {
        {{5, 0, 0}, {5}, 2},
        {{0, 0}, {}, 2},
        {{0, 7}, {0, 7}, 0},
        {{}, {}, 0},
        {{0, 3, 0, 0, 0}, {0, 3}, 3},
    };
    for (const auto& c : cases) {
        MutableWordArray m = mutableFrom(c.in);
        EXPECT_EQ(WA::mwaClz(m), c.clz);
        WA::mwaTrimZeroes(m);
        EXPECT_EQ(limbsOf(m), c.out);
    }
    MutableWordArray m = mutableFrom({0, 1, 0, 0});
    // Counts downwards from the given index: limbs 3 and 2 are zero and limb 1 is not, so the
    // answer is 2. From index 0 the count stops at the bottom of the array.
    EXPECT_EQ(WA::mwaClzAt(m, 3), 2);
    EXPECT_EQ(WA::mwaClzAt(m, 1), 0);
    EXPECT_EQ(WA::mwaClzAt(m, 0), 1);
    WordArray a = fromLimbs({0, 0, 4, 0});
    EXPECT_EQ(WA::waClzAt(a, 3), 1);
    EXPECT_EQ(WA::waClzAt(a, 1), 2);
}

TEST(WordArray, InPlaceAddition) {
    // The zero limb on top leaves room for the carry, which passes through both full limbs.
    MutableWordArray m = mutableFrom({kMax, kMax, 0});
    WA::mwaAddInplaceWord(m, 0, 1);
    EXPECT_EQ(limbsOf(m), (Limbs{0, 0, 1}));
    WA::mwaAddInplaceWord(m, 1, 5);
    EXPECT_EQ(limbsOf(m), (Limbs{0, 5, 1}));
    WA::mwaAddInplaceWord(m, 0, 0);
    EXPECT_EQ(limbsOf(m), (Limbs{0, 5, 1}));

    MutableWordArray n = mutableFrom({1, kMax, kMax, 0, 9});
    // The carry goes on past the end of the addend: limbs 1 and 2 wrap to 0, limb 3 takes the 1,
    // and limb 4 is not touched.
    WA::mwaAddInplaceArray(n, 1, fromLimbs({1, 0}));
    EXPECT_EQ(limbsOf(n), (Limbs{1, 0, 0, 1, 9}));
    MutableWordArray k = mutableFrom({kMax, kMax, 0});
    // The middle limb adds two full words and a carry: it stays at kMax and carries 1 again.
    WA::mwaAddInplaceArray(k, 0, fromLimbs({kMax, kMax}));
    EXPECT_EQ(limbsOf(k), (Limbs{kMax - 1, kMax, 1}));
}

TEST(WordArray, InPlaceSubtraction) {
    MutableWordArray m = mutableFrom({0, 1});
    // The result is 1 when the subtraction fits and 0 when a borrow is left over at the top.
    EXPECT_EQ(WA::mwaSubInplaceWord(m, 0, 1), 1);
    EXPECT_EQ(limbsOf(m), (Limbs{kMax, 0}));

    MutableWordArray z = mutableFrom({0});
    EXPECT_EQ(WA::mwaSubInplaceWord(z, 0, 1), 0); // the borrow runs off the end
    EXPECT_EQ(limbsOf(z), Limbs{kMax});
    EXPECT_EQ(WA::mwaSubInplaceWord(z, 0, 0), 1);

    MutableWordArray a = mutableFrom({5, 0, 3});
    // 5 - 6 wraps to kMax and borrows, 0 - 1 - 1 wraps to kMax - 1 and borrows, and the 3 pays for
    // it.
    EXPECT_EQ(WA::mwaSubInplaceArray(a, 0, fromLimbs({6, 1})), 1);
    EXPECT_EQ(limbsOf(a), (Limbs{kMax, kMax - 1, 2}));

    MutableWordArray b = mutableFrom({1, 1});
    EXPECT_EQ(WA::mwaSubInplaceArray(b, 0, fromLimbs({2, 1})), 0);

    MutableWordArray c = mutableFrom({9, 4, 4});
    // Subtracting from index 1 leaves limb 0 alone. The resulting zero limbs stay in place here,
    // whereas the trimming form below removes them.
    EXPECT_EQ(WA::mwaSubInplaceMutableArray(c, 1, mutableFrom({4, 4})), 1);
    EXPECT_EQ(limbsOf(c), (Limbs{9, 0, 0}));

    MutableWordArray d = mutableFrom({9, 4, 4});
    WA::mwaSubInplaceArrayTrim(d, 1, fromLimbs({4, 4}));
    EXPECT_EQ(limbsOf(d), (Limbs{9}));
}

TEST(WordArray, InitArrayPlusWord) {
    // The expected limbs tell the length too: it is one more than that of a only if a carry leaves
    // the top limb.
    struct Case { Limbs a; Word w; Limbs out; };
    const Case cases[] = {
        {{kMax, kMax}, 1, {0, 0, 1}},
        {{5, 9}, 1, {6, 9}},    // one limb shrunk away
        {{5, 9}, 0, {5, 9}},    // a copied, the spare limb dropped
        {{kMax, 3}, 1, {0, 4}}, // carry dies inside
        {{kMax}, kMax, {kMax - 1, 1}},
    };
    for (const auto& c : cases) {
        // The destination needs one limb more than a for a possible carry, and the call drops that
        // limb if it stays unused.
        MutableWordArray d = WA::newWordArray(static_cast<Int>(c.a.size()) + 1);
        WA::mwaInitArrayPlusWord(d, fromLimbs(c.a), c.w);
        EXPECT_EQ(limbsOf(d), c.out);
    }
}

TEST(WordArray, InitArrayBinOp) {
    MutableWordArray d = mutableFrom({0, 0, 77});
    // The operation runs over the length of the shorter input, two limbs here, and leaves the rest
    // of the destination as it was, hence the 77.
    WA::mwaInitArrayBinOp(d, fromLimbs({0xF0, 0xFF, 3}), fromLimbs({0x3C, 0x0F}),
                          [](Word x, Word y) { return x & y; });
    EXPECT_EQ(limbsOf(d), (Limbs{0x30, 0x0F, 77}));
    // With one input empty the function is not applied at all, so no 5 appears.
    WA::mwaInitArrayBinOp(d, WordArray(), fromLimbs({1}), [](Word, Word) { return Word(5); });
    EXPECT_EQ(limbsOf(d), (Limbs{0x30, 0x0F, 77}));
}

TEST(WordArray, Comparisons) {
    // The arrays are lined up at their top limbs and compared downwards until one runs out. {kMax}
    // against {1, 2} compares kMax with 2, so the lengths do not decide it.
    struct Case { Limbs a, b; Ordering o; };
    const Case ms[] = {
        {{1, 9}, {9}, EQ}, // only the top limbs are compared
        {{}, {}, EQ},
        {{}, {1}, LT},
        {{1}, {}, GT},
        {{0, 9}, {1, 9}, LT},
        {{2, 9}, {1, 9}, GT},
        {{kMax}, {1, 2}, GT},
        {{5, 1}, {7}, LT},
    };
    for (const auto& c : ms)
        EXPECT_EQ(WA::wordArrayCompareMSWords(fromLimbs(c.a), fromLimbs(c.b)), c.o);

    // Compares the limbs of m from index k upwards with b, taking zero limbs on top as absent.
    // With k = 1, {7, 3, 0} counts as {3}.
    struct TCase { Int k; Limbs m, b; Ordering o; };
    const TCase tc[] = {
        {1, {7, 3, 0}, {3}, EQ},
        {1, {7, 3, 0}, {4}, LT},
        {1, {7, 3, 0}, {2}, GT},
        {0, {7, 3, 0}, {7, 3}, EQ},
        {0, {7, 3, 1}, {7, 3}, GT}, // a non-zero limb beyond b
        {2, {7, 3}, {1}, LT},       // fewer limbs than b
        {0, {1, 0}, {2}, LT},
        {2, {7, 3}, {}, EQ},
    };
    for (const auto& c : tc)
        EXPECT_EQ(WA::mwaTrimCompare(c.k, mutableFrom(c.m), fromLimbs(c.b)), c.o) << c.k;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Recycling of freed small blocks (only in builds that keep them).

TEST(WordArray, RecycledBlocksKeepTheirCapacity) {
    if (!WA::detail::blockCacheEnabled()) GTEST_SKIP() << "freed blocks go back to the heap";
    // A block shrunk before it dies comes back for a request of its full size, with the
    // requested byte size, and never for a larger request.
    const void* id20;
    {
        MutableWordArray m = WA::newWordArray(20);
        id20 = m.identity();
        // The block now reports two limbs but still has room for twenty, and it has to be kept
        // under that room.
        WA::mwaSetSize(m, 2);
        WordArray frozen = WA::unsafeFreeze(m);
    }
    {
        // The requests for 2 and 21 limbs come first, while the freed block is still there to be
        // taken. The one for 20 must then find it.
        MutableWordArray small = WA::newWordArray(2);
        EXPECT_NE(small.identity(), id20);
        MutableWordArray big = WA::newWordArray(21);
        EXPECT_NE(big.identity(), id20);
        MutableWordArray m = WA::newWordArray(20);
        EXPECT_EQ(m.identity(), id20);
        EXPECT_EQ(m.byteSize(), 160);
        // Writes all twenty limbs, so the room that was shrunk away has to be usable again.
        for (Int i = 0; i < 20; ++i) m[i] = static_cast<Word>(i) * 3;
        EXPECT_EQ(m[19], Word(57));
    }
    // A raw byte size is rounded up to whole limbs of room; the block returns with the byte
    // size of the new request.
    const void* id13;
    { id13 = WordArray::fromBytes("0123456789abc", 13).identity(); }
    // Both 13 and 9 bytes round up to two limbs of room, so the block fits. The size is still one
    // whole limb, from 9 / 8.
    MutableWordArray m = MutableWordArray::newBytes(9);
    EXPECT_EQ(m.identity(), id13);
    EXPECT_EQ(m.byteSize(), 9);
    EXPECT_EQ(m.size(), 1);
}

TEST(WordArray, BlocksFreedOnAnotherThread) {
    if (!WA::detail::blockCacheEnabled()) GTEST_SKIP() << "freed blocks go back to the heap";
    // The thread that frees a block keeps it for its own next allocation of that size.
    std::vector<WordArray> made;
    // Four blocks of seven limbs, filled with different values and all alive at once, so their
    // identities differ.
    for (Int i = 0; i < 4; ++i) made.push_back(fromLimbs(Limbs(7, static_cast<Word>(i))));
    std::vector<const void*> ids;
    for (const WordArray& a : made) ids.push_back(a.identity());

    std::vector<const void*> reusedThere;
    std::vector<WordArray> madeThere;
    std::thread worker([&] {
        // Takes over the only handles, so that clear() frees all four blocks on this thread.
        std::vector<WordArray> mine = std::move(made);
        mine.clear();
        for (Int i = 0; i < 4; ++i) {
            WordArray a = fromLimbs(Limbs(7, kMax - static_cast<Word>(i)));
            reusedThere.push_back(a.identity());
            // Keeping each array alive makes the next request take another block instead of the
            // same one again.
            madeThere.push_back(std::move(a));
        }
        // Blocks still cached when the thread ends go back to the heap.
        for (Int i = 0; i < 4; ++i) (void)fromLimbs(Limbs(3, 1));
    });
    // The vectors are shared without a lock, so they may be read here only once the worker is
    // done.
    worker.join();
    // The order in which blocks come back is not part of the check, so both lists are sorted and
    // compared as sets.
    std::sort(ids.begin(), ids.end());
    std::sort(reusedThere.begin(), reusedThere.end());
    EXPECT_EQ(reusedThere, ids);

    // Made there, freed here after that thread has gone: the values are intact.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(limbsOf(madeThere[i]), Limbs(7, kMax - static_cast<Word>(i)));
    // Frees on this thread blocks that the ended one allocated, then allocates the same size again
    // to see that the result is usable.
    madeThere.clear();
    WordArray here = fromLimbs(Limbs(7, 5));
    EXPECT_EQ(limbsOf(here), Limbs(7, 5));
}

}  // namespace wordarray_test_cpp
