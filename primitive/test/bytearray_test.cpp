// Byte arrays: allocation, copies, comparison, list construction and folds.
#include "Data/Primitive/ByteArray.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bytearray_test_cpp {

using namespace qz;
using namespace qz::Data::Primitive::ByteArray;

namespace {
// Copies the contents out as raw bytes, so a test can check the layout in memory whatever element
// type wrote it. size() counts bytes, which is why p + a.size() is the end.
std::vector<unsigned char> bytes(const ByteArray& a) {
    auto p = reinterpret_cast<const unsigned char*>(a.contents());
    return {p, p + a.size()};
}
// The result is a snapshot: later writes to the array do not reach the returned vector, so a test
// can call this again after each change.
std::vector<unsigned char> bytes(const MutableByteArray& a) { return bytes(unsafeFreezeByteArray(a)); }
using qz_test::errorOf;
} // namespace

// The count is in elements, and a mismatch in either direction is an error with its own text,
// compared here in full.
TEST(ByteArray, FromListNChecksTheLengthExactly) {
    const std::string greater = "Data.Primitive.ByteArray.byteArrayFromListN: list length greater than specified size";
    const std::string less = "Data.Primitive.ByteArray.byteArrayFromListN: list length less than specified size";
    EXPECT_EQ(errorOf([] { byteArrayFromListN<Word16>(2, std::vector<Word16>{1, 2, 3}); }), greater);
    EXPECT_EQ(errorOf([] { byteArrayFromListN<Word16>(3, std::vector<Word16>{1, 2}); }), less);
    // A count of 0 gives the shared empty array without looking at the list, however long.
    EXPECT_EQ(errorOf([] { byteArrayFromListN<Word16>(0, std::vector<Word16>{1}); }), "no error");
    // object() is compared instead of the contents, because the rule is that the one shared empty
    // array comes back, not just some array of size 0.
    EXPECT_EQ(byteArrayFromListN<Word16>(0, std::vector<Word16>{1, 2}).object(), emptyByteArray().object());
    // The list here has no end, so this returns only if the list is not walked when the count is
    // 0.
    EXPECT_EQ(byteArrayFromListN<Word8>(0, qz::repeat<Word8>(7)).object(), emptyByteArray().object());
    // A negative count does not take the shortcut for 0: even with an empty list it ends in the
    // "less" error.
    EXPECT_EQ(errorOf([] { byteArrayFromListN<Word16>(-1, std::vector<Word16>{}); }), less);
    // With an endless list the check has to stop at the first element past the count, here the
    // third. Measuring the list first would not return.
    EXPECT_EQ(errorOf([] { byteArrayFromListN<Word8>(2, qz::repeat<Word8>(7)); }), greater);

    ByteArray e = byteArrayFromListN<Word16>(0, std::vector<Word16>{});
    EXPECT_EQ(e.object(), emptyByteArray().object());
    ByteArray a = byteArrayFromList<Word16>({0x0102, 0x0304});
    // Each Word16 is stored low byte first, so 0x0102 becomes 2, 1. The expected bytes hold on a
    // little-endian machine.
    EXPECT_EQ(bytes(a), (std::vector<unsigned char>{2, 1, 4, 3}));

    // errorOf compares just the message, so this case catches the exception itself to look at the
    // call stack it carries. FAIL() leaves the test when nothing is thrown.
    try {
        byteArrayFromListN<Word8>(1, std::vector<Word8>{1, 2});
        FAIL();
    } catch (const ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        // This has to be an ASSERT: frames[0] is read below and does not exist if the stack is
        // empty.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[0].second.srcLocFile, "./Data/Primitive/ByteArray");
        EXPECT_EQ(frames[0].second.srcLocStartLine, 618);
        EXPECT_EQ(frames[0].second.srcLocStartCol, 19);
        // The end column is exclusive: 24 - 19 = 5, the length of the word "error".
        EXPECT_EQ(frames[0].second.srcLocEndCol, 24);
    }
}

