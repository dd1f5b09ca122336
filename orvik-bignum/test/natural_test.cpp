// Natural numbers: canonical form, comparison, arithmetic, bits, conversions, memory and
// text, against fixed cases and against GMP on random operands.
#include "integer_oracle.hpp"

#include "qz/Exception.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace natural_test_cpp {

using namespace bignum_test;
using namespace qz::Orvik::Num::Natural;
using qz::EQ;
using qz::GT;
using qz::LT;

namespace {


// Builds the big form from limbs as given, least significant first, so nb({0, 1}) is 2^64. Nothing
// is normalised, which lets the tests make forms that naturalCheck must refuse.
Natural nb(const Limbs& v) { return Natural::NB(bn(v)); }

} // namespace

TEST(NaturalRepresentation, CanonicalCheck) {
    EXPECT_TRUE(naturalCheck(Natural::NS(0)));
    // With no sign to store, the small form covers the full word range, and 2^64 is the first
    // value that needs limbs.
    EXPECT_TRUE(naturalCheck(Natural::NS(kMaxW)));
    EXPECT_TRUE(naturalCheck(nb({0, 1})));
    EXPECT_FALSE(naturalCheck(nb({7})));     // fits a word
    EXPECT_FALSE(naturalCheck(nb({7, 0})));  // top limb zero
    // Twelve bytes are not a whole number of 8-byte limbs, so the array is refused although its
    // last byte is nonzero.
    EXPECT_FALSE(naturalCheck(Natural::NB(WA::WordArray::fromBytes("\1\2\3\4\5\6\7\10\11\12\13\14", 12))));
    EXPECT_EQ(naturalCheck_u(nb({1, 1})), 1);
    // The constructor keeps the big tag even for an empty array; only the check says that zero
    // belongs in the small form.
    EXPECT_TRUE(Natural::NB(BigNat_u{}).isNB());
    EXPECT_FALSE(naturalCheck(Natural::NB(BigNat_u{})));
    EXPECT_EQ(Natural(5).con(), Natural::Con::NS);
    EXPECT_EQ(nb({1, 1}).con(), Natural::Con::NB);
}

TEST(NaturalConstruction, FromWordsAndBigNats) {
    EXPECT_TRUE(sameNatural(naturalFromWord2(0, 0), Natural::NS(0)));
    EXPECT_TRUE(sameNatural(naturalFromWord2(0, 9), Natural::NS(9)));
    // The high word comes first in the arguments but last in the limbs: (2, 9) is 2 * 2^64 + 9. A
    // zero high word, as above, collapses to the small form.
    EXPECT_TRUE(sameNatural(naturalFromWord2(2, 9), nb({9, 2})));
    EXPECT_TRUE(sameNatural(naturalFromBigNat(bn({7})), Natural::NS(7)));
    EXPECT_TRUE(sameNatural(naturalFromBigNat(BigNat_u{}), Natural::NS(0)));
    BigNat_u two = bn({1, 2});
    Natural n = naturalFromBigNat(two);
    EXPECT_EQ(n.bigNat().identity(), two.identity()); // shared, not copied
    EXPECT_TRUE(qz::Orvik::Num::BigNat::bigNatIsZero(naturalToBigNat(Natural::NS(0))));
    EXPECT_EQ(limbs(naturalToBigNat(Natural::NS(5))), (Limbs{5}));
    // The list is most significant first, and its leading zero is dropped, leaving 3 * 2^64 + 4.
    EXPECT_TRUE(sameNatural(naturalFromWordList({0, 3, 4}), nb({4, 3})));
    // Three ways to narrow a value that does not fit: naturalToWord keeps the low limb,
    // naturalToWordClamp saturates at kMaxW, and naturalToWordMaybe returns nullopt.
    EXPECT_EQ(naturalToWord(nb({5, 9})), 5u);
    EXPECT_EQ(naturalToWordClamp(nb({5, 9})), kMaxW);
    EXPECT_EQ(naturalToWordClamp(Natural::NS(5)), 5u);
    EXPECT_EQ(naturalToWordMaybe(nb({5, 9})), std::nullopt);
    EXPECT_EQ(naturalToWordMaybe(Natural::NS(5)), std::optional<Word>(5));
    // A negative machine integer is refused with an underflow instead of wrapping to a large word.
    EXPECT_EQ(arithKind([] { Natural n(-1); }), kUnderflow);
    EXPECT_TRUE(sameNatural(Natural(static_cast<unsigned char>(200)), Natural::NS(200)));
}

