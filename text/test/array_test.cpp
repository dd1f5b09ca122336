#include "Data/Text/Array.hpp"
#include "text_core_helpers.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <limits>
#include <new>
#include <thread>
#include <vector>

namespace array_test_cpp {

using namespace textcore;
using qz::EQ;
using qz::GT;
using qz::LT;

namespace {

std::vector<Word8> contents(const A::MutableByteArray& m) { return std::vector<Word8>(m.data(), m.data() + m.size()); }

A::MutableByteArray numbered(Int n) {
    A::MutableByteArray m = A::new_(n);
    for (Int i = 0; i < n; ++i) A::unsafeWrite(m, i, static_cast<Word8>('a' + i));
    return m;
}

} // namespace

TEST(TextArray, NewWriteIndexFreezeShareStorage) {
    A::MutableByteArray m = numbered(5);
    EXPECT_EQ(A::getSizeofMArray(m), 5);
    EXPECT_FALSE(m.isPinned());
    const Word8* before = m.data();
    A::ByteArray a = A::unsafeFreeze(m);
    EXPECT_EQ(a.data(), before); // no copy
    EXPECT_EQ(a.size(), 5);
    EXPECT_EQ(A::unsafeIndex(a, 0), 'a');
    EXPECT_EQ(A::unsafeIndex(a, 4), 'e');
    EXPECT_TRUE(A::newPinned(3).isPinned());
    EXPECT_EQ(contents(A::newFilled(4, 0x1234)), bytes({0x34, 0x34, 0x34, 0x34}));
    EXPECT_EQ(A::newFilled(0, 7).size(), 0);
}

TEST(TextArray, EmptyIsSharedAndDefault) {
    EXPECT_EQ(A::empty().size(), 0);
    EXPECT_TRUE(A::empty().sameArray(A::empty()));
    EXPECT_TRUE(A::ByteArray().sameArray(A::empty()));
}

TEST(TextArray, RunAndRun2FreezeTheResult) {
    A::ByteArray a = A::run([] { return numbered(3); });
    EXPECT_EQ(A::toList(a, 0, 3).toVector(), bytesOf("abc"));
    auto [b, v] = A::run2([] { return std::pair<A::MutableByteArray, int>(numbered(2), 42); });
    EXPECT_EQ(A::toList(b, 0, 2).toVector(), bytesOf("ab"));
    EXPECT_EQ(v, 42);
}

TEST(TextArray, ToListOfSlices) {
    A::ByteArray a = arrayOf(bytesOf("hello"));
    EXPECT_EQ(A::toList(a, 1, 3).toVector(), bytesOf("ell"));
    EXPECT_TRUE(A::toList(a, 5, 0).null());
}

TEST(TextArray, ToListReadsOnDemand) {
    // The list keeps the array alive after the last other handle is gone, and a long range costs
    // nothing until it is walked.
    A::MutableByteArray m = A::newFilled(1 << 20, 'a');
    m.data()[1] = 'b';
    qz::List<Word8> l = A::toList(A::unsafeFreeze(std::move(m)), 0, 1 << 20);
    const auto& first = l.uncons();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, 'a');
    EXPECT_EQ(first->second.uncons()->first, 'b');
    EXPECT_EQ(A::toList(arrayOf(bytesOf("xyz")), 2, 1).toVector(), bytesOf("z"));
}

TEST(TextArray, ResizeKeepsThePrefix) {
    A::MutableByteArray m = numbered(4);
    m = A::resizeM(std::move(m), 1000);
    ASSERT_EQ(m.size(), 1000);
    EXPECT_EQ(std::vector<Word8>(m.data(), m.data() + 4), bytesOf("abcd"));
    m = A::resizeM(std::move(m), 2);
    EXPECT_EQ(contents(m), bytesOf("ab"));
    // Growing again after shrinking keeps only what the smaller size held.
    m = A::resizeM(std::move(m), 3);
    EXPECT_EQ(m.size(), 3);
    EXPECT_EQ(std::vector<Word8>(m.data(), m.data() + 2), bytesOf("ab"));
}