TEST(ByteArray, ZeroSizeShortcutsShareTheEmptyArray) {
    ByteArray src = byteArrayFromList<Word8>({1, 2, 3});
    // Set by the callback, so it shows whether createByteArray called it. For size 0 it must not.
    bool ran = false;
    EXPECT_EQ(cloneByteArray(src, 1, 0).object(), emptyByteArray().object());
    EXPECT_EQ(createByteArray(0, [&](const MutableByteArray&) { ran = true; }).object(), emptyByteArray().object());
    EXPECT_FALSE(ran);
    // The copying forms allocate a new empty array every time.
    auto f1 = freezeByteArray(unsafeThawByteArray(src), 0, 0);
    // Both results are held in variables, so the two objects exist at the same time and different
    // addresses really mean two allocations.
    auto f2 = freezeByteArray(unsafeThawByteArray(src), 0, 0);
    EXPECT_NE(f1.object(), f2.object());
    EXPECT_NE(thawByteArray(src, 0, 0).object(), emptyByteArray().object());
    EXPECT_EQ(cloneMutableByteArray(unsafeThawByteArray(src), 0, 0).size(), 0);

    ByteArray c = createByteArray(4, [](const MutableByteArray& m) { fillByteArray(m, 0, 4, 9); });
    EXPECT_EQ(bytes(c), (std::vector<unsigned char>{9, 9, 9, 9}));
    // The arguments are offset and length, not start and end: from offset 1, two bytes of {1, 2,
    // 3} are {2, 3}.
    EXPECT_EQ(bytes(cloneByteArray(src, 1, 2)), (std::vector<unsigned char>{2, 3}));
}

TEST(ByteArray, CompareIsUnsignedLexicographicAndShortCircuitsOnIdentity) {
    ByteArray a = byteArrayFromList<Word8>({0x00, 0x7F, 0x80, 0xFF});
    ByteArray b = byteArrayFromList<Word8>({0x00, 0x80, 0x00});
    // The length of 1000 is far beyond the 4 bytes of a. Equal array and equal offset must settle
    // the result before the length matters.
    EXPECT_EQ(compareByteArrays(a, 0, a, 0, 1000), EQ); // same start: nothing read
    // This is the line that tells unsigned from signed order: 0x7F < 0x80 as unsigned bytes, but
    // 127 > -128 as signed ones. The 0xFF against 0x80 case below gives GT either way.
    EXPECT_EQ(compareByteArrays(a, 1, b, 1, 1), LT);
    // Each array has its own offset: a[2] and b[1] are both 0x80.
    EXPECT_EQ(compareByteArrays(a, 2, b, 1, 1), EQ);
    EXPECT_EQ(compareByteArrays(a, 3, b, 1, 1), GT);
    EXPECT_EQ(compareByteArrays(a, 0, b, 0, 0), EQ);
    // A negative length compares like 0: the result is EQ and nothing is read.
    EXPECT_EQ(compareByteArrays(a, 0, b, 0, -3), EQ);
}

TEST(ByteArray, CharactersAreSingleBytes) {
    auto m = newByteArray(2);
    // The code point is cut to its low 8 bits: 0x141 becomes 0x41, which reads back as 'A' below.
    writeCharArray(m, 0, U'\x141');
    writeCharArray(m, 1, U'\xE9');
    EXPECT_EQ(bytes(m), (std::vector<unsigned char>{0x41, 0xE9}));
    // A byte above 0x7F must be widened without its sign, or 0xE9 would come back as 0xFFFFFFE9.
    EXPECT_EQ(readCharArray(m, 1), U'\xE9');
    EXPECT_EQ(indexCharArray(unsafeFreezeByteArray(m), 0), U'A');
}

TEST(ByteArray, CopiesMovesAndNegativeLengths) {
    auto m = newByteArray(8);
    for (int i = 0; i < 8; ++i) writeByteArray<Word8>(m, i, static_cast<Word8>(i));
    // The destination comes first: bytes 0 to 4 go to 2 to 6. A plain forward copy would reread
    // bytes it had just overwritten and give 0, 1, 0, 1, 0, 1, 0, 7.
    moveByteArray(m, 2, m, 0, 5); // overlapping, within one array
    EXPECT_EQ(bytes(m), (std::vector<unsigned char>{0, 1, 0, 1, 2, 3, 4, 7}));

    auto d = newByteArray(4);
    fillByteArray(d, 0, 4, 0xEE);
    // Takes bytes 4 and 5 of m, which hold 2 and 3 after the move. The 0xEE on both sides shows
    // that nothing outside the two bytes is written.
    copyMutableByteArray(d, 1, m, 4, 2);
    EXPECT_EQ(bytes(d), (std::vector<unsigned char>{0xEE, 2, 3, 0xEE}));
    // Negative lengths and counts copy and fill nothing.
    copyMutableByteArray(d, 0, m, 0, -1);
    copyByteArray(d, 0, unsafeFreezeByteArray(m), 0, -8);
    moveByteArray(d, 0, d, 1, -2);
    fillByteArray(d, 0, -4, 0);
    setByteArray<Word32>(d, 0, -1, 0);
    EXPECT_EQ(bytes(d), (std::vector<unsigned char>{0xEE, 2, 3, 0xEE}));

    Word16 out[3] = {0, 0, 0};
    ByteArray src = byteArrayFromList<Word16>({10, 20, 30, 40});
    // Offset and count are in elements here, not bytes: index 1, two elements, gives 20 and 30.
    // out[2] stays 0 because the copy stops there.
    copyByteArrayToPtr(out, src, 1, 2);
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[1], 30);
    EXPECT_EQ(out[2], 0);
    const Word16 in[2] = {7, 8};
    // Thawing counts in bytes, so all four Word16 elements need 8. The copy leaves src as it was.
    auto t = thawByteArray(src, 0, 8);
    // The offset is in elements again: 7 and 8 land at indices 2 and 3.
    copyPtrToMutableByteArray(t, 2, in, 2);
    EXPECT_EQ(readByteArray<Word16>(t, 3), 8);
    unsigned char raw[3] = {0, 0, 0};
    // The Addr form counts bytes. t starts with the bytes 10, 0, 20, 0, so two bytes from offset 1
    // are 0 and 20.
    copyMutableByteArrayToAddr(raw, t, 1, 2);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[1], 20);
}

