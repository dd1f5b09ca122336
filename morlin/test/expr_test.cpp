// The expression parser: precedence, associativity, prefix and postfix operators, ambiguity
// reports; and the older interface over it.
#include "fixtures.hpp"

#include "Text/Morlin/Expr.hpp"
#include "Text/ParserCombinators/Morlin/Error.hpp"
#include "Text/ParserCombinators/Morlin/Expr.hpp"
#include "Text/ParserCombinators/Morlin/Prim.hpp"

namespace expr_test_cpp {
using namespace morlin_fixtures;
namespace Expr = qz::Text::Morlin::Expr;
using M = qz::IdentityM;
using Op = Expr::Operator<S, Unit, M, Int>;
using Bin = Expr::BinaryFn<Int>;
using Un = Expr::UnaryFn<Int>;

// Builds small integer calculators from operator tables and checks their values, the input they
// leave and their errors. The helpers pair a one-character operator parser with the function it
// yields, and digitTerm turns one digit into its number, so '7' gives 7. A table lists its rows
// from the tightest binding to the loosest, and buildExpressionParser wraps the term row by row.
// The last test runs the same helpers through the older interface.
P<Int> digitTerm() {
    return Prim::morlinMap([](Char c) { return Int(c - U'0'); }, MChar::digit<S>());
}
// Prim::replace keeps the effect of reading the character and yields f as the result, which is the
// shape an operator entry needs.
Op infix(Char c, Bin f, Expr::Assoc a) { return Expr::Infix<S, Unit, M, Int>{Prim::replace(f, ch(c)), a}; }
Op prefix(Char c, Un f) { return Expr::Prefix<S, Unit, M, Int>{Prim::replace(f, ch(c))}; }
Op postfix(Char c, Un f) { return Expr::Postfix<S, Unit, M, Int>{Prim::replace(f, ch(c))}; }
Bin sub() { return [](Int a, Int b) { return a - b; }; }
Bin add() { return [](Int a, Int b) { return a + b; }; }
Bin mul() { return [](Int a, Int b) { return a * b; }; }
// Not symmetric, so grouping shows in the result. An exponent of zero or below skips the loop and
// gives 1.
Bin pow() {
    return [](Int a, Int b) {
        Int r = 1;
        while (b-- > 0) r *= a;
        return r;
    };
}
Un neg() { return [](Int a) { return -a; }; }
// Anything below 2 skips the loop and gives 1, negative numbers included; the prefix and postfix
// test relies on this.
Un fact() {
    return [](Int a) {
        Int r = 1;
        for (Int i = 2; i <= a; ++i) r *= i;
        return r;
    };
}

TEST(Expr, PrecedenceAndAssociativity) {
    auto e = Expr::buildExpressionParser<S, Unit, M, Int>({{infix(U'*', mul(), Expr::AssocLeft)}, {infix(U'+', add(), Expr::AssocLeft)}}, digitTerm());
    // The '*' row comes first and so binds tighter: 1+(2*3) = 7, where the other grouping would
    // give 9.
    EXPECT_EQ(*runOn(e, "1+2*3").value, 7);
    auto l = Expr::buildExpressionParser<S, Unit, M, Int>({{infix(U'-', sub(), Expr::AssocLeft)}}, digitTerm());
    // Grouped to the left, (1-2)-3 = -4; to the right it would be 2.
    EXPECT_EQ(*runOn(l, "1-2-3").value, -4);
    auto r = Expr::buildExpressionParser<S, Unit, M, Int>({{infix(U'^', pow(), Expr::AssocRight)}}, digitTerm());
    // Grouped to the right, 2^(3^2) = 2^9 = 512; to the left it would be 64.
    EXPECT_EQ(*runOn(r, "2^3^2").value, 512);
    auto plusEnd = runOn(Expr::buildExpressionParser<S, Unit, M, Int>({{infix(U'+', add(), Expr::AssocLeft)}}, digitTerm()), "1+");
    // Once the '+' is read the parser is committed to a right operand, so the end of input is a
    // consumed failure and not a result of 1.
    EXPECT_TRUE(plusEnd.consumed);
    EXPECT_EQ(plusEnd.rendered(), "(line 1, column 3):\nunexpected end of input\nexpecting digit");
    // With no rows the term parser is left as it is, and the error asks for a digit, not an
    // operator.
    auto empty = Expr::buildExpressionParser<S, Unit, M, Int>({}, digitTerm());
    EXPECT_EQ(parsed(empty, "x"), "(line 1, column 1):\nunexpected \"x\"\nexpecting digit");
}

TEST(Expr, PrefixAndPostfix) {
    auto row = Expr::buildExpressionParser<S, Unit, M, Int>({{prefix(U'-', neg()), postfix(U'!', fact())}}, digitTerm());
    // The other order would give -(3!) = -6.
    EXPECT_EQ(*runOn(row, "-3!").value, 1); // (-3)! = 1: the prefix first
    auto negLoose = Expr::buildExpressionParser<S, Unit, M, Int>({{infix(U'*', mul(), Expr::AssocLeft)}, {prefix(U'-', neg())}}, digitTerm());
    // The looser minus covers the whole product, -(2*3); in the next table it binds first, (-2)*3.
    // Both give -6.
    EXPECT_EQ(*runOn(negLoose, "-2*3").value, -6);
    auto negTight = Expr::buildExpressionParser<S, Unit, M, Int>({{prefix(U'-', neg())}, {infix(U'*', mul(), Expr::AssocLeft)}}, digitTerm());
    EXPECT_EQ(*runOn(negTight, "-2*3").value, -6);
    // A row takes at most one prefix operator before its term. After the first '-' the term parser
    // meets the second one and fails at column 2.
    auto twice = runOn(Expr::buildExpressionParser<S, Unit, M, Int>({{prefix(U'-', neg())}}, digitTerm()), "--3");
    EXPECT_TRUE(twice.consumed);
    EXPECT_FALSE(twice.ok);
    EXPECT_EQ(twice.column(), 2);
    // A row without operators: the same outcomes, the errors no longer unknown.
    auto bare = runOn(Expr::buildExpressionParser<S, Unit, M, Int>({{}}, Prim::parserZero<S, Unit, M, Int>()), "x");
    EXPECT_EQ(bare.rendered(), "(line 1, column 1):");
}

TEST(Expr, AmbiguityReports) {
    auto non = Expr::buildExpressionParser<S, Unit, M, Int>({{infix(U'=', sub(), Expr::AssocNone)}}, digitTerm());
    // Succeeds with 1=2, that is 1-2 = -1, and leaves "=3" unread. The ambiguity travels in the
    // error of the successful outcome, placed at column 5, just past the second '='.
    auto o = runOn(non, "1=2=3");
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(*o.value, -1);
    EXPECT_EQ(o.rest(), "=3");
    EXPECT_EQ(o.rendered(), "(line 1, column 5):\nambiguous use of a non associative operator");
    auto mixed = Expr::buildExpressionParser<S, Unit, M, Int>({{infix(U'+', add(), Expr::AssocLeft), infix(U'^', pow(), Expr::AssocRight)}}, digitTerm());
    // The first operator read decides how the row goes on: after '^' a '+' is ambiguous, and after
    // '+' a '^' is.
    auto m = runOn(mixed, "1^2+3");
    EXPECT_EQ(*m.value, 1);
    EXPECT_EQ(m.rest(), "+3");
    EXPECT_EQ(m.rendered(), "(line 1, column 5):\nambiguous use of a left associative operator");
    // Asking for the end of input turns the leftover into a failure. The ambiguity report at
    // column 5 lies farther than the stop at column 4, so it is the one that survives the merge.
    EXPECT_EQ(parsed(Prim::before(mixed, Comb::eof<S>()), "1^2+3"), "(line 1, column 5):\nambiguous use of a left associative operator");
    auto m2 = runOn(mixed, "1+2^3");
    EXPECT_EQ(m2.rest(), "^3");
    EXPECT_EQ(m2.rendered(), "(line 1, column 5):\nambiguous use of a right associative operator");
    // A character that starts no operator ends the expression, and the row's own label "operator"
    // is what the error expects.
    auto stop = runOn(Expr::buildExpressionParser<S, Unit, M, Int>({{infix(U'+', add(), Expr::AssocLeft)}}, digitTerm()), "1x");
    EXPECT_EQ(stop.rendered(), "(line 1, column 2):\nunexpected \"x\"\nexpecting operator");
}

// Over any monad, and over a table of many rows (each row's term is the row below).
TEST(Expr, AnyMonadAndManyRows) {
    using MM = qz::MaybeM;
    // The ch and digitTerm helpers are tied to IdentityM, so operator and term are spelled out
    // again for this monad.
    Expr::OperatorTable<S, Unit, MM, Int> t{{Expr::Infix<S, Unit, MM, Int>{Prim::replace(add(), MChar::char_<S, Unit, MM>(U'+')), Expr::AssocLeft}}};
    auto pm = Expr::buildExpressionParser(t, Prim::morlinMap([](Char c) { return Int(c - U'0'); }, MChar::digit<S, Unit, MM>()));
    auto rm = Prim::runPT(pm, Unit{}, qz::String(), S(qz::String(U"1+2+3")));
    // Two layers to open: the optional comes from the monad, the Either inside it from the parser.
    // Each check guards the access after it.
    ASSERT_TRUE(rm.has_value());
    ASSERT_TRUE(rm->isRight());
    EXPECT_EQ(rm->right(), 6);
    // Ten thousand copies of one row. The innermost already reads "1+2", and the others wrapped
    // around it find no further '+', so the value stays 3 while building and running go through
    // the full depth.
    Expr::OperatorTable<S, Unit, M, Int> rows(10000, {infix(U'+', add(), Expr::AssocLeft)});
    auto deep = Expr::buildExpressionParser(rows, digitTerm());
    EXPECT_EQ(*runOn(deep, "1+2").value, 3);
}

TEST(Expr, OlderInterface) {
    namespace Old = qz::Text::ParserCombinators::Morlin;
    using OldOp = Old::Expr::Operator<Char, String, Unit, Int>;
    // The older operator type names the token and the String input separately, yet takes operator
    // parsers built by the current helpers.
    std::vector<std::vector<OldOp>> table{{Old::Expr::Infix<Char, String, Unit, Int>{Prim::replace(mul(), ch(U'*')), Expr::AssocLeft}},
                                          {Old::Expr::Infix<Char, String, Unit, Int>{Prim::replace(add(), ch(U'+')), Expr::AssocLeft}}};
    auto e = Old::Expr::buildExpressionParser(table, digitTerm());
    auto r = Old::Prim::runParser(e, Unit{}, U"", String(U"1+2*3"));
    EXPECT_EQ(r.right(), 7);
    // Given the table alone, the builder returns a function that waits for the term.
    auto curried = Old::Expr::buildExpressionParser(table);
    EXPECT_EQ(Old::Prim::runParser(curried(digitTerm()), Unit{}, U"", String(U"2*3+1")).right(), 7);
    EXPECT_EQ(Old::Prim::runParser(Old::Expr::buildExpressionParser(std::vector<std::vector<OldOp>>{}, digitTerm()), Unit{}, U"", String(U"4")).right(), 4);
    auto bad = Old::Prim::runParser(e, Unit{}, U"n", String(U"x"));
    // The same parser, name and text through both runners must give equal errors.
    EXPECT_EQ(bad.left(), Prim::runP(e, Unit{}, U"n", S(U"x")).left());
    EXPECT_TRUE(Old::Error::messageEq(Error::Expect(U"a"), Error::Expect(U"b")));
    EXPECT_EQ(Old::Error::messageCompare(Error::Expect(U"z"), Error::Message_(U"a")), qz::Ordering::LT);
    // pzero fails without leaving any message, which is what isUnknown reports.
    auto z = Prim::parse(Old::Prim::pzero<S, Unit, M, Int>(), U"", S(U"x"));
    EXPECT_TRUE(z.left().isUnknown());
}

} // namespace expr_test_cpp
