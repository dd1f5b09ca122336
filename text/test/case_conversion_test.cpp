/*
 * Checks upper, lower, title and case-fold conversion of whole texts, comparing results as code
 * points or as raw bytes. The tables of small strings pin the mappings, and the longer inputs
 * exercise runs of ASCII and output that outgrows its input. Results of the table and growth tests
 * also go through one shared check that no spare bytes remain in the array. Two further tests go
 * below the public functions: one calls the kernels directly with an empty text, the other writes
 * packed mappings into a byte array and looks at the bytes around them.
 */
#include "Data/Text.hpp"
#include "Data/Text/Internal/Transformation.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

namespace case_conversion_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
namespace Tr = qz::Data::Text::Internal::Transformation;
using qz::Char;

namespace {

Text t(std::u32string_view s) { return Text(s); }
// Decodes back to code points, so the expected strings can be written without thinking in UTF-8.
std::u32string u(const Text& x) { return T::toList(x); }

// The result is a fresh array holding exactly its bytes, at offset 0.
void expectTight(const Text& r) {
    EXPECT_EQ(r.offset, 0);
    // Capacity left over from growing the output buffer would make the array larger than the
    // length and fail here.
    EXPECT_EQ(r.array.size(), r.length);
}

} // namespace

// One code point may become up to three, and the UTF-8 size can move either way: lowering U+023A
// goes from two bytes to three, while lowering U+212A goes from three bytes to the single byte of
// k. No mapping looks at its neighbours, so the last sigma of a word lowers to U+03C3 like the
// first.
TEST(TextCase, FullMappings) {
    struct Case {
        std::u32string in, upper, lower, fold;
    };
    const Case cases[] = {
        {U"Hello, World 42!", U"HELLO, WORLD 42!", U"hello, world 42!", U"hello, world 42!"},
        {U"\u00df", U"SS", U"\u00df", U"ss"},
        {U"\u1e9e", U"\u1e9e", U"\u00df", U"ss"},
        {U"\u0130", U"\u0130", U"i\u0307", U"i\u0307"},
        {U"\u0131", U"I", U"\u0131", U"\u0131"},
        {U"\u017f", U"S", U"\u017f", U"s"},
        {U"\u212a", U"\u212a", U"k", U"k"},
        {U"\u0390", U"\u0399\u0308\u0301", U"\u0390", U"\u03b9\u0308\u0301"},
        {U"\ufb03", U"FFI", U"\ufb03", U"ffi"},
        {U"\u0149", U"\u02bcN", U"\u0149", U"\u02bcn"},
        {U"\u023a", U"\u023a", U"\u2c65", U"\u2c65"},
        {U"\u2c65", U"\u023a", U"\u2c65", U"\u2c65"},
        {U"\u03a3\u0391\u03a3", U"\u03a3\u0391\u03a3", U"\u03c3\u03b1\u03c3", U"\u03c3\u03b1\u03c3"},
        {U"\u03c2", U"\u03a3", U"\u03c2", U"\u03c3"},
        {U"\u01c5", U"\u01c4", U"\u01c6", U"\u01c6"},
        {U"\u1f80", U"\u1f08\u0399", U"\u1f80", U"\u1f00\u03b9"},
        {U"\U00010400", U"\U00010400", U"\U00010428", U"\U00010428"},
        {U"\U00010428", U"\U00010400", U"\U00010428", U"\U00010428"},
        {U"\U0001E921", U"\U0001E921", U"\U0001E943", U"\U0001E943"},
        {U"\U0001E943", U"\U0001E921", U"\U0001E943", U"\U0001E943"},
        {U"\u00c9cole \u00e9t\u00e9", U"\u00c9COLE \u00c9T\u00c9", U"\u00e9cole \u00e9t\u00e9", U"\u00e9cole \u00e9t\u00e9"},
        {U"\u041f\u0440\u0438\u0432\u0435\u0442", U"\u041f\u0420\u0418\u0412\u0415\u0422",
         U"\u043f\u0440\u0438\u0432\u0435\u0442", U"\u043f\u0440\u0438\u0432\u0435\u0442"},
        // Nothing to change: the same bytes come back.
        {U"09#@[`{~\u4e2d\u2000\uffff\U0010FFFF", U"09#@[`{~\u4e2d\u2000\uffff\U0010FFFF",
         U"09#@[`{~\u4e2d\u2000\uffff\U0010FFFF", U"09#@[`{~\u4e2d\u2000\uffff\U0010FFFF"},
    };
    for (const Case& c : cases) {
        Text in = t(c.in);
        Text up = T::toUpper(in), lo = T::toLower(in), fo = T::toCaseFold(in);
        EXPECT_EQ(u(up), c.upper) << T::show(in).view();
        EXPECT_EQ(u(lo), c.lower) << T::show(in).view();
        EXPECT_EQ(u(fo), c.fold) << T::show(in).view();
        for (const Text* r : {&up, &lo, &fo}) {
            expectTight(*r);
            // Holds even for the row where nothing changes: the result is a copy and does not
            // share the input's array.
            EXPECT_FALSE(r->array.sameArray(in.array));
        }
    }
}

