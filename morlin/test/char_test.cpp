// Character parsers, token primitives and the repetition loops: labels and messages exactly.
#include "fixtures.hpp"

namespace char_test_cpp {
using namespace morlin_fixtures;
using M = qz::IdentityM;

// Each row compares the whole rendered text, so a change in wording, quoting or line breaks shows
// up here. Two rows need explaining. For "\rx" the carriage return is already consumed, so the
// error sits at column 2 and names the missing "\n" instead of the new-line label. For é the
// character is shown escaped by its decimal code: U+00E9 is 233.
TEST(Char, LabelsAndMessages) {
    struct Case {
        P<Char> p;
        const char* input;
        const char* text;
    } cases[] = {
        {MChar::anyChar<S>(), "", "(line 1, column 1):\nunexpected end of input"},
        {ch(U'a'), "b", "(line 1, column 1):\nunexpected \"b\"\nexpecting \"a\""},
        {ch(U'\n'), "\t", "(line 1, column 1):\nunexpected \"\\t\"\nexpecting \"\\n\""},
        {MChar::space<S>(), "x", "(line 1, column 1):\nunexpected \"x\"\nexpecting space"},
        {MChar::newline<S>(), "x", "(line 1, column 1):\nunexpected \"x\"\nexpecting lf new-line"},
        {MChar::crlf<S>(), "x", "(line 1, column 1):\nunexpected \"x\"\nexpecting crlf new-line"},
        {MChar::endOfLine<S>(), "x", "(line 1, column 1):\nunexpected \"x\"\nexpecting new-line"},
        {MChar::endOfLine<S>(), "\rx", "(line 1, column 2):\nunexpected \"x\"\nexpecting \"\\n\""},
        {MChar::tab<S>(), "x", "(line 1, column 1):\nunexpected \"x\"\nexpecting tab"},
        {MChar::upper<S>(), "x", "(line 1, column 1):\nunexpected \"x\"\nexpecting uppercase letter"},
        {MChar::lower<S>(), "X", "(line 1, column 1):\nunexpected \"X\"\nexpecting lowercase letter"},
        {MChar::alphaNum<S>(), "-", "(line 1, column 1):\nunexpected \"-\"\nexpecting letter or digit"},
        {MChar::letter<S>(), "1", "(line 1, column 1):\nunexpected \"1\"\nexpecting letter"},
        {MChar::digit<S>(), "a", "(line 1, column 1):\nunexpected \"a\"\nexpecting digit"},
        {MChar::hexDigit<S>(), "g", "(line 1, column 1):\nunexpected \"g\"\nexpecting hexadecimal digit"},
        {MChar::octDigit<S>(), "8", "(line 1, column 1):\nunexpected \"8\"\nexpecting octal digit"},
        {MChar::oneOf<S>(U"abc"), "d", "(line 1, column 1):\nunexpected \"d\""},
        {MChar::noneOf<S>(U"abc"), "a", "(line 1, column 1):\nunexpected \"a\""},
        {ch(U'a'), "\u00e9", "(line 1, column 1):\nunexpected \"\\233\"\nexpecting \"a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Several rows share the input "x", so the trace alone does not identify a failing row;
        // the expected text does.
        EXPECT_EQ(parsed(c.p, c.input), c.text);
    }
}

TEST(Char, PositionsAndLineEnds) {
    auto o = runOn(MChar::endOfLine<S>(), "\r\nz");
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(*o.value, U'\n');
    // The pair \r\n yields a single '\n' as value and advances one line, not two, with the column
    // back at 1.
    EXPECT_EQ(o.state->statePos.line(), 2);
    EXPECT_EQ(o.stateColumn(), 1);
    auto t = runOn(Prim::then_(ch(U'x'), MChar::tab<S>()), "x\t");
    // The x moves the column from 1 to 2, and the tab then jumps to the next stop. Stops lie 8
    // apart, at 1, 9, 17, so the result is 9 and not 3.
    EXPECT_EQ(t.stateColumn(), 9);
    // spaces leaves "white space" among the expected items.
    EXPECT_EQ(parsed(Prim::then_(MChar::spaces<S>(), ch(U'a')), "b"), "(line 1, column 1):\nunexpected \"b\"\nexpecting white space or \"a\"");
}

TEST(Char, Strings) {
    auto o = runOn(MChar::string<S>(U"abc"), "abx");
    // Two characters matched before the x, which makes this a consumed failure. The error is still
    // reported at column 1, where the string began, and names the whole string.
    EXPECT_TRUE(o.consumed);
    EXPECT_EQ(o.rendered(), "(line 1, column 1):\nunexpected \"x\"\nexpecting \"abc\"");
    auto e = runOn(MChar::string_<S>(U"abc"), "abx");
    // Same input as above, but a partial match counts as nothing consumed, which is what lets a
    // following alternative run.
    EXPECT_FALSE(e.consumed);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(parsed(MChar::string<S>(U"abc"), "ab"), "(line 1, column 1):\nunexpected end of input\nexpecting \"abc\"");
    EXPECT_EQ(parsed(MChar::string<S>(U"abc"), "x"), "(line 1, column 1):\nunexpected \"x\"\nexpecting \"abc\"");
    auto ok = runOn(MChar::string<S>(U"a\tb"), "a\tbz");
    // Column by column: a leads to 2, the tab to 9, b to 10. The z is left unread.
    EXPECT_EQ(ok.stateColumn(), 10);
    EXPECT_TRUE(ok.error.isUnknown());
    auto empty = runOn(MChar::string<S>(U""), "");
    EXPECT_TRUE(empty.ok);
    EXPECT_FALSE(empty.consumed);
    // string' in a choice needs no try.
    auto alt = runOn(MChar::string_<S>(U"abc") | MChar::string<S>(U"abx"), "abx");
    // Both strings begin with "ab"; the second gets its turn only because the first fails without
    // consuming.
    EXPECT_TRUE(alt.ok);
    EXPECT_EQ(n(*alt.value), "abx");
}

TEST(Char, TokenPrimitives) {
    using T = Prim::ListView<Int>;
    using PT = Prim::MorlinT<T, Int, M, Int>;
    // The user update gets the position before the token.
    PT p = Prim::tokenPrimEx<T, Int, M>(
        [](Int x) { return qz::show(x); }, [](const Pos::SourcePos& pos, Int, const T&) { return Pos::incSourceColumn(pos, 10); },
        [](const Pos::SourcePos& pos, Int, const T&, Int) { return pos.column(); }, [](Int x) { return x > 0 ? std::optional<Int>(x) : std::nullopt; });
    // The state update stores the column it is given. Token 5 starts at column 1 and stores 1, the
    // position moves on by 10, and token 6 stores 11. Were the position after the token passed
    // instead, the result would be 21.
    auto r = Prim::runP(Prim::then_(p, Prim::then_(p, Prim::getState<T, Int, M>())), Int(0), U"", T(std::vector<Int>{5, 6}));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(r.right(), 11);
    // The last function returns nullopt for -4, which rejects the token; the first function
    // supplies the text shown in the message.
    auto bad = Prim::runP(p, Int(0), U"", T(std::vector<Int>{-4}));
    EXPECT_EQ(n(Error::showParseError(bad.left())), "(line 1, column 1):\nunexpected -4");
    // token: positions from the tokens themselves.
    using PosTok = std::pair<Int, Int>;
    using TT = Prim::ListView<PosTok>;
    auto tok = Prim::token<TT, Unit>([](const PosTok& t) { return qz::show(t.first); },
                                     [](const PosTok& t) { return Pos::newPos(U"", 1, t.second); },
                                     [](const PosTok& t) { return std::optional<Int>(t.first); });
    // No token follows {8, 20}, so the position stays at that last token's own column.
    auto lastPos = Prim::parse(Prim::then_(tok, Prim::then_(tok, Prim::getPosition<TT, Unit, M>())), U"", TT(std::vector<PosTok>{{7, 3}, {8, 20}}));
    EXPECT_EQ(lastPos.right().column(), 20);
    // After one token the position is already that of the next one, 20, not the 3 of the token
    // just read.
    auto nextPos = Prim::parse(Prim::then_(tok, Prim::getPosition<TT, Unit, M>()), U"", TT(std::vector<PosTok>{{7, 3}, {8, 20}}));
    EXPECT_EQ(nextPos.right().column(), 20);
}

// The loops stop quietly when an item fails without consuming, fail when it fails after consuming,
// and refuse an item that succeeds without consuming.
TEST(Char, Repetition) {
    auto m = runOn(Prim::many(ch(U'a')), "b");
    EXPECT_TRUE(m.ok);
    EXPECT_FALSE(m.consumed);
    // The loop succeeded with no items, yet the error of the failed attempt is kept so that a
    // later failure at the same place can list "a" as expected.
    EXPECT_EQ(m.rendered(), "(line 1, column 1):\nunexpected \"b\"\nexpecting \"a\"");
    auto aa = runOn(Prim::many(ch(U'a')), "aab");
    EXPECT_TRUE(aa.consumed);
    EXPECT_EQ(aa.value->size(), 2u);
    EXPECT_EQ(aa.column(), 3);
    EXPECT_EQ(aa.rest(), "b");
    auto abab = runOn(Prim::many(Prim::then_(ch(U'a'), ch(U'b'))), "abac");
    EXPECT_TRUE(abab.consumed);
    // The first round reads "ab"; the second reads a and then fails on c at column 4. Having
    // consumed, it fails the whole loop, and the finished first round is not returned.
    EXPECT_FALSE(abab.ok);
    EXPECT_EQ(abab.column(), 4);
    // The inner many succeeds on "b" without consuming, so the outer loop could go round forever;
    // it raises an error call instead of a parse error.
    EXPECT_EQ(errorCallOf([] { runOn(Prim::many(Prim::many(ch(U'a'))), "b"); }), Prim::manyErrMessage);
    // Here two rounds consume an a each, and the error call comes only at the b, where optional
    // succeeds on nothing.
    EXPECT_EQ(errorCallOf([] { runOn(Prim::skipMany(Comb::optional(ch(U'a'))), "aab"); }), Prim::manyErrMessage);
    EXPECT_EQ(errorCallOf([] { runOn(qz::many(Comb::optional(ch(U'a'))), "b"); }), Prim::manyErrMessage);
    auto m1 = runOn(Prim::many1(ch(U'a')), "b");
    // With no item at all many1 fails, where many would succeed, but it consumes nothing, so an
    // alternative could still be tried.
    EXPECT_FALSE(m1.consumed);
    EXPECT_FALSE(m1.ok);
    auto m1ok = runOn(Prim::many1(ch(U'a')), "ab");
    EXPECT_TRUE(m1ok.consumed);
    EXPECT_EQ(m1ok.value->size(), 1u);
    auto sk = runOn(Prim::skipMany(ch(U'a')), "aaab");
    EXPECT_EQ(sk.rest(), "b");
    // Each new result is put in front of those gathered so far, giving x, yx, zyx. The reversed
    // outcome shows that the function is called in input order.
    auto acc = runOn(Prim::manyAccum([](Char c, std::vector<Char> xs) {
                         xs.insert(xs.begin(), c);
                         return xs;
                     }, MChar::anyChar<S>()),
                     "xyz");
    EXPECT_EQ(String(acc.value->begin(), acc.value->end()), U"zyx");
}

} // namespace char_test_cpp
