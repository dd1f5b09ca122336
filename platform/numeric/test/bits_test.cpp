/*
 * Checks the bit operations at three kinds of type: fixed-width machine integers, the unbounded
 * Integer, and Nib, a four-bit type defined here. The larger groups are tables whose rows are
 * compared in one loop, with SCOPED_TRACE naming the row that fails. Calls that must be refused go
 * through overflows, which separates an Overflow from every other outcome. The specialisation for
 * Nib has to stand in a namespace that encloses qz and ahead of its first use, so the test
 * namespace is closed before it and reopened after it.
 */
#include "qz/Bits.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace bits_test_cpp {

using namespace qz;
using Integer = Orvik::Num::Integer::Integer;
namespace I = Orvik::Num::Integer;

Integer big(Int x) { return Integer::IS(x); }
// Shifts an Integer, so k may pass 63: pow2(100) is exact, where a shift of a machine word would
// be undefined.
Integer pow2(Word k) { return I::integerShiftL(big(1), k); }

// True only for an ArithException of kind Overflow. Another kind or a normal return gives false,
// and an exception of another type passes through to the test runner.
template <class F>
bool overflows(F f) {
    try {
        f();
    } catch (const ArithException& e) {
        return e.kind() == ArithException::Kind::Overflow;
    }
    return false;
}

