// The byte-string primitives: single bytes, runs, literals, fixed lengths, the remaining
// input, and the byte sets they test against.
#include "util.hpp"

#include "Data/Zephran/ByteString/FastSet.hpp"
#include "Data/Zephran/ByteString/Internal.hpp"
#include "Data/Zephran/Text/FastSet.hpp"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace byteprims_test_cpp {
using namespace ztest;
namespace B = qz::Data::Zephran::ByteString::Internal;
namespace BF = qz::Data::Zephran::ByteString::FastSet;
namespace TF = qz::Data::Zephran::Text::FastSet;

// Plain functions, passed by address, so the same test can serve as the accept condition of
// satisfy and as the stop condition of takeTill further down.
bool isA(Word8 b) { return b == 'a'; }
bool isDigitB(Word8 b) { return b >= '0' && b <= '9'; }

// A refused byte is never consumed: satisfyWith sees 'a' as 97, finds 97 > 200 false, and the
// leftover is still "ab". On success it returns the mapped value, so 97 * 2 = 194 passes the > 100
// test and 194 comes back, not 97.
TEST(BytePrims, SingleBytes) {
    // Each row holds a name, the parser, the pieces in the order they are fed, the mode and the
    // rendered result. Under Inc an empty first piece makes the parser wait, while an empty later
    // piece means the input has ended; under Com an empty input is already the end. Hence {"", ""}
    // with Inc and {""} with Com give the same failure. The literal "\xff" "a" is split because a
    // hex escape would otherwise swallow the following 'a' as another digit.
    check({
        {"satisfy", runner(B::satisfy(&isA)), {"ab"}, Inc, R"(Done "b" 97)"},
        {"satisfy refused", runner(B::satisfy(&isA)), {"ba"}, Inc, R"(Fail "ba" [] "Failed reading: satisfy")"},
        {"satisfy at end", runner(B::satisfy(&isA)), {""}, Com, R"(Fail "" [] "not enough input")"},
        {"satisfy waits", runner(B::satisfy(&isA)), {"", "az"}, Inc, R"(Done "z" 97)"},
        {"satisfy then end", runner(B::satisfy(&isA)), {"", ""}, Inc, R"(Fail "" [] "not enough input")"},
        {"satisfyWith", runner(B::satisfyWith([](Word8 b) { return Int(b) * 2; }, [](Int v) { return v > 100; })),
         {"ab"}, Com, R"(Done "b" 194)"},
        {"satisfyWith refused", runner(B::satisfyWith([](Word8 b) { return Int(b); }, [](Int v) { return v > 200; })),
         {"ab"}, Com, R"(Fail "ab" [] "Failed reading: satisfyWith")"},
        {"skip", runner(B::skip(&isA)), {"ab"}, Com, R"(Done "b" ())"},
        {"skip refused", runner(B::skip(&isA)), {"b"}, Com, R"(Fail "b" [] "Failed reading: skip")"},
        {"anyWord8", runner(B::anyWord8()), {"\xff" "a"}, Com, R"(Done "a" 255)"},
        {"anyWord8 at end", runner(B::anyWord8()), {""}, Com, R"(Fail "" [] "not enough input")"},
        {"word8", runner(B::word8(65)), {"AB"}, Com, R"(Done "B" 65)"},
        {"word8 refused", runner(B::word8(65)), {"B"}, Inc, R"(Fail "B" ["65"] "Failed reading: satisfy")"},
        {"word8 at end", runner(B::word8(65)), {""}, Com, R"(Fail "" ["65"] "not enough input")"},
        {"word8 after a piece", runner(B::word8(65)), {"", ""}, Inc, R"(Fail "" ["65"] "not enough input")"},
        {"word8 0", runner(B::word8(0)), {"x"}, Com, R"(Fail "x" ["0"] "Failed reading: satisfy")"},
        {"notWord8", runner(B::notWord8(65)), {"BA"}, Com, R"(Done "A" 66)"},
        {"notWord8 refused", runner(B::notWord8(65)), {"A"}, Com, R"(Fail "A" ["not 65"] "Failed reading: satisfy")"},
        {"peekWord8'", runner(B::peekWord8_()), {"xy"}, Com, R"(Done "xy" 120)"},
        {"peekWord8' waits", runner(B::peekWord8_()), {"", "x"}, Inc, R"(Done "x" 120)"},
        {"peekWord8' at end", runner(B::peekWord8_()), {""}, Com, R"(Fail "" [] "not enough input")"},
        {"peekWord8", runner(B::peekWord8()), {"xy"}, Com, R"(Done "xy" (Just 120))"},
        {"peekWord8 at end", runner(B::peekWord8()), {""}, Com, R"(Done "" Nothing)"},
        {"peekWord8 waits, ends", runner(B::peekWord8()), {"", ""}, Inc, R"(Done "" Nothing)"},
        {"peekWord8 waits", runner(B::peekWord8()), {"", "xz"}, Inc, R"(Done "xz" (Just 120))"},
    });
}