TEST(ByteArray, SizesResizeAndShrink) {
    auto m = newByteArray(10);
    shrinkMutableByteArray(m, 3);
    EXPECT_EQ(getSizeofMutableByteArray(m), 3);
    shrinkMutableByteArray(m, 7); // not a shrink: ignored
    EXPECT_EQ(sizeofMutableByteArray(m), 3);
    // Index 2 is the last byte inside the shrunken size of 3, so a resize that keeps the contents
    // has to carry it over.
    writeByteArray<Word8>(m, 2, 42);
    // The size is 3 by now, but the allocation still has its 10 bytes. 9 fits, so the same array
    // comes back.
    auto same = resizeMutableByteArray(m, 9); // within the original allocation
    EXPECT_TRUE(sameMutableByteArray(same, m));
    // 4096 does not fit, so a new array is returned and the old contents are copied into it.
    // Callers must go on with the result, not with m.
    auto grown = resizeMutableByteArray(m, 4096);
    EXPECT_FALSE(sameMutableByteArray(grown, m));
    EXPECT_EQ(readByteArray<Word8>(grown, 2), 42);
    EXPECT_EQ(getSizeofMutableByteArray(grown), 4096);
    EXPECT_THROW(newByteArray(-1), std::bad_alloc);
    // bad_array_new_length derives from bad_alloc, so this check is stricter than the one above,
    // which accepts either.
    EXPECT_THROW(newPinnedByteArray(-8), std::bad_array_new_length);
}

TEST(ByteArray, PinningAlignmentAndContents) {
    auto p = newAlignedPinnedByteArray(100, 64);
    EXPECT_TRUE(isMutableByteArrayPinned(p));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mutableByteArrayContents(p)) % 64, 0u);
    EXPECT_FALSE(isByteArrayPinned(unsafeFreezeByteArray(newByteArray(4))));
    EXPECT_TRUE(isByteArrayPinned(unsafeFreezeByteArray(newPinnedByteArray(4))));
    // The 8-byte alignment does not depend on the size: it holds for 3 bytes too.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(newByteArray(3).contents()) % 8, 0u);

    ByteArray a = byteArrayFromList<Word8>({5, 6});
    EXPECT_EQ(withByteArrayContents(a, [](const std::byte* q) { return static_cast<int>(q[1]); }), 6);
    std::shared_ptr<const Word8> fp;
    {
        ByteArray local = byteArrayFromList<Word8>({1, 2, 3});
        fp = byteArrayAsForeignPtr(local);
    }
    EXPECT_EQ(fp.get()[2], 3); // the pointer keeps the array alive
    auto mp = mutableByteArrayAsForeignPtr(p);
    mp.get()[0] = 77;
    // The write through mp shows up in p, so the pointer refers to the array's own storage and not
    // to a copy.
    EXPECT_EQ(readByteArray<Word8>(p, 0), 77);
}

TEST(ByteArray, FoldVisitsWholeElementsOnly) {
    auto m = newByteArray(10);
    for (int i = 0; i < 10; ++i) writeByteArray<Word8>(m, i, 1);
    std::vector<Word32> seen;
    foldrByteArray<Word32>([&](Word32 x, int acc) { seen.push_back(x); return acc + 1; }, 0, unsafeFreezeByteArray(m));
    // 10 bytes hold 10 / 4 = 2 whole Word32 elements. The last 2 bytes are not visited.
    EXPECT_EQ(seen.size(), 2u);
    ByteArray a = byteArrayFromList<Int>({1, 2, 3});
    // The fold combines from the right, so 3 is inserted first, then 2 and 1 each in front. That
    // restores the original order.
    auto list = foldrByteArray<Int>([](Int x, std::vector<Int> acc) { acc.insert(acc.begin(), x); return acc; },
                                   std::vector<Int>{}, a);
    EXPECT_EQ(list, (std::vector<Int>{1, 2, 3}));
}