TEST(NaturalConstruction, SignumAndNegate) {
    EXPECT_TRUE(sameNatural(naturalSignum(Natural::NS(0)), Natural::NS(0)));
    EXPECT_TRUE(sameNatural(naturalSignum(nb({0, 1})), Natural::NS(1)));
    // Zero is the one natural whose negation is also a natural; 1 underflows below.
    EXPECT_TRUE(sameNatural(naturalNegate(Natural::NS(0)), Natural::NS(0)));
    EXPECT_EQ(arithKind([] { naturalNegate(Natural::NS(1)); }), kUnderflow);
    EXPECT_TRUE(naturalIsZero(Natural::NS(0)));
    EXPECT_TRUE(naturalIsOne(Natural::NS(1)));
    EXPECT_FALSE(naturalIsOne(nb({1, 1})));
}

TEST(NaturalComparison, AcrossForms) {
    struct Case {
        Natural a, b;
        qz::Ordering want;
    };
    // In {0, 2} against {kMaxW, 1} the low limbs order the other way, so the comparison has to be
    // decided from the top limb down.
    const Case cases[] = {
        {Natural::NS(3), Natural::NS(5), LT}, {Natural::NS(kMaxW), nb({0, 1}), LT},
        {nb({0, 1}), Natural::NS(kMaxW), GT}, {nb({0, 2}), nb({kMaxW, 1}), GT},
        {nb({4, 4}), nb({4, 4}), EQ},         {Natural::NS(7), Natural::NS(7), EQ},
    };
    // The expected result of each relation is derived from the one ordering in want, so the
    // separate functions are held consistent with naturalCompare. The names ending in _u give 0 or
    // 1 instead of bool.
    for (const auto& c : cases) {
        EXPECT_EQ(naturalCompare(c.a, c.b), c.want);
        EXPECT_EQ(naturalEq(c.a, c.b), c.want == EQ);
        EXPECT_EQ(naturalNe_u(c.a, c.b), c.want == EQ ? 0 : 1);
        EXPECT_EQ(naturalLt(c.a, c.b), c.want == LT);
        EXPECT_EQ(naturalLe_u(c.a, c.b), c.want != GT ? 1 : 0);
        EXPECT_EQ(naturalGt(c.a, c.b), c.want == GT);
        EXPECT_EQ(naturalGe(c.a, c.b), c.want != LT);
        EXPECT_EQ(c.a < c.b, c.want == LT);
        EXPECT_EQ(c.a == c.b, c.want == EQ);
    }
    Natural a = nb({1, 2}), b = nb({1, 2});
    // Both return references, and on equal operands max gives the second and min the first.
    // Comparing addresses is the only way to see this, since the values are the same.
    EXPECT_EQ(&max(a, b), &b);
    EXPECT_EQ(&min(a, b), &a);
}

