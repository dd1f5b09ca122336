// Big naturals: representation, construction, conversions, memory, arithmetic, bits and
// number theory, against fixed cases and against GMP on random operands.
#include "integer_oracle.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace bignat_test_cpp {

using namespace bignum_test;
using namespace qz::Orvik::Num::BigNat;
using qz::EQ;
using qz::GT;
using qz::LT;

TEST(BigNatRepresentation, CheckAcceptsOnlyCanonicalArrays) {
    EXPECT_TRUE(bigNatCheck(BigNat_u{}));
    EXPECT_TRUE(bigNatCheck(WA::WordArray::fromBytes("\1\2\3\4", 4))); // below one limb: zero
    EXPECT_TRUE(bigNatCheck(bn({5})));
    EXPECT_TRUE(bigNatCheck(bn({0, 7})));
    // Zero is the empty array, so a stored zero limb is refused, alone or at the top. A low zero
    // limb, as in {0, 7}, is fine.
    EXPECT_FALSE(bigNatCheck(bn({0})));
    EXPECT_FALSE(bigNatCheck(bn({3, 0})));
    // Twelve bytes are one limb and a half. Once there is a full limb, the length has to be a
    // whole number of limbs.
    EXPECT_FALSE(bigNatCheck(WA::WordArray::fromBytes("\1\2\3\4\5\6\7\10\11\12\13\14", 12)));
    // The _u form of the check answers with 0 or 1 in place of a bool.
    EXPECT_EQ(bigNatCheck_u(bn({0})), 0);
    EXPECT_EQ(bigNatCheck_u(bn({1})), 1);
}

TEST(BigNatRepresentation, SmallTestsAndConstants) {
    EXPECT_TRUE(bigNatIsZero(bigNatZero_u()));
    EXPECT_EQ(limbs(bigNatOne_u()), (Limbs{1}));
    EXPECT_TRUE(bigNatIsOne(bn({1})));
    EXPECT_FALSE(bigNatIsOne(bn({1, 1})));
    EXPECT_TRUE(bigNatIsTwo(bn({2})));
    EXPECT_EQ(bigNatSize_u(bn({1, 2, 3})), 3);
    EXPECT_EQ(bigNatSize(bn({1, 2, 3})), 3u);
    EXPECT_EQ(bigNatIndex(bn({1, 2, 3}), 2), 3u);
    // The shared constants are computed once.
    EXPECT_EQ(bigNatOne_u().identity(), bigNatOne_u().identity());
    // The wrapped constants hold the very arrays that the _u functions return, so comparing
    // identities works across the two forms.
    EXPECT_EQ(unBigNat(bigNatOne()).identity(), bigNatOne_u().identity());
    EXPECT_EQ(unBigNat(bigNatZero()).identity(), bigNatZero_u().identity());
    EXPECT_EQ(&bigNatZero(), &bigNatZero());
    EXPECT_TRUE(bigNatIsZero(unBigNat(bigNatZero())));
    EXPECT_EQ(bigNatSize(unBigNat(bigNatZero())), 0u);
    EXPECT_TRUE(limbs(unBigNat(bigNatZero())).empty());
}

TEST(BigNatConstruction, FromWords) {
    EXPECT_TRUE(bigNatIsZero(bigNatFromWord(0)));
    EXPECT_EQ(limbs(bigNatFromWord(kMaxW)), (Limbs{kMaxW}));
    // |-2^63| = 2^63 does not fit the signed type, so the magnitude has to be formed in unsigned
    // arithmetic.
    EXPECT_EQ(limbs(bigNatFromAbsInt(kMinI)), (Limbs{k2p63}));
    EXPECT_EQ(limbs(bigNatFromAbsInt(-5)), (Limbs{5}));
    EXPECT_TRUE(bigNatIsZero(bigNatFromAbsInt(0)));
    // The high word comes first: (1, 0) is 2^64, stored as {0, 1}. A zero high word is dropped,
    // and two zeros give the shared zero and not a new array.
    BigNat_u z = bigNatFromWord2(0, 0);
    EXPECT_TRUE(bigNatIsZero(z));
    EXPECT_EQ(z.identity(), bigNatZero_u().identity());
    EXPECT_EQ(limbs(bigNatFromWord2(1, 0)), (Limbs{0, 1}));
    EXPECT_EQ(limbs(bigNatFromWord2(0, 9)), (Limbs{9}));
}

TEST(BigNatConstruction, WordLists) {
    // Word lists run from the most significant word down, the reverse of the limb order, so the
    // leading zeros here would become high limbs and are stripped.
    EXPECT_EQ(limbs(bigNatFromWordList({0, 0, 5, 7})), (Limbs{7, 5}));
    EXPECT_TRUE(bigNatIsZero(bigNatFromWordList({})));
    EXPECT_TRUE(bigNatIsZero(bigNatFromWordList({0, 0})));
    EXPECT_EQ(bigNatToWordList(bn({7, 5})), (std::vector<Word>{5, 7}));
    EXPECT_TRUE(bigNatToWordList(BigNat_u{}).empty());
    // The order is reversed here as well. The list starts with a non-zero word, so the result is
    // already canonical.
    EXPECT_EQ(limbs(bigNatFromWordListUnsafe({1, 2, 3})), (Limbs{3, 2, 1}));
}

