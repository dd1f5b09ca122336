/*
 * Exercises the generator through the generic stateful interface and checks that it yields the
 * same draws, and leaves the same state, as calling the generator directly. Bounded words are
 * compared with worked quotients, with zero-based ranges and, through scripted candidates, at
 * their 32-bit rejection limits. Byte arrays are rebuilt by hand from 64-bit draws to fix both
 * byte order and step count.
 */
#include "Fixtures.hpp"

#include "System/Random/Stateful.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace stateful_test_cpp {

using namespace ranvik_test;
namespace S = qz::System::Random::Stateful;
namespace D = qz::System::Random::MWC::detail;

static_assert(S::StatefulGen<Gen>);
static_assert(S::ThawedGen<Seed>);
// Since copies are ruled out, duplicating a stream takes an explicit save and restore.
static_assert(!std::is_copy_constructible_v<Gen> && std::is_nothrow_move_constructible_v<Gen>);

// Copies the bytes out, so the result stays valid after a temporary array is gone.
std::vector<std::uint8_t> bytesOf(const qz::Data::Primitive::ByteArray::ByteArray& a) {
    auto p = reinterpret_cast<const std::uint8_t*>(a.contents());
    return std::vector<std::uint8_t>(p, p + a.size());
}

TEST(StatefulGen, WordsAreTheGeneratorsDraws) {
    Gen g = exampleGen();
    EXPECT_EQ(S::uniformWord64(g), (Word64{kA} << 32) + 2 * Word64{kA});
    g = exampleGen();
    EXPECT_EQ(S::uniformWord32(g), kA);
    g = exampleGen();
    EXPECT_EQ(S::uniformWord8(g), 0xb2);
    g = exampleGen();
    EXPECT_EQ(S::uniformWord16(g), 0x5ab2);
    // Narrow draws take whole steps.
    Gen a = create(), b = create();
    // One 16-bit and one 8-bit draw cost the same as two 32-bit draws; unused high bits are
    // dropped, not kept for later.
    S::uniformWord16(a);
    S::uniformWord8(a);
    S::uniformWord32(b);
    S::uniformWord32(b);
    EXPECT_EQ(words(a), words(b));
    // The uniform class reads the same draws.
    Gen c = create(), d = create();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(S::uniformM<Word64>(c), uniform<Word64>(d));
        ASSERT_EQ(S::uniformM<qz::Int16>(c), uniform<qz::Int16>(d));
    }
}

TEST(StatefulGen, BoundedWordsUseTheRangeRule) {
    // Bound 4294967295 / 2^64 - 1: one whole draw.
    Gen a = exampleGen();
    EXPECT_EQ(S::uniformWord32R(0xffffffffu, a), kA);
    // The index wraps from 255 to 0, which marks exactly one step.
    EXPECT_EQ(a.words()[256], 0u);
    Gen b = exampleGen();
    EXPECT_EQ(S::uniformWord64R(~Word64{0}, b), (Word64{kA} << 32) + 2 * Word64{kA});
    // Bound 2^31 - 1: buckets 1, a candidate below 2^31 is the result (a < 2^31).
    Gen c = exampleGen();
    EXPECT_EQ(S::uniformWord32R(0x7fffffffu, c), kA);
    // Bound 9: buckets 429496729.
    Gen d = exampleGen();
    // Ten values give buckets of 4294967295 / 10 = 429496729, so the result here is 3.
    EXPECT_EQ(S::uniformWord32R(9, d), kA / 429496729u);
    // Bound 0 yields 0 and still draws.
    Gen e = exampleGen();
    EXPECT_EQ(S::uniformWord32R(0, e), 0u);
    EXPECT_EQ(e.words()[256], 0u);
    Gen f = exampleGen();
    EXPECT_EQ(S::uniformWord64R(0, f), 0u);
    // A 64-bit bound takes two steps even when there is one possible value, hence index 1 and not
    // 0.
    EXPECT_EQ(f.words()[256], 1u);
    // Agrees with Word32/Word64 ranges from zero.
    Gen x = create(), y = create();
    // The bound 0x80000000 has 2^31 + 1 values and buckets of 1, so nearly half its candidates are
    // refused; x and y must stay aligned through those redraws.
    for (Word32 r : {1u, 2u, 6u, 9u, 1000u, 0x80000000u, 0xfffffffeu}) {
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(S::uniformWord32R(r, x), uniformR<Word32>({0, r}, y));
            // Widening before the multiplication keeps the product from wrapping at 32 bits and
            // gives bounds beyond that width.
            ASSERT_EQ(S::uniformWord64R(Word64{r} * 3, x), uniformR<Word64>({0, Word64{r} * 3}, y));
        }
    }
}

