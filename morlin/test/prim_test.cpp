// The parser core: return, bind, fail, zero, the applicative forms and the runners.
#include "fixtures.hpp"

namespace prim_test_cpp {
using namespace morlin_fixtures;

TEST(Prim, ReturnAndBind) {
    // The bound function sees the character already read, and parserReturn adds nothing to the
    // input consumed, so the whole still counts as consumed with "b" left.
    auto p = Prim::parserBind(ch(U'a'), [](Char c) { return Prim::parserReturn<S, Unit, qz::IdentityM>(Int(c) + 1); });
    auto o = runOn(p, "ab");
    EXPECT_TRUE(o.consumed);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(*o.value, Int(U'a') + 1);
    EXPECT_EQ(o.rest(), "b");
}

using M = qz::IdentityM;

TEST(Prim, ClassTablesThroughTheTag) {
    auto p = qz::fmap([](Char c) { return Int(c); }, ch(U'a'));
    EXPECT_EQ(*runOn(p, "a").value, Int(U'a'));
    auto q = qz::bind(ch(U'a'), [](Char) { return ch(U'b'); });
    EXPECT_EQ(*runOn(q, "ab").value, U'b');
    auto r = qz::alt(ch(U'x'), ch(U'a'));
    EXPECT_EQ(*runOn(r, "a").value, U'a');
    // some needs at least one match: "aab" gives two values and stops at b, while "b" alone fails.
    auto s = qz::some(ch(U'a'));
    EXPECT_EQ(runOn(s, "aab").value->size(), 2u);
    EXPECT_FALSE(runOn(s, "b").ok);
    // empty fails without any message, which is what isUnknown reports; fail below it carries its
    // text in the error.
    auto e = runOn(qz::empty<Prim::MorlinTm<S, Unit, M>, Char>(), "a");
    EXPECT_TRUE(e.error.isUnknown());
    auto f = runOn(qz::fail<Prim::MorlinTm<S, Unit, M>, Char>(U"no"), "a");
    EXPECT_EQ(f.rendered(), "(line 1, column 1):\nno");
    auto pu = runOn(qz::pure<Prim::MorlinTm<S, Unit, M>>(Int(3)), "");
    EXPECT_EQ(*pu.value, 3);
    EXPECT_FALSE(pu.consumed);
}

TEST(Prim, ReplyAndConsumed) {
    using R = Prim::Reply<S, Unit, Int>;
    // The error sits at column 4 although the state is at column 1: a reply stores the two
    // positions independently.
    R ok = R::Ok(2, St{S(U""), Pos::initialPos(U""), Unit{}}, Error::ParseError(Pos::newPos(U"", 1, 4)));
    auto mapped = Prim::fmapReply([](Int x) { return x * 10; }, ok);
    EXPECT_EQ(*mapped.value, 20);
    R merged = Prim::mergeErrorReply(Error::newErrorMessage(Error::Expect(U"e"), Pos::newPos(U"", 1, 4)), ok);
    EXPECT_EQ(n(Error::showParseError(merged.error)), "(line 1, column 4):\nexpecting e");
    // An empty unexpected text is rendered as the end of input.
    auto sys = Prim::sysUnExpectError<S, Unit, Int>(U"", Pos::initialPos(U""));
    EXPECT_FALSE(sys.ok);
    EXPECT_EQ(n(Error::showParseError(sys.error)), "(line 1, column 1):\nunexpected end of input");
    // The function changes the value and leaves the consumed flag as it was.
    auto c = Prim::fmapConsumed([](Int x) { return x + 1; }, Prim::ConsumedC(Int(1)));
    EXPECT_TRUE(c.consumed);
    EXPECT_EQ(c.value, 2);
    EXPECT_FALSE(Prim::EmptyC(Int(1)).consumed);
    // Both ok outcomes give Right, both failures Left.
    EXPECT_TRUE(Prim::parse(Comb::optional(ch(U'a')), U"", S(U"x")).isRight());
    // This fails after consuming a, while the optional above succeeds without consuming.
    EXPECT_TRUE(Prim::parse(Prim::then_(ch(U'a'), ch(U'b')), U"", S(U"ax")).isLeft());
}

TEST(Prim, ReplaceAndMapKeepTheOutcome) {
    // The inputs cover a match, a mismatch and the end of input. optional succeeds on all three,
    // so a value is there to dereference each time.
    for (const char* in : {"a", "b", ""}) {
        SCOPED_TRACE(in);
        auto base = runOn(Comb::optional(ch(U'a')), in);
        auto rep = runOn(Prim::replace(Int(9), Comb::optional(ch(U'a'))), in);
        auto map = runOn(Prim::morlinMap([](Unit) { return Int(9); }, Comb::optional(ch(U'a'))), in);
        for (const auto* o : {&rep, &map}) {
            EXPECT_EQ(o->consumed, base.consumed);
            EXPECT_EQ(o->ok, base.ok);
            // The error is compared after success too, since a successful outcome still carries
            // the expectations gathered on the way.
            EXPECT_EQ(o->rendered(), base.rendered());
            EXPECT_EQ(o->rest(), base.rest());
            EXPECT_EQ(*o->value, 9);
        }
    }
}

} // namespace prim_test_cpp
