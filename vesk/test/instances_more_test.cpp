// Instances a user reaches with Control/Vesk.hpp first and the type's own header: every C type
// of the foreign interface (the C library's opaque objects among them), the type-equality
// witnesses with their lifted tables, and Unit's stimes through the Semigroup table for every
// integral multiplier type.
#include "Control/Vesk.hpp"
#include "Data/Type/Equality.hpp"
#include "Foreign/C/Types.hpp"
#include "helpers.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/Exception.hpp"
#include "qz/Semigroup.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace instances_more_test_cpp {

namespace VK = qz::Control::Vesk;
namespace C = qz::Foreign::C::Types;
namespace Eq = qz::Data::Type::Equality;
using qz::Int;
using qz::Lazy;
using qz::Partial;
using qz::Orvik::Num::Integer::Integer;
using qz::Orvik::Num::Natural::Natural;
using vesk_test::Log;

// Throws on any call, so a walk that used the element reduction handed to it would fail the test.
// The parameter is generic, which lets the same object stand in for a reduction of any element
// type.
const auto mustNotRun = [](const auto&) { throw std::logic_error("reduction used"); };

// These checks run at compile time: a C type that loses its instance stops the build instead of
// failing a test.
static_assert(VK::NFData<C::CChar> && VK::NFData<C::CSChar> && VK::NFData<C::CUChar> && VK::NFData<C::CShort> &&
              VK::NFData<C::CUShort> && VK::NFData<C::CInt> && VK::NFData<C::CUInt> && VK::NFData<C::CLong> &&
              VK::NFData<C::CULong> && VK::NFData<C::CLLong> && VK::NFData<C::CULLong> && VK::NFData<C::CPtrdiff> &&
              VK::NFData<C::CSize> && VK::NFData<C::CWchar> && VK::NFData<C::CSigAtomic> && VK::NFData<C::CBool> &&
              VK::NFData<C::CIntPtr> && VK::NFData<C::CUIntPtr> && VK::NFData<C::CIntMax> && VK::NFData<C::CUIntMax> &&
              VK::NFData<C::CClock> && VK::NFData<C::CTime> && VK::NFData<C::CUSeconds> && VK::NFData<C::CSUSeconds> &&
              VK::NFData<C::CFloat> && VK::NFData<C::CDouble> && VK::NFData<C::CFile> && VK::NFData<C::CFpos> &&
              VK::NFData<C::CJmpBuf>);
// A pointer to an opaque object is an instance in its own right, separate from the instance of the
// object it points to.
static_assert(VK::NFData<C::CFile*> && VK::NFData1<qz::PtrF>);

// The witness is checked at three levels: with both types given, with the first fixed through
// Partial, and with neither given. The next line repeats this for HRefl.
static_assert(VK::NFData<Eq::Refl<Int, Int>> && VK::NFData1<Partial<Eq::ReflF, Int>> && VK::NFData2<Eq::ReflF>);
static_assert(VK::NFData<Eq::HRefl<Int, Int>> && VK::NFData1<Partial<Eq::HReflF, Int>> && VK::NFData2<Eq::HReflF>);
// No context: the parameters need no instance of their own.
struct NoInstance {};
// NoInstance has no NFData of its own, so this would stop compiling if the witness tables began to
// ask for one.
static_assert(VK::NFData<Eq::Refl<NoInstance, NoInstance>> && VK::NFData1<Partial<Eq::ReflF, NoInstance>>);
// A witness exists only for one type on both sides.
static_assert(std::is_default_constructible_v<Eq::Refl<Int, qz::Int64>> && !std::is_default_constructible_v<Eq::Refl<Int, qz::Word>>);
// The comparison is part of a static_assert, so equality of two witnesses has to be usable in
// constant expressions.
static_assert(!std::is_default_constructible_v<Eq::HRefl<Int, double>> && Eq::Refl<int, int>{} == Eq::Refl<int, int>{});

// The stream is reduced through its pointer and then as an object. Comparing addresses shows that
// force hands back the same object and not a copy, which matters for types whose contents belong
// to the C library.
TEST(InstancesMore, OpaqueCObjectsAreReducedWithoutBeingRead) {
    C::CFile* f = std::tmpfile();
    // A fatal check is needed here because the following lines dereference f.
    ASSERT_NE(f, nullptr);
    VK::rnf(f);
    VK::rnf(*f);
    EXPECT_EQ(&VK::force(*f), f);
    C::CFpos pos{};
    // fgetpos fills pos from the open stream, so the reduction below gets a position the library
    // really produced.
    ASSERT_EQ(std::fgetpos(f, &pos), 0);
    VK::rnf(pos);
    EXPECT_EQ(&VK::force(pos), &pos);
    std::fclose(f);
    // No setjmp fills this buffer. It is only reduced and passed as vesk's first argument, never
    // jumped to.
    C::CJmpBuf env{};
    VK::rnf(env);
    EXPECT_EQ(VK::vesk(env, 3), 3);
    C::CBool yes = true;
    C::CUSeconds us = 250000;
    C::CSUSeconds sus = -1;
    // The identity function returns what deepApply passes on, so the result shows that the
    // argument arrives unchanged.
    EXPECT_EQ(VK::deepApply([](C::CBool b) { return b; }, yes), true);
    EXPECT_EQ(VK::force(us), 250000u);
    // The negative value must come back with its sign.
    EXPECT_EQ(VK::force(sus), -1);
}

