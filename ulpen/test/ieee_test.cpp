// IEEE bit-level methods and kernels: the cases of each rule, the exported kernels against the
// inline ones, and random patterns against a transcription written over integers.
#include "Numeric/IEEE.hpp"
#include "ieee.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace ieee_test_cpp {
namespace I = qz::Numeric::IEEE;
using qz::Int;
using qz::Word64;

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
std::uint32_t bitsf(float x) { return std::bit_cast<std::uint32_t>(x); }
double dbl(std::uint64_t u) { return std::bit_cast<double>(u); }
float flt(std::uint32_t u) { return std::bit_cast<float>(u); }
const double inf = std::numeric_limits<double>::infinity();
// Carries a nonzero payload, so a result can be traced back to this particular NaN.
const double qnan = dbl(0x7ff8000000000123);

// Constants are compared as bit patterns, because a NaN never equals itself and a value comparison
// could not check its sign or payload.
TEST(IEEE, Constants) {
    EXPECT_EQ(bits(I::infinity<double>()), 0x7ff0000000000000u);
    EXPECT_EQ(bits(I::minDenormal<double>()), 1u);
    EXPECT_EQ(bits(I::minNormal<double>()), 0x0010000000000000u);
    EXPECT_EQ(bits(I::maxFinite<double>()), 0x7fefffffffffffffu);
    EXPECT_EQ(bits(I::epsilon<double>()), 0x3cb0000000000000u);
    EXPECT_EQ(bits(I::nan<double>()), 0xfff8000000000000u);
    EXPECT_EQ(I::maxNaNPayload(0.0), 0x0007ffffffffffffu);
    EXPECT_EQ(bitsf(I::infinity<float>()), 0x7f800000u);
    EXPECT_EQ(bitsf(I::minDenormal<float>()), 1u);
    EXPECT_EQ(bitsf(I::minNormal<float>()), 0x00800000u);
    EXPECT_EQ(bitsf(I::maxFinite<float>()), 0x7f7fffffu);
    EXPECT_EQ(bitsf(I::epsilon<float>()), 0x34000000u);
    EXPECT_EQ(bitsf(I::nan<float>()), 0xffc00000u);
    EXPECT_EQ(I::maxNaNPayload(0.0f), 0x003fffffu);
    // The run-time NaN has its sign bit set (0xfff8...), while a NaN built from payload 0 has it
    // clear (0x7ff8...).
    EXPECT_FALSE(I::identicalIEEE(I::nan<double>(), I::nanWithPayload<double>(0)));
    EXPECT_TRUE(I::identicalIEEE(I::nan<double>(), I::nan<double>()));
}