TEST(NaturalArithmetic, Edges) {
    // The carry out of the word becomes a new top limb. Subtracting 1 again must return to the
    // small form, as the next check shows.
    Natural top = naturalAdd(Natural::NS(kMaxW), Natural::NS(1));
    EXPECT_TRUE(sameNatural(top, nb({0, 1})));
    EXPECT_TRUE(sameNatural(naturalSubThrow(top, Natural::NS(1)), Natural::NS(kMaxW)));
    EXPECT_EQ(naturalSub(Natural::NS(3), Natural::NS(5)), std::nullopt);
    EXPECT_TRUE(sameNatural(*naturalSub(Natural::NS(5), Natural::NS(3)), Natural::NS(2)));
    EXPECT_EQ(naturalSub(Natural::NS(3), nb({0, 1})), std::nullopt);
    // Two limbs minus one word leaves 1: the borrow empties the top limb, and the result must
    // shrink to the small form.
    EXPECT_TRUE(sameNatural(*naturalSub(nb({0, 1}), Natural::NS(kMaxW)), Natural::NS(1)));
    EXPECT_EQ(naturalSub(nb({0, 1}), nb({0, 2})), std::nullopt);
    EXPECT_EQ(arithKind([] { naturalSubThrow(Natural::NS(3), nb({0, 1})); }), kUnderflow);
    EXPECT_EQ(arithKind([] { naturalSubThrow(Natural::NS(3), Natural::NS(4)); }), kUnderflow);
    EXPECT_EQ(arithKind([] { naturalSubThrow(nb({0, 1}), nb({0, 2})); }), kUnderflow);
    // naturalSubUnsafe needs its first operand to be at least the second. When it is not, two
    // small values wrap modulo 2^64, so 3 - 5 gives 2^64 - 2, while the two big values below give
    // 0.
    EXPECT_TRUE(sameNatural(naturalSubUnsafe(Natural::NS(3), Natural::NS(5)), Natural::NS(kMaxW - 1)));
    EXPECT_TRUE(sameNatural(naturalSubUnsafe(nb({0, 1}), nb({0, 2})), Natural::NS(0)));
    // 2^32 * 2^32 is 2^64, one more than a word holds, so the high half of the product must be
    // kept.
    EXPECT_TRUE(sameNatural(naturalMul(Natural::NS(Word(1) << 32), Natural::NS(Word(1) << 32)), nb({0, 1})));
    EXPECT_TRUE(sameNatural(naturalMul(Natural::NS(0), nb({3, 3})), Natural::NS(0)));
    EXPECT_TRUE(sameNatural(naturalMul(nb({3, 3}), Natural::NS(0)), Natural::NS(0)));
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1 = (2^64 - 2) * 2^64 + 1, hence the limbs 1 and kMaxW - 1.
    EXPECT_TRUE(sameNatural(naturalSqr(Natural::NS(kMaxW)), nb({1, kMaxW - 1})));
}

TEST(NaturalArithmetic, Division) {
    // A dividend below the divisor gives quotient 0 and comes back whole as the remainder.
    auto [q1, r1] = naturalQuotRem(Natural::NS(7), nb({0, 1}));
    EXPECT_TRUE(sameNatural(q1, Natural::NS(0)));
    EXPECT_TRUE(sameNatural(r1, Natural::NS(7)));
    auto [q2, r2] = naturalQuotRem(nb({0, 1}), Natural::NS(3));
    EXPECT_TRUE(sameNatural(q2, Natural::NS(6148914691236517205ull)));
    EXPECT_TRUE(sameNatural(r2, Natural::NS(1)));
    // 2^128 = (2^64 + 1) * (2^64 - 1) + 1, so three limbs divided by two give a quotient and a
    // remainder that each fit a word.
    auto [q3, r3] = naturalQuotRem(nb({0, 0, 1}), nb({1, 1}));
    EXPECT_TRUE(sameNatural(q3, Natural::NS(kMaxW)));
    EXPECT_TRUE(sameNatural(r3, Natural::NS(1)));
    EXPECT_EQ(arithKind([] { naturalRem(Natural::NS(7), Natural::NS(0)); }), kDivZero);
    EXPECT_EQ(arithKind([] { naturalQuot(nb({0, 1}), Natural::NS(0)); }), kDivZero);
    // A zero dividend does not excuse a zero divisor; 0 / 0 raises as well.
    EXPECT_EQ(arithKind([] { naturalQuotRem(Natural::NS(0), Natural::NS(0)); }), kDivZero);
    EXPECT_EQ(arithKind([] { naturalRem(nb({0, 1}), Natural::NS(0)); }), kDivZero);
}

