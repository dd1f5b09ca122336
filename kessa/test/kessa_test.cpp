// Kessa cells: allocation, access, the Storable adapter, modification, atomics and views.
#include "Control/Vesk.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Kessa/Unsafe.hpp"
#include "Data/Proxy.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kessa_test_cpp {

using namespace qz;
using namespace qz::Data::Primitive::Kessa;
namespace U = qz::Data::Primitive::Kessa::Unsafe;
namespace BA = qz::Data::Primitive::ByteArray;
namespace St = qz::Foreign::Storable;

TEST(KessaCells, AllocationForms) {
    auto w = newKessa<Word16>(3);
    EXPECT_EQ(w.byteArray().size(), 2);
    EXPECT_FALSE(isPinnedKessa(w));
    auto d = newAlignedPinnedKessa<Double>(1.5);
    EXPECT_TRUE(isPinnedKessa(d));
    EXPECT_EQ(d.byteArray().size(), 8);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(d.contents()) % 8, 0u);
    EXPECT_TRUE(isPinnedKessa(newPinnedKessa<Int>(1)));
    EXPECT_TRUE(isPinnedKessa(rawStorableKessa<Int32>()));
    EXPECT_TRUE(isPinnedKessa(rawAlignedStorableKessa<Double>()));
    EXPECT_EQ(rawKessa<Char>().byteArray().size(), 4);
    EXPECT_EQ(sizeOfKessa(d), 8);
    EXPECT_EQ(alignmentKessa(w), 2);
    EXPECT_EQ(sizeOfKessa_u(w), 2);
    EXPECT_EQ(alignmentKessa_u(d), 8);
}

TEST(KessaCells, DeepEvaluationStopsAtTheCell) {
    static_assert(qz::Control::Vesk::NFData<Kessa<Int>> && qz::Control::Vesk::NFData<Kessa<Double>>);
    auto c = newKessa<Int>(7);
    qz::Control::Vesk::rnf(c);
    EXPECT_EQ(readKessa(qz::Control::Vesk::force(c)), 7);
}

// The rendering of the proxied type at precedence 0, before the rest of the text.
TEST(KessaViews, ShowsTypeRendersTheProxiedType) {
    using qz::Data::Proxy::Proxy;
    struct Case {
        std::function<String(String)> shows;
        const char* text;
    } cases[] = {
        {U::showsType(Proxy<Int>{}), "Int!"},
        {U::showsType(Proxy<std::optional<Int>>{}), "Maybe Int!"},
        {U::showsType(Proxy<std::u32string>{}), "[Char]!"},
        {U::showsType(Proxy<std::function<Bool(Int)>>{}), "Int -> Bool!"},
        {U::showsType(Proxy<std::optional<std::optional<Word8>>>{}), "Maybe (Maybe Word8)!"},
    };
    for (const Case& c : cases) EXPECT_EQ(qz::toUtf8(c.shows(U"!")), c.text);
}

// The cell's type names the package, the module and "Kessa", applied to the element and to
// RealWorld (C++ cells are the input/output ones); its constructor is "'Kessa", of the kind
// of a function from the byte array to the cell.
TEST(KessaCells, TypeRepresentations) {
    namespace T = qz::Data::Typeable;
    namespace KI = qz::Data::Primitive::Kessa::Internal;
    auto shown = [](const T::SomeTypeRep& r) { return qz::toUtf8(T::showTypeRep(r)); };
    const T::SomeTypeRep& r = T::typeOf(newKessa<Int>(1)).some();
    EXPECT_EQ(shown(r), "Kessa Int RealWorld");
    EXPECT_EQ(shown(T::someTypeRep<std::optional<Kessa<Word8>>>()), "Maybe (Kessa Word8 RealWorld)");
    const auto [con, args] = T::splitApps(r);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], T::someTypeRep<Int>());
    EXPECT_EQ(shown(args[1]), "RealWorld");
    EXPECT_FALSE(T::sameTypeRep(r, T::someTypeRep<Kessa<Word>>()));
    struct Case {
        const T::TyCon& con;
        std::vector<T::SomeTypeRep> kindArgs;
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {con, {}, "Kessa", "Type -> Type -> Type"},
        {KI::kessaConTyCon(), {T::someTypeRep<Double>(), args[1]}, "'Kessa",
         "MutableByteArray# RealWorld -> Kessa Double RealWorld"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qz::toUtf8(T::tyConPackage(c.con)), "kessa") << c.name;
        EXPECT_EQ(qz::toUtf8(T::tyConModule(c.con)), "Data.Primitive.Kessa.Internal") << c.name;
        EXPECT_EQ(qz::toUtf8(T::tyConName(c.con)), c.name);
        EXPECT_EQ(T::tyConKindArgs(c.con), static_cast<Int>(c.kindArgs.size())) << c.name;
        EXPECT_EQ(shown(T::mkTrCon(c.con, {})), c.name);
        EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(c.con, c.kindArgs))), c.kind) << c.name;
    }
    EXPECT_TRUE(con == KI::kessaTyCon());
}

