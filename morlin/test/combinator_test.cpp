// The combinators: outcome, value, state and error of each composition.
#include "fixtures.hpp"

#include "Text/Morlin/Perm.hpp"

namespace combinator_test_cpp {
using namespace morlin_fixtures;
using M = qz::IdentityM;

P<Char> letter() { return MChar::letter<S>(); }
P<Int> digitValue() {
    return Prim::morlinMap([](Char c) { return Int(c - U'0'); }, MChar::digit<S>());
}
// Subtraction gives different results for different groupings, so the chain tests can tell left
// from right.
P<qz::Closure<Int(Int, Int)>> minus() {
    return Prim::replace(qz::Closure<Int(Int, Int)>([](Int a, Int b) { return a - b; }), ch(U'-'));
}
std::string str(const std::vector<Char>& v) { return n(String(v.begin(), v.end())); }

TEST(Combinator, ChoiceOptionBetween) {
    auto e = runOn(Comb::choice(std::vector<P<Char>>{}), "x");
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.error.isUnknown());
    // The first string takes the a before it fails on c, and a failure that consumed input ends
    // the choice, so the second string is never tried.
    auto c = runOn(Comb::choice(std::vector<P<String>>{MChar::string<S>(U"ab"), MChar::string<S>(U"ac")}), "ac");
    EXPECT_TRUE(c.consumed);
    EXPECT_FALSE(c.ok);
    // Wrapped in try_, the same failure counts as empty, so the choice goes on to the second
    // string from the start of the input.
    auto ct = runOn(Comb::choice(std::vector<P<String>>{Prim::try_(MChar::string<S>(U"ab")), MChar::string<S>(U"ac")}), "ac");
    EXPECT_EQ(n(*ct.value), "ac");
    EXPECT_EQ(*runOn(Comb::option(Char(U'x'), ch(U'a')), "b").value, U'x');
    EXPECT_EQ(*runOn(Comb::option(Char(U'x'), ch(U'a')), "a").value, U'a');
    // The default replaces only an empty failure: here the a is already taken when b is missing,
    // so the outcome stays consumed.
    EXPECT_TRUE(runOn(Comb::option(String(U"x"), MChar::string<S>(U"ab")), "ac").consumed);
    EXPECT_FALSE(runOn(Comb::optionMaybe(ch(U'a')), "b").value->has_value());
    EXPECT_EQ(**runOn(Comb::optionMaybe(ch(U'a')), "a").value, U'a');
    EXPECT_TRUE(runOn(Comb::optional(ch(U'a')), "b").ok);
    auto b = runOn(Comb::between(ch(U'('), ch(U')'), letter()), "(x)");
    EXPECT_EQ(*b.value, U'x');
    auto bf = runOn(Comb::between(ch(U'('), ch(U')'), letter()), "(x.");
    EXPECT_TRUE(bf.consumed);
    EXPECT_EQ(bf.rendered(), "(line 1, column 3):\nunexpected \".\"\nexpecting \")\"");
}

