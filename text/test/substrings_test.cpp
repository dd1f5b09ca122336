// Searching, replacing, splitting, trimming, cutting and padding strict text.
#include "Data/Text.hpp"
#include "text_core_helpers.hpp"

#include "Data/Char.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace substrings_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
using qz::Char;
using qz::CallStack;

namespace {

// A slice of a larger array whose neighbouring bytes would change every answer if read.

std::vector<std::string> strs(const std::vector<Text>& ts) {
    // Takes a finished vector, so a lazy list has to be forced with toVector first.
    std::vector<std::string> out;
    for (const Text& t : ts) out.emplace_back(t.view());
    return out;
}
using SV = std::vector<std::string>;

// Every piece lies inside the input's own byte range and shares its array (or is empty).
void expectSlicesOf(const std::vector<Text>& pieces, const Text& in) {
    for (const Text& p : pieces) {
        // An empty piece must be the shared empty text, not a zero-length slice that would keep
        // the input's array alive. Its array and offset say nothing about the input, so the range
        // checks are skipped.
        if (p.length == 0) {
            EXPECT_TRUE(isShared(p));
            continue;
        }
        EXPECT_TRUE(p.array.sameArray(in.array));
        EXPECT_GE(p.offset, in.offset);
        EXPECT_LE(p.offset + p.length, in.offset + in.length);
    }
}

} // namespace

// ---- searching ----

TEST(TextSubstringSearch, CountAndOccurrences) {
    struct Case {
        const char* needle;
        const char* hay;
        Int count;
    } cases[] = {
        {"aa", "aaaa", 2},          {"aaa", "aaaaaaa", 2},   {"aba", "abababa", 2}, {"a", "", 0},
        {"abc", "ab", 0},           {"ab", "ab", 1},         {"x", "axbxc", 2},     {"\u00e9", "e\u00e9\u00e9", 2},
        {"\u00a9", "\u00e9\u00a9", 1}, // A9 inside é is not an occurrence of ©
        {"\U0001F600", "a\U0001F600b\U0001F600", 2},
    };
    // Matches are taken from the left and do not overlap. "aba" in "abababa" is found at 0 and 4;
    // the one at 2 overlaps the first and is not counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.needle) + " in " + c.hay);
        EXPECT_EQ(T::count(tx(c.needle), padded(c.hay)), c.count);
        EXPECT_EQ(T::isInfixOf(tx(c.needle), padded(c.hay)), c.count > 0);
        // One count fixes four results: k matches give k pairs from breakOnAll and k + 1 pieces
        // from splitOn.
        EXPECT_EQ(Int(T::breakOnAll(tx(c.needle), padded(c.hay)).toVector().size()), c.count);
        EXPECT_EQ(Int(T::splitOn(tx(c.needle), padded(c.hay)).toVector().size()), c.count + 1);
    }
    // isInfixOf accepts an empty needle, even in an empty text, while count and the splitting
    // functions raise an error for it.
    EXPECT_TRUE(T::isInfixOf(T::empty(), T::empty()));
    EXPECT_TRUE(T::isInfixOf(T::empty(), tx("abc")));
}

TEST(TextSubstringSearch, NeedleAtTheSamePlaceAsTheWindow) {
    Text hay = sliceOf(bytesOf("zzabyy"), 0);
    // The needle is a slice of the haystack's own array, so at offset 2 the search compares a
    // piece of memory with itself.
    Text needle(hay.array, 2, 2);
    EXPECT_EQ(T::count(needle, hay), 1);
    auto [a, b] = T::breakOn(needle, hay);
    EXPECT_EQ(a.view(), "zz");
    EXPECT_EQ(b.view(), "abyy");
}

TEST(TextSubstringSearch, BreakOnSlicesTheHaystack) {
    Text hay = padded("axybxyc");
    // The cut falls before the first match, so the needle opens the second part.
    auto [a, b] = T::breakOn(tx("xy"), hay);
    EXPECT_EQ(a.view(), "a");
    EXPECT_EQ(b.view(), "xybxyc");
    expectSlicesOf({a, b}, hay);

    // A match at the very start leaves nothing before it: the first part is the shared empty text
    // and the second is the haystack slice itself.
    auto [c, d] = T::breakOn(tx("ax"), hay);
    EXPECT_TRUE(isShared(c));
    EXPECT_TRUE(same(d, hay));

    // Without a match the whole haystack is the first part and the second is empty.
    auto [e, f] = T::breakOn(tx("q"), hay);
    EXPECT_TRUE(same(e, hay));
    EXPECT_TRUE(isShared(f));
}

TEST(TextSubstringSearch, BreakOnEndTakesTheRightmostMatch) {
    struct Case {
        const char* needle;
        const char* hay;
        const char* first;
        const char* second;
    } cases[] = {
        {"xy", "axybxyc", "axybxy", "c"},
        {"aa", "aaa", "aaa", ""},
        {"q", "abc", "", "abc"},
        {"\u00e9", "a\u00e9b\u00e9c", "a\u00e9b\u00e9", "c"},
        {"b\u20ac", "b\u20acb\u20ac\U0001F600", "b\u20acb\u20ac", "\U0001F600"},
    };
    // The cut falls after the last match, so the needle closes the first part. In "aaa" the
    // rightmost "aa" starts at 1 and ends the text, leaving "" as the rest; a scan from the left
    // would have stopped at "aa" and "a". Without a match the haystack is the second part, the
    // reverse of breakOn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hay);
        auto [a, b] = T::breakOnEnd(tx(c.needle), padded(c.hay));
        EXPECT_EQ(a.view(), c.first);
        EXPECT_EQ(b.view(), c.second);
    }
    auto [a, b] = T::breakOnEnd(tx("q"), tx("abc"));
    EXPECT_TRUE(isShared(a));
}

