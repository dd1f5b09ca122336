// Integer comparison, addition, subtraction, negation, and/or, right shift, logarithms,
// multiplication, both division families, modular powers and inverses, gcd, lcm, extended
// gcd, sign and absolute value: the boundaries between the machine-int form and the big
// forms, the sign rules, and the exceptions.
#include "integer_oracle.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>


namespace integer_arith_test_cpp {

using namespace bignum_test;
using namespace qz::Orvik::Num::Integer;
using qz::EQ;
using qz::GT;
using qz::LT;

namespace {

// Limbs run from least to most significant, so ip({5, 1}) is 2^64 + 5 and ip({k2p63}) is 2^63, the
// first positive value past kMaxI.
Integer ip(const Limbs& v) { return Integer::IP(bn(v)); }
// The limbs give the magnitude and the sign comes from the constructor: in({0, 1}) is -2^64 and
// in({k2p63 + 1}) is one below kMinI.
Integer in(const Limbs& v) { return Integer::IN(bn(v)); }
// Takes decimal text, for values too long to write as an integer literal.
Integer z(const char* decimal) { return intOf(Z::ofStr(decimal)); }


} // namespace

TEST(IntegerComparison, OrderAcrossConstructors) {
    struct Case {
        Integer a, b;
        // The order of a relative to b. Each operator and named comparison below is checked
        // against this one value, so a new row needs no other expectation.
        qz::Ordering want;
    };
    // Between two negative big values the larger magnitude is the smaller number: in({0, 1}) is
    // -2^64 and is greater than in({1, 1}), -2^64 - 1. Between positive ones the top limb decides,
    // so {0, 2} beats {5, 1} although its low limb is smaller. Rows of mixed form sit right at the
    // edge, such as kMaxI against 2^63 and kMinI against -2^63 - 1.
    const Case cases[] = {
        {in({0, 1}), in({1, 1}), GT}, {in({1, 1}), in({0, 1}), LT},  {in({0, 1}), IS(kMinI), LT},
        {IS(kMaxI), ip({k2p63}), LT}, {ip({0, 2}), ip({5, 1}), GT},  {IS(-3), IS(2), LT},
        {IS(4), IS(4), EQ},           {ip({1, 1}), ip({1, 1}), EQ},  {in({9}), in({9}), EQ},
        {ip({k2p63}), in({0, 1}), GT}, {IS(kMinI), in({k2p63 + 1}), GT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.a) + " vs " + toString(c.b));
        EXPECT_EQ(integerCompare(c.a, c.b), c.want);
        EXPECT_EQ(integerEq(c.a, c.b), c.want == EQ);
        // The forms ending in _u answer with 0 or 1 instead of a bool, hence the numeric
        // expectations.
        EXPECT_EQ(integerNe_u(c.a, c.b), c.want == EQ ? 0 : 1);
        EXPECT_EQ(integerLt_u(c.a, c.b), c.want == LT ? 1 : 0);
        EXPECT_EQ(integerLe(c.a, c.b), c.want != GT);
        EXPECT_EQ(integerGt(c.a, c.b), c.want == GT);
        EXPECT_EQ(integerGe_u(c.a, c.b), c.want != LT ? 1 : 0);
        EXPECT_EQ(c.a < c.b, c.want == LT);
        EXPECT_EQ(c.a == c.b, c.want == EQ);
        EXPECT_EQ(c.a != c.b, c.want != EQ);
    }
    // Two equal values in separate objects, so that the addresses below show which argument a tie
    // returns.
    Integer a = ip({1, 2}), b = ip({1, 2});
    // On a tie max gives its second argument and min its first, both by reference. std::max would
    // give the first, so swapping it in would fail here.
    EXPECT_EQ(&max(a, b), &b);
    EXPECT_EQ(&min(a, b), &a);
    EXPECT_EQ(&max(IS(1), b), &b);
}

