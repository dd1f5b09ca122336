/*
 * Checks the errors, queries and indexing of the strict text type. Failing calls go through
 * raised, which hands back the message and the call-stack frames, newest first, for comparison.
 * Positions and counts are in characters, not bytes, so the inputs mix characters of one to four
 * UTF-8 bytes. Slices cut from a larger array with sliceOf check that a function respects the
 * offset and length and does not read the bytes around them.
 */
#include "Data/Text.hpp"
#include "qz/Exception.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace char_queries_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
using qz::CallStack;
using qz::Char;

namespace {

Text t(std::u32string_view s) { return Text(s); }

} // namespace

TEST(TextErrors, EmptyAndOverflowMessages) {
    Raised e = raised([] { T::emptyError("last"); });
    EXPECT_EQ(e.message, "Data.Text.last: empty input");
    EXPECT_EQ(e.frames, (Frames{"error", "emptyError"}));
    Raised o = raised([] { T::overflowError("concat"); });
    EXPECT_EQ(o.message, "Data.Text.concat: size overflow");
    EXPECT_EQ(o.frames, (Frames{"error", "overflowError"}));
    // A caller's chain is kept below the pushed record.
    CallStack caller = CallStack::at("tail").push("emptyError", qz::SrcLoc{});
    Raised c = raised([&] { T::emptyError("tail", caller); });
    EXPECT_EQ(c.message, "Data.Text.tail: empty input");
    EXPECT_EQ(c.frames, (Frames{"error", "emptyError", "tail"}));
    // Returns the source location of the newest frame. The last return serves only to give the
    // lambda a value on the path where nothing is thrown.
    auto top = [](CallStack cs) {
        try {
            T::emptyError("init", cs);
        } catch (const qz::ErrorCall& e) {
            return e.callStack().getCallStack().front().second;
        }
        return qz::SrcLoc{};
    };
    qz::SrcLoc where = top(CallStack::at("x"));
    EXPECT_EQ(where.srcLocPackage, "text");
    EXPECT_EQ(where.srcLocModule, "Data.Text");
}

TEST(TextErrors, FrozenStackPassesUnchanged) {
    // A frozen stack ignores later pushes, so neither error nor emptyError shows up and the
    // caller's single frame remains.
    CallStack frozen = CallStack::at("user").freeze();
    Raised e = raised([&] { T::emptyError("last", frozen); });
    EXPECT_EQ(e.frames, (Frames{"user"}));
    // Caught by hand to compare the stack object itself with the one passed in, beyond the frame
    // names.
    try {
        T::overflowError("concat", frozen);
    } catch (const qz::ErrorCall& x) {
        EXPECT_TRUE(x.callStack().isFrozen());
        EXPECT_EQ(x.callStack(), frozen);
    }
}

TEST(TextQueries, NullAndEmptyPattern) {
    EXPECT_TRUE(T::null(T::empty()));
    // A text holding one NUL character has length 1, so it is not empty.
    EXPECT_FALSE(T::null(t(std::u32string(1, U'\0'))));
    // Length 0 at offset 1 of a two-byte array: emptiness depends on the length, not on the array
    // or the offset.
    Text zeroSlice(sliceOf(bytes({'a', 'b'})).array, 1, 0);
    EXPECT_TRUE(T::null(zeroSlice));
    EXPECT_TRUE(zeroSlice == T::Empty);
    EXPECT_TRUE(T::Empty == zeroSlice);
    EXPECT_FALSE(t(U"x") == T::Empty);
    // As a value it is the shared empty text.
    Text e = T::Empty;
    EXPECT_TRUE(e.array.sameArray(T::empty().array));
    EXPECT_EQ(e.length, 0);
}

TEST(TextQueries, ElemFindsEveryEncodedLength) {
    // One character for each UTF-8 length, from one to four bytes; each is then placed first, in
    // the middle and last.
    const Char cs[] = {U'a', 0xE9, 0x20AC, 0x1F600};
    for (Char c : cs) {
        std::u32string s1 = std::u32string(1, c) + U"xyz";
        std::u32string s2 = U"xy" + std::u32string(1, c) + U"z";
        std::u32string s3 = U"xyz" + std::u32string(1, c);
        for (const auto& s : {s1, s2, s3}) EXPECT_TRUE(T::elem(c, t(s))) << unsigned(c);
        // Near misses: U+00E8 is C3 A8 beside C3 A9 for U+00E9, and U+20AD shares its first two
        // bytes with U+20AC. Matching on leading bytes alone would report them as found.
        EXPECT_FALSE(T::elem(c, t(U"xyz\u00e8\u20ad"))) << unsigned(c);
    }
    EXPECT_FALSE(T::elem(U'a', T::empty()));
    // A surrogate is never in a text; the U+FFFD standing for one is.
    Text fromSurrogate = T::pack(std::u32string(1, Char(0xD800)));
    // The character searched for must not be turned into U+FFFD the way pack does with its input,
    // or this would match.
    EXPECT_FALSE(T::elem(Char(0xD800), fromSurrogate));
    EXPECT_FALSE(T::elem(Char(0xDFFF), fromSurrogate));
    EXPECT_TRUE(T::elem(Char(0xFFFD), fromSurrogate));
    // Only the slice is searched.
    Text slice = sliceOf(bytes({'b'}), 2, 'a');
    EXPECT_FALSE(T::elem(U'a', slice));
    EXPECT_TRUE(T::elem(U'b', slice));
}

