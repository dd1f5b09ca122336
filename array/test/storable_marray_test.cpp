// Storable arrays through the generic mutable-array operations, with Data/Array/Storable.hpp as
// the only header of the library: the runtime library's element types and one of the user's,
// how new arrays are filled, the foreign pointer the array keeps and memory it wraps.
#include "Data/Array/Storable.hpp"
#include "qz/Exception.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace storable_marray_test_cpp {

using namespace qz;
namespace AB = qz::Data::Array::Base;
namespace AS = qz::Data::Array::Storable;
namespace FP = qz::Foreign::ForeignPtr;
namespace FS = qz::Foreign::Storable;

namespace {

// Three bytes, unaligned, stored in an order of its own (blue first), counting the offsets it is
// stored at; `undefined` stands for a value whose evaluation fails, which happens when it is
// stored.
struct Rgb {
    Word8 r, g, b;
    bool undefined = false;
    friend bool operator==(const Rgb& x, const Rgb& y) { return x.r == y.r && x.g == y.g && x.b == y.b; }
};
std::vector<Int> rgbPokes;

// An element type that asks for more alignment than the allocator gives by default.
struct alignas(64) Block {
    Int64 v;
};

} // namespace

} // namespace storable_marray_test_cpp

template <>
struct qz::Foreign::Storable::StorableInstance<storable_marray_test_cpp::Rgb>
    : StorableDefaults<storable_marray_test_cpp::Rgb> {
    using T = storable_marray_test_cpp::Rgb;
    static constexpr Int sizeOf() { return 3; }
    static constexpr Int alignment() { return 1; }
    static T peekElemOff(const void* p, Int i) {
        const auto* q = static_cast<const Word8*>(p) + 3 * i;
        return T{q[2], q[1], q[0]};
    }
    static void pokeElemOff(void* p, Int i, const T& x) {
        if (x.undefined) qz::error("Rgb: undefined");
        storable_marray_test_cpp::rgbPokes.push_back(i);
        auto* q = static_cast<Word8*>(p) + 3 * i;
        q[0] = x.b;
        q[1] = x.g;
        q[2] = x.r;
    }
};
template <>
struct qz::Foreign::Storable::StorableInstance<storable_marray_test_cpp::Block>
    : StorableDefaults<storable_marray_test_cpp::Block> {
    using T = storable_marray_test_cpp::Block;
    static constexpr Int sizeOf() { return 64; }
    static constexpr Int alignment() { return 64; }
    static T peekElemOff(const void* p, Int i) {
        T x{};
        std::memcpy(&x.v, static_cast<const char*>(p) + 64 * i, 8);
        return x;
    }
    static void pokeElemOff(void* p, Int i, const T& x) { std::memcpy(static_cast<char*>(p) + 64 * i, &x.v, 8); }
};

namespace storable_marray_test_cpp {

using AS::StorableArray;

static_assert(AB::MArray<StorableArray<Int, Int32>, IOm>);
static_assert(AB::MArray<StorableArray<Int, Double>, IOm>);
static_assert(AB::MArray<StorableArray<std::pair<Int, Int>, Word8>, IOm>);
static_assert(AB::MArray<StorableArray<Char, Rgb>, IOm>);

namespace {

template <class E>
std::vector<unsigned char> bytesOf(const StorableArray<Int, E>& a, std::size_t n) {
    std::vector<unsigned char> out(n);
    AS::withStorableArray(a, [&](E* p) { std::memcpy(out.data(), p, n); });
    return out;
}

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErrorCall& e) {
        return e.message();
    }
    return "<no error>";
}

} // namespace