TEST(BytePrims, EnsureSuspendedAsksFirst) {
    // The returned bytes stay in the input: ensureSuspended(2) on "abc" plus "d" yields "ab" with
    // all of "abcd" left over. A caller must therefore advance past them itself.
    check({
        // Even with the bytes buffered it asks for a piece: under Complete that fails.
        {"buffered, Complete", runner(B::ensureSuspended(2)), {"abc"}, Com, R"(Fail "abc" [] "not enough input")"},
        {"buffered, piece", runner(B::ensureSuspended(2)), {"abc", "d"}, Inc, R"(Done "abcd" "ab")"},
        {"one byte a piece", runner(B::ensureSuspended(4)), {"ab", "c", "d"}, Inc, R"(Done "abcd" "abcd")"},
        {"ended", runner(B::ensureSuspended(4)), {"ab", "c", ""}, Inc, R"(Fail "abc" [] "not enough input")"},
    });
    // Two Partials for the two missing bytes, then the four.
    auto r = run(T::Parser<BS, BS>(B::ensureSuspended(4)), bs("ab"));
    // The assertion guards the std::get<1> on the next line, which throws if the result holds
    // another alternative.
    ASSERT_TRUE(r.isPartial());
    // This makes three of the four bytes, "abc", so the parser has to suspend again rather than
    // finish or fail.
    r = std::get<1>(r).continuation(bs("c"));
    ASSERT_TRUE(r.isPartial());
    r = std::get<1>(r).continuation(bs("d"));
    EXPECT_EQ(render(r), R"(Done "abcd" "abcd")");
}

TEST(BytePrims, ClassSets) {
    // Bytes in `in` must be members of the class, bytes in `out` must not be. An empty string
    // simply adds no checks.
    struct Row {
        std::u32string cls;
        std::string in, out;
    };
    // In "a-c-e" the first '-' forms the range a to c. The second follows a finished range, so it
    // stands for itself, as does 'e', and 'd' stays outside.
    for (const Row& r : std::vector<Row>{
             {U"a-z", "amz", "AZ`{-"},
             {U"-az", "-az", "bmy"},  // '-' first stands for itself
             {U"az-", "-az", "bmy"},  // and last
             {U"z-a", "", "az-"},     // a reversed range is empty
             {U"a-c-e", "abc-e", "d"},
             {U"\x80-\xff", "\x80\xc4\xff", "\x7f"},
             {U"\u0161", "a", "b"}, // U+0161 stands for its low byte 0x61
             {U"", "", "a\x00"},
         }) {
        // Attaches the class text to any failure in this pass, since the expectations below print
        // only the byte's number.
        SCOPED_TRACE(toUtf8(String(r.cls.begin(), r.cls.end())));
        BF::FastSet s = BF::charClass(r.cls);
        // The cast to Word8 comes first because plain char may be signed: '\xc4' has to be looked
        // up as 196, not as -60.
        for (char c : r.in) EXPECT_TRUE(BF::memberWord8(s, static_cast<Word8>(c))) << int(static_cast<Word8>(c));
        for (char c : r.out) EXPECT_FALSE(BF::memberWord8(s, static_cast<Word8>(c))) << int(static_cast<Word8>(c));
    }
    int n = 0;
    // The range spans 512 characters, and cutting each to its low byte runs through 0x00 to 0xff
    // twice. The set must thus hold all 256 bytes, with the second round of duplicates changing
    // nothing.
    for (int b = 0; b < 256; ++b) n += BF::memberWord8(BF::charClass(U"\u0100-\u02ff"), static_cast<Word8>(b));
    EXPECT_EQ(n, 256);
    // inClass and notInClass return predicates that can be stored and called repeatedly. Comparing
    // both over all 256 byte values checks that they are exact complements.
    auto digits = B::inClass(U"0-9");
    auto other = B::notInClass(U"0-9");
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(digits(static_cast<Word8>(b)), b >= '0' && b <= '9');
        EXPECT_EQ(other(static_cast<Word8>(b)), !(b >= '0' && b <= '9'));
    }
    // Characters: the Latin-1 map and the ranges above it.
    TF::FastSet t = TF::charClass(U"a-c\u00e9\u0400-\u04ff\U0001F600-\U0001F64F\u0300");
    // Takes both ends of each range, since an off-by-one shows there first, plus the single
    // members. U+0300 is written last in the class although it is lower than the ranges before it,
    // so the class text need not be sorted.
    for (Char c : {U'a', U'c', U'\u00e9', U'\u0400', U'\u0450', U'\u04ff', U'\u0300', U'\U0001F600', U'\U0001F64F'}) EXPECT_TRUE(TF::member(c, t)) << int(c);
    // Mostly the nearest neighbours outside: U+03FF and U+0500 around the range U+0400 to U+04FF,
    // and U+0301 just after the lone U+0300. U+10FFFF is the highest code point there is.
    for (Char c : {U'd', U'\u00e8', U'\u03ff', U'\u0500', U'\u0301', U'\U0001F5FF', U'\U0001F650', U'\U0010FFFF'}) EXPECT_FALSE(TF::member(c, t)) << int(c);
    // Here the text is a list of members, so '-' is one of them, next to 'z' and U+20AC, a
    // character above Latin-1.
    TF::FastSet l = TF::fromList(U"-z\u20ac");
    EXPECT_TRUE(TF::member(U'-', l));
    EXPECT_TRUE(TF::member(U'\u20ac', l));
    EXPECT_FALSE(TF::member(U'y', l));
}

