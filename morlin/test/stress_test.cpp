// Long and deep inputs on a thread with a 256 KB stack, and errors that are never rendered
// unless read.
#include "fixtures.hpp"

#include "Text/Morlin/Expr.hpp"
#include "qz_test/Support.hpp"

namespace stress_test_cpp {
using namespace morlin_fixtures;
using M = qz::IdentityM;

using qz_test::onSmallStack;

TEST(Stress, LongRepetitions) {
    onSmallStack([] {
        const auto count = std::size_t(qz_test::deepSize(300000, 30000));
        S digits(String(count, U'7'));
        auto m = Prim::parse(Prim::many(MChar::digit<S>()), U"", digits);
        ASSERT_TRUE(m.isRight());
        EXPECT_EQ(m.right().size(), count);
        // The eof proves that skipMany reached the end and didn't merely stop early with success.
        auto sk = Prim::parse(Prim::then_(Prim::skipMany(MChar::anyChar<S>()), Comb::eof<S>()), U"", digits);
        EXPECT_TRUE(sk.isRight());
        const auto items = std::size_t(qz_test::deepSize(200000, 20000));
        String list;
        // Each round adds an element and a separator, and the final "a" gives the last comma its
        // element: two rounds make "a,a,a", three elements, hence items + 1 below.
        for (std::size_t i = 0; i < items; ++i) list += U"a,";
        list += U"a";
        auto sb = Prim::parse(Comb::sepBy(ch(U'a'), ch(U',')), U"", S(list));
        ASSERT_TRUE(sb.isRight());
        EXPECT_EQ(sb.right().size(), items + 1);
    });
}

TEST(Stress, LongChainsAndDeepNesting) {
    onSmallStack([] {
        const Int links = qz_test::deepSize(200000, 20000);
        String chain = U"1";
        for (Int i = 0; i < links; ++i) chain += U"-1";
        // The digit's value is dropped, so each operand counts as 1 and the results depend only on
        // the grouping.
        auto one = Prim::morlinMap([](Char) { return Int(1); }, MChar::digit<S>());
        auto op = Prim::replace(qz::Closure<Int(Int, Int)>([](Int a, Int b) { return a - b; }), ch(U'-'));
        // Grouped from the right, the value alternates: 1-1 is 0, 1-(1-1) is 1. The expected 1
        // therefore needs an even number of links.
        EXPECT_EQ(Prim::parse(Comb::chainr1(one, op), U"", S(chain)).right(), 1);
        // Grouped from the left, each link takes away one more: "1-1-1" gives -1, which is 1 - 2.
        EXPECT_EQ(Prim::parse(Comb::chainl1(one, op), U"", S(chain)).right(), 1 - links);
        // The rule is declared before it is defined so that its own body can name it through
        // ref().
        Prim::Rule<S, Unit, M, Int> nested;
        // Each pair of parentheses adds 1 to what it encloses, and the empty middle gives 0, so
        // "(())" is 2.
        nested = Comb::between(ch(U'('), ch(U')'), Prim::morlinMap([](Int d) { return d + 1; }, nested.ref())) | Prim::parserReturn<S, Unit, M>(Int(0));
        // Far deeper than a 256 KB stack holds frames for, in both the direct and the
        // continuation forms.
        const int depth = 10000;
        String deep(depth, U'(');
        deep += String(depth, U')');
        EXPECT_EQ(Prim::parse(nested.ref(), U"", S(deep)).right(), depth);
        auto expr = qz::Text::Morlin::Expr::buildExpressionParser<S, Unit, M, Int>(
            {{qz::Text::Morlin::Expr::Infix<S, Unit, M, Int>{op, qz::Text::Morlin::Expr::AssocRight}}}, one);
        String rchain = U"1";
        for (int i = 0; i < 10000; ++i) rchain += U"-1";
        // Again an even number of links, so right association gives 1, where left association
        // would give -9999.
        EXPECT_EQ(Prim::parse(expr, U"", S(rchain)).right(), 1);
    });
}

// Tokens whose rendering is counted.
int renders = 0;
String renderTok(Int) {
    ++renders;
    return U"tok";
}

TEST(Stress, ErrorsAreRenderedOnlyWhenRead) {
    using T = Prim::ListView<Int>;
    auto tok = [](Int want) {
        // Each token moves the position by one column, whatever its value; this is what puts the
        // later error at column 2.
        return Prim::tokenPrim<T, Unit, M>(&renderTok, [](const Pos::SourcePos& p, Int, const T&) { return Pos::incSourceColumn(p, 1); },
                                          [want](Int x) { return x == want ? std::optional<Int>(x) : std::nullopt; });
    };
    auto p = Prim::many(Comb::choice(std::vector<Prim::MorlinT<T, Unit, M, Int>>{tok(1), tok(2), Prim::label(tok(3), U"three"), tok(4)}));
    renders = 0;
    // Alternatives are tried in order, so a 4 is refused three times before it matches. Across the
    // six tokens that makes 12 refusals, and none of them may call renderTok.
    auto r = Prim::parse(p, U"", T(std::vector<Int>{4, 3, 2, 4, 4, 1}));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(r.right().size(), 6u);
    EXPECT_EQ(renders, 0);
    auto bad = Prim::parse(Prim::then_(p, Comb::eof<T>()), U"", T(std::vector<Int>{4, 9}));
    // Must come before the message is shown, as showing it is what raises the count.
    EXPECT_EQ(renders, 0);
    ASSERT_TRUE(bad.isLeft());
    // The 9 is shown by eof, since renderTok would have put "tok" there. Only the labelled
    // alternative has a name to list as expected.
    EXPECT_EQ(n(Error::showParseError(bad.left())), "(line 1, column 2):\nunexpected 9\nexpecting three or end of input");
    EXPECT_GT(renders, 0);
}

TEST(Stress, GrammarsFreeTheirRules) {
    std::weak_ptr<int> alive;
    {
        auto guard = std::make_shared<int>(1);
        alive = guard;
        Prim::Rule<S, Unit, M, Int> a, b;
        // The lambda holds guard, so guard lives as long as the parser behind a. The two rules
        // refer to each other: if both references owned their target, the cycle would never be
        // freed.
        a = Prim::then_(ch(U'a'), b.ref()) | Prim::morlinMap([guard](Char) { return Int(*guard); }, ch(U'.'));
        b = Prim::then_(ch(U'b'), a.ref());
        EXPECT_EQ(Prim::parse(a.ref(), U"", S(U"abab.")).right(), 1);
    }
    EXPECT_TRUE(alive.expired());
    // Outlives the rule it refers to. Running it must then end in an error call with some text.
    Prim::MorlinT<S, Unit, M, Int> orphan;
    {
        Prim::Rule<S, Unit, M, Int> r;
        r = Prim::parserReturn<S, Unit, M>(Int(1));
        orphan = r.ref();
    }
    EXPECT_NE(errorCallOf([&] { Prim::parse(orphan, U"", S(U"")); }), "");
}

} // namespace stress_test_cpp
