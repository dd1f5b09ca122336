// Casts keep the element count they were made with while checked access stays inside the
// storage; the byte-array copies beneath the copying freezes and thaws.
#include "Data/Array/Base.hpp"
#include "Data/Array/IO/Internals.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace audit_mends_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;
using namespace qz::Data::Array::IO::Internals;
using qz_test::errorOf;

TEST(AuditMends, CastSTUArrayKeepsTheCount) {
    auto bytes = newListArray<STUArray<Int, Word8>>({0, 7}, {1, 2, 3, 4, 5, 6, 7, 8});
    // The cast makes no copy: the later writes through either array show up in the other.
    auto wide = castSTUArray<Word64>(bytes);
    EXPECT_EQ(getNumElements(wide), 8);
    EXPECT_EQ(getBounds(wide), (Bounds<Int>{0, 7}));
    // Byte 0 holds 1 and becomes the lowest byte of the word, so the expected value presumes a
    // little-endian machine.
    EXPECT_EQ(readArray(wide, 0), 0x0807060504030201u);
    // The count still counts bytes; only one 64-bit element lies in the storage, and the
    // checked operations stop there.
    EXPECT_EQ(errorOf([&] { readArray(wide, 1); }), "Error in array index; 1 not in range [0..1)");
    // Index 7 lies inside the bounds (0,7), so it is the storage limit that refuses it: 8 bytes /
    // 8 bytes per element = 1 reachable element.
    EXPECT_EQ(errorOf([&] { writeArray(wide, 7, Word64{0}); }), "Error in array index; 7 not in range [0..1)");
    EXPECT_EQ(getElems(wide), (std::vector<Word64>{0x0807060504030201u}));
    Int seen = 0;
    // Traversals follow the reachable elements too, so the callback runs once and not eight times.
    mapMArrayM_([&](Word64) { return ++seen; }, wide);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(foldlMArrayM_([](Int z, Word64) { return z + 1; }, Int{0}, wide), 1);

    // Overwrites all eight bytes at once: the low byte becomes 0xFF and the other seven become 0.
    writeArray(wide, 0, Word64{0xFF});
    auto back = castSTUArray<Word8>(wide);
    EXPECT_TRUE(back == bytes);
    EXPECT_EQ(getNumElements(back), 8);
    EXPECT_EQ(getElems(bytes), (std::vector<Word8>{0xFF, 0, 0, 0, 0, 0, 0, 0}));
    // Byte 1 covers bits 8 to 15 of the word, so 0x11 lands above the 0xFF already in byte 0 and
    // gives 0x11FF.
    writeArray(back, 1, Word8{0x11});
    EXPECT_EQ(readArray(wide, 0), 0x11FFu);
}

TEST(AuditMends, CastCountsAcrossElementTypes) {
    // (count kept, elements reachable) for casts to narrower, wider and packed types.
    auto three = newArray_<STUArray<Int, Word8>>({0, 2});     // 3 bytes
    // Each element is eight bytes with the 7 in its lowest one, which the byte view below relies
    // on.
    auto two = newArray<STUArray<Int, Word64>>({0, 1}, 7);    // 16 bytes
    auto flags = newArray<STUArray<Int, bool>>({0, 99}, true); // 16 bytes
    // Bool storage is reached in whole 64-bit words, and three bytes do not fill one, so no
    // element can be read although the count says 3.
    EXPECT_EQ(getNumElements(castSTUArray<bool>(three)), 3);
    EXPECT_TRUE(getElems(castSTUArray<bool>(three)).empty());
    EXPECT_EQ(getNumElements(castSTUArray<Word32>(three)), 3);
    EXPECT_TRUE(getElems(castSTUArray<Word32>(three)).empty());
    // Here the count is the tighter limit: 16 bytes are present, but the kept count of 2 ends the
    // listing after the first two bytes of the first 7.
    EXPECT_EQ(getNumElements(castSTUArray<Word8>(two)), 2);
    EXPECT_EQ(getElems(castSTUArray<Word8>(two)), (std::vector<Word8>{7, 0}));
    // 100 bits round up to two 64-bit words, so 16 bytes are reachable under a count of 100. The
    // fill with true sets the unused bits as well, hence 0xFF in the last bytes.
    EXPECT_EQ(getNumElements(castSTUArray<Word8>(flags)), 100);
    EXPECT_EQ(getElems(castSTUArray<Word8>(flags)), std::vector<Word8>(16, 0xFF));
    EXPECT_EQ(errorOf([&] { readArray(castSTUArray<Word8>(flags), 16); }),
              "Error in array index; 16 not in range [0..16)");
}