TEST(IntegerAddition, OverflowIntoTheBigForms) {
    // The sum is -2^64, whose low 64 bits are all zero: a wrapped machine addition would yield 0,
    // so the carry has to reach a second limb.
    EXPECT_TRUE(sameInteger(integerAdd(IS(kMinI), IS(kMinI)), in({0, 1})));
    // 2^63 fits one limb but not a signed machine int, so the result is big with a single limb.
    EXPECT_TRUE(sameInteger(integerAdd(IS(kMaxI), IS(1)), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerAdd(IS(kMinI), IS(-1)), in({k2p63 + 1})));
    EXPECT_TRUE(sameInteger(integerAdd(IS(kMaxI), IS(kMaxI)), ip({kMaxW - 1})));
    // Results must also shrink back: 2^63 - 1 is kMaxI and is expected in the machine-int form,
    // whichever side the big operand is on.
    EXPECT_TRUE(sameInteger(integerAdd(ip({k2p63}), IS(-1)), IS(kMaxI)));
    EXPECT_TRUE(sameInteger(integerAdd(IS(-1), ip({k2p63})), IS(kMaxI)));
    // The negative edge lies one step further out than the positive one: -(2^63 + 1) + 1 is kMinI,
    // which still fits a machine int.
    EXPECT_TRUE(sameInteger(integerAdd(in({k2p63 + 1}), IS(1)), IS(kMinI)));
    EXPECT_TRUE(sameInteger(integerAdd(ip({0, 1}), in({0, 1})), IS(0)));
    // The high limbs cancel, 2^64 + 5 - 2^64, and leave a value small enough for the machine-int
    // form.
    EXPECT_TRUE(sameInteger(integerAdd(ip({5, 1}), in({0, 1})), IS(5)));
    EXPECT_TRUE(sameInteger(integerAdd(in({5, 1}), ip({0, 1})), IS(-5)));
    // -(2^64 - 1) - 2^63 is -(2^64 + 2^63 - 1), which splits into low limb 2^63 - 1 and high limb
    // 1.
    EXPECT_TRUE(sameInteger(integerAdd(in({kMaxW}), IS(kMinI)), in({k2p63 - 1, 1})));
    Integer big = ip({7, 7});
    // Adding zero has to hand back the operand's own limbs, not an equal copy, so identities are
    // compared and not values.
    EXPECT_EQ(integerAdd(big, IS(0)).bigNat().identity(), big.bigNat().identity());
    EXPECT_EQ(integerAdd(IS(0), big).bigNat().identity(), big.bigNat().identity());
}

TEST(IntegerSubtraction, OverflowIntoTheBigForms) {
    // 2^63 has no signed machine form, so subtraction can't be done by negating the second operand
    // as a machine int and adding.
    EXPECT_TRUE(sameInteger(integerSub(IS(0), IS(kMinI)), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerSub(IS(kMinI), IS(1)), in({k2p63 + 1})));
    // The widest distance between two machine ints is 2^64 - 1, which still fits a single limb.
    EXPECT_TRUE(sameInteger(integerSub(IS(kMaxI), IS(kMinI)), ip({kMaxW})));
    EXPECT_TRUE(sameInteger(integerSub(IS(kMinI), IS(kMaxI)), in({kMaxW})));
    Integer big = ip({3, 3});
    // The second operand is built separately, so the zero must come from comparing limbs and not
    // from both sides being one object.
    EXPECT_TRUE(sameInteger(integerSub(big, ip({3, 3})), IS(0)));
    EXPECT_TRUE(sameInteger(integerSub(in({3, 3}), in({3, 3})), IS(0)));
    EXPECT_EQ(integerSub(big, IS(0)).bigNat().identity(), big.bigNat().identity());
    // 0 - 2^63 is exactly kMinI, so a big operand gives a machine-int result.
    EXPECT_TRUE(sameInteger(integerSub(IS(0), ip({k2p63})), IS(kMinI)));
    // -2 + 2^63 + 1 is kMaxI, the last value that fits; starting from -1 on the next line gives
    // 2^63 and has to stay big.
    EXPECT_TRUE(sameInteger(integerSub(IS(-2), in({k2p63 + 1})), IS(kMaxI)));
    EXPECT_TRUE(sameInteger(integerSub(IS(-1), in({k2p63 + 1})), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerSub(ip({k2p63}), IS(1)), IS(kMaxI)));
    EXPECT_TRUE(sameInteger(integerSub(in({k2p63 + 1}), IS(-1)), IS(kMinI)));
    EXPECT_TRUE(sameInteger(integerSub(ip({0, 1}), in({0, 1})), ip({0, 2})));
    EXPECT_TRUE(sameInteger(integerSub(in({0, 1}), ip({0, 1})), in({0, 2})));
}

TEST(IntegerNegation, MinIntAndSharing) {
    EXPECT_TRUE(sameInteger(integerNegate(IS(kMinI)), ip({k2p63})));
    // Flipping the sign alone isn't enough for this magnitude: -2^63 fits a machine int, so the
    // result must leave the big form. From 2^63 + 1 upwards, as in the last check of this test, it
    // stays big.
    EXPECT_TRUE(sameInteger(integerNegate(ip({k2p63})), IS(kMinI)));
    EXPECT_TRUE(sameInteger(integerNegate(IS(kMaxI)), IS(-kMaxI)));
    EXPECT_TRUE(sameInteger(integerNegate(IS(0)), IS(0)));
    Integer m = in({4, 4});
    Integer p = integerNegate(m);
    EXPECT_TRUE(p.isIP());
    // Negating a big value changes only its sign; both numbers go on sharing one magnitude.
    EXPECT_EQ(p.bigNat().identity(), m.bigNat().identity());
    EXPECT_TRUE(sameInteger(-p, m));
    EXPECT_TRUE(sameInteger(integerNegate(ip({k2p63 + 1})), in({k2p63 + 1})));
}