// A run that reaches the end of the buffered bytes is not finished under Inc, because the next
// piece may continue it. Only a refused byte or the end of input settles it.
TEST(BytePrims, Runs) {
    // takeWhile accepts an empty run, takeWhile1 does not, and its message tells why: "not enough
    // input" when there was no byte to look at, "Failed reading: takeWhile1" when the first byte
    // was refused. With pieces "1", "23", "x4" the run is joined to "123" and the refused 'x'
    // stays at the head of the leftover.
    check({
        {"takeWhile", runner(B::takeWhile(&isDigitB)), {"12a"}, Inc, R"(Done "a" "12")"},
        {"takeWhile empty run", runner(B::takeWhile(&isDigitB)), {"a"}, Inc, R"(Done "a" "")"},
        {"takeWhile at end, Complete", runner(B::takeWhile(&isDigitB)), {""}, Com, R"(Done "" "")"},
        {"takeWhile to end, Complete", runner(B::takeWhile(&isDigitB)), {"12"}, Com, R"(Done "" "12")"},
        {"takeWhile waits at end", runner(B::takeWhile(&isDigitB)), {""}, Inc, "Partial _"},
        {"takeWhile, then end", runner(B::takeWhile(&isDigitB)), {"12", ""}, Inc, R"(Done "" "12")"},
        {"takeWhile over pieces", runner(B::takeWhile(&isDigitB)), {"1", "2a"}, Inc, R"(Done "a" "12")"},
        {"takeWhile, three pieces", runner(B::takeWhile(&isDigitB)), {"1", "23", "x4"}, Inc, R"(Done "x4" "123")"},
        {"takeWhile, empty middle", runner(B::takeWhile(&isDigitB)), {"", "12", "3", ""}, Inc, R"(Done "" "123")"},
        {"takeWhile class", runner(B::takeWhile(B::inClass(U"0-9"))), {"0123456789012345678x"}, Com,
         R"(Done "x" "0123456789012345678")"},
        {"takeTill", runner(B::takeTill(&isA)), {"xya"}, Com, R"(Done "a" "xy")"},
        {"takeTill at once", runner(B::takeTill(&isA)), {"ax"}, Com, R"(Done "ax" "")"},
        {"takeTill pieces", runner(B::takeTill(B::inClass(U"a"))), {"x", "y", "za"}, Inc, R"(Done "a" "xyz")"},
        {"skipWhile", runner(B::skipWhile(&isDigitB)), {"12", "3a"}, Inc, R"(Done "a" ())"},
        {"skipWhile, end", runner(B::skipWhile(&isDigitB)), {"12", "3", ""}, Inc, R"(Done "" ())"},
        {"takeWhile1", runner(B::takeWhile1(&isDigitB)), {"12a"}, Inc, R"(Done "a" "12")"},
        {"takeWhile1 refused", runner(B::takeWhile1(&isDigitB)), {"a1"}, Inc, R"(Fail "a1" [] "Failed reading: takeWhile1")"},
        {"takeWhile1 at end", runner(B::takeWhile1(&isDigitB)), {""}, Com, R"(Fail "" [] "not enough input")"},
        {"takeWhile1 waits, ends", runner(B::takeWhile1(&isDigitB)), {"", ""}, Inc, R"(Fail "" [] "not enough input")"},
        {"takeWhile1 waits, refused", runner(B::takeWhile1(&isDigitB)), {"", "a"}, Inc, R"(Fail "a" [] "Failed reading: takeWhile1")"},
        {"takeWhile1 fills, Complete", runner(B::takeWhile1(&isDigitB)), {"12"}, Com, R"(Done "" "12")"},
        {"takeWhile1 fills, waits", runner(B::takeWhile1(&isDigitB)), {"12"}, Inc, "Partial _"},
        {"takeWhile1 over pieces", runner(B::takeWhile1(&isDigitB)), {"", "1", "2", ""}, Inc, R"(Done "" "12")"},
    });
}

