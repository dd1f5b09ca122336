/*
 * Pins down the exact text that showing a value produces, from integers and escaped strings to
 * floating-point numbers, containers, records and a user-defined type. Cases that depend on the
 * surrounding precedence go through showAt; the rest call show or one of the appending building
 * blocks directly. Those building blocks add to the string they are given, so a test that reuses
 * one clears it between checks. The instance for Iter must stand outside the test namespace and
 * ahead of its test, so the namespace is closed and opened again.
 */
#include "qz/Show.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace show_test_cpp {

using namespace qz;

namespace {

// Precedence d describes the context of the value: 0 is the outermost one and 11 that of a
// constructor's argument, as in Just (-3). showsPrec appends, so out has to start empty.
template <class T>
String showAt(Int d, const T& x) {
    String out;
    showsPrec(d, x, out);
    return out;
}

struct IntCase {
    Int d;
    Int64 x;
    const char32_t* text;
};

} // namespace

// A leading minus binds like an operator of precedence 6, so -5 stays bare at 6 and becomes (-5)
// at 7. The magnitude of the smallest Int64 does not fit the type, so negating it before printing
// would overflow.
TEST(Show, SignedIntegersParenthesiseNegativesAbovePrecedenceSix) {
    const IntCase cases[] = {
        {0, 0, U"0"},
        {11, 42, U"42"},
        {0, -5, U"-5"},
        {6, -5, U"-5"},
        {7, -5, U"(-5)"},
        {11, -5, U"(-5)"},
        {0, std::numeric_limits<Int64>::min(), U"-9223372036854775808"},
        {11, std::numeric_limits<Int64>::min(), U"(-9223372036854775808)"},
        {0, std::numeric_limits<Int64>::max(), U"9223372036854775807"},
    };
    for (const auto& c : cases) EXPECT_EQ(showAt(c.d, c.x), c.text) << c.x << " at " << c.d;
}

TEST(Show, EveryFixedWidthType) {
    EXPECT_EQ(showAt(11, Int8{-128}), U"(-128)");
    EXPECT_EQ(showAt(0, Int8{127}), U"127");
    EXPECT_EQ(showAt(7, Int16{-32768}), U"(-32768)");
    EXPECT_EQ(showAt(0, Int32{-2147483647 - 1}), U"-2147483648");
    EXPECT_EQ(showAt(11, Word8{255}), U"255");
    EXPECT_EQ(showAt(11, Word16{65535}), U"65535");
    EXPECT_EQ(showAt(11, Word32{4294967295u}), U"4294967295");
    EXPECT_EQ(showAt(11, std::numeric_limits<Word64>::max()), U"18446744073709551615");
    EXPECT_EQ(show(Word{0}), U"0");
}

TEST(Show, NullaryValues) {
    EXPECT_EQ(show(true), U"True");
    EXPECT_EQ(showAt(11, false), U"False");
    EXPECT_EQ(show(unit), U"()");
    EXPECT_EQ(show(LT), U"LT");
    EXPECT_EQ(show(EQ), U"EQ");
    EXPECT_EQ(showAt(11, GT), U"GT");
}

// A character literal escapes the single quote and leaves the double quote bare, the reverse of a
// string literal. From 0x80 on the code point appears in decimal: 0xE9 is 14 * 16 + 9, hence 233.
TEST(Show, CharacterLiterals) {
    const std::pair<Char, const char32_t*> cases[] = {
        {U'a', U"'a'"},         {U'\'', U"'\\''"},     {U'"', U"'\"'"},        {U'\\', U"'\\\\'"},
        {U' ', U"' '"},         {U'\n', U"'\\n'"},     {U'\t', U"'\\t'"},      {U'\a', U"'\\a'"},
        {U'\b', U"'\\b'"},      {U'\f', U"'\\f'"},     {U'\r', U"'\\r'"},      {U'\v', U"'\\v'"},
        {0, U"'\\NUL'"},        {1, U"'\\SOH'"},       {0x0E, U"'\\SO'"},      {0x1B, U"'\\ESC'"},
        {0x1F, U"'\\US'"},      {0x7E, U"'~'"},        {0x7F, U"'\\DEL'"},     {0x80, U"'\\128'"},
        {0xE9, U"'\\233'"},     {0x4D2, U"'\\1234'"},  {0x10FFFF, U"'\\1114111'"},
    };
    for (const auto& [c, text] : cases) EXPECT_EQ(showAt(11, c), text) << static_cast<Word>(c);
}

