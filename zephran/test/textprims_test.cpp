// The text primitives: characters, spans, counted and whole-input takes, literals.
#include "util.hpp"

#include "Data/Zephran/Text.hpp"

#include <limits>
#include <string>
#include <vector>

namespace textprims_test_cpp {
using namespace ztest;
namespace TI = qz::Data::Zephran::Text::Internal;
namespace ZT = qz::Data::Zephran::Text;

bool isA(Char c) { return c == U'a'; }
bool notComma(Char c) { return c != U','; }

// Expected characters are printed by decimal code point: '\233' is U+00E9, '\8364' is U+20AC and
// '\128512' is U+1F600. A refused character stays in the rest, and named parsers such as char and
// digit add their name to the bracketed list while satisfy adds none. digit takes ASCII digits and
// refuses U+0663 and U+FF11, but letter and space go by Unicode and accept U+03A9 and U+00A0.
TEST(TextPrims, Characters) {
    // satisfyWith tests and returns the transformed character: 'a' minus 0x20 is 'A', which passes
    // and is the value. At the end of input peekChar succeeds with Nothing where peekChar' fails.
    // A "\r" at the end of a piece makes endOfLine wait, since a "\n" may follow; "\rx" fails with
    // the "\r" given back.
    check({
        {"satisfy", runner(TI::satisfy(&isA)), {"ab"}, Inc, R"(Done "b" 'a')"},
        {"satisfy refused", runner(TI::satisfy(&isA)), {"b"}, Com, R"(Fail "b" [] "Failed reading: satisfy")"},
        {"satisfy at end", runner(TI::satisfy(&isA)), {""}, Com, R"(Fail "" [] "not enough input")"},
        {"satisfyWith", runner(TI::satisfyWith([](Char c) { return Char(c - 0x20); }, [](Char c) { return c == U'A'; })), {"ab"}, Com,
         R"(Done "b" 'A')"},
        {"satisfyWith refused", runner(TI::satisfyWith([](Char c) { return c; }, [](Char c) { return c == U'A'; })), {"b"}, Com,
         R"(Fail "b" [] "Failed reading: satisfyWith")"},
        {"skip", runner(TI::skip(&isA)), {"ab"}, Com, R"(Done "b" ())"},
        {"skip refused", runner(TI::skip(&isA)), {"b"}, Com, R"(Fail "b" [] "Failed reading: skip")"},
        {"anyChar 2 units", runner(TI::anyChar()), {"\u00e9x"}, Com, R"(Done "x" '\233')"},
        {"anyChar 3 units", runner(TI::anyChar()), {"\u20acx"}, Com, R"(Done "x" '\8364')"},
        {"anyChar 4 units", runner(TI::anyChar()), {"\U0001F600x"}, Com, R"(Done "x" '\128512')"},
        {"anyChar at end", runner(TI::anyChar()), {""}, Com, R"(Fail "" [] "not enough input")"},
        {"char", runner(TI::char_(U'a')), {"b"}, Com, R"(Fail "b" ["'a'"] "Failed reading: satisfy")"},
        {"char at end", runner(TI::char_(U'a')), {""}, Com, R"(Fail "" ["'a'"] "not enough input")"},
        {"notChar", runner(TI::notChar(U'a')), {"a"}, Com, R"(Fail "a" ["not 'a'"] "Failed reading: satisfy")"},
        {"notChar passes", runner(TI::notChar(U'a')), {"\u00dfa"}, Com, R"(Done "a" '\223')"},
        {"digit", runner(ZT::digit()), {"", "7"}, Inc, R"(Done "" '7')"},
        {"digit ends", runner(ZT::digit()), {"", ""}, Inc, R"(Fail "" ["digit"] "not enough input")"},
        {"digit arabic", runner(ZT::digit()), {"\u0663"}, Com, R"(Fail "\1635" ["digit"] "Failed reading: satisfy")"},
        {"digit fullwidth", runner(ZT::digit()), {"\uff11"}, Com, R"(Fail "\65297" ["digit"] "Failed reading: satisfy")"},
        {"letter omega", runner(ZT::letter()), {"\u03a9"}, Com, R"(Done "" '\937')"},
        {"letter modifier", runner(ZT::letter()), {"\u02b0"}, Com, R"(Done "" '\688')"},
        {"letter han", runner(ZT::letter()), {"\u4e2d"}, Com, R"(Done "" '\20013')"},
        {"letter mark", runner(ZT::letter()), {"\u0301"}, Com, R"(Fail "\769" ["letter"] "Failed reading: satisfy")"},
        {"letter low line", runner(ZT::letter()), {"_"}, Com, R"(Fail "_" ["letter"] "Failed reading: satisfy")"},
        {"space", runner(ZT::space()), {"\u00a0"}, Com, R"(Done "" '\160')"},
        {"space refused", runner(ZT::space()), {"x"}, Com, R"(Fail "x" ["space"] "Failed reading: satisfy")"},
        {"peekChar", runner(TI::peekChar()), {"xy"}, Com, R"(Done "xy" (Just 'x'))"},
        {"peekChar waits", runner(TI::peekChar()), {"", "y"}, Inc, R"(Done "y" (Just 'y'))"},
        {"peekChar waits, ends", runner(TI::peekChar()), {"", ""}, Inc, R"(Done "" Nothing)"},
        {"peekChar'", runner(TI::peekChar_()), {"\u00e9"}, Com, R"(Done "\233" '\233')"},
        {"peekChar' at end", runner(TI::peekChar_()), {""}, Com, R"(Fail "" [] "not enough input")"},
        {"endOfLine LF", runner(TI::endOfLine()), {"\nx"}, Com, R"(Done "x" ())"},
        {"endOfLine CRLF", runner(TI::endOfLine()), {"\r\nx"}, Com, R"(Done "x" ())"},
        {"endOfLine split", runner(TI::endOfLine()), {"\r", "\nx"}, Inc, R"(Done "x" ())"},
        {"endOfLine CR x", runner(TI::endOfLine()), {"\rx"}, Com, R"(Fail "\rx" [] "string")"},
        {"endOfLine x", runner(TI::endOfLine()), {"x"}, Com, R"(Fail "x" [] "string")"},
        {"endOfLine at end", runner(TI::endOfLine()), {""}, Com, R"(Fail "" [] "not enough input")"},
    });
    EXPECT_TRUE(ZT::isHorizontalSpace(U'\t'));
    EXPECT_FALSE(ZT::isHorizontalSpace(U'\n'));
    // The no-break space is refused here although the space parser above accepts it, so the two
    // cannot stand in for each other.
    EXPECT_FALSE(ZT::isHorizontalSpace(U'\u00a0'));
    // The Unicode line separator and the next-line control do not count as line ends, which keeps
    // this test in step with endOfLine's "\n" and "\r\n".
    EXPECT_FALSE(ZT::isEndOfLine(U'\u2028'));
    EXPECT_FALSE(ZT::isEndOfLine(U'\u0085'));
    EXPECT_TRUE(ZT::isEndOfLine(U'\r'));
    // U+10FFFF is the highest code point, the upper edge of what the classification has to answer
    // for.
    EXPECT_FALSE(ZT::isLetter(U'\U0010FFFF'));
    // In a class string a dash between two characters makes a range and other characters stand for
    // themselves: this set is a, b, c and U+00E9.
    auto cls = TI::inClass(U"a-c\u00e9");
    EXPECT_TRUE(cls(U'b'));
    EXPECT_TRUE(cls(U'\u00e9'));
    EXPECT_FALSE(cls(U'd'));
    EXPECT_TRUE(TI::notInClass(U"a-c")(U'd'));
}

// A run that reaches the end of the buffer under Incomplete has to ask for more, because the next
// piece may continue it; "abc" alone therefore stays Partial. Once a refused character is in sight
// the run ends without asking. takeWhile accepts an empty run, while takeWhile1 reports "not
// enough input" if the input ended before a first character and its own message if that character
// was refused.
TEST(TextPrims, Spans) {
    auto alpha = [](Char c) { return Data::Char::isAlpha(c); };
    check({
        {"takeWhile", runner(TI::takeWhile(alpha)), {"abc1"}, Com, R"(Done "1" "abc")"},
        {"takeWhile waits", runner(TI::takeWhile(alpha)), {"abc"}, Inc, "Partial _"},
        {"takeWhile pieces", runner(TI::takeWhile(alpha)), {"abc", "de1"}, Inc, R"(Done "1" "abcde")"},
        {"takeWhile then end", runner(TI::takeWhile(alpha)), {"abc", ""}, Inc, R"(Done "" "abc")"},
        {"takeWhile three pieces", runner(TI::takeWhile(alpha)), {"a", "\u00df", "\u4e2d1"}, Inc, R"(Done "1" "a\223\20013")"},
        {"takeWhile empty then refused", runner(TI::takeWhile(alpha)), {"", "1"}, Inc, R"(Done "1" "")"},
        {"takeWhile multibyte edge", runner(TI::takeWhile(alpha)), {"\U0001D400\u00e9!"}, Com, R"(Done "!" "\119808\233")"},
        {"takeTill", runner(TI::takeTill(&isA)), {"xya"}, Com, R"(Done "a" "xy")"},
        {"takeTill at once", runner(TI::takeTill(&isA)), {"a"}, Com, R"(Done "a" "")"},
        {"skipWhile", runner(TI::skipWhile(alpha)), {"ab", "c1"}, Inc, R"(Done "1" ())"},
        {"skipSpace", runner(ZT::skipSpace()), {" \u00a0\u2003x"}, Com, R"(Done "x" ())"},
        {"skipSpace waits", runner(ZT::skipSpace()), {" ", ""}, Inc, R"(Done "" ())"},
        {"takeWhile1", runner(TI::takeWhile1(alpha)), {"ab1"}, Com, R"(Done "1" "ab")"},
        {"takeWhile1 at end", runner(TI::takeWhile1(alpha)), {""}, Com, R"(Fail "" [] "not enough input")"},
        {"takeWhile1 waits, ends", runner(TI::takeWhile1(alpha)), {"", ""}, Inc, R"(Fail "" [] "not enough input")"},
        {"takeWhile1 waits, refused", runner(TI::takeWhile1(alpha)), {"", "1"}, Inc, R"(Fail "1" [] "Failed reading: takeWhile1")"},
        {"takeWhile1 refused", runner(TI::takeWhile1(alpha)), {"1"}, Inc, R"(Fail "1" [] "Failed reading: takeWhile1")"},
        {"takeWhile1 to end, Complete", runner(TI::takeWhile1(alpha)), {"ab"}, Com, R"(Done "" "ab")"},
        {"takeWhile1 to end, waits", runner(TI::takeWhile1(alpha)), {"ab", "c", ""}, Inc, R"(Done "" "abc")"},
    });
    // The caller's test sees each character once, in order, never past the refused one.
    std::u32string seen;
    // The test writes to seen through a reference, so seen is declared first and outlives the
    // parser and its suspended continuation.
    auto p = TI::takeWhile([&seen](Char c) {
        seen += c;
        return c != U',';
    });
    NoDirect off;
    auto r = runCont(T::Parser<Txt, Txt>(p), tx("a\u00e9"), T::Incomplete);
    // The first run accepted both buffered characters and suspended. The resumed run must start at
    // the new piece: testing from the beginning again would put 'a' and U+00E9 into seen twice,
    // and looking beyond the comma would add 'z'.
    r = feedAll(r, {tx("\u20ac,z")});
    EXPECT_EQ(render(r), R"(Done ",z" "a\233\8364")");
    EXPECT_TRUE(seen == U"a\u00e9\u20ac,");
}

TEST(TextPrims, TakesAndDemand) {
    // With the largest Int, adding the count to a position or scaling it by a character's width
    // would overflow. The row using it expects an ordinary lack of input.
    constexpr Int huge = std::numeric_limits<Int>::max();
    // ensureSuspended asks before it looks, so under Complete it fails with "a" still buffered.
    // When it succeeds it consumes nothing: the pair (3,"a\233") gives the bytes taken by two
    // characters and their text, and the same text is still at the front of the rest. match pairs
    // the consumed text with the inner parser's value, which are equal here because that parser is
    // take.
    check({
        {"take 0", runner(TI::take(0)), {""}, Com, R"(Done "" "")"},
        {"take negative", runner(TI::take(-1)), {""}, Com, R"(Done "" "")"},
        {"take 1 of 2 units", runner(TI::take(1)), {"\u00e9x"}, Com, R"(Done "x" "\233")"},
        {"take waits", runner(TI::take(3)), {"ab"}, Inc, "Partial _"},
        {"take completes", runner(TI::take(3)), {"ab", "\U0001F600z"}, Inc, R"(Done "z" "ab\128512")"},
        {"take ends", runner(TI::take(3)), {"ab", ""}, Inc, R"(Fail "ab" [] "not enough input")"},
        {"take exact", runner(TI::take(2)), {"a\u00e9"}, Inc, R"(Done "" "a\233")"},
        {"take huge", runner(TI::take(huge)), {"ab"}, Com, R"(Fail "ab" [] "not enough input")"},
        {"ensureSuspended asks first", runner(TI::ensureSuspended(1)), {"a"}, Com, R"(Fail "a" [] "not enough input")"},
        {"ensureSuspended", runner(TI::ensureSuspended(2)), {"a", "\u00e9z"}, Inc, R"(Done "a\233z" (3,"a\233"))"},
        {"takeText", runner(TI::takeText()), {"ab", "cd", ""}, Inc, R"(Done "" "abcd")"},
        {"takeText waits", runner(TI::takeText()), {"ab", "cd"}, Inc, "Partial _"},
        {"takeText Complete", runner(TI::takeText()), {""}, Com, R"(Done "" "")"},
        {"takeLazyText", runner(TI::takeLazyText()), {"ab", "cd", ""}, Inc, R"(Done "" "abcd")"},
        {"match", runner(TI::match(TI::take(3))), {"a", "\u00e9", "cd"}, Inc, R"(Done "d" ("a\233c","a\233c"))"},
        {"match nothing", runner(TI::match(TI::take(0))), {"ab"}, Com, R"(Done "ab" ("",""))"},
    });
    // A large take fed one character at a time keeps its count: linear, not quadratic.
    auto t = run(T::Parser<Txt, Txt>(TI::take(100000)), tx(""));
    for (int i = 0; i < 100000; ++i) {
        // The assertion leaves the test at the first result that is not suspended, before
        // std::get<1> would throw on it. It also checks that take does not finish early.
        ASSERT_TRUE(t.isPartial());
        t = std::get<1>(t).continuation(tx("\u00e9"));
    }
    // The last character completes the count, so the parser is done without an empty piece to end
    // the input.
    ASSERT_TRUE(t.isDone());
    // The length is in bytes: 100000 characters of two bytes each.
    EXPECT_EQ(std::get<2>(t).value.length, 200000);
}

// A difference fails at once with "string", even under Incomplete, since no later piece can mend
// it. Input that is a proper prefix of the literal suspends, or under Complete fails with "not
// enough input". A literal spread over pieces fails as a whole: after "ab" and "cx" the rest is
// "abcx". In the "<*." row the first parser has already consumed 'a' when the literal fails, so
// the rest begins at 'b'.
TEST(TextPrims, Literals) {
    check({
        {"string", runner(TI::string(tx("ab\u00e9"))), {"ab\u00e9!"}, Com, R"(Done "!" "ab\233")"},
        {"string empty", runner(TI::string(tx(""))), {""}, Inc, R"(Done "" "")"},
        {"string mismatch", runner(TI::string(tx("abc"))), {"x"}, Inc, R"(Fail "x" [] "string")"},
        {"string prefix, Complete", runner(TI::string(tx("abc"))), {"ab"}, Com, R"(Fail "ab" [] "not enough input")"},
        {"string three pieces", runner(TI::string(tx("abcde"))), {"a", "bc", "def"}, Inc, R"(Done "f" "abcde")"},
        {"string piece mismatch", runner(TI::string(tx("abcde"))), {"ab", "cx"}, Inc, R"(Fail "abcx" [] "string")"},
        {".*>", runner(ZT::stringThen(tx("ab"), TI::anyChar())), {"abc"}, Com, R"(Done "" 'c')"},
        {"<*.", runner(ZT::beforeString(TI::anyChar(), tx("bc"))), {"abx"}, Com, R"(Fail "bx" [] "string")"},
        {"fromString", runner(TI::fromString(U"\u00e9t\u00e9")), {"\u00e9t\u00e9s"}, Com, R"(Done "s" "\233t\233")"},
    });
    // The result type given to the generic fromString picks the literal parser, which is how a
    // plain string can serve as a parser.
    auto lit = Data::String_::fromString<T::Parser<Txt, Txt>>(U"hi");
    EXPECT_EQ(render(runWith(lit, tx("hi!"), Com)), R"(Done "!" "hi")");
}

TEST(TextPrims, RunnersAndBuffer) {
    // Unread input is not an error for parseOnly: the "b" left behind by take 1 does not turn the
    // result into a failure.
    auto ok = TI::parseOnly(T::Parser<Txt, Txt>(TI::take(1)), tx("ab"));
    EXPECT_TRUE(ok.isRight());
    auto f = TI::parseOnly(T::Parser<Txt, Char>(ZT::digit()), tx("x"));
    // A named parser's name is put before the message with a colon; the unnamed satisfy below
    // gives the bare message.
    EXPECT_EQ(u8(f.left()), "digit: Failed reading: satisfy");
    auto g = TI::parseOnly(T::Parser<Txt, Char>(TI::satisfy(&isA)), tx("x"));
    EXPECT_EQ(u8(g.left()), "Failed reading: satisfy");
    // parseWith whose refill ends at once sees the end of the first piece.
    auto w = ZT::parseWith([] { return tx(""); }, T::Parser<Txt, Txt>(TI::takeText()), tx("ab"));
    EXPECT_EQ(render(w), R"(Done "" "ab")");
    // A buffer with no room takes the first piece itself.
    Txt piece = tx("xyz");
    auto b = Z::Text::Buffer::pappend(Z::Text::Buffer::buffer(tx("")), piece);
    // Equal addresses show that the buffer refers to the piece's own bytes and made no copy of
    // them.
    EXPECT_EQ(b.units(), piece.bytes());
    EXPECT_EQ(b.length(), 3);
}

} // namespace textprims_test_cpp

