// Byte-string parsers over 8-bit characters: classes, single characters, peeks, runs,
// white space and literals.
#include "util.hpp"

#include "Data/Zephran/ByteString/Char8.hpp"

#include <functional>
#include <string>
#include <vector>

namespace char8_test_cpp {
using namespace ztest;
namespace C8 = qz::Data::Zephran::ByteString::Char8;


// The expected sets are written out as byte ranges, not computed from the predicates, so a
// predicate that gains or loses one byte fails at that byte. The checks after the loop go above
// U+00FF, where the functions differ: some compare the whole character, others only its low 8
// bits.
TEST(Char8, Predicates) {
    // Each predicate over every byte, against its set written out.
    auto set = [](std::initializer_list<std::pair<int, int>> rs) {
        std::vector<bool> v(256);
        // Both ends are inclusive, and b is an int so that a range ending at 0xFF stops; an 8-bit
        // counter would wrap from 255 to 0 and never pass hi.
        for (auto [lo, hi] : rs)
            for (int b = lo; b <= hi; ++b) v[static_cast<std::size_t>(b)] = true;
        return v;
    };
    // The gaps matter as much as the ranges: space leaves out 0x85 and 0xA0, and iso leaves out
    // 0xD7 and 0xF7, which sit between accented letters.
    std::vector<bool> digit = set({{0x30, 0x39}}), space = set({{0x09, 0x0D}, {0x20, 0x20}}),
                      ascii = set({{0x41, 0x5A}, {0x61, 0x7A}}),
                      iso = set({{0x41, 0x5A}, {0x61, 0x7A}, {0xA6, 0xA6}, {0xA8, 0xA8}, {0xAA, 0xAA}, {0xB4, 0xB5}, {0xB8, 0xB8},
                                 {0xBA, 0xBA}, {0xBC, 0xBE}, {0xC0, 0xD6}, {0xD8, 0xF6}, {0xF8, 0xFF}}),
                      hspace = set({{0x09, 0x09}, {0x20, 0x20}}), eol = set({{0x0A, 0x0A}, {0x0D, 0x0D}});
    int isoCount = 0;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        auto c = static_cast<Char>(b);
        auto w = static_cast<Word8>(b);
        EXPECT_EQ(C8::isDigit(c), digit[b]);
        EXPECT_EQ(C8::isDigit_w8(w), digit[b]);
        EXPECT_EQ(C8::isSpace(c), space[b]);
        EXPECT_EQ(C8::isSpace_w8(w), space[b]);
        EXPECT_EQ(C8::isAlpha_ascii(c), ascii[b]);
        EXPECT_EQ(C8::isAlpha_iso8859_15(c), iso[b]);
        EXPECT_EQ(C8::isHorizontalSpace(w), hspace[b]);
        EXPECT_EQ(C8::isEndOfLine(w), eol[b]);
        isoCount += C8::isAlpha_iso8859_15(c);
    }
    // 52 ASCII letters, 10 characters from 0xA6 to 0xBE, and 23 + 31 + 8 from 0xC0 up make 124.
    // The total catches a slip made alike in iso and in the predicate.
    EXPECT_EQ(isoCount, 124);
    EXPECT_FALSE(C8::isDigit(U'\u0660'));
    // The low byte is 0x30, the digit 0, so a test that cut the character to 8 bits would wrongly
    // accept it. U+0120 below does the same for the space, 0x20.
    EXPECT_FALSE(C8::isDigit(U'\U00010030'));
    EXPECT_FALSE(C8::isSpace(U'\u0120'));
    // Above U+00FF the ISO test goes by the low 8 bits.
    EXPECT_TRUE(C8::isAlpha_iso8859_15(U'\u0100'));
    // The low byte is 0x41. That of U+0100 above is 0x00, which is refused as a plain byte yet
    // accepted there, so the iso table does not carry over to larger characters.
    EXPECT_TRUE(C8::isAlpha_iso8859_15(U'\u0141'));
    // Low byte 0xA7, one of the gaps in iso; the next line's is 0xD7, another gap.
    EXPECT_FALSE(C8::isAlpha_iso8859_15(U'\u01A7'));
    EXPECT_FALSE(C8::isAlpha_iso8859_15(U'\u01D7'));
    auto az = C8::inClass(U"a-z");
    // Class membership also goes by the low byte: 0x61 is in a-z, while the 0x00 of U+0100 is not,
    // so notInClass accepts that one.
    EXPECT_TRUE(az(U'\u0161'));
    EXPECT_FALSE(az(U'\u0100'));
    EXPECT_TRUE(C8::notInClass(U"a-z")(U'\u0100'));
}