TEST(TextQueries, IsPrefixOf) {
    struct Case {
        std::u32string a, b;
        bool out;
    };
    // The last row differs in the final byte only, 81 against 80, so a comparison of whole
    // characters is needed.
    const Case cases[] = {
        {U"", U"", true},
        {U"", U"abc", true},
        {U"a", U"", false},
        {U"abc", U"abc", true},
        {U"ab", U"abc", true},
        {U"abcd", U"abc", false},
        {U"abd", U"abc", false},
        {U"\u00e9", U"e\u0301", false}, // no normalisation
        {U"\u20ac", U"\u20ac\U0001F600", true},
        {U"\u20ac\U0001F601", U"\u20ac\U0001F600", false},
    };
    for (const Case& c : cases) EXPECT_EQ(T::isPrefixOf(t(c.a), t(c.b)), c.out);
    // The slice boundaries hold on both sides.
    Text hay = sliceOf(bytes({'a', 'b'}), 1, 'a');
    // Reading from one byte before the slice would see a, a, b and wrongly accept this prefix.
    EXPECT_FALSE(T::isPrefixOf(t(U"aab"), hay));
    EXPECT_FALSE(T::isPrefixOf(t(U"abb"), hay));
    EXPECT_TRUE(T::isPrefixOf(t(U"ab"), hay));
}

// The quote is escaped with a backslash and U+00E9 becomes a decimal escape, \233, because 0xE9 is
// 233.
TEST(TextQueries, ShowRendersAnyValue) {
    EXPECT_EQ(T::show(qz::Int(42)).view(), "42");
    EXPECT_EQ(T::show(std::u32string(U"ab")).view(), "\"ab\"");
    EXPECT_EQ(T::show(qz::Int(-7)).view(), "-7");
    // A text renders as a string literal, escapes included, encoded as UTF-8.
    EXPECT_EQ(T::show(t(U"a\"\u00e9")).view(), "\"a\\\"\\233\"");
    // An empty string still shows as its two quotes.
    EXPECT_TRUE(T::show(std::u32string()).length == 2);
}

TEST(TextIndex, CharacterIndices) {
    // The characters take 1, 2, 3 and 4 bytes, so index 3 starts at byte 6.
    Text s = t(U"a\u00e9\u20ac\U0001F600");
    const Char expect[] = {U'a', 0xE9, 0x20AC, 0x1F600};
    for (Int i = 0; i < 4; ++i) EXPECT_EQ(T::index(s, i), expect[i]) << i;
    // A slice is indexed from its own first character.
    std::string inner = utf8(U"\u00e9x\U0001F600");
    Text slice = sliceOf(bytesOf(inner), 3, 'z');
    EXPECT_EQ(T::index(slice, 0), U'\u00e9');
    EXPECT_EQ(T::index(slice, 2), U'\U0001F600');
    // The slice holds three characters. Index 3 would land on the padding 'z' if the slice's
    // length were ignored.
    EXPECT_EQ(raised([&] { T::index(slice, 3); }).message, "Data.Text.Internal.Fusion.Common.index: Index too large");
}

TEST(TextIndex, Errors) {
    struct Case {
        std::u32string s;
        Int n;
        std::string msg;
    };
    // The sign is checked before the length, so -1 on an empty text is a negative index, not one
    // too large. The 64-bit extremes must fail the same way without overflowing.
    const Case cases[] = {
        {U"", 0, "Data.Text.Internal.Fusion.Common.index: Index too large"},
        {U"", -1, "Data.Text.Internal.Fusion.Common.index: Negative index"},
        {U"abc", 3, "Data.Text.Internal.Fusion.Common.index: Index too large"},
        {U"abc", -1, "Data.Text.Internal.Fusion.Common.index: Negative index"},
        {U"a\u00e9\u20ac\U0001F600", 4, "Data.Text.Internal.Fusion.Common.index: Index too large"},
        {U"abc", INT64_MAX, "Data.Text.Internal.Fusion.Common.index: Index too large"},
        {U"abc", INT64_MIN, "Data.Text.Internal.Fusion.Common.index: Negative index"},
    };
    for (const Case& c : cases) {
        Raised r = raised([&] { T::index(t(c.s), c.n); });
        EXPECT_EQ(r.message, c.msg) << c.n;
        // The name index appears twice because two nested functions share it.
        EXPECT_EQ(r.frames, (Frames{"error", "streamError", "indexI", "index", "index"})) << c.n;
    }
    CallStack frozen = CallStack::at("mine").freeze();
    EXPECT_EQ(raised([&] { T::index(t(U"ab"), 2, frozen); }).frames, (Frames{"mine"}));
}

