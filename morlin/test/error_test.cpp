// Parse errors: merging, relabelling, message order and the rendered text, byte for byte.
#include "fixtures.hpp"
#include "qz_test/Support.hpp"

#include <stdexcept>

namespace error_test_cpp {
using namespace morlin_fixtures;
using Error::Message;
using Error::ParseError;

ParseError withMsgs(std::vector<Message> ms, Int line = 1, Int col = 1) {
    ParseError e(Pos::newPos(U"", line, col));
    for (auto i = ms.rbegin(); i != ms.rend(); ++i) e = Error::addErrorMessage(*i, e);
    return e;
}
// Hands the list straight to showErrorMessages, with no ParseError in between to put it in order,
// so a case can show what an unsorted list does.
std::string lines(const std::vector<Message>& ms) {
    return n(Error::showErrorMessages(U"or", U"unknown parse error", U"expecting", U"unexpected", U"end of input", ms));
}

TEST(Error, ShowErrorMessages) {
    using Error::Expect;
    using Error::Message_;
    using Error::SysUnExpect;
    using Error::UnExpect;
    // The cases pin the text rules: an empty list is unknown, while a list holding one empty
    // Expect prints nothing; an UnExpect hides the SysUnExpect before it; repeats and empty texts
    // are dropped, so a, b, b, c reads "a, b or c".
    struct Case {
        std::vector<Message> ms;
        const char* text;
    } cases[] = {
        {{}, "unknown parse error"},
        {{Expect(U"")}, ""},
        {{SysUnExpect(U"")}, "\nunexpected end of input"},
        {{SysUnExpect(U"\"x\""), SysUnExpect(U"\"y\"")}, "\nunexpected \"x\""},
        {{SysUnExpect(U"\"x\""), UnExpect(U"y")}, "\nunexpected y"},
        {{Expect(U"a"), Expect(U"b"), Expect(U"b"), Expect(U"c")}, "\nexpecting a, b or c"},
        {{Expect(U"a"), Expect(U"b")}, "\nexpecting a or b"},
        {{Message_(U"m1"), Message_(U"m2"), Message_(U"")}, "\nm1 or m2"},
        {{SysUnExpect(U"\"c\""), Expect(U"\"a\""), Expect(U"\"b\""), Message_(U"bad")}, "\nunexpected \"c\"\nexpecting \"a\" or \"b\"\nbad"},
        // Unsorted: everything from the first message out of order on is a plain message.
        {{Expect(U"e"), SysUnExpect(U"s")}, "\nexpecting e\ns"},
        {{UnExpect(U"u"), UnExpect(U"u")}, "\nunexpected u"},
    };
    for (const auto& c : cases) {
        // The expected text doubles as the label that tells which case failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lines(c.ms), c.text);
    }
}

TEST(Error, RenderedError) {
    // With an empty source name the quoted name is left out. The unknown text follows the colon on
    // the same line, whereas real messages each start a new one.
    EXPECT_EQ(n(Error::showParseError(ParseError(Pos::initialPos(U"")))), "(line 1, column 1):unknown parse error");
    // An Expect with empty text still counts as a message, so nothing follows the colon, not even
    // the unknown text.
    EXPECT_EQ(n(Error::showParseError(Error::newErrorMessage(Error::Expect(U""), Pos::newPos(U"f", 2, 3)))), "\"f\" (line 2, column 3):");
    ParseError e = Error::addErrorMessage(Error::Expect(U"x"), Error::newErrorMessage(Error::SysUnExpect(U""), Pos::newPos(U"in", 4, 2)));
    EXPECT_EQ(n(qz::show(e)), "\"in\" (line 4, column 2):\nunexpected end of input\nexpecting x");
    // The exception wrapper carries both forms: what() gives the rendering, and error() gives back
    // an equal ParseError.
    Error::ParseErrorException ex(e);
    EXPECT_STREQ(ex.what(), "\"in\" (line 4, column 2):\nunexpected end of input\nexpecting x");
    EXPECT_EQ(ex.error(), e);
    // In the runtime's envelope: found again at ParseError, caught as it, shown as its rendering.
    const qz::SomeExceptionValue v = qz::toException(e);
    // Stops the test on null, since the next line dereferences the same lookup.
    ASSERT_NE(v.fromException<ParseError>(), nullptr);
    EXPECT_EQ(*v.fromException<ParseError>(), e);
    EXPECT_EQ(v.displayException(), "\"in\" (line 4, column 2):\nunexpected end of input\nexpecting x");
    // An exception of another type goes into the envelope too, but looking it up as ParseError
    // gives null.
    EXPECT_EQ(qz::toException(std::runtime_error("x")).fromException<ParseError>(), nullptr);
    try {
        qz::throwIO(e);
    } catch (const ParseError& caught) {
        EXPECT_EQ(caught, e);
    }
    // The enumeration table comes with the module.
    static_assert(qz::Enum<Message>);
    EXPECT_EQ(qz::fromEnum(Error::Expect(U"")), 2);
}

// Comparison looks at the kind and ignores the text: Expect "z" sorts before Message_ "a",
// although z comes after a.
TEST(Error, MessageComparesByKind) {
    EXPECT_EQ(Error::SysUnExpect(U"a"), Error::SysUnExpect(U"b"));
    EXPECT_LT(Error::Expect(U"z"), Error::Message_(U"a"));
    Message a = Error::Expect(U"1"), b = Error::Expect(U"2");
    // Equal kinds tie, and the texts reveal which argument a tie returns: max gives the second,
    // min the first.
    EXPECT_EQ(n(Error::max(a, b).string()), "2");
    EXPECT_EQ(n(Error::min(a, b).string()), "1");
    EXPECT_EQ(Error::fromEnum(Error::Message_(U"")), 3);
    EXPECT_EQ(errorCallOf([] { Error::toEnumMessage(0); }), "toEnum is undefined for Message");
    // succMessage ends in the same error call as toEnumMessage, so its message also names toEnum.
    EXPECT_EQ(errorCallOf([] { Error::succMessage(Error::Expect(U"")); }), "toEnum is undefined for Message");
}

// The rules in order: an error with messages beats one without, wherever they stand; then the
// farther position wins; equal positions join their messages.
TEST(Error, Merge) {
    ParseError unk1(Pos::newPos(U"", 1, 5)), unk2(Pos::newPos(U"", 1, 3));
    ParseError m = withMsgs({Error::Expect(U"a")}, 1, 1);
    EXPECT_EQ(Error::mergeError(unk1, m).pos().column(), 1); // messages beat no messages
    EXPECT_EQ(Error::mergeError(m, unk1).pos().column(), 1);
    EXPECT_EQ(Error::mergeError(unk1, unk2).pos().column(), 5);
    EXPECT_EQ(Error::mergeError(unk2, unk1).pos().column(), 5);
    ParseError a = withMsgs({Error::Expect(U"a")}, 2, 1), b = withMsgs({Error::Expect(U"b")}, 1, 9);
    EXPECT_EQ(n(Error::errorMessages(Error::mergeError(a, b))[0].string()), "a");
    // The source name takes no part in the comparison. Both errors stand at 1:1, so the messages
    // join and the first error's name stays.
    ParseError x(Pos::newPos(U"x", 1, 1));
    x = Error::addErrorMessage(Error::Expect(U"1"), x);
    ParseError y(Pos::newPos(U"y", 1, 1));
    y = Error::addErrorMessage(Error::Expect(U"2"), y);
    ParseError xy = Error::mergeError(x, y);
    EXPECT_EQ(n(xy.pos().name()), "x");
    EXPECT_EQ(n(Error::showParseError(xy)), "\"x\" (line 1, column 1):\nexpecting 1 or 2");
}

TEST(Error, SetMessagesAndEquality) {
    ParseError e = withMsgs({Error::SysUnExpect(U"s"), Error::Expect(U"a"), Error::Expect(U"b"), Error::Message_(U"m")});
    // Replaces by kind: both Expect messages, a and b, give way to the single z, while the other
    // kinds stay.
    ParseError r = Error::setErrorMessage(Error::Expect(U"z"), e);
    EXPECT_EQ(n(Error::showParseError(r)), "(line 1, column 1):\nunexpected s\nexpecting z\nm");
    ParseError l = Error::setExpectErrors(e, std::vector<String>{U"a", U"b", U"c"});
    auto ms = l.storedMessages();
    // Four messages lose their two Expects and gain three: 4 - 2 + 3 = 5. The first text replaces
    // the old ones and the others go in front of it in their own order, hence b, c, a.
    ASSERT_EQ(ms.size(), 5u);
    EXPECT_EQ(n(ms[0].string()), "b");
    EXPECT_EQ(n(ms[1].string()), "c");
    EXPECT_EQ(n(ms[2].string()), "a");
    // An empty list removes the Expect messages and adds none.
    EXPECT_EQ(n(Error::showParseError(Error::setExpectErrors(e, std::vector<String>{}))), "(line 1, column 1):\nunexpected s\nm");
    // Kinds count only through the order they give.
    EXPECT_EQ(withMsgs({Error::SysUnExpect(U"x")}), withMsgs({Error::UnExpect(U"x")}));
    // The texts agree but the columns are 1 and 2, so position is part of equality.
    EXPECT_FALSE(withMsgs({Error::SysUnExpect(U"x")}) == withMsgs({Error::SysUnExpect(U"x")}, 1, 2));
}

TEST(Error, LongMergeChainsReadAndFreeWithoutRecursion) {
    // A tenth under a sanitizer still reads a chain far deeper than a recursive walk survives.
    const auto links = qz_test::deepSize(1'000'000, 100'000);
    ParseError e = withMsgs({Error::Expect(U"x")});
    // Both sides stand at 1:1 with one message, so nothing is dropped and the chain grows by one
    // message per merge, nested on the left. Assigning to e also exercises the release of the
    // earlier value.
    for (std::int64_t i = 0; i < links; ++i) e = Error::mergeError(e, withMsgs({Error::Expect(U"x")}));
    EXPECT_EQ(e.storedMessages().size(), static_cast<std::size_t>(links + 1));
    // The stored list keeps all the copies; rendering folds them into one.
    EXPECT_EQ(n(Error::showParseError(e)), "(line 1, column 1):\nexpecting x");
}

} // namespace error_test_cpp