TEST(BytePrims, CallerTestSeesEachByteOnce) {
    // A counting test: called once per byte examined, in order, never past the byte that
    // ended the run, whole or in pieces.
    std::string seen;
    // The test captures `seen` by reference, so copies of the parser all append to the same
    // string, and `seen` has to outlive every run of it.
    auto p = B::takeWhile([&seen](Word8 b) {
        seen += static_cast<char>(b);
        return b != ';';
    });
    // The ';' is in the log because it must be examined to end the run. The digits after it must
    // not be, so a parser that tests bytes ahead of the stopping point would fail here.
    auto whole = Z::Internal::parseOnlyChunk(T::Parser<BS, BS>(p), bs("abcdefghijklmnopqrstuvwxyz;0123456789"));
    EXPECT_EQ(seen, "abcdefghijklmnopqrstuvwxyz;");
    // Clears the log between the two runs; otherwise the second comparison would also see the
    // bytes of the first.
    seen.clear();
    // A named object, so it lives until the test ends and covers both calls below; an unnamed
    // temporary would be destroyed at the end of this statement.
    NoDirect off;
    auto r = runCont(T::Parser<BS, BS>(p), bs("ab"), T::Incomplete);
    // The run resumes twice, with "c" and then with "d;e". The ';' is tested but not consumed,
    // which leaves ";e".
    r = feedAll(r, {bs("c"), bs("d;e")});
    EXPECT_EQ(render(r), R"(Done ";e" "abcd")");
    // Each of the five bytes appears once, so a resumption goes on from where the last piece
    // stopped instead of testing "ab" again, and 'e' is never tested.
    EXPECT_EQ(seen, "abcd;");
}

