// Cells made through Storable alone: the Storable allocators and scoped forms take an element
// type with no Prim instance, allocate exactly its Storable size (aligned to its Storable
// alignment), and the views that need no Prim work on such a cell. Also unI.
#include "Data/Primitive/Kessa/Unsafe.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace storable_cells_test_cpp {

// Three bytes, no padding, no Prim instance.
struct RGB {
    unsigned char r, g, b;
};
// Four bytes wanting a 64-byte boundary, more than any default allocation gives.
struct Wide {
    qz::Int32 v;
};

}  // namespace storable_cells_test_cpp

template <>
struct qz::Foreign::Storable::StorableInstance<storable_cells_test_cpp::RGB>
    : qz::Foreign::Storable::StorableDefaults<storable_cells_test_cpp::RGB> {
    using T = storable_cells_test_cpp::RGB;
    static constexpr qz::Int sizeOf() noexcept { return 3; }
    static constexpr qz::Int alignment() noexcept { return 1; }
    static T peekElemOff(const void* p, qz::Int i) {
        const auto* b = static_cast<const unsigned char*>(p) + 3 * i;
        return T{b[0], b[1], b[2]};
    }
    static void pokeElemOff(void* p, qz::Int i, const T& x) {
        auto* b = static_cast<unsigned char*>(p) + 3 * i;
        b[0] = x.r;
        b[1] = x.g;
        b[2] = x.b;
    }
};
template <>
struct qz::Foreign::Storable::StorableInstance<storable_cells_test_cpp::Wide>
    : qz::Foreign::Storable::StorableDefaults<storable_cells_test_cpp::Wide> {
    using T = storable_cells_test_cpp::Wide;
    static constexpr qz::Int sizeOf() noexcept { return 4; }
    static constexpr qz::Int alignment() noexcept { return 64; }
    static T peekElemOff(const void* p, qz::Int i) {
        T x;
        std::memcpy(&x.v, static_cast<const char*>(p) + 4 * i, 4);
        return x;
    }
    static void pokeElemOff(void* p, qz::Int i, const T& x) { std::memcpy(static_cast<char*>(p) + 4 * i, &x.v, 4); }
};

namespace storable_cells_test_cpp {

using namespace qz;
using namespace qz::Data::Primitive::Kessa;
namespace KI = qz::Data::Primitive::Kessa::Internal;
namespace U = qz::Data::Primitive::Kessa::Unsafe;

static_assert(!qz::Data::Primitive::Types::Prim<RGB> && !qz::Data::Primitive::Types::Prim<Wide>);

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(StorableCells, RawAllocatorsTakeTheStorableSizeAndAlignment) {
    auto c = rawStorableKessa<RGB>();
    EXPECT_TRUE(isPinnedKessa(c));
    EXPECT_EQ(c.byteArray().size(), 3);
    auto a = rawAlignedStorableKessa<Wide>();
    EXPECT_TRUE(isPinnedKessa(a));
    EXPECT_EQ(a.byteArray().size(), 4);
    EXPECT_EQ(addr(KI::unsafeToPtrKessa(a)) % 64, 0u);
    // A type with both instances gets its Storable size too.
    EXPECT_EQ(rawStorableKessa<Int16>().byteArray().size(), 2);
    EXPECT_EQ(rawAlignedStorableKessa<Double>().byteArray().size(), 8);
}

TEST(StorableCells, ScopedFormsPokeTheElementAndGiveTheResult) {
    const void* where = nullptr;
    int sum = withStorableKessa<RGB>(RGB{1, 2, 3}, [&](const Kessa<RGB>& k, RGB* p) {
        EXPECT_TRUE(isPinnedKessa(k));
        EXPECT_EQ(k.byteArray().size(), 3);
        EXPECT_EQ(static_cast<void*>(p), static_cast<void*>(k.contents()));
        where = p;
        const auto* b = reinterpret_cast<const unsigned char*>(k.contents());
        EXPECT_EQ(b[0], 1);
        EXPECT_EQ(b[1], 2);
        EXPECT_EQ(b[2], 3);
        return p->r + p->g + p->b;
    });
    EXPECT_EQ(sum, 6);
    EXPECT_NE(where, nullptr);

    Int32 seen = withAlignedStorableKessa<Wide>(Wide{-7}, [](const Kessa<Wide>& k, Wide* p) {
        EXPECT_EQ(addr(p) % 64, 0u);
        EXPECT_EQ(k.byteArray().size(), 4);
        return qz::Foreign::Storable::peek<Wide>(p).v;
    });
    EXPECT_EQ(seen, -7);
}

TEST(StorableCells, ScopedFormsInAPrimitiveMonad) {
    auto look = [](const Kessa<RGB>& k, RGB* p) {
        return IO<int>([k, p] { return isPinnedKessa(k) && k.byteArray().size() == 3 ? p->r * 100 + p->g * 10 + p->b : -1; });
    };
    IO<int> act = withStorableKessa<IOm, RGB>(RGB{4, 5, 6}, look);
    EXPECT_EQ(act(), 456);
    EXPECT_EQ(act(), 456);
    EXPECT_TRUE(runST(withAlignedStorableKessa<STm, Wide>(Wide{9}, [](const Kessa<Wide>&, Wide* p) {
        return ST<bool>{[p] { return addr(p) % 64 == 0 && p->v == 9; }};
    })));
}

TEST(StorableCells, ViewsThatNeedNoPrim) {
    auto k = rawStorableKessa<RGB>();
    auto r = KI::runWithPokedPtr(k, RGB{7, 8, 9}, [](const Kessa<RGB>& c, RGB* p) { return c.contents() == reinterpret_cast<std::byte*>(p); });
    EXPECT_TRUE(r);
    EXPECT_EQ(U::toPtrKessa(k), std::optional<RGB*>(KI::unsafeToPtrKessa(k)));
    auto fp = toForeignPtrKessa(k);
    ASSERT_TRUE(fp.has_value());
    EXPECT_EQ((*fp)->g, 8);
    EXPECT_EQ(U::unsafeToForeignPtrKessa(k)->b, 9);
    // A cell made over a byte array of the Storable size.
    Kessa<RGB> over(k.byteArray());
    EXPECT_EQ(KI::unsafeToPtrKessa(over)->r, 7);
}

TEST(StorableCells, UnIGivesTheUnboxedValue) {
    static_assert(std::is_same_v<decltype(KI::unI(Int{0})), Int>);
    static_assert(KI::unI(Int{-3}) == -3);
    for (Int x : {Int{0}, Int{1}, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()}) EXPECT_EQ(KI::unI(x), x);
}

}  // namespace storable_cells_test_cpp
