/*
 * Checks character classification, case mapping and digit conversion in two ways. Tables of chosen
 * code points pin down individual answers, and sweeps from 0 to U+10FFFF compare whole functions
 * with counts, digests or a second definition. The digests come from feeding each result through
 * fnvWord in code point order, so a single changed answer alters the final hash. Failing calls are
 * wrapped in lambdas and passed to errorOf, whose result is compared with the exact message.
 */
#include "Data/Char.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "unicode_expected.inc"
#include "qz_test/Support.hpp"

namespace char_test_cpp {

using namespace qz::Data::Char;
using GC = GeneralCategory;

namespace {

// Inclusive, so the sweeps use <= and visit 1,114,112 values, surrogates among them.
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

// One FNV-1a round for each of the four bytes of w, lowest byte first. Taking the bytes by
// shifting makes the result independent of the machine's byte order. The caller passes the
// returned hash back in for the next word, so the order of the words matters; the multiplication
// wraps modulo 2^64 by design of the hash.
std::uint64_t fnvWord(std::uint64_t h, std::uint32_t w) {
    for (int i = 0; i < 4; ++i) {
        h ^= (w >> (8 * i)) & 0xFFu;
        h *= 0x100000001B3ULL;
    }
    return h;
}
// Both digests start from this value; changing it, the prime or the byte order would invalidate
// the expected constants.
constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325ULL;

using qz_test::errorOf;

// cp is a plain integer rather than a character so that a row can also hold values past U+10FFFF,
// such as 0xFFFFFFFF.
struct Classified {
    std::uint32_t cp;
    GC category;
};

// Code points chosen for the places where classifications are easy to get wrong: the Latin-1
// white-space rule, separators that are not Space, format characters that look like spaces,
// categories that break naive letter/digit tests, and characters new in Unicode 16.0.
const Classified kClassified[] = {
    {0x0000, GC::Control},
    {0x0009, GC::Control},
    {0x0020, GC::Space},
    {0x0041, GC::UppercaseLetter},
    {0x0061, GC::LowercaseLetter},
    {0x0085, GC::Control},
    {0x00A0, GC::Space},
    {0x00AA, GC::OtherLetter}, // feminine ordinal: a letter, but not a lower-case one
    {0x00AD, GC::Format},
    {0x00B2, GC::OtherNumber},
    {0x01C5, GC::TitlecaseLetter},
    {0x02B0, GC::ModifierLetter},
    {0x0301, GC::NonSpacingMark},
    {0x0378, GC::NotAssigned},
    {0x0660, GC::DecimalNumber},
    {0x0903, GC::SpacingCombiningMark},
    {0x1680, GC::Space},
    {0x180E, GC::Format},
    {0x200B, GC::Format},
    {0x2028, GC::LineSeparator},
    {0x2029, GC::ParagraphSeparator},
    {0x205F, GC::Space},
    {0x20DD, GC::EnclosingMark},
    {0x2160, GC::LetterNumber},
    {0x3000, GC::Space},
    {0xD800, GC::Surrogate},
    {0xDFFF, GC::Surrogate},
    {0xE000, GC::PrivateUse},
    {0xFEFF, GC::Format},
    {0xFFFF, GC::NotAssigned},
    {0x005F, GC::ConnectorPunctuation},
    {0x002D, GC::DashPunctuation},
    {0x0028, GC::OpenPunctuation},
    {0x0029, GC::ClosePunctuation},
    {0x00AB, GC::InitialQuote},
    {0x00BB, GC::FinalQuote},
    {0x0021, GC::OtherPunctuation},
    {0x002B, GC::MathSymbol},
    {0x0024, GC::CurrencySymbol},
    {0x005E, GC::ModifierSymbol},
    {0x00A9, GC::OtherSymbol},
    {0x1F600, GC::OtherSymbol},
    // New in 16.0.
    {0x1C89, GC::UppercaseLetter},
    {0x1C8A, GC::LowercaseLetter},
    {0xA7DC, GC::UppercaseLetter},
    {0x10D40, GC::DecimalNumber},
    {0x10D50, GC::UppercaseLetter},
    {0x10D70, GC::LowercaseLetter},
    {0x16100, GC::OtherLetter},
    {0x1CC00, GC::OtherSymbol},
    {0x1E5D0, GC::OtherLetter},
    {0x1FAE9, GC::OtherSymbol},
    {0xE0001, GC::Format},
    {0xF0000, GC::PrivateUse},
    {0x10FFFD, GC::PrivateUse},
    {0x10FFFF, GC::NotAssigned},
    {0x110000, GC::NotAssigned}, // beyond Unicode
    {0xFFFFFFFF, GC::NotAssigned},
};

} // namespace

TEST(DataChar, GeneralCategoryOfChosenCodePoints) {
    for (const auto& [cp, cat] : kClassified) {
        // EXPECT rather than ASSERT, so one run reports all the wrong rows, each with its code
        // point in hex.
        EXPECT_EQ(generalCategory(static_cast<char32_t>(cp)), cat) << std::hex << "U+" << cp;
    }
}

TEST(DataChar, CategoryCountsAndDigestMatchTheData) {
    // One slot per general category, indexed by the enumerator's numeric value.
    long counts[30] = {};
    std::uint64_t h = kFnvOffset;
    for (std::uint32_t c = 0; c <= kLastCodePoint; ++c) {
        const auto g = static_cast<unsigned>(generalCategory(c));
        // Must stay an ASSERT and come before the increment: a value of 30 or more would write
        // past the end of counts.
        ASSERT_LT(g, 30u);
        ++counts[g];
        // The hash takes the enumerator's number, so renumbering the categories changes the digest
        // even when the classification stays the same. The counts alone would miss two code points
        // that had swapped categories; the digest sees the order.
        h = fnvWord(h, g);
    }
    // Ties the length of the expected table to the 30 slots, so a shortened table cannot quietly
    // leave a category uncompared.
    ASSERT_EQ(std::size(expectedCategoryCounts), 30u);
    for (const auto& e : expectedCategoryCounts) {
        EXPECT_EQ(counts[static_cast<unsigned>(e.category)], e.count) << static_cast<unsigned>(e.category);
    }
    EXPECT_EQ(h, expectedCategoryDigest);
}

// Each predicate is checked against its definition over every code point, so no range of the
// table can disagree with the category it reports.
TEST(DataChar, PredicatesFollowTheCategoriesEverywhere) {
    // Compares enumerators by position, which holds only while related categories stay next to
    // each other in GeneralCategory. The predicates name their categories one by one instead, so a
    // reordered enumeration would break the ranges here and not the predicates.
    auto in = [](GC g, GC lo, GC hi) { return g >= lo && g <= hi; };
    for (std::uint32_t c = 0; c <= kLastCodePoint; ++c) {
        const GC g = generalCategory(c);
        const bool letter = in(g, GC::UppercaseLetter, GC::OtherLetter);
        const bool number = in(g, GC::DecimalNumber, GC::OtherNumber);
        // All the predicates are folded into one flag so that the sweep makes a single assertion
        // per code point and stops at the first mismatch. The message names the code point but not
        // the predicate that disagreed.
        bool ok = isAlpha(c) == letter && isLetter(c) == letter && isAlphaNum(c) == (letter || number) &&
                  isNumber(c) == number && isMark(c) == in(g, GC::NonSpacingMark, GC::EnclosingMark) &&
                  isPunctuation(c) == in(g, GC::ConnectorPunctuation, GC::OtherPunctuation) &&
                  isSymbol(c) == in(g, GC::MathSymbol, GC::OtherSymbol) &&
                  isSeparator(c) == in(g, GC::Space, GC::ParagraphSeparator) &&
                  isControl(c) == (g == GC::Control) &&
                  isUpper(c) == (g == GC::UppercaseLetter || g == GC::TitlecaseLetter) &&
                  isLower(c) == (g == GC::LowercaseLetter) &&
                  isPrint(c) == !(in(g, GC::LineSeparator, GC::NotAssigned)) &&
                  isAscii(c) == (c < 0x80) && isLatin1(c) == (c < 0x100);
        ASSERT_TRUE(ok) << std::hex << "U+" << c;
    }
}

TEST(DataChar, IsSpaceIsExactlyLatin1WhiteSpaceAndSpaceSeparators) {
    // The complete list of 22 code points. U+0085 is left out although it is a control character
    // next to the others in spirit, and so are the line and paragraph separators U+2028 and
    // U+2029.
    const std::set<std::uint32_t> spaces = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0xA0,
                                            0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
                                            0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x202F, 0x205F,
                                            0x3000};
    for (std::uint32_t c = 0; c <= kLastCodePoint; ++c) {
        // A set's count is 0 or 1, so this catches a missing space as well as an extra one.
        ASSERT_EQ(isSpace(c), spaces.count(c) == 1) << std::hex << "U+" << c;
    }
    // Past the last code point the category is NotAssigned, so the answer is false and no table
    // entry is needed.
    EXPECT_FALSE(isSpace(0x110000));
}

