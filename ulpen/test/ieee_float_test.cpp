// The single-precision kernels on random patterns against a transcription of the rules over
// 32-bit integers, and against the C library's nextafterf.
#include "Numeric/IEEE.hpp"
#include "ieee.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace ieee_float_test_cpp {
namespace I = qz::Numeric::IEEE;
using qz::Int;

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }
float flt(std::uint32_t u) { return std::bit_cast<float>(u); }

// Infinities and NaNs stay put, except that -infinity steps to the lowest finite value. Positive
// patterns count up, negative ones count down, and -0 goes straight to the smallest subnormal,
// skipping +0.
std::uint32_t refSucc(std::uint32_t u) {
    if ((u & 0x7f800000) == 0x7f800000) return u == 0xff800000 ? 0xff7fffff : u;
    if (!(u >> 31)) return u + 1;
    if (u == 0x80000000) return 1;
    return u - 1;
}
Int refFeqrel(float x, float y) {
    if (x == y) return 24;
    const std::uint32_t ux = bits(x), uy = bits(y), ud = bits(x - y) & 0x7fffffff;
    const Int ex = Int(ux >> 23 & 0xff), ey = Int(uy >> 23 & 0xff), ed = Int(ud >> 23 & 0xff);
    const Int sum = ex + ey - 1;
    // Halves with rounding toward minus infinity: two zero exponent fields give sum = -1, which
    // must become -1 and not the 0 that plain division yields.
    const Int b = (sum >= 0 ? sum / 2 : (sum - 1) / 2) - ed;
    // A subnormal difference has no exponent to read, so it is scaled by 2^23 first. For 0 and the
    // smallest subnormal: b = -1, the scaled exponent field is 1, and -1 + 24 - 1 = 22.
    if (ed == 0) return b + 24 - Int(bits(flt(ud) * 0x1p23f) >> 23 & 0xff);
    if (b > 0) return b + 1;
    return b == 0 && ex == ey ? 1 : 0;
}
std::uint32_t refMean(float x, float y) {
    if ((x >= 0 && y >= 0) || (x <= 0 && y <= 0))
        return (bits(x) & 0x80000000) | (((bits(x) & 0x7fffffff) + (bits(y) & 0x7fffffff)) >> 1);
    return 0x7fc00000;
}

TEST(IEEEFloat, RandomPatternsAgreeWithTheRules) {
    std::mt19937 g(50102);
    const float inf = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t u = g(), v = g();
        if (i % 3 == 0) v = u + (g() % 5) - 2; // neighbours share many bits
        if (i % 7 == 0) u &= 0x807fffff;       // subnormals and zeros
        if (i % 11 == 0) v = u ^ 0x80000000;   // the other sign
        const float x = flt(u), y = flt(v);
        ASSERT_EQ(bits(I::succIEEE(x)), refSucc(u)) << u;
        ASSERT_EQ(bits(ieeesuccf(x)), refSucc(u)) << u;
        // Stepping down is stepping up mirrored through the sign bit.
        ASSERT_EQ(bits(I::predIEEE(x)), refSucc(u ^ 0x80000000) ^ 0x80000000) << u;
        ASSERT_EQ(I::sameSignificandBits(x, y), refFeqrel(x, y)) << u << " " << v;
        ASSERT_EQ(feqrelf(x, y), refFeqrel(x, y)) << u << " " << v;
        ASSERT_EQ(bits(I::bisectIEEE(x, y)), refMean(x, y)) << u << " " << v;
        ASSERT_EQ(I::identicalIEEE(x, y), u == v);
        // The payload is the low 22 bits of whatever pattern is given, NaN or not.
        ASSERT_EQ(I::nanPayload(x), u & 0x3fffffu);
        ASSERT_EQ(bits(I::copySign(x, y)), (u & 0x7fffffff) | (v & 0x80000000));
        // NaNs must stay out, since they would fail ASSERT_EQ against themselves.
        if (std::isfinite(x) && x != I::maxFinite<float>() && bits(x) != 0x80000000) {
            ASSERT_EQ(I::succIEEE(x), std::nextafter(x, inf)) << u;
        }
    }
}

} // namespace ieee_float_test_cpp