TEST(NaturalArithmetic, GcdLcmPowMod) {
    EXPECT_TRUE(sameNatural(naturalGcd(Natural::NS(0), Natural::NS(0)), Natural::NS(0)));
    // 2^64 has no prime factor but 2, so it shares just the 4 in 12 = 4 * 3.
    EXPECT_TRUE(sameNatural(naturalGcd(Natural::NS(12), nb({0, 1})), Natural::NS(4)));
    EXPECT_TRUE(sameNatural(naturalGcd(nb({0, 3}), nb({0, 6})), nb({0, 3})));
    EXPECT_TRUE(sameNatural(naturalLcm(Natural::NS(0), nb({1, 1})), Natural::NS(0)));
    // The operands have no common factor, so the result is their product 3 * 2^63 = 2^64 + 2^63,
    // which overflows into a second limb.
    EXPECT_TRUE(sameNatural(naturalLcm(Natural::NS(k2p63), Natural::NS(3)), nb({k2p63, 1})));
    EXPECT_TRUE(sameNatural(naturalPowMod(Natural::NS(2), Natural::NS(10), Natural::NS(1000)), Natural::NS(24)));
    // Modulo 1 every value is 0, so even a zero exponent must not give 1. Modulo 7, 0^0 is 1.
    EXPECT_TRUE(sameNatural(naturalPowMod(Natural::NS(5), Natural::NS(0), Natural::NS(1)), Natural::NS(0)));
    EXPECT_TRUE(sameNatural(naturalPowMod(Natural::NS(0), Natural::NS(0), Natural::NS(7)), Natural::NS(1)));
    EXPECT_EQ(arithKind([] { naturalPowMod(Natural::NS(2), Natural::NS(3), Natural::NS(0)); }), kDivZero);
    // 2^(2^64) mod (2^64 + 1): 2^64 = -1 (mod 2^64 + 1), so 2^(2^64) = (2^64)^(2^58) = 1.
    EXPECT_TRUE(sameNatural(naturalPowMod(Natural::NS(2), nb({0, 1}), nb({1, 1})), Natural::NS(1)));
}

TEST(NaturalBits, Edges) {
    EXPECT_TRUE(sameNatural(naturalAnd(nb({5, 1}), Natural::NS(3)), Natural::NS(1)));
    // The shorter operand counts as zero above its top limb, so and-not keeps the upper limb of
    // the first operand, whereas the plain and above clears it.
    EXPECT_TRUE(sameNatural(naturalAndNot(nb({5, 1}), Natural::NS(1)), nb({4, 1})));
    EXPECT_TRUE(sameNatural(naturalAndNot(Natural::NS(5), nb({1, 1})), Natural::NS(4)));
    // Equal limbs cancel, and the zero limbs left over must be trimmed until the result is the
    // small zero.
    EXPECT_TRUE(sameNatural(naturalXor(nb({1, 1}), nb({1, 1})), Natural::NS(0)));
    EXPECT_TRUE(sameNatural(naturalOr(Natural::NS(0), nb({0, 1})), nb({0, 1})));
    EXPECT_TRUE(sameNatural(naturalBit(63), Natural::NS(k2p63)));
    EXPECT_TRUE(sameNatural(naturalBit(64), nb({0, 1})));
    EXPECT_TRUE(sameNatural(naturalSetBit(Natural::NS(1), 64), nb({1, 1})));
    // Bit 64 lies above the word and is already 0, so clearing it changes nothing, while setting
    // it above had to grow the value.
    EXPECT_TRUE(sameNatural(naturalClearBit(Natural::NS(1), 64), Natural::NS(1)));
    EXPECT_TRUE(sameNatural(naturalComplementBit(nb({0, 1}), 64), Natural::NS(0)));
    // Bit 70 is bit 6 of limb 1, because 70 = 64 + 6, and 2^6 is 64.
    EXPECT_TRUE(sameNatural(naturalComplementBit(Natural::NS(0), 70), nb({0, 64})));
    EXPECT_EQ(naturalTestBit_u(Natural::NS(k2p63), 63), 1);
    EXPECT_EQ(naturalTestBit_u(Natural::NS(k2p63), 64), 0);
    // The largest possible index lies far beyond the value, and such bits read as 0.
    EXPECT_FALSE(naturalTestBit(Natural::NS(1), kMaxW));
    EXPECT_EQ(naturalPopCount(nb({kMaxW, 1})), 65u);
    // 4 * 2^64 is 2^66. The result is the exponent, and zero is not a power of two.
    EXPECT_EQ(naturalIsPowerOf2(nb({0, 4})), std::optional<Word>(66));
    EXPECT_EQ(naturalIsPowerOf2(Natural::NS(0)), std::nullopt);
}

