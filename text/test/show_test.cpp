/*
 * Checks the rendering, unpacking and literal building of strict texts. Expected values are tables
 * written out by hand, the output of the string renderer showLitString, or raw byte lists. Inputs
 * go in through t and unpacked lists come back through str, so both sides of a comparison are
 * plain strings. The cases gather where an escape meets the next character, where UTF-8 changes
 * its width, and where the input is not valid UTF-8. The tests share no state and can run in any
 * order.
 */
#include "Data/Text/Show.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

namespace show_test_cpp {

using namespace textcore;
namespace Sh = qz::Data::Text::Show;
using qz::Char;
using qz::String;

namespace {
Text t(std::u32string_view s) { return Text(s); }
// Forces the whole list, then copies it, so it suits finite lists only.
String str(const qz::List<Char>& l) {
    const std::vector<Char> v = l.toVector();
    return String(v.begin(), v.end());
}
} // namespace

TEST(TextShow, UnpackDecodesTheSliceOnly) {
    EXPECT_TRUE(Sh::unpack(qz::Data::Text::Internal::empty()).null());
    // The count 6 keeps the zero character and the z after it; without it the literal would end
    // after four characters.
    const std::u32string s(U"a\u00e9\u20ac\U0001F600\u0000z", 6);
    EXPECT_EQ(str(Sh::unpack(t(s))), s);
    // Bytes around the slice are never decoded.
    std::string inner = utf8(U"\u00e9x\U0001F600");
    // 0xC3 opens a two-byte UTF-8 form, so a decoder that left the slice would produce extra or
    // altered characters.
    Text slice = sliceOf(std::vector<Word8>(inner.begin(), inner.end()), 5, 0xC3);
    EXPECT_EQ(str(Sh::unpack(slice)), U"\u00e9x\U0001F600");
}

TEST(TextShow, RendersAStringLiteral) {
    struct Case {
        std::u32string in;
        String out;
    };
    const Case cases[] = {
        {U"", U"\"\""},
        {U"abc", U"\"abc\""},
        {U"say \"hi\"", U"\"say \\\"hi\\\"\""},
        {U"back\\slash", U"\"back\\\\slash\""},
        {U"it's", U"\"it's\""},
        {U"\u00e9", U"\"\\233\""},
        {U"\u12345", U"\"\\4660\\&5\""},
        {U"\u000eH", U"\"\\SO\\&H\""},
        {std::u32string(U"\t\n\u007f\u0000", 4), U"\"\\t\\n\\DEL\\NUL\""},
        {U"\U0001F600!", U"\"\\128512!\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sh::show(t(c.in)), c.out);
        EXPECT_EQ(qz::show(t(c.in)), c.out);
    }
}

TEST(TextShow, EscapesMatchTheStringLiteralAtEveryNeighbour) {
    // Each pair and triple of characters that meet at an escape's end renders as the string
    // literal of the same characters.
    const Char cs[] = {U'a', U'0', U'9', U'H', U'h', U'"', U'\\', 0x0E, 0x01, 0x7F, 0xE9, 0x1F600, U'\n'};
    // Thirteen characters give 2197 triples, and the prefixes of each triple cover the single
    // characters and the pairs.
    for (Char x : cs)
        for (Char y : cs)
            for (Char z : cs) {
                for (const std::u32string& s : {std::u32string{x}, std::u32string{x, y}, std::u32string{x, y, z}}) {
                    String want = U"\"";
                    // showLitString appends the escaped body without quotes, so the test adds both
                    // quotes itself.
                    qz::showLitString(s, want);
                    want += U'"';
                    EXPECT_EQ(Sh::show(t(s)), want);
                }
            }
}

TEST(TextShow, PrecedenceIsIgnoredAndTheRestFollows) {
    // Both outputs start with "<" to prove that showsPrec appends and does not overwrite.
    String a = U"<", b = U"<";
    Sh::showsPrec(0, t(U"x y"), a);
    Sh::showsPrec(11, t(U"x y"), b);
    EXPECT_EQ(a, U"<\"x y\"");
    EXPECT_EQ(a, b);
    String out;
    // Precedence 11 puts parentheses around the Just, but the text inside it still gets none.
    qz::showsPrec(11, std::optional<Text>(t(U"q")), out);
    EXPECT_EQ(out, U"(Just \"q\")");
}

TEST(TextShow, ListsOfTexts) {
    std::vector<Text> ts = {t(U"a"), t(U""), t(U"\"")};
    String out;
    Sh::showList(ts, out);
    EXPECT_EQ(out, U"[\"a\",\"\",\"\\\"\"]");
    EXPECT_EQ(qz::show(ts), U"[\"a\",\"\",\"\\\"\"]");
    EXPECT_EQ(qz::show(std::vector<Text>{}), U"[]");
}

TEST(TextShow, SingletonEncodesOneCharacter) {
    struct Case {
        Char c;
        std::vector<Word8> out;
    };
    // The values sit on both sides of each change in UTF-8 width: 0x7F and 0x80, 0x7FF and 0x800,
    // 0xFFFF and 0x10000. The surrogates 0xD800 and 0xDFFF have no UTF-8 form and come out as
    // U+FFFD.
    const Case cases[] = {
        {0xD800, bytes({0xEF, 0xBF, 0xBD})}, {0xDFFF, bytes({0xEF, 0xBF, 0xBD})},
        {0x0000, bytes({0x00})},             {0x007F, bytes({0x7F})},
        {0x0080, bytes({0xC2, 0x80})},       {0x07FF, bytes({0xDF, 0xBF})},
        {0x0800, bytes({0xE0, 0xA0, 0x80})}, {0xFFFF, bytes({0xEF, 0xBF, 0xBF})},
        {0x10000, bytes({0xF0, 0x90, 0x80, 0x80})}, {0x10FFFF, bytes({0xF4, 0x8F, 0xBF, 0xBF})},
    };
    for (const Case& c : cases) {
        Text s = Sh::singleton(c.c);
        EXPECT_EQ(bytesOf(s), c.out) << std::hex << unsigned(c.c);
        EXPECT_EQ(s.offset, 0);
        EXPECT_EQ(s.array.size(), s.length);
    }
    EXPECT_FALSE(Sh::singleton(U'a').array.sameArray(Sh::singleton(U'a').array)); // a fresh array each time
}

TEST(TextShow, AsciiLiterals) {
    EXPECT_EQ(Sh::addrLen(""), 0);
    EXPECT_EQ(Sh::addrLen("hello"), 5);
    Text e = Sh::unpackCStringAscii("");
    EXPECT_EQ(e.length, 0);
    Text h = Sh::unpackCStringAscii("hello, world");
    EXPECT_EQ(h.view(), "hello, world");
    EXPECT_EQ(h.offset, 0);
    // Twelve bytes are the characters alone; the literal's closing zero is not stored.
    EXPECT_EQ(h.array.size(), 12);
    // Bytes outside ASCII never make an ill-formed text: well-formed ones pass, others become U+FFFD.
    EXPECT_EQ(Sh::unpackCStringAscii("caf\xC3\xA9").view(), "caf\xC3\xA9");
    // The literal is split because \xFFb would be read as one longer hex escape.
    EXPECT_EQ(Sh::unpackCStringAscii("a\xFF" "b").view(), "a\xEF\xBF\xBD" "b");
}

TEST(TextShow, GeneralLiterals) {
    struct Case {
        const char* in;
        std::vector<Word8> out;
    };
    // C0 80 stands for the zero character, since a real zero byte would end the C string. ED 9F BF
    // is U+D7FF, the last character before the surrogates, and passes through unchanged.
    const Case cases[] = {
        {"\xC0\x80", bytes({0x00})},
        {"a\xC0\x80" "b", bytes({'a', 0x00, 'b'})},
        {"\xED\xA0\x80", bytes({0xEF, 0xBF, 0xBD})},
        {"\xED\xBF\xBF" "x", bytes({0xEF, 0xBF, 0xBD, 'x'})},
        {"\xED\x9F\xBF", bytes({0xED, 0x9F, 0xBF})},
        {"\xC3\xA9\xE2\x82\xAC", bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC})},
        {"", bytes({})},
        // Outside the literal encoding: the literal ends inside a surrogate's form, or a
        // C0 is followed by something other than 80. The result stays well-formed.
        {"\xED\xA0", bytes({0xEF, 0xBF, 0xBD})},
        {"ab\xED\xB0", bytes({'a', 'b', 0xEF, 0xBF, 0xBD})},
        {"\xC0\x41", bytes({0xEF, 0xBF, 0xBD, 0x41})},
    };
    for (const Case& c : cases) {
        Text r = Sh::unpackCString(c.in);
        EXPECT_EQ(bytesOf(r), c.out) << c.in;
        // The array must fit the result and not the input: C0 80 takes two bytes in the literal
        // but one in the text.
        EXPECT_EQ(r.array.size(), r.length) << c.in;
        EXPECT_EQ(r.offset, 0);
    }
}

}  // namespace show_test_cpp
