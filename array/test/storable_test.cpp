// Arrays over memory that can be lent to foreign code.
#include "Data/Array/Storable.hpp"
#include "Foreign/Storable.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace storable_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;
using namespace qz::Data::Array::Storable;

namespace {
// The 64-byte alignment also makes `sizeof(Wide)` 64, so elements laid end to end all stay
// aligned. `x` is the only data; the rest is padding.
struct alignas(64) Wide {
    Int32 x;
    friend bool operator==(const Wide&, const Wide&) = default;
};
} // namespace

} // namespace storable_test_cpp

template <>
struct qz::Foreign::Storable::StorableInstance<storable_test_cpp::Wide>
    : StorableDefaults<storable_test_cpp::Wide> {
    static constexpr Int sizeOf() { return 64; }
    static constexpr Int alignment() { return 64; }
    // Copies just the four bytes of `x`, so padding is never read: offset 2 starts at byte 128.
    static storable_test_cpp::Wide peekElemOff(const void* p, Int i) {
        storable_test_cpp::Wide w{};
        std::memcpy(&w.x, static_cast<const char*>(p) + 64 * i, 4);
        return w;
    }
    static void pokeElemOff(void* p, Int i, const storable_test_cpp::Wide& w) {
        std::memcpy(static_cast<char*>(p) + 64 * i, &w.x, 4);
    }
};

namespace storable_test_cpp {

TEST(Storable, NewArrayLaysElementsOutWithoutPadding) {
    auto a = newArray<StorableArray<Int, Int32>>({0, 3}, 7);
    EXPECT_EQ(getNumElements(a), 4);
    Int32 raw[4];
    // Four elements of four bytes each: any gap between them would put something other than a 7 in
    // `raw`.
    withStorableArray(a, [&](Int32* p) { std::memcpy(raw, p, 16); });
    for (Int32 v : raw) EXPECT_EQ(v, 7);
    auto e = newArray<StorableArray<Int, Int32>>({1, 0}, 1);
    EXPECT_EQ(getNumElements(e), 0);
    EXPECT_TRUE(getElems(e).empty());
    auto z = newArray_<StorableArray<Int, double>>({0, 63});
    for (double d : getElems(z)) ASSERT_EQ(d, 0.0);
}

TEST(Storable, MemoryIsAlignedForTheElementType) {
    // One allocation could land on a multiple of 64 by chance, so eight are tried, each with its
    // own value.
    for (int k = 0; k < 8; ++k) {
        auto a = newArray<StorableArray<Int, Wide>>({0, 2}, Wide{k});
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.address()) % 64, 0u);
        EXPECT_EQ(readArray(a, 2), Wide{k});
    }
}

TEST(Storable, ByteSizeIsChecked) {
    // 2^61 + 1 elements of 8 bytes come to 2^64 + 8, which would wrap to 8 in 64 bits. The extra
    // parentheses keep the macro from splitting its argument at the template's commas.
    EXPECT_THROW((newArray_<StorableArray<Int, Int64>>({0, Int{1} << 61})), ErrorCall);
    try {
        // Bounds from 1 make the count exactly 2^58, and 64 times that is 2^64, just past 64 bits.
        newArray_<StorableArray<Int, Wide>>({1, Int{1} << 58});
        FAIL();
    } catch (const ErrorCall& err) {
        EXPECT_EQ(err.message(), "Data.Array.Base.safe_scale: Overflow; scale: 64, n: 288230376151711744");
    }
}

TEST(Storable, ForeignMemorySharedBothWays) {
    // The memory comes from `new[]`, so the pointer needs the array deleter; the default one would
    // call plain `delete`.
    std::shared_ptr<Int32> mem(new Int32[10](), std::default_delete<Int32[]>());
    auto a = unsafeForeignPtrToStorableArray<Int, Int32>(mem, {0, 9});
    EXPECT_EQ(getNumElements(a), 10);
    writeArray(a, 3, Int32{42});
    EXPECT_EQ(mem.get()[3], 42);
    mem.get()[9] = -5;
    EXPECT_EQ(readArray(a, 9), -5);
    EXPECT_THROW(readArray(a, 10), ErrorCall);
    auto empty = unsafeForeignPtrToStorableArray<Int, Int32>(mem, {5, 1});
    EXPECT_EQ(getNumElements(empty), 0);
    auto b = newArray<StorableArray<Int, Int32>>({1, 3}, 0);
    // The pointer counts from 0 while the indices start at 1: `p[2]` is index 3, and index 2 keeps
    // its initial 0.
    withStorableArray(b, [](Int32* p) { p[0] = 11; p[2] = 33; });
    touchStorableArray(b);
    EXPECT_EQ(getElems(b), (std::vector<Int32>{11, 0, 33}));
}

} // namespace storable_test_cpp
