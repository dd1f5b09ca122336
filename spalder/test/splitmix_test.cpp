// The 64-bit generator: mixers, steps, splits, every draw, the bounded draws and their errors.
#include "System/Random/SplitMix.hpp"
#include "steps.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace splitmix_test_cpp {

using namespace qz::System::Random::SplitMix;
using qz::Word32;
using qz::Word64;

using spalder_test::stepsBetween;

// The patterned gamma can be checked by hand: 0x943ff9fc99de8f03 xor 0xaaaaaaaaaaaaaaaa is
// 0x3e955356337425a9, starting with 0x94 xor 0xaa = 0x3e.
TEST(SplitMix, MakersAndFixUp) {
    EXPECT_EQ(mkSMGen(0), (SMGen{0, 0xe220a8397b1dcdafULL}));
    // 0x943ff9fc99de8f03 has 23 transitions, so the pattern is applied.
    EXPECT_EQ(mkSMGen(12), (SMGen{0x88f52b3844a8b035ULL, 0x3e955356337425a9ULL}));
    // Zero is a fixed point of the mixer, which agrees with mkSMGen(0) having seed 0.
    EXPECT_EQ(mix64(0), 0u);
    EXPECT_EQ(seedSMGen(5, 4), (SMGen{5, 5}));
    EXPECT_EQ(seedSMGen(5, 5), (SMGen{5, 5}));
    EXPECT_EQ(seedSMGen_({5, 4}), (SMGen{5, 5}));
    // Brace initialisation does not repair the gamma and unseedSMGen returns the fields as they
    // stand, so the even 4 survives.
    EXPECT_EQ(unseedSMGen(SMGen{5, 4}), (std::pair<Word64, Word64>{5, 4}));
    // The fallback seed word.
    EXPECT_EQ(mkSMGen(0xfeed1000), (SMGen{0xb58ea970092fcec2ULL, 0x4d9d55f7b6775ce1ULL}));
}

TEST(SplitMix, Draws) {
    const SMGen g{0, 1};
    // The output comes from the seed after the step: the old seed 0 would have mixed to 0.
    EXPECT_EQ(nextWord64(g), (std::pair<Word64, SMGen>{0xb456bcfc34c2cb2cULL, SMGen{1, 1}}));
    // The narrow draw keeps the low half of the 64-bit output and still costs one whole step.
    EXPECT_EQ(nextWord32(g), (std::pair<Word32, SMGen>{0x34c2cb2cU, SMGen{1, 1}}));
    // Both halves come from a single step, the high one first, unlike the 32-bit generator, which
    // needs two steps for this.
    EXPECT_EQ(nextTwoWord32(g), (std::tuple<Word32, Word32, SMGen>{0xb456bcfcU, 0x34c2cb2cU, SMGen{1, 1}}));
    // The same 64 bits are read as signed; the top bit is set, so this value is negative.
    EXPECT_EQ(nextInt(g).first, static_cast<qz::Int>(0xb456bcfc34c2cb2cULL));
    // Shifting by 11 leaves 53 bits, which a double holds exactly, and the scale by 2^-53 puts the
    // result in [0, 1).
    EXPECT_EQ(nextDouble(g).first, static_cast<double>(0xb456bcfc34c2cb2cULL >> 11) * 0x1p-53);
    // Doubles between 0.5 and 1 lie about 1.1e-16 apart, more than the tolerance, so this demands
    // the very double the literal rounds to.
    EXPECT_NEAR(nextDouble(g).first, 0.7044485202539007, 1e-16);
    // The float is built from the low half, 0x34c2cb2c / 2^32 = 0.20609..., and so is unrelated to
    // the double from the same state.
    EXPECT_NEAR(nextFloat(g).first, 0.2060973f, 1e-7);
    EXPECT_EQ(nextFloat(g).second, (SMGen{1, 1}));
    EXPECT_EQ(splitSMGen(g), (std::pair<SMGen, SMGen>{SMGen{2, 1}, SMGen{0xb456bcfc34c2cb2cULL, 0xdbd238973a2b148bULL}}));
    // An even gamma still draws and splits.
    EXPECT_EQ(nextWord64(SMGen{0, 2}).second, (SMGen{2, 2}));
}