// A literal fails as soon as a byte differs, even when more input could follow. It waits, or
// reports "not enough input", only while everything seen so far is a proper prefix of the literal.
TEST(BytePrims, Literals) {
    // A failure gives back every piece fed so far: "abc" then "dxx" against "abcdef" leaves
    // "abcdxx". stringCI returns the input's own spelling, "hELLO" and not "Hello", and folds only
    // ASCII letters, so 0xc4 does not match 0xe4, shown as \228. For endOfLine a lone "\r" is a
    // prefix of CRLF, so it waits under Inc and runs out of input under Com.
    check({
        {"string", runner(B::string(bs("abc"))), {"abcd"}, Inc, R"(Done "d" "abc")"},
        {"string empty", runner(B::string(bs(""))), {""}, Inc, R"(Done "" "")"},
        {"string mismatch, no wait", runner(B::string(bs("abc"))), {"abx"}, Inc, R"(Fail "abx" [] "string")"},
        {"string short prefix mismatch", runner(B::string(bs("abc"))), {"x"}, Inc, R"(Fail "x" [] "string")"},
        {"string short, Complete", runner(B::string(bs("abc"))), {"ab"}, Com, R"(Fail "ab" [] "not enough input")"},
        {"string piece mismatch", runner(B::string(bs("abcdef"))), {"abc", "dxx"}, Inc, R"(Fail "abcdxx" [] "string")"},
        {"string over pieces", runner(B::string(bs("abcdef"))), {"abc", "de", "fgh"}, Inc, R"(Done "gh" "abcdef")"},
        {"string, input ends", runner(B::string(bs("abcdef"))), {"abc", "de", ""}, Inc, R"(Fail "abcde" [] "not enough input")"},
        {"string from nothing", runner(B::string(bs("ab"))), {"", "a", "b"}, Inc, R"(Done "" "ab")"},
        {"stringCI", runner(B::stringCI(bs("Hello"))), {"hELLO!"}, Com, R"(Done "!" "hELLO")"},
        {"stringCI not Latin-1", runner(B::stringCI(bs("\xc4"))), {"\xe4"}, Com, R"(Fail "\228" [] "string")"},
        {"stringCI pieces", runner(B::stringCI(bs("Hello"))), {"h", "El", "Lo "}, Inc, R"(Done " " "hElLo")"},
        {"stringCI piece mismatch", runner(B::stringCI(bs("Hello"))), {"he", "lp"}, Inc, R"(Fail "help" [] "string")"},
        {"endOfLine LF", runner(B::endOfLine()), {"\nx"}, Com, R"(Done "x" ())"},
        {"endOfLine CRLF", runner(B::endOfLine()), {"\r\nx"}, Com, R"(Done "x" ())"},
        {"endOfLine CR at end", runner(B::endOfLine()), {"\r"}, Com, R"(Fail "\r" [] "not enough input")"},
        {"endOfLine CR x", runner(B::endOfLine()), {"\rx"}, Com, R"(Fail "\rx" [] "string")"},
        {"endOfLine x", runner(B::endOfLine()), {"x"}, Inc, R"(Fail "x" [] "string")"},
        {"endOfLine waits, ends", runner(B::endOfLine()), {"", ""}, Inc, R"(Fail "" [] "not enough input")"},
        {"endOfLine waits", runner(B::endOfLine()), {"", "\r", "\n"}, Inc, R"(Done "" ())"},
        {"endOfLine CR, then LF", runner(B::endOfLine()), {"\r", "\nx"}, Inc, R"(Done "x" ())"},
        {"endOfLine CR, then x", runner(B::endOfLine()), {"\r", "x"}, Inc, R"(Fail "\rx" [] "string")"},
        {"endOfLine nothing, Complete", runner(B::endOfLine()), {""}, Com, R"(Fail "" [] "not enough input")"},
    });
    // The two ends of A to Z, each moved up by 0x20.
    EXPECT_EQ(B::toLower(0x41), 0x61);
    EXPECT_EQ(B::toLower(0x5A), 0x7A);
    // 0x40 and 0x5B lie directly outside A to Z and 0x61 is already lower case. 0xC4 is a letter
    // in Latin-1 but must stay as it is, which agrees with the stringCI row above.
    for (Word8 b : {0x40, 0x5B, 0x61, 0xC4, 0x00, 0xFF}) EXPECT_EQ(B::toLower(b), b);
}

TEST(BytePrims, FixedLengths) {
    // The largest count there is. After one consumed byte, position 1 plus this count no longer
    // fits in Int, so a length check has to compare the count with the bytes that remain.
    constexpr Int huge = std::numeric_limits<Int>::max();
    // A zero or negative count succeeds at once with an empty result, without waiting even on
    // empty input. For storable the expected value depends on the byte order of the machine: bytes
    // 01 02 read as 0x0201 = 513 on little-endian and 0x0102 = 258 on big-endian.
    check({
        {"take", runner(B::take(2)), {"abc"}, Inc, R"(Done "c" "ab")"},
        {"take 0", runner(B::take(0)), {""}, Inc, R"(Done "" "")"},
        {"take negative", runner(B::take(-5)), {"a"}, Inc, R"(Done "a" "")"},
        {"take short, Complete", runner(B::take(3)), {"ab"}, Com, R"(Fail "ab" [] "not enough input")"},
        {"take over pieces", runner(B::take(3)), {"a", "b", "cd"}, Inc, R"(Done "d" "abc")"},
        // A count that wraps a sum with the position must not pass the check.
        {"take huge", runner(B::take(huge)), {"abc"}, Com, R"(Fail "abc" [] "not enough input")"},
        {"take huge after a byte", runner(T::thenP(B::anyWord8(), B::take(huge))), {"abc"}, Com, R"(Fail "bc" [] "not enough input")"},
        {"take huge, fed", runner(B::take(huge)), {"a", "b", ""}, Inc, R"(Fail "ab" [] "not enough input")"},
        {"storable", runner(B::storable<std::uint16_t>()), {"\x01\x02z"}, Com,
         std::endian::native == std::endian::little ? R"(Done "z" 513)" : R"(Done "z" 258)"},
        {"storable short", runner(B::storable<std::uint32_t>()), {"\x01\x02"}, Com, R"(Fail "\SOH\STX" [] "not enough input")"},
    });
    // Unaligned: the value is read where it lies.
    auto r = Z::Internal::parseOnlyChunk(T::Parser<BS, std::uint32_t>(T::thenP(B::anyWord8(), B::storable<std::uint32_t>())), bs("x\x04\x03\x02\x01"));
    // Stops the test on a failed parse, so that right() is read only when there is a value.
    ASSERT_TRUE(r.isRight());
    // anyWord8 takes the 'x', so the four bytes start at offset 1: 04 03 02 01 is 0x01020304 with
    // the low byte first.
    EXPECT_EQ(r.right(), std::endian::native == std::endian::little ? 0x01020304u : 0x04030201u);
    // A large take fed one byte at a time stays linear: each piece is one check.
    auto t = run(T::Parser<BS, BS>(B::take(200000)), bs(""));
    // Copying all earlier bytes for each new piece would add up to about 200000 * 200000 / 2, or
    // 20 billion byte copies, which would show as a very slow test.
    for (int i = 0; i < 200000; ++i) {
        // Checked before every feed: finishing early, or failing, would leave no continuation to
        // call.
        ASSERT_TRUE(t.isPartial());
        // The call returns before the assignment replaces `t`, so the old continuation stays alive
        // while it runs.
        t = std::get<1>(t).continuation(bs("x"));
    }
    // The last byte alone must complete the take; no further piece or end of input is fed.
    ASSERT_TRUE(t.isDone());
    EXPECT_EQ(std::get<2>(t).value.size(), 200000u);
}