TEST(DataChar, PredicatesOnTrickyCodePoints) {
    // The flags are positional; their order here has to match the column heading over the rows.
    struct Row {
        std::uint32_t cp;
        bool space, print, upper, lower, alpha, alnum, control;
    };
    // Rows where neighbouring predicates part ways. U+00AA is alphabetic but neither upper nor
    // lower, the titlecase U+01C5 counts as upper, and U+2160 is alphanumeric through its number
    // category without being alphabetic.
    const Row rows[] = {
        // cp       space  print  upper  lower  alpha  alnum  control
        {0x0020, true, true, false, false, false, false, false},
        {0x0085, false, false, false, false, false, false, true},
        {0x00A0, true, true, false, false, false, false, false},
        {0x00AA, false, true, false, false, true, true, false},
        {0x01C5, false, true, true, false, true, true, false},
        {0x02B0, false, true, false, false, true, true, false},
        {0x0660, false, true, false, false, false, true, false},
        {0x1680, true, true, false, false, false, false, false},
        {0x180E, false, false, false, false, false, false, false},
        {0x200B, false, false, false, false, false, false, false},
        {0x2028, false, false, false, false, false, false, false},
        {0x2160, false, true, false, false, false, true, false},
        {0x3000, true, true, false, false, false, false, false},
        {0xD800, false, false, false, false, false, false, false},
        {0xE000, false, false, false, false, false, false, false},
        {0xFEFF, false, false, false, false, false, false, false},
        {0x10D50, false, true, true, false, true, true, false},
        {0x10D70, false, true, false, true, true, true, false},
        {0x10FFFF, false, false, false, false, false, false, false},
    };
    for (const auto& r : rows) {
        const char32_t c = r.cp;
        // Adds the code point to any failure among the seven checks below, which otherwise would
        // not say which row they came from.
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << r.cp);
        EXPECT_EQ(isSpace(c), r.space);
        EXPECT_EQ(isPrint(c), r.print);
        EXPECT_EQ(isUpper(c), r.upper);
        EXPECT_EQ(isLower(c), r.lower);
        EXPECT_EQ(isAlpha(c), r.alpha);
        EXPECT_EQ(isAlphaNum(c), r.alnum);
        EXPECT_EQ(isControl(c), r.control);
    }
}

