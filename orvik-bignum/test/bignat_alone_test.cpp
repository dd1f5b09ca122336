// Orvik/Num/BigNat.hpp alone: what its operations raise can be caught by its type, and the
// shared one-limb result of the modular power is named.
#include "Orvik/Num/BigNat.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace bignat_alone_test_cpp {

using namespace qz::Orvik::Num::BigNat;
using Kind = qz::ArithException::Kind;
using qz::Word;

Kind raisedKind(const std::function<void()>& f) {
    try {
        f();
    } catch (const qz::ArithException& e) {
        return e.kind();
    }
    ADD_FAILURE() << "nothing raised";
    return Kind::Denormal;
}

TEST(BigNatAlone, RaisesArithExceptions) {
    const BigNat_u five = bigNatFromWord(5), two = bigNatFromWord(2), zero{};
    EXPECT_EQ(raisedKind([&] { bigNatQuot(five, zero); }), Kind::DivideByZero);
    EXPECT_EQ(raisedKind([&] { bigNatSubUnsafe(two, five); }), Kind::Underflow);
    EXPECT_EQ(raisedKind([&] { bigNatLogBase(bigNatFromWord(1), five); }), Kind::Overflow);
    EXPECT_EQ(raisedKind([&] { bigNatPowModWord(two, five, 0); }), Kind::DivideByZero);
}

TEST(BigNatAlone, PowModSharesItsOneLimbOne) {
    const BigNat_u& one = bigNatPowMod1();
    ASSERT_EQ(bigNatSize(one), 1u);
    EXPECT_EQ(bigNatIndex(one, 0), 1u);
    EXPECT_EQ(&bigNatPowMod1(), &one); // made once

    const BigNat_u m = bigNatFromWordList({1, 1}); // 2^64 + 1: the big-modulus path
    const BigNat_u viaZeroExponent = bigNatPowMod(bigNatFromWord(5), BigNat_u{}, m);
    const BigNat_u viaBaseOne = bigNatPowMod(bigNatFromWord(1), bigNatFromWord(77), m);
    EXPECT_EQ(viaZeroExponent.data(), one.data());
    EXPECT_EQ(viaBaseOne.data(), one.data());
    // A computed 1 is a fresh array of the same value.
    const BigNat_u computed = bigNatPowMod(m, bigNatFromWord(3), bigNatFromWordList({1, 0}));
    EXPECT_EQ(bigNatSize(computed), 1u);
    EXPECT_EQ(bigNatIndex(computed, 0), 1u);
}

} // namespace bignat_alone_test_cpp