// Equal values count in full, so 0 and -0 share 53 bits, while a NaN shares none even with itself.
// Unequal values can reach 53 too: for 1 and 1 - 2^-53 the exponent fields give 1022 - 970 = 52,
// then one is added. 1 and 2 score 0 because their exponents differ, 1 and 1.5 score 1 because
// theirs match.
TEST(IEEE, SameSignificandBits) {
    struct Case {
        double x, y;
        Int bits;
    } cases[] = {
        {1.0, 1.0 + 0x1p-52, 52}, {1.0, 1.5, 1},   {1.0, 2.0, 0},       {1.0, -1.0, 0},          {0.0, -0.0, 53},
        {inf, inf, 53},           {inf, 1.0, 0},   {inf, -inf, 0},      {qnan, qnan, 0},         {1.0, qnan, 0},
        {0.0, dbl(1), 51},        {1.0, 1 - 0x1p-53, 53}, {3.0, 3.0, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        EXPECT_EQ(I::sameSignificandBits(c.x, c.y), c.bits);
        EXPECT_EQ(feqrel(c.x, c.y), c.bits);
    }
    EXPECT_EQ(I::sameSignificandBits(1.0f, 1.0f + 0x1p-23f), 23);
    EXPECT_EQ(I::sameSignificandBits(1.0f, 1.0f), 24);
    EXPECT_EQ(I::sameSignificandBits(0.0f, flt(1)), 22);
}

// Both zeros step alike: up to the smallest positive subnormal, down to the smallest negative one.
// Coming from below, the smallest negative subnormal lands on -0, and the next step skips +0. The
// largest finite value steps into infinity, where stepping up stops, and NaNs come back unchanged,
// signalling ones included.
TEST(IEEE, Stepping) {
    struct Case {
        double x;
        std::uint64_t succ, pred;
    } cases[] = {
        {0.0, 1, 0x8000000000000001},
        {-0.0, 1, 0x8000000000000001},
        {dbl(1), 2, 0},
        {dbl(0x8000000000000001), 0x8000000000000000, 0x8000000000000002},
        {1.0, bits(1.0 + 0x1p-52), bits(1.0 - 0x1p-53)},
        {I::maxFinite<double>(), 0x7ff0000000000000, 0x7feffffffffffffe},
        {inf, 0x7ff0000000000000, 0x7fefffffffffffff},
        {-inf, 0xffefffffffffffff, 0xfff0000000000000},
        {-I::maxFinite<double>(), 0xffeffffffffffffe, 0xfff0000000000000},
        {dbl(0x7ff4000000000001), 0x7ff4000000000001, 0x7ff4000000000001},
        {dbl(0xfff8000000000042), 0xfff8000000000042, 0xfff8000000000042},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(bits(c.x));
        // Compared as bits, since `==` would accept a zero of the wrong sign.
        EXPECT_EQ(bits(I::succIEEE(c.x)), c.succ);
        EXPECT_EQ(bits(I::predIEEE(c.x)), c.pred);
        EXPECT_EQ(bits(ieeesucc(c.x)), c.succ);
        EXPECT_EQ(bits(ieeepred(c.x)), c.pred);
    }
    EXPECT_EQ(bitsf(I::succIEEE(-0.0f)), 1u);
    EXPECT_EQ(bitsf(I::succIEEE(-std::numeric_limits<float>::infinity())), 0xff7fffffu);
    EXPECT_EQ(bitsf(I::predIEEE(0.0f)), 0x80000001u);
    EXPECT_EQ(bitsf(ieeepredf(flt(1))), 0u);
}

// The midpoint is taken between representations and not between values: 1 and 4 meet at 2, and 0
// and infinity at 1.5, half of 0x7ff0... being 0x3ff8.... Operands of opposite sign, or a NaN,
// give the quiet NaN with payload 0.
TEST(IEEE, BisectPayloadsSignsAndMinMax) {
    struct Case {
        double x, y;
        std::uint64_t mid;
    } cases[] = {
        {1.0, 4.0, bits(2.0)},        {-1.0, -4.0, bits(-2.0)}, {0.0, inf, bits(1.5)},
        {1.0, -1.0, 0x7ff8000000000000}, {qnan, 1.0, 0x7ff8000000000000}, {0.0, -0.0, 0},
        {-0.0, 0.0, 0x8000000000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        EXPECT_EQ(bits(I::bisectIEEE(c.x, c.y)), c.mid);
        EXPECT_EQ(bits(ieeemean(c.x, c.y)), c.mid);
    }
    // -0 passes as a nonnegative operand, yet the result takes its sign from the first argument
    // and so comes out negative.
    EXPECT_TRUE(std::signbit(I::bisectIEEE(-0.0, 5.0)));
    EXPECT_EQ(I::bisectIEEE(0.0f, std::numeric_limits<float>::infinity()), 1.5f);
    EXPECT_EQ(bitsf(I::bisectIEEE(1.0f, -1.0f)), 0x7fc00000u);

    EXPECT_EQ(bits(I::nanWithPayload<double>(0)), 0x7ff8000000000000u);
    // Bit 51 is the quiet bit, outside the 51-bit payload, so it is dropped and the payload is 0.
    EXPECT_EQ(bits(I::nanWithPayload<double>(Word64(1) << 51)), 0x7ff8000000000000u);
    EXPECT_EQ(I::nanPayload(I::nanWithPayload<double>(0xfffffffffffffu)), 0x7ffffffffffffu);
    // There is no NaN test: for 1.25 the call returns the low fraction bits, where .25 is bit 50.
    EXPECT_EQ(I::nanPayload(1.25), 0x4000000000000u);
    // Narrowing to 32 bits drops the top 1 and leaves payload 5.
    EXPECT_EQ(bitsf(I::nanWithPayload<float>(0x1'0000'0005)), 0x7fc00005u);
    EXPECT_EQ(I::nanPayload(I::nanWithPayload<float>(0x7fffff)), 0x3fffffu);
    // The exported kernel masks to 22 bits as well: 0x400001 becomes 1.
    EXPECT_EQ(bitsf(mknanf(0x400001)), 0x7fc00001u);

    EXPECT_EQ(I::copySign(3.0, -0.0), -3.0);
    // A NaN is a valid source of sign; this one has its sign bit clear.
    EXPECT_EQ(I::copySign(-3.0, dbl(0x7ff8000000000000)), 3.0);
    EXPECT_FALSE(I::identicalIEEE(0.0, -0.0));
    EXPECT_EQ(identical(qnan, qnan), 1);

    // The two NaNs differ in sign and payload, so the bit comparisons below show which operand was
    // returned.
    const double n = qnan, m = dbl(0xfff8000000000007);
    // n >= 1 is false and the second operand is no NaN, so 1 is chosen; with the operands swapped,
    // the NaN test on the second one keeps the 1.
    EXPECT_EQ(I::maxNum(n, 1.0), 1.0);
    EXPECT_EQ(I::maxNum(1.0, n), 1.0);
    EXPECT_EQ(bits(I::maxNaN(1.0, n)), bits(n));
    EXPECT_EQ(bits(I::maxNaN(n, 1.0)), bits(n));
    EXPECT_EQ(I::minNum(n, 1.0), 1.0);
    EXPECT_EQ(bits(I::minNaN(1.0, n)), bits(n));
    // When both operands are NaNs, or are zeros of either sign, each function returns its first
    // argument, so the result depends on the order of the call.
    for (auto f : {I::maxNum<double>, I::minNum<double>, I::maxNaN<double>, I::minNaN<double>}) {
        EXPECT_EQ(bits(f(n, m)), bits(n));
        EXPECT_EQ(bits(f(-0.0, 0.0)), bits(-0.0));
        EXPECT_EQ(bits(f(0.0, -0.0)), bits(0.0));
    }
}

// The rules over plain integers, without floating arithmetic where the rule has none.
std::uint64_t refSucc(std::uint64_t u) {
    if ((u & 0x7ff0000000000000) == 0x7ff0000000000000) return u == 0xfff0000000000000 ? 0xffefffffffffffff : u;
    if (!(u >> 63)) return u + 1;
    // Checked before the decrement, which would turn the pattern of -0 into 0x7fffffffffffffff, a
    // NaN.
    if (u == 0x8000000000000000) return 1;
    return u - 1;
}
// Estimates the shared bits as the halved exponent sum less the exponent of the difference. For 1
// and 1 + 2^-52 that is 1022 - 971 = 51, and one more gives 52.
Int refFeqrel(double x, double y) {
    if (x == y) return 53;
    const std::uint64_t ux = bits(x), uy = bits(y), ud = bits(x - y) & ~(std::uint64_t(1) << 63);
    const Int ex = Int(ux >> 52 & 0x7ff), ey = Int(uy >> 52 & 0x7ff), ed = Int(ud >> 52 & 0x7ff);
    const Int sum = ex + ey - 1;
    const Int b = (sum >= 0 ? sum / 2 : (sum - 1) / 2) - ed;
    // Scaling by 2^52 makes a subnormal difference normal, so its leading bit can be read from the
    // exponent: 0 and the smallest subnormal give -1 + 53 - 1 = 51.
    if (ed == 0) return b + 53 - Int(bits(dbl(ud) * 0x1p52) >> 52 & 0x7ff);
    if (b > 0) return b + 1;
    return b == 0 && ex == ey ? 1 : 0;
}

TEST(IEEE, RandomPatternsAgreeWithTheRules) {
    // The fixed seed repeats the same patterns on every run, so a printed failure can be
    // reproduced.
    std::mt19937_64 g(50101);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t u = g(), v = g();
        // Unrelated random patterns seldom share leading bits; this puts v within 2 steps of u,
        // with unsigned wraparound at the ends.
        if (i % 3 == 0) v = u + (g() % 5) - 2; // neighbours share many bits
        // Keeps the sign and fraction and clears the exponent, a range that random patterns would
        // hardly ever reach.
        if (i % 7 == 0) u &= 0x800fffffffffffff; // subnormals and zeros
        const double x = dbl(u), y = dbl(v);
        ASSERT_EQ(bits(I::succIEEE(x)), refSucc(u)) << u;
        ASSERT_EQ(bits(I::predIEEE(x)), refSucc(u ^ (std::uint64_t(1) << 63)) ^ (std::uint64_t(1) << 63)) << u;
        ASSERT_EQ(I::sameSignificandBits(x, y), refFeqrel(x, y)) << u << " " << v;
        ASSERT_EQ(feqrel(x, y), refFeqrel(x, y));
        // Comparing with -0.0 by value leaves out both zeros; their steps are checked against
        // refSucc above.
        if (!std::isnan(x) && std::isfinite(x) && x != I::maxFinite<double>() && x != -0.0) {
            ASSERT_EQ(I::succIEEE(x), std::nextafter(x, inf)) << u;
        }
    }
}

} // namespace ieee_test_cpp