TEST(DataChar, AsciiDigitTests) {
    // The range runs well past ASCII so that a test looking at the low byte alone would fail:
    // 0x130 ends in 0x30, the code of '0', and 0x141 ends in 0x41, the code of 'A'.
    for (std::uint32_t c = 0; c < 0x300; ++c) {
        const bool dec = c >= '0' && c <= '9';
        EXPECT_EQ(isDigit(c), dec) << c;
        EXPECT_EQ(isOctDigit(c), c >= '0' && c <= '7') << c;
        EXPECT_EQ(isHexDigit(c), dec || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) << c;
        EXPECT_EQ(isAsciiUpper(c), c >= 'A' && c <= 'Z') << c;
        EXPECT_EQ(isAsciiLower(c), c >= 'a' && c <= 'z') << c;
    }
    // U+0660 has category DecimalNumber, yet isDigit accepts just '0' to '9'.
    EXPECT_FALSE(isDigit(0x0660));
    EXPECT_FALSE(isDigit(0xFF10)); // fullwidth zero
    EXPECT_FALSE(isHexDigit(0xFF21));
}

TEST(DataChar, SimpleCaseMappings) {
    struct Row {
        // Positional: the code point, then its upper, lower and title mappings.
        std::uint32_t cp, upper, lower, title;
    };
    // Includes mappings that do not round-trip: U+0131 goes up to U+0049, which goes down to
    // U+0069. In the U+01C4 to U+01C6 group the title form differs from the upper one, so toTitle
    // cannot be replaced by toUpper. Some pairs lie far apart, such as U+019B and U+A7DC. The last
    // row is past Unicode and must come back unchanged.
    const Row rows[] = {
        {'a', 'A', 'a', 'A'},
        {'A', 'A', 'a', 'A'},
        {'1', '1', '1', '1'},
        {0x00B5, 0x039C, 0x00B5, 0x039C},
        {0x00DF, 0x00DF, 0x00DF, 0x00DF}, // no single-code-point upper case
        {0x00FF, 0x0178, 0x00FF, 0x0178},
        {0x0130, 0x0130, 0x0069, 0x0130},
        {0x0131, 0x0049, 0x0131, 0x0049},
        {0x01C4, 0x01C4, 0x01C6, 0x01C5},
        {0x01C5, 0x01C4, 0x01C6, 0x01C5},
        {0x01C6, 0x01C4, 0x01C6, 0x01C5},
        {0x0345, 0x0399, 0x0345, 0x0399},
        {0x03A3, 0x03A3, 0x03C3, 0x03A3},
        {0x03C2, 0x03A3, 0x03C2, 0x03A3},
        {0x1E9E, 0x1E9E, 0x00DF, 0x1E9E},
        {0x1F80, 0x1F88, 0x1F80, 0x1F88},
        {0x1FB3, 0x1FBC, 0x1FB3, 0x1FBC},
        {0x212A, 0x212A, 0x006B, 0x212A},
        {0xFB03, 0xFB03, 0xFB03, 0xFB03},
        // Pairs new in 16.0.
        {0x019B, 0xA7DC, 0x019B, 0xA7DC},
        {0xA7DC, 0xA7DC, 0x019B, 0xA7DC},
        {0x1C8A, 0x1C89, 0x1C8A, 0x1C89},
        {0x10D50, 0x10D50, 0x10D70, 0x10D50},
        {0x10D85, 0x10D65, 0x10D85, 0x10D65},
        {0x1E900, 0x1E900, 0x1E922, 0x1E900},
        {0x1E943, 0x1E921, 0x1E943, 0x1E921},
        {0x10FFFF, 0x10FFFF, 0x10FFFF, 0x10FFFF},
        {0x110000, 0x110000, 0x110000, 0x110000},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << r.cp);
        // The casts bring both sides to the same integer type before comparing.
        EXPECT_EQ(static_cast<std::uint32_t>(toUpper(r.cp)), r.upper);
        EXPECT_EQ(static_cast<std::uint32_t>(toLower(r.cp)), r.lower);
        EXPECT_EQ(static_cast<std::uint32_t>(toTitle(r.cp)), r.title);
    }
}

