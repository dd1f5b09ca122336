// The C fill, copy and compare kernels and the fill entry points.
#include "Data/Primitive/Internal/Operations.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "primitive_memops.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace kernels_test_cpp {

using namespace qz;

namespace {

// 24 is a multiple of every width used here (1, 2, 4 and 8), so the guard does not shift the
// elements off their alignment. It leaves room for three 8-byte elements on each side.
constexpr int kGuard = 24;
// No pattern in these tests contains the byte 0xC5, so an element byte left unwritten cannot pass
// for a written one. A new pattern has to keep to this.
constexpr unsigned char kCanary = 0xC5;

// Runs a fill of `count` elements of `width` bytes at element offset 1 in a buffer full of
// canaries; checks the elements hold `pattern` and every other byte is untouched.
void checkFill(int width, std::size_t count, const std::vector<unsigned char>& pattern,
               const std::function<void(void*, ptrdiff_t, size_t)>& fill) {
    // The extra two elements are the one skipped by offset 1 and one behind the fill. For width 8
    // and count 17 that is 24 + 19 * 8 + 24 = 200 bytes.
    std::vector<unsigned char> buf(kGuard + (count + 2) * width + kGuard, kCanary);
    unsigned char* base = buf.data() + kGuard;
    // Offset 1 makes the kernel scale by the element width: an offset taken as bytes would start
    // too early for every width but 1.
    fill(base, 1, count);
    for (std::size_t i = 0; i < buf.size(); ++i) {
        // The half-open byte range of the fill. Width 8 and count 17 give 32 to 168; for count 0
        // it is empty and every byte must still be the canary.
        std::size_t lo = kGuard + width, hi = lo + count * width;
        if (i >= lo && i < hi) {
            // The pattern must have at least width bytes. A failed ASSERT leaves checkFill but not
            // the calling test, so the remaining fills still run.
            ASSERT_EQ(buf[i], pattern[(i - lo) % width]) << "width " << width << " count " << count << " byte " << i;
        } else {
            ASSERT_EQ(buf[i], kCanary) << "width " << width << " count " << count << " wrote outside at " << i;
        }
    }
}

// Takes the bytes in the machine's own order, as the kernels store them. memcpy also keeps a NaN's
// bits as they are; T must be trivially copyable.
template <class T>
std::vector<unsigned char> bytesOf(T x) {
    std::vector<unsigned char> v(sizeof(T));
    std::memcpy(v.data(), &x, sizeof(T));
    return v;
}

} // namespace

TEST(Kernels, EveryWidthWritesExactlyItsElementsForCountsUpTo17) {
    for (std::size_t n = 0; n <= 17; ++n) {
        // The value is wider than a byte on purpose: 0x1AB must be stored as its low 8 bits, 0xAB.
        checkFill(1, n, bytesOf<Word8>(0xAB), [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Word8(p, o, c, 0x1AB); });
        checkFill(2, n, bytesOf<Word16>(0x1234), [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Word16(p, o, c, 0x1234); });
        checkFill(4, n, bytesOf<Word32>(0x89ABCDEF), [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Word32(p, o, c, 0x89ABCDEF); });
        checkFill(8, n, bytesOf<Word64>(0x0102030405060708), [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Word64(p, o, c, 0x0102030405060708); });
        checkFill(8, n, bytesOf<Word64>(~Word64{0} - 5), [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Word(p, o, c, ~Word64{0} - 5); });
        checkFill(4, n, bytesOf<Char>(0x1F600), [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Char(p, o, c, 0x1F600); });
        checkFill(4, n, bytesOf<float>(1.5f), [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Float(p, o, c, 1.5f); });
        checkFill(8, n, bytesOf<double>(-2.25), [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Double(p, o, c, -2.25); });
        void* addr = reinterpret_cast<void*>(std::uintptr_t{0xDEADBEEF1234});
        // The address is just a bit pattern to store and must not be dereferenced.
        checkFill(8, n, bytesOf<void*>(addr), [addr](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Ptr(p, o, c, addr); });
        // The zero shortcut: every zero value becomes one byte fill of the exact length.
        checkFill(2, n, bytesOf<Word16>(0), [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Word16(p, o, c, 0); });
        checkFill(8, n, bytesOf<double>(0.0), [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Double(p, o, c, 0.0); });
        checkFill(4, n, bytesOf<Word32>(0), [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Word32(p, o, c, 0); });
    }
}