// Bytes become characters of the same number, and results show them in decimal: 0xE9 comes back as
// '\233'. A failure leaves the refused byte in the rest, and the peeks leave the byte they return,
// so peekChar' followed by anyChar reads the same 'a' twice.
TEST(Char8, SingleCharacters) {
    // With Inc an empty first piece only makes the parser wait: "7" may still follow it, while a
    // second empty piece ends the input. For U+0141, char_ compares whole characters and refuses
    // byte 0x41, but char8 cuts its argument to 0x41 first and so matches, giving 65.
    check({
        {"satisfy", runner(C8::satisfy([](Char c) { return c == U'\u00e9'; })), {"\xe9x"}, Com, R"(Done "x" '\233')"},
        {"satisfy refused", runner(C8::satisfy([](Char c) { return c == U'a'; })), {"b"}, Com, R"(Fail "b" [] "Failed reading: satisfyWith")"},
        {"anyChar", runner(C8::anyChar()), {"\xff"}, Com, R"(Done "" '\255')"},
        {"anyChar at end", runner(C8::anyChar()), {""}, Com, R"(Fail "" [] "not enough input")"},
        {"char", runner(C8::char_(U'a')), {"ab"}, Com, R"(Done "b" 'a')"},
        {"char refused", runner(C8::char_(U'a')), {"b"}, Com, R"(Fail "b" ["a"] "Failed reading: satisfyWith")"},
        {"char at end", runner(C8::char_(U'a')), {"", ""}, Inc, R"(Fail "" ["a"] "not enough input")"},
        {"char above U+00FF", runner(C8::char_(U'\u0141')), {"A"}, Com, R"(Fail "A" ["\321"] "Failed reading: satisfyWith")"},
        {"char8 above U+00FF", runner(C8::char8(U'\u0141')), {"A"}, Com, R"(Done "" 65)"},
        {"char8 refused", runner(C8::char8(U'a')), {"b"}, Com, R"(Fail "b" ["a"] "Failed reading: satisfy")"},
        {"notChar", runner(C8::notChar(U'a')), {"b"}, Com, R"(Done "" 'b')"},
        {"notChar refused", runner(C8::notChar(U'a')), {"a"}, Com, R"(Fail "a" ["not a"] "Failed reading: satisfyWith")"},
        {"notChar above U+00FF", runner(C8::notChar(U'\u0141')), {"A"}, Com, R"(Done "" 'A')"},
        {"digit", runner(C8::digit()), {"7"}, Com, R"(Done "" '7')"},
        {"digit at end", runner(C8::digit()), {""}, Com, R"(Fail "" ["digit"] "not enough input")"},
        {"digit waits", runner(C8::digit()), {"", "7"}, Inc, R"(Done "" '7')"},
        {"letter_ascii refused", runner(C8::letter_ascii()), {"\xc0"}, Com, R"(Fail "\192" ["letter_ascii"] "Failed reading: satisfyWith")"},
        {"letter_iso8859_15", runner(C8::letter_iso8859_15()), {"\xc0"}, Com, R"(Done "" '\192')"},
        {"letter_iso8859_15 refused", runner(C8::letter_iso8859_15()), {"\xd7"}, Com,
         R"(Fail "\215" ["letter_iso8859_15"] "Failed reading: satisfyWith")"},
        {"space", runner(C8::space()), {"\t"}, Com, R"(Done "" '\t')"},
        {"space refused", runner(C8::space()), {"\xa0"}, Com, R"(Fail "\160" ["space"] "Failed reading: satisfyWith")"},
        {"peekChar", runner(C8::peekChar()), {"ab"}, Com, R"(Done "ab" (Just 'a'))"},
        {"peekChar at end", runner(C8::peekChar()), {""}, Com, R"(Done "" Nothing)"},
        {"peekChar waits, ends", runner(C8::peekChar()), {"", ""}, Inc, R"(Done "" Nothing)"},
        {"peekChar'", runner(C8::peekChar_()), {"ab"}, Com, R"(Done "ab" 'a')"},
        {"peekChar' then anyChar", runner(T::liftA2P([](Char a, Char b) { return String{a, b}; }, C8::peekChar_(), C8::anyChar())),
         {"ab"}, Com, R"(Done "b" "aa")"},
        {"peekChar' at end", runner(C8::peekChar_()), {""}, Com, R"(Fail "" [] "not enough input")"},
    });
}

