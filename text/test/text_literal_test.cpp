#include "Data/Text/Show.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

namespace text_literal_test_cpp {

using namespace textcore;
using namespace qz::Data::Text::literals;
namespace Lit = qz::Data::Text::literals::detail;

TEST(TextLiteral, BuildsTheBytesOnce) {
    Text a = u8"caf\u00e9 \U0001F600"_t;
    EXPECT_EQ(a.view(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(a.offset, 0);
    EXPECT_EQ(a.array.size(), a.length);
    Text plain = "abc"_t;
    EXPECT_EQ(plain.view(), "abc");
    // An embedded NUL stays.
    Text nul = u8"a\0b"_t;
    EXPECT_EQ(nul.length, 3);
    EXPECT_EQ(bytesOf(nul), bytes({'a', 0, 'b'}));
    EXPECT_TRUE(u8""_t.array.sameArray(qz::Data::Text::Internal::empty().array));
    // One literal is built once and shared.
    auto f = [] { return u8"shared"_t; };
    EXPECT_TRUE(f().array.sameArray(f().array));
}

TEST(TextLiteral, CompileTimeCheckRejectsIllFormedUtf8) {
    // The check that makes a bad literal a compile error, run here on sample byte strings.
    struct Case {
        const char8_t* s;
        std::size_t n;
        bool ok;
    };
    static constexpr Case cases[] = {
        {u8"", 0, true},
        {u8"\u00e9\u20ac\U0001F600\U0010FFFF", 13, true},
        {u8"\xC3", 1, false},             // truncated
        {u8"\xA9", 1, false},             // stray continuation
        {u8"\xC0\x80", 2, false},         // overlong U+0000
        {u8"\xC1\xBF", 2, false},         // overlong
        {u8"\xE0\x9F\xBF", 3, false},     // overlong three-byte
        {u8"\xED\xA0\x80", 3, false},     // surrogate U+D800
        {u8"\xED\x9F\xBF", 3, true},      // U+D7FF
        {u8"\xF0\x8F\xBF\xBF", 4, false}, // overlong four-byte
        {u8"\xF4\x90\x80\x80", 4, false}, // above U+10FFFF
        {u8"\xF5\x80\x80\x80", 4, false},
        {u8"\xE2\x82", 2, false},
        {u8"\xE2\x82\x41", 3, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Lit::wellFormedUtf8(c.s, c.n), c.ok) << c.n;
    static_assert(Lit::wellFormedUtf8(u8"\u00e9", 2));
    static_assert(!Lit::wellFormedUtf8(u8"\xED\xA0\x80", 3));
}

}  // namespace text_literal_test_cpp
