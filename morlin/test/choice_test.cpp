// Choice, labels, try, look-ahead, unexpected, the bind merge rules and state access.
#include "fixtures.hpp"

namespace choice_test_cpp {
using namespace morlin_fixtures;
using M = qz::IdentityM;

// Reads a before it can fail on b, which makes it the handy example of a parser that fails after
// consuming.
P<Char> ab() { return Prim::then_(ch(U'a'), ch(U'b')); }

TEST(Choice, ConsumedFailureIsNotRetried) {
    auto o = runOn(ab() | ch(U'a'), "ac");
    EXPECT_TRUE(o.consumed);
    // The right-hand ch(U'a') would match this input, but it is never tried because the left side
    // had already read the a.
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.rendered(), "(line 1, column 2):\nunexpected \"c\"\nexpecting \"b\"");
    // try_ turns the consumed failure into an empty one, so the second alternative starts again at
    // the a and leaves only the c.
    auto t = runOn(Prim::try_(ab()) | ch(U'a'), "ac");
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(*t.value, U'a');
    EXPECT_EQ(t.rest(), "c");
}

TEST(Choice, EmptyFailuresMerge) {
    auto o = runOn(ch(U'a') | ch(U'b'), "c");
    EXPECT_FALSE(o.consumed);
    EXPECT_FALSE(o.ok);
    auto ms = o.error.storedMessages();
    // Each alternative leaves two messages, its expectation and the unexpected token. Merging
    // keeps all four in storage; the rendered text then shows the repeated "c" once and joins the
    // two expectations.
    ASSERT_EQ(ms.size(), 4u);
    EXPECT_EQ(ms[0].kind(), Error::MessageKind::Expect);
    EXPECT_EQ(ms[1].kind(), Error::MessageKind::SysUnExpect);
    EXPECT_EQ(o.rendered(), "(line 1, column 1):\nunexpected \"c\"\nexpecting \"a\" or \"b\"");
    auto z = runOn(Prim::parserZero<S, Unit, M, Char>() | Prim::parserZero<S, Unit, M, Char>(), "x");
    // parserZero has no message to offer, so merging two of them still gives an unknown error.
    EXPECT_TRUE(z.error.isUnknown());
    EXPECT_EQ(z.rendered(), "(line 1, column 1):unknown parse error");
}

// When one parser follows another, the error kept depends on whether the second consumed, on which
// error lies further on, and on whether either has messages. The cases below vary these one at a
// time.
TEST(Choice, BindMergeRules) {
    // consumed-ok with an unknown error, then empty-error: the second error alone.
    auto o = runOn(Prim::then_(ch(U'a'), ch(U'b')), "ax");
    EXPECT_TRUE(o.consumed);
    EXPECT_EQ(o.rendered(), "(line 1, column 2):\nunexpected \"x\"\nexpecting \"b\"");
    // empty-ok with a known error, then empty-error at the same place: merged, first first.
    auto m = runOn(Prim::then_(Comb::optional(ch(U'a')), ch(U'b')), "x");
    EXPECT_FALSE(m.consumed);
    EXPECT_EQ(m.rendered(), "(line 1, column 1):\nunexpected \"x\"\nexpecting \"a\" or \"b\"");
    // A later second error wins.
    auto later = runOn(Prim::then_(Comb::optional(ch(U'a')),
                                   Prim::then_(Prim::setPosition<S, Unit, M>(Pos::newPos(U"", 1, 5)), Prim::parserFail<S, Unit, M, Char>(U"late"))),
                       "x");
    // optional leaves its error at column 1 and the failure comes at column 5, so the expectation
    // of "a" is dropped, not merged.
    EXPECT_EQ(later.rendered(), "(line 1, column 5):\nlate");
    // Nothing to say from the second: the first error stands.
    auto unk = runOn(Prim::then_(Comb::optional(ch(U'a')), Prim::parserZero<S, Unit, M, Char>()), "x");
    EXPECT_EQ(unk.rendered(), "(line 1, column 1):\nunexpected \"x\"\nexpecting \"a\"");
    // parserFail's error.
    auto f = runOn(Prim::then_(Prim::setPosition<S, Unit, M>(Pos::newPos(U"", 3, 7)), Prim::parserFail<S, Unit, M, Char>(U"msg")), "");
    auto fm = f.error.storedMessages();
    ASSERT_EQ(fm.size(), 1u);
    EXPECT_EQ(fm[0].kind(), Error::MessageKind::Message);
    // No token is read before the failure; the line and column are those put in place by
    // setPosition.
    EXPECT_EQ(f.line(), 3);
    EXPECT_EQ(f.column(), 7);
}

