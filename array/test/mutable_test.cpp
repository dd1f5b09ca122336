// Unboxed mutable arrays and the checked mutable interface.
#include "Data/Array/Base.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace mutable_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;

namespace {

using qz_test::errorOf;

using IntST = STUArray<Int, Int>;

// An index type whose range size the test chooses, to reach the negative-count checks.
struct Neg {
    // unsafeIndex below returns this value unchanged as the offset.
    Int v;
    [[maybe_unused]] friend auto operator<=>(const Neg&, const Neg&) = default;
};

} // namespace

} // namespace mutable_test_cpp

// A specialization has to stand in a namespace that encloses the template and come before its
// first use with Neg, so the test namespace is closed above and opened again below.
template <>
struct qz::Data::Ix::IxInstance<mutable_test_cpp::Neg>
    : qz::Data::Ix::IxDefaults<mutable_test_cpp::Neg> {
    static std::vector<mutable_test_cpp::Neg> range(const Bounds<mutable_test_cpp::Neg>&) {
        return {};
    }
    static Int unsafeIndex(const Bounds<mutable_test_cpp::Neg>&, const mutable_test_cpp::Neg& i) {
        return i.v;
    }
    // Accepts each index, so no index of this type is refused as out of range.
    static bool inRange(const Bounds<mutable_test_cpp::Neg>&, const mutable_test_cpp::Neg&) {
        return true;
    }
    // Ignores the bounds and answers a negative count, which the ordinary index types do not give:
    // they answer 0 for an empty range.
    static Int rangeSize(const Bounds<mutable_test_cpp::Neg>&) { return -100; }
};