TEST(KessaCells, ConstructorRefusesAByteArrayShorterThanOneElement) {
    EXPECT_NO_THROW(Kessa<Int32>(BA::newByteArray(4)));
    EXPECT_NO_THROW(Kessa<Int32>(BA::newByteArray(6)));
    try {
        Kessa<Int>(BA::newByteArray(3));
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.Primitive.Kessa.Internal.Kessa: byte array of 3 bytes is smaller than one element of 8 bytes");
    }
}

TEST(KessaCells, ReadWriteAndStorable) {
    auto c = newKessa<Int32>(7);
    EXPECT_EQ(readKessa(c), 7);
    writeKessa(c, -1);
    EXPECT_EQ(readKessa(c), -1);
    writeKessa(c, 12);
    EXPECT_EQ(readKessa(c), 12);

    std::array<unsigned char, 32> mem{};
    St::pokeElemOff(mem.data(), 3, c);
    Int32 at12;
    std::memcpy(&at12, mem.data() + 12, 4);
    EXPECT_EQ(at12, 12);
    St::pokeByteOff(mem.data(), 3, c);
    Int32 at3;
    std::memcpy(&at3, mem.data() + 3, 4);
    EXPECT_EQ(at3, 12);
    auto p1 = St::peek<Kessa<Int32>>(mem.data() + 12);
    auto p2 = St::peek<Kessa<Int32>>(mem.data() + 12);
    EXPECT_NE(p1.byteArray().object(), p2.byteArray().object());
    EXPECT_TRUE(isPinnedKessa(p1));
    writeKessa(p1, 99);
    EXPECT_EQ(readKessa(p2), 12);
    EXPECT_EQ(St::sizeOf<Kessa<Int32>>(), 4);

    Int32 slot = 0;
    Internal::pokePrim<Int32>(&slot, 44);
    EXPECT_EQ(Internal::peekPrim<Int32>(&slot), 44);
}

TEST(KessaCells, ModificationForms) {
    auto c = newKessa<Int>(3);
    EXPECT_EQ(modifyKessa(c, [](Int x) { return std::pair<Int, Int>(x + 1, x * 2); }), 6);
    EXPECT_EQ(readKessa(c), 4);
    EXPECT_EQ(fetchModifyKessa(c, [](Int x) { return x * 10; }), 4);
    EXPECT_EQ(modifyFetchKessa(c, [](Int x) { return x + 1; }), 41);
    modifyKessa_(c, [](Int x) { return x - 1; });
    modifyKessaM_(c, [](Int x) { return x * 2; });
    EXPECT_EQ(readKessa(c), 80);
    EXPECT_EQ(fetchModifyKessaM(c, [](Int x) { return x + 1; }), 80);
    EXPECT_EQ(modifyFetchKessaM(c, [](Int x) { return x + 1; }), 82);
    EXPECT_EQ(modifyKessaM(c, [](Int x) { return std::pair<Int, bool>(x, true); }), true);
    EXPECT_THROW(modifyKessa_(c, [](Int) -> Int { throw std::runtime_error("no"); }), std::runtime_error);
    EXPECT_EQ(readKessa(c), 82);
}