// takeByteString can finish only when the input ends, so under Inc it keeps waiting after every
// non-empty piece.
TEST(BytePrims, WholeInput) {
    // getChunk shows the remaining input without consuming it, so "abc" is both the value and the
    // leftover, and Nothing marks the end. match pairs the bytes its parser consumed with that
    // parser's value: "ab" followed by take(1) gives ("abc","c"), even with a piece border after
    // the 'a'. When the inner parser fails, its failure comes out unchanged.
    check({
        {"takeByteString", runner(B::takeByteString()), {"abc", "de", ""}, Inc, R"(Done "" "abcde")"},
        {"takeByteString waits", runner(B::takeByteString()), {"abc", "de"}, Inc, "Partial _"},
        {"takeByteString Complete", runner(B::takeByteString()), {"abc"}, Com, R"(Done "" "abc")"},
        {"takeByteString empty", runner(B::takeByteString()), {""}, Com, R"(Done "" "")"},
        {"getChunk", runner(B::getChunk()), {"abc"}, Com, R"(Done "abc" (Just "abc"))"},
        {"getChunk at end", runner(B::getChunk()), {""}, Com, R"(Done "" Nothing)"},
        {"getChunk waits", runner(B::getChunk()), {"", "de"}, Inc, R"(Done "de" (Just "de"))"},
        {"getChunk waits, ends", runner(B::getChunk()), {"", ""}, Inc, R"(Done "" Nothing)"},
        {"getChunk after a byte", runner(T::thenP(B::anyWord8(), B::getChunk())), {"a", "de"}, Inc, R"(Done "de" (Just "de"))"},
        {"match", runner(B::match(T::thenP(B::string(bs("ab")), B::take(1)))), {"a", "bcd"}, Inc, R"(Done "d" ("abc","c"))"},
        {"match fails through", runner(B::match(B::string(bs("ab")))), {"ax"}, Com, R"(Fail "ax" [] "string")"},
        {"lazy", runner(B::takeLazyByteString()), {"ab", "c", ""}, Inc, R"(Done "" "abc")"},
    });
    EXPECT_EQ(u8(B::parseOnly(T::Parser<BS, BS>(B::takeByteString()), bs("abc")).right() == bs("abc") ? U"ok" : U"no"), "ok");
    // Labels nest outermost first: `b` wraps `a`, which wraps the label "65" that word8 sets
    // itself, giving "b > a > 65" before the message.
    auto f = B::parseOnly(T::Parser<BS, Word8>(Z::Combinator::label(Z::Combinator::label(T::Parser<BS, Word8>(B::word8(65)), U"a"), U"b")), bs("x"));
    ASSERT_TRUE(f.isLeft());
    EXPECT_EQ(u8(f.left()), "b > a > 65: Failed reading: satisfy");
    // With no label around it the message stands alone, without a context prefix or colon.
    auto g = B::parseOnly(T::Parser<BS, Word8>(B::anyWord8()), bs(""));
    EXPECT_EQ(u8(g.left()), "not enough input");
}