TEST(SplitMix, BitmaskBounds) {
    const SMGen g = mkSMGen(7);
    // 64-bit, r = 0: mask 0, exactly one step.
    auto [z, g1] = bitmaskWithRejection64_(0, g);
    EXPECT_EQ(z, 0u);
    EXPECT_EQ(stepsBetween(g, g1), 1u);
    // 32-bit, r = 0: mask 1, steps until an output with low bit 0.
    for (Word64 s = 0; s < 40; ++s) {
        // Names the failing seed in the output, since the checks below run for 40 of them.
        SCOPED_TRACE(s);
        const SMGen h{s, 0x9e3779b97f4a7c15ULL};
        Word64 expected = 0;
        SMGen at = h;
        for (;;) {
            // Replays the rejection by hand: each attempt costs one full 64-bit step, though a
            // single bit of it is looked at.
            auto [w, n] = nextWord64(at);
            at = n;
            ++expected;
            if ((w & 1) == 0) break;
        }
        auto [x, h1] = bitmaskWithRejection32_(0, h);
        EXPECT_EQ(x, 0u);
        EXPECT_EQ(h1, at);
        // Counts the attempts independently of the state comparison above, which also exercises
        // stepsBetween.
        EXPECT_EQ(stepsBetween(h, h1), expected);
        // A full-width bound never rejects.
        EXPECT_EQ(bitmaskWithRejection32_(0xffffffffU, h).second, nextWord64(h).second);
        EXPECT_EQ(bitmaskWithRejection64_(~Word64{0}, h).second, nextWord64(h).second);
        // Without the underscore the bound is exclusive, so a bound of 1 leaves 0 as the one
        // possible value.
        EXPECT_EQ(bitmaskWithRejection32(1, h).first, 0u);
    }
    // Values stay in range and every value shows up.
    std::vector<int> seen(6, 0);
    SMGen at = g;
    for (int i = 0; i < 600; ++i) {
        auto [x, n] = bitmaskWithRejection64(6, at);
        at = n;
        // Must be an ASSERT: a value of 6 or more would otherwise index past the end of seen
        // below.
        ASSERT_LT(x, 6u);
        ++seen[x];
    }
    // 600 draws over 6 values give about 100 each, so 50 leaves wide room. The starting seed is
    // fixed, so the counts repeat from run to run.
    for (int c : seen) EXPECT_GT(c, 50);
}

TEST(SplitMix, ZeroBoundErrors) {
    struct Case {
        bool wide;
        std::string message;
        // The source line the call stack must report; the columns are the same for both cases.
        int line;
    } cases[] = {{false, "bitmaskWithRejection32 0", 288}, {true, "bitmaskWithRejection64 0", 302}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            if (c.wide) bitmaskWithRejection64(0, SMGen{0, 1});
            else bitmaskWithRejection32(0, SMGen{0, 1});
            FAIL();
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), c.message);
            auto frames = e.callStack().getCallStack();
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].first, "error");
            EXPECT_EQ(frames[0].second, (qz::SrcLoc{"spalder", "System.Random.SplitMix", "src/System/Random/SplitMix",
                                                    c.line, 28, c.line, 33}));
        }
    }
}