TEST(KessaCells, SwapCopyAndScopedUse) {
    auto a = newKessa<Int>(1), b = newKessa<Int>(2);
    EXPECT_EQ(swapKessas(a, b), (std::pair<Int, Int>{1, 2}));
    EXPECT_EQ(readKessa(a), 2);
    EXPECT_EQ(readKessa(b), 1);
    EXPECT_EQ(swapKessas(a, a), (std::pair<Int, Int>{2, 2}));
    swapKessas_(a, b);
    EXPECT_EQ(readKessa(a), 1);
    copyKessa(b, a);
    EXPECT_EQ(readKessa(a), 2);
    EXPECT_EQ(readKessa(b), 2);
    copyKessa(a, a);
    EXPECT_EQ(readKessa(a), 2);
    EXPECT_EQ(withKessaST(Int{3}, [](const Kessa<Int>& c) {
                  modifyKessa_(c, [](Int x) { return x + 1; });
                  return readKessa(c);
              }),
              4);
}

TEST(KessaAtomics, SingleOperations) {
    constexpr Int kMax = std::numeric_limits<Int>::max(), kMin = std::numeric_limits<Int>::min();
    auto c = newKessa<Int>(5);
    EXPECT_EQ(casIntKessa(c, 5, 9), 5);
    EXPECT_EQ(atomicReadIntKessa(c), 9);
    EXPECT_EQ(casIntKessa(c, 5, 1), 9);
    EXPECT_EQ(atomicReadIntKessa(c), 9);
    struct Case {
        Int (*op)(const Kessa<Int>&, Int);
        Int start, x, after;
    };
    const Case cases[] = {
        {atomicAddIntKessa, kMax, 1, kMin}, {atomicSubIntKessa, kMin, 1, kMax}, {atomicAndIntKessa, 12, 10, 8},
        {atomicOrIntKessa, 12, 10, 14},     {atomicXorIntKessa, 12, 10, 6},     {atomicNandIntKessa, 10, 12, -9},
    };
    for (const Case& k : cases) {
        atomicWriteIntKessa(c, k.start);
        EXPECT_EQ(k.op(c, k.x), k.start);
        EXPECT_EQ(readKessa(c), k.after);
    }
    atomicWriteIntKessa(c, 1234);
    EXPECT_EQ(atomicNotIntKessa(c), 1234);
    EXPECT_EQ(atomicNotIntKessa(c), ~Int{1234});
    EXPECT_EQ(readKessa(c), 1234);
    EXPECT_EQ(atomicFetchModifyIntKessa(c, [](Int x) { return x + 1; }), 1234);
    EXPECT_EQ(atomicModifyFetchIntKessa(c, [](Int x) { return x + 1; }), 1236);
    EXPECT_EQ(atomicModifyIntKessa(c, [](Int x) { return std::pair<Int, std::string>(x * 2, "done"); }), "done");
    EXPECT_EQ(readKessa(c), 2472);
    // A function that fails leaves the cell unchanged.
    EXPECT_THROW(atomicModifyIntKessa(c, [](Int) -> std::pair<Int, int> { throw std::runtime_error("f"); }), std::runtime_error);
    EXPECT_EQ(readKessa(c), 2472);
}

TEST(KessaAtomics, ConcurrentLoopsLoseNothing) {
    auto c = newKessa<Int>(0);
    std::vector<std::thread> ts;
    for (int t = 0; t < 2; ++t)
        ts.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) atomicModifyIntKessa_(c, [](Int x) { return x + 1; });
        });
    for (int t = 0; t < 2; ++t)
        ts.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) atomicAddIntKessa(c, 1);
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(atomicReadIntKessa(c), 4000);

    // The array-level loop retries from the word its failed swap found.
    auto arr = BA::newByteArray(24);
    BA::setByteArray<Int>(arr, 0, 3, 0);
    Int passes = 0;
    auto extra = Internal::atomicModifyIntArray(arr, 2, [&](Int o) {
        if (passes++ == 0) BA::writeByteArray<Int>(arr, 2, 50); // interference on the first pass
        return std::pair<Int, Int>(o + 1, o);
    });
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(extra, 50);
    EXPECT_EQ(BA::readByteArray<Int>(arr, 2), 51);
    EXPECT_EQ(BA::readByteArray<Int>(arr, 1), 0);
}