TEST(Choice, Labels) {
    EXPECT_EQ(parsed(Prim::label(ch(U'a'), U"letter a"), "b"), "(line 1, column 1):\nunexpected \"b\"\nexpecting letter a");
    // The first label given is listed last: a, b, c comes out as "b, c or a". The original
    // expectation of ch is replaced by the labels.
    EXPECT_EQ(parsed(Prim::labels(ch(U'a'), {U"a", U"b", U"c"}), "x"), "(line 1, column 1):\nunexpected \"x\"\nexpecting b, c or a");
    // An empty list of labels still removes the parser's own expectation, so no "expecting" line
    // remains.
    EXPECT_EQ(parsed(Prim::labels(ch(U'a'), {}), "x"), "(line 1, column 1):\nunexpected \"x\"");
    EXPECT_EQ(parsed(Prim::label(ch(U'a'), U""), "x"), "(line 1, column 1):\nunexpected \"x\"");
    // Consumed outcomes keep their errors.
    EXPECT_EQ(parsed(Prim::label(ab(), U"ab"), "ax"), "(line 1, column 2):\nunexpected \"x\"\nexpecting \"b\"");
    // An empty-ok with messages is relabelled; the next failure shows the label.
    auto lbl = Prim::then_(Prim::label(Comb::optional(ch(U'a')), U"an a"), ch(U'b'));
    EXPECT_EQ(parsed(lbl, "x"), "(line 1, column 1):\nunexpected \"x\"\nexpecting an a or \"b\"");
    // On an unknown error a label changes nothing.
    auto r = runOn(Prim::label(Prim::parserReturn<S, Unit, M>(1), U"one"), "x");
    EXPECT_TRUE(r.error.isUnknown());
}

// Success and failure of lookAhead differ in what they leave behind: success gives the input back,
// while failure stays as the inner parser left it.
TEST(Choice, LookAheadAndUnexpected) {
    auto la = runOn(Prim::lookAhead(Prim::then_(ch(U'a'), ch(U'b'))), "abc");
    EXPECT_TRUE(la.ok);
    // Two characters were parsed, yet the outcome counts as not consumed, and input and column are
    // back at the start.
    EXPECT_FALSE(la.consumed);
    EXPECT_EQ(la.rest(), "abc");
    EXPECT_EQ(la.stateColumn(), 1);
    auto lf = runOn(Prim::lookAhead(Prim::then_(ch(U'a'), ch(U'b'))), "ac");
    // The failure after a still counts as consumed, so an alternative after it would not be tried
    // unless try_ is added.
    EXPECT_TRUE(lf.consumed);
    EXPECT_FALSE(lf.ok);
    auto u = runOn(Prim::unexpected<S, Unit, M, Char>(U"thing"), "");
    EXPECT_FALSE(u.consumed);
    EXPECT_EQ(u.rendered(), "(line 1, column 1):\nunexpected thing");
}