TEST(TextIndex, ChunkAndCodePointBoundaries) {
    // Long texts cross the measuring kernel's blocks: check every index around 16, 32 and 64
    // bytes, with characters of mixed width.
    std::u32string s;
    // Widths repeat as 1, 2 and 4 bytes, 7 per group and 350 in all. As 7 shares no factor with
    // 16, 32 or 64, the groups start at shifting places within a block.
    for (int i = 0; i < 150; ++i) s.push_back(i % 3 == 0 ? Char(U'a' + i % 26) : i % 3 == 1 ? Char(0x3B1 + i % 20) : Char(0x1F600 + i));
    Text x = t(s);
    for (Int i = 0; i < Int(s.size()); ++i) ASSERT_EQ(T::index(x, i), s[std::size_t(i)]) << i;
    EXPECT_EQ(raised([&] { T::index(x, Int(s.size())); }).message,
              "Data.Text.Internal.Fusion.Common.index: Index too large");
}

TEST(TextIndex, FindIndexStopsAtTheFirstMatch) {
    Text s = t(U"a\u00e9\u20ac\U0001F600\u20ac");
    // The result is a character index: U+20AC begins at byte 3 but is character 2, and its repeat
    // at 4 is not reported.
    EXPECT_EQ(T::findIndex([](Char c) { return c == 0x20AC; }, s), std::optional<Int>(2));
    EXPECT_EQ(T::findIndex([](Char c) { return c == U'z'; }, s), std::nullopt);
    int calls = 0;
    EXPECT_EQ(T::findIndex([&](Char) { ++calls; return true; }, s), std::optional<Int>(0));
    EXPECT_EQ(calls, 1);
    calls = 0;
    EXPECT_EQ(T::findIndex([&](Char) { ++calls; return true; }, T::empty()), std::nullopt);
    EXPECT_EQ(calls, 0);
    // The predicate sees no character after the match, so a later failure is never reached.
    std::u32string order;
    // Records each character before judging it, so order shows exactly what was examined, even the
    // one that throws.
    auto p = [&](Char c) {
        order.push_back(c);
        if (c == U'!') throw std::runtime_error("too far");
        return c == 0x1F600;
    };
    EXPECT_EQ(T::findIndex(p, t(U"ab\U0001F600!")), std::optional<Int>(2));
    EXPECT_EQ(order, U"ab\U0001F600");
    // Without a match before the '!', the predicate does reach it, and its exception must pass
    // through findIndex to the caller.
    EXPECT_THROW(T::findIndex(p, t(U"ab!")), std::runtime_error);
}

TEST(TextIndex, CountChar) {
    struct Case {
        Char c;
        std::u32string s;
        Int n;
    };
    // Values that cannot be in a text, 0x110000 and 0xD800, count as 0 even where U+FFFD is
    // present. The NUL row gives its length explicitly, since the literal would otherwise end at
    // the first NUL.
    const Case cases[] = {
        {U'a', U"", 0},
        {0xE9, U"\u00e9\u00e9\u00e9", 3},
        {0xE9, U"e\u0301", 0},
        {U'a', U"banana", 3},
        {U'\0', std::u32string(U"a\0b\0", 4), 2},
        {0x1F600, U"\U0001F600x\U0001F600", 2},
        {0x20AC, U"\u20ac\u20ad\u20ac", 2},
        {0xE9, U"\u00c9\u00e9\u00c9\u00e8", 1},
        {0x10FFFF, U"\U0010FFFE\U0010FFFF", 1},
        {0x110000, U"\uFFFD", 0},
        {0xD800, U"\uFFFD", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(T::countChar(c.c, t(c.s)), c.n) << unsigned(c.c);
    // A text made from a surrogate holds U+FFFD instead.
    EXPECT_EQ(T::countChar(Char(0xD800), T::pack(std::u32string(2, Char(0xD800)))), 0);
    // Each surrogate is replaced separately, so two of them leave two U+FFFD.
    EXPECT_EQ(T::countChar(Char(0xFFFD), T::pack(std::u32string(2, Char(0xD800)))), 2);
    // Only the slice counts.
    Text slice = sliceOf(bytes({'a', 'b', 'a'}), 4, 'a');
    EXPECT_EQ(T::countChar(U'a', slice), 2);
}

}  // namespace char_queries_test_cpp
