/*
 * Checks the word and int primitives against fixed values, mostly at the edges: zero, all bits
 * set, the smallest Int, and shifts or exponents past the width. Tests with many inputs keep them
 * in a local table and run one loop over it, streaming the input in some so that a failing row can
 * be told. The memory tests fill or reuse a byte buffer and check the bytes around a write as well
 * as the written ones. Failures are expected as ArithException, and several tests look at its kind
 * too.
 */
#include "Orvik/Num/Primitives.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace primitives_test_cpp {

using namespace qz;
using namespace qz::Orvik::Num::Primitives;

namespace {

constexpr Word kMax = ~Word(0);
// The smallest Int has no positive counterpart: its magnitude, 2^63, is one more than kMaxInt.
constexpr Int kMinInt = std::numeric_limits<Int>::min();
constexpr Int kMaxInt = std::numeric_limits<Int>::max();

TEST(Primitives, TruthWordsAndSigns) {
    EXPECT_EQ(andB(1, 1), 1);
    EXPECT_EQ(andB(1, 0), 0);
    EXPECT_EQ(orB(0, 1), 1);
    EXPECT_EQ(orB(0, 0), 0);
    EXPECT_EQ(notB(1), 0);
    EXPECT_EQ(notB(0), 1);

    // The signed and the unsigned magnitude differ in type because of the smallest Int: absI can
    // only give it back unchanged, while wordFromAbsInt has room for 2^63.
    struct Case { Int i; Int abs; Word mag; Int sgn; };
    const Case cases[] = {
        {0, 0, 0, 0},
        {5, 5, 5, 1},
        {-5, 5, 5, -1},
        {kMaxInt, kMaxInt, Word(kMaxInt), 1},
        {kMinInt, kMinInt, Word(1) << 63, -1}, // the minimum int is its own absolute value
        {kMinInt + 1, kMaxInt, Word(kMaxInt), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(absI(c.i), c.abs) << c.i;
        EXPECT_EQ(wordFromAbsInt(c.i), c.mag) << c.i;
        EXPECT_EQ(sgnI(c.i), c.sgn) << c.i;
    }
    // The count is over the two's complement pattern, so -1 has all 64 bits set and the smallest
    // Int just its sign bit.
    EXPECT_EQ(popCntI(-1), 64);
    EXPECT_EQ(popCntI(0), 0);
    EXPECT_EQ(popCntI(kMinInt), 1);
    EXPECT_EQ(popCntI(0xF0F0), 8);
}

TEST(Primitives, Comparisons) {
    // The Int comparison answers with 1, 0 or -1, the Word comparison below with an Ordering.
    EXPECT_EQ(cmpI(3, 2), 1);
    EXPECT_EQ(cmpI(-3, 2), -1);
    EXPECT_EQ(cmpI(7, 7), 0);
    EXPECT_EQ(cmpI(kMinInt, kMaxInt), -1);
    EXPECT_EQ(cmpW(kMax, 1), GT); // unsigned, not signed
    EXPECT_EQ(cmpW(1, kMax), LT);
    EXPECT_EQ(cmpW(9, 9), EQ);
    EXPECT_EQ(minI(-1, 1), -1);
    EXPECT_EQ(maxI(-1, 1), 1);
    EXPECT_EQ(minW(kMax, 1), 1u);
    EXPECT_EQ(maxW(kMax, 1), kMax);
    // Clears in the first operand the bits set in the second: 1111 without 0101 leaves 1010.
    EXPECT_EQ(andNot(0b1111, 0b0101), 0b1010u);
}

TEST(Primitives, BitsTakeTheIndexModulo64) {
    EXPECT_EQ(bitW(0), 1u);
    EXPECT_EQ(bitW(63), Word(1) << 63);
    EXPECT_EQ(bitW(64), 1u);
    EXPECT_EQ(bitW(65), 2u);
    EXPECT_EQ(testBitW(Word(1) << 63, 63), 1);
    // 127 modulo 64 is 63, so this reads the same bit as the line above.
    EXPECT_EQ(testBitW(Word(1) << 63, 127), 1);
    EXPECT_EQ(testBitW(2, 0), 0);
    EXPECT_EQ(testBitI(-1, 63), 1);
    EXPECT_EQ(testBitI(kMinInt, 63), 1);
    EXPECT_EQ(testBitI(kMaxInt, 63), 0);
    EXPECT_EQ(shiftRW(kMax, 0), kMax);
    EXPECT_EQ(shiftRW(kMax, 63), 1u);
    // Shifts do not follow the modulo rule of the bit functions: a count of 64 or more gives 0. A
    // plain C++ shift by that much would be undefined.
    EXPECT_EQ(shiftRW(kMax, 64), 0u);
    EXPECT_EQ(shiftRW(kMax, 1000), 0u);
}

TEST(Primitives, TwoWordArithmetic) {
    // Adds one word to a two-word number passed high word first. Here the low words give 2^64 - 1
    // + 1, which leaves 0 and carries 1 into the 7.
    EXPECT_EQ(plusWord12(kMax, 7, 1), (Word2{8, 0}));
    EXPECT_EQ(plusWord12(kMax, kMax, 1), (Word2{0, 0})); // wraps modulo 2^128
    EXPECT_EQ(plusWord12(3, 7, 4), (Word2{7, 7}));
    // Three times 2^64 - 1 is 2 * 2^64 + (2^64 - 3), so the carry word can reach 2.
    EXPECT_EQ(plusWord3(kMax, kMax, kMax), (Word2{2, kMax - 2}));
    EXPECT_EQ(plusWord3(kMax, 1, 0), (Word2{1, 0}));
    EXPECT_EQ(plusWord3(1, 2, 3), (Word2{0, 6}));

    // (2^64 * 5 + 7) / 3: high quotient 1, then (2 * 2^64 + 7) / 3.
    auto r = quotRemWord3(Word2{5, 7}, 3);
    // The compiler's own 128-bit integer gives the expected quotient and remainder independently.
    unsigned __int128 n = (static_cast<unsigned __int128>(5) << 64) | 7;
    EXPECT_EQ(r.quot.hi, static_cast<Word>((n / 3) >> 64));
    EXPECT_EQ(r.quot.lo, static_cast<Word>(n / 3));
    EXPECT_EQ(r.rem, static_cast<Word>(n % 3));
    // 2^128 - 1 divided by 2^64 - 1 is 2^64 + 1 exactly, hence 1 in both quotient words.
    auto big = quotRemWord3(Word2{kMax, kMax}, kMax);
    EXPECT_EQ(big.quot, (Word2{1, 1}));
    EXPECT_EQ(big.rem, 0u);
}

TEST(Primitives, Logarithms) {
    // Zero has no logarithm and yields all bits set instead of raising. In the table below
    // wordLogBase does the same for base 2, but gives 0 for base 10.
    EXPECT_EQ(wordLog2(0), kMax);
    EXPECT_EQ(wordLog2(1), 0u);
    EXPECT_EQ(wordLog2(kMax), 63u);
    EXPECT_EQ(wordLog2(1024), 10u);

    struct Case { Word base, a, log; };
    const Case cases[] = {
        {10, 0, 0},           // below the base
        {2, 0, kMax},         // the base-2 path
        {10, kMax, 19},
        {Word(1) << 32, kMax, 1}, // reached through the overflowing square
        {10, 999, 2},
        {10, 1000, 3},
        {3, 80, 3},
        {3, 81, 4},
        {kMax, kMax, 1},
        {kMax, kMax - 1, 0},
        {7, 1, 0},
    };
    // The logarithm is rounded down. 10^19 still fits a word and 10^20 does not, so kMax gives 19.
    // Base 2^32 gives 1, since its square is already 2^64.
    for (const auto& c : cases) EXPECT_EQ(wordLogBase(c.base, c.a), c.log) << c.base << " " << c.a;
    EXPECT_THROW(wordLogBase(0, 5), ArithException);
    EXPECT_THROW(wordLogBase(1, 5), ArithException);
    // EXPECT_THROW checks just the type, so the call is repeated here to look at the kind.
    try {
        wordLogBase(1, 5);
    } catch (const ArithException& e) {
        EXPECT_EQ(e.kind(), ArithException::Kind::Overflow);
    }

    // Zero has no digits in any base, and this holds even for bases 0 and 1, which raise for a
    // non-zero value as the last line shows for 1.
    EXPECT_EQ(wordSizeInBase(0, 0), 0u);
    EXPECT_EQ(wordSizeInBase(1, 0), 0u);
    EXPECT_EQ(wordSizeInBase(10, 999), 3u);
    EXPECT_EQ(wordSizeInBase(10, 1000), 4u);
    EXPECT_EQ(wordSizeInBase(2, kMax), 64u);
    EXPECT_EQ(wordSizeInBase(16, 0xFF), 2u);
    EXPECT_THROW(wordSizeInBase(1, 5), ArithException);
}

TEST(Primitives, PowersOfTwoAndReversals) {
    // The result is the exponent, not a flag, so 1 gives 0 and an empty optional stands for "not a
    // power of two".
    EXPECT_FALSE(wordIsPowerOf2(0).has_value());
    EXPECT_FALSE(wordIsPowerOf2(6).has_value());
    EXPECT_EQ(wordIsPowerOf2(1), std::optional<Word>(0));
    EXPECT_EQ(wordIsPowerOf2(Word(1) << 63), std::optional<Word>(63));

    EXPECT_EQ(wordReverseBytes(0x0102030405060708ull), 0x0807060504030201ull);
    EXPECT_EQ(wordReverseBits(1), Word(1) << 63);
    // 0xF1 is 11110001, which reads 10001111 backwards, or 0x8F, and lands in the top byte.
    EXPECT_EQ(wordReverseBits(0x00000000000000F1ull), 0x8F00000000000000ull);
    EXPECT_EQ(wordReverseBits32(1), 0x80000000ull);
    // Each 32-bit half is reversed within itself: bit 0 goes to bit 31 and bit 32 to bit 63.
    EXPECT_EQ(wordReverseBits32(0x0000000100000001ull), 0x8000000080000000ull);
    EXPECT_EQ(wordReverseBits32(0x12345678ull), 0x1E6A2C48ull);
}

TEST(Primitives, WordsToMemory) {
    // The bytes expected in each order. Leading zero bytes are not written, so zero takes no bytes
    // at all and 0x0100 takes two.
    struct Case { Word w; std::vector<Word8> le, be; };
    const Case cases[] = {
        {0, {}, {}},
        {0x0102, {0x02, 0x01}, {0x01, 0x02}},
        {0xFF, {0xFF}, {0xFF}},
        {0x0100, {0x00, 0x01}, {0x01, 0x00}},
        {kMax, std::vector<Word8>(8, 0xFF), std::vector<Word8>(8, 0xFF)},
        {0x0102030405060708ull,
         {8, 7, 6, 5, 4, 3, 2, 1},
         {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        Word8 buf[16];
        // The fill value occurs in none of the expected outputs, so a byte written outside the
        // counted range shows up.
        std::fill(std::begin(buf), std::end(buf), 0xAA);
        Word n = wordToAddrLE(c.w, buf);
        ASSERT_EQ(n, c.le.size());
        EXPECT_EQ(std::vector<Word8>(buf, buf + n), c.le);
        EXPECT_EQ(buf[n], 0xAA) << "wrote past the count";

        std::fill(std::begin(buf), std::end(buf), 0xAA);
        // Written at offset 3, so there are filler bytes on both sides to check.
        n = wordToMutableByteArrayBE(c.w, buf, 3);
        ASSERT_EQ(n, c.be.size());
        EXPECT_EQ(std::vector<Word8>(buf + 3, buf + 3 + n), c.be);
        EXPECT_EQ(buf[2], 0xAA);
        EXPECT_EQ(buf[3 + n], 0xAA);

        // The last argument selects the order, non-zero for big-endian. The byte count is the same
        // in both orders.
        EXPECT_EQ(wordToAddr(c.w, buf, 7), c.be.size());
        EXPECT_EQ(wordToAddr(c.w, buf, 0), c.le.size());
        EXPECT_EQ(wordToMutableByteArray(c.w, buf, 1, 0), c.le.size());
        EXPECT_EQ(wordToMutableByteArrayLE(c.w, buf, 1), c.le.size());
    }
}

TEST(Primitives, WordsFromMemory) {
    const Word8 bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    EXPECT_EQ(wordFromAddrBE(3, bytes), 0x010203u);
    EXPECT_EQ(wordFromAddrLE(3, bytes), 0x030201u);
    // A count of zero gives 0.
    EXPECT_EQ(wordFromAddrBE(0, bytes), 0u);
    EXPECT_EQ(wordFromAddrLE(0, bytes), 0u);
    EXPECT_EQ(wordFromAddrBE(8, bytes + 1), 0x0203040506070809ull); // unaligned 8-byte load
    EXPECT_EQ(wordFromAddrLE(8, bytes + 1), 0x0908070605040302ull);
    EXPECT_EQ(wordFromAddr(2, bytes, 1), 0x0102u);
    EXPECT_EQ(wordFromAddr(2, bytes, 0), 0x0201u);
    EXPECT_EQ(wordFromAddr(2, bytes, -1), 0x0102u); // any non-zero flag is big-endian
    // Offset 7 with a count of 2 reads the last two bytes of the array, 0x08 and 0x09.
    EXPECT_EQ(wordFromByteArrayBE(2, bytes, 7), 0x0809u);
    EXPECT_EQ(wordFromByteArrayLE(2, bytes, 7), 0x0908u);
    EXPECT_EQ(wordFromByteArray(8, bytes, 1, 0), 0x0908070605040302ull);
    EXPECT_EQ(wordFromByteArray(8, bytes, 1, 1), 0x0203040506070809ull);
}

TEST(Primitives, WholeWordWrites) {
    // These writers store all eight bytes, leading zeros included. The buffer is carried from one
    // step to the next, so bytes left from earlier writes are part of what is expected.
    Word8 buf[10] = {};
    wordWriteAddrLE(0x0102030405060708ull, buf);
    EXPECT_EQ(std::vector<Word8>(buf, buf + 8), (std::vector<Word8>{8, 7, 6, 5, 4, 3, 2, 1}));
    wordWriteMutableByteArrayBE(0x0102030405060708ull, buf, 2);
    EXPECT_EQ(std::vector<Word8>(buf, buf + 10),
              (std::vector<Word8>{8, 7, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Clears bytes 0 to 7. The next write covers bytes 1 to 8, and the 8 in the last place is
    // still from the write at offset 2.
    wordWriteAddrBE(0, buf);
    wordWriteMutableByteArrayLE(0xFF, buf, 1);
    EXPECT_EQ(std::vector<Word8>(buf, buf + 10),
              (std::vector<Word8>{0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 8}));
    // Round trip through memory in both orders.
    for (Word w : {Word(0), Word(1), kMax, Word(0x8000000000000001ull)}) {
        wordWriteAddrBE(w, buf);
        EXPECT_EQ(wordFromAddrBE(8, buf), w);
        wordWriteAddrLE(w, buf);
        EXPECT_EQ(wordFromAddrLE(8, buf), w);
    }
}

TEST(Primitives, RunnersAndRaisers) {
    int effects = 0;
    ioVoid([&] { ++effects; return 3; });
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(ioWord([] { return Word(7); }), 7u);
    EXPECT_EQ(ioInt([] { return Int(-7); }), -7);
    EXPECT_EQ(ioBool([] { return true; }), 1);
    EXPECT_EQ(ioBool([] { return false; }), 0);

    // Runs f and returns the kind it raised. If f returns normally, the failure is recorded and a
    // kind that no expectation below asks for is returned.
    auto kindOf = [](auto f) {
        try {
            f();
        } catch (const ArithException& e) {
            return e.kind();
        }
        ADD_FAILURE() << "did not raise";
        return ArithException::Kind::Denormal;
    };
    EXPECT_EQ(kindOf([] { raiseDivZero_Word(); }), ArithException::Kind::DivideByZero);
    EXPECT_EQ(kindOf([] { raiseUnderflow_Word(); }), ArithException::Kind::Underflow);
    EXPECT_EQ(kindOf([] { unexpectedValue_Word(); }), ArithException::Kind::Overflow);
    EXPECT_EQ(kindOf([] { unexpectedValue_Int(); }), ArithException::Kind::Overflow);
    EXPECT_EQ(unexpectedValue().kind(), ArithException::Kind::Overflow);
    // Both calls must refer to one and the same exception object.
    EXPECT_EQ(&unexpectedValue(), &unexpectedValue());
    EXPECT_STREQ(unexpectedValue().what(), "arithmetic overflow");
}

TEST(Primitives, EncodeDouble) {
    EXPECT_EQ(intEncodeDouble(3, 2), 12.0);
    EXPECT_EQ(intEncodeDouble(-3, -1), -1.5);
    EXPECT_EQ(intEncodeDouble(0, 100000), 0.0);
    // A double has 53 bits of precision, so 2^64 - 1 rounds up to 2^64.
    EXPECT_EQ(wordEncodeDouble(kMax, 0), 18446744073709551616.0);
    EXPECT_EQ(wordEncodeDouble(1, -1074), std::numeric_limits<double>::denorm_min());
    // Half of the smallest subnormal is a tie and rounds to the even neighbour, zero.
    EXPECT_EQ(wordEncodeDouble(1, -1075), 0.0);
    EXPECT_EQ(wordEncodeDouble(1, 1023), std::ldexp(1.0, 1023));
    EXPECT_EQ(wordEncodeDouble(1, 1024), INFINITY);
    // Exponents that do not fit a C int must not wrap into small ones.
    EXPECT_EQ(wordEncodeDouble(1, Int(1) << 32), INFINITY);
    // Cut to 32 bits this exponent would be 1 and the result 2.0.
    EXPECT_EQ(wordEncodeDouble(1, (Int(1) << 32) + 1), INFINITY);
    EXPECT_EQ(wordEncodeDouble(1, -(Int(1) << 32)), 0.0);
    EXPECT_EQ(intEncodeDouble(-1, std::numeric_limits<Int>::max()), -INFINITY);
    EXPECT_EQ(intEncodeDouble(kMinInt, kMinInt), -0.0);
    // -0.0 compares equal to 0.0, so the sign of a result that underflowed has to be checked
    // separately.
    EXPECT_TRUE(std::signbit(intEncodeDouble(-1, kMinInt)));
}

} // namespace

}  // namespace primitives_test_cpp