TEST(AuditMends, CastIOUArrayKeepsTheCount) {
    auto a = newArray<IOUArray<Int, Word8>>({0, 7}, 1);
    // Eight bytes hold two 32-bit elements, so offsets 0 and 1 work and 2 is the first one
    // refused.
    auto w = castIOUArray<Word32>(a);
    EXPECT_EQ(getNumElements(w), 8);
    EXPECT_EQ(getBounds(w), (Bounds<Int>{0, 7}));
    EXPECT_EQ(readArray(w, 0), 0x01010101u);
    EXPECT_EQ(readArray(w, 1), 0x01010101u);
    EXPECT_EQ(errorOf([&] { readArray(w, 2); }), "Error in array index; 2 not in range [0..2)");
    EXPECT_EQ(errorOf([&] { writeArray(w, 7, Word32{0}); }), "Error in array index; 7 not in range [0..2)");
    EXPECT_EQ(getElems(w).size(), 2u);
    // Element 1 covers bytes 4 to 7, lowest byte first, so they read back as 1, 2, 3, 4 while
    // bytes 0 to 3 keep their 1s.
    writeArray(w, 1, Word32{0x04030201});
    auto back = castIOUArray<Word8>(w);
    EXPECT_TRUE(back == a);
    EXPECT_EQ(getNumElements(back), 8);
    EXPECT_EQ(getElems(a), (std::vector<Word8>{1, 1, 1, 1, 1, 2, 3, 4}));
}

TEST(AuditMends, MemcpyFreezeAndThawCopyFromTheFirstPayloadByte) {
    auto src = newListArray<STUArray<Int, Word8>>({0, 3}, {1, 2, 3, 4});
    auto dst = newArray<STUArray<Int, Word8>>({0, 5}, 9);
    // The destination comes first, as in std::memcpy, and the result is the address of its first
    // payload byte. Bytes 3 to 5 keep the 9.
    void* r = memcpy_freeze(*dst.storage(), *src.storage(), std::size_t{3});
    EXPECT_EQ(r, static_cast<void*>(dst.bytes()));
    EXPECT_EQ(getElems(dst), (std::vector<Word8>{1, 2, 3, 9, 9, 9}));

    const UArray<Int, Word8> frozen = listArray<UArray<Int, Word8>>({0, 1}, {7, 8});
    r = memcpy_thaw(*dst.storage(), *frozen.storage(), std::size_t{2});
    EXPECT_EQ(r, static_cast<void*>(dst.bytes()));
    EXPECT_EQ(getElems(dst), (std::vector<Word8>{7, 8, 3, 9, 9, 9}));

    // Nothing is copied for a count of 0, and a count past either byte array is refused
    // before anything is copied.
    EXPECT_EQ(memcpy_thaw(*dst.storage(), *frozen.storage(), std::size_t{0}), static_cast<void*>(dst.bytes()));
    // Five bytes would fit the six of dst, but src has four; the next call swaps the two so that
    // the destination is the one too small.
    EXPECT_THROW(memcpy_freeze(*dst.storage(), *src.storage(), std::size_t{5}), ErrorCall);
    EXPECT_THROW(memcpy_freeze(*src.storage(), *dst.storage(), std::size_t{5}), ErrorCall);
    EXPECT_THROW(memcpy_thaw(*dst.storage(), *frozen.storage(), std::size_t{3}), ErrorCall);
    EXPECT_EQ(getElems(dst), (std::vector<Word8>{7, 8, 3, 9, 9, 9}));
    EXPECT_EQ(getElems(src), (std::vector<Word8>{1, 2, 3, 4}));
}

TEST(AuditMends, ByteCopyFreezeAndThawCopyTheWholeStorage) {
    // Three Bools occupy one 64-bit word, so the byte comparisons below also cover the 61 bits
    // that belong to no element.
    auto flags = newArray<STUArray<Int, bool>>({0, 2}, true);
    auto f = freezeSTUArray(flags);
    EXPECT_EQ(f.byteSize(), 8);
    EXPECT_NE(f.storage(), flags.storage());
    EXPECT_EQ(std::memcmp(f.bytes(), flags.bytes(), 8), 0);
    // Writing to the source after the freeze shows that the frozen array has its own bytes; the
    // write to t below does the same for the thaw.
    writeArray(flags, 0, false);
    EXPECT_TRUE(f[0]);
    auto t = thawSTUArray(f);
    EXPECT_EQ(t.byteSize(), 8);
    EXPECT_EQ(std::memcmp(t.bytes(), f.bytes(), 8), 0);
    writeArray(t, 1, false);
    EXPECT_TRUE(f[1]);
    EXPECT_EQ(numElements(freezeSTUArray(newArray_<STUArray<Int, Word8>>({1, 0}))), 0);
}

} // namespace audit_mends_test_cpp
