// Integer bit operations, base-2 logarithm, floating-point conversions, digit counts and
// export to memory.
#include "integer_oracle.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace integer_bits_test_cpp {

using namespace bignum_test;
using namespace qz::Orvik::Num::Integer;
using qz::ArithException;

namespace {
// Wraps the limbs as they are, least significant first, so ip({0, 1}) is 2^64. Nothing is trimmed
// or range-checked here: an expected value has to be written in canonical form, above 2^63 - 1 for
// ip and above 2^63 in magnitude for in, or sameInteger rejects a correct result.
Integer ip(const Limbs& v) { return Integer::IP(bn(v)); }
Integer in(const Limbs& v) { return Integer::IN(bn(v)); }
} // namespace

// A negative operand gives minus the bit count of its magnitude, not a count over two's complement
// bits. -6 has the magnitude 110 in binary, hence -2; kMinI has the magnitude 2^63, a single bit,
// hence -1.
TEST(IntegerBits, PopCountCountsTheMagnitude) {
    const std::pair<Integer, Int> cases[] = {
        {IS(0), 0},  {IS(255), 8}, {IS(-1), -1}, {IS(-6), -2}, {IS(kMinI), -1},
        {in({1, 1}), -2}, {ip({kMaxW, 1}), 65},
    };
    for (const auto& [x, want] : cases) EXPECT_EQ(integerPopCount(x), want) << toString(x);
}

TEST(IntegerBits, BitAndTestBit) {
    EXPECT_TRUE(sameInteger(integerBit(0), IS(1)));
    EXPECT_TRUE(sameInteger(integerBit(62), IS(Int(1) << 62)));
    // 2^63 no longer fits a positive Int, so the expected form changes from IS to IP at this bit.
    EXPECT_TRUE(sameInteger(integerBit(63), ip({k2p63})));
    EXPECT_TRUE(sameInteger(integerBit(64), ip({0, 1})));
    struct Case {
        Integer x;
        Word i;
        Int want;
    };
    // Negative values read as two's complement with the sign extended without end. -(2^64 + 1) is
    // the complement of 2^64, so bit 0 is one and bit 64 is zero; -2^128 has zeros up to bit 127
    // and ones from 128 on, bit 5000 included. An index past the stored limbs, even kMaxW, has to
    // give the sign.
    const Case cases[] = {
        {IS(-1), 1000, 1},         {in({0, 1}), 63, 0},  {in({0, 1}), 64, 1},     {in({1, 1}), 0, 1},
        {in({1, 1}), 64, 0},       {ip({k2p63}), 63, 1}, {IS(5), 64, 0},          {IS(5), 2, 1},
        {IS(kMinI), 63, 1},        {IS(kMinI), 62, 0},   {in({0, 0, 1}), 127, 0}, {in({0, 0, 1}), 128, 1},
        {in({0, 0, 1}), 5000, 1},  {ip({1, 1}), kMaxW, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.x) + " bit " + std::to_string(c.i));
        EXPECT_EQ(integerTestBit_u(c.x, c.i), c.want);
        EXPECT_EQ(integerTestBit(c.x, c.i), c.want == 1);
    }
}

TEST(IntegerBits, ComplementAndXor) {
    EXPECT_TRUE(sameInteger(integerComplement(IS(0)), IS(-1)));
    EXPECT_TRUE(sameInteger(integerComplement(IS(kMaxI)), IS(kMinI)));
    // The complement of x is -x - 1, so 2^63 becomes -(2^63 + 1), the first value below the Int
    // range; the next check goes back.
    EXPECT_TRUE(sameInteger(integerComplement(ip({k2p63})), in({k2p63 + 1})));
    EXPECT_TRUE(sameInteger(integerComplement(in({k2p63 + 1})), ip({k2p63})));
    EXPECT_TRUE(sameInteger(~IS(5), IS(-6)));

    EXPECT_TRUE(sameInteger(integerXor(IS(5), IS(-3)), IS(-8)));
    EXPECT_TRUE(sameInteger(integerXor(IS(-5), IS(-3)), IS(6)));
    EXPECT_TRUE(sameInteger(integerXor(ip({0, 1}), IS(-1)), in({1, 1})));
    EXPECT_TRUE(sameInteger(integerXor(IS(-1), ip({0, 1})), in({1, 1})));
    // The top limbs cancel, so the two-limb operands must give a result shrunk to the IS form.
    EXPECT_TRUE(sameInteger(integerXor(ip({5, 1}), ip({0, 1})), IS(5)));
    // The low 64 bits of -2^64 are zero, so xor with 3 adds 3 and gives -(2^64 - 3), a magnitude
    // of one limb.
    EXPECT_TRUE(sameInteger(integerXor(in({0, 1}), IS(3)), in({kMaxW - 2})));
    EXPECT_TRUE(sameInteger(integerXor(in({0, 1}), in({0, 2})), ip({0, 1})));
    EXPECT_TRUE(sameInteger(integerXor(IS(-2), in({0, 1})), ip({kMaxW - 1})));
    Integer big = ip({8, 8});
    // Compares identity rather than value: xor with zero, on either side, must hand back the
    // operand's own limb array.
    EXPECT_EQ(integerXor(big, IS(0)).bigNat().identity(), big.bigNat().identity());
    EXPECT_EQ(integerXor(IS(0), big).bigNat().identity(), big.bigNat().identity());
}