TEST(IntegerMultiplication, SmallProductsLeaveTheMachineRange) {
    // 3037000499 is the largest integer whose square fits a signed 64-bit int. The square of
    // 3037000500 is 9223372037000250000, just above kMaxI at 9223372036854775807, while the next
    // line's square stays below it.
    EXPECT_TRUE(sameInteger(integerMul(IS(3037000500), IS(3037000500)), ip({9223372037000250000ull})));
    EXPECT_TRUE(sameInteger(integerMul(IS(3037000499), IS(3037000499)), IS(9223372030926249001)));
    EXPECT_TRUE(sameInteger(integerMul(IS(-3037000500), IS(3037000500)), in({9223372037000250000ull})));
    // (2^63 - 1)^2 is 2^126 - 2^64 + 1, so the low limb is 1 and the high limb 2^62 - 1.
    EXPECT_TRUE(sameInteger(integerMul(IS(kMaxI), IS(kMaxI)), ip({1, 0x3FFFFFFFFFFFFFFFull})));
    EXPECT_TRUE(sameInteger(integerMul(IS(kMinI), IS(1)), IS(kMinI)));
    EXPECT_TRUE(sameInteger(integerMul(IS(1), IS(kMinI)), IS(kMinI)));
    // Multiplying kMinI by -1 overflows a machine int, so a shortcut for -1 has to produce 2^63 in
    // the big form, in either operand order.
    EXPECT_TRUE(sameInteger(integerMul(IS(kMinI), IS(-1)), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerMul(IS(-1), IS(kMinI)), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerMul(IS(kMinI), IS(kMinI)), ip({0, Word(1) << 62})));
    // The same magnitude lands on different sides of the edge: 2^62 * 2 is 2^63 and needs the big
    // form, but -2^62 * 2 is kMinI and doesn't.
    EXPECT_TRUE(sameInteger(integerMul(IS(Int(1) << 62), IS(2)), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerMul(IS(-(Int(1) << 62)), IS(2)), IS(kMinI)));
    EXPECT_TRUE(sameInteger(integerMul(IS(kMinI), IS(2)), in({0, 1})));
    // 2^63 * (2^63 - 1) is 2^126 - 2^63; the borrow leaves 2^63 in the low limb and 2^62 - 1 in
    // the high one.
    EXPECT_TRUE(sameInteger(integerMul(IS(kMinI), IS(kMaxI)), in({k2p63, 0x3FFFFFFFFFFFFFFFull})));
}

TEST(IntegerMultiplication, BigOperandsAndShortcuts) {
    Integer big = ip({5, 5});
    EXPECT_TRUE(sameInteger(integerMul(IS(0), big), IS(0)));
    EXPECT_TRUE(sameInteger(integerMul(big, IS(0)), IS(0)));
    // A factor of 1 returns the other operand with its limbs shared; a factor of -1 below is
    // checked by value only.
    EXPECT_EQ(integerMul(big, IS(1)).bigNat().identity(), big.bigNat().identity());
    EXPECT_EQ(integerMul(IS(1), big).bigNat().identity(), big.bigNat().identity());
    EXPECT_TRUE(sameInteger(integerMul(big, IS(-1)), in({5, 5})));
    EXPECT_TRUE(sameInteger(integerMul(IS(-1), in({5, 5})), big));
    EXPECT_TRUE(sameInteger(integerMul(ip({k2p63}), IS(kMinI)), in({0, Word(1) << 62})));
    // (2^63 + 1) * 2 is 2^64 + 2, and the two negative signs cancel.
    EXPECT_TRUE(sameInteger(integerMul(in({k2p63 + 1}), IS(-2)), ip({2, 1})));
    EXPECT_TRUE(sameInteger(integerMul(IS(3), in({0, 1})), in({0, 3})));
    EXPECT_TRUE(sameInteger(integerMul(in({0, 1}), in({0, 1})), ip({0, 0, 1})));
    EXPECT_TRUE(sameInteger(integerMul(ip({0, 1}), in({0, 1})), in({0, 0, 1})));
    EXPECT_TRUE(sameInteger(integerSqr(IS(kMinI)), ip({0, Word(1) << 62})));
}