TEST(TextArray, ResizeOfASharedHandleLeavesTheOtherIntact) {
    A::MutableByteArray m = numbered(4);
    A::ByteArray frozen = A::unsafeFreeze(m); // a second handle on the storage
    A::MutableByteArray grown = A::resizeM(m, 100000);
    EXPECT_EQ(std::vector<Word8>(grown.data(), grown.data() + 4), bytesOf("abcd"));
    EXPECT_EQ(A::toList(frozen, 0, 4).toVector(), bytesOf("abcd"));
    EXPECT_EQ(frozen.size(), 4);
}

TEST(TextArray, ShrinkInPlace) {
    A::MutableByteArray m = numbered(10);
    A::shrinkM(m, 3);
    EXPECT_EQ(contents(m), bytesOf("abc"));
    A::MutableByteArray big = A::newFilled(100000, 'x');
    A::shrinkM(big, 5);
    EXPECT_EQ(contents(big), bytesOf("xxxxx"));
    A::shrinkM(big, 0);
    EXPECT_EQ(big.size(), 0);
}

TEST(TextArray, CopyWithinOneArrayIsAMove) {
    // Overlapping ranges in both directions give what a copy through a temporary would.
    struct Case {
        Int doff, soff, count;
    };
    for (Case c : {Case{2, 0, 6}, Case{0, 2, 6}, Case{1, 1, 5}, Case{3, 0, 0}}) {
        A::MutableByteArray m = numbered(10);
        std::vector<Word8> expect = contents(m);
        std::vector<Word8> tmp(expect.begin() + c.soff, expect.begin() + c.soff + c.count);
        std::copy(tmp.begin(), tmp.end(), expect.begin() + c.doff);
        A::copyM(m, c.doff, m, c.soff, c.count);
        EXPECT_EQ(contents(m), expect) << c.doff << " " << c.soff << " " << c.count;
    }
}

TEST(TextArray, CopiesBetweenArraysAndForeignMemory) {
    A::MutableByteArray dst = A::newFilled(6, '.');
    A::MutableByteArray src = numbered(4);
    A::copyM(dst, 1, src, 2, 2);
    EXPECT_EQ(contents(dst), bytesOf(".cd..."));
    A::copyI(3, dst, 3, arrayOf(bytesOf("XYZW")), 1); // count first
    EXPECT_EQ(contents(dst), bytesOf(".cdYZW"));
    const char foreign[] = "pq";
    A::copyFromPointer(dst, 0, foreign, 2);
    EXPECT_EQ(contents(dst), bytesOf("pqdYZW"));
    char out[4] = {'-', '-', '-', '-'};
    A::copyToPointer(arrayOf(bytesOf("hello")), 1, out, 3);
    EXPECT_EQ(std::string(out, 4), "ell-");
    A::copyI(0, dst, 6, arrayOf({}), 0); // a count of 0 touches nothing
    EXPECT_EQ(contents(dst), bytesOf("pqdYZW"));
}

TEST(TextArray, TileRepeatsThePattern) {
    struct Case {
        const char* pattern;
        Int size;
        const char* expect;
    };
    for (Case c : {Case{"ab", 7, "abababa"}, Case{"abc", 3, "abc"}, Case{"x", 5, "xxxxx"}, Case{"abc", 8, "abcabcab"},
                   Case{"ab", 8, "abababab"}}) {
        Int l = static_cast<Int>(std::strlen(c.pattern));
        A::MutableByteArray m = A::new_(c.size);
        std::memcpy(m.data(), c.pattern, static_cast<std::size_t>(l));
        A::tile(m, l);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data()), static_cast<std::size_t>(c.size)), c.expect);
    }
}

TEST(TextArray, TileRejectsPatternLengthsOutsideTheArray) {
    for (Int l : {Int(0), Int(-1), Int(5)}) {
        A::MutableByteArray m = A::newFilled(4, 'a');
        try {
            A::tile(m, l);
            FAIL() << l;
        } catch (const qz::ErrorCall& e) {
            EXPECT_STREQ(e.what(), "Data.Text.Array.tile: pattern length out of range");
        }
    }
}