TEST(KessaViews, TestedAndUntestedAddresses) {
    auto movable = newKessa<Int>(1);
    bool ran = false;
    EXPECT_EQ(withPtrKessa(movable, [&](Int*) { ran = true; return 0; }), std::nullopt);
    EXPECT_FALSE(ran);
    EXPECT_EQ(U::toPtrKessa(movable), std::nullopt);
    EXPECT_EQ(toForeignPtrKessa(movable), std::nullopt);

    auto pinned = newPinnedKessa<Int>(1);
    auto r = withPtrKessa(pinned, [](Int* p) { *p = 77; return std::string("ok"); });
    EXPECT_EQ(r, std::optional<std::string>("ok"));
    EXPECT_EQ(readKessa(pinned), 77);
    EXPECT_EQ(U::toPtrKessa(pinned), std::optional<Int*>(Internal::unsafeToPtrKessa(pinned)));
    std::shared_ptr<Int> fp;
    {
        auto local = newAlignedPinnedKessa<Int>(5);
        fp = *toForeignPtrKessa(local);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fp.get()) % 8, 0u);
    }
    EXPECT_EQ(*fp, 5); // the foreign pointer keeps the cell alive
    EXPECT_EQ(*U::unsafeToForeignPtrKessa(movable), 1);
    Int out = 0;
    copyKessaToPtr(pinned, &out);
    EXPECT_EQ(out, 77);
}

TEST(KessaViews, FillsAndByteArrayCopies) {
    auto c = newKessa<Int>(5);
    U::setKessa(c, 511);
    EXPECT_EQ(readKessa(c), -1);
    U::zeroKessa(c);
    EXPECT_EQ(readKessa(c), 0);

    auto w = newKessa<Word32>(0xA1B2C3D4);
    auto arr = BA::newByteArray(16);
    BA::fillByteArray(arr, 0, 16, 0);
    U::copyKessaToMutableByteArray(w, arr, 2);
    std::vector<unsigned char> bytes(16);
    std::memcpy(bytes.data(), arr.contents(), 16);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1, 0, 0, 0, 0}));
    auto back = newKessa<Word32>(0);
    U::copyFromByteArrayKessa(BA::unsafeFreezeByteArray(arr), 2, back);
    EXPECT_EQ(readKessa(back), 0xA1B2C3D4u);
    U::copyFromMutableByteArrayKessa(arr, 0, back);
    EXPECT_EQ(readKessa(back), 0u);
    // The cell's own byte array at offset 0 leaves it unchanged.
    U::copyKessaToMutableByteArray(w, w.byteArray(), 0);
    U::copyFromMutableByteArrayKessa(w.byteArray(), 0, w);
    EXPECT_EQ(readKessa(w), 0xA1B2C3D4u);
    EXPECT_TRUE(U::isMutableByteArrayPinned(BA::newPinnedByteArray(1)));
    EXPECT_FALSE(U::isByteArrayPinned(BA::emptyByteArray()));
}

TEST(KessaViews, ScopedStorableCells) {
    auto r = withStorableKessa<Int32>(-5, [](const Kessa<Int32>& c, Int32* p) {
        EXPECT_TRUE(isPinnedKessa(c));
        EXPECT_EQ(*p, -5);
        return readKessa(c) * 2;
    });
    EXPECT_EQ(r, -10);
    withAlignedStorableKessa<Double>(2.5, [](const Kessa<Double>& c, Double* p) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(Double), 0u);
        EXPECT_EQ(readKessa(c), 2.5);
        return 0;
    });
}

}  // namespace kessa_test_cpp
