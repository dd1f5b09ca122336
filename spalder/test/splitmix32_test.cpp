// The 32-bit generator: its mixers, two-step draws, masks and errors, text form.
#include "System/Random/SplitMix32.hpp"
#include "steps.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace splitmix32_test_cpp {

using namespace qz::System::Random::SplitMix32;
using qz::Word32;
using qz::Word64;

using spalder_test::stepsBetween;

// A seed of 0 with gamma 1 makes the steps readable: the seed after a draw equals the number of
// steps taken.
TEST(SplitMix32, MakersAndDraws) {
    EXPECT_EQ(mkSMGen(0), (SMGen{0, 0x7452d6d9U}));
    EXPECT_EQ(mkSMGen(10), (SMGen{0xe9250490U, 0xd48b768dU}));
    EXPECT_EQ(mkSMGen(0xfeed1000U), (SMGen{0xc161c57cU, 0x3c04d6ddU}));
    // The maker forces the gamma odd by raising 4 to 5.
    EXPECT_EQ(seedSMGen(5, 4), (SMGen{5, 5}));
    const SMGen g{0, 1};
    EXPECT_EQ(nextWord32(g), (std::pair<Word32, SMGen>{0x514e28b7U, SMGen{1, 1}}));
    // The wide draw joins two 32-bit outputs, the first as the high half, so the seed moves on by
    // 2.
    EXPECT_EQ(nextWord64(g), (std::pair<Word64, SMGen>{0x514e28b730f4c306ULL, SMGen{2, 1}}));
    EXPECT_EQ(nextTwoWord32(g), (std::tuple<Word32, Word32, SMGen>{0x514e28b7U, 0x30f4c306U, SMGen{2, 1}}));
    // Doubles near 0.3 lie about 5.6e-17 apart, so this tolerance admits just the nearest
    // neighbours.
    EXPECT_NEAR(nextDouble(g).first, 0.3175988623851991, 1e-16);
    EXPECT_NEAR(nextFloat(g).first, 0.3175988f, 1e-7);
    EXPECT_EQ(nextFloat(g).second, (SMGen{1, 1}));
    // The half that stays keeps gamma 1 and stands two steps on; the other half takes the first
    // draw's word as its seed and gets an odd gamma of its own.
    EXPECT_EQ(splitSMGen(g), (std::pair<SMGen, SMGen>{SMGen{2, 1}, SMGen{0x514e28b7U, 0x132556e5U}}));
}

TEST(SplitMix32, BitmaskBounds) {
    for (Word32 s = 0; s < 40; ++s) {
        SCOPED_TRACE(s);
        // The gamma must be odd, or stepsBetween has no inverse to multiply by.
        const SMGen h{s, 0x9e3779b9U};
        // Both widths mask r = 0 with 1: steps until an output (a 64-bit draw for the wide
        // one) with low bit 0.
        SMGen at = h;
        for (;;) {
            auto [w, n] = nextWord32(at);
            at = n;
            if ((w & 1) == 0) break;
        }
        EXPECT_EQ(bitmaskWithRejection32_(0, h), (std::pair<Word32, SMGen>{0, at}));
        at = h;
        for (;;) {
            auto [w, n] = nextWord64(at);
            at = n;
            if ((w & 1) == 0) break;
        }
        EXPECT_EQ(bitmaskWithRejection64_(0, h), (std::pair<Word64, SMGen>{0, at}));
        // A 64-bit draw costs two steps here, so whatever the number of rejections the distance is
        // even.
        EXPECT_EQ(stepsBetween(h, at) % 2, 0u);
    }
    struct Case {
        bool wide;
        std::string message;
        int line;
    } cases[] = {{false, "bitmaskWithRejection32 0", 270}, {true, "bitmaskWithRejection64 0", 283}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            // The forms without the underscore take an exclusive bound, so 0 leaves no value to
            // return and they must throw.
            if (c.wide) bitmaskWithRejection64(0, SMGen{0, 1});
            else bitmaskWithRejection32(0, SMGen{0, 1});
            // Reached when nothing was thrown. FAIL returns from the test and throws nothing, so
            // the handler below does not see it.
            FAIL();
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), c.message);
            auto frames = e.callStack().getCallStack();
            // Stops the test before frames[0] is read from an empty list.
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].second, (qz::SrcLoc{"spalder", "System.Random.SplitMix32",
                                                    "src/System/Random/SplitMix32", c.line, 28, c.line, 33}));
        }
    }
}

TEST(SplitMix32, NextIntegerAndText) {
    using qz::Orvik::Num::Integer::Integer;
    const SMGen g = mkSMGen(3);
    // Equal bounds leave nothing to choose, so the generator comes back unstepped.
    EXPECT_EQ(nextInteger(Integer(3), Integer(3), g), (std::pair<Integer, SMGen>{Integer(3), g}));
    // [0, 2^32]: two steps per attempt, lead digit masked with 1.
    const Integer two32 = Integer(Word64{1} << 32);
    auto [x, n] = nextInteger(Integer(0), two32, g);
    EXPECT_LE(x, two32);
    EXPECT_EQ(stepsBetween(g, n) % 2, 0u);
    // [0, 2^32 - 1]: one step, the word itself.
    EXPECT_EQ(nextInteger(Integer(0), Integer(0xffffffffU), g).first, Integer(nextWord32(g).first));

    qz::String s;
    // The largest 32-bit seed must print unsigned, and precedence 11 calls for the parentheses.
    qz::showsPrec(11, SMGen{4294967295U, 7}, s);
    EXPECT_EQ(s, U"(SMGen 4294967295 7)");
    EXPECT_EQ(qz::read<SMGen>(qz::show(mkSMGen(10))), mkSMGen(10));
    // Reading refuses the even gamma 2 with an empty result instead of raising it to 3 as
    // seedSMGen would.
    EXPECT_TRUE(qz::reads<SMGen>(U"SMGen 1 2").empty());
    EXPECT_TRUE(qz::readsPrec<SMGen>(11, U"SMGen 1 3").empty());
    namespace T = qz::Data::Typeable;
    EXPECT_EQ(T::tyConModule(T::typeRepTyCon(T::typeRep<SMGen>().some())), U"System.Random.SplitMix32");
}

} // namespace splitmix32_test_cpp