// An escape must not absorb the character after it. Code point 1234 followed by 5 would read back
// as 12345, so the empty escape \& is put between them. Some source literals are split in two for
// the same reason: C++ would read \x7F1 as one hexadecimal escape.
TEST(Show, StringLiterals) {
    const std::pair<const char32_t*, const char32_t*> cases[] = {
        {U"", U"\"\""},
        {U"abc", U"\"abc\""},
        {U"\u04D2" U"5", U"\"\\1234\\&5\""},   // a numeric escape followed by a digit
        {U"\u04D2" U"a", U"\"\\1234a\""},      // ... by anything else
        {U"\u04D2", U"\"\\1234\""},            // ... at the end
        {U"\x01", U"\"\\SOH\""},
        {U"\x0E" U"H", U"\"\\SO\\&H\""},       // "\SO" followed by 'H' would read as "\SOH"
        {U"\x0E" U"h", U"\"\\SO" U"h\""},
        {U"\x0E", U"\"\\SO\""},
        {U"\x7F" U"1", U"\"\\DEL1\""},         // mnemonic escapes need no separator
        {U"\x01" U"2", U"\"\\SOH2\""},
        {U"\"", U"\"\\\"\""},
        {U"'", U"\"'\""},
        {U"a\\b", U"\"a\\\\b\""},
        {U"\xE9t\xE9", U"\"\\233t\\233\""},
        {U"\xE9" U"9\xE9", U"\"\\233\\&9\\233\""},
        {U"tab\there\n", U"\"tab\\there\\n\""},
    };
    for (const auto& [s, text] : cases) EXPECT_EQ(show(String(s)), text);
}

// showLitChar cannot know which quotes will surround its output and leaves both kinds bare;
// showLitString escapes the double quote and, seeing neighbouring characters, also separates \SO
// from H.
TEST(Show, LitCharAndLitStringBuildingBlocks) {
    String out;
    showLitChar(0x4D2, out);
    showLitChar(U'\'', out);
    showLitChar(U'"', out);
    EXPECT_EQ(out, U"\\1234'\"");
    out.clear();
    showLitString(U"\"'\x0E" U"H", out);
    EXPECT_EQ(out, U"\\\"'\\SO\\&H");
}

// The text is cut after a newline when more text follows. A cut piece ends in a backslash and the
// next begins with one, forming a gap inside the literal. A newline at the very end makes no
// further piece, so a\n gives one line and \n\n gives two.
TEST(Show, MultiLineStringsBreakAfterNewlines) {
    using Lines = std::vector<String>;
    EXPECT_EQ(showMultiLineString(U""), Lines{U"\"\""});
    EXPECT_EQ(showMultiLineString(U"ab"), Lines{U"\"ab\""});
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // macro argument separator.
    EXPECT_EQ(showMultiLineString(U"one\ntwo"), (Lines{U"\"one\\n\\", U"\\two\""}));
    EXPECT_EQ(showMultiLineString(U"a\n"), Lines{U"\"a\\n\""});
    EXPECT_EQ(showMultiLineString(U"\n\n"), (Lines{U"\"\\n\\", U"\\\\n\""}));
    EXPECT_EQ(showMultiLineString(U"\x0E" U"H\tq"), Lines{U"\"\\SO\\&H\\tq\""});
}

TEST(Show, BuildingBlocksAppend) {
    String out = U">";
    showString(U"ab", out);
    showChar(U'c', out);
    showSpace(out);
    showCommaSpace(out);
    showParen(true, [](String& o) { o += U"x"; }, out);
    showParen(false, [](String& o) { o += U"y"; }, out);
    EXPECT_EQ(out, U">abc , (x)y");
    out.clear();
    showListWith([](int x, String& o) { o += String(static_cast<std::size_t>(x), U'*'); }, std::vector<int>{1, 0, 2}, out);
    EXPECT_EQ(out, U"[*,,**]");
    out.clear();
    // The callback receives the precedence for the argument, high enough here to put -1 in
    // parentheses. The outer pair comes from the 11 passed in; at 10, as in the next check, the
    // application stays bare.
    showsUnaryWith([](Int d, Int x, String& o) { showsPrec(d, x, o); }, U"fromList", 11, Int{-1}, out);
    EXPECT_EQ(out, U"(fromList (-1))");
    out.clear();
    showsUnaryWith([](Int d, Int x, String& o) { showsPrec(d, x, o); }, U"f", 10, Int{2}, out);
    EXPECT_EQ(out, U"f 2");
}

namespace {
struct DoubleCase {
    Int d;
    Double x;
    const char32_t* text;
};
} // namespace