TEST(IntegerBits, LeftShift) {
    struct Case {
        Integer x;
        Word n;
        Integer want;
    };
    // The Int range reaches one further below zero than above, so -1 << 63 and -2 << 62 stay IS as
    // kMinI, while 1 << 63 needs IP. The pairs 3 << 62 and -3 << 62 give a magnitude of 2^63 +
    // 2^62, which leaves the range on both sides. A shift by 64 moves whole limbs and puts a zero
    // limb below.
    const Case cases[] = {
        {IS(1), 63, ip({k2p63})},   {IS(-1), 63, IS(kMinI)},     {IS(-1), 64, in({0, 1})},
        {IS(3), 0, IS(3)},          {IS(0), 1000, IS(0)},         {IS(3), 62, ip({k2p63 + (k2p63 >> 1)})},
        {IS(-3), 62, in({k2p63 + (k2p63 >> 1)})}, {IS(-2), 62, IS(kMinI)}, {IS(5), 2, IS(20)},
        {IS(1), 130, ip({0, 0, 4})}, {ip({0, 1}), 1, ip({0, 2})},  {in({1, 1}), 64, in({0, 1, 1})},
        {IS(kMaxI), 1, ip({kMaxW - 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.x) + " << " + std::to_string(c.n));
        EXPECT_TRUE(sameInteger(integerShiftL(c.x, c.n), c.want));
    }
    Integer big = in({7, 7});
    // A shift by zero shares the operand's limb array instead of building an equal one.
    EXPECT_EQ(integerShiftL(big, 0).bigNat().identity(), big.bigNat().identity());
}

TEST(IntegerBits, Log2AndPowerOfTwo) {
    EXPECT_EQ(integerLog2(IS(1)), 0u);
    EXPECT_EQ(integerLog2(ip({k2p63})), 63u);
    // Zero and negative values give 0, the same answer as for 1, so a caller has to rule them out
    // first. integerIsPowerOf2 does tell them apart, with nullopt.
    EXPECT_EQ(integerLog2(IS(0)), 0u);
    EXPECT_EQ(integerLog2(IS(-8)), 0u);
    EXPECT_EQ(integerLog2(in({0, 1})), 0u);
    EXPECT_EQ(integerLog2(ip({0, 0, 1})), 128u);
    EXPECT_EQ(integerIsPowerOf2(IS(1)), std::optional<Word>(0));
    EXPECT_EQ(integerIsPowerOf2(integerBit(70)), std::optional<Word>(70));
    EXPECT_EQ(integerIsPowerOf2(IS(6)), std::nullopt);
    EXPECT_EQ(integerIsPowerOf2(IS(-4)), std::nullopt);
    EXPECT_EQ(integerIsPowerOf2(IS(0)), std::nullopt);
    EXPECT_EQ(integerIsPowerOf2(in({0, 1})), std::nullopt);
}

// Machine ints convert to nearest; big values as the back end converts them: GMP truncates
// the whole value, the native back end rounds each limb's term.
TEST(IntegerFloating, EncodeRoundsSmallAndBigAsTheBackEnd) {
    // Doubles between 2^62 and 2^63 are 1024 apart, so 513 is just over half a step and rounds up.
    EXPECT_EQ(integerEncodeDouble(IS((Int(1) << 62) + 513), 0), std::ldexp(1.0, 62) + 1024);
#if defined(QZ_BIGNUM_BACKEND_NATIVE)
    const double big = std::ldexp(1.0, 63) + 2048;
#else
    const double big = std::ldexp(1.0, 63);
#endif
    // From 2^63 on the step is 2048, and 1025 is just over half of it: rounding gives 2^63 + 2048,
    // truncation 2^63.
    EXPECT_EQ(integerEncodeDouble(ip({k2p63 + 1025}), 0), big);
    EXPECT_EQ(integerEncodeDouble(in({k2p63 + 1025}), 0), -big);
    // The scaling must reach the subnormal range without flushing to zero: 2^-1074 is the smallest
    // positive double.
    EXPECT_EQ(integerEncodeDouble(IS(1), -1074), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(integerEncodeDouble(IS(0), 5000), 0.0);
    EXPECT_EQ(integerEncodeDouble(IS(-3), -1), -1.5);
    EXPECT_EQ(integerEncodeDouble(IS(3), 2000), std::numeric_limits<double>::infinity());
    EXPECT_EQ(integerEncodeDouble(in({0, 1}), 2000), -std::numeric_limits<double>::infinity());
    // Seventeen limbs of ones are 2^1088 - 1, past the largest double even with a zero exponent.
    EXPECT_EQ(integerEncodeDouble(ip(Limbs(17, kMaxW)), 0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(integerEncodeDouble(ip({0, 1}), -64), 1.0);
    EXPECT_EQ(integerEncodeFloat(IS(16777217), 0), 16777216.0f);
    EXPECT_EQ(integerEncodeFloat(IS(-3), -1), -1.5f);
}

namespace {
// 2^k + d, for values written as offsets from a power of two.
Integer pow2Plus(Word k, Int d) { return integerAdd(integerShiftL(IS(1), k), IS(d)); }
// Gives 2^k - 2^j + d. The second power is a separate argument because the tests need a j such as
// 970, far outside what the Int offset d can hold.
Integer pow2Minus(Word k, Word j, Int d) { return integerAdd(integerSub(integerShiftL(IS(1), k), integerShiftL(IS(1), j)), IS(d)); }
// The C library reads decimal text correctly rounded: an exact reference for both precisions.
double strtodOf(const Integer& x) { return std::strtod(toString(x).c_str(), nullptr); }
// Reads the text straight to float. Narrowing the result of strtod would round twice and spoil the
// reference.
float strtofOf(const Integer& x) { return std::strtof(toString(x).c_str(), nullptr); }
} // namespace

TEST(IntegerFloating, ToDoubleRoundsToNearestEven) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double maxD = std::numeric_limits<double>::max();
    struct Case {
        const char* what;
        Integer x;
        double want;
    };
    // A tie goes to the even mantissa: 2^53 + 1 lies between 2^53 and 2^53 + 2 and goes down, 2^53
    // + 3 goes up to 2^53 + 4. At 2^200 the step is 2^148, so 2^147 alone would be a tie, and the
    // 1 in the lowest limb decides it upwards. At the top, 2^1024 - 2^970 is halfway between the
    // largest double and 2^1024, and goes to infinity.
    const Case cases[] = {
        {"2^53 - 1", pow2Plus(53, -1), std::ldexp(1.0, 53) - 1},
        {"2^53 + 1, a tie", pow2Plus(53, 1), std::ldexp(1.0, 53)},
        {"2^53 + 3, a tie", pow2Plus(53, 3), std::ldexp(1.0, 53) + 4},
        {"2^63 + 1025", pow2Plus(63, 1025), std::ldexp(1.0, 63) + 2048},
        {"2^64 - 1", pow2Plus(64, -1), std::ldexp(1.0, 64)},
        {"2^64 + 2^11 - 1", pow2Plus(64, 2047), std::ldexp(1.0, 64)},
        {"2^64 + 2^11, a tie", pow2Plus(64, 2048), std::ldexp(1.0, 64)},
        {"2^64 + 2^11 + 1", pow2Plus(64, 2049), std::ldexp(1.0, 64) + 4096},
        {"2^64 + 3 * 2^11, a tie", pow2Plus(64, 3 * 2048), std::ldexp(1.0, 64) + 8192},
        {"2^200 + 2^147 + 1", integerAdd(pow2Plus(200, 1), integerShiftL(IS(1), 147)), std::ldexp(1.0, 200) + std::ldexp(1.0, 148)},
        {"2^1024 - 2^971, the largest double", pow2Minus(1024, 971, 0), maxD},
        {"2^1024 - 2^970 - 1", pow2Minus(1024, 970, -1), maxD},
        {"2^1024 - 2^970, the first to infinity", pow2Minus(1024, 970, 0), inf},
        {"2^1024", pow2Plus(1024, 0), inf},
        {"2^5000", pow2Plus(5000, 0), inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(integerToDouble(c.x), c.want);
        EXPECT_EQ(integerToDouble(integerNegate(c.x)), -c.want);
        // Checks the table itself: the hand-written value has to agree with the C library too.
        EXPECT_EQ(strtodOf(c.x), c.want);
    }
    EXPECT_EQ(integerToDouble(IS(0)), 0.0);
    EXPECT_EQ(integerToDouble(IS(kMinI)), -std::ldexp(1.0, 63));
}

TEST(IntegerFloating, ToFloatRoundsOnceFromTheInteger) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float maxF = std::numeric_limits<float>::max();
    struct Case {
        const char* what;
        Integer x;
        float want;
    };
    // Near 2^64 floats are 2^41 apart, so 2^40 is exactly half a step and one more unit must tip
    // it up. At the top, 2^128 - 2^103 is the halfway point that already goes to infinity.
    const Case cases[] = {
        {"2^24 + 1, a tie", pow2Plus(24, 1), 16777216.0f},
        {"2^24 + 3, a tie", pow2Plus(24, 3), 16777220.0f},
        // Through double this rounds to the tie 2^64 + 2^40 first, then to 2^64.
        {"2^64 + 2^40 + 1", pow2Plus(64, (Int(1) << 40) + 1), std::ldexp(1.0f, 64) + std::ldexp(1.0f, 41)},
        {"2^64 + 2^40, a tie", pow2Plus(64, Int(1) << 40), std::ldexp(1.0f, 64)},
        {"2^128 - 2^104, the largest float", pow2Minus(128, 104, 0), maxF},
        {"2^128 - 2^103 - 1", pow2Minus(128, 103, -1), maxF},
        {"2^128 - 2^103, the first to infinity", pow2Minus(128, 103, 0), inf},
        {"2^1100", pow2Plus(1100, 0), inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(integerToFloat(c.x), c.want);
        EXPECT_EQ(integerToFloat(integerNegate(c.x)), -c.want);
        EXPECT_EQ(strtofOf(c.x), c.want);
    }
    EXPECT_EQ(integerToFloat(IS(0)), 0.0f);
}

TEST(IntegerFloating, ConversionsMatchTheCorrectlyRoundedReading) {
    std::mt19937_64 rng(67);
    // A failed ASSERT leaves only this lambda, so the loops below go on with their next value.
    auto check = [](const Integer& x) {
        const std::string s = toString(x);
        ASSERT_EQ(integerToDouble(x), strtodOf(x)) << s;
        ASSERT_EQ(integerToFloat(x), strtofOf(x)) << s;
    };
    // Random decimals of 20 to 400 digits, either sign.
    for (int i = 0; i < 3000; ++i) {
        std::string s = rng() % 2 ? "-" : "";
        const std::size_t digits = 20 + rng() % 381;
        // The first digit is not zero, so the number really has the drawn length; the loop allows
        // one more character for a minus sign. Lengths above 309 digits also exercise overflow to
        // infinity.
        s += char('1' + rng() % 9);
        while (s.size() < digits + (s[0] == '-')) s += char('0' + rng() % 10);
        check(*fromString(s));
    }
    // Values at and beside the ties of each precision, where a truncated or sticky-less
    // conversion goes wrong: (odd mantissa of p + 1 bits) * 2^k, moved by -1, 0 or 1.
    for (int i = 0; i < 3000; ++i) {
        const Word p = rng() % 2 ? 53 : 24;
        // The shift leaves p + 1 random bits, 54 for double and 25 for float. Setting the top bit
        // fixes the length and setting the lowest makes m odd, which puts it exactly halfway
        // between two p-bit mantissas.
        const Word m = (rng() >> (63 - p)) | 1 | (Word(1) << p);
        // k is at least 1 so that moving the tie by one stays strictly between the neighbouring
        // representable values. With k = 0 the move would land on one of them.
        const Word k = 1 + rng() % 1100;
        const Integer tie = integerShiftL(integerFromWord(m), k);
        for (Int d : {-1, 0, 1}) check(rng() % 2 ? integerAdd(tie, IS(d)) : integerNegate(integerAdd(tie, IS(d))));
    }
}

TEST(IntegerFloating, DecodeGivesFullMantissas) {
    struct Case {
        double d;
        Int m, e;
    };
    // Nonzero mantissas are scaled to a full 53 bits, subnormals included: 2^-1074 comes out as
    // 2^52 * 2^-1126. Infinity is decoded like a finite number, as 2^52 * 2^972 = 2^1024.
    const Case cases[] = {
        {1.0, Int(1) << 52, -52},
        {-0.5, -(Int(1) << 52), -53},
        {0.0, 0, 0},
        {std::numeric_limits<double>::denorm_min(), Int(1) << 52, -1126},
        {std::numeric_limits<double>::max(), (Int(1) << 53) - 1, 971},
        {std::numeric_limits<double>::infinity(), Int(1) << 52, 972},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        auto [m, e] = integerDecodeDouble(c.d);
        EXPECT_TRUE(sameInteger(m, IS(c.m)));
        EXPECT_EQ(e, c.e);
    }
    Gen g(5);
    for (int i = 0; i < 2000; ++i) {
        double d = std::bit_cast<double>(g());
        // A random bit pattern may be a NaN, which would fail the comparison below because it
        // never equals itself.
        if (!std::isfinite(d)) continue;
        auto [m, e] = integerDecodeDouble(d);
        EXPECT_EQ(integerEncodeDouble(m, e), d);
    }
}

TEST(IntegerDigits, SizeInBase) {
    EXPECT_EQ(integerSizeInBase(10, IS(-12345)), 5u);
    EXPECT_EQ(integerSizeInBase(2, IS(255)), 8u);
    EXPECT_EQ(integerSizeInBase(16, IS(0)), 0u);
    EXPECT_EQ(integerSizeInBase(256, ip({0, 1})), 9u);
    // Zero has no digits even in base 1, whereas a nonzero value in that base throws, as checked
    // below.
    EXPECT_EQ(integerSizeInBase(1, IS(0)), 0u);
    EXPECT_EQ(integerSizeInBase(2, IS(kMinI)), 64u);
    EXPECT_EQ(integerSizeInBase(10, in({0, 1})), 20u);
    EXPECT_THROW(integerSizeInBase(1, IS(5)), ArithException);
    EXPECT_THROW(integerSizeInBase(0, ip({0, 1})), ArithException);
}

TEST(IntegerMemory, ExportMagnitudeBytes) {
    Word8 buf[24];
    // The filler shows which bytes an export leaves alone: those past the returned count, and the
    // whole buffer for zero.
    std::fill(std::begin(buf), std::end(buf), 0xEE);
    EXPECT_EQ(integerToAddr(IS(0x0102), buf, 1), 2u);
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[1], 2);
    EXPECT_EQ(buf[2], 0xEE);
    EXPECT_EQ(integerToAddr(IS(0x0102), buf, 0), 2u);
    EXPECT_EQ(buf[0], 2);
    EXPECT_EQ(buf[1], 1);
    // The sign is not exported: -258 writes the same bytes as 258, which is 0x0102.
    EXPECT_EQ(integerToAddr(IS(-258), buf, 1), 2u);
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[1], 2);
    std::fill(std::begin(buf), std::end(buf), 0xEE);
    EXPECT_EQ(integerToAddr(IS(0), buf, 1), 0u);
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(integerToAddr(IS(kMinI), buf, 1), 8u);
    EXPECT_EQ(buf[0], 0x80);
    // 2^64 + 2 takes nine bytes, written from offset 3 with the least significant first: 2, seven
    // zeros, then 1. Reading them back gives the positive value, since the sign was lost.
    EXPECT_EQ(integerToMutableByteArray(in({2, 1}), buf, 3, 0), 9u);
    EXPECT_EQ(std::vector<Word8>(buf + 3, buf + 12), (std::vector<Word8>{2, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(sameInteger(integerFromByteArray(9, buf, 3, 0), ip({2, 1})));
}

}  // namespace integer_bits_test_cpp