// A continuation is a reusable value: each call starts from the same suspended state, and neither
// the order nor the number of calls may affect another call's result.
TEST(BytePrims, SlicesSurviveAppendsAndTwoResumptions) {
    auto r = run(T::Parser<BS, BS>(B::takeWhile(&isDigitB)), bs("12"));
    ASSERT_TRUE(r.isPartial());
    // Copied out of the result so that it can be called several times below.
    auto k = std::get<1>(r).continuation;
    auto a = k(bs("34x"));
    // Resumes from the same "12" a second time. If the first resumption had extended shared bytes
    // in a way visible here, the result would not be "129".
    auto b = k(bs("9y"));
    // Rendered only after the second resumption, so it also shows that appending "9y" did not
    // overwrite the "34" that `a` refers to.
    EXPECT_EQ(render(a), R"(Done "x" "1234")");
    EXPECT_EQ(render(b), R"(Done "y" "129")");
    EXPECT_EQ(render(k(bs(""))), R"(Done "" "12")");
}

} // namespace byteprims_test_cpp

namespace byteprims_test_cpp {

// The state counts accepted bytes: 0, 1 and 2 each accept one, and at 3 nullopt refuses the byte.
// On "abcd" this takes "abc" and leaves "d".
std::optional<Int> countTo3(Int n, Word8) { return n < 3 ? std::optional<Int>(n + 1) : std::nullopt; }
// 10 is the newline byte. The refused newline is not counted, so the final state equals the length
// of the run.
std::optional<Int> untilNewline(Int n, Word8 b) { return b == 10 ? std::nullopt : std::optional<Int>(n + 1); }
std::optional<Int> stopAtOnce(Int, Word8) { return std::nullopt; }
std::optional<Int> never(Int n, Word8) { return n + 1; }
// For takeWhileIncluding this is the condition to go on; the first byte that fails it is still
// taken, unlike with takeWhile.
bool notNewline(Word8 b) { return b != 10; }

// scan returns only the bytes, runScanner the bytes together with the final state, and the state
// is carried across pieces: "a" then "bc\nx" still counts 3.
TEST(BytePrims, Scanners) {
    // On empty input under Inc scan waits even with a step that would refuse any byte, since there
    // is no byte yet to offer it. takeWhileIncluding fails if the input ends before a stopping
    // byte, and then leaves nothing over rather than giving back "ab". Its message names
    // takeWhileIncAcc once at least one further non-empty piece has been taken in.
    check({
        {"scan", runner(B::scan(Int{0}, &countTo3)), {"abcd"}, Com, R"(Done "d" "abc")"},
        {"scan stops at once", runner(B::scan(Int{0}, &stopAtOnce)), {"ab"}, Inc, R"(Done "ab" "")"},
        {"scan waits at end", runner(B::scan(Int{0}, &stopAtOnce)), {""}, Inc, "Partial _"},
        {"scan never stops", runner(B::scan(Int{0}, &never)), {"ab", "c", "", }, Inc, R"(Done "" "abc")"},
        {"scan over pieces", runner(B::scan(Int{0}, &countTo3)), {"a", "b", "cd"}, Inc, R"(Done "d" "abc")"},
        {"runScanner", runner(B::runScanner(Int{0}, &untilNewline)), {"abc\n"}, Com, R"(Done "\n" ("abc",3))"},
        {"runScanner pieces", runner(B::runScanner(Int{0}, &untilNewline)), {"a", "bc\nx"}, Inc, R"(Done "\nx" ("abc",3))"},
        {"takeWhileIncluding", runner(B::takeWhileIncluding(&notNewline)), {"ab\nc"}, Com, R"(Done "c" "ab\n")"},
        {"takeWhileIncluding at end", runner(B::takeWhileIncluding(&notNewline)), {"ab"}, Com,
         R"(Fail "" [] "Failed reading: takeWhileIncluding reached end of input")"},
        {"takeWhileIncluding, empty piece", runner(B::takeWhileIncluding(&notNewline)), {"ab", ""}, Inc,
         R"(Fail "" [] "Failed reading: takeWhileIncluding reached end of input")"},
        {"takeWhileIncluding pieces", runner(B::takeWhileIncluding(&notNewline)), {"ab", "c", "d\ne"}, Inc, R"(Done "e" "abcd\n")"},
        {"takeWhileIncAcc", runner(B::takeWhileIncluding(&notNewline)), {"ab", "c", ""}, Inc,
         R"(Fail "" [] "Failed reading: takeWhileIncAcc reached end of input")"},
    });
    // scan_ hands on the pieces newest first, with an empty one for a pass that accepted
    // nothing of a new piece.
    auto joined = [](Int n, const B::PieceList& l) {
        // Writes the final state, a colon, then each piece in brackets in list order, so that the
        // order and the empty pieces can be seen in one string.
        std::string s = std::to_string(n) + ":";
        // Walks the list by raw pointer without taking ownership; `l` keeps the nodes alive for
        // the length of the call.
        for (const B::Pieces* p = l.get(); p; p = p->tail.get()) s += "[" + p->head.toStdString() + "]";
        return T::pureP<std::string, BS>(s);
    };
    NoDirect off;
    auto r = runCont(B::scan_(joined, Int{0}, &untilNewline), bs("ab"), T::Incomplete);
    // "c" raises the count from 2 to 3. The piece "\nz" is refused at its first byte, which adds
    // an empty piece at the front of the list and leaves the count at 3.
    r = feedAll(r, {bs("c"), bs("\nz")});
    ASSERT_TRUE(r.isDone());
    EXPECT_EQ(std::get<2>(r).value, "3:[][c][ab]");
    EXPECT_EQ(std::get<2>(r).leftover, bs("\nz"));
}

} // namespace byteprims_test_cpp