// Extends the chosen rows above to the whole range, three words per code point. The order upper,
// lower, title is part of the digest, so it has to stay as it was when the expected value was
// made.
TEST(DataChar, SimpleCaseMappingDigestMatchesTheData) {
    std::uint64_t h = kFnvOffset;
    for (std::uint32_t c = 0; c <= kLastCodePoint; ++c) {
        h = fnvWord(h, toUpper(c));
        h = fnvWord(h, toLower(c));
        h = fnvWord(h, toTitle(c));
    }
    EXPECT_EQ(h, expectedSimpleCaseDigest);
}

TEST(DataChar, DigitToInt) {
    // Both ends of the three accepted ranges, plus a letter from inside each hexadecimal range.
    const std::pair<char32_t, qz::Int> ok[] = {{U'0', 0}, {U'9', 9},  {U'a', 10}, {U'f', 15},
                                               {U'A', 10}, {U'F', 15}, {U'c', 12}, {U'D', 13}};
    for (auto [c, v] : ok) EXPECT_EQ(digitToInt(c), v) << static_cast<char>(c);

    // The character appears as the runtime shows a character value.
    const std::pair<char32_t, const char*> bad[] = {
        {U'g', "Char.digitToInt: not a digit 'g'"},
        {U'G', "Char.digitToInt: not a digit 'G'"},
        {U' ', "Char.digitToInt: not a digit ' '"},
        {U'"', "Char.digitToInt: not a digit '\"'"},
        {U'\'', "Char.digitToInt: not a digit '\\''"},
        {U'\\', "Char.digitToInt: not a digit '\\\\'"},
        {U'\n', "Char.digitToInt: not a digit '\\n'"},
        {U'\t', "Char.digitToInt: not a digit '\\t'"},
        {0x00, "Char.digitToInt: not a digit '\\NUL'"},
        {0x0E, "Char.digitToInt: not a digit '\\SO'"},
        {0x1F, "Char.digitToInt: not a digit '\\US'"},
        {0x7F, "Char.digitToInt: not a digit '\\DEL'"},
        {0xE9, "Char.digitToInt: not a digit '\\233'"},
        {0x0660, "Char.digitToInt: not a digit '\\1632'"},
        {0x10FFFF, "Char.digitToInt: not a digit '\\1114111'"},
    };
    // The lambda delays the call so that the error is raised inside errorOf. Characters above
    // U+007E other than DEL appear as a decimal escape: 0xE9 is shown as \233. 'G' is the first
    // capital past the accepted range.
    for (auto [c, msg] : bad) EXPECT_EQ(errorOf([c] { digitToInt(c); }), msg);
}