TEST(TextCase, AsciiBlocksAndTheirEdges) {
    // Runs long enough for the eight-byte path, with the boundary bytes of each range and a
    // non-ASCII character at every position of a block.
    const std::string ascii = "@AZ[`az{ hello WORLD 0123456789 ~\x7F\x01";
    // The expected strings come from plain byte arithmetic on the two letter ranges, independent
    // of the mapping tables. The bytes just outside them, @ [ ` and {, must come through
    // untouched.
    std::string up = ascii, lo = ascii;
    for (char& ch : up)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
    for (char& ch : lo)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
    EXPECT_EQ(T::toUpper(Text(std::string_view(ascii))).view(), up);
    EXPECT_EQ(T::toLower(Text(std::string_view(ascii))).view(), lo);
    EXPECT_EQ(T::toCaseFold(Text(std::string_view(ascii))).view(), lo);
    // With at = 3 the input is abc, U+00DF, defgh and so on, and the result starts ABCSSDEFGH.
    // Everything before the insertion is ASCII and maps one to one, so SS belongs at the same
    // index in the expected string.
    for (std::size_t at = 0; at <= 16; ++at) {
        std::u32string s = U"abcdefghABCDEFGHijklmnop";
        s.insert(at, U"\u00df");
        std::u32string expect = U"ABCDEFGHABCDEFGHIJKLMNOP";
        expect.insert(at, U"SS");
        EXPECT_EQ(u(T::toUpper(t(s))), expect) << at;
    }
}

TEST(TextCase, EmptyAndSlices) {
    for (auto f : {T::toUpper, T::toLower, T::toCaseFold, T::toTitle}) {
        Text r = f(T::empty());
        // Empty input gives back the one shared empty array, with nothing allocated for it.
        EXPECT_TRUE(r.array.sameArray(T::empty().array));
        EXPECT_EQ(r.length, 0);
        // Length 0 over an array that is not the shared one: the shortcut has to go by the length,
        // not by which array the text holds.
        Text zeroSlice(sliceOf(bytes({'a'})).array, 1, 0);
        EXPECT_TRUE(f(zeroSlice).array.sameArray(T::empty().array));
    }
    // A kernel makes no emptiness test: a zero-length text over an array of its own.
    for (auto k : {Tr::toUpperNonEmpty, Tr::toLowerNonEmpty, Tr::toCaseFoldNonEmpty, Tr::toTitleNonEmpty}) {
        Text r = k(T::empty());
        EXPECT_EQ(r.length, 0);
        EXPECT_EQ(r.offset, 0);
        EXPECT_FALSE(r.array.sameArray(T::empty().array));
    }
    // Only the slice's bytes are converted.
    Text slice = sliceOf(bytesOf(utf8(U"a\u00dfz")), 5, 'q');
    EXPECT_EQ(T::toUpper(slice).view(), "ASSZ");
    // U+00DF is inside the word here, so it takes its lower mapping and stays as the bytes C3 9F;
    // at the start of a word it would become Ss.
    EXPECT_EQ(T::toTitle(slice).view(), "A\xC3\x9Fz");
    // A one-byte text converts to one byte.
    Text one = T::toUpper(t(U"x"));
    EXPECT_EQ(one.view(), "X");
    expectTight(one);
}

TEST(TextCase, GrowthKeepsEveryByte) {
    // Each U+0390 (2 bytes) upper-cases to 6 bytes: the buffer grows many times.
    std::u32string in(1000, Char(0x390));
    std::u32string out;
    for (int i = 0; i < 1000; ++i) out += U"\u0399\u0308\u0301";
    Text r = T::toUpper(t(in));
    // The length counts bytes: 1000 times three two-byte characters is 6000, while the decoded
    // string holds 3000 code points.
    EXPECT_EQ(r.length, 6000);
    EXPECT_EQ(u(r), out);
    expectTight(r);
    // Growth in the middle of a mostly-ASCII text.
    std::u32string mixed = std::u32string(37, U'a') + std::u32string(50, Char(0xFB03)) + std::u32string(41, U'b');
    std::u32string mixedUp = std::u32string(37, U'A');
    for (int i = 0; i < 50; ++i) mixedUp += U"FFI";
    mixedUp += std::u32string(41, U'B');
    EXPECT_EQ(u(T::toUpper(t(mixed))), mixedUp);
}

