/*
 * Checks how raw 32-bit words become Double, Float, bool and tuple variates, mostly to the last
 * bit. One helper builds a generator state that puts out chosen words, so that rounding at the
 * very ends of an interval can be reached through the public calls. Elsewhere two generators start
 * from the same state: one draws the variate, the other draws the raw words or single components
 * it should be made of. Comparing their final states, or the state index, then shows how many
 * steps were used.
 */
#include "Fixtures.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <tuple>

namespace floating_test_cpp {

using namespace ranvik_test;
namespace D = qz::System::Random::MWC::detail;
using qz::Double;
using qz::Float;
using qz::Int8;
using qz::Word8;

// Comparing bit patterns tells 0.0 from -0.0, which == would treat as equal.
Word64 bits(Double d) { return std::bit_cast<Word64>(d); }
Word32 bits(Float f) { return std::bit_cast<Word32>(f); }

// A generator whose next two outputs are x1 (at least 1) and a word whose low 20 bits are low20.
Gen yielding(Word32 x1, Word32 low20) {
    // First step: lag 0 and carry c with a·lag + c = 1·(2^32 - 1) + x1, so it leaves carry 1.
    Word64 t = 0xffffffffULL + x1;
    // Division splits t into kA * lag0 + c with c below kA. For x1 = 0x7fffffff, t is 6442450942,
    // giving lag0 = 4 and c = 281187638.
    Word32 lag0 = static_cast<Word32>(t / kA), c = static_cast<Word32>(t % kA);
    // The second lag is found by trial. The 1 passed to mwc must be the carry left by the first
    // step, or the second output would differ from the one searched for.
    Word32 lag1 = 0;
    while ((D::mwc(lag1, 1).x & 0xfffff) != low20) ++lag1;
    // From index 255 the first step wraps to lag 0 and the second reads lag 1, so index 1
    // afterwards means exactly two steps.
    Gen g = genAt(255, c, {{0, lag0}, {1, lag1}});
    return g;
}

TEST(DoubleFromWords, ExactOddMultiplesStrictlyInsideTheUnitInterval) {
    struct Case {
        Word32 x1, x2;
        Word64 want;
    };
    // With n made from the sign-flipped x1 and the low 20 bits of x2, the value is (2n + 1) /
    // 2^53. Words 0x80000000 and 0 give n = 0, hence 2^-53; words 0 and 0 give n = 2^51, hence 0.5
    // + 2^-53.
    const Case cases[] = {
        {0x80000000, 0, bits(0x1p-53)},
        {0x7fffffff, 0xfffff, bits(1 - 0x1p-53)},
        {0, 0, 0x3fe0000000000001},      // 0.5000000000000001
        {0xffffffff, 0xfffff, bits(0.4999999999999999)},
        {0x40000000, 0, bits(0.75 + 0x1p-53)},
    };
    for (const auto& c : cases) EXPECT_EQ(bits(doubleFromWords(c.x1, c.x2)), c.want) << c.x1 << " " << c.x2;

    SplitMix r{3};
    for (int i = 0; i < 10000; ++i) {
        Word32 x1 = static_cast<Word32>(r.next()), x2 = static_cast<Word32>(r.next());
        Double d = doubleFromWords(x1, x2);
        ASSERT_EQ(d, doubleFromWords(x1, x2 & 0xfffff)); // the top 12 bits do not enter
        ASSERT_EQ(d, doubleFromWords(x1, x2 | 0xfff00000));
        // Flipping the top bit adds 2^31 to x1 read as signed. 2n + 1 stays below 2^53, so the
        // conversion and the scaling are both exact.
        Word64 n = (Word64{x1 ^ 0x80000000u} << 20) | (x2 & 0xfffff);
        ASSERT_EQ(d, std::ldexp(static_cast<Double>(2 * n + 1), -53));
    }
}

TEST(FloatFromWord, RoundsThreeTimesIntoZeroExclusiveOneInclusive) {
    struct Case {
        Word32 w;
        Float want;
    };
    // Floats just inside -2^31 and 2^31 are 128 apart. As a signed word, 0x80000000 + 64 is a tie
    // that falls back to -2^31, while + 65 moves up one float and adds 2^-25 to the result.
    const Case cases[] = {
        {0x80000000u, 0x1p-33f},
        {0x80000000u + 64, 0x1p-33f},
        {0x80000000u + 65, 0x1p-25f + 0x1p-33f},
        {0x7fffffffu - 191, 1 - 0x1p-24f}, // 2^31 - 192
        {0x7fffffffu - 190, 1.0f},         // 2^31 - 191
        {0x7fffffffu, 1.0f},
        {0, 0.5f},
        {0xffffffffu, 0.5f},
        {0x40000000u, 0.75f},
    };
    for (const auto& c : cases) EXPECT_EQ(bits(floatFromWord(c.w)), bits(c.want)) << c.w;
    int ones = 0, smallest = 0;
    // The stride divides 2^32 - 1, so both end words are visited; a 64-bit counter lets the loop
    // end instead of wrapping.
    for (Word64 w = 0; w <= 0xffffffffULL; w += 0x10001) {
        Float f = floatFromWord(static_cast<Word32>(w));
        ASSERT_GT(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    // Offsets 0 to 64 share the smallest value, hence 65 words; the next loop finds 1.0 for the
    // last 191 words up to 0x7fffffff.
    for (Word32 w = 0x80000000u; w < 0x80000000u + 200; ++w) smallest += floatFromWord(w) == 0x1p-33f;
    for (Word32 w = 0x7fffffffu - 300; w != 0x80000000u; ++w) ones += floatFromWord(w) == 1.0f;
    EXPECT_EQ(smallest, 65);
    EXPECT_EQ(ones, 191);
}

TEST(DoubleVariate, TwoStepsFirstHigh) {
    Gen g = yielding(0x7fffffff, 0xfffff);
    EXPECT_EQ(uniform<Double>(g), 1 - 0x1p-53);
    EXPECT_EQ(g.words()[256], 1u);
    Gen s = create(), t = create();
    for (int i = 0; i < 1000; ++i) {
        Word32 x1 = t.uniformWord32(), x2 = t.uniformWord32();
        ASSERT_EQ(bits(uniform<Double>(s)), bits(doubleFromWords(x1, x2)));
    }
    EXPECT_EQ(words(s), words(t));
}

TEST(DoubleVariate, RangesAreThreeRoundedOperations) {
    struct Case {
        const char* what;
        Word32 x1, low20;
        Double lo, hi, want;
    };
    const Double inf = std::numeric_limits<Double>::infinity();
    // The ends of a range can be returned: 1 + (1 - 2^-53) is a tie that rounds to 2. For
    // (-max,max) the width overflows to infinity, and for (-0,-0) the width is +0, which turns the
    // sum into +0.
    const Case cases[] = {
        {"(1,2) top", 0x7fffffff, 0xfffff, 1.0, 2.0, 2.0},
        {"(1,2) bottom", 0x80000000, 0, 1.0, 2.0, 1.0},
        {"(2,1) top", 0x7fffffff, 0xfffff, 2.0, 1.0, 1.0},
        {"(-0,-0)", 0x12345678, 0x11, -0.0, -0.0, 0.0},
        {"(3.5,3.5)", 0x12345678, 0x11, 3.5, 3.5, 3.5},
        {"(0,1) bottom", 0x80000000, 0, 0.0, 1.0, 0x1p-53},
        {"(-max,max)", 0x7fffffff, 0xfffff, -std::numeric_limits<Double>::max(), std::numeric_limits<Double>::max(),
         inf},
    };
    for (const auto& c : cases) {
        Gen g = yielding(c.x1, c.low20);
        EXPECT_EQ(bits(uniformR<Double>({c.lo, c.hi}, g)), bits(c.want)) << c.what;
        EXPECT_EQ(g.words()[256], 1u) << c.what;
    }
    Gen n = create();
    // The width is infinite, and adding it to -inf gives NaN.
    EXPECT_TRUE(std::isnan(uniformR<Double>({-inf, inf}, n)));

    // (0, 1) is `uniform` itself; any bounds follow x1 + (x2 - x1)·d to the bit.
    Gen a = create(), b = create(), c = create();
    for (int i = 0; i < 2000; ++i) {
        Double d = uniform<Double>(a);
        ASSERT_EQ(bits(uniformR<Double>({0.0, 1.0}, b)), bits(d));
        // volatile makes the product a separately rounded value; a fused multiply-add could differ
        // in the last bit.
        volatile Double t = -3.25 - 1e-3, p = t * d;
        ASSERT_EQ(bits(uniformR<Double>({1e-3, -3.25}, c)), bits(1e-3 + p));
    }
}

TEST(FloatVariate, OneStepAndRoundedRanges) {
    Gen a = create(), b = create();
    for (int i = 0; i < 2000; ++i) {
        Word32 w = b.uniformWord32();
        Float f = floatFromWord(w);
        volatile Float t = 7.0f - -2.5f, p = t * f;
        ASSERT_EQ(bits(uniformR<Float>({-2.5f, 7.0f}, a)), bits(-2.5f + p));
    }
    EXPECT_EQ(words(a), words(b));
    Gen z = exampleGen();
    EXPECT_EQ(bits(uniformR<Float>({-0.0f, -0.0f}, z)), bits(0.0f));
    // Equal bounds still use one step here, moving the index from 255 to 0.
    EXPECT_EQ(z.words()[256], 0u);
    Gen u = exampleGen();
    EXPECT_EQ(bits(uniform<Float>(u)), bits(floatFromWord(kA)));
}

TEST(BoolVariate, LowestBitAndTheStepsByBounds) {
    struct Case {
        bool lo, hi;
        bool want;
        Word32 steps;
    };
    // The example state's first output a = 0x5BCF5AB2 is even.
    for (Case c : {Case{false, false, false, 0}, Case{true, true, true, 0}, Case{false, true, false, 1},
                   Case{true, false, false, 1}}) {
        Gen g = exampleGen();
        EXPECT_EQ(uniformR<bool>({c.lo, c.hi}, g), c.want);
        // Counts steps from index 255: an untouched state gives 0, and one step wraps the index to
        // 0 and gives 1. Equal bounds therefore draw nothing.
        EXPECT_EQ((g.words()[256] + 1) & 255, c.steps);
    }
    // 3a is 2^32 + 325980182, an even number; adding the carry of 1 to the low half gives
    // 325980183, which is odd.
    Gen g = genAt(255, 0, {{0, 3}}); // 3a is odd after the carry adjustment
    EXPECT_EQ(uniform<bool>(g), (D::mwc(3, 0).x & 1) != 0);
    Gen h = create(), k = create();
    for (int i = 0; i < 500; ++i) ASSERT_EQ(uniform<bool>(h), (k.uniformWord32() & 1) != 0);
}

TEST(TupleVariate, ComponentsInOrderWithTheirOwnBounds) {
    Gen g = yielding(0x7fffffff, 0xfffff);
    auto [d, b] = uniform<std::pair<Double, bool>>(g);
    EXPECT_EQ(d, 1 - 0x1p-53);
    EXPECT_EQ(g.words()[256], 2u); // three steps
    (void)b;

    Gen s = create(), t = create();
    for (int i = 0; i < 300; ++i) {
        // The first tuple holds one bound of each component and the second the other, so the Int8
        // range is (5, -5). The separate draws from t must follow component order, or the two
        // generators would drift apart.
        auto [x, y, z] = uniformR<std::tuple<Int8, Word8, Double>>({{5, 200, 1.0}, {-5, 10, 2.0}}, s);
        ASSERT_EQ(x, uniformR<Int8>({5, -5}, t));
        ASSERT_EQ(y, uniformR<Word8>({200, 10}, t));
        ASSERT_EQ(z, uniformR<Double>({1.0, 2.0}, t));
        auto q = uniform<std::tuple<bool, Float, Int, Word32>>(s);
        ASSERT_EQ(std::get<0>(q), uniform<bool>(t));
        ASSERT_EQ(bits(std::get<1>(q)), bits(uniform<Float>(t)));
        ASSERT_EQ(std::get<2>(q), uniform<Int>(t));
        ASSERT_EQ(std::get<3>(q), uniform<Word32>(t));
    }
    EXPECT_EQ(words(s), words(t));
}

} // namespace floating_test_cpp