TEST(TextSubstringSearch, BreakOnAllPairs) {
    Text hay = padded("axbxc");
    auto ps = T::breakOnAll(tx("x"), hay).toVector();
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(ps[0].first.view(), "a");
    EXPECT_EQ(ps[0].second.view(), "xbxc");
    // Each pair divides the whole text, so the first part of a later pair still contains the
    // earlier matches.
    EXPECT_EQ(ps[1].first.view(), "axb");
    EXPECT_EQ(ps[1].second.view(), "xc");
    // The matches start at 0 and 2, so the second pair cuts "aaaa" in the middle.
    auto qs = T::breakOnAll(tx("aa"), tx("aaaa")).toVector();
    ASSERT_EQ(qs.size(), 2u);
    EXPECT_TRUE(isShared(qs[0].first));
    EXPECT_EQ(qs[0].second.view(), "aaaa");
    EXPECT_EQ(qs[1].first.view(), "aa");
    EXPECT_EQ(qs[1].second.view(), "aa");
    EXPECT_TRUE(T::breakOnAll(tx("q"), hay).toVector().empty());
}

TEST(TextSubstringSearch, EmptyNeedleErrors) {
    struct Case {
        std::function<void()> run;
        const char* message;
        SV frames;
    } cases[] = {
        {[] { T::count(T::empty(), tx("a")); }, "Data.Text.count: empty input", {"error", "emptyError", "count"}},
        {[] { T::breakOn(T::empty(), tx("a")); }, "Data.Text.breakOn: empty input", {"error", "emptyError", "breakOn"}},
        {[] { T::breakOnEnd(T::empty(), tx("a")); },
         "Data.Text.breakOn: empty input",
         {"error", "emptyError", "breakOn", "breakOnEnd"}},
        {[] { T::breakOnAll(T::empty(), tx("a")).toVector(); },
         "Data.Text.breakOnAll: empty input",
         {"error", "emptyError", "breakOnAll"}},
        {[] { T::replace(T::empty(), tx("b"), tx("a")); },
         "Data.Text.replace: empty input",
         {"error", "emptyError", "replace"}},
        {[] { T::splitOn(T::empty(), tx("a")).toVector(); }, "Data.Text.splitOn: empty input", {"error", "emptyError", "splitOn"}},
        {[] { T::tail(T::empty()); }, "Data.Text.tail: empty input", {"error", "emptyError", "tail"}},
        {[] { T::init(T::empty()); }, "Data.Text.init: empty input", {"error", "emptyError", "init"}},
        {[] { T::last(T::empty()); }, "Data.Text.last: empty input", {"error", "emptyError", "last"}},
    };
    // The frames run from the innermost call outwards. breakOnEnd works through breakOn, so its
    // message names breakOn and its own name appears only as the outermost frame. The list
    // functions are forced with toVector inside the cases, so this table does not depend on when
    // they fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        qz::ErrorCall e = caught(c.run);
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(frames(e.callStack()), c.frames);
    }
    // A frozen chain is passed on unchanged.
    CallStack frozen = CallStack::at("mine").freeze();
    qz::ErrorCall e = caught([&] { T::count(T::empty(), tx("a"), frozen); });
    EXPECT_EQ(e.callStack(), frozen);
}

// ---- replacing and splitting on a substring ----

TEST(TextReplace, Cases) {
    struct Case {
        const char* needle;
        const char* rep;
        const char* hay;
        const char* out;
    } cases[] = {
        {"aa", "b", "aaa", "ba"},
        {"aa", "b", "aaaa", "bb"},
        {"x", "yyy", "axbxc", "ayyybyyyc"},
        {"\u00e9", "e", "caf\u00e9 \u00e9t\u00e9", "cafe ete"},
        {"ab", "\U0001F600", "xabyab", "x\U0001F600y\U0001F600"},
        {"x", "", "axbx", "ab"},
    };
    // "aa" in "aaa" matches once at 0 and the last a is kept, giving "ba". The table holds
    // replacements that are longer than, shorter than and empty in place of the needle, because
    // each changes the size of the result differently.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hay);
        Text r = T::replace(tx(c.needle), tx(c.rep), padded(c.hay));
        EXPECT_EQ(r.view(), c.out);
        EXPECT_EQ(r.offset, 0);
        // The result owns an array of exactly its own length, with no spare bytes kept.
        EXPECT_EQ(r.array.size(), r.length);
    }
    // Both a result that comes out empty and an empty haystack give the shared empty text.
    EXPECT_TRUE(isShared(T::replace(tx("a"), T::empty(), tx("aaa"))));
    EXPECT_TRUE(isShared(T::replace(tx("a"), tx("b"), T::empty())));
    Text hay = padded("abc");
    // With no match nothing is built and the haystack slice itself is returned.
    EXPECT_TRUE(same(T::replace(tx("q"), tx("z"), hay), hay));
    Text r = T::replace(tx("b"), tx("b"), hay); // same bytes, still a new array
    EXPECT_EQ(r.view(), "abc");
    EXPECT_FALSE(r.array.sameArray(hay.array));
}

TEST(TextReplace, SizeOverflowIsReportedBeforeAllocating) {
    // 2^62 occurrences cannot exist, but a huge replacement over many occurrences can push
    // the result length past the Int range: the check must fire, not wrap.
    Text hay = tx(std::string(4, 'a'));
    // Three copies of this length still fit in an Int and the fourth passes the limit, so the four
    // matches in the haystack are enough to overflow.
    const Int big = std::numeric_limits<Int>::max() / 3;
    // A replacement of length `big` is faked with a slice whose length exceeds its array; the
    // overflow check fires before any byte of it is read.
    Text fake(hay.array, 0, big);
    qz::ErrorCall e = caught([&] { T::replace(tx("a"), fake, hay); });
    EXPECT_EQ(e.message(), "overflow");
}

