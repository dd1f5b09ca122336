/*
 * Checks the lexer at three levels: lex, which returns the source text of one lexeme with the
 * remaining input; lexP, which returns a classified lexeme with its decoded value; and the helpers
 * for single literal characters and digit runs. The functions that return ReadS give a list, where
 * an empty list means failure and a success here is exactly one pair of result and rest. The table
 * tests share LexCase and check, so one row format serves lex, lexLitChar and lexDigits. lexP and
 * expectP report failure through an empty optional instead.
 */
#include "qz/Read.hpp"

#include <gtest/gtest.h>

namespace lex_test_cpp {

using namespace qz;

namespace {

// One input with its expected split. For a successful read, lexeme and rest joined give the input
// back, except for skipped white space and dropped \& escapes.
struct LexCase {
    const char32_t* in;
    const char32_t* lexeme; // nullptr: no lexeme can be read
    const char32_t* rest;
};

// what names the function under test in failure messages, since several tables run through this
// helper.
void check(const char* what, const ReadS<String>& got, const LexCase& c) {
    const String in = c.in;
    // Failure must be an empty list. An empty lexeme is something else: at the end of the input
    // lex succeeds with U"", so the two cases need different markers in the table.
    if (!c.lexeme) {
        EXPECT_TRUE(got.empty()) << what << " " << ::testing::PrintToString(in);
        return;
    }
    // Must be an ASSERT, because got[0] below would be out of range on an empty list. It leaves
    // only this helper, so the caller's loop goes on with the next row.
    ASSERT_EQ(got.size(), 1u) << what << " " << ::testing::PrintToString(in);
    EXPECT_EQ(got[0].first, c.lexeme) << what << " " << ::testing::PrintToString(in);
    EXPECT_EQ(got[0].second, c.rest) << what << " " << ::testing::PrintToString(in);
}

} // namespace

// The lexer takes the longest valid lexeme and gives back what does not fit. In "1e+" the exponent
// has no digits, so the number is 1 and "e+" remains; in "0xg" no hex digit follows, so only 0 is
// read. A minus is a symbol of its own and never part of the number. Character escapes end at
// 1114111, which is 0x10FFFF, so '\1114112' gives no lexeme.
TEST(Lex, OneLexemeAfterWhiteSpace) {
    const LexCase cases[] = {
        // end of input
        {U"", U"", U""},
        {U" \t\r\n\f\v", U"", U""},
        {U"\u00A0\u3000\u2009x", U"x", U""}, // other space separators are white space too
        // identifiers
        {U"  foo bar", U"foo", U" bar"},
        {U"foo'_1 x", U"foo'_1", U" x"},
        {U"_x", U"_x", U""},
        {U"Just(3)", U"Just", U"(3)"},
        {U"\u00E9t\u00E9!", U"\u00E9t\u00E9", U"!"},
        {U"\u03BBx\u0663 y", U"\u03BBx\u0663", U" y"}, // letters and digits of any script
        // symbols and reserved operators
        {U"<=>+ 1", U"<=>+", U" 1"},
        {U"-3", U"-", U"3"},
        {U"->x", U"->", U"x"},
        {U"..", U"..", U""},
        {U"\u00D7\u00F7 y", U"\u00D7\u00F7", U" y"},
        {U"\u2200\u2192\u203F\u00A7x", U"\u2200\u2192\u203F\u00A7", U"x"},
        {U"\u00AA\u00BA", U"\u00AA\u00BA", U""},
        // punctuation is always one character
        {U"(a)", U"(", U"a)"},
        {U"()", U"(", U")"},
        {U",,", U",", U","},
        {U"`f`", U"`", U"f`"},
        {U"{}", U"{", U"}"},
        // numbers
        {U"123abc", U"123", U"abc"},
        {U"1.5e-3x", U"1.5e-3", U"x"},
        {U"1.5E+3", U"1.5E+3", U""},
        {U"1.e5", U"1", U".e5"},
        {U"1.", U"1", U"."},
        {U"1e", U"1", U"e"},
        {U"1e+", U"1", U"e+"},
        {U"2e10.5", U"2e10", U".5"},
        {U"0x1Fg", U"0x1F", U"g"},
        {U"0x", U"0", U"x"},
        {U"0xg", U"0", U"xg"},
        {U"0o78", U"0o7", U"8"},
        {U"0x1.5", U"0x1", U".5"},
        // character literals
        {U"'a' b", U"'a'", U" b"},
        {U"'\\''", U"'\\''", U""},
        {U"'\"'", U"'\"'", U""},
        {U"'\\SOH'x", U"'\\SOH'", U"x"},
        {U"'\\1114111'", U"'\\1114111'", U""},
        {U"'\\^['", U"'\\^['", U""},
        // string literals, escapes kept as written
        {U"\"a\\\"b\" c", U"\"a\\\"b\"", U" c"},
        {U"\"a\\&b\\  \\c\"!", U"\"a\\&b\\  \\c\"", U"!"},
        {U"\"\\SO\\&H\"", U"\"\\SO\\&H\"", U""},
        {U"\"\"\"", U"\"\"", U"\""},
        // no lexeme
        {U"'ab'", nullptr, nullptr},
        {U"''", nullptr, nullptr},
        {U"'", nullptr, nullptr},
        {U"'\\1114112'", nullptr, nullptr},
        {U"'\\z'", nullptr, nullptr},
        {U"\"abc", nullptr, nullptr},
        {U"\"a\\", nullptr, nullptr},
        {U"\"\\ x\"", nullptr, nullptr},
        {U"\x01", nullptr, nullptr},
        {U" \u00AB", nullptr, nullptr},   // quotation marks are neither symbols nor letters
        {U"\u0663", nullptr, nullptr},    // a digit of another script starts no number
        {U"\u2028x", nullptr, nullptr},   // a line separator is not white space
        {U"\u200B", nullptr, nullptr},
    };
    for (const auto& c : cases) check("lex", lex(c.in), c);
}

TEST(Lex, StructuredLexemes) {
    // Text from lexP is decoded: the quotes are gone and the white space before them is skipped.
    auto a = lexP(U" 'x'");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->first.kind, Lexeme::Kind::Char);
    EXPECT_EQ(a->first.text, U"x");

