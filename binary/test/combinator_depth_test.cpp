// Combinators that run one decoder inside another (label, alternatives, isolate, the three
// look-aheads), nested as deep as a long input would nest them, run whole and fed byte by byte,
// without exhausting the stack and in time that grows with the depth, not its square.
#include "helpers.hpp"

#include "qz_test/Support.hpp"

#include <functional>
#include <string>

namespace combinator_depth_test_cpp {

using namespace binary_test;
namespace I = qz::Data::Binary::Get::Internal;
using qz::Int;
using qz::Word32;

// Under the sanitizers every nested step costs tens of times more.
const Int depth = qz_test::deepSize(100'000, 10'000);

const Bytes input = {1, 2, 3, 4, 5};

// The outcome of g on the input whole, then fed one byte at a time both ways, all alike.
template <class T>
Outcome<T> everyWay(const G::Get<T>& g, const Bytes& in) {
    Outcome<T> w = whole(g, in);
    for (bool moved : {false, true}) {
        Outcome<T> p = pieces(g, in, 1, moved);
        SCOPED_TRACE(moved ? "byte by byte, moved" : "byte by byte");
        EXPECT_EQ(p.ok, w.ok);
        EXPECT_EQ(p.offset, w.offset);
        EXPECT_EQ(p.message, w.message);
        EXPECT_EQ(p.rest, w.rest);
        EXPECT_EQ(p.value, w.value);
    }
    return w;
}

template <class T>
G::Get<T> nest(G::Get<T> g, const std::function<G::Get<T>(G::Get<T>)>& level) {
    for (Int j = 0; j < depth; ++j) g = level(std::move(g));
    return g;
}

TEST(CombinatorDepth, NestsOfEachCombinatorRun) {
    struct Case {
        const char* name;
        std::function<G::Get<Word32>(G::Get<Word32>)> level;
        Int offset;
    } cases[] = {
        {"label", [](G::Get<Word32> g) { return G::label("L", std::move(g)); }, 4},
        {"empty <|> g", [](G::Get<Word32> g) { return G::alt(G::empty<Word32>(), std::move(g)); }, 4},
        {"g <|> empty", [](G::Get<Word32> g) { return G::alt(std::move(g), G::empty<Word32>()); }, 4},
        // The first alternative consumes a byte before it fails.
        {"(getWord8 >> fail) <|> g",
         [](G::Get<Word32> g) {
             return G::alt(G::bindG(G::getWord8(), [](qz::Word8) { return G::fail<Word32>("y"); }), std::move(g));
         },
         4},
        {"isolate", [](G::Get<Word32> g) { return G::isolate(4, std::move(g)); }, 4},
        {"lookAhead", [](G::Get<Word32> g) { return G::lookAhead(std::move(g)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome<Word32> o = everyWay(nest<Word32>(G::getWord32be(), c.level), input);
        ASSERT_TRUE(o.ok) << o.message;
        EXPECT_EQ(*o.value, 0x01020304u);
        EXPECT_EQ(o.offset, c.offset);
    }
}

TEST(CombinatorDepth, NestsOfTheConditionalLookAheads) {
    using E = qz::Either<qz::Unit, Word32>;
    using M = std::optional<Word32>;
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "Right / Just: consumed" : "Left / Nothing: given back");
        auto e = G::fmapG([keep](Word32 w) -> E { return keep ? E(qz::Right{w}) : E(qz::Left{qz::Unit{}}); }, G::getWord32be());
        Outcome<E> oe = everyWay(nest<E>(e, [](G::Get<E> g) { return G::lookAheadE(std::move(g)); }), input);
        ASSERT_TRUE(oe.ok) << oe.message;
        EXPECT_EQ(oe.value->isRight(), keep);
        EXPECT_EQ(oe.offset, keep ? 4 : 0);
        auto m = G::fmapG([keep](Word32 w) -> M { return keep ? M(w) : M(); }, G::getWord32be());
        Outcome<M> om = everyWay(nest<M>(m, [](G::Get<M> g) { return G::lookAheadM(std::move(g)); }), input);
        ASSERT_TRUE(om.ok) << om.message;
        EXPECT_EQ(om.value->has_value(), keep);
        EXPECT_EQ(om.offset, keep ? 4 : 0);
    }
}

TEST(CombinatorDepth, AFailureThroughANestOfLabelsGetsEveryLabel) {
    Outcome<Word32> o = everyWay(nest<Word32>(G::getWord32be(), [](G::Get<Word32> g) { return G::label("L", std::move(g)); }),
                                 Bytes{1, 2});
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.offset, 0);
    EXPECT_EQ(o.rest, Bytes({1, 2}));
    std::string expected = "not enough bytes";
    for (Int j = 0; j < depth; ++j) expected += "\nL";
    EXPECT_EQ(o.message, expected);
}

// A decoder inside a region that replaces its input answers only in its continuation-passing
// form, even when the region lies whole in one chunk.
TEST(CombinatorDepth, IsolateOfADecoderThatReplacesItsInput) {
    auto g = G::isolate(1, G::thenG(G::thenG(G::getWord8(), I::put(ByteString())), G::pure<Int>(5)));
    Outcome<Int> o = everyWay(g, Bytes{1, 2});
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(*o.value, 5);
    EXPECT_EQ(o.offset, 1);
    EXPECT_EQ(o.rest, Bytes({2}));
}

} // namespace combinator_depth_test_cpp