TEST(IntegerDivision, SignRulesOfBothFamilies) {
    struct Case {
        // quot and rem round toward zero, so rem takes the sign of n; div and mod round down, so a
        // nonzero mod takes the sign of d. For 7 and -2 that gives -3 rest 1 against -4 rest -1.
        // The families agree when the signs match or the division is exact.
        Int n, d, quot, rem, div, mod;
    };
    const Case cases[] = {
        {7, 2, 3, 1, 3, 1},      {7, -2, -3, 1, -4, -1}, {-7, 2, -3, -1, -4, 1},
        {-7, -2, 3, -1, 3, -1},  {6, 3, 2, 0, 2, 0},     {-6, 3, -2, 0, -2, 0},
        {0, -5, 0, 0, 0, 0},     {1, 5, 0, 1, 0, 1},     {-1, 5, 0, -1, -1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " / " + std::to_string(c.d));
        auto [q, r] = integerQuotRem(IS(c.n), IS(c.d));
        EXPECT_TRUE(sameInteger(q, IS(c.quot)));
        EXPECT_TRUE(sameInteger(r, IS(c.rem)));
        EXPECT_TRUE(sameInteger(integerQuot(IS(c.n), IS(c.d)), IS(c.quot)));
        EXPECT_TRUE(sameInteger(integerRem(IS(c.n), IS(c.d)), IS(c.rem)));
        EXPECT_TRUE(sameInteger(IS(c.n) / IS(c.d), IS(c.quot)));
        EXPECT_TRUE(sameInteger(IS(c.n) % IS(c.d), IS(c.rem)));
        auto [dq, dm] = integerDivMod(IS(c.n), IS(c.d));
        EXPECT_TRUE(sameInteger(dq, IS(c.div)));
        EXPECT_TRUE(sameInteger(dm, IS(c.mod)));
        EXPECT_TRUE(sameInteger(integerDiv(IS(c.n), IS(c.d)), IS(c.div)));
        EXPECT_TRUE(sameInteger(integerMod(IS(c.n), IS(c.d)), IS(c.mod)));
    }
    // The same rules with big operands in every sign combination.
    const Integer n = z("100000000000000000000007"), d = z("100000000000000000002");
    // 999 * d is 99900000000000000001998, which leaves 99999999999999998009, less than d. The
    // signs change neither magnitude of the truncated result.
    const char* quot = "999";
    for (int sn : {1, -1})
        for (int sd : {1, -1}) {
            Integer nn = sn > 0 ? n : -n, dd = sd > 0 ? d : -d;
            auto [q, r] = integerQuotRem(nn, dd);
            Integer absQ = z(quot);
            EXPECT_TRUE(sameInteger(q, sn * sd > 0 ? absQ : -absQ));
            EXPECT_TRUE(sameInteger(r, sn > 0 ? z("99999999999999998009") : z("-99999999999999998009")));
            auto [fq, fm] = integerDivMod(nn, dd);
            // The floored pair isn't written out but held to its definition: quotient times
            // divisor plus modulus gives the dividend.
            EXPECT_TRUE(sameInteger(integerAdd(integerMul(fq, dd), fm), nn));
            // Since the remainder isn't zero, the modulus isn't either and must carry the
            // divisor's sign.
            EXPECT_EQ(integerIsNegative(fm), sd < 0);
        }
}

