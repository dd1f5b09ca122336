/*
 * Checks the syntax trees as plain values: how names and expressions compare, how they print, and
 * how lift turns ordinary values into expressions that rebuild them. Most checks build a tree or
 * run a quotation with runQ, then compare either the tree itself or its printed text. The tests
 * share no state, so they can run in any order.
 */
#include "Language/Lomen/Zyntax/Syntax.hpp"

#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace syntax_test_cpp {

namespace {

using namespace qz::Language::Lomen::Zyntax::Syntax;
using qz::Char;
using qz::Int;
using qz::Word;

// Converts the shown text to UTF-8 so that it can be compared with narrow string literals.
std::string shown(const Exp& e) { return qz::toUtf8(qz::show(e)); }

// Starts from one global name and changes one part at a time, so a failure points at the part that
// equality ignored.
TEST(Syntax, NamesCompareByEveryPart) {
    Name just = mkNameG_d(U"orvik-internal", U"Orvik.Internal.Maybe", U"Just");
    EXPECT_EQ(just, mkNameG_d(U"orvik-internal", U"Orvik.Internal.Maybe", U"Just"));
    EXPECT_FALSE(just == mkNameG_v(U"orvik-internal", U"Orvik.Internal.Maybe", U"Just"));   // name space
    EXPECT_FALSE(just == mkNameG_d(U"other", U"Orvik.Internal.Maybe", U"Just"));  // package
    EXPECT_FALSE(just == mkNameG_d(U"orvik-internal", U"Orvik.Internal.Option", U"Just"));  // module
    // The base text is the same, but this name carries no module or package.
    EXPECT_FALSE(just == mkNameS(U"Just"));
    EXPECT_EQ(nameBase(just), U"Just");
    EXPECT_EQ(nameModule(just), std::optional<std::u32string>(U"Orvik.Internal.Maybe"));
    EXPECT_EQ(namePackage(just), std::optional<std::u32string>(U"orvik-internal"));
    EXPECT_EQ(nameModule(mkNameS(U"x")), std::nullopt);
    // The printed form joins module and base with a dot and leaves out the package, so printed
    // text alone can't tell apart names that differ just there.
    EXPECT_EQ(qz::show(just), U"Orvik.Internal.Maybe.Just");
    EXPECT_EQ(qz::show(mkNameS(U"x")), U"x");
}

// Arguments that are themselves applications, and negative numbers, get parentheses, while list
// and tuple elements don't. A missing operand prints as Nothing, which is how an operator section
// or a tuple with a gap appears.
TEST(Syntax, ExpressionsRenderInTheDerivedForm) {
    Name plus = mkNameG_v(U"orvik-internal", U"Orvik.Internal.Num", U"+");
    struct Case {
        Exp e;
        const char* text;
    } cases[] = {
        {LitE{IntegerL{Int(-3)}}, "LitE (IntegerL (-3))"},
        {LitE{CharL{U'q'}}, "LitE (CharL 'q')"},
        {AppE{ConE{mkNameG_d(U"orvik-internal", U"Orvik.Internal.Maybe", U"Just")}, LitE{IntegerL{Int(1)}}},
         "AppE (ConE Orvik.Internal.Maybe.Just) (LitE (IntegerL 1))"},
        {InfixE{LitE{IntegerL{Int(1)}}, VarE{plus}, LitE{IntegerL{Int(2)}}},
         "InfixE (Just (LitE (IntegerL 1))) (VarE Orvik.Internal.Num.+) (Just (LitE (IntegerL 2)))"},
        {InfixE{std::nullopt, VarE{plus}, LitE{IntegerL{Int(2)}}},
         "InfixE Nothing (VarE Orvik.Internal.Num.+) (Just (LitE (IntegerL 2)))"},
        {ListE{{}}, "ListE []"},
        {TupE{{std::nullopt, Exp(LitE{CharL{U'a'}})}}, "TupE [Nothing,Just (LitE (CharL 'a'))]"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.e), c.text);
    // Nested applications keep their parentheses.
    Exp inner = AppE{VarE{mkNameS(U"f")}, LitE{IntegerL{Int(1)}}};
    // Using the same tree as function and argument shows that both positions are parenthesised.
    EXPECT_EQ(shown(AppE{inner, inner}), "AppE (AppE (VarE f) (LitE (IntegerL 1))) (AppE (VarE f) (LitE (IntegerL 1)))");
}

// a and b are built separately, so their equality must come from comparing contents and not from
// sharing a node.
TEST(Syntax, EqualityIsStructural) {
    Exp a = AppE{ConE{mkNameS(U"C")}, LitE{IntegerL{Int(1)}}};
    Exp b = AppE{ConE{mkNameS(U"C")}, LitE{IntegerL{Int(1)}}};
    Exp c = AppE{ConE{mkNameS(U"C")}, LitE{IntegerL{Int(2)}}};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == Exp(ConE{mkNameS(U"C")}));
    // 97 is the code of 'a', yet the literals differ because their kind counts as well as their
    // value.
    EXPECT_FALSE(Exp(LitE{IntegerL{Int(97)}}) == Exp(LitE{CharL{U'a'}}));
}

TEST(Syntax, LiftBuildsTheRebuildingExpression) {
    EXPECT_EQ(shown(runQ(lift(Int(-7)))), "LitE (IntegerL (-7))");
    EXPECT_EQ(shown(runQ(lift(Char(U'z')))), "LitE (CharL 'z')");
    // A word is written as its unsigned value, also with the top bit set.
    EXPECT_EQ(shown(runQ(lift(Word(0x8000000000000001ULL)))), "LitE (IntegerL 9223372036854775809)");
    EXPECT_EQ(shown(runQ(lift(std::vector<Int>{1, 2}))), "ListE [LitE (IntegerL 1),LitE (IntegerL 2)]");
    EXPECT_EQ(shown(runQ(lift(std::pair<Int, Char>{4, U'x'}))), "TupE [Just (LitE (IntegerL 4)),Just (LitE (CharL 'x'))]");
    // The typed form holds the same tree.
    auto p = std::pair<std::vector<Int>, Char>{{5}, U'y'};
    // Compares trees, not text: unType takes the plain expression out of the typed result.
    EXPECT_EQ(runQ(liftTyped(p)).unType, runQ(lift(p)));
}

// Running a pure value gives it back unchanged, and bind and fmap add nothing beyond the
// function's own result: 20 becomes 21, and 4 becomes 8.
TEST(Syntax, QuotationMonadIsAnIdentity) {
    Q<Int> q = QM::bind(QM::pure(Int(20)), [](Int x) { return QM::pure(x + 1); });
    EXPECT_EQ(runQ(q), 21);
    EXPECT_EQ(runQ(QM::fmap([](Int x) { return x * 2; }, QM::pure(Int(4)))), 8);
}

} // namespace

}  // namespace syntax_test_cpp