TEST(Kernels, FloatingFillsKeepExactBitPatterns) {
    double negZero = -0.0;
    double nan = std::bit_cast<double>(Word64{0x7FF8DEADBEEF0001});
    float fnan = std::bit_cast<float>(Word32{0xFFC00123});
    for (std::size_t n : {1, 2, 3, 5, 8}) {
        // -0.0 == 0.0 is true, so a zero shortcut that compares values would lose the sign. The
        // bits have to decide: the last byte is 0x80 on a little-endian machine.
        checkFill(8, n, {0, 0, 0, 0, 0, 0, 0, 0x80}, [&](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Double(p, o, c, negZero); });
        checkFill(8, n, bytesOf(nan), [&](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Double(p, o, c, nan); });
        checkFill(4, n, bytesOf(fnan), [&](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Float(p, o, c, fnan); });
        checkFill(4, n, {0, 0, 0, 0x80}, [&](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Float(p, o, c, -0.0f); });
    }
}

TEST(Kernels, SixteenBitFillUsesOnlyTheLowBits) {
    // 0x10000 is not zero as passed, but its low 16 bits are, so the elements must come out as
    // zeros.
    checkFill(2, 13, {0, 0}, [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Word16(p, o, c, 0x10000); });
    checkFill(2, 13, {0x34, 0x12}, [](void* p, ptrdiff_t o, size_t c) { qzprimitive_memset_Word16(p, o, c, 0xABCD1234); });
}

TEST(Kernels, CopyMoveAndCompare) {
    std::array<unsigned char, 10> a{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The arguments are destination, its offset, source, its offset and the byte count. Bytes 1 to
    // 6 move to 3 to 8 in the same array, so the ranges overlap.
    qzprimitive_memmove(a.data(), 3, a.data(), 1, 6);
    EXPECT_EQ(a, (std::array<unsigned char, 10>{0, 1, 2, 1, 2, 3, 4, 5, 6, 9}));
    std::array<unsigned char, 4> d{};
    qzprimitive_memcpy(d.data(), 1, a.data(), 7, 3);
    EXPECT_EQ(d, (std::array<unsigned char, 4>{0, 5, 6, 9}));

    unsigned char x[] = {1, 0x80, 3}, y[] = {1, 0x7F, 3};
    EXPECT_GT(qzprimitive_memcmp(x, y, 3), 0); // unsigned bytes
    // From offset 1, y has 0x7F and x has 0x80, so the first byte decides as unsigned and the
    // result is negative.
    EXPECT_LT(qzprimitive_memcmp_offset(y, 1, x, 1, 2), 0);
    EXPECT_EQ(qzprimitive_memcmp_offset(x, 0, y, 1, 0), 0);
    EXPECT_EQ(qzprimitive_memcmp_offset(x, 2, y, 2, 1), 0);
}

TEST(Operations, SetEntryPointsStoreSignedBitsAndIgnoreNonPositiveCounts) {
    using namespace qz::Data::Primitive::Internal::Operations;
    using qz::Data::Primitive::ByteArray::newByteArray;
    auto a = newByteArray(16);
    std::memset(a.contents(), 0x11, 16);
    // Offsets and counts are in elements: Int8 at 2 fills bytes 2 to 4, while the Int32 at 2 below
    // fills bytes 8 to 11. -1 is all one bits at each width.
    setInt8Array(a, 2, 3, Int8{-1});
    setInt32Array(a, 2, 1, Int32{-1});
    setWord16Array(a, 0, -4, Word16{0xFFFF}); // negative count: nothing
    setDoubleArray(a, 1, 0, 3.0);             // zero count: nothing
    std::array<unsigned char, 16> want{0x11, 0x11, 0xFF, 0xFF, 0xFF, 0x11, 0x11, 0x11,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0x11, 0x11, 0x11, 0x11};
    EXPECT_EQ(std::memcmp(a.contents(), want.data(), 16), 0);

    std::array<Word64, 3> raw{1, 1, 1};
    // Offset 1 and count 2 fill raw[1] and raw[2], leaving raw[0] for the next call.
    setWordOffAddr(raw.data(), 1, 2, 7);
    setWideCharOffAddr(raw.data(), 0, 1, U'\x10FFFF');
    EXPECT_EQ(raw[0], 0x10FFFFu); // the low four bytes only
    EXPECT_EQ(raw[1], 7u);
    EXPECT_EQ(raw[2], 7u);
    // The shim must return the array's own address, not that of a copy.
    EXPECT_EQ(mutableByteArrayContentsShim(a), a.contents());
}

}  // namespace kernels_test_cpp