TEST(Combinator, SeparatedLists) {
    // In a row with ok false the value is a placeholder that the loop does not compare. After a
    // separator sepBy insists on another element, while sepEndBy may stop there; endBy needs a
    // separator after the last element too.
    struct Case {
        P<std::vector<Char>> p;
        const char* input;
        bool ok, consumed;
        const char* value;
    } cases[] = {
        {Comb::sepBy(letter(), ch(U',')), "a,b,c", true, true, "abc"},
        {Comb::sepBy(letter(), ch(U',')), "", true, false, ""},
        {Comb::sepBy(letter(), ch(U',')), "1", true, false, ""},
        {Comb::sepBy(letter(), ch(U',')), "a,", false, true, ""},
        {Comb::sepBy(letter(), ch(U',')), "a,1", false, true, ""},
        {Comb::sepBy1(letter(), ch(U',')), "", false, false, ""},
        {Comb::sepEndBy(letter(), ch(U',')), "a,b", true, true, "ab"},
        {Comb::sepEndBy(letter(), ch(U',')), "a,b,", true, true, "ab"},
        {Comb::sepEndBy(letter(), ch(U',')), "", true, false, ""},
        {Comb::endBy(letter(), ch(U';')), "a;b;", true, true, "ab"},
        {Comb::endBy(letter(), ch(U';')), "", true, false, ""},
        {Comb::endBy(letter(), ch(U';')), "a;b", false, true, ""},
        {Comb::endBy1(letter(), ch(U';')), "", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto o = runOn(c.p, c.input);
        EXPECT_EQ(o.ok, c.ok);
        EXPECT_EQ(o.consumed, c.consumed);
        if (o.ok) {
            EXPECT_EQ(str(*o.value), c.value);
        }
    }
    auto trailing = runOn(Comb::sepEndBy(letter(), ch(U',')), "a,b,");
    EXPECT_EQ(trailing.rest(), "");
    auto sk = runOn(Comb::skipMany1(ch(U' ')), "   x");
    EXPECT_EQ(sk.rest(), "x");
    EXPECT_FALSE(runOn(Comb::skipMany1(ch(U' ')), "x").consumed);
    // Both the element and the separator succeed on b without taking input. Repeating such a pair
    // would never end, so the repetition raises an error instead of looping.
    EXPECT_EQ(errorCallOf([] { runOn(Comb::sepBy(Comb::optional(ch(U'a')), Comb::optional(ch(U','))), "b"); }), Prim::manyErrMessage);
}

// After a separator, the rest of the list is bound to a return that puts an unknown error at
// the state the list ends at; a list that ends after its first element has none.
TEST(Combinator, SepEndByErrorsWhereTheListEnds) {
    auto far = Prim::then_(Prim::setPosition<S, Unit, M>(Pos::newPos(U"", 1, 99)), Prim::parserZero<S, Unit, M, Char>());
    // here at column `at`; elsewhere an empty failure with an unknown error at 1:99.
    auto onlyAt = [far](Int at, P<Char> here) {
        // The branch is picked by position while parsing. With at = 1 the letter is read in column
        // 1, the comma in column 2, and the next attempt, in column 3, gets far.
        return Prim::parserBind(Prim::getPosition<S, Unit, M>(), [=](const Pos::SourcePos& pos) { return pos.column() == at ? here : far; });
    };
    // Column 99 in the expected text means that the error of the failing part survived. Only the
    // row that ends after its first element keeps it; its state is still at column 2, since the
    // failed branch's position change is dropped with it.
    struct Case {
        const char* what;
        P<std::vector<Char>> p;
        const char* input;
        const char* value;
        Int stateColumn;
        const char* error;
    } cases[] = {
        {"element fails after a separator", Comb::sepEndBy(onlyAt(1, letter()), ch(U',')), "a,", "a", 3, "(line 1, column 3):unknown parse error"},
        {"the same through sepEndBy1", Comb::sepEndBy1(onlyAt(1, letter()), ch(U',')), "a,", "a", 3, "(line 1, column 3):unknown parse error"},
        {"separator fails after a second element", Comb::sepEndBy(letter(), onlyAt(2, ch(U','))), "a,b", "ab", 4, "(line 1, column 4):unknown parse error"},
        {"separator fails after the first element", Comb::sepEndBy(letter(), onlyAt(4, ch(U','))), "a", "a", 2, "(line 1, column 99):unknown parse error"},
        {"known errors", Comb::sepEndBy(letter(), ch(U',')), "a,b", "ab", 4, "(line 1, column 4):\nunexpected end of input\nexpecting \",\""},
        {"known error after a separator", Comb::sepEndBy(letter(), ch(U',')), "a,", "a", 3,
         "(line 1, column 3):\nunexpected end of input\nexpecting letter"},
    };
    for (const Case& c : cases) {
        for (bool cps : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (cps ? ", continuation form" : ", direct form"));
            auto o = cps ? runCps(c.p, c.input) : runOn(c.p, c.input);
            ASSERT_TRUE(o.ok);
            EXPECT_TRUE(o.consumed);
            EXPECT_EQ(str(*o.value), c.value);
            EXPECT_EQ(o.stateColumn(), c.stateColumn);
            EXPECT_EQ(o.rendered(), c.error);
        }
    }
}