TEST(NaturalBits, Shifts) {
    EXPECT_TRUE(sameNatural(naturalShiftL(Natural::NS(1), 63), Natural::NS(k2p63)));
    EXPECT_TRUE(sameNatural(naturalShiftL(Natural::NS(1), 64), nb({0, 1})));
    EXPECT_TRUE(sameNatural(naturalShiftL(Natural::NS(0), 1000), Natural::NS(0)));
    // 3 * 2^63 = 2^64 + 2^63: one bit crosses into the new limb and one stays at the top of the
    // old one.
    EXPECT_TRUE(sameNatural(naturalShiftL(Natural::NS(3), 63), nb({k2p63, 1})));
    // C++ leaves shifting a 64-bit word by 64 or more undefined, so these counts need a branch of
    // their own that gives 0.
    EXPECT_TRUE(sameNatural(naturalShiftR(Natural::NS(5), 64), Natural::NS(0)));
    EXPECT_TRUE(sameNatural(naturalShiftR(Natural::NS(5), kMaxW), Natural::NS(0)));
    EXPECT_TRUE(sameNatural(naturalShiftR(nb({0, 1}), 1), Natural::NS(k2p63)));
    EXPECT_TRUE(sameNatural(naturalShiftR(nb({0, 1}), 200), Natural::NS(0)));
}

TEST(NaturalNumberTheory, LogarithmsAndSizes) {
    EXPECT_EQ(naturalLog2(Natural::NS(1)), 0u);
    EXPECT_EQ(naturalLog2(Natural::NS(k2p63)), 63u);
    EXPECT_EQ(naturalLog2(nb({0, 1})), 64u);
    // Zero has no logarithm; the result is kMaxW and not an exception.
    EXPECT_EQ(naturalLog2(Natural::NS(0)), kMaxW);
    // Logarithms round down: 2^64 - 1 is just below the base 2^64, so the result is 0, while 2^128
    // below is exactly its square.
    EXPECT_EQ(naturalLogBase(nb({0, 1}), Natural::NS(kMaxW)), 0u);
    EXPECT_EQ(naturalLogBase(nb({0, 1}), nb({0, 0, 1})), 2u);
    EXPECT_EQ(naturalLogBase(Natural::NS(10), nb({0, 1})), 19u);
    EXPECT_EQ(naturalLogBaseWord(10, Natural::NS(kMaxW)), 19u);
    // No power of 0 or 1 can climb to the value, so these bases raise an overflow.
    EXPECT_EQ(arithKind([] { naturalLogBaseWord(1, Natural::NS(5)); }), kOverflow);
    EXPECT_EQ(arithKind([] { naturalLogBase(Natural::NS(0), nb({0, 1})); }), kOverflow);
    EXPECT_EQ(naturalSizeInBase(10, Natural::NS(999)), 3u);
    // The size is the number of digits, one more than the rounded-down logarithm: 19 + 1 = 20 for
    // 2^64.
    EXPECT_EQ(naturalSizeInBase(10, nb({0, 1})), 20u);
    // Zero has no significant digits, and this holds even for base 1, which raises for a nonzero
    // value below.
    EXPECT_EQ(naturalSizeInBase(1, Natural::NS(0)), 0u);
    EXPECT_EQ(arithKind([] { naturalSizeInBase(1, Natural::NS(5)); }), kOverflow);
}