TEST(TextSplitOn, Cases) {
    struct Case {
        const char* needle;
        const char* hay;
        SV pieces;
    } cases[] = {
        {"x", "axbxc", {"a", "b", "c"}},
        {"x", "x", {"", ""}},
        {"x", "xx", {"", "", ""}},
        {"x", "abc", {"abc"}},
        {"x", "", {""}},
        {"x", "ax", {"a", ""}},
        {"xy", "xyaxy", {"", "a", ""}},
        {"aa", "aaa", {"", "a"}},
        {"\u00e9", "a\u00e9b\u00e9", {"a", "b", ""}},
        {"\u20ac\u20ac", "1\u20ac\u20ac\u20ac2", {"1", "\u20ac2"}},
    };
    // A separator at an end, or two side by side, yields an empty piece: "xx" gives three. An
    // empty haystack gives one empty piece, not an empty list. With three euro signs the first two
    // form the match and the third stays with "2".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hay);
        Text hay = padded(c.hay);
        auto ps = T::splitOn(tx(c.needle), hay).toVector();
        EXPECT_EQ(strs(ps), c.pieces);
        expectSlicesOf(ps, hay);
    }
}

// ---- splitting and grouping by character ----

TEST(TextSplit, ByPredicate) {
    auto comma = [](Char c) { return c == U','; };
    struct Case {
        const char* in;
        SV pieces;
    } cases[] = {
        {"a,b,,c", {"a", "b", "", "c"}}, {",a", {"", "a"}}, {"a,", {"a", ""}}, {",", {"", ""}}, {"abc", {"abc"}},
        {"", {""}},
    };
    // The same rules as for splitOn hold here: n separators give n + 1 pieces, and an empty text
    // gives one empty piece.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        Text in = padded(c.in);
        auto ps = T::split(comma, in).toVector();
        EXPECT_EQ(strs(ps), c.pieces);
        expectSlicesOf(ps, in);
    }
    // The predicate receives decoded characters: é is compared as 0xE9 although it is stored as C3
    // A9, and both bytes are removed with it.
    EXPECT_EQ(strs(T::split([](Char c) { return c == 0xE9; }, tx("x\u00e9y")).toVector()), (SV{"x", "y"}));
    int calls = 0;
    // An empty text yields its single piece without a call to the predicate.
    T::split([&](Char) { return ++calls, false; }, T::empty()).toVector();
    EXPECT_EQ(calls, 0);
}

TEST(TextSplit, Lines) {
    struct Case {
        const char* in;
        SV lines;
    } cases[] = {
        {"", {}},          {"\n", {""}},          {"a\nb", {"a", "b"}}, {"a\nb\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}}, {"a\r\nb", {"a\r", "b"}}, {"a\n\n", {"a", ""}},
    };
    // A newline ends a line and does not separate two. So "" has no lines, "\n" has one empty
    // line, and "a\nb\n" has two lines, not three. A carriage return is ordinary content and stays
    // on its line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        Text in = sliceOf(bytesOf(c.in), 2, '\n'); // newlines just outside the slice
        auto ls = T::lines(in).toVector();
        EXPECT_EQ(strs(ls), c.lines);
        expectSlicesOf(ls, in);
    }
}