TEST(BigNatConstruction, FromWordArraySharesValidArrays) {
    BigNat_u wa = bn({1, 2, 0, 0});
    // The count picks how many low limbs to take, and high zeros among them are then trimmed: all
    // four limbs of {1, 2, 0, 0} give {1, 2}.
    EXPECT_EQ(limbs(bigNatFromWordArray_u(wa, 4)), (Limbs{1, 2}));
    EXPECT_EQ(limbs(bigNatFromWordArray_u(wa, 1)), (Limbs{1}));
    // Only the two zero limbs are taken, so the 3 above them does not count and the value is zero.
    EXPECT_TRUE(bigNatIsZero(bigNatFromWordArray_u(bn({0, 0, 3}), 2)));
    EXPECT_TRUE(bigNatIsZero(bigNatFromWordArray_u(wa, 0)));
    BigNat_u valid = bn({4, 5});
    // When the count covers an array that is already canonical, the same array comes back without
    // a copy.
    EXPECT_EQ(bigNatFromWordArray_u(valid, 2).identity(), valid.identity());
    EXPECT_EQ(limbs(bigNatFromWordArray(valid, 2).unBigNat), (Limbs{4, 5}));
}

TEST(BigNatConversion, ToWords) {
    EXPECT_EQ(bigNatToWord(BigNat_u{}), 0u);
    // Narrowing keeps the lowest limb and drops the rest: 9 * 2^64 + 5 gives 5. Callers that must
    // notice the loss use bigNatToWordMaybe, which is empty for more than one limb.
    EXPECT_EQ(bigNatToWord(bn({5, 9})), 5u);
    // The limb's bits are reinterpreted as signed, so 2^64 - 1 reads as -1.
    EXPECT_EQ(bigNatToInt(bn({kMaxW})), -1);
    EXPECT_EQ(bigNatToWordMaybe(BigNat_u{}), std::optional<Word>(0));
    EXPECT_EQ(bigNatToWordMaybe(bn({kMaxW})), std::optional<Word>(kMaxW));
    EXPECT_EQ(bigNatToWordMaybe(bn({1, 1})), std::nullopt);
}