TEST(DataChar, IntToDigit) {
    const char* digits = "0123456789abcdef";
    // Digits from 10 up come out in lower case, although digitToInt reads both cases.
    for (qz::Int i = 0; i < 16; ++i) EXPECT_EQ(intToDigit(i), static_cast<char32_t>(digits[i]));
    // 16 and -1 are the nearest values outside the range. INT64_MIN shows that the limits are
    // tested before any subtraction, which could overflow, and that the number is printed in full.
    EXPECT_EQ(errorOf([] { intToDigit(16); }), "Char.intToDigit: not a digit 16");
    EXPECT_EQ(errorOf([] { intToDigit(-1); }), "Char.intToDigit: not a digit -1");
    EXPECT_EQ(errorOf([] { intToDigit(INT64_MIN); }), "Char.intToDigit: not a digit -9223372036854775808");
}

TEST(DataChar, OrdAndChr) {
    // chr accepts surrogates, so both ends of that block must survive the round trip along with
    // the two ends of the code point range.
    for (qz::Int i : {qz::Int{0}, qz::Int{0x41}, qz::Int{0xD800}, qz::Int{0xDFFF}, qz::Int{0x10FFFF}}) {
        EXPECT_EQ(ord(chr(i)), i);
    }
    EXPECT_EQ(ord(U'\u00E9'), 0xE9);
    // 0x110000 is 1114112, the first value refused.
    EXPECT_EQ(errorOf([] { chr(0x110000); }), "Prelude.chr: bad argument: 1114112");
    // chr puts a negative argument in parentheses, unlike intToDigit, which prints a bare -1.
    EXPECT_EQ(errorOf([] { chr(-1); }), "Prelude.chr: bad argument: (-1)");
    // The range check has to precede the narrowing cast, which would keep just the low 32 bits.
    EXPECT_EQ(errorOf([] { chr(INT64_MAX); }), "Prelude.chr: bad argument: 9223372036854775807");
}

}  // namespace char_test_cpp