TEST(NaturalConversion, FloatingPoint) {
    EXPECT_EQ(naturalEncodeDouble(Natural::NS(3), 0), 3.0);
    // The second argument is a power of two to scale by: 3 * 2^-1 = 1.5.
    EXPECT_EQ(naturalEncodeDouble(Natural::NS(3), -1), 1.5);
    EXPECT_EQ(naturalEncodeDouble(nb({0, 1}), 1), std::ldexp(1.0, 65));
    // A word converts to nearest; a big value as the back end converts it (GMP truncates to
    // 53 bits, the native back end rounds each limb's term).
    EXPECT_EQ(naturalEncodeDouble(Natural::NS((Word(1) << 62) + 513), 0), std::ldexp(1.0, 62) + 1024);
#if defined(QZ_BIGNUM_BACKEND_NATIVE)
    // Each limb rounds up to 2^64, and the low term is then too small to change the sum, which
    // comes to 2^128.
    EXPECT_EQ(naturalEncodeDouble(nb({kMaxW, kMaxW}), 0), std::ldexp(1.0, 128));
#else
    // Keeping the top 53 of 128 one bits drops the lower 75, which leaves 2^128 - 2^75.
    EXPECT_EQ(naturalEncodeDouble(nb({kMaxW, kMaxW}), 0), std::ldexp(1.0, 128) - std::ldexp(1.0, 75));
#endif
    EXPECT_EQ(naturalEncodeFloat(Natural::NS(3), -1), 1.5f);
    // 2^24 + 1 lies halfway between two floats, and the tie goes to the even one, 2^24.
    EXPECT_EQ(naturalEncodeFloat(Natural::NS(16777217), 0), 16777216.0f);
}

