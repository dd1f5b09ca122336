/*
 * Pins down how seed words become a 258-word state, with 256 lags followed by an index and a
 * carry, and how that state moves between generators and seeds. Expansion is tested by input
 * length, then saving, restoring, modifying and overwriting are checked for independent copies and
 * exact round trips. Later tests cover the printed form, vector filling and the same operations
 * wrapped as deferred actions. The usual method is to run two generators side by side and compare
 * their full state words.
 */
#include "Fixtures.hpp"

#include "Data/Vector.hpp"
#include "Data/Vector/Unboxed.hpp"
#include "System/Random/Stateful.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace seed_test_cpp {

using namespace ranvik_test;
namespace S = qz::System::Random::Stateful;
namespace U = qz::Data::Vector::Unboxed;

std::vector<Word32> seedWords(const Seed& s) { return fromSeed(s).toList(); }
Word32 dflt(int k) { return defaultSeed().index(k); }

TEST(DefaultSeed, IsTheFixedTable) {
    const SeedVector& d = defaultSeed();
    ASSERT_EQ(d.basicLength(), 256);
    EXPECT_EQ(d.index(0), 0x7042e8b3u);
    EXPECT_EQ(d.index(7), 0x4114ea35u);
    EXPECT_EQ(d.index(128), 0x27de22d3u);
    EXPECT_EQ(d.index(255), 0x31462bd8u);
    // Every word, folded: a change anywhere in the table shows here.
    Word64 h = 0;
    // Unsigned arithmetic wraps modulo 2^64 here. The multiplier is odd and therefore invertible,
    // so a change to any single word must alter the result, and word order matters too.
    for (Int i = 0; i < d.basicLength(); ++i) h = h * 1000003 + d.index(i);
    EXPECT_EQ(h, 0xd15f7c16eaab9d10ULL);
    // The same address on a second call shows that one table is shared, not rebuilt.
    EXPECT_EQ(&defaultSeed(), &d);
}

TEST(SeedExpansion, EachLengthClass) {
    auto ramp = [](std::size_t n) {
        // Consecutive values from 0x1000 make each position recognisable, so a misplaced or
        // repeated word shows up.
        std::vector<Word32> v(n);
        std::iota(v.begin(), v.end(), 0x1000u);
        return v;
    };
    struct Case {
        std::size_t len;
        Word32 index, carry;
    };
    // Just the length 258 supplies its own index and carry: word 256 is 0x1100, which masks to 0,
    // and word 257 is 0x1101. Lengths 256, 257 and 300 use their first 256 words as lags and take
    // the default index and carry.
    for (Case c : {Case{0, 255, 362436}, Case{1, 255, 362436}, Case{3, 255, 362436}, Case{255, 255, 362436},
                   Case{256, 255, 362436}, Case{257, 255, 362436}, Case{258, 0x1100 & 255, 0x1101},
                   Case{300, 255, 362436}}) {
        std::vector<Word32> s = ramp(c.len);
        std::vector<Word32> q = seedWords(toSeed(s));
        ASSERT_EQ(q.size(), 258u) << c.len;
        for (std::size_t k = 0; k < 256; ++k) {
            // Given words are used as they are; later positions mix the default table with the
            // input repeated from its start. With length 3, position 4 takes s[4 % 3] = s[1]. The
            // zero-length test has to come before the modulo, which would otherwise divide by
            // zero.
            Word32 want = k < c.len ? s[k] : c.len == 0 ? dflt(static_cast<int>(k)) : dflt(static_cast<int>(k)) ^ s[k % c.len];
            ASSERT_EQ(q[k], want) << c.len << " " << k;
        }
        EXPECT_EQ(q[256], c.index) << c.len;
        EXPECT_EQ(q[257], c.carry) << c.len;
        // initialize expands the same way, and a vector type works as a list does.
        EXPECT_EQ(words(initialize(s)), q);
        EXPECT_EQ(seedWords(toSeed(SeedVector::fromList(s))), q);
    }
    std::vector<Word32> three = {11, 22, 33};
    auto q = seedWords(toSeed(three));
    EXPECT_EQ(q[3], dflt(3) ^ 11);
    EXPECT_EQ(q[4], dflt(4) ^ 22);
}