namespace byteprims_test_cpp {

// The scan pass's type shows as the runtime shows it and is named where its users look it up.
TEST(BytePrims, ScanPassTypeRep) {
    namespace Ty = qz::Data::Typeable;
    // The reference is kept because the checks below use it again, for its constructor and for the
    // comparison with another argument type.
    const Ty::SomeTypeRep& r = Ty::someTypeRep<B::T<Int>>();
    EXPECT_EQ(toUtf8(Ty::showTypeRep(r)), "T Int");
    // std::optional appears as Maybe, and an applied type used as an argument is put in
    // parentheses.
    EXPECT_EQ(toUtf8(Ty::showTypeRep(Ty::someTypeRep<B::T<std::optional<Int>>>())), "T (Maybe Int)");
    // Built with no arguments, the constructor still expects one type, hence the arrow in its
    // kind.
    EXPECT_EQ(toUtf8(Ty::showTypeRep(Ty::typeRepKind(Ty::mkTrCon(B::tTyCon(), {})))), "Type -> Type");
    Ty::TyCon c = Ty::typeRepTyCon(r);
    // The expected name includes the version number, so this line has to change whenever the
    // library's reported package version does.
    EXPECT_EQ(toUtf8(Ty::tyConPackage(c)), "zephran-0.14.4");
    EXPECT_EQ(toUtf8(Ty::tyConModule(c)), "Data.Zephran.ByteString.Internal");
    EXPECT_EQ(toUtf8(Ty::tyConName(c)), "T");
    EXPECT_EQ(Ty::tyConKindArgs(c), 0);
    // The constructor is the same in both, so only the argument, Int against Word8, keeps the two
    // representations apart.
    EXPECT_FALSE(r == Ty::someTypeRep<B::T<Word8>>());
}

} // namespace byteprims_test_cpp

// A record whose read notes the address it was given.
struct Where {
    std::uint32_t v;
    // Points into the parsed input without owning it, so it is meaningful only while that buffer
    // lives.
    const void* at;
};
// Sits outside the test namespace because a specialization must be declared in a namespace that
// encloses its template, and comes before the test that instantiates storable with this type.
template <>
struct qz::Foreign::Storable::StorableInstance<Where> : qz::Foreign::Storable::StorableDefaults<Where> {
    // The width of the record in the input, not sizeof(Where), which is larger because of the
    // pointer member.
    static qz::Int sizeOf() { return 4; }
    static qz::Int alignment() { return 4; }
    // Element i starts 4 * i bytes after p, and that address is recorded before the value is read
    // from it.
    static Where peekElemOff(const void* p, qz::Int i) {
        Where w{0, static_cast<const char*>(p) + 4 * i};
        // Copies byte by byte in effect, because the address may be unaligned and reading it
        // through a uint32_t pointer would then be undefined.
        std::memcpy(&w.v, w.at, 4);
        return w;
    }
    // Does nothing, as the test only reads this type.
    static void pokeElemOff(void*, qz::Int, const Where&) {}
};

namespace byteprims_test_cpp {

// storable reads the bytes at their place in the input: no copy, whatever the alignment.
TEST(BytePrims, StorableReadsInPlace) {
    // Held in a named variable so that its bytes stay alive and in place until the address
    // comparison at the end.
    const BS in = bs("xxxABCDyy");
    auto r = Z::Internal::parseOnlyChunk(T::Parser<BS, Where>(T::thenP(B::take(3), B::storable<Where>())), in);
    ASSERT_TRUE(r.isRight());
    // take(3) moves past "xxx", so the read has to happen at offset 3. If the four bytes had first
    // been copied to an aligned buffer, the recorded address would differ.
    EXPECT_EQ(r.right().at, static_cast<const void*>(in.data() + 3));
}

} // namespace byteprims_test_cpp