TEST(Combinator, CountAndChains) {
    // parserZero would fail if it ran even once, so success here means that a count of zero or
    // less runs nothing.
    EXPECT_TRUE(runOn(Comb::count(0, Prim::parserZero<S, Unit, M, Char>()), "").value->empty());
    EXPECT_TRUE(runOn(Comb::count(-3, Prim::parserZero<S, Unit, M, Char>()), "").value->empty());
    auto c3 = runOn(Comb::count(3, letter()), "ab");
    EXPECT_TRUE(c3.consumed);
    EXPECT_EQ(c3.rendered(), "(line 1, column 3):\nunexpected end of input\nexpecting letter");
    EXPECT_EQ(str(*runOn(Comb::count(2, letter()), "abc").value), "ab");
    // A count far beyond the input allocates nothing ahead of it.
    EXPECT_FALSE(runOn(Comb::count(Int(1) << 60, letter()), "ab").ok);
    // Grouping to the left gives (8 - 2) - 1 = 5, to the right 8 - (2 - 1) = 7.
    EXPECT_EQ(*runOn(Comb::chainl1(digitValue(), minus()), "8-2-1").value, 5);
    EXPECT_EQ(*runOn(Comb::chainr1(digitValue(), minus()), "8-2-1").value, 7);
    EXPECT_EQ(*runOn(Comb::chainl1(digitValue(), minus()), "8").value, 8);
    EXPECT_EQ(*runOn(Comb::chainr1(digitValue(), minus()), "8").value, 8);
    // Once the operator is read, its right operand is required; the chain cannot fall back to the
    // plain 8.
    auto cf = runOn(Comb::chainl1(digitValue(), minus()), "8-");
    EXPECT_TRUE(cf.consumed);
    EXPECT_FALSE(cf.ok);
    EXPECT_FALSE(runOn(Comb::chainr1(digitValue(), minus()), "8-").ok);
    auto d = runOn(Comb::chainl(digitValue(), minus(), Int(0)), "x");
    EXPECT_EQ(*d.value, 0);
    EXPECT_FALSE(d.consumed);
    EXPECT_EQ(*runOn(Comb::chainr(digitValue(), minus(), Int(0)), "").value, 0);
}

TEST(Combinator, EndOfInputAndLookAhead) {
    // anyToken takes the token but leaves the position alone, so the outcome is consumed while the
    // column stays 1.
    auto at = runOn(Comb::anyToken<S>(), "ab");
    EXPECT_EQ(*at.value, U'a');
    EXPECT_TRUE(at.consumed);
    EXPECT_EQ(at.stateColumn(), 1);
    EXPECT_EQ(parsed(Comb::anyToken<S>(), ""), "(line 1, column 1):\nunexpected end of input");
    EXPECT_EQ(parsed(Comb::eof<S>(), ""), "ok");
    EXPECT_EQ(parsed(Comb::eof<S>(), "x"), "(line 1, column 1):\nunexpected 'x'\nexpecting end of input");
    // eof succeeds without taking input, so what it expected is merged into the error of the
    // parser after it at the same place.
    EXPECT_EQ(parsed(Prim::then_(Comb::eof<S>(), ch(U'a')), ""), "(line 1, column 1):\nunexpected end of input\nexpecting end of input or \"a\"");
    // The a is read and then given back: the failure is empty, yet its error keeps column 2, the
    // place after the a.
    auto nf = runOn(Comb::notFollowedBy(ch(U'a')), "ab");
    EXPECT_FALSE(nf.consumed);
    EXPECT_FALSE(nf.ok);
    EXPECT_EQ(nf.rendered(), "(line 1, column 2):\nunexpected 'a'");
    EXPECT_TRUE(runOn(Comb::notFollowedBy(ch(U'a')), "b").ok);
    // A parser that succeeds without taking input does not count as something that follows, or
    // this check could never pass.
    EXPECT_TRUE(runOn(Comb::notFollowedBy(Prim::parserReturn<S, Unit, M>(Int(1))), "b").ok);
    EXPECT_TRUE(runOn(Comb::notFollowedBy(Comb::optional(ch(U'a'))), "b").ok);
}