// The index keeps its low eight bits (511 becomes 255, 300 becomes 44) and the carry is taken
// modulo kA, so kA becomes 0 and kA - 1 stays. The largest carry has kA subtracted twice, leaving
// 1214335643.
TEST(SeedExpansion, AFullStateReducesItsIndexAndCarry) {
    struct Case {
        Word32 index, carry, wantIndex, wantCarry;
    };
    for (Case c : {Case{511, 5, 255, 5}, Case{7, kA, 7, 0}, Case{7, 4294967295u, 7, 4294967295u - 2 * kA},
                   Case{300, kA - 1, 44, kA - 1}}) {
        auto q = seedWords(toSeed(stateWords(c.index, c.carry)));
        EXPECT_EQ(q[256], c.wantIndex);
        EXPECT_EQ(q[257], c.wantCarry);
    }
}

// An empty seed and the default generator must describe the same state, as both come from the
// default table.
TEST(Create, IsTheDefaultState) {
    Gen g = create();
    std::vector<Word32> q = words(g);
    for (int k = 0; k < 256; ++k) ASSERT_EQ(q[static_cast<std::size_t>(k)], dflt(k));
    EXPECT_EQ(q[256], 255u);
    EXPECT_EQ(q[257], 362436u);
    EXPECT_EQ(save(g), toSeed(std::vector<Word32>{}));
    // The stream is fixed: the first outputs of every `create` generator.
    for (Word32 want : {2254043345u, 562229898u, 1034503294u, 2470032534u}) EXPECT_EQ(g.uniformWord32(), want);
}

TEST(SaveRestore, CopiesAreIndependent) {
    Gen g = create();
    // Moves the index from 255 round to 36 and changes some lags, so the saved state is not simply
    // the default one.
    for (int i = 0; i < 37; ++i) g.uniformWord32();
    Seed s = save(g);
    EXPECT_EQ(seedWords(s), words(g));
    Gen r1 = restore(s), r2 = restore(s);
    std::vector<Word64> fromG, from1;
    // 300 64-bit draws are 600 steps, more than two passes over the lags, so storage shared with
    // the seed or r1 would show.
    for (int i = 0; i < 300; ++i) fromG.push_back(g.uniformWord64());
    EXPECT_EQ(seedWords(s), words(r1)); // stepping g left the seed and r1 alone
    for (int i = 0; i < 300; ++i) from1.push_back(r1.uniformWord64());
    EXPECT_EQ(fromG, from1);
    EXPECT_NE(words(r1), words(r2));
    EXPECT_EQ(r2.uniformWord64(), fromG[0]);
    // A saved state comes back through toSeed when its carry is below the multiplier.
    EXPECT_EQ(toSeed(fromSeed(s)), s);
    // Through the frozen/thawed classes.
    Gen t = S::thawGen(s);
    EXPECT_EQ(S::freezeGen<Seed>(t), s);
}

TEST(SeedEquality, LengthThenWords) {
    Seed a = toSeed(std::vector<Word32>{1, 2, 3});
    EXPECT_EQ(a, toSeed(std::vector<Word32>{1, 2, 3}));
    EXPECT_NE(a, toSeed(std::vector<Word32>{1, 2, 4}));
    // These two states differ in the carry alone, the last of the 258 words.
    EXPECT_NE(toSeed(stateWords(1, 2)), toSeed(stateWords(1, 3)));
}

TEST(ModifyOverwrite, ReplaceAllWordsInPlace) {
    Gen g = create();
    Seed before = save(g);
    // The callback receives the current state as a seed and returns a pair: the first part becomes
    // the call's result, the second is written back into g.
    int x = S::modifyGen<Seed>(g, [](Seed s) { return std::pair{42, s}; });
    EXPECT_EQ(x, 42);
    EXPECT_EQ(save(g), before);

    Seed other = toSeed(std::vector<Word32>{9});
    std::string r = S::modifyGen<Seed>(g, [&](Seed s) {
        EXPECT_EQ(s, before);
        return std::pair{std::string("done"), other};
    });
    EXPECT_EQ(r, "done");
    EXPECT_EQ(save(g), other);
    S::overwriteGen(g, before);
    EXPECT_EQ(save(g), before);
}

