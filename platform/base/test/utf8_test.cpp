/*
 * Pins down UTF-8 conversion in both directions: two tables cover length boundaries and input with
 * no valid form, where U+FFFD stands in, and a sweep then sends the scalar values through toUtf8
 * and back through fromUtf8.
 */
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

namespace utf8_test_cpp {

using namespace qz;

TEST(Utf8, Encode) {
    // The NUL case needs an explicit length, since a string built from a literal pointer ends at
    // the first NUL.
    const std::pair<String, std::string> cases[] = {
        {U"", ""},
        {U"a\x7F", "a\x7F"},
        {String(1, U'\0'), std::string(1, '\0')},
        {U"\u00E9", "\xC3\xA9"},
        {U"\u07FF", "\xDF\xBF"},
        {U"\u0800", "\xE0\xA0\x80"},
        {U"\u20AC", "\xE2\x82\xAC"},
        {U"\uFFFF", "\xEF\xBF\xBF"},
        {U"\U00010000", "\xF0\x90\x80\x80"},
        {U"\U0001F600", "\xF0\x9F\x98\x80"},
        {U"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        // no UTF-8 form: replaced
        {String(1, Char{0xD800}), "\xEF\xBF\xBD"},
        {String(1, Char{0xDFFF}), "\xEF\xBF\xBD"},
        {String(1, Char{0x110000}), "\xEF\xBF\xBD"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(toUtf8(in), out) << ::testing::PrintToString(in);
}

TEST(Utf8, DecodeReplacesEachIllFormedSubsequence) {
    // A cut-off but so far valid prefix gives one U+FFFD: E2 82 before "a". In E0 80 80 the second
    // byte can't follow E0, so each byte gets its own. Literals are split before "a" because \x
    // would take it as a hex digit.
    const std::pair<std::string, String> cases[] = {
        {"", U""},
        {"abc", U"abc"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"\xFF", U"\uFFFD"},
        {"\x80" "a", U"\uFFFDa"},
        {"\xC3", U"\uFFFD"},                              // truncated at the end
        {"\xE2\x82" "a", U"\uFFFDa"},                     // truncated: one replacement
        {"\xF0\x9F\x98" "a", U"\uFFFDa"},
        {"\xC0\x80", U"\uFFFD\uFFFD"},                    // overlong two-byte form
        {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},          // overlong three-byte form
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},          // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xF5\x80", U"\uFFFD\uFFFD"},
        {"a\xC3\xA9\xC3", U"a\u00E9\uFFFD"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(fromUtf8(in), out) << ::testing::PrintToString(in);
}

TEST(Utf8, EveryScalarValueRoundTrips) {
    // Surrogates are left out because they encode as U+FFFD and would not come back.
    String all;
    for (Char c = 0; c <= 0x10FFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF) all.push_back(c);
    std::string bytes = toUtf8(all);
    // Code points per encoded length; the second 0x800 removes the surrogates: 128 + 3840 + 184320
    // + 4194304 = 4382592 bytes.
    EXPECT_EQ(bytes.size(), 0x80u * 1 + 0x780u * 2 + (0x10000u - 0x800u - 0x800u) * 3 + 0x100000u * 4);
    EXPECT_EQ(fromUtf8(bytes), all);
}

}  // namespace utf8_test_cpp