TEST(IntegerDivision, MinIntAndMixedForms) {
    // The quotient 2^63 doesn't fit a machine int, and the C++ built-in division is undefined for
    // these operands, so this pair can't go straight to it.
    auto [q1, r1] = integerQuotRem(IS(kMinI), IS(-1));
    EXPECT_TRUE(sameInteger(q1, ip({k2p63})));
    EXPECT_TRUE(sameInteger(r1, IS(0)));
    EXPECT_TRUE(sameInteger(integerQuot(IS(kMinI), IS(-1)), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerRem(IS(kMinI), IS(-1)), IS(0)));
    EXPECT_TRUE(sameInteger(integerDiv(IS(kMinI), IS(-1)), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerMod(IS(kMinI), IS(-1)), IS(0)));
    // A machine int divided by a big value isn't always 0: kMinI has the same magnitude as 2^63,
    // so the quotient is -1. The next pair does this with the forms swapped.
    auto [q2, r2] = integerQuotRem(IS(kMinI), ip({k2p63}));
    EXPECT_TRUE(sameInteger(q2, IS(-1)));
    EXPECT_TRUE(sameInteger(r2, IS(0)));
    auto [q3, r3] = integerQuotRem(ip({k2p63}), IS(kMinI));
    EXPECT_TRUE(sameInteger(q3, IS(-1)));
    EXPECT_TRUE(sameInteger(r3, IS(0)));
    auto [q4, r4] = integerQuotRem(IS(-5), ip({k2p63}));
    EXPECT_TRUE(sameInteger(q4, IS(0)));
    EXPECT_TRUE(sameInteger(r4, IS(-5)));
    // One step further the divisor's magnitude exceeds that of kMinI, so the quotient is 0 and the
    // dividend comes back as the remainder.
    auto [q5, r5] = integerQuotRem(IS(kMinI), in({k2p63 + 1}));
    EXPECT_TRUE(sameInteger(q5, IS(0)));
    EXPECT_TRUE(sameInteger(r5, IS(kMinI)));
    // 2^64 is 3 * 6148914691236517205 + 1. Truncation would give -6148914691236517205 rest -1;
    // rounding down takes the quotient one lower and turns the rest into -1 + 3 = 2.
    auto [q6, r6] = integerDivMod(in({0, 1}), IS(3));
    EXPECT_TRUE(sameInteger(q6, IS(-6148914691236517206)));
    EXPECT_TRUE(sameInteger(r6, IS(2)));
    // 2^64 leaves 1 when divided by 3, and the negative divisor moves that to 1 - 3 = -2.
    EXPECT_TRUE(sameInteger(integerMod(ip({0, 1}), IS(-3)), IS(-2)));
    EXPECT_TRUE(sameInteger(integerDiv(IS(7), IS(-2)), IS(-4)));
    EXPECT_TRUE(sameInteger(integerQuot(IS(7), IS(-2)), IS(-3)));
    // Remainders of negative big values keep the dividend's sign.
    EXPECT_TRUE(sameInteger(integerRem(in({kMaxW, 1}), ip({kMaxW})), IS(-1)));
    // The dividend is -(2^65 - 2), and 2^65 - 2 is 3 * 2^63 + (2^63 - 2), so the remainder is
    // -(kMaxI - 1). The check after it holds integerRem to the pair function for the same
    // operands.
    EXPECT_TRUE(sameInteger(integerRem(in({kMaxW - 1, 1}), IS(kMinI)), IS(-(kMaxI - 1))));
    EXPECT_TRUE(sameInteger(integerRem(in({kMaxW - 1, 1}), IS(kMinI)),
                            integerQuotRem(in({kMaxW - 1, 1}), IS(kMinI)).second));
    Integer big = ip({9, 9});
    EXPECT_EQ(integerQuot(big, IS(1)).bigNat().identity(), big.bigNat().identity());
    EXPECT_TRUE(sameInteger(integerQuot(big, IS(-1)), in({9, 9})));
}

TEST(IntegerDivision, ZeroDivisorRaisesWhateverTheDividend) {
    // Zero and both big signs are included because a shortcut on the dividend, such as 0 divided
    // by anything is 0, must not come before the divisor check.
    const Integer dividends[] = {IS(5), IS(0), IS(-5), ip({0, 1}), in({0, 1})};
    for (const Integer& n : dividends) {
        SCOPED_TRACE(toString(n));
        EXPECT_EQ(arithKind([&] { integerQuotRem(n, IS(0)); }), kDivZero);
        EXPECT_EQ(arithKind([&] { integerQuot(n, IS(0)); }), kDivZero);
        EXPECT_EQ(arithKind([&] { integerRem(n, IS(0)); }), kDivZero);
        EXPECT_EQ(arithKind([&] { integerDivMod(n, IS(0)); }), kDivZero);
        EXPECT_EQ(arithKind([&] { integerDiv(n, IS(0)); }), kDivZero);
        EXPECT_EQ(arithKind([&] { integerMod(n, IS(0)); }), kDivZero);
        EXPECT_EQ(arithKind([&] { (void)(n / 0); }), kDivZero);
        EXPECT_EQ(arithKind([&] { (void)(n % 0); }), kDivZero);
    }
}