// Runs may be empty, except for takeWhile1, and join across pieces. The scan's state goes 0, 1, 2
// and then stops, so "ab" is taken and 'c' stays.
TEST(Char8, RunsAndLiterals) {
    // fromString cuts U+0100 to a zero byte, so its input needs an explicit length of 4, or the
    // string would end at that byte. A failed literal gives back all of its own input, but what an
    // earlier parser took stays taken: "abx" leaves "bx".
    check({
        {"takeWhile isDigit", runner(C8::takeWhile(C8::isDigit)), {"12a"}, Com, R"(Done "a" "12")"},
        {"takeWhile isDigit pieces", runner(C8::takeWhile(C8::isDigit)), {"1", "2a"}, Inc, R"(Done "a" "12")"},
        {"takeWhile lambda", runner(C8::takeWhile([](Char c) { return c != U','; })), {"ab", "c,d"}, Inc, R"(Done ",d" "abc")"},
        {"takeWhile1 refused", runner(C8::takeWhile1(C8::isDigit)), {"a"}, Com, R"(Fail "a" [] "Failed reading: takeWhile1")"},
        {"takeTill", runner(C8::takeTill(C8::isSpace)), {"ab cd"}, Com, R"(Done " cd" "ab")"},
        {"skipWhile", runner(C8::skipWhile(C8::isAlpha_ascii)), {"abc1"}, Com, R"(Done "1" ())"},
        {"scan", runner(C8::scan(Int{0}, [](Int n, Char) { return n < 2 ? std::optional<Int>(n + 1) : std::nullopt; })), {"abc"},
         Com, R"(Done "c" "ab")"},
        {"skipSpace", runner(C8::skipSpace()), {"\t\r\n\v\f x"}, Com, R"(Done "x" ())"},
        {"skipSpace nbsp", runner(C8::skipSpace()), {"\xa0"}, Com, R"(Done "\160" ())"},
        {"skipSpace pieces", runner(C8::skipSpace()), {" ", "  ", ""}, Inc, R"(Done "" ())"},
        {"fromString", runner(C8::fromString(U"a\u0100b")), {std::string("a\0b!", 4)}, Com, R"(Done "!" "a\NULb")"},
        {"fromString empty", runner(C8::fromString(U"")), {""}, Inc, R"(Done "" "")"},
        {".*>", runner(C8::stringThen(bs("ab"), C8::anyChar())), {"abc"}, Com, R"(Done "" 'c')"},
        {".*> case", runner(C8::stringThen(bs("ab"), C8::anyChar())), {"aBc"}, Com, R"(Fail "aBc" [] "string")"},
        {"<*.", runner(C8::beforeString(C8::anyChar(), bs("bc"))), {"abcd"}, Com, R"(Done "d" 'a')"},
        {"<*. mismatch", runner(C8::beforeString(C8::anyChar(), bs("bc"))), {"abx"}, Com, R"(Fail "bx" [] "string")"},
        {"<*. inner fails", runner(C8::beforeString(C8::digit(), bs("bc"))), {"abc"}, Com, R"(Fail "abc" ["digit"] "Failed reading: satisfyWith")"},
    });
    auto lit = Data::String_::fromString<T::Parser<BS, BS>>(U"hi");
    EXPECT_EQ(render(runWith(lit, bs("hi!"), Com)), R"(Done "!" "hi")");
}

} // namespace char8_test_cpp