TEST(TextArray, EqualAndCompareAreUnsignedBytewise) {
    A::ByteArray a = arrayOf(bytes({0x80, 'a', 'b'}));
    A::ByteArray b = arrayOf(bytes({0x7F, 'a', 'c'}));
    EXPECT_EQ(A::compare(a, 0, b, 0, 1), GT);
    EXPECT_EQ(A::compare(b, 0, a, 0, 1), LT);
    EXPECT_EQ(A::compare(a, 1, b, 1, 1), EQ);
    EXPECT_EQ(A::compare(a, 1, b, 1, 2), LT);
    EXPECT_FALSE(A::equal(a, 0, b, 0, 3));
    EXPECT_TRUE(A::equal(a, 1, b, 1, 1));
    EXPECT_TRUE(A::equal(a, 0, b, 0, 0));
    EXPECT_EQ(A::compare(a, 0, b, 0, 0), EQ);
    EXPECT_TRUE(A::equal(a, 1, a, 1, 2));
    EXPECT_EQ(A::compare(a, 0, a, 0, 3), EQ);
}

// Arrays up to two kilobytes reuse freed blocks of their size class: whatever sequence of
// sizes, resizes and releases, on one thread or across threads, every array keeps its own
// bytes (under the sanitizers this also checks that no block is lost or freed twice).
TEST(TextArray, ReusedBlocksKeepEveryArrayIntact) {
    auto fill = [](Int n, Word8 seed) {
        A::MutableByteArray m = A::new_(n);
        for (Int i = 0; i < n; ++i) A::unsafeWrite(m, i, static_cast<Word8>(seed + i * 7));
        return A::unsafeFreeze(std::move(m));
    };
    auto intact = [](const A::ByteArray& a, Word8 seed) {
        for (Int i = 0; i < a.size(); ++i)
            if (a.data()[i] != static_cast<Word8>(seed + i * 7)) return false;
        return true;
    };
    std::vector<std::pair<A::ByteArray, Word8>> live;
    for (int round = 0; round < 2000; ++round) {
        const Int n = (round * 37) % 2300; // the kept sizes and some above them
        live.emplace_back(fill(n, static_cast<Word8>(round)), static_cast<Word8>(round));
        if (round % 3 == 0) live.erase(live.begin() + (round / 3) % static_cast<int>(live.size()));
        if (round % 5 == 0) {
            // A kept block resized in place, then released.
            A::MutableByteArray m = A::new_(1100);
            std::memset(m.data(), 0x5A, 1100);
            m = A::resizeM(std::move(m), 2000 + round % 100);
            EXPECT_EQ(m.data()[1099], 0x5A);
            A::shrinkM(m, 10);
        }
    }
    for (const auto& [a, seed] : live) ASSERT_TRUE(intact(a, seed));
    // Arrays made on one thread and released on another, which then ends.
    std::vector<A::ByteArray> made;
    for (int k = 0; k < 60; ++k) made.push_back(fill(40 * k, 3));
    std::thread([&made] { made.clear(); }).join();
    for (int k = 0; k < 60; ++k) ASSERT_TRUE(intact(fill(40 * k, 9), 9));
}

// A negative size is refused, also when blocks of every kept size are waiting for reuse (the
// size class is worked out in unsigned arithmetic, where a negative size wraps round).
TEST(TextArray, NegativeSizesAreRefused) {
    {
        std::vector<A::MutableByteArray> kept;
        for (Int n = 1; n <= 2200; n += 16) kept.push_back(A::new_(n));
    }
    for (Int n : {Int(-1), Int(-31), Int(-32), Int(-33), Int(-64), Int(-2080), std::numeric_limits<Int>::min()})
        EXPECT_THROW((void)A::new_(n), std::bad_alloc) << n;
}

}  // namespace array_test_cpp