// The fold is lazy in the rest: a step that takes the rest as a Lazy and does not force it
// ends the fold there, whatever follows.
TEST(ByteArray, RightFoldStopsWhereTheRestIsNotForced) {
    const ByteArray a = byteArrayFromList<Int32>({1, 2, 3, 4, 5});
    int calls = 0;
    // The comma counts the call before the result is computed. For {1, 2, 3, 4, 5} the result is 1
    // + 100 = 101 after two calls. A strict fold would also give 101, so it is the count that
    // shows the early stop.
    auto upToTwo = [&calls](Int32 x, Lazy<int> rest) { return ++calls, x == 2 ? 100 : x + *rest; };
    EXPECT_EQ(foldrByteArray<Int32>(upToTwo, Lazy<int>::ready(0), a), 101);
    EXPECT_EQ(calls, 2);
    calls = 0;
    // The seed may also be a plain value; the step still gets the rest as a Lazy.
    EXPECT_EQ(foldrByteArray<Int32>(upToTwo, 0, a), 101);
    EXPECT_EQ(calls, 2);
    // A step that never looks at the rest is called once.
    calls = 0;
    EXPECT_EQ(foldrByteArray<Int32>([&calls](Int32 x, Lazy<int>) { return ++calls, int(x); }, 0, a), 1);
    EXPECT_EQ(calls, 1);
    // Forced throughout: the strict fold's result; trailing bytes are no element; the empty
    // array gives the seed without a call.
    EXPECT_EQ(foldrByteArray<Int32>([](Int32 x, Lazy<int> r) { return x - *r; }, 10, a), 3 - 10);
    // 1 - (2 - (3 - (4 - (5 - 10)))) is -7. Subtraction makes the nesting visible, which a sum of
    // integers would not.
    EXPECT_EQ(foldrByteArray<Int32>([](Int32 x, int r) { return x - r; }, 10, a), 3 - 10);
    auto m = newByteArray(10);
    fillByteArray(m, 0, 10, 1);
    calls = 0;
    EXPECT_EQ(foldrByteArray<Int32>([&calls](Int32, Lazy<int> r) { return ++calls, 1 + *r; }, 0, unsafeFreezeByteArray(m)), 2);
    EXPECT_EQ(calls, 2);
    // The step would throw if it ran, so getting the seed 7 back proves there was no call. The
    // return type is spelled out because the body has no return to deduce it from.
    EXPECT_EQ(foldrByteArray<Int32>([](Int32, Lazy<int>) -> int { throw std::runtime_error("called"); }, 7, emptyByteArray()), 7);
    // A rest kept past the call still reads the array.
    std::optional<Lazy<int>> kept;
    // Only the first call stores its rest, the one that follows element 1. That call returns 1
    // without forcing it, so the rest is still unevaluated when the fold ends and the temporary
    // array goes out of scope.
    EXPECT_EQ(foldrByteArray<Int32>([&kept](Int32 x, Lazy<int> r) { if (!kept) kept = r; return x == 1 ? 1 : x + *r; }, 0,
                                    byteArrayFromList<Int32>({1, 20, 300})),
              1);
    ASSERT_TRUE(kept);
    // The first star opens the optional, the second forces the Lazy: 20 + (300 + 0) = 320. The
    // step runs again here and reads kept, which therefore has to be still in scope.
    EXPECT_EQ(**kept, 320);
}

TEST(ByteArray, MonoidOfTheRuntimeBoxes) {
    using qz::Data::Array::Byte::append;
    using qz::Data::Array::Byte::concat;
    using qz::Data::Array::Byte::stimes;
    ByteArray a = byteArrayFromList<Word8>({1, 2});
    ByteArray b = byteArrayFromList<Word8>({3});
    EXPECT_EQ(bytes(append(a, b)), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(bytes(concat({a, b, a})), (std::vector<unsigned char>{1, 2, 3, 1, 2}));
    EXPECT_EQ(bytes(stimes(3, b)), (std::vector<unsigned char>{3, 3, 3}));
    EXPECT_EQ(stimes(0, a).object(), emptyByteArray().object());
    EXPECT_EQ(errorOf([&] { stimes(-1, a); }), "Data.Array.Byte.stimes: negative multiplier");
    // 2^62 copies of 2 bytes are 2^63 bytes, one more than the largest Int.
    EXPECT_EQ(errorOf([&] { stimes(Int{1} << 62, a); }), "Data.Array.Byte.stimes: size overflow");
    // Equality goes by contents: the right side is a separately built array.
    EXPECT_TRUE(a == byteArrayFromList<Word8>({1, 2}));
    EXPECT_FALSE(a == b);
}

}  // namespace bytearray_test_cpp