TEST(Combinator, ManyTill) {
    auto arrow = MChar::string<S>(U"-->");
    EXPECT_EQ(str(*runOn(Comb::manyTill(MChar::anyChar<S>(), arrow), "ab-->").value), "ab");
    // The end marker takes a dash and fails on b after consuming, which ends the whole parse. With
    // try_ the dash is given back and anyChar reads it, giving a-b.
    auto f = runOn(Comb::manyTill(MChar::anyChar<S>(), arrow), "a-b-->");
    EXPECT_TRUE(f.consumed);
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(str(*runOn(Comb::manyTill(MChar::anyChar<S>(), Prim::try_(arrow)), "a-b-->").value), "a-b");
    auto none = runOn(Comb::manyTill(MChar::anyChar<S>(), arrow), "-->x");
    EXPECT_TRUE(none.value->empty());
    EXPECT_EQ(none.rest(), "x");
}

TEST(Combinator, Trace) {
    // Capturing has to begin before the first run and end after the last, because the expected
    // text covers all of them in order. The run on empty input adds no line.
    testing::internal::CaptureStderr();
    auto t = runOn(Comb::parserTrace<S>(U"L"), "ab");
    EXPECT_TRUE(t.ok);
    EXPECT_FALSE(t.consumed);
    EXPECT_EQ(t.rest(), "ab");
    runOn(Comb::parserTrace<S>(U"L"), "");
    auto traced = Comb::parserTraced(U"T", ch(U'a'));
    auto r1 = runOn(traced, "b");
    auto r2 = runOn(traced, "b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "L: \"ab\"\nT: \"b\"\nT backtracked\nT: \"b\"\n");
    EXPECT_FALSE(r1.consumed);
    EXPECT_EQ(r1.rendered(), r2.rendered());
    // The trace's end-of-input messages stay at the position and come first.
    EXPECT_EQ(r1.rendered(), "(line 1, column 1):\nunexpected end of input\nexpecting end of input or \"a\"\n\"b\" or T");
}

TEST(Combinator, Permutations) {
    namespace Perm = qz::Text::Morlin::Perm;
    // f receives its arguments in the order the elements were added, not the order they were read,
    // so cba also gives abc.
    auto f = [](Char a, Char b, Char c) { return String{a, b, c}; };
    auto d = Perm::addReq(Perm::addReq(Perm::permReq(f, ch(U'a')), ch(U'b')), ch(U'c'));
    for (const char* in : {"abc", "acb", "bac", "bca", "cab", "cba"}) {
        SCOPED_TRACE(in);
        auto o = runOn(Perm::permute(d), in);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(n(*o.value), "abc");
    }
    EXPECT_EQ(parsed(Perm::permute(d), "x"), "(line 1, column 1):\nunexpected \"x\"\nexpecting \"c\", \"b\" or \"a\"");
    // After the first a only b and c are still open, so a second a is refused.
    EXPECT_FALSE(runOn(Perm::permute(d), "aa").ok);
    auto opt = Perm::addOpt(Perm::addOpt(Perm::permOpt(f, std::pair(Char(U'1'), ch(U'a'))), std::pair(Char(U'2'), ch(U'b'))), std::pair(Char(U'3'), ch(U'c')));
    auto none = runOn(Perm::permute(opt), "x");
    EXPECT_FALSE(none.consumed);
    EXPECT_EQ(n(*none.value), "123");
    // c and a are read, b is missing and takes its default 2, giving a2c; x fits no open element
    // and stays unread.
    auto some = runOn(Perm::permute(opt), "cax");
    EXPECT_EQ(n(*some.value), "a2c");
    EXPECT_EQ(some.rest(), "x");
    // Each element is taken at most once: the second a is left in the input while b and c get
    // their defaults.
    auto twice = runOn(Perm::permute(opt), "aa");
    EXPECT_EQ(n(*twice.value), "a23");
    EXPECT_EQ(twice.rest(), "a");
    // A required element removes the default.
    auto req = Perm::addReq(Perm::addopt(Perm::permOpt(f, std::pair(Char(U'1'), ch(U'a'))), Char(U'2'), ch(U'b')), ch(U'c'));
    EXPECT_FALSE(runOn(Perm::permute(req), "").ok);
    auto one = Perm::permReq([](Char a) { return Int(a); }, ch(U'z'));
    EXPECT_EQ(*runOn(Perm::permute(one), "z").value, Int(U'z'));
}

} // namespace combinator_test_cpp