TEST(StatefulGen, RejectionAtTheThirtyTwoBitEdges) {
    namespace D = qz::System::Random::MWC::detail;
    struct Case {
        Word32 r, x;
        bool accepted;
        Word32 result;
    };
    // For bound 2 the buckets hold 1431655765 candidates, so 1431655764 still gives 0, 0xfffffffe
    // gives 2, and the limit 3 * 1431655765 = 0xffffffff is refused.
    const Case cases[] = {
        {0, 0xfffffffe, true, 0},
        {0, 0xffffffff, false, 0},
        {2, 1431655764, true, 0},
        {2, 0xfffffffe, true, 2},
        {2, 0xffffffff, false, 0},
        {9, 0xfffffff9, true, 9},
        {9, 0xfffffffa, false, 0},
        {0x7fffffff, 0x7fffffff, true, 0x7fffffff},
        {0x7fffffff, 0x80000000, false, 0},
        {0xfffffffe, 0xfffffffe, true, 0xfffffffe},
        {0xfffffffe, 0xffffffff, false, 0},
    };
    for (const auto& c : cases) {
        int calls = 0;
        // Calls after the first return 0, which maps to 0 for any bound. Where the expected result
        // is 0 anyway, the call count is what reveals a rejection.
        Word32 got = D::uniformUpToWith<Word32>(c.r, [&] { return calls++ == 0 ? c.x : 0u; });
        EXPECT_EQ(calls, c.accepted ? 1 : 2) << c.r << " " << c.x;
        EXPECT_EQ(got, c.result) << c.r << " " << c.x;
    }
}

TEST(StatefulGen, ByteArraysLeastSignificantByteFirst) {
    struct Case {
        bool pinned;
        Int n;
        std::vector<std::uint8_t> want;
        Word32 indexAfter;
    };
    // The low half of the draw is 2 * kA = 0xb79eb564, so the bytes start 0x64, 0xb5, 0x9e. Three
    // bytes still use up both steps, while zero and negative lengths give an empty array and take
    // none.
    const Case cases[] = {
        {false, 3, {0x64, 0xb5, 0x9e}, 1},
        {true, 8, {0x64, 0xb5, 0x9e, 0xb7, 0xb2, 0x5a, 0xcf, 0x5b}, 1},
        {false, 0, {}, 255},
        {true, -4, {}, 255},
    };
    for (const auto& c : cases) {
        Gen g = exampleGen();
        auto a = S::uniformByteArrayM(c.pinned, c.n, g);
        EXPECT_EQ(bytesOf(a), c.want) << c.n;
        EXPECT_EQ(a.pinned(), c.pinned) << c.n;
        EXPECT_EQ(g.words()[256], c.indexAfter) << c.n;
    }
    // 2·ceil(n/8) steps; groups in draw order.
    for (Int n : {1, 7, 8, 9, 16, 17, 1000}) {
        Gen g = create(), h = create();
        auto a = bytesOf(S::uniformByteArrayM(false, n, g));
        std::vector<std::uint8_t> want;
        while (static_cast<Int>(want.size()) < n) {
            Word64 w = h.uniformWord64();
            // Takes the lowest byte first and drops what is left of the last group: for n = 9, the
            // second draw supplies one byte and its other seven are lost.
            for (int k = 0; k < 8 && static_cast<Int>(want.size()) < n; ++k) want.push_back(static_cast<std::uint8_t>(w >> (8 * k)));
        }
        EXPECT_EQ(a, want) << n;
        EXPECT_EQ(words(g), words(h)) << n;
    }
    Gen s = exampleGen();
    auto sbs = S::uniformShortByteString(3, s);
    EXPECT_EQ(sbs, qz::Data::ByteString::Short::ShortByteString({0x64, 0xb5, 0x9e}));
    EXPECT_EQ(s.words()[256], 1u);
}

} // namespace stateful_test_cpp