// Plain notation covers zero and magnitudes from 0.1 up to but not including 10^7; other finite
// values get one digit before the point and an exponent. So 9999999.0 is plain and 1.0e7 is not.
TEST(Show, DoublesShortestRoundTripForm) {
    const Double inf = std::numeric_limits<Double>::infinity();
    // 1.0e23 lies exactly halfway between two doubles. The edge of the rounding interval is
    // excluded, so 9.999999999999999e22 is shown. Negative zero keeps its sign and is
    // parenthesised like other negatives, whereas NaN shows neither sign nor parentheses.
    const DoubleCase cases[] = {
        {0, 0.1, U"0.1"},
        {0, 0.01, U"1.0e-2"},
        {0, 1.0e7, U"1.0e7"},
        {0, 9999999.0, U"9999999.0"},
        {0, 1234567.0, U"1234567.0"},
        {0, 12345678.9, U"1.23456789e7"},
        {0, 123456.789, U"123456.789"},
        {0, 1.0, U"1.0"},
        {0, 100.0, U"100.0"},
        {0, 0.0, U"0.0"},
        {0, -0.0, U"-0.0"},
        {7, -0.0, U"(-0.0)"},
        {0, 0.1 + 0.2, U"0.30000000000000004"},
        {0, 1.0 / 3.0, U"0.3333333333333333"},
        {0, 0.09999999, U"9.999999e-2"},
        {0, 1.0e22, U"1.0e22"},
        {0, 1.0e23, U"9.999999999999999e22"},
        {0, 5.0e-324, U"5.0e-324"},
        {0, 2.2250738585072014e-308, U"2.2250738585072014e-308"},
        {0, 1.7976931348623157e308, U"1.7976931348623157e308"},
        {0, 9007199254740992.0, U"9.007199254740992e15"},
        {0, -1.5, U"-1.5"},
        {6, -1.5, U"-1.5"},
        {7, -1.5, U"(-1.5)"},
        {11, 1.5, U"1.5"},
        {11, -2.0e-5, U"(-2.0e-5)"},
        {0, inf, U"Infinity"},
        {0, -inf, U"-Infinity"},
        {11, -inf, U"(-Infinity)"},
        {11, std::numeric_limits<Double>::quiet_NaN(), U"NaN"},
        {11, -std::numeric_limits<Double>::quiet_NaN(), U"NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(showAt(c.d, c.x), c.text) << c.x << " at " << c.d;
}

// The digits must be the shortest that identify the Float itself. Widening 0.1f to Double first
// would show 0.10000000149011612.
TEST(Show, FloatsUseTheirOwnShortestDigits) {
    const std::pair<Float, const char32_t*> cases[] = {
        {0.1f, U"0.1"},
        {0.01f, U"1.0e-2"},
        {1.0f, U"1.0"},
        {16777216.0f, U"1.6777216e7"},
        {3.4028235e38f, U"3.4028235e38"},
        {1.0e-45f, U"1.0e-45"},
        {-0.3f, U"-0.3"},
        {std::numeric_limits<Float>::infinity(), U"Infinity"},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(show(x), text) << x;
    EXPECT_EQ(showAt(7, -0.5f), U"(-0.5)");
}

// Digits d with exponent e mean 0.d * 10^e. So 123.456 is 0.123456 * 10^3, and 0.001 is 0.1 *
// 10^-2. Zero is given as digit 0 with exponent 0.
TEST(Show, FloatToDigits) {
    auto fd = floatToDigits(123.456);
    EXPECT_EQ(fd.digits, "123456");
    EXPECT_EQ(fd.exponent, 3);
    fd = floatToDigits(0.0);
    EXPECT_EQ(fd.digits, "0");
    EXPECT_EQ(fd.exponent, 0);
    fd = floatToDigits(0.001);
    EXPECT_EQ(fd.digits, "1");
    EXPECT_EQ(fd.exponent, -2);
    fd = floatToDigits(1.0e-45f);
    EXPECT_EQ(fd.digits, "1");
    EXPECT_EQ(fd.exponent, -44);
}

// List elements and tuple components are shown at precedence 0, so -2 stays bare between commas,
// while the argument of Just, Left or Right is shown at 11 and becomes (-2).
TEST(Show, Containers) {
    EXPECT_EQ(show(std::vector<Int>{}), U"[]");
    EXPECT_EQ(show(std::vector<Int>{1, -2, 3}), U"[1,-2,3]");
    EXPECT_EQ(show(std::vector<std::vector<Int>>{{1}, {}}), U"[[1],[]]");
    EXPECT_EQ(show(std::vector<String>{U"a", U"b\""}), U"[\"a\",\"b\\\"\"]");
    EXPECT_EQ(show(std::vector<Char>{U'a', 0x4D2, U'5'}), U"\"a\\1234\\&5\"");
    EXPECT_EQ(show(std::vector<bool>{true, false}), U"[True,False]");
    EXPECT_EQ(show(std::vector<Double>{1.5, -2.0}), U"[1.5,-2.0]");

    EXPECT_EQ(show(std::optional<Int>{}), U"Nothing");
    EXPECT_EQ(show(std::optional<Int>{3}), U"Just 3");
    EXPECT_EQ(show(std::optional<Int>{-3}), U"Just (-3)");
    EXPECT_EQ(showAt(11, std::optional<Int>{3}), U"(Just 3)");
    EXPECT_EQ(showAt(10, std::optional<Int>{3}), U"Just 3");
    EXPECT_EQ(showAt(11, std::optional<Int>{}), U"Nothing");
    EXPECT_EQ(show(std::optional<std::optional<Int>>{std::optional<Int>{3}}), U"Just (Just 3)");
    EXPECT_EQ(show(std::optional<String>{U"x"}), U"Just \"x\"");
    EXPECT_EQ(show(std::optional<Double>{-0.0}), U"Just (-0.0)");

    using E = Either<Int, String>;
    EXPECT_EQ(show(E(Left{Int{3}})), U"Left 3");
    EXPECT_EQ(show(E(Left{Int{-3}})), U"Left (-3)");
    EXPECT_EQ(show(E(Right{String(U"x")})), U"Right \"x\"");
    EXPECT_EQ(showAt(11, E(Left{Int{3}})), U"(Left 3)");

    EXPECT_EQ(show(std::pair<Int, Char>{1, U'a'}), U"(1,'a')");
    EXPECT_EQ(showAt(11, std::pair<Int, Int>{-1, -2}), U"(-1,-2)");
    EXPECT_EQ(show(std::tuple<Int, bool, std::optional<Int>>{1, true, -2}), U"(1,True,Just (-2))");
    EXPECT_EQ(show(std::tuple<>{}), U"()");
    EXPECT_EQ(show(std::vector<std::pair<Int, String>>{{1, U"a"}, {2, U""}}), U"[(1,\"a\"),(2,\"\")]");
}

// Field values are shown at precedence 0, since the equals sign and comma already delimit them.
// The record as a whole is parenthesised from 11 on.
TEST(Show, RecordSyntax) {
    String out;
    showRecord(0, U"P", out, recordField(U"x", Int{-1}), recordField(U"name", String(U"a")));
    EXPECT_EQ(out, U"P {x = -1, name = \"a\"}");
    out.clear();
    showRecord(10, U"P", out, recordField(U"x", std::optional<Int>{2}));
    EXPECT_EQ(out, U"P {x = Just 2}");
    out.clear();
    showRecord(11, U"P", out, recordField(U"x", Int{1}));
    EXPECT_EQ(out, U"(P {x = 1})");
}

namespace {
// An instance written the way other libraries write theirs: only showsPrec, defaults for the rest.
struct Iter {
    Char c;
    Int delta;
};
} // namespace

} // namespace show_test_cpp

template <>
struct qz::ShowInstance<show_test_cpp::Iter> : qz::ShowDefaults<show_test_cpp::Iter> {
    static void showsPrec(Int d, const show_test_cpp::Iter& x, String& out) {
        showParen(
            d >= 11,
            [&](String& o) {
                o += U"Iter ";
                // Arguments are shown at 11 so that a negative delta gets parentheses. The qz::
                // prefix is required, because inside this member the plain name finds the member
                // itself and hides the namespace function.
                qz::showsPrec(11, x.c, o);
                o += U' ';
                qz::showsPrec(11, x.delta, o);
            },
            out);
    }
};

namespace show_test_cpp {

TEST(Show, UserInstancesGetTheDefaultMethods) {
    static_assert(qz::Show<Iter>);
    // An element type without an instance must make the vector fail the concept too, not just fail
    // later inside a function body.
    static_assert(!qz::Show<std::vector<void*>>);
    EXPECT_EQ(show(Iter{U'x', -1}), U"Iter 'x' (-1)");
    EXPECT_EQ(show(std::vector<Iter>{{U'a', 1}, {U'b', 2}}), U"[Iter 'a' 1,Iter 'b' 2]");
    EXPECT_EQ(show(std::optional<Iter>{Iter{U'a', 1}}), U"Just (Iter 'a' 1)");
    String out = U"<";
    showList(std::vector<Iter>{}, out);
    EXPECT_EQ(out, U"<[]");
}

} // namespace show_test_cpp
