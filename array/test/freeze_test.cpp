// Moving arrays between mutable and immutable form, and running array computations.
#include "Data/Array/Base.hpp"
#include "Data/Array/MArray.hpp"
#include "Data/Array/ST.hpp"
#include "Data/Array/Unsafe.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace freeze_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;
using qz::Data::Array::ST::runSTArray;
using qz::Data::Array::ST::runSTUArray;

namespace {
using qz_test::errorOf;
} // namespace

TEST(Freeze, GenericFormsCopy) {
    auto m = newListArray<STUArray<Int, Int>>({1, 3}, {1, 2, 3});
    auto f = freeze<UArray<Int, Int>>(m);
    auto uf = unsafeFreeze<UArray<Int, Int>>(m);
    writeArray(m, 1, Int{100});
    EXPECT_EQ(elems(f), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(elems(uf), (std::vector<Int>{1, 2, 3}));
    auto t = thaw<STUArray<Int, Int>>(f);
    auto ut = unsafeThaw<STUArray<Int, Int>>(f);
    writeArray(t, 2, Int{7});
    writeArray(ut, 2, Int{8});
    EXPECT_EQ(f[2], 2);
    EXPECT_EQ(readArray(t, 2), 7);
    // Across representations: boxed mutable to unboxed immutable and back.
    auto boxed = newListArray<STArray<Int, Int>>({0, 1}, {4, 5});
    EXPECT_EQ(elems(freeze<UArray<Int, Int>>(boxed)), (std::vector<Int>{4, 5}));
    EXPECT_EQ(getElems(thaw<STArray<Int, double>>(listArray<UArray<Int, double>>({0, 1}, {0.5, 1.5}))),
              (std::vector<double>{0.5, 1.5}));
    // Nothing to read or write for an empty array.
    EXPECT_EQ(numElements(freeze<UArray<Int, Int>>(newArray_<STUArray<Int, Int>>({1, 0}))), 0);
}

TEST(Freeze, ThawNeverReadsPastTheSourceElements) {
    // Bounds of three elements over storage of two (as a decoder may build).
    UArray<Int, Int> shortCount(0, 2, 2, listArray<UArray<Int, Int>>({0, 1}, {1, 2}).storage());
    auto t = thaw<STUArray<Int, Int>>(shortCount);
    EXPECT_EQ(getElems(t), (std::vector<Int>{1, 2, 0}));
}

TEST(Freeze, UnboxedByteCopyAndSharing) {
    auto m = newListArray<STUArray<Int, Int>>({0, 2}, {1, 2, 3});
    auto copy = freezeSTUArray(m);
    auto shared = unsafeFreezeSTUArray(m);
    writeArray(m, 0, Int{9});
    EXPECT_EQ(copy[0], 1);
    EXPECT_EQ(shared[0], 9);

    auto u = listArray<UArray<Int, Int>>({0, 1}, {5, 6});
    auto th = thawSTUArray(u);
    auto uth = unsafeThawSTUArray(u);
    writeArray(th, 0, Int{50});
    EXPECT_EQ(u[0], 5);
    writeArray(uth, 0, Int{60});
    EXPECT_EQ(u[0], 60);

    EXPECT_EQ(freezeSTUArray(newArray_<STUArray<Int, bool>>({0, 2})).byteSize(), 8);
    EXPECT_EQ(freezeSTUArray(newArray_<STUArray<Int, Word8>>({0, 2})).byteSize(), 3);
    auto empty = freezeSTUArray(newArray_<STUArray<Int, Word8>>({1, 0}));
    EXPECT_EQ(empty.byteSize(), 0);
    EXPECT_EQ(numElements(empty), 0);
    // The bits past a Bool array's count travel with the byte copy.
    auto t = newArray<STUArray<Int, bool>>({0, 2}, true);
    EXPECT_EQ(freezeSTUArray(t).bytes()[7], 0xFF);
}

TEST(Freeze, BoxedConversions) {
    auto io = newListArray<IOArray<Int, std::string>>({0, 2}, {"a", "b"});
    Array<Int, std::string> copy = freezeIOArray(io);
    Array<Int, std::string> shared = unsafeFreezeIOArray(io);
    writeArray(io, 0, std::string("z"));
    EXPECT_EQ(copy[0], "a");
    EXPECT_EQ(shared[0], "z");
    // The unwritten element travels unforced through a thaw.
    IOArray<Int, std::string> th = thawIOArray(copy);
    EXPECT_EQ(readArray(th, 1), "b");
    EXPECT_EQ(errorOf([&] { readArray(th, 2); }), "MArray: undefined array element");
    writeArray(th, 1, std::string("q"));
    EXPECT_EQ(copy[1], "b");
    IOArray<Int, std::string> uth = unsafeThawIOArray(copy);
    writeArray(uth, 1, std::string("w"));
    EXPECT_EQ(copy[1], "w");
}

TEST(RunST, ResultsShareTheComputationsStorage) {
    Array<Int, std::string> a = runSTArray([] {
        auto m = newArray<STArray<Int, std::string>>({1, 3}, std::string("x"));
        writeArray(m, 2, std::string("y"));
        writeArray(m, 2, std::string("z"));
        return m;
    });
    EXPECT_EQ(elems(a), (std::vector<std::string>{"x", "z", "x"}));
    auto b = runSTUArray([] {
        auto m = newArray_<STUArray<Int, bool>>({0, 64});
        for (Int k = 0; k <= 64; k += 2) writeArray(m, k, true);
        return m;
    });
    EXPECT_EQ(b.byteSize(), 16);
    for (Int k = 0; k <= 64; ++k) EXPECT_EQ(b[k], k % 2 == 0) << k;
    auto e = runSTUArray([] { return newArray_<STUArray<Int, double>>({5, 4}); });
    EXPECT_EQ(numElements(e), 0);
    EXPECT_EQ(bounds(e), (Bounds<Int>{5, 4}));
    EXPECT_THROW(runSTUArray([]() -> STUArray<Int, Int> { throw std::runtime_error("boom"); }), std::runtime_error);
}


TEST(Freeze, UserFacingModulesOfferTheSameOperations) {
    namespace MA = qz::Data::Array::MArray;
    namespace U = qz::Data::Array::Unsafe;
    auto m = MA::newListArray<STUArray<Int, Word8>>({0, 3}, {1, 0, 0, 0});
    EXPECT_EQ(MA::readArray(U::castSTUArray<Word32>(m), 0), 1u);
    EXPECT_EQ(elems(U::unsafeFreeze<UArray<Int, Word8>>(m)), (std::vector<Word8>{1, 0, 0, 0}));
}

}  // namespace freeze_test_cpp