TEST(IntegerPowMod, OrderOfTheSpecialCases) {
    // The modulus is unsigned while base and exponent may be negative. An empty result means that
    // no answer exists.
    auto pm = [](Int b, Int e, Word m) { return integerPowMod(IS(b), IS(e), Natural::NS(m)); };
    EXPECT_TRUE(sameNatural(*pm(2, 10, 1000), Natural::NS(24)));
    EXPECT_TRUE(sameNatural(*pm(3, -1, 7), Natural::NS(5)));
    EXPECT_EQ(pm(2, -1, 4), std::nullopt);
    // Base 0 gives 0 even with a negative exponent, although integerRecipMod finds no inverse for
    // 0; the zero base has to be handled before any inversion.
    EXPECT_TRUE(sameNatural(*pm(0, -3, 7), Natural::NS(0)));
    // Modulus 1 wins over exponent 0: the answer is 0, not 1.
    EXPECT_TRUE(sameNatural(*pm(5, 0, 1), Natural::NS(0)));
    EXPECT_TRUE(sameNatural(*pm(0, 0, 7), Natural::NS(1)));
    EXPECT_EQ(pm(5, 3, 0), std::nullopt);
    // (-2)^3 is -8, and the result is brought into the range from 0 to the modulus: -8 + 10 = 2.
    EXPECT_TRUE(sameNatural(*pm(-2, 3, 5), Natural::NS(2)));
    EXPECT_TRUE(sameNatural(*pm(1, -5, 9), Natural::NS(1)));
    EXPECT_TRUE(sameNatural(*pm(3, -2, 7), Natural::NS(4))); // 5^2 mod 7
    // Base -3, exponent -2^64 and modulus 2^64 + 1 are compared with GMP. The modulus leaves 2
    // when divided by 3, so 3 is invertible, which mpz_powm needs for a negative exponent.
    EXPECT_TRUE(sameNatural(*integerPowMod(IS(-3), in({0, 1}), Natural::NB(bn({1, 1}))),
                            natOf([] {
                                Z b = Z::ofInt(-3), e = Z::ofLimbs({0, 1}, true), m = Z::ofLimbs({1, 1}), r;
                                mpz_powm(r.z, b.z, e.z, m.z);
                                return r;
                            }())));
}

TEST(IntegerRecipMod, Cases) {
    EXPECT_EQ(integerRecipMod(IS(0), Natural::NS(7)), std::nullopt);
    EXPECT_EQ(integerRecipMod(IS(3), Natural::NS(0)), std::nullopt);
    // Modulus 1 has no inverse here, though integerPowMod above answers 0 for that modulus.
    EXPECT_EQ(integerRecipMod(IS(3), Natural::NS(1)), std::nullopt);
    EXPECT_TRUE(sameNatural(*integerRecipMod(IS(3), Natural::NS(7)), Natural::NS(5)));
    // -3 is 4 mod 7, and 4 * 2 = 8 leaves 1.
    EXPECT_TRUE(sameNatural(*integerRecipMod(IS(-3), Natural::NS(7)), Natural::NS(2)));
    EXPECT_EQ(integerRecipMod(IS(2), Natural::NS(4)), std::nullopt);
}

TEST(IntegerGcd, GcdLcmAndExtended) {
    EXPECT_TRUE(sameInteger(integerGcd(IS(0), IS(0)), IS(0)));
    EXPECT_TRUE(sameInteger(integerGcd(IS(0), IS(-7)), IS(7)));
    EXPECT_TRUE(sameInteger(integerGcd(IS(-12), IS(18)), IS(6)));
    EXPECT_TRUE(sameInteger(integerGcd(IS(1), ip({1, 1})), IS(1)));
    EXPECT_TRUE(sameInteger(integerGcd(in({1, 1}), IS(-1)), IS(1)));
    // The gcd is never negative in these cases, so two machine ints can give a big result: the
    // magnitude of kMinI is 2^63.
    EXPECT_TRUE(sameInteger(integerGcd(IS(kMinI), IS(kMinI)), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerGcd(IS(kMinI), ip({0, 1})), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerGcd(in({0, 3}), ip({0, 6})), ip({0, 3})));
    // 3 * 2^64 is divisible by 6 because the power of two supplies the factor 2; with 9 on the
    // next line only the single 3 is common.
    EXPECT_TRUE(sameInteger(integerGcd(in({0, 3}), IS(-6)), IS(6)));
    EXPECT_TRUE(sameInteger(integerGcd(in({0, 3}), IS(-9)), IS(3)));
    EXPECT_TRUE(sameInteger(integerGcd(IS(0), in({0, 3})), ip({0, 3})));

    EXPECT_TRUE(sameInteger(integerLcm(IS(0), ip({1, 1})), IS(0)));
    EXPECT_TRUE(sameInteger(integerLcm(ip({1, 1}), IS(0)), IS(0)));
    EXPECT_TRUE(sameInteger(integerLcm(IS(-1), IS(-7)), IS(7)));
    EXPECT_TRUE(sameInteger(integerLcm(IS(-4), IS(6)), IS(12)));
    // 3 * 2^63 is 2^64 + 2^63, hence the limbs 2^63 and 1.
    EXPECT_TRUE(sameInteger(integerLcm(ip({k2p63}), IS(3)), ip({k2p63, 1})));
    EXPECT_TRUE(sameInteger(integerLcm(in({0, 1}), IS(-1)), ip({0, 1})));

    auto gcde = [](const Integer& a, const Integer& b) { return integerGcde(a, b); };
    // Compares the coefficients as well as the gcd. Many pairs x, y satisfy a * x + b * y = g, so
    // these checks pin the particular pair chosen in the special cases.
    auto same3 = [](const std::tuple<Integer, Integer, Integer>& t, Int g, Int x, Int y) {
        return sameInteger(std::get<0>(t), IS(g)) && sameInteger(std::get<1>(t), IS(x)) &&
               sameInteger(std::get<2>(t), IS(y));
    };
    EXPECT_TRUE(same3(gcde(IS(0), IS(0)), 0, 0, 0));
    EXPECT_TRUE(same3(gcde(IS(0), IS(-3)), 3, 0, -1));
    EXPECT_TRUE(same3(gcde(IS(-4), IS(0)), 4, -1, 0));
    // When the magnitudes are equal, the first coefficient is 0 and the second is the sign of b,
    // whatever the sign of a.
    EXPECT_TRUE(same3(gcde(IS(7), IS(7)), 7, 0, 1));
    EXPECT_TRUE(same3(gcde(IS(-7), IS(7)), 7, 0, 1));
    EXPECT_TRUE(same3(gcde(IS(7), IS(-7)), 7, 0, -1));
    auto [g, x, y] = gcde(IS(240), IS(46));
    EXPECT_TRUE(sameInteger(g, IS(2)));
    // For an ordinary pair only the identity 240 * x + 46 * y = 2 is required, which leaves the
    // choice of coefficients free.
    EXPECT_TRUE(sameInteger(IS(240) * x + IS(46) * y, IS(2)));
    auto [g2, x2, y2] = gcde(IS(kMinI), IS(kMinI));
    EXPECT_TRUE(sameInteger(g2, ip({k2p63})));
    EXPECT_TRUE(sameInteger(x2, IS(0)));
    // -1 * kMinI is 2^63, so the equal-magnitude rule still holds where the gcd itself leaves the
    // machine range.
    EXPECT_TRUE(sameInteger(y2, IS(-1)));
}