TEST(TextCase, WriteMapping) {
    // The 0xAA filler shows which bytes were written. Each call takes a packed mapping and a start
    // offset and returns the offset just past its output.
    A::MutableByteArray m = A::newFilled(20, 0xAA);
    // A packed value of 0 means no characters: nothing is written and the offset comes back
    // unchanged.
    EXPECT_EQ(Tr::writeMapping(m, 0, 3), 3);
    EXPECT_EQ(m.data()[3], 0xAA);
    // Each character takes 21 bits, the first one in the lowest bits.
    const qz::Int64 ss = 0x53 | (qz::Int64(0x53) << 21);
    EXPECT_EQ(Tr::writeMapping(m, ss, 1), 3);
    EXPECT_EQ(m.data()[1], 0x53);
    EXPECT_EQ(m.data()[2], 0x53);
    EXPECT_EQ(m.data()[3], 0xAA);
    const qz::Int64 three = 0x399 | (qz::Int64(0x308) << 21) | (qz::Int64(0x301) << 42);
    EXPECT_EQ(Tr::writeMapping(m, three, 5), 11);
    // Six bytes are written from offset 5, so the seventh compared byte must still be filler.
    EXPECT_EQ(std::vector<Word8>(m.data() + 5, m.data() + 12),
              bytes({0xCE, 0x99, 0xCC, 0x88, 0xCC, 0x81, 0xAA}));
    const qz::Int64 four = 0x10400;
    EXPECT_EQ(Tr::writeMapping(m, four, 0), 4);
    EXPECT_EQ(std::vector<Word8>(m.data(), m.data() + 4), bytes({0xF0, 0x90, 0x90, 0x80}));
}

// A letter outside a word gets its title mapping and opens the word; what follows gets its lower
// mapping until a space ends it. In "HELLO wORLD" the H stays, ELLO is lowered, the space closes
// the word, and w becomes W. A digit, apostrophe or hyphen neither opens nor closes a word, which
// is why "1st" gives "1St" but "x1y" gives "X1y".
TEST(TextTitle, Words) {
    struct Case {
        std::u32string in, out;
    };
    const Case cases[] = {
        {U"hello world", U"Hello World"},
        {U"HELLO wORLD", U"Hello World"},
        {U"don't stop", U"Don't Stop"},
        {U"hello-world", U"Hello-world"},
        {U"x1y", U"X1y"},
        {U"1st place", U"1St Place"},
        {U"(hello) 'world'", U"(Hello) 'World'"},
        {U"hello\tworld\nagain\vx\fy\rz", U"Hello\tWorld\nAgain\vX\fY\rZ"},
        // Space separators end a word; U+0085, U+200B, U+2028 and U+2029 do not.
        {U"a\u00a0b", U"A\u00a0B"},
        {U"a\u1680b", U"A\u1680B"},
        {U"a\u2003b", U"A\u2003B"},
        {U"a\u202fb", U"A\u202fB"},
        {U"a\u205fb", U"A\u205fB"},
        {U"a\u3000b", U"A\u3000B"},
        {U"a\u0085b", U"A\u0085b"},
        {U"a\u200bb", U"A\u200bb"},
        {U"a\u2028b", U"A\u2028b"},
        {U"a\u2029b", U"A\u2029b"},
        {U"a\u2060b", U"A\u2060b"},
        // An uncased letter starts a word.
        {U"\u4e2da", U"\u4e2da"},
        // Non-letters outside a word get their title mapping and leave it outside.
        {U"\u2170\u2171", U"\u2160\u2161"},
        {U"\u24d0\u24d1", U"\u24b6\u24b7"},
        {U"a\u2160", U"A\u2170"},
        {U"\u0301a", U"\u0301A"},
        // Title case is not upper case.
        {U"\u01c6", U"\u01c5"},
        {U"\u01c4EMAL", U"\u01c5emal"},
        {U"\u00df", U"Ss"},
        {U"\ufb01x", U"Fix"},
        {U"\u0390", U"\u0399\u0308\u0301"},
        {U"a\u0130", U"Ai\u0307"},
        // No context rules: the final sigma stays U+03C3.
        {U"\u03a3\u0391\u03a3", U"\u03a3\u03b1\u03c3"},
        {U"\u00e9cole \u00c9T\u00c9", U"\u00c9cole \u00c9t\u00e9"},
        {U"\u03b1\u03b2 \u0444\u044b", U"\u0391\u03b2 \u0424\u044b"},
        {U"\U00010428\U00010400 \U00010428", U"\U00010400\U00010428 \U00010400"},
    };
    for (const Case& c : cases) {
        Text r = T::toTitle(t(c.in));
        EXPECT_EQ(u(r), c.out) << T::show(t(c.in)).view();
        expectTight(r);
    }
}

TEST(TextTitle, GrowthKeepsEveryByte) {
    std::u32string in, out;
    // The space matters: it ends the word, so every U+0390 is title-cased and grows. Without it
    // only the first would expand. Each round turns three bytes into seven, hence 700 below.
    for (int i = 0; i < 100; ++i) {
        in += U"\u0390 ";
        out += U"\u0399\u0308\u0301 ";
    }
    Text r = T::toTitle(t(in));
    EXPECT_EQ(r.length, 700);
    EXPECT_EQ(u(r), out);
    expectTight(r);
}

}  // namespace case_conversion_test_cpp