TEST(Choice, StateAccess) {
    using PU = Prim::MorlinT<S, Int, M, Int>;
    // The updates run in sequence before the state is read, taking it from 0 through 1 and 2 to 3.
    PU count = Prim::then_(Prim::modifyState<S, Int, M>([](Int x) { return x + 1; }),
                           Prim::then_(Prim::modifyState<S, Int, M>([](Int x) { return x + 1; }),
                                       Prim::then_(Prim::modifyState<S, Int, M>([](Int x) { return x + 1; }), Prim::getState<S, Int, M>())));
    auto r = Prim::runP(count, Int(0), U"", S(U""));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(r.right(), 3);
    auto pos = Prim::parse(Prim::getPosition<S, Unit, M>(), U"src", S(U""));
    EXPECT_EQ(pos.right(), Pos::initialPos(U"src"));
    // setPosition then a failing token: errors count from there.
    EXPECT_EQ(parsed(Prim::then_(Prim::setPosition<S, Unit, M>(Pos::newPos(U"", 10, 1)), ch(U'a')), "b"),
              "(line 10, column 1):\nunexpected \"b\"\nexpecting \"a\"");
    // setInput keeps the position.
    auto si = runOn(Prim::then_(ch(U'x'), Prim::then_(Prim::setInput<S, Unit, M>(S(U"q")), ch(U'q'))), "xy");
    EXPECT_TRUE(si.ok);
    // The x moves the column from 1 to 2. The q comes from the replaced input but counts on from
    // there to 3; the y of the old input is gone.
    EXPECT_EQ(si.stateColumn(), 3);
    // Saving and restoring the whole state; the tokens in between still count as consumed.
    auto sv = Prim::parserBind(Prim::getParserState<S, Unit, M>(), [](St saved) {
        return Prim::then_(ch(U'a'), Prim::then_(Prim::setParserState<S, Unit, M>(saved), ch(U'a')));
    });
    auto svo = runOn(sv, "ab");
    EXPECT_TRUE(svo.ok);
    EXPECT_TRUE(svo.consumed);
    // Both ch(U'a') parsers read the same first character, since the restored state puts the input
    // back before it. Without the restore, the second would meet the b and fail.
    EXPECT_EQ(svo.rest(), "b");
    // getState/putState between token parsers leave the failing one's error alone.
    using PE = Prim::MorlinT<S, Int, M, Char>;
    PE pe = Prim::then_(MChar::char_<S, Int, M>(U'a'),
                        Prim::then_(Prim::parserBind(Prim::getState<S, Int, M>(), [](Int v) { return Prim::putState<S, Int, M>(v + 1); }),
                                    MChar::char_<S, Int, M>(U'b')));
    auto pr = Prim::runP(pe, Int(0), U"", S(U"ax"));
    EXPECT_EQ(n(Error::showParseError(pr.left())), "(line 1, column 2):\nunexpected \"x\"\nexpecting \"b\"");
}

TEST(Choice, MkPTInvertsRunMorlinT) {
    auto p = Comb::optional(ch(U'a'));
    // Taking a parser apart with runMorlinT and rebuilding it with mkPT must give the same
    // behaviour. The lambda holds its own copy of p, as it is called only later, when q runs.
    // optional suits the check: on "a" it consumes, and on "b" it succeeds without consuming but
    // keeps an error that must survive the round trip.
    auto q = Prim::mkPT<S, Unit, M, Unit>([p](const St& st) { return Prim::runMorlinT(p, st); });
    for (const char* in : {"a", "b", ""}) {
        SCOPED_TRACE(in);
        auto x = runOn(p, in), y = runOn(q, in);
        EXPECT_EQ(x.consumed, y.consumed);
        EXPECT_EQ(x.ok, y.ok);
        EXPECT_EQ(x.rendered(), y.rendered());
        EXPECT_EQ(x.rest(), y.rest());
    }
}

// Checks the outer entry points: parse hands back Left with the error or Right with the value,
// while parseTest prints its result.
TEST(Choice, Runners) {
    EXPECT_TRUE(Prim::parse(ch(U'a'), U"", S(U"a")).isRight());
    auto z = Prim::parse(Prim::parserZero<S, Unit, M, Char>(), U"", S(U""));
    ASSERT_TRUE(z.isLeft());
    EXPECT_EQ(z.left().pos(), Pos::initialPos(U""));
    // A failure without messages still comes back as Left and carries a position, here the
    // starting one.
    EXPECT_TRUE(z.left().isUnknown());
    EXPECT_TRUE(Prim::parse(ab(), U"", S(U"ax")).isLeft());
    testing::internal::CaptureStdout();
    Prim::parseTest(ch(U'a'), S(U"b"));
    Prim::parseTest(ch(U'a'), S(U"a"));
    // Flushes the library's own stdout handle before the capture ends, so that text still buffered
    // there is not missed.
    qz::System::IO::hFlush(qz::System::IO::stdout());
    // The two calls print in order: the failure after the words "parse error at ", then the value
    // in its shown form, with quotes, each ending its line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "parse error at (line 1, column 1):\nunexpected \"b\"\nexpecting \"a\"\n'a'\n");
}

} // namespace choice_test_cpp