    // \n becomes a line feed, \& stands for no character at all, and the decimal escape \1234 is
    // 0x4D2.
    a = lexP(U"\"a\\nb\\&\\1234\"");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->first.kind, Lexeme::Kind::String);
    EXPECT_EQ(a->first.text, U"a\nb\u04D2");

    // Both are made of symbol characters, but "=>" is reserved and so counts as punctuation, while
    // "==" is an ordinary symbol.
    a = lexP(U"=>");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->first.kind, Lexeme::Kind::Punc);
    a = lexP(U"==");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->first.kind, Lexeme::Kind::Symbol);

    // The digits stay text, so the trailing zero of the fraction "50" survives. Only the exponent
    // is turned into a signed number.
    a = lexP(U"12.50e-7");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->first.kind, Lexeme::Kind::Number);
    EXPECT_EQ(a->first.text, U"12.50e-7");
    EXPECT_EQ(a->first.number.base, 10);
    EXPECT_EQ(a->first.number.digits, "12");
    EXPECT_EQ(a->first.number.fraction, std::optional<std::string>("50"));
    EXPECT_EQ(a->first.number.exponent, std::optional<Int>(-7));
    // 12.50e-7 is not a whole number, so it has no Word value.
    EXPECT_FALSE(a->first.number.toWordWrapping());

    // The prefix 0x goes into the base and the digits keep their case: 15 * 16 + 15 = 255.
    a = lexP(U"0xfF");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->first.number.base, 16);
    EXPECT_EQ(a->first.number.digits, "fF");
    EXPECT_EQ(a->first.number.toWordWrapping(), std::optional<Word>(255));

    // The end of the input is a lexeme of its own kind, while a control character gives no lexeme.
    a = lexP(U"");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->first.kind, Lexeme::Kind::EOF_);
    EXPECT_FALSE(lexP(U"\x02"));

    // White space before the expected lexeme is skipped, but the blank after it stays in the rest.
    // The comparison is with the whole lexeme, so "fromList" does not match the start of
    // "fromListN".
    EXPECT_EQ(expectP(Lexeme::Kind::Ident, U"fromList", U"  fromList [1]"), std::optional<std::u32string_view>(U" [1]"));
    EXPECT_FALSE(expectP(Lexeme::Kind::Ident, U"fromList", U"fromListN 3"));
    EXPECT_FALSE(expectP(Lexeme::Kind::Punc, U"(", U"x"));
    EXPECT_EQ(skipSpaces(U" \n x "), U"x ");
}

// lexLitChar keeps an escape as it is written, whereas readLitChar decodes it. Both drop any \&
// that follows a character, since it only separates: "\SOH" is one escape, but "\SO\&H" is \SO
// followed by H. A \& at the start yields no character and fails.
TEST(Lex, LiteralCharacterHelpers) {
    const LexCase lexCases[] = {
        {U"\\nHello", U"\\n", U"Hello"},
        {U"\\SOH", U"\\SOH", U""},
        {U"\\SO\\&H", U"\\SO", U"H"},
        {U"a\\&\\&b", U"a", U"b"},
        {U"\\1234\\&5", U"\\1234", U"5"},
        {U" a", U" ", U"a"}, // no white space is skipped
        {U"\\\\&", U"\\\\", U"&"},
        {U"", nullptr, nullptr},
        {U"\\q", nullptr, nullptr},
        {U"\\&a", nullptr, nullptr},
    };
    for (const auto& c : lexCases) check("lexLitChar", lexLitChar(c.in), c);

    // Numeric escapes take as many digits as they can: \x41B is the one character 0x41B, and
    // \65\&0 needs the separator to read A and leave the 0. The control form counts from @, so \^Z
    // is 90 - 64 = 26.
    const std::tuple<const char32_t*, Char, const char32_t*> readCases[] = {
        {U"\\nHello", U'\n', U"Hello"},
        {U"\\x41B", 0x41B, U""},
        {U"\\65\\&0", U'A', U"0"},
        {U"\\^Z!", 26, U"!"},
        {U"'", U'\'', U""},
    };
    for (const auto& [in, c, rest] : readCases) {
        auto r = readLitChar(in);
        // Guards the two accesses to r[0] below.
        ASSERT_EQ(r.size(), 1u) << ::testing::PrintToString(String(in));
        EXPECT_EQ(r[0].first, c);
        EXPECT_EQ(r[0].second, rest);
    }
    EXPECT_TRUE(readLitChar(U"\\DELx").size() == 1 && readLitChar(U"\\DELx")[0].first == 0x7F);
    EXPECT_TRUE(readLitChar(U"").empty());

    // lexDigits needs at least one digit and skips no white space, unlike lex.
    const LexCase digitCases[] = {
        {U"123abc", U"123", U"abc"},
        {U"0", U"0", U""},
        {U"abc", nullptr, nullptr},
        {U" 1", nullptr, nullptr},
        {U"", nullptr, nullptr},
    };
    for (const auto& c : digitCases) check("lexDigits", lexDigits(c.in), c);
}

}  // namespace lex_test_cpp