TEST(BigNatConversion, EncodeDouble) {
#if defined(QZ_BIGNUM_BACKEND_NATIVE)
    // The native back end rounds each limb's term and sums them.
    EXPECT_EQ(bigNatEncodeDouble(bn({(Word(1) << 54) - 1}), 0), 0x1p+54);
    // The value is 2^65 - 1. The low limb's term rounds up to 2^64, and adding the high limb's
    // 2^64 gives 2^65.
    EXPECT_EQ(bigNatEncodeDouble(bn({kMaxW, 1}), 0), 0x1p+65);
#else
    // GMP truncates the whole value to 53 bits.
    EXPECT_EQ(bigNatEncodeDouble(bn({(Word(1) << 54) - 1}), 0), 0x1.fffffffffffffp+53);
    // The same value with its bits below the top 53 cut off, which lands just under 2^65.
    EXPECT_EQ(bigNatEncodeDouble(bn({kMaxW, 1}), 0), 0x1.fffffffffffffp+64);
#endif
    // The exponent is a power of two applied to the value, and zero stays 0.0 whatever it is.
    EXPECT_EQ(bigNatEncodeDouble(BigNat_u{}, 1000), 0.0);
    // 2^-1074 is the smallest subnormal double, so scaling down must not pass through an
    // intermediate that flushes to zero.
    EXPECT_EQ(bigNatEncodeDouble(bn({1}), -1074), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(bigNatEncodeDouble(bn({3}), -1), 1.5);
    EXPECT_EQ(bigNatEncodeDouble(bn({0, 1}), 0), std::ldexp(1.0, 64));
    EXPECT_EQ(bigNatEncodeDouble(bn({1}), 5000), std::numeric_limits<double>::infinity());
    // Twenty full limbs are 1280 bits, beyond the 1024 that a double's range allows, so the value
    // itself overflows even with exponent 0.
    Limbs huge(20, kMaxW);
    EXPECT_EQ(bigNatEncodeDouble(bn(huge), 0), std::numeric_limits<double>::infinity());
}

TEST(BigNatComparison, Orderings) {
    struct Case {
        Limbs a, b;
        qz::Ordering want;
    };
    // The number of limbs decides first: {5, 1} is 2^64 + 5 and beats {9}. At equal length the
    // highest differing limb decides, so {1, 2} beats {2, 1} despite its smaller low limb.
    const Case cases[] = {
        {{}, {}, EQ},          {{}, {1}, LT},        {{5, 1}, {9}, GT},   {{9}, {5, 1}, LT},
        {{1, 2}, {2, 1}, GT},  {{2, 1}, {2, 1}, EQ}, {{kMaxW}, {1, 1}, LT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zOf(bn(c.a)).str() + " vs " + zOf(bn(c.b)).str());
        BigNat_u a = bn(c.a), b = bn(c.b);
        EXPECT_EQ(bigNatCompare(a, b), c.want);
        EXPECT_EQ(bigNatEq(a, b), c.want == EQ);
        // This one returns 1 for different and 0 for equal, the opposite sense of bigNatEq.
        EXPECT_EQ(bigNatNe_u(a, b), c.want == EQ ? 0 : 1);
        EXPECT_EQ(bigNatLt(a, b), c.want == LT);
        EXPECT_EQ(bigNatLe(a, b), c.want != GT);
        EXPECT_EQ(bigNatGt(a, b), c.want == GT);
        EXPECT_EQ(bigNatGe(a, b), c.want != LT);
        EXPECT_EQ(BN(a) == BN(b), c.want == EQ);
        EXPECT_EQ(compare(BN(a), BN(b)), c.want);
    }
}

TEST(BigNatComparison, AgainstWords) {
    // Zero has no limb to read, so each comparison with a word has to treat the empty array
    // separately.
    EXPECT_EQ(bigNatCompareWord(BigNat_u{}, 0), EQ);
    EXPECT_EQ(bigNatCompareWord(BigNat_u{}, 1), LT);
    // Two limbs exceed any single word, even when the low limb is 0.
    EXPECT_EQ(bigNatCompareWord(bn({0, 1}), kMaxW), GT);
    EXPECT_EQ(bigNatCompareWord(bn({7}), 9), LT);
    EXPECT_EQ(bigNatEqWord(BigNat_u{}, 0), 1);
    EXPECT_EQ(bigNatEqWord(bn({3}), 3), 1);
    EXPECT_EQ(bigNatEqWord(bn({3}), 0), 0);
    for (Word w : {Word(0), Word(1), kMaxW}) EXPECT_FALSE(bigNatGtWord(BigNat_u{}, w));
    EXPECT_TRUE(bigNatGtWord(bn({0, 1}), kMaxW));
    EXPECT_TRUE(bigNatLeWord(bn({4}), 4));
    EXPECT_FALSE(bigNatLeWord(bn({5}), 4));
}

TEST(BigNatComparison, MaxAndMinOfEqualValues) {
    BigNat a = BN(bn({1, 2})), b = BN(bn({1, 2}));
    // On a tie max returns its second argument and min its first. The addresses are compared
    // because the values are equal and could not tell them apart.
    EXPECT_EQ(&max(a, b), &b);
    EXPECT_EQ(&min(a, b), &a);
}

TEST(BigNatMemory, ImportBytes) {
    const Word8 be[] = {1, 0, 0, 0, 0, 0, 0, 0, 2};
    const Word8 le[] = {2, 0, 0, 0, 0, 0, 0, 0, 1};
    const Word8 zeros[] = {0, 0, 0};
    // Nine bytes spell 2^64 + 2: eight fill the low limb and the ninth makes a high limb on its
    // own.
    EXPECT_EQ(limbs(bigNatFromAddrBE(9, be)), (Limbs{2, 1}));
    EXPECT_EQ(limbs(bigNatFromAddrLE(9, le)), (Limbs{2, 1}));
    EXPECT_TRUE(bigNatIsZero(bigNatFromAddrLE(3, zeros)));
    EXPECT_TRUE(bigNatIsZero(bigNatFromAddrBE(0, be)));
    // Any non-zero flag means big-endian, not just 1. Zero means little-endian.
    EXPECT_EQ(limbs(bigNatFromAddr(9, be, 7)), (Limbs{2, 1}));
    // Reads two bytes from offset 7, which are 0 and 1. In little-endian order that is 1 * 256 =
    // 0x100.
    EXPECT_EQ(limbs(bigNatFromByteArray(2, le, 7, 0)), (Limbs{0x100}));
    const Word8 leadingZeros[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    // Eleven bytes would need two limbs, but the upper one is all zero and must not be kept.
    EXPECT_EQ(limbs(bigNatFromAddrBE(11, leadingZeros)), (Limbs{5}));
}

TEST(BigNatMemory, ExportBytes) {
    Word8 buf[32] = {};
    // The return value is the number of bytes written, with no padding to whole limbs: {2, 1}
    // takes 9 bytes, not 16.
    EXPECT_EQ(bigNatToAddrBE(bn({2, 1}), buf), 9u);
    EXPECT_EQ(std::vector<Word8>(buf, buf + 9), (std::vector<Word8>{1, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(bigNatToAddrLE(bn({2, 1}), buf), 9u);
    EXPECT_EQ(std::vector<Word8>(buf, buf + 9), (std::vector<Word8>{2, 0, 0, 0, 0, 0, 0, 0, 1}));
    Word8 untouched[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // Zero writes nothing and reports length 0, in either byte order, so the buffer keeps its old
    // content.
    EXPECT_EQ(bigNatToAddr(BigNat_u{}, untouched, 1), 0u);
    EXPECT_EQ(bigNatToAddr(BigNat_u{}, untouched, 0), 0u);
    EXPECT_EQ(untouched[0], 0xAA);
    // The offset moves the start to buf[3], and the last argument selects big-endian, so the high
    // byte 1 comes before 2.
    EXPECT_EQ(bigNatToMutableByteArray(bn({0x0102}), buf, 3, 1), 2u);
    EXPECT_EQ(buf[3], 1);
    EXPECT_EQ(buf[4], 2);
}

TEST(BigNatMemory, RoundTripsInBothOrders) {
    Gen g(11);
    for (int i = 0; i < 200; ++i) {
        BigNat_u a = bn(g.mag(5));
        for (Int flag : {Int(0), Int(1)}) {
            // The filler bytes before and after the exported number show whether a write goes
            // outside the reported range.
            std::vector<Word8> buf(48, 0xEE);
            Word n = bigNatToAddr(a, buf.data() + 1, flag);
            EXPECT_EQ(buf[0], 0xEE);
            EXPECT_EQ(buf[1 + n], 0xEE); // nothing past the reported length
            // The byte count follows from the highest bit: log2 = 64 gives 64 / 8 + 1 = 9. Zero is
            // handled apart because its log2 is also 0, and the formula would claim one byte.
            EXPECT_EQ(n, bigNatIsZero(a) ? 0 : (bigNatLog2(a) / 8 + 1));
            if (n > 0) {
                // The most significant byte comes first in big-endian order, at index 1, and last
                // in little-endian order, at index n.
                EXPECT_NE(buf[flag ? 1 : n], 0); // no leading zero byte
            }
            EXPECT_EQ(limbs(bigNatFromAddr(n, buf.data() + 1, flag)), limbs(a));
        }
    }
}

TEST(BigNatArithmetic, AdditionAndSubtractionEdges) {
    // The carry out of the only limb creates a new one, so a sum may need one limb more than its
    // longer operand.
    EXPECT_EQ(limbs(bigNatAdd(bn({kMaxW}), bn({1}))), (Limbs{0, 1}));
    BigNat_u eleven = bigNatAdd(bn({5}), bn({6}));
    EXPECT_EQ(limbs(eleven), (Limbs{11}));
    EXPECT_EQ(eleven.byteSize(), 8); // the spare limb is shrunk away
    BigNat_u b = bn({3, 4});
    // Adding zero returns the other operand's own array. Callers may therefore hold the same
    // storage as an operand and must not write to the result.
    EXPECT_EQ(bigNatAdd(BigNat_u{}, b).identity(), b.identity());
    EXPECT_EQ(bigNatAdd(b, BigNat_u{}).identity(), b.identity());
    EXPECT_EQ(limbs(bigNatAddWord(BigNat_u{}, 7)), (Limbs{7}));
    EXPECT_EQ(bigNatAddWord(b, 0).identity(), b.identity());
    EXPECT_EQ(limbs(bigNatAddWord(bn({kMaxW, kMaxW}), 1)), (Limbs{0, 0, 1}));

    // A negative difference is reported as an empty optional, and never wraps around.
    EXPECT_EQ(bigNatSub(bn({5}), bn({7})), std::nullopt);
    // 2^64 - 1 borrows from the high limb, which becomes zero and has to be trimmed to keep the
    // result canonical.
    EXPECT_EQ(limbs(*bigNatSub(bn({0, 1}), bn({1}))), (Limbs{kMaxW}));
    EXPECT_TRUE(bigNatIsZero(*bigNatSub(b, b)));
    EXPECT_EQ(bigNatSub(bn({1}), bn({0, 1})), std::nullopt);
    EXPECT_EQ(bigNatSubWord(BigNat_u{}, 1), std::nullopt);
    EXPECT_TRUE(bigNatIsZero(*bigNatSubWord(BigNat_u{}, 0)));
    EXPECT_EQ(limbs(*bigNatSubWord(bn({0, 1}), 1)), (Limbs{kMaxW}));
    // The Unsafe form throws an underflow in place of returning an empty optional. It does so both
    // when the final borrow shows it and when the subtrahend simply has more limbs.
    EXPECT_EQ(arithKind([] { bigNatSubUnsafe(bn({5}), bn({7})); }), kUnderflow);
    EXPECT_EQ(arithKind([] { bigNatSubUnsafe(bn({5}), bn({0, 7})); }), kUnderflow);
    // The borrow has to travel through a zero limb: 2^128 - 1 is two full limbs, and the emptied
    // top limb disappears.
    EXPECT_EQ(limbs(bigNatSubWordUnsafe(bn({0, 0, 1}), 1)), (Limbs{kMaxW, kMaxW}));
    EXPECT_EQ(limbs(bigNatSubWordUnsafe(bn({9, 5}), 2)), (Limbs{7, 5}));
}

TEST(BigNatArithmetic, MultiplicationEdges) {
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1, so the low limb is 1 and the high limb is 2^64 - 2, the
    // largest product two words can give.
    EXPECT_EQ(limbs(bigNatMulWord(bn({kMaxW}), kMaxW)), (Limbs{1, kMaxW - 1}));
    EXPECT_EQ(limbs(bigNatMul(bn({0, 1}), bn({0, 1}))), (Limbs{0, 0, 1}));
    BigNat_u x = bn({3, 9});
    // Multiplying by one, from either side, hands back the other operand's array without a copy.
    EXPECT_EQ(bigNatMul(x, bigNatOne_u()).identity(), x.identity());
    EXPECT_EQ(bigNatMul(bigNatOne_u(), x).identity(), x.identity());
    EXPECT_TRUE(bigNatIsZero(bigNatMul(x, BigNat_u{})));
    EXPECT_EQ(bigNatMulWord(x, 1).identity(), x.identity());
    EXPECT_TRUE(bigNatIsZero(bigNatMulWord(x, 0)));
    EXPECT_EQ(limbs(bigNatMulWord(bigNatOne_u(), 42)), (Limbs{42}));
    EXPECT_EQ(limbs(bigNatSqr(bn({kMaxW}))), (Limbs{1, kMaxW - 1}));
}

TEST(BigNatArithmetic, DivisionEdges) {
    EXPECT_TRUE(bigNatIsZero(bigNatQuot(bn({7}), bn({9}))));
    EXPECT_EQ(limbs(bigNatQuot(bn({9}), bn({9}))), (Limbs{1}));
    auto [q1, r1] = bigNatQuotRemWord(bn({7}), 9);
    EXPECT_TRUE(bigNatIsZero(q1));
    EXPECT_EQ(r1, 7u);
    auto [q2, r2] = bigNatQuotRemWord(bn({9}), 9);
    EXPECT_EQ(limbs(q2), (Limbs{1}));
    EXPECT_EQ(r2, 0u);
    // 2^64 = 3 * 6148914691236517205 + 1. The high limb is smaller than the divisor, so the
    // quotient loses a limb.
    auto [q3, r3] = bigNatQuotRemWord(bn({0, 1}), 3);
    EXPECT_EQ(limbs(q3), (Limbs{6148914691236517205ull}));
    EXPECT_EQ(r3, 1u);
    EXPECT_EQ(limbs(bigNatRem(bn({1, 1}), bn({0, 1}))), (Limbs{1}));
    // The dividend is 2^64 + 1 and the divisor 2^64, so the quotient and the remainder are both 1
    // and each shrinks to one limb.
    auto [q4, r4] = bigNatQuotRem(bn({1, 1}), bn({0, 1}));
    EXPECT_EQ(limbs(q4), (Limbs{1}));
    EXPECT_EQ(limbs(r4), (Limbs{1}));
    BigNat_u small = bn({5});
    // A dividend below the divisor is its own remainder, and the same array is returned.
    EXPECT_EQ(bigNatRem(small, bn({0, 1})).identity(), small.identity());
    EXPECT_EQ(bigNatQuotWord(small, 1).identity(), small.identity());
    EXPECT_EQ(bigNatRemWord(BigNat_u{}, 7), 0u);
    // 2^64 = 18446744073709551616, whose last decimal digit is 6. The remainder of the high limb
    // has to carry into the low one.
    EXPECT_EQ(bigNatRemWord(bn({0, 1}), 10), 6u);
    EXPECT_TRUE(bigNatIsZero(bigNatQuotWord(BigNat_u{}, 7)));
}

TEST(BigNatArithmetic, ZeroDivisorRaisesBeforeTheDividendIsLookedAt) {
    // Zero divided by zero must raise as well. A shortcut that returns 0 for a zero dividend would
    // hide the error if it ran before the divisor is tested.
    EXPECT_EQ(arithKind([] { bigNatQuot(BigNat_u{}, BigNat_u{}); }), kDivZero);
    EXPECT_EQ(arithKind([] { bigNatRem(BigNat_u{}, BigNat_u{}); }), kDivZero);
    EXPECT_EQ(arithKind([] { bigNatQuotRem(BigNat_u{}, BigNat_u{}); }), kDivZero);
    EXPECT_EQ(arithKind([] { bigNatQuotWord(BigNat_u{}, 0); }), kDivZero);
    EXPECT_EQ(arithKind([] { bigNatRemWord(BigNat_u{}, 0); }), kDivZero);
    EXPECT_EQ(arithKind([] { bigNatQuotRemWord(BigNat_u{}, 0); }), kDivZero);
    EXPECT_EQ(arithKind([] { bigNatQuot(bn({5, 1}), BigNat_u{}); }), kDivZero);
    EXPECT_EQ(arithKind([] { raiseDivZero_BigNat(); }), kDivZero);
}

TEST(BigNatBits, Shifts) {
    // A shift by a whole limb has no bit part. It only moves limbs, and the bit-combining step
    // must not shift a word by 64, which C++ leaves undefined.
    EXPECT_EQ(limbs(bigNatShiftL(bn({1}), 64)), (Limbs{0, 1}));
    EXPECT_EQ(limbs(bigNatShiftL(bn({1}), 63)), (Limbs{k2p63}));
    EXPECT_TRUE(bigNatIsZero(bigNatShiftL(BigNat_u{}, 1000)));
    EXPECT_EQ(limbs(bigNatShiftR(bn({0, 1}), 64)), (Limbs{1}));
    // The bit that leaves the high limb enters the top of the low limb, and the emptied high limb
    // is dropped.
    EXPECT_EQ(limbs(bigNatShiftR(bn({0, 1}), 1)), (Limbs{k2p63}));
    EXPECT_TRUE(bigNatIsZero(bigNatShiftR(bn({5}), 64)));
    // Even the largest possible count is valid and gives zero.
    EXPECT_TRUE(bigNatIsZero(bigNatShiftR(bn({5}), kMaxW)));
    struct Neg {
        Limbs a;
        Word n;
        Limbs want;
    };
    // This shift rounds up when non-zero bits are lost: 3 by 1 gives 2, and 4 by 1 stays 2.
    // Rounding can also carry into a new limb, as 2^128 - 1 shifted by 64 becomes 2^64. Once the
    // count covers every limb the result is zero and is not rounded up to 1, as {5} by 64 shows.
    const Neg negs[] = {{{1}, 1, {1}},   {{3}, 1, {2}},       {{4}, 1, {2}},         {{0, 1}, 64, {1}},
                        {{5}, 64, {}},   {{1, 1}, 64, {2}},   {{kMaxW, kMaxW}, 64, {0, 1}},
                        {{kMaxW, kMaxW}, 65, {k2p63}},        {{5}, kMaxW, {}}};
    for (const auto& c : negs) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(limbs(bigNatShiftRNeg(bn(c.a), c.n)), c.want);
    }
    BigNat_u x = bn({9, 9});
    EXPECT_EQ(bigNatShiftL(x, 0).identity(), x.identity());
    EXPECT_EQ(bigNatShiftR(x, 0).identity(), x.identity());
}

TEST(BigNatBits, SingleBits) {
    EXPECT_EQ(bigNatTestBit_u(bn({0, 1}), 64), 1);
    // Bits above the top limb read as 0, however large the index is.
    EXPECT_FALSE(bigNatTestBit(bn({0, 1}), 128));
    EXPECT_FALSE(bigNatTestBit(bn({0, 1}), kMaxW));
    EXPECT_EQ(limbs(bigNatBit(64)), (Limbs{0, 1}));
    // Bit 0 alone is the number one, so the shared constant is returned.
    EXPECT_EQ(bigNatBit(0).identity(), bigNatOne_u().identity());
    // Bit 65 is bit 1 of the second limb. The array grows, and the limb below is filled with zero.
    EXPECT_EQ(limbs(bigNatSetBit(BigNat_u{}, 65)), (Limbs{0, 2}));
    BigNat_u x = bn({5});
    // Setting a bit that is already set changes nothing, so the operand itself is returned.
    // Clearing a bit that is already 0, inside or beyond the limbs, does the same below.
    EXPECT_EQ(bigNatSetBit(x, 0).identity(), x.identity());
    EXPECT_EQ(limbs(bigNatSetBit(x, 1)), (Limbs{7}));
    EXPECT_TRUE(bigNatIsZero(bigNatClearBit(bn({0, 1}), 64)));
    // Clearing the only bit of the top limb exposes a zero limb beneath it, and both have to go:
    // {7, 0, 1} becomes {7}.
    EXPECT_EQ(limbs(bigNatClearBit(bn({7, 0, 1}), 128)), (Limbs{7}));
    // A low limb that becomes zero stays, because the limb above it still counts.
    EXPECT_EQ(limbs(bigNatClearBit(bn({1, 1}), 0)), (Limbs{0, 1}));
    EXPECT_TRUE(bigNatIsZero(bigNatClearBit(bn({1}), 0)));
    EXPECT_EQ(bigNatClearBit(x, 1).identity(), x.identity());
    EXPECT_EQ(bigNatClearBit(x, 300).identity(), x.identity());
    EXPECT_EQ(limbs(bigNatComplementBit(BigNat_u{}, 0)), (Limbs{1}));
    EXPECT_TRUE(bigNatIsZero(bigNatComplementBit(bn({0, 1}), 64)));
    // Bit 130 is bit 2 of the third limb, so flipping it either empties that limb and trims down
    // to {1}, or adds it with a zero limb between, as the next case shows.
    EXPECT_EQ(limbs(bigNatComplementBit(bn({1, 0, 4}), 130)), (Limbs{1}));
    EXPECT_EQ(limbs(bigNatComplementBit(bn({1}), 130)), (Limbs{1, 0, 4}));
}

TEST(BigNatBits, LogicEdges) {
    EXPECT_TRUE(bigNatIsZero(bigNatAnd(bn({5}), bn({0, 1}))));
    EXPECT_TRUE(bigNatIsZero(bigNatXor(bn({0, 1}), bn({0, 1}))));
    EXPECT_EQ(limbs(bigNatOr(bn({1}), bn({0, 1}))), (Limbs{1, 1}));
    // The longer operand's extra limbs survive, as the missing limbs of the second operand count
    // as zero: 5 without bit 0 is 4, and the high 1 stays.
    EXPECT_EQ(limbs(bigNatAndNot(bn({5, 1}), bn({1}))), (Limbs{4, 1}));
    EXPECT_TRUE(bigNatIsZero(bigNatXorWord(bn({5}), 5)));
    EXPECT_TRUE(bigNatIsZero(bigNatAndNotWord(bn({5}), 5)));
    EXPECT_EQ(limbs(bigNatAndNotWord(bn({5, 1}), 5)), (Limbs{0, 1}));
    // A negative mask behaves as if its sign bit went on forever, so -2 clears only bit 0 and
    // keeps the high limb. A non-negative mask such as 3 clears the high limbs.
    EXPECT_EQ(limbs(bigNatAndInt(bn({5, 1}), -2)), (Limbs{4, 1}));
    EXPECT_TRUE(bigNatIsZero(bigNatAndInt(bn({5}), -8)));
    EXPECT_EQ(limbs(bigNatAndInt(bn({5, 1}), 3)), (Limbs{1}));
    EXPECT_EQ(limbs(bigNatAndWord(bn({6, 1}), 3)), (Limbs{2}));
    // Zero has no limb to combine with, so the word itself becomes the result.
    EXPECT_EQ(limbs(bigNatOrWord(BigNat_u{}, 9)), (Limbs{9}));
    EXPECT_EQ(limbs(bigNatXorWord(BigNat_u{}, 9)), (Limbs{9}));
    EXPECT_EQ(limbs(bigNatOrWord(bn({8, 2}), 1)), (Limbs{9, 2}));
}

TEST(BigNatBits, Counts) {
    // 64 ones in the low limb and one in the high limb.
    EXPECT_EQ(bigNatPopCount(bn({kMaxW, 1})), 65u);
    EXPECT_EQ(bigNatPopCount(BigNat_u{}), 0u);
    // One zero limb gives 64, and 8 has three trailing zeros, which makes 67. Zero has no set bit
    // and reports 0, so callers have to tell it apart from an odd number.
    EXPECT_EQ(bigNatCtz(bn({0, 8})), 67u);
    EXPECT_EQ(bigNatCtz(BigNat_u{}), 0u);
    // Counts the whole zero limbs at the low end, not bits.
    EXPECT_EQ(bigNatCtzWord(bn({0, 0, 1})), 2u);
    // The answer is the exponent: 64 + 2 = 66. The top limb must be a power of two and the limbs
    // below it all zero, so {1, 4} fails. Zero is not a power of two.
    EXPECT_EQ(bigNatIsPowerOf2(bn({0, 4})), std::optional<Word>(66));
    EXPECT_EQ(bigNatIsPowerOf2(bn({1, 4})), std::nullopt);
    EXPECT_EQ(bigNatIsPowerOf2(bn({1})), std::optional<Word>(0));
    EXPECT_EQ(bigNatIsPowerOf2(BigNat_u{}), std::nullopt);
    EXPECT_EQ(bigNatIsPowerOf2(bn({6})), std::nullopt);
}

TEST(BigNatNumberTheory, Logarithms) {
    // Zero answers 0, the same as one, so the result alone does not separate them.
    EXPECT_EQ(bigNatLog2(BigNat_u{}), 0u);
    EXPECT_EQ(bigNatLog2(bn({1})), 0u);
    EXPECT_EQ(bigNatLog2(bn({0, 1})), 64u);
    EXPECT_EQ(bigNatLog2(bn({kMaxW, kMaxW})), 127u);
    // Logarithms round down: 10^19 is at most 2^64, and 10^20 is larger.
    EXPECT_EQ(bigNatLogBase(bn({10}), bn({0, 1})), 19u);
    EXPECT_EQ(bigNatLogBase(bn({10}), BigNat_u{}), 0u);
    EXPECT_EQ(bigNatLogBase(bn({2}), bn({0, 5})), bigNatLog2(bn({0, 5})));
    EXPECT_EQ(bigNatLogBase(bn({0, 1}), bn({0, 0, 1})), 2u);
    // 2^128 - 1 is just short of the square of the base 2^64, so the result is 1 and not 2.
    EXPECT_EQ(bigNatLogBase(bn({0, 1}), bn({kMaxW, kMaxW})), 1u);
    // Bases 0 and 1 have no finite logarithm here and raise an overflow.
    EXPECT_EQ(arithKind([] { bigNatLogBase(bn({1}), bn({5})); }), kOverflow);
    EXPECT_EQ(arithKind([] { bigNatLogBase(BigNat_u{}, bn({5})); }), kOverflow);
    EXPECT_EQ(arithKind([] { bigNatLogBaseWord(1, bn({5})); }), kOverflow);
    EXPECT_EQ(bigNatLogBaseWord(10, bn({999})), 2u);
    // 2^64 has 20 decimal digits, one more than its rounded-down logarithm. Zero is said to have
    // no digits at all.
    EXPECT_EQ(bigNatSizeInBase(10, bn({0, 1})), 20u);
    EXPECT_EQ(bigNatSizeInBase(256, bn({0, 1})), 9u);
    EXPECT_EQ(bigNatSizeInBase(10, BigNat_u{}), 0u);
    // The base is checked before the zero shortcut, so a bad base raises even for the value 0.
    EXPECT_EQ(arithKind([] { bigNatSizeInBase(1, BigNat_u{}); }), kOverflow);
}

TEST(BigNatNumberTheory, GcdAndLcm) {
    // The word form answers 0 if either operand is zero, while bigNatGcd returns the other
    // operand. The two are not interchangeable without a test for zero.
    EXPECT_EQ(bigNatGcdWord(BigNat_u{}, 6), 0u);
    EXPECT_EQ(bigNatGcdWord(bn({6}), 0), 0u);
    EXPECT_EQ(limbs(bigNatGcd(BigNat_u{}, bn({6}))), (Limbs{6}));
    EXPECT_EQ(gcdWord(0, 6), 6u);
    EXPECT_EQ(gcdWord(0, 0), 0u);
    EXPECT_EQ(limbs(bigNatGcd(bn({12}), bn({18}))), (Limbs{6}));
    EXPECT_EQ(limbs(bigNatGcd(bn({0, 1}), bn({6}))), (Limbs{2}));
    // Both operands share a zero low limb, and that common factor of 2^64 has to reappear in the
    // result.
    EXPECT_EQ(limbs(bigNatGcd(bn({0, 3}), bn({0, 6}))), (Limbs{0, 3}));
    // The gcd is 2^63, which the signed type cannot hold, so it comes back as -2^63. This is a
    // negative result from gcdInt.
    EXPECT_EQ(gcdInt(kMinI, 0), kMinI);
    EXPECT_EQ(gcdInt(-4, 6), 2);
    // Neighbouring numbers have no common factor, so the lcm is the full product and needs two
    // limbs.
    EXPECT_EQ(limbs(bigNatLcmWordWord(kMaxW, kMaxW - 1)), zOf(bigNatMulWord(bn({kMaxW}), kMaxW - 1)).magnitude());
    EXPECT_EQ(limbs(bigNatLcm(bn({4}), bn({6}))), (Limbs{12}));
    // An lcm with zero is zero in each form, which also keeps the division by the gcd away from a
    // zero divisor.
    EXPECT_TRUE(bigNatIsZero(bigNatLcm(BigNat_u{}, bn({6}))));
    EXPECT_TRUE(bigNatIsZero(bigNatLcmWord(bn({6, 1}), 0)));
    EXPECT_TRUE(bigNatIsZero(bigNatLcmWordWord(0, 5)));
}

TEST(BigNatNumberTheory, ModularPowers) {
    // 2^10 = 1024, which leaves 24.
    EXPECT_EQ(bigNatPowModWord(bn({2}), bn({10}), 1000), 24u);
    // Each number is 0 modulo 1, so the accumulator's starting value of 1 must not leak out.
    EXPECT_EQ(bigNatPowModWord(bn({2}), bn({10}), 1), 0u);
    EXPECT_EQ(bigNatPowModWord(bn({2}), BigNat_u{}, 7), 1u);
    EXPECT_EQ(bigNatPowModWord(BigNat_u{}, bn({3}), 7), 0u);
    EXPECT_EQ(arithKind([] { bigNatPowModWord(bn({2}), bn({3}), 0); }), kDivZero);
    // The modulus is 2^64 + 1, too big for the word version, and an exponent of zero gives 1.
    EXPECT_EQ(limbs(bigNatPowMod(bn({5}), BigNat_u{}, bn({1, 1}))), (Limbs{1}));
    EXPECT_EQ(arithKind([] { bigNatPowMod(bn({5}), bn({2}), BigNat_u{}); }), kDivZero);
    EXPECT_EQ(limbs(bigNatPowMod(bn({2}), bn({10}), bn({1000}))), (Limbs{24}));
    EXPECT_TRUE(bigNatIsZero(bigNatPowMod(BigNat_u{}, bn({3}), bn({1, 1}))));
    EXPECT_EQ(powModWord(3, 4, 5), 1u);
    EXPECT_EQ(arithKind([] { powModWord(3, 4, 0); }), kDivZero);
}

// Every operation against GMP on random operands of up to a few dozen limbs.
TEST(BigNatDifferential, AgainstGmp) {
    // The fixed seed makes a failing round repeatable, and the trace below prints its operands.
    Gen g(20260101);
    for (int iter = 0; iter < 400; ++iter) {
        // Most rounds use the same size argument for both operands. The periodic exceptions add
        // very long dividends and short second operands.
        Z za = g.nat(iter % 50 == 0 ? 300 : 12), zb = g.nat(iter % 7 == 0 ? 3 : 12);
        BigNat_u a = bnOf(za), b = bnOf(zb);
        SCOPED_TRACE(za.str() + " , " + zb.str());
        Z want;
        mpz_add(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(bigNatAdd(a, b), want));
        int cmp = mpz_cmp(za.z, zb.z);
        EXPECT_EQ(bigNatCompare(a, b), cmp < 0 ? LT : cmp > 0 ? GT : EQ);
        auto d = bigNatSub(a, b);
        // The optional must be filled exactly when a >= b, equality included.
        EXPECT_EQ(d.has_value(), cmp >= 0);
        if (d) {
            mpz_sub(want.z, za.z, zb.z);
            EXPECT_TRUE(matches(*d, want));
            EXPECT_TRUE(matches(bigNatSubUnsafe(a, b), want));
        }
        mpz_mul(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(bigNatMul(a, b), want));
        // GMP aborts the program on a zero divisor, so this case is left to the fixed tests above.
        if (mpz_sgn(zb.z) != 0) {
            Z q, r;
            mpz_tdiv_qr(q.z, r.z, za.z, zb.z);
            auto [gq, gr] = bigNatQuotRem(a, b);
            EXPECT_TRUE(matches(gq, q));
            EXPECT_TRUE(matches(gr, r));
            EXPECT_TRUE(matches(bigNatQuot(a, b), q));
            EXPECT_TRUE(matches(bigNatRem(a, b), r));
        }
        Word w = g.word();
        // A zero word becomes an empty limb vector, since canonical numbers keep no zero limb on
        // top.
        Z zw = Z::ofLimbs(w == 0 ? Limbs{} : Limbs{w});
        mpz_add(want.z, za.z, zw.z);
        EXPECT_TRUE(matches(bigNatAddWord(a, w), want));
        mpz_mul(want.z, za.z, zw.z);
        EXPECT_TRUE(matches(bigNatMulWord(a, w), want));
        if (mpz_cmp(za.z, zw.z) >= 0) {
            mpz_sub(want.z, za.z, zw.z);
            EXPECT_TRUE(matches(bigNatSubWordUnsafe(a, w), want));
            EXPECT_TRUE(matches(*bigNatSubWord(a, w), want));
        } else {
            EXPECT_EQ(bigNatSubWord(a, w), std::nullopt);
        }
        if (w != 0) {
            Z q, r;
            mpz_tdiv_qr(q.z, r.z, za.z, zw.z);
            auto [gq, gr] = bigNatQuotRemWord(a, w);
            EXPECT_TRUE(matches(gq, q));
            // The remainder is smaller than the one-word divisor, so mpz_get_ui loses nothing.
            EXPECT_EQ(gr, mpz_get_ui(r.z));
            EXPECT_EQ(bigNatRemWord(a, w), mpz_get_ui(r.z));
            EXPECT_TRUE(matches(bigNatQuotWord(a, w), q));
        }
        mpz_and(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(bigNatAnd(a, b), want));
        mpz_ior(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(bigNatOr(a, b), want));
        mpz_xor(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(bigNatXor(a, b), want));
        Z notb;
        // mpz_com yields -(b + 1), which GMP treats as having endless high ones. Combined with a
        // non-negative a, it keeps a's bits above the top of b.
        mpz_com(notb.z, zb.z);
        mpz_and(want.z, za.z, notb.z);
        EXPECT_TRUE(matches(bigNatAndNot(a, b), want));
        mpz_xor(want.z, za.z, zw.z);
        EXPECT_TRUE(matches(bigNatXorWord(a, w), want));
        mpz_ior(want.z, za.z, zw.z);
        EXPECT_TRUE(matches(bigNatOrWord(a, w), want));
        // Shift counts of 0 to 299 include zero, whole limbs and counts beyond short operands.
        Word n = g() % 300;
        mpz_mul_2exp(want.z, za.z, n);
        EXPECT_TRUE(matches(bigNatShiftL(a, n), want));
        // Operands are non-negative, so rounding down is the same as discarding bits.
        mpz_fdiv_q_2exp(want.z, za.z, n);
        EXPECT_TRUE(matches(bigNatShiftR(a, n), want));
        // GMP would round a non-zero value up to 1 even when all its limbs are shifted out,
        // whereas bigNatShiftRNeg returns zero there. The two are compared only while at least one
        // limb is left.
        if (n / 64 < static_cast<Word>(a.size())) {
            mpz_cdiv_q_2exp(want.z, za.z, n);
            EXPECT_TRUE(matches(bigNatShiftRNeg(a, n), want));
        }
        EXPECT_EQ(bigNatTestBit(a, n), mpz_tstbit(za.z, n) != 0);
        // The GMP bit functions change their argument in place, so want is reloaded from za before
        // each one.
        want = za;
        mpz_setbit(want.z, n);
        EXPECT_TRUE(matches(bigNatSetBit(a, n), want));
        want = za;
        mpz_clrbit(want.z, n);
        EXPECT_TRUE(matches(bigNatClearBit(a, n), want));
        want = za;
        mpz_combit(want.z, n);
        EXPECT_TRUE(matches(bigNatComplementBit(a, n), want));
        EXPECT_EQ(bigNatPopCount(a), mpz_sgn(za.z) == 0 ? 0 : mpz_popcount(za.z));
        // Zero is left out because GMP differs for it: mpz_sizeinbase reports one digit, and
        // mpz_scan1 returns its largest value when it finds no set bit.
        if (mpz_sgn(za.z) != 0) {
            EXPECT_EQ(bigNatLog2(a), mpz_sizeinbase(za.z, 2) - 1);
            EXPECT_EQ(bigNatCtz(a), mpz_scan1(za.z, 0));
            // The digits are counted from the printed number because mpz_sizeinbase may be one too
            // high for base 10.
            std::string digits = za.str();
            EXPECT_EQ(bigNatSizeInBase(10, a), digits.size());
            // A number with d decimal digits lies between 10^(d-1) and 10^d, so its logarithm
            // rounds down to d - 1.
            EXPECT_EQ(bigNatLogBaseWord(10, a), digits.size() - 1);
        }
        mpz_gcd(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(bigNatGcd(a, b), want));
        mpz_lcm(want.z, za.z, zb.z);
        EXPECT_TRUE(matches(bigNatLcm(a, b), want));
        Z zm = g.nat(6);
        // A zero modulus would make mpz_powm divide by zero, so such a draw is skipped.
        if (mpz_sgn(zm.z) != 0) {
            BigNat_u m = bnOf(zm), e = bnOf(g.nat(2));
            mpz_powm(want.z, za.z, zOf(e).z, zm.z);
            EXPECT_TRUE(matches(bigNatPowMod(a, e, m), want));
        }
    }
}

}  // namespace bignat_test_cpp