TEST(NaturalMemory, WritesSignificantBytes) {
    Word8 buf[24] = {};
    // The return value is the number of bytes written, with leading zero bytes left out. The flag
    // puts the most significant byte first; with 0 below the order is reversed.
    EXPECT_EQ(naturalToAddr(Natural::NS(0x0102), buf, true), 2u);
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[1], 2);
    EXPECT_EQ(naturalToAddr_u(Natural::NS(0x0102), buf, 0), 2u);
    EXPECT_EQ(buf[0], 2);
    EXPECT_EQ(buf[1], 1);
    EXPECT_EQ(naturalToAddr(Natural::NS(0), buf, true), 0u);
    // The value 2^64 + 2 takes one byte for its top limb and eight for the low one. The zeros
    // inside the low limb are significant and must be written.
    EXPECT_EQ(naturalToMutableByteArray(nb({2, 1}), buf, 1, 1), 9u);
    EXPECT_EQ(std::vector<Word8>(buf + 1, buf + 10), (std::vector<Word8>{1, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_TRUE(sameNatural(naturalFromAddr(9, buf + 1, true), nb({2, 1})));
    // This relies on the bytes written above: buf[8] is 0 and buf[9] is 2, and with the least
    // significant byte first they give 2 * 256 = 0x0200.
    EXPECT_TRUE(sameNatural(naturalFromByteArray(2, buf, 8, 0), Natural::NS(0x0200)));
    EXPECT_TRUE(sameNatural(naturalFromAddr_u(0, buf, 1), Natural::NS(0)));
}

TEST(NaturalText, ShowReadAndStrings) {
    EXPECT_EQ(qz::show(Natural::NS(0)), U"0");
    EXPECT_EQ(qz::show(nb({0, 1})), U"18446744073709551616");
    qz::String out;
    qz::showsPrec(11, Natural::NS(5), out);
    EXPECT_EQ(out, U"5");
    EXPECT_TRUE(sameNatural(qz::read<Natural>(U" 18446744073709551616 "), nb({0, 1})));
    EXPECT_TRUE(sameNatural(qz::read<Natural>(U"(42)"), Natural::NS(42)));
    EXPECT_TRUE(sameNatural(qz::read<Natural>(U"0x10000000000000000"), nb({0, 1})));
    EXPECT_TRUE(sameNatural(qz::read<Natural>(U"0o17"), Natural::NS(15)));
    // A minus sign is accepted as long as the value is not negative, so -0 reads as 0, while -3
    // below is a failed parse.
    EXPECT_TRUE(sameNatural(qz::read<Natural>(U"-0"), Natural::NS(0)));
    EXPECT_EQ(qz::readMaybe<Natural>(U"-3"), std::nullopt);
    EXPECT_EQ(qz::readMaybe<Natural>(U"(-18446744073709551616)"), std::nullopt);
    EXPECT_EQ(qz::readMaybe<Natural>(U"1.5"), std::nullopt);
    EXPECT_EQ(qz::readMaybe<Natural>(U"abc"), std::nullopt);
    EXPECT_EQ(toString(nb({0, 1})), "18446744073709551616");
    // This is the largest value of the small form, and the plus sign is optional.
    EXPECT_TRUE(sameNatural(*fromString("+18446744073709551615"), Natural::NS(kMaxW)));
    EXPECT_EQ(fromString("-1"), std::nullopt);
    EXPECT_EQ(fromString(""), std::nullopt);
    EXPECT_TRUE(sameNatural(Natural("340282366920938463463374607431768211456"), nb({0, 0, 1})));
    EXPECT_THROW(Natural("12a"), qz::ErrorCall);
}

TEST(NaturalOperators, BehaveLikeTheNamedOperations) {
    Natural a("123456789012345678901234567890"), b(987654321);
    // The digits of a and b match the Integer operator test, where a is negative, so the quotient
    // and remainder here have the same magnitudes without the sign.
    EXPECT_EQ(toString(a + b), "123456789012345678902222222211");
    EXPECT_EQ(toString(a - b), "123456789012345678900246913569");
    EXPECT_EQ(toString(a * b), "121932631124828532112482853211126352690");
    EXPECT_EQ(toString(a / b), "124999998873437499901");
    EXPECT_EQ(toString(a % b), "574845669");
    EXPECT_EQ(toString(Natural(1) << 100), "1267650600228229401496703205376");
    EXPECT_EQ(toString((Natural(1) << 100) >> 99), "2");
    EXPECT_EQ(toString(a & b), toString(naturalAnd(a, b)));
    EXPECT_EQ(toString(a | b), toString(naturalOr(a, b)));
    EXPECT_EQ(toString(a ^ b), toString(naturalXor(a, b)));
    // The cast discards the difference, as only the exception matters: b is smaller than a.
    EXPECT_EQ(arithKind([&] { (void)(b - a); }), kUnderflow);
    EXPECT_TRUE(a > b);
    EXPECT_TRUE(b == Natural(987654321));
    Natural c = a;
    // Adding b before taking it away keeps each step at or above zero, and the division is exact,
    // so c returns to a.
    c += b;
    c -= b;
    c *= b;
    c /= b;
    EXPECT_EQ(c, a);
}

TEST(NaturalDifferential, AgainstGmp) {
    Gen g(77);
    for (int iter = 0; iter < 400; ++iter) {
        // The size limit drops to 1 for the first operand on every third round and for the second
        // on every fifth, so mixed sizes occur, and both are short when iter is a multiple of 15.
        Z za = g.nat(iter % 3 == 0 ? 1 : 6), zb = g.nat(iter % 5 == 0 ? 1 : 6);
        Natural a = natOf(za), b = natOf(zb);
        SCOPED_TRACE(za.str() + " , " + zb.str());
        Z want;
        mpz_add(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(a + b, want));
        int cmp = mpz_cmp(za.z, zb.z);
        EXPECT_EQ(naturalCompare(a, b), cmp < 0 ? LT : cmp > 0 ? GT : EQ);
        // The difference exists only when the first operand is not smaller. Within that range the
        // operator, naturalSub and naturalSubUnsafe must agree.
        if (cmp >= 0) {
            mpz_sub(want.z, za.z, zb.z);
            EXPECT_TRUE(matches(a - b, want));
            EXPECT_TRUE(matches(*naturalSub(a, b), want));
            EXPECT_TRUE(matches(naturalSubUnsafe(a, b), want));
        } else {
            EXPECT_EQ(naturalSub(a, b), std::nullopt);
        }
        mpz_mul(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(a * b, want));
        if (mpz_sgn(zb.z) != 0) {
            Z q, r;
            // For non-negative operands truncating and flooring division coincide, so GMP's tdiv
            // is a fair reference.
            mpz_tdiv_qr(q.z, r.z, za.z, zb.z);
            auto [gq, gr] = naturalQuotRem(a, b);
            EXPECT_TRUE(matches(gq, q));
            EXPECT_TRUE(matches(gr, r));
            EXPECT_TRUE(matches(a / b, q));
            EXPECT_TRUE(matches(a % b, r));
        }
        mpz_gcd(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(naturalGcd(a, b), want));
        mpz_lcm(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(naturalLcm(a, b), want));
        mpz_and(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(a & b, want));
        mpz_ior(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(a | b, want));
        mpz_xor(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(a ^ b, want));
        Z notb;
        // GMP gives the complement as the negative number -zb - 1 and treats it as infinite two's
        // complement, so the and with za is the non-negative value expected from naturalAndNot.
        mpz_com(notb.z, zb.z);
        mpz_and(want.z, za.z, notb.z);
        EXPECT_TRUE(matches(naturalAndNot(a, b), want));
        // Counts run from 0 to 199, so they cross limb boundaries and go past the end of short
        // operands.
        Word n = g() % 200;
        mpz_mul_2exp(want.z, za.z, n);
        EXPECT_TRUE(matches(a << n, want));
        mpz_fdiv_q_2exp(want.z, za.z, n);
        EXPECT_TRUE(matches(a >> n, want));
        EXPECT_EQ(naturalTestBit(a, n), mpz_tstbit(za.z, n) != 0);
        // The GMP bit functions change their argument in place, so want is reset from za before
        // each of them.
        want = za;
        mpz_setbit(want.z, n);
        EXPECT_TRUE(matches(naturalSetBit(a, n), want));
        want = za;
        mpz_clrbit(want.z, n);
        EXPECT_TRUE(matches(naturalClearBit(a, n), want));
        want = za;
        mpz_combit(want.z, n);
        EXPECT_TRUE(matches(naturalComplementBit(a, n), want));
        EXPECT_EQ(naturalPopCount(a), mpz_popcount(za.z));
        EXPECT_EQ(toString(a), za.str());
        EXPECT_TRUE(matches(*fromString(za.str()), za));
        Z zm = g.nat(3);
        // A zero modulus would make GMP divide by zero; that case is checked with fixed operands
        // elsewhere.
        if (mpz_sgn(zm.z) != 0) {
            Z ze = g.nat(2);
            mpz_powm(want.z, za.z, ze.z, zm.z);
            EXPECT_TRUE(matches(naturalPowMod(a, natOf(ze), natOf(zm)), want));
        }
    }
}

}  // namespace natural_test_cpp