TEST(IntegerSign, SignumAndAbs) {
    EXPECT_EQ(integerSignum_u(in({0, 1})), -1);
    EXPECT_EQ(integerSignum_u(ip({0, 1})), 1);
    EXPECT_EQ(integerSignum_u(IS(0)), 0);
    EXPECT_EQ(integerSignum_u(IS(kMinI)), -1);
    EXPECT_TRUE(sameInteger(integerSignum(in({0, 1})), IS(-1)));
    EXPECT_TRUE(sameInteger(integerSignum(IS(42)), IS(1)));
    EXPECT_TRUE(sameInteger(integerAbs(IS(kMinI)), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerAbs(IS(-5)), IS(5)));
    Integer m = in({2, 2});
    Integer a = integerAbs(m);
    EXPECT_TRUE(a.isIP());
    // As with negation, the absolute value of a big negative number reuses its magnitude and
    // changes only the sign.
    EXPECT_EQ(a.bigNat().identity(), m.bigNat().identity());
    Integer p = ip({2, 2});
    EXPECT_EQ(integerAbs(p).bigNat().identity(), p.bigNat().identity());
}

TEST(IntegerBitwise, OrAndTwosComplement) {
    const Integer m2p64 = in({0, 1});
    // Big values store sign and magnitude, but the bit operations act as on endless two's
    // complement. There -2^64 has 64 zero bits at the bottom and ones above, so or with 5 gives
    // -2^64 + 5, or -(2^64 - 5), which needs only one limb.
    EXPECT_TRUE(sameInteger(integerOr(IS(5), m2p64), in({kMaxW - 4})));
    EXPECT_TRUE(sameInteger(integerOr(IS(-2), ip({1, 1})), IS(-1)));
    EXPECT_TRUE(sameInteger(integerOr(IS(-1), ip({1, 1})), IS(-1)));
    // With -x = ~(x - 1), this is ~3 | ~(2^64 + 1) = ~(3 & (2^64 + 1)) = ~1 = -2, a machine int
    // although one operand is big.
    EXPECT_TRUE(sameInteger(integerOr(IS(-4), in({2, 1})), IS(-2)));
    EXPECT_TRUE(sameInteger(integerOr(IS(1), in({2, 1})), in({1, 1})));
    EXPECT_TRUE(sameInteger(integerOr(ip({0, 1}), IS(6)), ip({6, 1})));
    EXPECT_TRUE(sameInteger(integerOr(in({0, 1}), in({0, 2})), in({0, 1})));
    Integer big = ip({9, 9});
    EXPECT_EQ(integerOr(IS(0), big).bigNat().identity(), big.bigNat().identity());
    EXPECT_EQ(integerOr(big, IS(0)).bigNat().identity(), big.bigNat().identity());

    EXPECT_TRUE(sameInteger(integerAnd(IS(-2), ip({3, 1})), ip({2, 1})));
    EXPECT_TRUE(sameInteger(integerAnd(IS(6), m2p64), IS(0)));
    // The lowest three bits of -(2^64 + 5) are those of -5, 011, so and with 7 leaves 3.
    EXPECT_TRUE(sameInteger(integerAnd(IS(7), in({5, 1})), IS(3)));
    EXPECT_TRUE(sameInteger(integerAnd(IS(-3), in({1, 1})), in({3, 1})));
    EXPECT_TRUE(sameInteger(integerAnd(in({1, 1}), ip({kMaxW, 3})), ip({kMaxW, 2})));
    // ~2^64 & ~2^65 is ~(3 * 2^64), that is -(3 * 2^64 + 1): and of two negatives becomes or of
    // the magnitudes less one, plus one again.
    EXPECT_TRUE(sameInteger(integerAnd(in({1, 1}), in({1, 2})), in({1, 3})));
    // -1 has every bit set and is the neutral operand of and, as 0 is for or, so the big operand
    // comes back with its limbs shared.
    EXPECT_EQ(integerAnd(IS(-1), big).bigNat().identity(), big.bigNat().identity());
    EXPECT_EQ(integerAnd(big, IS(-1)).bigNat().identity(), big.bigNat().identity());
    EXPECT_TRUE(sameInteger(integerAnd(IS(0), big), IS(0)));
}