TEST(TextSplit, Words) {
    struct Case {
        const char* in;
        SV words;
    } cases[] = {
        {"", {}},
        {" \t\n ", {}},
        {"  one two  ", {"one", "two"}},
        {"a\u00a0b", {"a", "b"}},
        {"a\u1680b", {"a", "b"}},
        {"a\u2003b", {"a", "b"}},
        {"a\u2028b", {"a\u2028b"}}, // a line separator is not white space here
        {"a\u200bb", {"a\u200bb"}},
        {"a\u205fb", {"a", "b"}},
        {"a\u3000b", {"a", "b"}},
        {"a\u0085b", {"a\u0085b"}},
        {"a\u180eb", {"a\u180eb"}},
        {"\x0b\x0c\r x\u00e9\U0001F600 y", {"x\u00e9\U0001F600", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The bytes around the slice are letters, so a word that ran over either edge would come
        // back with a q attached.
        Text in = sliceOf(bytesOf(c.in), 2, 'q');
        auto ws = T::words(in).toVector();
        EXPECT_EQ(strs(ws), c.words);
        expectSlicesOf(ws, in);
    }
}

TEST(TextSplit, GroupAndGroupBy) {
    EXPECT_TRUE(T::group(T::empty()).toVector().empty());
    EXPECT_EQ(strs(T::group(padded("aabccc")).toVector()), (SV{"aa", "b", "ccc"}));
    // é and è share their first UTF-8 byte, so a comparison of less than the whole character would
    // put them in one group.
    EXPECT_EQ(strs(T::group(tx("\u00e9\u00e9a\u00e9\u00e8")).toVector()), (SV{"\u00e9\u00e9", "a", "\u00e9", "\u00e8"}));
    // Each character is compared with the first of its group: 1<2 and 1<3 hold, 1<1 does not, so
    // the final 1 starts a new group.
    EXPECT_EQ(strs(T::groupBy([](Char a, Char b) { return a < b; }, tx("1231")).toVector()), (SV{"123", "1"}));
    EXPECT_EQ(strs(T::groupBy([](Char, Char) { return false; }, tx("ab\u00e9")).toVector()), (SV{"a", "b", "\u00e9"}));
    Text in = padded("ab\u00e9");
    // A relation that always holds gives one group, which must be the input slice itself.
    auto all = T::groupBy([](Char, Char) { return true; }, in).toVector();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(same(all[0], in));
}

// ---- prefixes and suffixes ----

TEST(TextAffixLists, InitsAndTails) {
    Text in = padded("a\u00e9");
    // Two characters in three bytes give three prefixes, because a cut inside é is not allowed.
    EXPECT_EQ(strs(T::inits(in).toVector()), (SV{"", "a", "a\u00e9"}));
    EXPECT_EQ(strs(T::tails(in).toVector()), (SV{"a\u00e9", "\u00e9", ""}));
    expectSlicesOf(T::inits(in).toVector(), in);
    expectSlicesOf(T::tails(in).toVector(), in);
    // The longest prefix and the longest suffix are the input slice itself, not an equal copy.
    EXPECT_TRUE(same(T::inits(in).toVector().back(), in));
    EXPECT_TRUE(same(T::tails(in).toVector().front(), in));
    EXPECT_EQ(strs(T::inits(T::empty()).toVector()), (SV{""}));
    EXPECT_EQ(strs(T::tails(T::empty()).toVector()), (SV{""}));
    // The NE forms return the first element apart from the rest, so a first element exists even
    // for an empty text, where the rest is an empty list.
    auto ne = T::tailsNE(T::empty());
    EXPECT_TRUE(isShared(ne.first));
    EXPECT_TRUE(ne.second.null());
    auto ni = T::initsNE(tx("ab"));
    EXPECT_TRUE(isShared(ni.first));
    EXPECT_EQ(strs(ni.second.toVector()), (SV{"a", "ab"}));
}

TEST(TextAffixLists, CommonPrefixes) {
    struct Case {
        const char* a;
        const char* b;
        bool found;
        const char* pre;
        const char* ra;
        const char* rb;
    } cases[] = {
        {"carpet", "carton", true, "car", "pet", "ton"},
        {"abc", "abc", true, "abc", "", ""},
        {"ab", "abc", true, "ab", "", "c"},
        {"abc", "ab", true, "ab", "c", ""},
        {"x", "y", false, "", "", ""},
        {"", "a", false, "", "", ""},
        {"a", "", false, "", "", ""},
        {"", "", false, "", "", ""},
        {"\u00e9", "\u00e8", false, "", "", ""},
        {"a\u00e9", "a\u00e8", true, "a", "\u00e9", "\u00e8"},
        {"\u00e9", "\u00e9x", true, "\u00e9", "", "x"},
        {"\U0001F600a", "\U0001F601a", false, "", "", ""},
    };
    // An empty common prefix counts as not found, even when both texts are empty. The comparison
    // must stop at whole characters: é and è agree in their first byte, and U+1F600 and U+1F601 in
    // their first three, yet neither pair shares a prefix. For "aé" and "aè" the result goes back
    // to "a".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "/" + c.b);
        auto r = T::commonPrefixes(padded(c.a), padded(c.b));
        ASSERT_EQ(r.has_value(), c.found);
        // A missing result has no parts to read.
        if (!r) continue;
        EXPECT_EQ(std::get<0>(*r).view(), c.pre);
        EXPECT_EQ(std::get<1>(*r).view(), c.ra);
        EXPECT_EQ(std::get<2>(*r).view(), c.rb);
    }
}

// ---- trimming ----

TEST(TextTrim, ByPredicate) {
    auto isA = [](Char c) { return c == U'a'; };
    // The text has a run of a at both ends, so a function working from the wrong end would give a
    // different answer.
    Text in = padded("aab\u00e9aa");
    EXPECT_EQ(T::takeWhile(isA, in).view(), "aa");
    EXPECT_EQ(T::dropWhile(isA, in).view(), "b\u00e9aa");
    EXPECT_EQ(T::takeWhileEnd(isA, in).view(), "aa");
    EXPECT_EQ(T::dropWhileEnd(isA, in).view(), "aab\u00e9");
    EXPECT_EQ(T::dropAround(isA, in).view(), "b\u00e9");
    expectSlicesOf({T::takeWhile(isA, in), T::dropWhile(isA, in), T::takeWhileEnd(isA, in),
                    T::dropWhileEnd(isA, in), T::dropAround(isA, in)},
                   in);

    auto yes = [](Char) { return true; };
    auto no = [](Char) { return false; };
    // When all characters pass, the take forms return the input slice itself; when nothing is
    // left, the result is the shared empty text.
    EXPECT_TRUE(same(T::takeWhile(yes, in), in));
    EXPECT_TRUE(same(T::takeWhileEnd(yes, in), in));
    EXPECT_TRUE(isShared(T::dropWhile(yes, in)));
    EXPECT_TRUE(isShared(T::dropWhileEnd(yes, in)));
    EXPECT_TRUE(isShared(T::dropAround(yes, in)));
    EXPECT_TRUE(isShared(T::takeWhile(no, in)));
    EXPECT_TRUE(isShared(T::takeWhileEnd(no, in)));
    EXPECT_EQ(T::dropWhile(no, in), in);
    EXPECT_EQ(T::dropAround(no, in), in);

    // Empty input: the take forms return it, the drop forms the shared empty text.
    Text emptySlice(in.array, in.offset + 1, 0);
    EXPECT_TRUE(same(T::takeWhile(yes, emptySlice), emptySlice));
    EXPECT_TRUE(same(T::takeWhileEnd(yes, emptySlice), emptySlice));
    EXPECT_TRUE(isShared(T::dropWhile(no, emptySlice)));
    EXPECT_TRUE(isShared(T::dropWhileEnd(no, emptySlice)));
    EXPECT_TRUE(isShared(T::dropAround(no, emptySlice)));

    int calls = 0;
    T::dropAround([&](Char) { return ++calls, true; }, tx("abc"));
    // The front scan uses up the whole text, so the back scan has nothing left to test and no
    // character is tested twice.
    EXPECT_EQ(calls, 3);

    // Multi-byte characters at the end are stepped over whole.
    for (const char* last : {"\u00e9", "\u20ac", "\U0001F600"}) {
        SCOPED_TRACE(last);
        Text s = padded(std::string("a") + last);
        auto notA = [](Char c) { return c != U'a'; };
        Text d = T::dropWhileEnd(notA, s);
        EXPECT_EQ(d.view(), "a");
        // Trimming at the end changes the length only; taking from the end moves the offset past
        // the one-byte a.
        EXPECT_EQ(d.offset, s.offset);
        Text k = T::takeWhileEnd(notA, s);
        EXPECT_EQ(k.view(), last);
        EXPECT_EQ(k.offset, s.offset + 1);
    }
}

TEST(TextTrim, WhiteSpace) {
    Text in = padded(" a b\t");
    EXPECT_EQ(T::strip(in).view(), "a b");
    EXPECT_EQ(T::stripStart(in).view(), "a b\t");
    EXPECT_EQ(T::stripEnd(in).view(), " a b");
    EXPECT_TRUE(isShared(T::strip(tx(" \t\n "))));
    EXPECT_TRUE(isShared(T::strip(T::empty())));
    // These white-space characters take two or three bytes each, so trimming must decode from both
    // ends and not test single bytes.
    EXPECT_EQ(T::strip(tx("\u3000\u00a0x\u2009\u1680")).view(), "x");
    EXPECT_EQ(T::strip(tx("\u200bx\u200b")).view(), "\u200bx\u200b"); // zero width space stays
    Text clean = padded("abc");
    // With nothing to trim, the same slice comes back.
    EXPECT_TRUE(same(T::strip(clean), clean));
}

TEST(TextTrim, Affixes) {
    Text abc = padded("abc");
    EXPECT_TRUE(T::isSuffixOf(T::empty(), abc));
    EXPECT_TRUE(T::isSuffixOf(abc, abc));
    EXPECT_TRUE(T::isSuffixOf(tx("bc"), abc));
    EXPECT_FALSE(T::isSuffixOf(tx("ab"), abc));
    // An affix longer than the text must be refused by its length, since its start would fall
    // before the slice.
    EXPECT_FALSE(T::isSuffixOf(tx("xabc"), abc));

    struct Case {
        const char* affix;
        std::optional<std::string> prefixRest, suffixRest;
    } cases[] = {
        {"", "abc", "abc"},
        {"abc", "", ""},
        {"ab", "c", std::nullopt},
        {"bc", std::nullopt, "a"},
        {"abd", std::nullopt, std::nullopt},
        {"abcd", std::nullopt, std::nullopt},
        {"x", std::nullopt, std::nullopt},
    };
    // An absent result means that the affix does not match, while an empty text means that it was
    // the whole input: "abc" gives "" on both sides and "abcd" gives nothing. An empty affix
    // matches and leaves the text whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.affix);
        auto p = T::stripPrefix(tx(c.affix), abc);
        auto s = T::stripSuffix(tx(c.affix), abc);
        ASSERT_EQ(p.has_value(), c.prefixRest.has_value());
        ASSERT_EQ(s.has_value(), c.suffixRest.has_value());
        if (p) {
            EXPECT_EQ(p->view(), *c.prefixRest);
            expectSlicesOf({*p}, abc);
        }
        if (s) {
            EXPECT_EQ(s->view(), *c.suffixRest);
            expectSlicesOf({*s}, abc);
        }
    }
}

