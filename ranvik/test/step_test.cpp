/*
 * Verifies the multiply-with-carry step against an independent definition on wide integers, then
 * the state handling built on it. A step advances the index, multiplies that lag by kA, adds the
 * carry, and stores the output and new carry back. The first tests call the arithmetic alone, the
 * next ones a raw state array, and the last ones a generator, where 8- and 16-bit draws use one
 * step and 64-bit draws two.
 */
#include "Fixtures.hpp"

#include <gtest/gtest.h>

#include <array>

namespace step_test_cpp {

using namespace ranvik_test;
namespace D = qz::System::Random::MWC::detail;

// The step by definition, on wide integers: t = a·lag + c = c'·(2^32 - 1) + x with x in
// [1, 2^32 - 1] (x = 0 only for t = 0).
D::Out reference(Word32 lag, Word32 c) {
    unsigned __int128 t = static_cast<unsigned __int128>(kA) * lag + c;
    // Zero needs its own answer, because t - 1 would wrap round in the unsigned type below.
    if (t == 0) return {0, 0};
    const unsigned __int128 b = 0xffffffffu;
    // Shifting by one before and after the remainder maps multiples of b to b instead of 0. For t
    // = b this gives x = b and carry 0.
    unsigned __int128 x = (t - 1) % b + 1;
    return {static_cast<Word32>(x), static_cast<Word32>((t - x) / b)};
}

TEST(Step, MatchesTheWideIntegerDefinition) {
    struct Case {
        Word32 lag, c, x, c1;
    };
    // In the third case t = (kA + 1) * (2^32 - 1), so x takes its maximum and kA is left as the
    // carry.
    const Case cases[] = {
        {1, 0, kA, 0},
        {0, 0, 0, 0},
        {0xffffffff, 0xffffffff, 0xffffffff, kA}, // the largest carry a step can leave
        {3, 0, 325980183, 1},                     // 3a = 2^32 + 325980182
    };
    for (const auto& k : cases) {
        D::Out want = reference(k.lag, k.c);
        D::Out got = D::mwc(k.lag, k.c);
        EXPECT_EQ(got.x, want.x) << k.lag << " " << k.c;
        EXPECT_EQ(got.c, want.c) << k.lag << " " << k.c;
        // Comparing with the literals as well means that the reference itself is checked on these
        // rows.
        EXPECT_EQ(got.x, k.x);
        EXPECT_EQ(got.c, k.c1);
    }

    SplitMix r{42};
    int adjusted = 0;
    for (int i = 0; i < 200000; ++i) {
        Word64 w = r.next();
        Word32 lag = static_cast<Word32>(w), c = static_cast<Word32>(w >> 32);
        // Odd rounds keep the carry within 0..kA; even rounds leave it as any 32-bit value, which
        // the arithmetic must also handle.
        if (i % 2) c %= kA + 1; // carries a step can leave
        D::Out want = reference(lag, c), got = D::mwc(lag, c);
        ASSERT_EQ(got.x, want.x) << lag << " " << c;
        ASSERT_EQ(got.c, want.c) << lag << " " << c;
        Word64 t = Word64{kA} * lag + c;
        // Counts the inputs where low plus high half passes 2^32: an unsigned sum is smaller than
        // its operand exactly when it wrapped.
        adjusted += static_cast<Word32>(t) + static_cast<Word32>(t >> 32) < static_cast<Word32>(t);
    }
    EXPECT_GT(adjusted, 0); // the wrap-around branch was exercised
}

TEST(Step, WrapAdjustmentKeepsTheIdentity) {
    // lo + hi passes 2^32: output (lo + hi - 2^32) + 1, carry hi + 1.
    Word32 lag = 0xfffffff0, c = 0x7fffffff;
    Word64 t = Word64{kA} * lag + c;
    Word32 lo = static_cast<Word32>(t), hi = static_cast<Word32>(t >> 32);
    // A precondition on the chosen inputs: without the wrap, the expected values below would not
    // apply.
    ASSERT_LT(static_cast<Word32>(lo + hi), lo);
    D::Out o = D::mwc(lag, c);
    // t = hi * 2^32 + lo equals hi * (2^32 - 1) + (hi + lo). When the sum passes 2^32, one more
    // 2^32 - 1 moves into the carry, which leaves the wrapped sum plus 1.
    EXPECT_EQ(o.x, static_cast<Word32>(lo + hi) + 1);
    EXPECT_EQ(o.c, hi + 1);
    EXPECT_EQ(Word64{o.c} * 0xffffffffULL + o.x, t);
}

TEST(Step, IndexWordWrapsToALag) {
    struct Case {
        Word32 index;
        int lag;
    };
    // 300 and 4294967295 reach the step only through a raw state; a seed reduces the index.
    for (Case k : {Case{255, 0}, Case{4294967295u, 0}, Case{300, 45}, Case{0, 1}, Case{254, 255}}) {
        std::array<Word32, 258> q{};
        // The one nonzero lag is the one expected to be read; any other choice would output 0
        // instead of kA.
        q[static_cast<std::size_t>(k.lag)] = 1;
        q[256] = k.index;
        EXPECT_EQ(D::step(q.data()), kA) << k.index;
        EXPECT_EQ(q[256], static_cast<Word32>(k.lag));
        EXPECT_EQ(q[static_cast<std::size_t>(k.lag)], kA);
        EXPECT_EQ(q[257], 0u);
    }
}

// Zero lags with zero carry are a fixed point of the arithmetic. After 300 steps from 255 the
// index is 555 mod 256 = 43.
TEST(Step, AllZeroStateStaysZeroWhileTheIndexMoves) {
    Gen g = genAt(255, 0);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(g.uniformWord32(), 0u);
    EXPECT_EQ(g.words()[256], 299u % 256);
    EXPECT_EQ(g.words()[257], 0u);
}

TEST(Draws, ExampleStateGivesTheWorkedValues) {
    Gen g = exampleGen();
    EXPECT_EQ(g.uniformWord64(), (Word64{kA} << 32) + 2 * Word64{kA});
    EXPECT_EQ(g.words()[256], 1u);
    EXPECT_EQ(g.words()[257], 0u);
    EXPECT_EQ(g.words()[0], kA);
    EXPECT_EQ(g.words()[1], 2 * kA);

    Gen g8 = exampleGen();
    EXPECT_EQ(g8.uniformWord8(), 0xb2);
    EXPECT_EQ(g8.words()[256], 0u);
    Gen g16 = exampleGen();
    EXPECT_EQ(g16.uniformWord16(), 0x5ab2);
    EXPECT_EQ(g16.words()[256], 0u);

    // Starting at 254 makes one 64-bit draw span the wrap, with lag 255 as the high half and lag 0
    // as the low half.
    Gen w = genAt(254, 0, {{255, 1}, {0, 2}});
    EXPECT_EQ(w.uniformWord64(), (Word64{kA} << 32) + 2 * Word64{kA});
    EXPECT_EQ(w.words()[256], 0u);
}

TEST(Draws, SixtyFourBitDrawIsTwoStepsFirstHigh) {
    SplitMix r{7};
    for (int round = 0; round < 50; ++round) {
        std::vector<Word32> s(258);
        for (auto& w : s) w = static_cast<Word32>(r.next());
        Gen a = initialize(s), b = initialize(s);
        for (int i = 0; i < 600; ++i) {
            // Separate statements fix the order; inside one expression the two calls could be
            // evaluated either way round.
            Word64 hi = b.uniformWord32();
            Word64 lo = b.uniformWord32();
            ASSERT_EQ(a.uniformWord64(), (hi << 32) | lo);
        }
        ASSERT_EQ(words(a), words(b));
    }
}

TEST(Draws, EveryLagIsReplacedOncePer256Steps) {
    Gen g = create();
    std::vector<Word32> before = words(g);
    for (int i = 0; i < 256; ++i) {
        // Predicts the lag before the draw, since the index already points at the new output
        // afterwards.
        Word32 idx = (g.words()[256] + 1) & 255;
        Word32 x = g.uniformWord32();
        ASSERT_EQ(g.words()[idx], x);
        ASSERT_EQ(g.words()[256], idx);
    }
    std::vector<Word32> after = words(g);
    // A new output could in principle equal the old lag, but the default stream is fixed, so the
    // outcome does not vary between runs.
    for (int k = 0; k < 256; ++k) EXPECT_NE(after[static_cast<std::size_t>(k)], before[static_cast<std::size_t>(k)]) << k;
}

} // namespace step_test_cpp