// Shift counts are not reduced modulo the width. Once every bit has been pushed out, a left shift
// leaves 0 and a right shift leaves copies of the sign bit: 0 or -1.
TEST(BitsMachine, ShiftsByTheWidthOrMoreLeaveZerosOrSignBits) {
    struct Case {
        const char* what;
        // Int holds any value of the types in this table. A Word may exceed it, so Word is checked
        // after the loop.
        Int got, expected;
    };
    // In shift the sign of the count is the direction: 1 by -1 goes right and gives 0. The minimum
    // Int is in the table because it has no positive counterpart, so negating it to get a right
    // shift count would overflow.
    const Case cases[] = {
        {"shiftL Int8 1 7", shiftL<Int8>(1, 7), -128},
        {"shiftL Int8 1 8", shiftL<Int8>(1, 8), 0},
        {"shiftL Word8 255 100", shiftL<Word8>(255, 100), 0},
        {"shiftR Int8 -128 7", shiftR<Int8>(-128, 7), -1},
        {"shiftR Int8 -128 8", shiftR<Int8>(-128, 8), -1},
        {"shiftR Int8 -1 1000", shiftR<Int8>(-1, 1000), -1},
        {"shiftR Int8 127 8", shiftR<Int8>(127, 8), 0},
        {"shiftR Word8 128 7", shiftR<Word8>(128, 7), 1},
        {"shiftR Int -8 1", shiftR<Int>(-8, 1), -4},
        {"shiftR Int -1 64", shiftR<Int>(-1, 64), -1},
        {"shiftL Int 1 63", shiftL<Int>(1, 63), std::numeric_limits<Int>::min()},
        {"shiftL Int 1 64", shiftL<Int>(1, 64), 0},
        {"shiftR Word32 max 31", static_cast<Int>(shiftR<Word32>(0xFFFFFFFFu, 31)), 1},
        {"shift Int16 1 -1", shift<Int16>(1, -1), 0},
        {"shift Int16 -2 -1", shift<Int16>(-2, -1), -1},
        {"shift Int16 -2 min", shift<Int16>(-2, std::numeric_limits<Int>::min()), -1},
        {"shift Int16 3 16", shift<Int16>(3, 16), 0},
        {"shift Word16 3 2", shift<Word16>(3, 2), 12},
        {"unsafeShiftL Int32 1 31", unsafeShiftL<Int32>(1, 31), std::numeric_limits<Int32>::min()},
        {"unsafeShiftR Int32 min 31", unsafeShiftR<Int32>(std::numeric_limits<Int32>::min(), 31),
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
    // Unsigned types fill with zeros, so only the former top bit is left; a sign fill would give
    // all ones.
    EXPECT_EQ(shiftR<Word>(~Word(0), 63), 1u);
    // A negative count is an error for the one-directional shifts, and so is a negative index for
    // bit and testBit.
    EXPECT_TRUE(overflows([] { shiftL<Int>(1, -1); }));
    EXPECT_TRUE(overflows([] { shiftR<Word8>(1, -1); }));
    EXPECT_TRUE(overflows([] { bit<Int8>(-1); }));
    EXPECT_TRUE(overflows([] { testBit<Int8>(1, -1); }));
}

// Unlike shifts, rotations do take the count modulo the width. Rotating Int8 0x41 by 9 is rotating
// it by 1: 0100 0001 becomes 1000 0010, which is 0x82 and reads as -126.
TEST(BitsMachine, RotationsTurnTheBitPatternModuloTheWidth) {
    struct Case {
        const char* what;
        Int got, expected;
    };
    // The minimum Int is -2^63, a multiple of 8, so rotating a Word8 by it changes nothing. For
    // 0x80000001 by 4, the low 1 moves to 0x10 and the top 8 comes round to the bottom: 0x18.
    const Case cases[] = {
        {"rotate Int8 -128 1", rotate<Int8>(-128, 1), 1},
        {"rotate Int8 1 -1", rotate<Int8>(1, -1), -128},
        {"rotate Int8 0x41 9", rotate<Int8>(0x41, 9), static_cast<Int8>(0x82)},
        {"rotate Int8 0x41 8", rotate<Int8>(0x41, 8), 0x41},
        {"rotateL Int16 -32768 1", rotateL<Int16>(std::numeric_limits<Int16>::min(), 1), 1},
        {"rotateR Int16 1 1", rotateR<Int16>(1, 1), std::numeric_limits<Int16>::min()},
        {"rotateR Int16 1 -1", rotateR<Int16>(1, -1), 2},
        {"rotateR Word8 1 min", rotateR<Word8>(1, std::numeric_limits<Int>::min()), 1},
        {"rotate Int -1 37", rotate<Int>(-1, 37), -1},
        {"rotate Int min 1", rotate<Int>(std::numeric_limits<Int>::min(), 1), 1},
        {"rotate Word32 0x80000001 4", static_cast<Int>(rotate<Word32>(0x80000001u, 4)), 0x18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
}

// An index at or past the width is no error: bit gives 0, setBit changes nothing and testBit is
// false.
TEST(BitsMachine, SingleBitsCountsAndSizes) {
    EXPECT_EQ(bit<Int8>(7), -128);
    EXPECT_EQ(bit<Int8>(8), 0);
    EXPECT_EQ(setBit<Word8>(0, 3), 8);
    EXPECT_EQ(setBit<Word8>(0, 8), 0);
    EXPECT_EQ(clearBit<Int16>(-1, 15), 0x7FFF);
    EXPECT_EQ(complementBit<Word16>(0xFFFF, 0), 0xFFFE);
    EXPECT_TRUE(testBit<Int32>(-1, 31));
    EXPECT_FALSE(testBit<Int32>(-1, 32));
    EXPECT_FALSE(testBit<Word64>(5, 1));
    EXPECT_EQ(andBits<Int8>(-2, 7), 6);
    EXPECT_EQ(orBits<Word8>(0xF0, 0x0F), 0xFF);
    // The literal 0xFF00 is 65280 as an int; the cast turns it into -256, the value the Int16
    // result has when compared.
    EXPECT_EQ(xor_<Int16>(-1, 0x00FF), static_cast<Int16>(0xFF00));
    EXPECT_EQ(complement<Int32>(0), -1);
    EXPECT_EQ(complement<Word8>(1), 0xFE);
    EXPECT_EQ(zeroBits<Word32>(), 0u);
    EXPECT_EQ(oneBits<Word16>(), 0xFFFF);
    EXPECT_EQ(oneBits<Int>(), -1);

    // Counted over the type's own eight bits; counting after sign extension to 64 bits would give
    // 64.
    EXPECT_EQ(popCount<Int8>(-1), 8);
    EXPECT_EQ(popCount<Int>(-1), 64);
    EXPECT_EQ(popCount<Int>(std::numeric_limits<Int>::min()), 1);
    EXPECT_EQ(popCount<Word16>(0xF0F0), 8);
    EXPECT_EQ(bitSizeMaybe<Int16>(0), std::optional<Int>(16));
    EXPECT_EQ(bitSize<Word64>(0), 64);
    EXPECT_TRUE(isSigned<Int8>(0));
    EXPECT_FALSE(isSigned<Word8>(0));
    EXPECT_EQ(finiteBitSize<Word32>(0), 32);
    // Leading zeros also depend on the type's own width: 1 is 0000 0001, so seven. Zero has no set
    // bit to stop at and gives the full width from either end.
    EXPECT_EQ(countLeadingZeros<Int8>(1), 7);
    EXPECT_EQ(countLeadingZeros<Int8>(-1), 0);
    EXPECT_EQ(countLeadingZeros<Word16>(0), 16);
    EXPECT_EQ(countTrailingZeros<Int32>(0), 32);
    EXPECT_EQ(countTrailingZeros<Int>(std::numeric_limits<Int>::min()), 63);
    EXPECT_EQ(countTrailingZeros<Word8>(12), 2);
}

// A negative Integer acts as if its sign bit were repeated without end to the left, so no
// operation here depends on a width.
TEST(BitsInteger, ActsAsInfiniteTwosComplement) {
    struct Case {
        const char* what;
        Integer got, expected;
    };
    const Integer m = pow2(100);
    // Since -1 has every bit set, xor with it flips x into -1 - x. Right shifts round down, so -5
    // by 1 is -3, not -2. Rotation has no width to turn around in and equals a shift.
    const Case cases[] = {
        {"and -1 x", andBits(big(-1), m), m},
        {"and -4 7", andBits(big(-4), big(7)), big(4)},
        {"or -8 3", orBits(big(-8), big(3)), big(-5)},
        {"xor -1 2^100", xor_(big(-1), m), I::integerSub(big(-1), m)},
        {"complement 0", complement(big(0)), big(-1)},
        {"complement 2^100", complement(m), I::integerSub(big(-1), m)},
        {"shiftL 3 100", shiftL(big(3), 100), I::integerMul(big(3), m)},
        {"shiftR -2^100 99", shiftR(I::integerNegate(m), 99), big(-2)},
        {"shiftR -1 1000", shiftR(big(-1), 1000), big(-1)},
        {"shiftR -5 1", shiftR(big(-5), 1), big(-3)},
        {"shiftR 2^100 101", shiftR(m, 101), big(0)},
        {"shift 2^100 -100", shift(m, -100), big(1)},
        {"shift -1 min", shift(big(-1), std::numeric_limits<Int>::min()), big(-1)},
        {"shift 7 min", shift(big(7), std::numeric_limits<Int>::min()), big(0)},
        {"rotate 1 70", rotate(big(1), 70), pow2(70)},
        {"rotateR 4 1", rotateR(big(4), 1), big(2)},
        {"bit 64", bit<Integer>(64), pow2(64)},
        {"setBit -1 200", setBit(big(-1), 200), big(-1)},
        {"setBit 0 200", setBit(big(0), 200), pow2(200)},
        {"clearBit -1 0", clearBit(big(-1), 0), big(-2)},
        {"clearBit -1 100", clearBit(big(-1), 100), I::integerSub(big(-1), m)},
        {"complementBit 2^100 100", complementBit(m, 100), big(0)},
        {"zeroBits", zeroBits<Integer>(), big(0)},
        {"oneBits", oneBits<Integer>(), big(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
    EXPECT_TRUE(testBit(big(-1), 1000));
    // -2^100 has zeros below bit 100 and ones from there upward.
    EXPECT_TRUE(testBit(I::integerNegate(m), 100));
    EXPECT_FALSE(testBit(I::integerNegate(m), 99));
    EXPECT_FALSE(testBit(m, 101));
    EXPECT_TRUE(testBit(big(-3), -1)); // a negative index reads a sign bit
    EXPECT_FALSE(testBit(big(3), -1));
    // 8 is 1000, one set bit, so -8 gives -1; 7 is 111, so -7 gives -3.
    EXPECT_EQ(popCount(big(-1)), -1);
    EXPECT_EQ(popCount(big(-8)), -1);
    EXPECT_EQ(popCount(big(-7)), -3);
    EXPECT_EQ(popCount(I::integerSub(m, big(1))), 100);
    EXPECT_EQ(popCount(I::integerNegate(m)), -1);
    EXPECT_EQ(bitSizeMaybe(big(1)), std::nullopt);
    EXPECT_TRUE(isSigned(big(0)));
    EXPECT_TRUE(overflows([] { shiftL(big(1), -1); }));
    EXPECT_TRUE(overflows([] { bit<Integer>(-1); }));
    // bitSize has no answer for an unbounded type and throws ErrorCall, which overflows does not
    // catch. ADD_FAILURE reports a normal return.
    try {
        bitSize(big(1));
        ADD_FAILURE();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.Bits.bitSize(Integer)");
    }
}

// A type with only the minimal methods: the rest come from the defaults.
struct Nib {
    // Only the low four bits may be set. The defaulted comparison looks at the whole byte, so a
    // stray upper bit would make equal nibbles differ.
    Word8 v;
    bool operator==(const Nib&) const = default;
};

} // namespace bits_test_cpp

// Methods not given here, such as shiftL, rotateR and setBit, are inherited from BitsDefaults,
// which takes Nib as its argument.
template <>
struct qz::BitsInstance<bits_test_cpp::Nib> : qz::BitsDefaults<bits_test_cpp::Nib> {
    using Nib = bits_test_cpp::Nib;
    static Nib andBits(Nib a, Nib b) { return {Word8(a.v & b.v)}; }
    static Nib orBits(Nib a, Nib b) { return {Word8(a.v | b.v)}; }
    static Nib xor_(Nib a, Nib b) { return {Word8(a.v ^ b.v)}; }
    // The operand is promoted to int, so ~ also sets the bits above the fourth, and the mask drops
    // them: 0101 becomes 1010.
    static Nib complement(Nib a) { return {Word8(~a.v & 15)}; }
    static Nib shift(Nib a, Int i) {
        // Counts of four or more either way are settled first, so -i is never taken of the minimum
        // Int. Only the left shift can leave the nibble and needs the mask.
        return {Word8(i >= 4 || i <= -4 ? 0 : i >= 0 ? (a.v << i) & 15 : a.v >> -i)};
    }
    static Nib rotate(Nib a, Int i) {
        // In C++ i % 4 keeps the sign of i; adding 4 and reducing again brings it into 0 to 3, so
        // -1 becomes 3, a left turn by three.
        const int k = static_cast<int>(((i % 4) + 4) % 4);
        // With 9 and k = 1, 10010 or 1 is 10011, and the mask leaves 3. With k = 0 the right part
        // is a.v >> 4, which is 0 for a nibble.
        return {Word8(((a.v << k) | (a.v >> (4 - k))) & 15)};
    }
    // A negative index shifts the 1 out to the right and gives 0, where the machine types throw.
    static Nib bit(Int i) { return shift(Nib{1}, i); }
    // The range tests come first, so the shift is not evaluated with a negative or oversized
    // count.
    static bool testBit(Nib a, Int i) { return i >= 0 && i < 4 && ((a.v >> i) & 1); }
    static std::optional<Int> bitSizeMaybe(Nib) { return 4; }
    static Int bitSize(Nib) { return 4; }
    static bool isSigned(Nib) { return false; }
    static Int popCount(Nib a) { return std::popcount(a.v); }
};

namespace bits_test_cpp {

TEST(BitsDefaults, DeriveTheRestFromShiftRotateAndBit) {
    EXPECT_EQ(shiftL(Nib{3}, 2), Nib{12});
    EXPECT_EQ(shiftR(Nib{12}, 3), Nib{1});
    EXPECT_EQ(unsafeShiftL(Nib{1}, 3), Nib{8});
    EXPECT_EQ(unsafeShiftR(Nib{8}, 3), Nib{1});
    EXPECT_EQ(rotateL(Nib{9}, 1), Nib{3});
    // One step right equals three steps left: 1001 becomes 1100.
    EXPECT_EQ(rotateR(Nib{9}, 1), Nib{12});
    EXPECT_EQ(zeroBits<Nib>(), Nib{0});
    EXPECT_EQ(oneBits<Nib>(), Nib{15});
    EXPECT_EQ(setBit(Nib{1}, 2), Nib{5});
    EXPECT_EQ(clearBit(Nib{15}, 0), Nib{14});
    EXPECT_EQ(complementBit(Nib{15}, 3), Nib{7});
}

TEST(BitsHelpers, DefaultsForNumTypesAndSizedConversions) {
    EXPECT_EQ(bitDefault<Int8>(7), -128);
    EXPECT_EQ(bitDefault<Integer>(65), pow2(65));
    EXPECT_TRUE(testBitDefault<Integer>(pow2(65), 65));
    EXPECT_FALSE(testBitDefault<Word16>(0x7FFF, 15));
    EXPECT_EQ(popCountDefault<Int16>(-1), 16); // the bit pattern of a fixed width
    EXPECT_EQ(popCountDefault<Int8>(-128), 1);
    EXPECT_EQ(popCountDefault<Integer>(big(-8)), -1); // no size: the negation's count, negated
    EXPECT_EQ(popCountDefault<Integer>(big(-7)), popCount(big(-7)));
    EXPECT_EQ(popCountDefault<Word16>(0xFFFF), 16);
    EXPECT_EQ(popCountDefault<Integer>(I::integerSub(pow2(70), big(1))), 70);

    // The value has to fit, not the bit pattern: Int8(-1) has the pattern of 255, yet Word8
    // refuses it.
    EXPECT_EQ(toIntegralSized<Word8>(Int(255)), std::optional<Word8>(255));
    EXPECT_EQ(toIntegralSized<Word8>(Int(256)), std::nullopt);
    EXPECT_EQ(toIntegralSized<Word8>(Int8(-1)), std::nullopt);
    EXPECT_EQ(toIntegralSized<Int8>(Word64(127)), std::optional<Int8>(127));
    EXPECT_EQ(toIntegralSized<Int>(~Word(0)), std::nullopt);
    // 2^63 is one past the largest Int, while -2^63 is exactly the smallest, so these two checks
    // fix both ends of the range.
    EXPECT_EQ(toIntegralSized<Int>(pow2(63)), std::nullopt);
    EXPECT_EQ(toIntegralSized<Int>(I::integerNegate(pow2(63))),
              std::optional<Int>(std::numeric_limits<Int>::min()));
    EXPECT_EQ(toIntegralSized<Word>(big(-1)), std::nullopt);
    EXPECT_EQ(toIntegralSized<Word>(I::integerSub(pow2(64), big(1))),
              std::optional<Word>(~Word(0)));
    EXPECT_EQ(toIntegralSized<Integer>(Int8(-5)), std::optional<Integer>(big(-5)));
}

} // namespace bits_test_cpp