// ---- ends ----

TEST(TextEnds, FirstAndLast) {
    EXPECT_FALSE(T::uncons(T::empty()));
    EXPECT_FALSE(T::unsnoc(T::empty()));
    Text s = padded("a\U0001F600");
    // Reading the last character means stepping back over four bytes to its first one.
    EXPECT_EQ(T::last(s), Char(0x1F600));
    EXPECT_EQ(T::init(s).view(), "a");
    EXPECT_EQ(T::init(s).offset, s.offset);
    Text t = T::tail(s);
    EXPECT_EQ(t.view(), "\U0001F600");
    // tail moves the start one byte on, past the a, and copies nothing.
    EXPECT_EQ(t.offset, s.offset + 1);
    auto us = T::unsnoc(s);
    // Stops the test here, because the lines below read the result.
    ASSERT_TRUE(us);
    EXPECT_EQ(us->first.view(), "a");
    EXPECT_EQ(us->second, Char(0x1F600));
    Text e = padded("\u20aca");
    auto uc = T::uncons(e);
    ASSERT_TRUE(uc);
    EXPECT_EQ(uc->first, Char(0x20AC));
    EXPECT_EQ(uc->second.view(), "a");
    EXPECT_TRUE(same(uc->second, T::tail(e)));
    // With a single character of each UTF-8 width, whatever remains must be the shared empty text.
    for (const char* one : {"a", "\u00e9", "\u20ac", "\U0001F600"}) {
        SCOPED_TRACE(one);
        EXPECT_TRUE(isShared(T::tail(tx(one))));
        EXPECT_TRUE(isShared(T::init(tx(one))));
        EXPECT_TRUE(isShared(T::uncons(tx(one))->second));
        EXPECT_TRUE(isShared(T::unsnoc(tx(one))->first));
    }
}

TEST(TextEnds, TakeEndAndDropEnd) {
    Text s = padded("a\u00e9");
    struct Case {
        Int n;
        const char* take;
        const char* drop;
    } cases[] = {{-1, "", "a\u00e9"}, {0, "", "a\u00e9"}, {1, "\u00e9", "a"}, {2, "a\u00e9", ""}, {3, "a\u00e9", ""},
                 {9, "a\u00e9", ""}};
    // The count is in characters, and "aé" has two in three bytes. So 1 takes the two bytes of é,
    // and 3, which equals the byte length, is already more than the text holds. Counts of zero or
    // less take nothing and drop nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Text tk = T::takeEnd(c.n, s), dr = T::dropEnd(c.n, s);
        EXPECT_EQ(tk.view(), c.take);
        EXPECT_EQ(dr.view(), c.drop);
        expectSlicesOf({tk, dr}, s);
    }
    EXPECT_TRUE(same(T::dropEnd(0, s), s));
    EXPECT_TRUE(same(T::takeEnd(3, s), s));
}

// ---- counts and positions ----

TEST(TextCounts, MeasureAndLength) {
    Text three = padded("\u00e9\u00e9\u00e9");
    // The result has two meanings. If the text has at least n characters it is the byte length of
    // the first n, here 2 * 2 = 4. If the text is shorter it is the number of characters present,
    // negated: 5 asked, 3 found, so -3. An exact fit counts as enough and gives 6, and a count of
    // zero or less gives 0.
    EXPECT_EQ(T::measureOff(2, three), 4);
    EXPECT_EQ(T::measureOff(5, three), -3);
    EXPECT_EQ(T::measureOff(3, three), 6);
    EXPECT_EQ(T::measureOff(0, three), 0);
    EXPECT_EQ(T::measureOff(-1, three), 0);
    // Zero characters found gives 0, which looks the same as a successful measure of nothing.
    EXPECT_EQ(T::measureOff(4, T::empty()), 0);
    EXPECT_EQ(T::length(T::empty()), 0);
    // 25 letters and two longer characters make 27 characters in 25 + 4 + 3 = 32 bytes.
    EXPECT_EQ(T::length(tx(std::string(25 * 1, 'a') + "\U0001F600\u20ac")), 27);
    std::string quads;
    for (int i = 0; i < 25; ++i) quads += "\U0001F600";
    EXPECT_EQ(T::length(tx(quads)), 25);
    EXPECT_EQ(T::length(three), 3);
}

