// Integer representation: the three constructors, the canonical form at every boundary,
// construction from machine values, naturals, big naturals, word lists and memory, and the
// conversions back to big naturals and naturals.
#include "integer_oracle.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

namespace integer_repr_test_cpp {

using namespace bignum_test;
using namespace qz::Orvik::Num::Integer;
using qz::ArithException;

namespace {
// The limbs go into the positive big form as given, with no normalising, so tests can build
// canonical values and also forms that integerCheck must reject, such as ip({5}). Limbs run from
// least to most significant: ip({0, 1}) is 2^64.
Integer ip(const Limbs& v) { return Integer::IP(bn(v)); }
// The limbs hold the magnitude and the constructor supplies the sign, so in({0, 1}) is -2^64.
Integer in(const Limbs& v) { return Integer::IN(bn(v)); }
} // namespace

TEST(IntegerRepresentation, ConstructorsAndAccessors) {
    Integer s = IS(-7);
    EXPECT_TRUE(s.isIS());
    EXPECT_EQ(s.con(), Integer::Con::IS);
    EXPECT_EQ(s.smallInt(), -7);
    Integer p = ip({1, 2});
    EXPECT_TRUE(p.isIP());
    EXPECT_EQ(p.con(), Integer::Con::IP);
    EXPECT_EQ(limbs(p.bigNat()), (Limbs{1, 2}));
    Integer n = in({1, 2});
    EXPECT_TRUE(n.isIN());
    EXPECT_EQ(n.con(), Integer::Con::IN);
    // The numeric tag values are part of what is tested, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(Integer::Con::IP), 1);
    EXPECT_EQ(static_cast<int>(Integer::Con::IN), 2);
    // A copy of a big value shares its limbs.
    Integer copy = p;
    // Comparing identity rather than contents matters, because a deep copy would have equal limbs
    // too.
    EXPECT_EQ(copy.bigNat().identity(), p.bigNat().identity());
    EXPECT_TRUE(sameInteger(Integer(), IS(0)));
    EXPECT_TRUE(sameInteger(integerZero(), IS(0)));
    EXPECT_TRUE(sameInteger(integerOne(), IS(1)));
}

TEST(IntegerRepresentation, CanonicalCheck) {
    EXPECT_TRUE(integerCheck(IS(kMinI)));
    EXPECT_TRUE(integerCheck(IS(0)));
    // 2^63 is one more than kMaxI, so it is the smallest positive value that needs the big form.
    EXPECT_TRUE(integerCheck(ip({k2p63})));
    // The negative side starts one later. -2^63 is kMinI and fits the small form, so the first
    // canonical big magnitude is 2^63 + 1, and in({k2p63}) is rejected below.
    EXPECT_TRUE(integerCheck(in({k2p63 + 1})));
    EXPECT_TRUE(integerCheck(in({0, 1})));
    EXPECT_FALSE(integerCheck(ip({5})));
    EXPECT_FALSE(integerCheck(ip({static_cast<Word>(kMaxI)})));
    EXPECT_FALSE(integerCheck(in({k2p63})));
    EXPECT_FALSE(integerCheck(ip({})));
    EXPECT_FALSE(integerCheck(in({})));
    // The shared zero array has no block; the big constructors still build big forms.
    EXPECT_TRUE(Integer::IP(BigNat_u{}).isIP());
    EXPECT_TRUE(IN(qz::Orvik::Num::BigNat::bigNatZero_u()).isIN());
    EXPECT_FALSE(integerCheck(Integer::IP(BigNat_u{})));
    EXPECT_FALSE(integerCheck(Integer::IN(BigNat_u{})));
    // The value 2^64 does need the big form, but a zero top limb still makes the representation
    // non-canonical.
    EXPECT_FALSE(integerCheck(ip({0, 1, 0})));
    EXPECT_EQ(integerCheck_u(ip({5})), 0);
    EXPECT_EQ(integerCheck_u(IS(5)), 1);
}

TEST(IntegerConstruction, FromWords) {
    EXPECT_TRUE(sameInteger(integerFromWord(static_cast<Word>(kMaxI)), IS(kMaxI)));
    EXPECT_TRUE(sameInteger(integerFromWord(k2p63), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerFromWord(kMaxW), ip({kMaxW})));
    EXPECT_TRUE(sameInteger(integerFromWordNeg(0), IS(0)));
    // Negating the word 2^63 lands exactly on kMinI, so the result stays small although 2^63
    // itself has no positive small form.
    EXPECT_TRUE(sameInteger(integerFromWordNeg(k2p63), IS(kMinI)));
    EXPECT_TRUE(sameInteger(integerFromWordNeg(k2p63 + 1), in({k2p63 + 1})));
    // The first argument is a sign flag, not a factor: 5 gives -3 and 0 gives 3.
    EXPECT_TRUE(sameInteger(integerFromWordSign(5, 3), IS(-3)));
    EXPECT_TRUE(sameInteger(integerFromWordSign(0, 3), IS(3)));
    EXPECT_TRUE(sameInteger(integerFromInt(kMinI), IS(kMinI)));
    EXPECT_TRUE(sameInteger(integerFromInt64(-9), IS(-9)));
    EXPECT_TRUE(sameInteger(integerFromWord64(k2p63), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerFromWord64(k2p63 - 1), IS(kMaxI)));
}

TEST(IntegerConstruction, FromMachineIntegersInCpp) {
    EXPECT_TRUE(sameInteger(Integer(-5), IS(-5)));
    EXPECT_TRUE(sameInteger(Integer(kMinI), IS(kMinI)));
    EXPECT_TRUE(sameInteger(Integer(kMaxW), ip({kMaxW})));
    EXPECT_TRUE(sameInteger(Integer(static_cast<unsigned long long>(k2p63)), ip({k2p63})));
    // 4000000000 is above 2^31 - 1, so a conversion that passed through a signed 32-bit value
    // would come out negative.
    EXPECT_TRUE(sameInteger(Integer(4000000000u), IS(4000000000)));
    EXPECT_TRUE(sameInteger(Integer(static_cast<short>(-3)), IS(-3)));
    EXPECT_TRUE(sameInteger(Integer(true), IS(1)));
    EXPECT_TRUE(sameInteger(Integer(Natural::NB(bn({0, 1}))), ip({0, 1})));
    EXPECT_TRUE(sameInteger(Integer(Natural::NS(kMaxW)), ip({kMaxW})));
}

TEST(IntegerConstruction, FromBigNats) {
    EXPECT_TRUE(sameInteger(integerFromBigNat(bn({k2p63})), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerFromBigNat(bn({k2p63 - 1})), IS(kMaxI)));
    EXPECT_TRUE(sameInteger(integerFromBigNat(BigNat_u{}), IS(0)));
    EXPECT_TRUE(sameInteger(integerFromBigNatNeg(bn({k2p63})), IS(kMinI)));
    EXPECT_TRUE(sameInteger(integerFromBigNatNeg(bn({k2p63 + 1})), in({k2p63 + 1})));
    EXPECT_TRUE(sameInteger(integerFromBigNatNeg(BigNat_u{}), IS(0)));
    EXPECT_TRUE(sameInteger(integerFromBigNatSign(1, bn({4})), IS(-4)));
    EXPECT_TRUE(sameInteger(integerFromBigNatSign(0, bn({4, 4})), ip({4, 4})));
    BigNat_u shared = bn({3, 3});
    // {3, 3} is too wide for the small form, so the result must keep the array, and equal
    // identities show that the limbs are shared instead of copied. The negative form can share
    // them too, since the sign lies outside the limbs.
    EXPECT_EQ(integerFromBigNat(shared).bigNat().identity(), shared.identity());
    EXPECT_EQ(integerFromBigNatNeg(shared).bigNat().identity(), shared.identity());
}

TEST(IntegerConstruction, FromWordListsAndNaturals) {
    EXPECT_TRUE(sameInteger(integerFromWordList(true, {}), IS(0)));
    // Zero words at the front add nothing, and a negative flag on a zero magnitude gives plain 0.
    EXPECT_TRUE(sameInteger(integerFromWordList(true, {0, 0}), IS(0)));
    // Word lists run from most to least significant, the reverse of Limbs, so {1, 0} is 2^64 and
    // equals ip({0, 1}).
    EXPECT_TRUE(sameInteger(integerFromWordList(false, {1, 0}), ip({0, 1})));
    EXPECT_TRUE(sameInteger(integerFromWordList(true, {0, k2p63}), IS(kMinI)));
    EXPECT_TRUE(sameInteger(integerFromNatural(Natural::NS(k2p63)), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerFromNatural(Natural::NS(5)), IS(5)));
    EXPECT_TRUE(sameInteger(integerFromNatural(Natural::NB(bn({0, 1}))), ip({0, 1})));
}

TEST(IntegerConstruction, FromMemory) {
    const Word8 bytes[] = {1, 2};
    EXPECT_TRUE(sameInteger(integerFromAddr(0, bytes, 1), IS(0)));
    // The last argument picks the byte order. With 1 the first byte is the most significant, 1 *
    // 256 + 2 = 258; with 0 it is the least significant, 2 * 256 + 1 = 513.
    EXPECT_TRUE(sameInteger(integerFromAddr(2, bytes, 1), IS(258)));
    EXPECT_TRUE(sameInteger(integerFromAddr(2, bytes, 0), IS(513)));
    const Word8 big[] = {0x80, 0, 0, 0, 0, 0, 0, 0};
    // The top bit of the first byte is set, yet the bytes are a magnitude, so the result is +2^63
    // and not kMinI.
    EXPECT_TRUE(sameInteger(integerFromAddr(8, big, 1), ip({k2p63})));
    // The third argument is an offset: one byte is read from index 1, which holds 2.
    EXPECT_TRUE(sameInteger(integerFromByteArray(1, bytes, 1, 0), IS(2)));
}

TEST(IntegerConversion, ToBigNatsAndNaturals) {
    // The magnitude of kMinI is 2^63, which no Int can hold, so it cannot be reached by negating
    // the signed value.
    auto [s1, m1] = integerToBigNatSign(IS(kMinI));
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(limbs(m1), (Limbs{k2p63}));
    auto [s2, m2] = integerToBigNatSign(IS(0));
    EXPECT_EQ(s2, 0);
    EXPECT_TRUE(m2.empty());
    auto [s3, m3] = integerToBigNatSign(in({1, 1}));
    EXPECT_EQ(s3, 1);
    EXPECT_EQ(limbs(m3), (Limbs{1, 1}));
    auto [s4, m4] = integerToBigNatSign(IS(9));
    EXPECT_EQ(s4, 0);
    EXPECT_EQ(limbs(m4), (Limbs{9}));

    EXPECT_TRUE(integerToBigNatClamp(IS(-1)).empty());
    EXPECT_TRUE(integerToBigNatClamp(in({0, 1})).empty());
    EXPECT_EQ(limbs(integerToBigNatClamp(IS(6))), (Limbs{6}));
    EXPECT_EQ(limbs(integerToBigNatClamp(ip({0, 1}))), (Limbs{0, 1}));

    // The three conversions differ on negative input: integerToNatural drops the sign,
    // integerToNaturalClamp gives 0, and integerToNaturalThrow raises ArithException.
    EXPECT_TRUE(sameNatural(integerToNatural(IS(-5)), Natural::NS(5)));
    EXPECT_TRUE(sameNatural(integerToNatural(IS(kMinI)), Natural::NS(k2p63)));
    EXPECT_TRUE(sameNatural(integerToNatural(in({0, 1})), Natural::NB(bn({0, 1}))));
    EXPECT_TRUE(sameNatural(integerToNaturalClamp(IS(-5)), Natural::NS(0)));
    EXPECT_TRUE(sameNatural(integerToNaturalClamp(in({0, 1})), Natural::NS(0)));
    EXPECT_TRUE(sameNatural(integerToNaturalClamp(ip({0, 1})), Natural::NB(bn({0, 1}))));
    EXPECT_TRUE(sameNatural(integerToNaturalThrow(IS(0)), Natural::NS(0)));
    // The small form of a Natural reaches 2^64 - 1, but that of an Integer stops at 2^63 - 1. So
    // 2^63 is big as an Integer and must become small here.
    EXPECT_TRUE(sameNatural(integerToNaturalThrow(ip({k2p63})), Natural::NS(k2p63)));
    EXPECT_THROW(integerToNaturalThrow(IS(-5)), ArithException);
    EXPECT_THROW(integerToNaturalThrow(in({0, 1})), ArithException);
}

TEST(IntegerConversion, Predicates) {
    EXPECT_EQ(integerIsNegative_u(IS(-1)), 1);
    EXPECT_EQ(integerIsNegative_u(in({0, 1})), 1);
    EXPECT_EQ(integerIsNegative_u(IS(0)), 0);
    EXPECT_FALSE(integerIsNegative(ip({0, 1})));
    EXPECT_TRUE(integerIsZero(IS(0)));
    EXPECT_FALSE(integerIsZero(IS(1)));
    EXPECT_TRUE(integerIsOne(IS(1)));
    // The low limb is 1 but the value is 2^64 + 1, so looking at the low limb alone would give the
    // wrong answer.
    EXPECT_FALSE(integerIsOne(ip({1, 1})));
}

TEST(IntegerConversion, ToMachineValuesWrap) {
    EXPECT_EQ(integerToWord(IS(-1)), kMaxW);
    EXPECT_EQ(integerToInt(ip({5, 1})), 5);
    EXPECT_EQ(integerToInt(ip({k2p63})), kMinI);
    // Conversion works modulo 2^64 in two's complement: -(2^64 + 1) is congruent to -1, which is
    // kMaxW as a word.
    EXPECT_EQ(integerToWord(in({1, 1})), kMaxW);
    // -(2^63 + 1) modulo 2^64 is 2^63 - 1, so a negative value wraps to the largest positive Int.
    EXPECT_EQ(integerToInt64(in({k2p63 + 1})), kMaxI);
    EXPECT_EQ(integerToWord64(IS(kMinI)), k2p63);
    EXPECT_EQ(integerToInt(IS(kMinI)), kMinI);
}

}  // namespace integer_repr_test_cpp