namespace textprims_test_cpp {

// The state counts the characters accepted so far, and an empty optional stops the scan before the
// current character. From 0, two characters pass and the third is left unread.
std::optional<Int> upTo2(Int n, Char) { return n < 2 ? std::optional<Int>(n + 1) : std::nullopt; }
// The comma is refused without being counted, so the final state is the number of characters
// before it.
std::optional<Int> untilComma(Int n, Char c) { return c == U',' ? std::nullopt : std::optional<Int>(n + 1); }

// stringCI compares case-folded text, and folding can change the length: U+00DF folds to "ss", so
// it matches two letters and two letters match it. A lone "s" cannot match it, because that would
// use half a character. The value is the input as typed, not the literal. Unlike string, stringCI
// asks for more before it compares, so "x" against "abc" waits instead of failing.
TEST(TextPrims, CaseInsensitive) {
    // asciiCI folds ASCII letters alone, so U+00C9 does not match U+00E9. It works character by
    // character: on "abx" the first two are consumed, the rest is "x", and the name in the message
    // is the upper-case form of the character that was expected.
    check({
        {"stringCI", runner(TI::stringCI(tx("FooBar"))), {"fOObARx"}, Com, R"(Done "x" "fOObAR")"},
        {"stringCI empty", runner(TI::stringCI(tx(""))), {""}, Com, R"(Done "" "")"},
        {"stringCI sharp s as ss", runner(TI::stringCI(tx("\u00df"))), {"sS!"}, Com, R"(Done "!" "sS")"},
        {"stringCI sharp s as SS", runner(TI::stringCI(tx("a\u00df"))), {"ASS"}, Com, R"(Done "" "ASS")"},
        {"stringCI sharp s itself", runner(TI::stringCI(tx("ss"))), {"\u00dfx"}, Com, R"(Done "x" "\223")"},
        {"stringCI s against sharp s", runner(TI::stringCI(tx("s"))), {"\u00df"}, Inc, R"(Fail "\223" [] "Failed reading: stringCI")"},
        {"stringCI waits", runner(TI::stringCI(tx("abc"))), {"x"}, Inc, "Partial _"},
        {"stringCI waits, ends", runner(TI::stringCI(tx("abc"))), {"x", ""}, Inc, R"(Fail "x" [] "not enough input")"},
        {"stringCI refused", runner(TI::stringCI(tx("abc"))), {"xyzw"}, Com, R"(Fail "xyzw" [] "Failed reading: stringCI")"},
        {"stringCI pieces", runner(TI::stringCI(tx("Hello"))), {"hE", "LLO!"}, Inc, R"(Done "!" "hELLO")"},
        {"asciiCharCI", runner(TI::asciiCharCI(U'a')), {"A"}, Com, R"(Done "" 'A')"},
        {"asciiCharCI refused", runner(TI::asciiCharCI(U'a')), {"b"}, Com, R"(Fail "b" ["'A'"] "Failed reading: satisfy")"},
        {"asciiCharCI digit", runner(TI::asciiCharCI(U'1')), {"x"}, Com, R"(Fail "x" ["'1'"] "Failed reading: satisfy")"},
        {"asciiCharCI at end", runner(TI::asciiCharCI(U'a')), {""}, Com, R"(Fail "" ["'A'"] "not enough input")"},
        {"asciiCI", runner(TI::asciiCI(tx("HELLO"))), {"hello!"}, Com, R"(Done "!" "hello")"},
        {"asciiCI accent exact", runner(TI::asciiCI(tx("\u00e9"))), {"\u00c9"}, Com, R"(Fail "\201" ["'\\233'"] "Failed reading: satisfy")"},
        {"asciiCI fails at x", runner(TI::asciiCI(tx("abc"))), {"abx"}, Com, R"(Fail "x" ["'C'"] "Failed reading: satisfy")"},
        {"asciiCI empty", runner(TI::asciiCI(tx(""))), {"a"}, Com, R"(Done "a" "")"},
        {"asciiCI pieces", runner(TI::asciiCI(tx("abc"))), {"A", "bC!"}, Inc, R"(Done "!" "AbC")"},
        {"asciiCI ends", runner(TI::asciiCI(tx("abc"))), {"A", ""}, Inc, R"(Fail "" ["'B'"] "not enough input")"},
    });
}

// A scan that accepts everything buffered suspends under Incomplete, and an empty piece then ends
// it successfully. State carries over from piece to piece: 'a', U+1F600 and 'c' arrive separately,
// yet the count is 3 and the text is joined. If the first character is refused, the result is the
// empty text with the starting state unchanged.
TEST(TextPrims, Scanners) {
    check({
        {"scan", runner(TI::scan(Int{0}, &upTo2)), {"\u00e9bc"}, Com, R"(Done "c" "\233b")"},
        {"scan refuses first", runner(TI::runScanner(Int{0}, [](Int, Char) { return std::optional<Int>(); })), {"ab"}, Com,
         R"(Done "ab" ("",0))"},
        {"scan nothing, Complete", runner(TI::scan(Int{0}, &upTo2)), {""}, Com, R"(Done "" "")"},
        {"scan nothing, waits", runner(TI::scan(Int{0}, &upTo2)), {""}, Inc, "Partial _"},
        {"scan all, then end", runner(TI::runScanner(Int{0}, &untilComma)), {"ab", ""}, Inc, R"(Done "" ("ab",2))"},
        {"scan three pieces", runner(TI::runScanner(Int{0}, &untilComma)), {"a", "\U0001F600", "c,d"}, Inc,
         R"(Done ",d" ("a\128512c",3))"},
    });
    // The finishing function receives the final state and the list of slices taken from the
    // pieces, and returns a parser. Printing their byte lengths in list order exposes how the list
    // is built, which scan and runScanner hide by joining it.
    auto finish = [](Int n, const TI::PieceList& l) {
        std::string s = std::to_string(n) + ":";
        // The raw pointer only walks the list, which l keeps alive; a null tail ends it.
        for (const TI::Pieces* p = l.get(); p; p = p->tail.get()) s += "[" + std::to_string(p->head.length) + "]";
        return T::pureP<std::string, Txt>(s);
    };
    NoDirect off;
    auto r = runCont(TI::scan_(finish, Int{0}, &untilComma), tx("ab"), T::Incomplete);
    r = feedAll(r, {tx(",z")});
    ASSERT_TRUE(r.isDone());
    // The newest piece comes first: ",z" contributed nothing before its comma, giving [0], and
    // "ab" follows as [2]. A finisher that joins the pieces therefore has to reverse them. The
    // state is 2 because the comma was not counted.
    EXPECT_EQ(std::get<2>(r).value, "2:[0][2]");
    TI::Scan<Int> a = TI::Finished<Int>{1, 2, tx("z")};
    // Finished is the alternative at index 1, and its second field is the count.
    EXPECT_EQ(std::get<1>(a).count, 2);
}

} // namespace textprims_test_cpp