TEST(TextCounts, TakeDropSplitAt) {
    // Four characters in seven bytes: counts of 5 and 100 are both past the end, although 5 is
    // still below the byte length.
    Text s = padded("ab\U0001F600c");
    struct Case {
        Int n;
        const char* first;
        const char* rest;
    } cases[] = {{-1, "", "ab\U0001F600c"}, {0, "", "ab\U0001F600c"}, {1, "a", "b\U0001F600c"},
                 {3, "ab\U0001F600", "c"},   {4, "ab\U0001F600c", ""}, {5, "ab\U0001F600c", ""},
                 {100, "ab\U0001F600c", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Text tk = T::take(c.n, s), dr = T::drop(c.n, s);
        // splitAt must agree with take and drop for the same count, including counts below zero
        // and past the end.
        auto [a, b] = T::splitAt(c.n, s);
        EXPECT_EQ(tk.view(), c.first);
        EXPECT_EQ(dr.view(), c.rest);
        EXPECT_EQ(a.view(), c.first);
        EXPECT_EQ(b.view(), c.rest);
        expectSlicesOf({tk, dr, a, b}, s);
    }
    // A count that covers the whole text, or drops none of it, returns the same slice.
    EXPECT_TRUE(same(T::take(4, s), s));
    EXPECT_TRUE(same(T::drop(0, s), s));
    EXPECT_TRUE(same(T::splitAt(-1, s).second, s));
    EXPECT_TRUE(same(T::splitAt(4, s).first, s));
}

TEST(TextCounts, ChunksOf) {
    Text s = padded("abcde");
    EXPECT_EQ(strs(T::chunksOf(2, s).toVector()), (SV{"ab", "cd", "e"}));
    // A length that divides evenly leaves no empty chunk at the end.
    EXPECT_EQ(strs(T::chunksOf(2, tx("abcd")).toVector()), (SV{"ab", "cd"}));
    // Chunks are measured in characters, so the first one here holds 2 + 4 = 6 bytes.
    EXPECT_EQ(strs(T::chunksOf(2, tx("\u00e9\U0001F600\u20ac")).toVector()), (SV{"\u00e9\U0001F600", "\u20ac"}));
    // A chunk size of zero or less could never move through the text, so the list is empty.
    EXPECT_TRUE(T::chunksOf(0, s).toVector().empty());
    EXPECT_TRUE(T::chunksOf(-1, s).toVector().empty());
    EXPECT_TRUE(T::chunksOf(3, T::empty()).toVector().empty());
    expectSlicesOf(T::chunksOf(2, s).toVector(), s);
}

TEST(TextCounts, Intersperse) {
    EXPECT_EQ(T::intersperse(U',', padded("abc")).view(), "a,b,c");
    // n characters take n - 1 separators, so a single character takes none.
    EXPECT_EQ(T::intersperse(U',', tx("\u00e9")).view(), "\u00e9");
    EXPECT_TRUE(isShared(T::intersperse(U',', T::empty())));
    EXPECT_EQ(T::intersperse(U'\u20ac', tx("ab")).view(), "a\u20acb");
    // A surrogate cannot be stored in UTF-8, so the separator is written as U+FFFD, the bytes EF
    // BF BD.
    EXPECT_EQ(bytesOf(T::intersperse(Char(0xD800), tx("ab"))), bytes({0x61, 0xEF, 0xBF, 0xBD, 0x62}));
}

// ---- replication and justification ----

TEST(TextReplicate, Runs) {
    EXPECT_TRUE(isShared(T::replicateChar(0, U'x')));
    EXPECT_TRUE(isShared(T::replicateChar(-3, U'x')));
    Text x5 = T::replicateChar(5, U'x');
    EXPECT_EQ(x5.view(), "xxxxx");
    // The array is sized for the run, with no spare room: five one-byte characters, five bytes.
    EXPECT_EQ(x5.array.size(), 5);
    EXPECT_EQ(T::replicateChar(3, U'\u20ac').view(), "\u20ac\u20ac\u20ac");
    std::string five;
    for (int i = 0; i < 5; ++i) five += "\U0001F600";
    EXPECT_EQ(T::replicateChar(5, U'\U0001F600').view(), five);
    // The replacement happens before the run is laid out: two surrogates give two three-byte
    // characters.
    EXPECT_EQ(bytesOf(T::replicateChar(2, Char(0xDC00))), bytes({0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}));

    EXPECT_EQ(T::replicate(3, tx("ab")).view(), "ababab");
    EXPECT_EQ(T::replicate(7, tx("a\u00e9")).view(), "a\u00e9a\u00e9a\u00e9a\u00e9a\u00e9a\u00e9a\u00e9");
    EXPECT_EQ(T::replicate(4, tx("\u00e9")).view(), "\u00e9\u00e9\u00e9\u00e9");
    Text s = padded("ab");
    // One copy is the text itself; a count of zero or less, or an empty text, gives the shared
    // empty text.
    EXPECT_TRUE(same(T::replicate(1, s), s));
    EXPECT_TRUE(isShared(T::replicate(0, s)));
    EXPECT_TRUE(isShared(T::replicate(-1, s)));
    EXPECT_TRUE(isShared(T::replicate(5, T::empty())));
}

TEST(TextReplicate, SizesBeyondTheIntRangeAreRefused) {
    // 2^62 copies of three bytes pass the largest Int, which is below 2^63, so the multiplication
    // must be checked before it is used as a size. In the last case the padding is one character
    // short of 2^62, at four bytes each.
    EXPECT_EQ(caught([] { T::replicate(Int(1) << 62, tx("\u00e9a")); }).message(), "overflow");
    EXPECT_EQ(caught([] { T::replicateChar(Int(1) << 62, U'\u20ac'); }).message(), "overflow");
    EXPECT_EQ(caught([] { T::justifyLeft(Int(1) << 62, U'\U0001F600', tx("a")); }).message(), "overflow");
}

TEST(TextReplicate, Justify) {
    EXPECT_EQ(T::justifyLeft(7, U'x', tx("foo")).view(), "fooxxxx");
    EXPECT_EQ(T::justifyRight(7, U'x', tx("bar")).view(), "xxxxbar");
    Text foo = padded("foo");
    // A text already as wide as asked is returned as the same slice and is not cut down.
    EXPECT_TRUE(same(T::justifyLeft(2, U'x', foo), foo));
    EXPECT_TRUE(same(T::justifyRight(3, U'x', foo), foo));
    EXPECT_TRUE(same(T::center(1, U'x', foo), foo));
    EXPECT_EQ(T::justifyLeft(3, U' ', T::empty()).view(), "   ");
    EXPECT_EQ(T::center(8, U'x', tx("ab")).view(), "xxxabxxx");
    // An odd amount of padding puts the extra character on the left: width 5 minus 2 leaves 3,
    // split into 2 and 1.
    EXPECT_EQ(T::center(5, U'*', tx("ab")).view(), "**ab*");
    EXPECT_EQ(T::center(4, U'*', tx("a")).view(), "**a*");
    // Width counts characters: the two euro signs take six bytes but only two places, so one space
    // is added.
    EXPECT_EQ(T::justifyRight(3, U' ', tx("\u20ac\u20ac")).view(), " \u20ac\u20ac");
    EXPECT_EQ(T::justifyLeft(3, Char(0xD800), tx("a")).view(), "a\ufffd\ufffd");
}

namespace {

// The occurrence offsets by the definition: leftmost, non-overlapping.
std::vector<Int> naiveOccurrences(std::string_view needle, std::string_view hay) {
    // The needle must not be empty, since an empty match would not advance i and the loop would
    // not end.
    std::vector<Int> out;
    for (std::size_t i = 0; i + needle.size() <= hay.size();) {
        if (hay.compare(i, needle.size(), needle) == 0) {
            out.push_back(Int(i));
            // A match moves on by the whole needle, which rules out overlaps: "aa" in "aaa" gives
            // only offset 0. These are byte offsets from the start of the haystack.
            i += needle.size();
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

TEST(TextSubstringSearch, LongHaystacksAgreeWithTheDefinition) {
    // Dense matches, sparse matches, and inputs whose first-byte candidates nearly all fail
    // (long runs of the needle's first byte), with matches before and after such runs.
    std::string runs = std::string(20000, 'a') + "aab" + std::string(3000, 'a') + "aaab" + std::string(9000, 'a') +
                       "aaab";
    std::string dense;
    // One word in seven is "façade" and the rest are "été", so the same text offers both a sparse
    // and a dense needle.
    for (int i = 0; i < 3000; ++i) dense += i % 7 ? "\u00e9t\u00e9 " : "fa\u00e7ade ";
    struct Case {
        std::string needle;
        const std::string* hay;
    } cases[] = {
        {"aaab", &runs}, {"aab", &runs}, {"b", &runs},           {"aaaa", &runs},
        {"fa\u00e7ade", &dense}, {"\u00e9 ", &dense}, {"t\u00e9 \u00e9", &dense}, {"zz", &dense},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle);
        Text hay = padded(*c.hay), needle = tx(c.needle);
        const std::vector<Int> want = naiveOccurrences(c.needle, *c.hay);
        EXPECT_EQ(T::count(needle, hay), Int(want.size()));
        auto all = T::breakOnAll(needle, hay).toVector();
        ASSERT_EQ(all.size(), want.size());
        // The first part of a pair starts where the haystack starts, so its length in bytes is the
        // offset of the match.
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(all[i].first.length, want[i]);
        EXPECT_EQ(T::splitOn(needle, hay).toVector().size(), want.size() + 1);
        std::string replaced;
        // from marks the end of the last match copied. Each round adds the text between two
        // matches, then the replacement, then jumps over the needle.
        std::size_t from = 0;
        for (Int k : want) {
            replaced.append(*c.hay, from, std::size_t(k) - from);
            replaced += "<>";
            from = std::size_t(k) + c.needle.size();
        }
        // Adds what follows the last match; if there was none, from is still 0 and this copies the
        // whole haystack.
        replaced.append(*c.hay, from);
        EXPECT_EQ(T::replace(needle, tx("<>"), hay).view(), replaced);
        // The needle "zz" does not occur, and front on an empty vector is undefined.
        if (!want.empty()) {
            EXPECT_EQ(T::breakOn(needle, hay).first.length, want.front());
        }
    }
}

namespace {

// words by the definition: the non-empty pieces between white-space characters.
SV wordsByDefinition(const Text& t) {
    SV out;
    // Splitting leaves an empty piece between neighbouring spaces and at the ends, which the
    // length test removes. This path tests one character at a time, so it serves as an independent
    // answer for words.
    for (const Text& p : T::split([](Char c) { return qz::Data::Char::isSpace(c); }, t).toVector())
        if (p.length > 0) out.emplace_back(p.view());
    return out;
}

} // namespace

TEST(TextSplit, WordsWithEveryKindOfSpaceAtEveryOffset) {
    // Words are found 64 bytes at a time: each white-space character, and each character
    // that shares its first bytes but is not white space, is put at every offset around the
    // edges of two such blocks, also straddling them, and at the very end.
    const char* probes[] = {
        " ", "\t", "\r", "\u00a0", "\u1680", "\u2000", "\u2009", "\u200a", "\u202f", "\u205f", "\u3000", // spaces
        "\u0085", "\u00a1", "\u1681", "\u200b", "\u2028", "\u2060", "\u3001", "\u00e9", "\u4e2d", "\U0001F600",
    };
    for (const char* probe : probes)
        for (std::size_t at = 0; at <= 140; ++at) {
            std::string s;
            // Filler of four letters and a space, one byte per step, so that the probe starts
            // exactly at byte offset at.
            for (std::size_t i = 0; s.size() < at; ++i) s += i % 5 == 4 ? ' ' : 'w';
            s.resize(at);
            s += probe;
            s += "tail x";
            // The second form ends right after the probe, so a multi-byte character is also met
            // with no bytes of the slice behind it. strlen gives the probe's length in bytes, as
            // substr needs.
            for (std::string cut : {s, s.substr(0, at + std::strlen(probe))}) {
                Text in = sliceOf(bytesOf(cut), 1, 'q');
                auto ws = T::words(in).toVector();
                // Stops at the first mismatch, so one error does not repeat for the remaining
                // offsets.
                ASSERT_EQ(strs(ws), wordsByDefinition(in)) << "probe " << probe << " at " << at;
                expectSlicesOf(ws, in);
            }
        }
}

TEST(TextSplit, ManySlicesOutliveTheirInput) {
    // Results longer than the batches in which slices are counted on the shared array; the
    // slices must keep it alive on their own once the input is gone (and free it after).
    std::string src;
    // Of the 1000 lines, 334 are empty and 666 read "ab c". The counts checked below follow from
    // this: 2 * 666 words, and 666 separators "c" that give 667 pieces.
    for (int i = 0; i < 1000; ++i) src += (i % 3 ? "ab c\n" : "\n");
    std::vector<Text> ls, ws, ps;
    {
        // The input lives only in this block, so after it the slices alone hold the array.
        Text in = padded(src);
        ls = T::lines(in).toVector();
        ws = T::words(in).toVector();
        ps = T::splitOn(tx("c"), in).toVector();
    }
    ASSERT_EQ(ls.size(), 1000u);
    for (std::size_t i = 0; i < ls.size(); ++i) EXPECT_EQ(ls[i].view(), i % 3 ? "ab c" : "") << i;
    ASSERT_EQ(ws.size(), 2u * 666);
    for (std::size_t i = 0; i < ws.size(); ++i) EXPECT_EQ(ws[i].view(), i % 2 ? "c" : "ab") << i;
    ASSERT_EQ(ps.size(), 667u);
    // The source opens with an empty line, so the first piece starts with one newline; the last
    // line is empty too, which leaves two newlines after the final c.
    EXPECT_EQ(ps.front().view(), "\nab ");
    EXPECT_EQ(ps.back().view(), "\n\n");
    // The first and last pieces were checked above. Between them the pieces alternate, since each
    // second gap also contains an empty line.
    for (std::size_t i = 1; i + 1 < ps.size(); ++i) EXPECT_EQ(ps[i].view(), i % 2 ? "\nab " : "\n\nab ") << i;
    // Releasing two of the three result lists must not free the array that the third still uses.
    ls.clear();
    ws.clear();
    EXPECT_EQ(ps[1].view(), "\nab ");
}

TEST(TextTrim, WhiteSpaceOfEveryWidthAtBothEnds) {
    struct Case {
        const char* in;
        const char* strip;
        const char* start;
        const char* end;
    } cases[] = {
        {" \t x y \r\n", "x y", "x y \r\n", " \t x y"},
        {"\u00a0\u3000x\u205f\u202f", "x", "x\u205f\u202f", "\u00a0\u3000x"},
        {" \u2000 x \u200a ", "x", "x \u200a ", " \u2000 x"},
        {"\u0085x\u2028", "\u0085x\u2028", "\u0085x\u2028", "\u0085x\u2028"}, // neither is white space
        {" \u00e9 ", "\u00e9", "\u00e9 ", " \u00e9"},
        {"\u4e2d\u3000", "\u4e2d", "\u4e2d\u3000", "\u4e2d"},
        {"\u1680\U0001F600\u1680", "\U0001F600", "\U0001F600\u1680", "\u1680\U0001F600"},
    };
    // The white space at the two ends differs in width, so a byte count taken at one end would be
    // wrong at the other. White space inside the text, as in "x y", stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        Text in = padded(c.in);
        EXPECT_EQ(T::strip(in).view(), c.strip);
        EXPECT_EQ(T::stripStart(in).view(), c.start);
        EXPECT_EQ(T::stripEnd(in).view(), c.end);
        expectSlicesOf({T::strip(in), T::stripStart(in), T::stripEnd(in)}, in);
    }
    // Text made of white space only must give the shared empty text from all three functions,
    // whichever end they start at.
    for (const char* blank : {" ", "\u3000", " \u00a0\t\u2009 "}) {
        SCOPED_TRACE(blank);
        EXPECT_TRUE(isShared(T::strip(padded(blank))));
        EXPECT_TRUE(isShared(T::stripStart(padded(blank))));
        EXPECT_TRUE(isShared(T::stripEnd(padded(blank))));
    }
}

TEST(TextReplace, ShorterReplacementOfALongText) {
    // The result of a shorter replacement is written into room for the whole input and then
    // cut to size: far shorter results give the unused room back.
    std::string hay;
    // 4000 groups of five bytes make 20000 bytes; with "-" the result has 8000 and with an empty
    // replacement 4000.
    for (int i = 0; i < 4000; ++i) hay += "abcdx";
    std::string want;
    for (int i = 0; i < 4000; ++i) want += "-x";
    for (const char* rep : {"-", ""}) {
        SCOPED_TRACE(rep);
        Text r = T::replace(tx("abcd"), tx(rep), padded(hay));
        std::string w = want;
        // For the empty replacement the expected text is the same one with its dashes removed.
        if (!*rep) w.erase(std::remove(w.begin(), w.end(), '-'), w.end());
        EXPECT_EQ(r.view(), w);
        EXPECT_EQ(r.offset, 0);
        EXPECT_EQ(r.array.size(), r.length);
    }
    // The same rule on a tiny input: six bytes in, two out, and the array still ends up with
    // exactly two.
    Text r = T::replace(tx("abcdx"), tx("q"), tx("zabcdx"));
    EXPECT_EQ(r.view(), "zq");
    EXPECT_EQ(r.array.size(), 2);
}

}  // namespace substrings_test_cpp