TEST(StorableMArray, GenericOperationsOnRuntimeElementTypes) {
    auto a = AB::newListArray<StorableArray<Int, Int32>>({-1, 2}, std::vector<Int32>{5, -6, 7, 8, 9});
    EXPECT_EQ(AB::getBounds(a), (AB::Bounds<Int>{-1, 2}));
    EXPECT_EQ(AB::getNumElements(a), 4);
    EXPECT_EQ(AB::getElems(a), (std::vector<Int32>{5, -6, 7, 8}));
    AB::writeArray(a, 0, Int32{60});
    AB::modifyArray(a, 2, [](Int32 x) { return x * 2; });
    EXPECT_EQ(AB::readArray(a, 0), 60);
    EXPECT_EQ(AB::getAssocs(a), (std::vector<std::pair<Int, Int32>>{{-1, 5}, {0, 60}, {1, 7}, {2, 16}}));
    EXPECT_EQ(errorOf([&] { AB::readArray(a, 3); }), "Ix{Int}.index: Index (3) out of range ((-1,2))");

    // Native representation, one element after another: (0, 3) of 7 is sixteen bytes.
    auto s = AB::newArray<StorableArray<Int, Int32>>({0, 3}, 7);
    EXPECT_EQ(AB::getNumElements(s), 4);
    const std::vector<unsigned char> sevens = {7, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(bytesOf(s, 16), sevens);

    auto d = AB::newGenArray<StorableArray<Int, Double>>({1, 3}, [](Int i) { return 0.5 * double(i); });
    EXPECT_EQ(AB::getElems(d), (std::vector<Double>{0.5, 1.0, 1.5}));
    auto m = AB::mapArray([](Double x) { return Int32(x * 4); }, d);
    EXPECT_EQ(AB::getElems(m), (std::vector<Int32>{2, 4, 6}));

    auto t = AB::newArray<StorableArray<std::pair<Int, Int>, Word8>>({{0, 0}, {1, 2}}, 1);
    EXPECT_EQ(AB::getNumElements(t), 6);
    AB::writeArray(t, std::pair<Int, Int>{1, 0}, Word8{9});
    EXPECT_EQ(AB::getElems(t), (std::vector<Word8>{1, 1, 1, 9, 1, 1}));
}

// newArray stores the value at offsets 0 .. n-1 in that order; with no elements it stores
// nothing, so a value whose evaluation fails is never evaluated. newArray_ and unsafeNewArray_
// store nothing.
TEST(StorableMArray, FillingFollowsTheStorableInstance) {
    using A = StorableArray<Char, Rgb>;
    rgbPokes.clear();
    A a = AB::newArray<A>({U'a', U'd'}, Rgb{1, 2, 3});
    EXPECT_EQ(rgbPokes, (std::vector<Int>{0, 1, 2, 3}));
    const std::vector<unsigned char> rgb = {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1};
    std::vector<unsigned char> raw(12);
    AS::withStorableArray(a, [&](Rgb* p) { std::memcpy(raw.data(), p, 12); });
    EXPECT_EQ(raw, rgb);
    EXPECT_EQ(AB::readArray(a, U'c'), (Rgb{1, 2, 3}));

    rgbPokes.clear();
    A e = AB::newArray<A>({U'b', U'a'}, Rgb{0, 0, 0, true});
    EXPECT_EQ(AB::getNumElements(e), 0);
    EXPECT_TRUE(rgbPokes.empty());
    EXPECT_EQ(errorOf([] { AB::newArray<A>({U'a', U'a'}, Rgb{0, 0, 0, true}); }), "Rgb: undefined");

    rgbPokes.clear();
    A u = AB::newArray_<A>({U'a', U'c'});
    A v = AB::unsafeNewArray_<A>({U'a', U'b'});
    EXPECT_TRUE(rgbPokes.empty());
    EXPECT_EQ(AB::getNumElements(u), 3);
    EXPECT_EQ(AB::getNumElements(v), 2);
    AB::writeArray(u, U'b', Rgb{7, 8, 9});
    EXPECT_EQ(rgbPokes, (std::vector<Int>{1}));
    EXPECT_EQ(AB::readArray(u, U'b'), (Rgb{7, 8, 9}));

    // A list shorter than the bounds: the rest as newArray_ left it.
    rgbPokes.clear();
    A l = AB::newListArray<A>({U'a', U'c'}, std::vector<Rgb>{{1, 1, 1}, {2, 2, 2}});
    EXPECT_EQ(rgbPokes, (std::vector<Int>{0, 1}));
    EXPECT_EQ(AB::getNumElements(l), 3);
}

// The unchecked methods work on 0-based offsets at address + offset * sizeOf.
TEST(StorableMArray, UnsafeAccessAtComputedAddresses) {
    auto a = AB::newArray<StorableArray<Int, Int32>>({10, 14}, 0);
    AB::unsafeWrite(a, 4, Int32{44});
    AS::withStorableArray(a, [](Int32* p) {
        EXPECT_EQ(FS::peekElemOff<Int32>(p, 4), 44);
        FS::pokeElemOff<Int32>(p, 1, -11);
    });
    EXPECT_EQ(AB::unsafeRead(a, 1), -11);
    EXPECT_EQ(AB::readArray(a, 11), -11);
    EXPECT_EQ(AB::readArray(a, 14), 44);
}

// withStorableArray lends the address of offset 0 and answers what the action gives; an action
// that gives an action has it run, once.
TEST(StorableMArray, WithStorableArrayLendsElementZero) {
    auto a = AB::newListArray<StorableArray<Int, Int32>>({1, 3}, std::vector<Int32>{1, 2, 3});
    EXPECT_EQ(AS::withStorableArray(a, [&](Int32* p) { return p == a.address(); }), true);
    EXPECT_EQ(AS::withStorableArray(a, [](Int32* p) { return p[0] * 100 + p[2]; }), 103);
    int runs = 0;
    Int32 got = AS::withStorableArray(a, [&](Int32* p) {
        return IO<Int32>([&runs, p] {
            ++runs;
            p[1] = 20;
            return p[1];
        });
    });
    EXPECT_EQ(got, 20);
    EXPECT_EQ(runs, 1);
    AS::touchStorableArray(a);
    EXPECT_EQ(AB::readArray(a, 2), 20);
}

// An array over memory the caller has: nothing copied, both sides see each other's writes, and
// the count is the bounds' range size, 0 for (5, 1).
TEST(StorableMArray, ArrayOverTheCallersForeignPointer) {
    FP::ForeignPtr<Int32> fp = FP::mallocForeignPtrArray<Int32>(10);
    FP::withForeignPtr(fp, [](Int32* p) { for (Int k = 0; k < 10; ++k) FS::pokeElemOff<Int32>(p, k, Int32(k)); });
    auto a = AS::unsafeForeignPtrToStorableArray<Int, Int32>(fp, {0, 9});
    EXPECT_EQ(a.address(), fp.get());
    EXPECT_EQ(AB::getNumElements(a), 10);
    EXPECT_EQ(AB::getElems(a), (std::vector<Int32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    AB::writeArray(a, 3, Int32{42});
    EXPECT_EQ(FS::peekElemOff<Int32>(fp.get(), 3), 42);
    FS::pokeElemOff<Int32>(fp.get(), 9, -5);
    EXPECT_EQ(AB::readArray(a, 9), -5);

    auto e = AS::unsafeForeignPtrToStorableArray<Int, Int32>(fp, {5, 1});
    EXPECT_EQ(AB::getNumElements(e), 0);
    EXPECT_EQ(AB::getBounds(e), (AB::Bounds<Int>{5, 1}));
    EXPECT_TRUE(AB::getElems(e).empty());
}

namespace {
std::vector<void*> finalised;
void recordFinalised(void* p) { finalised.push_back(p); }

template <class E>
void checkFinaliserList(const E& x, std::size_t align) {
    SCOPED_TRACE(align);
    finalised.clear();
    void* address = nullptr;
    {
        auto a = AB::newArray<StorableArray<Int, E>>({0, 2}, x);
        address = a.address();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(address) % align, 0u);
        // The array's own memory carries an empty finaliser list that takes new entries.
        FP::addForeignPtrFinalizer(&recordFinalised, a.foreignPtr());
        auto copy = a;
        EXPECT_TRUE(finalised.empty());
    }
    EXPECT_EQ(finalised, std::vector<void*>{address});
}
} // namespace

TEST(StorableMArray, OwnMemoryTakesFinalisers) {
    checkFinaliserList(Int32{1}, alignof(Int32));
    checkFinaliserList(Block{5}, 64);
}

} // namespace storable_marray_test_cpp
