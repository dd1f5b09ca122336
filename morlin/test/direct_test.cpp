// Parsers carry a direct form beside the continuation form: both must give the same outcome,
// value, state and error, whatever the grammar.
#include "fixtures.hpp"

#include "Text/Morlin/Error/Enum.hpp"
#include "Text/Morlin/Expr.hpp"
#include "Text/Morlin/Pos/Data.hpp"

namespace direct_test_cpp {
using namespace morlin_fixtures;
using M = qz::IdentityM;

TEST(Direct, SequencesChoicesAndLabels) {
    auto ab = Prim::then_(ch(U'a'), ch(U'b'));
    auto word = MChar::string<S>(U"let");
    // The first branch takes the a before it can miss its b, so ac and ad end there with a
    // consumed failure and the try_ branch is not reached; x gets to the last branch, and b fails
    // in all three.
    agree(ab | Prim::try_(Prim::then_(ch(U'a'), ch(U'c'))) | ch(U'x'), {"ab", "ac", "ad", "x", "", "b"});
    agree(Prim::label(Prim::many(MChar::digit<S>()), U"digits"), {"", "12", "12x", "x"});
    agree(Prim::liftA2([](Char a, Char b) { return String{a, b}; }, MChar::letter<S>(), MChar::digit<S>()), {"a1", "a", "1", "ab"});
    agree(Prim::lookAhead(word) | Prim::replace(String(U"?"), ch(U'l')), {"let", "lex", "l", "x"});
    agree(Comb::notFollowedBy(MChar::letter<S>()), {"", "a", "1"});
    agree(Prim::then_(Comb::optional(ch(U'-')), Comb::skipMany1(MChar::space<S>())), {"- ", "-", " ", "x", "-  x"});
    // The digit decides how many letters follow: 2ab succeeds, 2a runs out of input, 0 reads none
    // and 3abcd leaves the d.
    agree(Prim::parserBind(MChar::digit<S>(), [](Char c) { return Comb::count(Int(c - U'0'), MChar::letter<S>()); }), {"2ab", "2a", "0", "3abcd", "x"});
}

TEST(Direct, ListsAndChains) {
    auto num = Prim::morlinMap([](Char c) { return Int(c - U'0'); }, MChar::digit<S>());
    auto minus = Prim::replace(qz::Closure<Int(Int, Int)>([](Int a, Int b) { return a - b; }), ch(U'-'));
    // Both chains read the same inputs but group them differently: 1-2-3 is (1 - 2) - 3 = -4 from
    // the left and 1 - (2 - 3) = 2 from the right.
    std::vector<const char*> chains{"1", "1-2", "1-2-3", "1-", "1-x", "", "-", "9-8-7x"};
    agree(Comb::chainl1(num, minus), chains);
    agree(Comb::chainr1(num, minus), chains);
    // The operator here is two dashes. On 1-2 try_ gives the single dash back, so the chain ends
    // with 1 and the rest unread.
    agree(Comb::chainl1(num, Prim::try_(Prim::then_(ch(U'-'), minus))), {"1--2", "1-2", "1--"});
    // The same inputs separate the three list forms: two elements with a comma after each are a
    // failure for sepBy but a list for the other two, and without the last comma they are a
    // failure for endBy alone.
    std::vector<const char*> lists{"", "a", "a,", "a,a", "a,a,", "a,,", ",", "a;"};
    agree(Comb::sepBy(ch(U'a'), ch(U',')), lists);
    agree(Comb::sepEndBy(ch(U'a'), ch(U',')), lists);
    agree(Comb::endBy(ch(U'a'), ch(U',')), lists);
    agree(Comb::manyTill(MChar::anyChar<S>(), Prim::try_(MChar::string<S>(U"->"))), {"ab->", "->", "a-b->c", "ab", "-"});
    agree(Comb::between(ch(U'('), ch(U')'), Prim::many1(MChar::digit<S>())), {"(12)", "()", "(1", "1)", "(1x)"});
}

TEST(Direct, ExpressionLevels) {
    namespace E = qz::Text::Morlin::Expr;
    auto num = Prim::morlinMap([](Char c) { return Int(c - U'0'); }, MChar::digit<S>());
    // Three of the four infix operators subtract, so a wrong grouping changes the number: 1^2^3
    // must give 1 - (2 - 3) = 2.
    auto op = [](Char c, Int (*f)(Int, Int)) { return Prim::replace(E::BinaryFn<Int>(f), ch(c)); };
    auto sub = +[](Int a, Int b) { return a - b; };
    auto mul = +[](Int a, Int b) { return a * b; };
    auto neg = Prim::replace(E::UnaryFn<Int>([](Int x) { return -x; }), ch(U'~'));
    // Rows run from the tightest binding to the loosest. 2*3/4 and 2/3*4 mix left and right
    // associative operators of one level, and 1=2=3 chains one without associativity; both forms
    // must treat these ambiguous inputs alike.
    E::OperatorTable<S, Unit, M, Int> table{
        {E::Prefix<S, Unit, M, Int>{neg}},
        {E::Infix<S, Unit, M, Int>{op(U'^', sub), E::AssocRight}},
        {E::Infix<S, Unit, M, Int>{op(U'*', mul), E::AssocLeft}, E::Infix<S, Unit, M, Int>{op(U'/', sub), E::AssocRight}},
        {E::Infix<S, Unit, M, Int>{op(U'=', sub), E::AssocNone}},
    };
    agree(E::buildExpressionParser(table, num),
          {"1", "~2", "1^2^3", "2*3*4", "2*3/4", "1=2", "1=2=3", "1*", "1^", "*", "", "~", "1=", "2/3*4", "1x"});
}

struct Shown {
    template <class X>
    std::string operator()(const X& x) const {
        return n(qz::show(x));
    }
};
struct Bump {
    template <class X>
    X operator()(const X& x) const {
        if constexpr (std::is_same_v<X, Int>) return x + 10;
        else return x;
    }
};

TEST(Direct, PositionsDescribeThemselves) {
    namespace D = qz::Data::Data_;
    Pos::SourcePos p = Pos::newPos(U"f.txt", 3, 9);
    EXPECT_EQ(n(D::dataTypeName(D::dataTypeOf(p))), "Text.Morlin.Pos.SourcePos");
    EXPECT_EQ(n(D::showConstr(D::toConstr(p))), "SourcePos");
    EXPECT_EQ(D::constrIndex(D::toConstr(p)), 1);
    EXPECT_TRUE(D::constrFields(D::toConstr(p)).empty());
    EXPECT_EQ(D::gmapQ<std::string>(Shown{}, p), (std::vector<std::string>{"\"f.txt\"", "3", "9"}));
    // Fields are counted from zero: 2 is the column and 3 is already past the end, which raises.
    EXPECT_EQ(D::gmapQi<std::string>(2, Shown{}, p), "9");
    EXPECT_EQ(errorCallOf([&] { D::gmapQi<std::string>(3, Shown{}, p); }), "Maybe.fromJust: Nothing");
    EXPECT_EQ(D::gmapT(Bump{}, p), Pos::newPos(U"f.txt", 13, 19));
}

TEST(Direct, MessagesDoNotEnumerateBack) {
    const std::string undefined = "toEnum is undefined for Message";
    EXPECT_EQ(qz::fromEnum(Error::Expect(U"x")), 2);
    EXPECT_EQ(qz::fromEnum(Error::Message_(U"")), 3);
    EXPECT_EQ(errorCallOf([] { qz::toEnum<Error::Message>(1); }), undefined);
    EXPECT_EQ(errorCallOf([] { qz::succ(Error::SysUnExpect(U"")); }), undefined);
    EXPECT_EQ(errorCallOf([] { qz::pred(Error::Message_(U"")); }), undefined);
    // The lists are made without raising; reading an element raises.
    auto xs = qz::enumFromTo(Error::SysUnExpect(U""), Error::Message_(U""));
    // Both lists are built outside errorCallOf, so one that raised while being made would fail the
    // test here.
    auto ys = qz::enumFrom(Error::Expect(U""));
    EXPECT_EQ(errorCallOf([&] { xs.uncons(); }), undefined);
    EXPECT_EQ(errorCallOf([&] { ys.uncons(); }), undefined);
}

} // namespace direct_test_cpp
