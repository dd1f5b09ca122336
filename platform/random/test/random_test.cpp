/*
 * Checks the defaults of the stateful class and the frozen and thawed forms against a scripted
 * generator, so each expected value can be worked out by hand from the listed words. Draws enter
 * through the free functions, pass to the defaults and end in Script's uniformWord32, which
 * advances next. Checking next afterwards therefore shows how many 32-bit words an operation used.
 */
#include "System/Random/Stateful.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace random_test_cpp {

using namespace qz::System::Random::Stateful;
using qz::Int;
using qz::Word16;
using qz::Word32;
using qz::Word64;
using qz::Word8;
using qz::Data::ByteString::Short::ShortByteString;

// Yields the words it holds, in order, and counts them: only uniformWord32 is its own, so
// every other method is the class's default.
struct Script {
    std::vector<Word32> words;
    std::size_t next = 0;
};
// A frozen form of Script for the frozen/thawed classes.
struct ScriptState {
    std::vector<Word32> words;
    std::size_t next = 0;
    bool operator==(const ScriptState&) const = default;
};

} // namespace random_test_cpp

// Specialized before the first use of the concept or the draw functions with Script, which is why
// the test namespace is closed and reopened around it.
template <>
struct qz::System::Random::Internal::StatefulGenInstance<random_test_cpp::Script>
    : StatefulGenDefaults<random_test_cpp::Script> {
    // Defining this one breaks the cycle between the 32-bit and 64-bit defaults. The checked at()
    // throws once the script runs out, so an unexpected extra draw fails the test.
    static Word32 uniformWord32(random_test_cpp::Script& g) { return g.words.at(g.next++); }
};
template <>
struct qz::System::Random::Internal::FrozenGenInstance<random_test_cpp::ScriptState> {
    using MutableGen = random_test_cpp::Script;
    static random_test_cpp::ScriptState freezeGen(const MutableGen& g) { return {g.words, g.next}; }
    static void overwriteGen(MutableGen& g, const random_test_cpp::ScriptState& f) {
        g.words = f.words;
        g.next = f.next;
    }
    template <class Fn>
    static auto modifyGen(MutableGen& g, Fn&& f) {
        // f sees a snapshot, and g is overwritten only after f returns, so an f that throws leaves
        // g as it was.
        auto [a, s] = f(freezeGen(g));
        overwriteGen(g, s);
        return a;
    }
};
template <>
struct qz::System::Random::Internal::ThawedGenInstance<random_test_cpp::ScriptState> {
    static random_test_cpp::Script thawGen(const random_test_cpp::ScriptState& f) { return {f.words, f.next}; }
};

namespace random_test_cpp {

static_assert(StatefulGen<Script>);
static_assert(ThawedGen<ScriptState>);
// Uniform<double> is false because UniformInstance<double> is never defined, and sizeof an
// incomplete type fails the constraint.
static_assert(Uniform<Int> && Uniform<bool> && Uniform<Word8> && !Uniform<double>);

TEST(StatefulGenDefaults, BuildWordsFromThirtyTwoBitDraws) {
    Script g{{0x01234567, 0x89abcdef, 0xdeadbeef, 0xcafe1234, 0xffffff80}};
    EXPECT_EQ(uniformWord64(g), 0x0123456789abcdefULL); // first draw high
    EXPECT_EQ(uniformWord8(g), 0xef);
    EXPECT_EQ(uniformWord16(g), 0x1234);
    // The low byte 0x80 read as a signed 8-bit value is -128.
    EXPECT_EQ(uniformM<std::int8_t>(g), -128);
    EXPECT_EQ(g.next, 5u);
}

TEST(StatefulGenDefaults, BoundedWordsRejectAboveTheBound) {
    // Bound 5 masks to 3 bits: 7 and 6 are rejected, 5 accepted.
    Script g{{0xfffffff7, 0x00000006, 0x12345675, 0x0}};
    EXPECT_EQ(uniformWord32R(5, g), 5u);
    EXPECT_EQ(g.next, 3u);
    // Bound 0 gives mask 0, so the fourth word is still drawn and is accepted at once.
    EXPECT_EQ(uniformWord32R(0, g), 0u);
    Script all{{0xdeadbeef}};
    EXPECT_EQ(uniformWord32R(0xffffffffu, all), 0xdeadbeefu);
    Script w64{{0xffffffff, 0xffffffff, 0x0, 0x2a}};
    EXPECT_EQ(uniformWord64R(100, w64), 42u); // mask 127: 2^64-1 rejected
}

TEST(StatefulGenDefaults, ByteArraysTakeEightBytesPerDrawLeastSignificantFirst) {
    Script g{{0x01020304, 0x05060708, 0x11121314, 0x15161718}};
    auto ba = uniformByteArrayM(true, 11, g);
    ASSERT_EQ(ba.size(), 11);
    EXPECT_TRUE(ba.pinned());
    const std::uint8_t want[] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x18, 0x17, 0x16};
    // The first two words join to 0x0102030405060708, stored from 0x08 upwards; the last three
    // bytes are the low ones of the second 64-bit draw, whose other five are discarded.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(static_cast<std::uint8_t>(ba.contents()[i]), want[i]) << i;
    EXPECT_EQ(g.next, 4u);

    // With no words to give, this script would throw on any draw, so sizes of zero or less must
    // draw nothing.
    Script none{{}};
    EXPECT_EQ(uniformByteArrayM(false, -3, none).size(), 0);
    EXPECT_FALSE(uniformByteArrayM(false, 0, none).pinned());

    Script s{{0x61626364, 0x41424344}};
    // The 64-bit draw ends in 0x41424344, so its low three bytes are 0x44, 0x43, 0x42.
    EXPECT_EQ(uniformShortByteStringM(3, s), ShortByteString(std::string_view("DCB")));
}

TEST(StatefulGenDefaults, BoolIsTheLowBitOfAByte) {
    // 0x100 has low byte 0, so the set bit above it doesn't count.
    Script g{{0x100, 0x3}};
    EXPECT_FALSE(uniformM<bool>(g));
    EXPECT_TRUE(uniformM<bool>(g));
}

TEST(FrozenGen, FreezeThawOverwriteAndModify) {
    Script g{{1, 2, 3}};
    (void)uniformWord32(g);
    // ScriptState must be named because the parameter type MutableGen<F> doesn't let F be deduced.
    ScriptState f = freezeGen<ScriptState>(g);
    EXPECT_EQ(f, (ScriptState{{1, 2, 3}, 1}));
    Script t = thawGen(f);
    EXPECT_EQ(uniformWord32(t), 2u);
    // Drawing from the thawed t left g alone, so both yield the second word.
    EXPECT_EQ(uniformWord32(g), 2u);
    overwriteGen(g, f);
    EXPECT_EQ(g.next, 1u);
    int a = modifyGen<ScriptState>(g, [](ScriptState s) {
        s.next = 2;
        return std::pair{7, s};
    });
    EXPECT_EQ(a, 7);
    EXPECT_EQ(uniformWord32(g), 3u);
}

} // namespace random_test_cpp