// A type constructor's module, as the type representations give it.
TEST(InstancesMore, ModulesOfTypeRepresentations) {
    namespace TY = qz::Data::Typeable;
    static_assert(VK::NFData<TY::Module>);
    const TY::Module m = TY::tyConModuleOf(TY::typeRepTyCon(TY::someTypeRep<qz::Int>()));
    // The expected name is asked from the same type constructor by a second route, so the test
    // doesn't depend on how the module of Int is called.
    EXPECT_EQ(TY::moduleName(m), TY::tyConModule(TY::typeRepTyCon(TY::someTypeRep<qz::Int>())));
    EXPECT_EQ(VK::force(m), m);
    VK::rnf(m);
}

// The runtime's complex numbers over any part type: the real part, then the imaginary part.
TEST(InstancesMore, ComplexNumbersOfAnyParts) {
    static_assert(VK::NFData<qz::Data::Complex::Complex<double>>);
    // Each part appends its label when it is computed, and the comma operator then yields the
    // number. Reducing the imaginary part first would give "imre".
    std::string order;
    const qz::Data::Complex::Complex<qz::Lazy<int>> z{qz::Lazy<int>([&] { return order += "re", 1; }),
                                                      qz::Lazy<int>([&] { return order += "im", 2; })};
    VK::rnf(z);
    EXPECT_EQ(order, "reim");
}

// Lazy<int> is only a type argument here: no deferred value is created for the witnesses, and
// every lifted form has to return without calling mustNotRun.
TEST(InstancesMore, TypeEqualityWitnessesIgnoreTheirReductions) {
    const Eq::Refl<Lazy<int>, Lazy<int>> refl{};
    const Eq::HRefl<Lazy<int>, Lazy<int>> hrefl{};
    VK::rnf(refl);
    VK::rnf(hrefl);
    VK::liftRnf(mustNotRun, refl);
    VK::liftRnf(mustNotRun, hrefl);
    VK::liftRnf2(mustNotRun, mustNotRun, refl);
    VK::liftRnf2(mustNotRun, mustNotRun, hrefl);
    VK::rnf1(refl);
    VK::rnf2(hrefl);
    // Inside a structure they are reduced in their turn, which forces nothing.
    Log log;
    // The empty braces build the witness. The logged 1 shows that the walk passes over it and
    // still reaches the second component.
    std::pair<Eq::Refl<int, int>, Lazy<int>> p{{}, log.ok(1)};
    VK::rnf(p);
    EXPECT_EQ(log.order, (std::vector<int>{1}));
}

// The multipliers differ in type, and two of them exceed 64 bits, so the operation can't rely on a
// machine integer holding them.
TEST(InstancesMore, UnitStimesTakesEveryIntegralMultiplier) {
    using U = VK::Unit;
    struct Good {
        const char* name;
        // Wrapping each call in a std::function hides the multiplier's type, which lets one array
        // hold Int, unsigned, Integer and Natural rows.
        std::function<U()> run;
    } good[] = {
        {"Int 1", [] { return qz::stimes(Int{1}, U{}); }},
        {"Int 1000", [] { return qz::stimes(Int{1000}, U{}); }},
        {"unsigned 7", [] { return qz::stimes(7u, U{}); }},
        {"Integer 2", [] { return qz::stimes(Integer(2), U{}); }},
        {"Integer 7", [] { return qz::stimes(Integer(7), U{}); }},
        {"Integer beyond 2^64", [] { return qz::stimes(Integer("123456789012345678901234567890"), U{}); }},
        {"Natural 1", [] { return qz::stimes(Natural(1), U{}); }},
        {"Natural 1000", [] { return qz::stimes(Natural(1000), U{}); }},
        {"Natural beyond 2^64", [] { return qz::stimes(Natural("340282366920938463463374607431768211457"), U{}); }},
        {"the table itself", [] { return qz::SemigroupInstance<U>::stimes(Natural(3), U{}); }},
    };
    for (const Good& c : good) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VK::runUnit(c.run()), qz::Unit{});
    }
    struct Bad {
        const char* name;
        std::function<void()> run;
    } bad[] = {
        {"Int 0", [] { qz::stimes(Int{0}, U{}); }},
        {"Int -3", [] { qz::stimes(Int{-3}, U{}); }},
        {"Integer 0", [] { qz::stimes(Integer(0), U{}); }},
        {"Integer -3", [] { qz::stimes(Integer(-3), U{}); }},
        {"Integer below -2^63", [] { qz::stimes(Integer("-123456789012345678901234567890"), U{}); }},
        {"Natural 0", [] { qz::stimes(Natural(0), U{}); }},
    };
    // Zero is as invalid as a negative multiplier, and each row must give the same message
    // whatever its type.
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            // This records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no failure";
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
            EXPECT_TRUE(e.callStack().isEmpty());
        }
    }
}

} // namespace instances_more_test_cpp