TEST(SplitMix, NextInteger) {
    using qz::Orvik::Num::Integer::Integer;
    const SMGen g = mkSMGen(99);
    EXPECT_EQ(nextInteger(Integer(7), Integer(7), g), (std::pair<Integer, SMGen>{Integer(7), g}));
    // Reversed bounds are put in order first, so value and generator both match the ordered call.
    EXPECT_EQ(nextInteger(Integer(9), Integer(3), g), nextInteger(Integer(3), Integer(9), g));
    // [0, 2^64 - 1]: one step, the word itself.
    auto [w, g1] = nextInteger(Integer(0), Integer(~Word64{0}), g);
    EXPECT_EQ(w, Integer(nextWord64(g).first));
    EXPECT_EQ(g1, nextWord64(g).second);
    // [0, 2^64]: two steps per attempt, lead digit masked with 1.
    const Integer two64 = Integer(1) << qz::Word{64};
    SMGen at = g;
    for (int i = 0; i < 20; ++i) {
        auto [a, b0] = nextWord64(at);
        auto [b, b1] = nextWord64(b0);
        // The first word drawn is the high digit. With its mask of 1 the candidate lies in [0,
        // 2^65), and one with high digit 1 passes only if the low word is 0.
        Integer expect = (Integer(a & 1) << qz::Word{64}) + Integer(b);
        auto [x, n] = nextInteger(Integer(0), two64, at);
        // A candidate over the bound proves nothing yet, as nextInteger went on drawing; the loop
        // then restarts from the state after the rejected pair.
        if (expect <= two64) {
            EXPECT_EQ(x, expect);
            EXPECT_EQ(n, b1);
            break;
        }
        at = b1;
    }
    // A range of 2^128 takes three steps per attempt; one accepted attempt checked.
    const Integer two128 = Integer(1) << qz::Word{128};
    auto [y, n3] = nextInteger(Integer(0), two128, g);
    EXPECT_LE(y, two128);
    // 2^128 needs 129 bits, hence three 64-bit digits, and rejected attempts add further multiples
    // of three.
    EXPECT_EQ(stepsBetween(g, n3) % 3, 0u);
    // Negative intervals.
    at = g;
    for (int i = 0; i < 200; ++i) {
        auto [v, n] = nextInteger(Integer(-5), Integer(-1), at);
        at = n;
        ASSERT_GE(v, Integer(-5));
        ASSERT_LE(v, Integer(-1));
    }
}

TEST(SplitMix, TextForm) {
    const SMGen g{1, 3};
    EXPECT_EQ(qz::show(g), U"SMGen 1 3");
    qz::String s;
    qz::showsPrec(11, g, s);
    EXPECT_EQ(s, U"(SMGen 1 3)");
    // The show functions append to the string, so it has to be emptied between checks.
    s.clear();
    qz::showsPrec(10, SMGen{~Word64{0}, 5}, s);
    EXPECT_EQ(s, U"SMGen 18446744073709551615 5");
    std::vector<SMGen> list{{1, 3}, {2, 5}};
    s.clear();
    qz::showList(std::span<const SMGen>(list), s);
    EXPECT_EQ(s, U"[SMGen 1 3,SMGen 2 5]");

    EXPECT_EQ(qz::read<SMGen>(U" SMGen 1 3 "), g);
    EXPECT_EQ(qz::read<SMGen>(U"((SMGen 1 3))"), g);
    EXPECT_EQ(qz::read<SMGen>(qz::show(mkSMGen(12))), mkSMGen(12));
    EXPECT_TRUE(qz::readsPrec<SMGen>(11, U"SMGen 1 3").empty());
    // Text after a complete value does not spoil the parse: there is one result, with the rest
    // left unread.
    EXPECT_EQ(qz::readsPrec<SMGen>(11, U"(SMGen 1 3) x").size(), 1u);
    // In turn: an even gamma, a missing field, a field that is no number, a misspelt constructor,
    // an unclosed parenthesis.
    for (const char32_t* bad : {U"SMGen 1 4", U"SMGen 1", U"SMGen x 3", U"SmGen 1 3", U"(SMGen 1 3"})
        EXPECT_TRUE(qz::reads<SMGen>(bad).empty());
    auto xs = qz::readList<SMGen>(U"[SMGen 1 3,SMGen 2 5]");
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs[0].first, list);
    namespace T = qz::Data::Typeable;
    const T::TyCon tc = T::typeRepTyCon(T::typeRep<SMGen>().some());
    EXPECT_EQ(T::tyConModule(tc), U"System.Random.SplitMix");
    EXPECT_EQ(T::tyConName(tc), U"SMGen");
    // Has no result to compare; the check is that it compiles and returns.
    qz::Control::Vesk::rnf(g);
}

} // namespace splitmix_test_cpp