TEST(SeedShow, SeedThenTheWordListParenthesisedFromElevenOn) {
    Seed s = toSeed(stateWords(3, 4, {{0, 1}, {255, 7}}));
    std::u32string list = U"[1";
    // Positions 1 to 254 are zero; with the first and last lag, the index 3 and the carry 4, the
    // list has 258 entries.
    for (int k = 1; k < 255; ++k) list += U",0";
    list += U",7,3,4]";
    EXPECT_EQ(qz::show(s), U"Seed " + list);
    std::u32string at10, at11;
    qz::showsPrec(10, s, at10);
    qz::showsPrec(11, s, at11);
    EXPECT_EQ(at10, U"Seed " + list);
    EXPECT_EQ(at11, U"(Seed " + list + U")");
    std::vector<Seed> two{s, s};
    std::u32string l;
    // List elements are printed without parentheses, unlike an argument at precedence 11.
    qz::showList(std::span<const Seed>(two), l);
    EXPECT_EQ(l, U"[Seed " + list + U",Seed " + list + U"]");
}

TEST(UniformVector, DrawsInIndexOrderThroughTheClass) {
    Gen g = create(), h = create();
    auto v = uniformVector<U::Vector<Word64>>(g, 1000);
    ASSERT_EQ(v.basicLength(), 1000);
    for (Int i = 0; i < 1000; ++i) ASSERT_EQ(v.index(i), h.uniformWord64());
    // Each narrow element uses up a whole step, so h must draw element by element to stay level
    // with g.
    auto b = uniformVector<U::Vector<qz::Word8>>(g, 5);
    for (Int i = 0; i < 5; ++i) ASSERT_EQ(b.index(i), S::uniformWord8(h));
    auto boxed = uniformVector<qz::Data::Vector::Vector<qz::Int16>>(g, 4);
    for (Int i = 0; i < 4; ++i) ASSERT_EQ(boxed.index(i), static_cast<qz::Int16>(S::uniformWord16(h)));
    EXPECT_EQ(words(g), words(h));

    // Neither an empty nor a negative length may touch the generator; the negative one throws
    // before the first draw.
    Seed before = save(g);
    EXPECT_EQ(uniformVector<U::Vector<Word32>>(g, 0).basicLength(), 0);
    EXPECT_EQ(save(g), before);
    try {
        (void)uniformVector<U::Vector<Word32>>(g, -3);
        FAIL() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "Primitive.basicUnsafeNew: negative length: -3");
    }
    EXPECT_EQ(save(g), before);
}

// The lifecycle as actions of a primitive monad: nothing happens until the action runs, and
// each run makes its own generator or copy.
TEST(Lifecycle, AsActionsOfAPrimitiveMonad) {
    qz::IO<Gen> mk = create<qz::IOm>();
    Gen a = mk(), b = mk();
    EXPECT_EQ(words(a), words(b));
    a.uniformWord32();
    EXPECT_NE(words(a), words(b)); // two runs, two generators
    EXPECT_EQ(save(b), toSeed(std::vector<Word32>{}));

    auto fromWords = initialize<qz::STm>(std::vector<Word32>{1, 2, 3});
    EXPECT_EQ(words(fromWords()), words(initialize(std::vector<Word32>{1, 2, 3})));
    EXPECT_EQ(words(initialize<qz::IOm>(fromSeed(save(b)))()), words(b)); // any vector type

    // Refers to a instead of copying it, so a has to stay alive for as long as the action may run.
    auto snapshot = save<qz::IOm>(a);
    Seed early = save(a);
    a.uniformWord32();
    EXPECT_EQ(snapshot(), save(a)); // copied when run, not when built
    EXPECT_NE(snapshot(), early);
    auto back = restore<qz::IOm>(early);
    // Each run builds separate storage, so stepping r1 leaves r2 at the saved state.
    Gen r1 = back(), r2 = back();
    EXPECT_EQ(save(r1), early);
    r1.uniformWord32();
    EXPECT_EQ(save(r2), early);

    Gen g = create(), h = create();
    auto draw = uniformVector<U::Vector<Word32>, qz::IOm>(g, 3);
    EXPECT_EQ(words(g), words(h)); // building the action draws nothing
    auto v = draw();
    for (Int i = 0; i < 3; ++i) EXPECT_EQ(v.index(i), h.uniformWord32());
}

// Both wrapped functions accept a plain Gen and behave like the lambda they were given.
TEST(AsGen, IdentitiesThatFixTheGeneratorType) {
    auto f = asGenIO([](GenIO& g) { return g.uniformWord32(); });
    auto s = asGenST([](GenST& g) { return uniform<Int>(g); });
    Gen g = exampleGen();
    EXPECT_EQ(f(g), kA);
    Gen h = create(), k = create();
    EXPECT_EQ(s(h), uniform<Int>(k));
}

} // namespace seed_test_cpp