TEST(IntegerShifts, RightShiftFloors) {
    struct Case {
        Integer x;
        Word n;
        Integer want;
    };
    // Shifting right rounds down: -5 >> 1 is -3. For a negative big value each bit shifted out
    // counts, even in the lowest limb: -2^64 >> 64 is exactly -1, but -(2^64 + 1) >> 64 is -2.
    // Counts past the width, up to kMaxW, leave -1 or 0 by sign, and k2p63 shows that the count
    // isn't read as signed.
    const Case cases[] = {
        {IS(-1), 1000, IS(-1)},     {IS(-5), 1, IS(-3)},           {IS(5), 64, IS(0)},
        {in({0, 1}), 64, IS(-1)},   {in({1, 1}), 64, IS(-2)},      {IS(-7), k2p63, IS(-1)},
        {IS(kMinI), 63, IS(-1)},    {ip({0, 1}), 1, ip({k2p63})},  {ip({0, 1}), 2, IS(Int(1) << 62)},
        {in({0, 1}), 1, IS(kMinI)}, {in({1, 0, 1}), 128, IS(-2)},  {in({5, 5}), kMaxW, IS(-1)},
        {ip({5, 5}), kMaxW, IS(0)}, {IS(kMaxI), 62, IS(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.x) + " >> " + std::to_string(c.n));
        EXPECT_TRUE(sameInteger(integerShiftR(c.x, c.n), c.want));
    }
    Integer big = in({3, 3});
    // A shift by 0 returns the operand itself with its limbs shared.
    EXPECT_EQ(integerShiftR(big, 0).bigNat().identity(), big.bigNat().identity());
}

TEST(IntegerLogarithms, InABase) {
    EXPECT_EQ(integerLogBaseWord(10, IS(-5)), 0u);
    // A value below 1 gives 0 before the base is looked at, so even base 1, which raises for a
    // positive value, passes here.
    EXPECT_EQ(integerLogBaseWord(1, IS(-5)), 0u);
    EXPECT_EQ(integerLogBaseWord(10, IS(999)), 2u);
    EXPECT_EQ(integerLogBaseWord(10, IS(1000)), 3u);
    // 2^64 is about 1.8 * 10^19, so the logarithm rounded down is 19.
    EXPECT_EQ(integerLogBaseWord(10, ip({0, 1})), 19u);
    EXPECT_EQ(arithKind([] { integerLogBaseWord(1, IS(5)); }), kOverflow);
    EXPECT_EQ(arithKind([] { integerLogBaseWord(0, IS(5)); }), kOverflow);
    // A negative base counts by its magnitude: -10 gives the same 3 as 10 does.
    EXPECT_EQ(integerLogBase(IS(-10), IS(1000)), 3u);
    EXPECT_EQ(integerLogBase(IS(10), in({0, 1})), 0u);
    EXPECT_EQ(integerLogBase(ip({0, 1}), ip({0, 0, 1})), 2u);
    // By the same rule base -1 acts as base 1 and raises the overflow error.
    EXPECT_EQ(arithKind([] { integerLogBase(IS(-1), IS(1000)); }), kOverflow);
}

}  // namespace integer_arith_test_cpp