namespace mutable_test_cpp {

TEST(Mutable, CreationFillsZeroesOrRefuses) {
    IntST a = newArray<IntST>({1, 3}, 7);
    EXPECT_EQ(getElems(a), (std::vector<Int>{7, 7, 7}));
    // The unwritten value is zero in the element type's own sense: 0.0 for double, code 0 for
    // Char, a null pointer for const char*.
    EXPECT_EQ(getElems(newArray_<STUArray<Int, double>>({0, 2})), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(getElems(newArray_<STUArray<Int, Char>>({0, 1})), (std::vector<Char>{0, 0}));
    EXPECT_EQ(getElems(newArray_<STUArray<Int, const char*>>({0, 1})), (std::vector<const char*>{nullptr, nullptr}));
    IntST e = newArray<IntST>({1, 0}, 5);
    EXPECT_EQ(getNumElements(e), 0);
    // An empty array keeps the bounds it was given, while its storage is 0 bytes long.
    EXPECT_EQ(getBounds(e), (Bounds<Int>{1, 0}));
    EXPECT_EQ(e.byteSize(), 0);

    // Ten flags take one 64-bit word, and filling with True sets all eight bytes, including the 54
    // bits past the last element.
    auto t = newArray<STUArray<Int, bool>>({0, 9}, true);
    EXPECT_EQ(std::vector<unsigned char>(t.bytes(), t.bytes() + t.byteSize()), std::vector<unsigned char>(8, 0xFF));
    auto f = newArray_<STUArray<Int, bool>>({0, 9});
    EXPECT_EQ(std::vector<unsigned char>(f.bytes(), f.bytes() + f.byteSize()), std::vector<unsigned char>(8, 0));

    // The message gives the element count, not the upper bound: 2^62 elements of 2 bytes make 2^63
    // bytes, one past the largest Int. The case below reaches the same size with 2^60 elements of
    // 8 bytes.
    EXPECT_EQ(errorOf([] { newArray<STUArray<Int, Word16>>({0, 4611686018427387903}, 0); }),
              "Data.Array.Base.safe_scale: Overflow; scale: 2, n: 4611686018427387904");
    EXPECT_EQ(errorOf([] { newArray_<STUArray<Int, Int>>({1, 1152921504606846976}); }),
              "Data.Array.Base.safe_scale: Overflow; scale: 8, n: 1152921504606846976");
}

TEST(Mutable, NegativeCountsNeverReachTheAllocator) {
    Bounds<Neg> b{Neg{0}, Neg{1}};
    // Turned into an unsigned size, -100 would be close to 2^64. Each way of creating an array
    // tried here, filled, cleared, unsafe, from a list, from a function or immutable, therefore
    // has to refuse the count itself.
    EXPECT_EQ(errorOf([&] { newArray<STUArray<Neg, Int>>(b, 1); }), "Negative range size");
    EXPECT_EQ(errorOf([&] { newArray_<STUArray<Neg, bool>>(b); }), "Negative range size");
    EXPECT_EQ(errorOf([&] { unsafeNewArray_<STUArray<Neg, Int>>(b); }), "Negative range size");
    EXPECT_EQ(errorOf([&] { unsafeNewArraySTUArray_<Word8>(b, [](Int n) { return n; }); }), "Negative range size");
    EXPECT_EQ(errorOf([&] { newListArray<STUArray<Neg, Int>>(b, {1}); }), "Negative range size");
    EXPECT_EQ(errorOf([&] { newGenArray<STUArray<Neg, Int>>(b, [](const Neg&) { return Int{0}; }); }),
              "Negative range size");
    EXPECT_EQ(errorOf([&] { listArray<UArray<Neg, Int>>(b, {1}); }), "Negative range size");
    EXPECT_EQ(errorOf([&] { array<UArray<Neg, bool>>(b, {}); }), "Negative range size");
}

TEST(Mutable, BooleanWritesTouchOneBit) {
    // 130 flags need three 64-bit words, the 24 bytes copied below. The writes pick the edges: 63
    // is the last bit of the first word, 64 the first bit of the second, and 129 = 2 * 64 + 1 is
    // bit 1 of the third, hence the value 2.
    auto a = newArray_<STUArray<Int, bool>>({0, 129});
    writeArray(a, 63, true);
    writeArray(a, 64, true);
    writeArray(a, 129, true);
    Word w[3];
    // Copying the bytes out avoids reading them through a pointer of another type, which alignment
    // and aliasing rules could forbid.
    std::memcpy(w, a.bytes(), 24);
    EXPECT_EQ(w[0], Word{1} << 63);
    EXPECT_EQ(w[1], Word{1});
    EXPECT_EQ(w[2], Word{2});
    // Clearing a flag must change its own bit only: the second word returns to 0 and the first
    // keeps bit 63.
    writeArray(a, 64, false);
    std::memcpy(w, a.bytes(), 24);
    EXPECT_EQ(w[1], 0u);
    EXPECT_EQ(w[0], Word{1} << 63);
    EXPECT_TRUE(readArray(a, 63));
    EXPECT_FALSE(readArray(a, 62));
}

TEST(Mutable, CastSharesStorageAndStaysInsideIt) {
    auto bytes = newListArray<STUArray<Int, Word8>>({0, 7}, {1, 2, 3, 4, 5, 6, 7, 8});
    auto wide = castSTUArray<Word64>(bytes);
    // The expected value assumes a little-endian machine, where the first byte, 1, is the lowest
    // byte of the word.
    EXPECT_EQ(unsafeRead(wide, 0), 0x0807060504030201u);
    EXPECT_EQ(getBounds(wide), (Bounds<Int>{0, 7}));
    // The count still reads 8, but only one 64-bit element fits in the eight bytes: checked
    // access stops there.
    EXPECT_EQ(getNumElements(wide), 8);
    EXPECT_EQ(errorOf([&] { readArray(wide, 1); }), "Error in array index; 1 not in range [0..1)");
    EXPECT_EQ(errorOf([&] { writeArray(wide, 7, Word64{0}); }), "Error in array index; 7 not in range [0..1)");
    // Writes all eight bytes at once: the lowest becomes 0xFF and the other seven 0, which the
    // byte array shows below because the storage is shared.
    writeArray(wide, 0, Word64{0xFF});
    auto back = castSTUArray<Word8>(wide);
    // Casting there and back gives an array equal to the first, since equality looks at the
    // storage and not at the route taken.
    EXPECT_TRUE(back == bytes);
    EXPECT_EQ(getNumElements(back), 8);
    EXPECT_EQ(getElems(bytes), (std::vector<Word8>{0xFF, 0, 0, 0, 0, 0, 0, 0}));
    // Bool reads whole words: three bytes hold none.
    auto three = newArray_<STUArray<Int, Word8>>({0, 2});
    EXPECT_EQ(getNumElements(castSTUArray<bool>(three)), 3);
    EXPECT_TRUE(getElems(castSTUArray<bool>(three)).empty());
    EXPECT_EQ(getNumElements(castSTUArray<bool>(bytes)), 8);
    // A Word32 takes four bytes and only three exist, so the listing is empty rather than reading
    // past the end.
    EXPECT_TRUE(getElems(castSTUArray<Word32>(three)).empty());
}

TEST(Mutable, EqualityIsIdentity) {
    IntST a = newArray<IntST>({0, 1}, 0);
    IntST b = newArray<IntST>({0, 1}, 0);
    // Copying the array object copies only the handle; a and c refer to the same elements.
    IntST c = a;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == c);
}

TEST(Mutable, NewListArrayAndNewGenArray) {
    // A list that is too short leaves the rest at the unwritten value, 0 for Int. One that is too
    // long is cut at the range's size, as the next line shows.
    EXPECT_EQ(getElems(newListArray<IntST>({1, 3}, {1, 2})), (std::vector<Int>{1, 2, 0}));
    EXPECT_EQ(getElems(newListArray<IntST>({1, 3}, {1, 2, 3, 4, 5})), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(getNumElements(newListArray<IntST>({1, 0}, std::vector<Int>{})), 0);
    std::vector<Int> calls;
    IntST g = newGenArray<IntST>({5, 8}, [&](Int i) {
        calls.push_back(i);
        return i * i;
    });
    // The function runs once for each index, in ascending order, which matters when it has side
    // effects.
    EXPECT_EQ(calls, (std::vector<Int>{5, 6, 7, 8}));
    EXPECT_EQ(getElems(g), (std::vector<Int>{25, 36, 49, 64}));
    auto boxed = newListArray<STArray<Int, std::string>>({1, 3}, {"a", "b"});
    EXPECT_EQ(readArray(boxed, 2), "b");
    // A boxed array has no zero to fall back on, so the missing third element fails when it is
    // read, not when the array is made.
    EXPECT_EQ(errorOf([&] { readArray(boxed, 3); }), "MArray: undefined array element");
}

TEST(Mutable, CheckedReadWriteModify) {
    using P = std::pair<Int, Int>;
    // Rows run from 1 to 3, so (2,1) has offset (2 - 1) * 3 + 0 = 3, the place where the unchecked
    // read below finds the 5.
    auto m = newArray<STUArray<P, Int>>({{1, 1}, {2, 3}}, 0);
    writeArray(m, P{2, 1}, Int{5});
    EXPECT_EQ(readArray(m, P{2, 1}), 5);
    EXPECT_EQ(unsafeRead(m, 3), 5);
    // The message names the component that failed: 3 is outside the row bounds (1,2), while in the
    // next check 0 is outside the column bounds (1,3).
    EXPECT_EQ(errorOf([&] { readArray(m, P{3, 1}); }), "Ix{Int}.index: Index (3) out of range ((1,2))");
    EXPECT_EQ(errorOf([&] { writeArray(m, P{1, 0}, Int{1}); }), "Ix{Int}.index: Index (0) out of range ((1,3))");
    // The element goes from 5 to 5 * 3 = 15, and the second call makes it 16.
    modifyArray(m, P{2, 1}, [](Int x) { return x * 3; });
    modifyArray_(m, P{2, 1}, [](Int x) { return x + 1; });
    EXPECT_EQ(readArray(m, P{2, 1}), 16);
    // The function throws before anything is stored, so the element must still be 16 afterwards.
    EXPECT_THROW(modifyArray_(m, P{2, 1}, [](Int) -> Int { throw std::runtime_error("f"); }), std::runtime_error);
    EXPECT_EQ(readArray(m, P{2, 1}), 16);
    EXPECT_EQ(getAssocs(m)[3], (std::pair<P, Int>{{2, 1}, 16}));
}

TEST(Mutable, ListingsAreSnapshots) {
    IntST a = newListArray<IntST>({-1, 1}, {1, 2, 3});
    // Both listings are taken before the write of 9 and own their values, so neither shows it.
    std::vector<Int> before = getElems(a);
    auto assoc = getAssocs(a);
    writeArray(a, 0, Int{9});
    EXPECT_EQ(before, (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(assoc, (std::vector<std::pair<Int, Int>>{{-1, 1}, {0, 2}, {1, 3}}));
    EXPECT_TRUE(getElems(newArray_<IntST>({1, 0})).empty());
    EXPECT_TRUE(getAssocs(newArray_<IntST>({1, 0})).empty());
}

TEST(Mutable, MapArrayAndMapIndices) {
    IntST a = newListArray<IntST>({1, 3}, {1, 2, 3});
    // The element type of the new array follows from what the function returns: Int in, double
    // out, under the same bounds.
    STUArray<Int, double> d = mapArray([](Int x) { return x * 0.5; }, a);
    EXPECT_EQ(getBounds(d), (Bounds<Int>{1, 3}));
    EXPECT_EQ(getElems(d), (std::vector<double>{0.5, 1.0, 1.5}));
    // The function maps a new index to an old one, not the other way round: 0, 1, 2 read the old
    // 3, 2, 1. The bounds given are those of the result.
    auto r = mapIndices(Bounds<Int>{0, 2}, [](Int i) { return 3 - i; }, a);
    EXPECT_EQ(getElems(r), (std::vector<Int>{3, 2, 1}));
    // New index 2 asks for old index 4, which is checked against the old array's bounds (1,3).
    EXPECT_EQ(errorOf([&] { mapIndices(Bounds<Int>{0, 2}, [](Int i) { return i + 2; }, a); }),
              "Ix{Int}.index: Index (4) out of range ((1,3))");
}

TEST(Mutable, FoldsAndTraversals) {
    IntST a = newListArray<IntST>({0, 2}, {1, 2, 3});
    using L = std::vector<Int>;
    // The left fold passes the accumulator first and walks upward; the right fold passes the
    // element first and starts at the last one.
    EXPECT_EQ(foldlMArrayM_([](L z, Int x) { z.push_back(x); return z; }, L{}, a), (L{1, 2, 3}));
    EXPECT_EQ(foldrMArrayM_([](Int x, L z) { z.push_back(x); return z; }, L{}, a), (L{3, 2, 1}));
    // The accumulator goes 0, 1, 12, 123; from the right it goes 0, 3, 32, 321, so the digits show
    // the order of the visits.
    EXPECT_EQ(foldlMArray_([](Int z, Int x) { return z * 10 + x; }, Int{0}, a), 123);
    EXPECT_EQ(foldrMArray_([](Int x, Int z) { return z * 10 + x; }, Int{0}, a), 321);
    L seen;
    // Whatever the function returns is dropped; only its effects on seen remain. forMArrayM_ does
    // the same with its arguments swapped.
    mapMArrayM_([&](Int x) { seen.push_back(x); return std::string("ignored"); }, a);
    forMArrayM_(a, [&](Int x) { seen.push_back(-x); });
    EXPECT_EQ(seen, (L{1, 2, 3, -1, -2, -3}));
}

} // namespace mutable_test_cpp
