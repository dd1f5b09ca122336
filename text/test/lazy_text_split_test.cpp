// Lazy text: prefixes and suffixes, tails and inits, breaking, grouping, fields, words and
// lines.
#include "lazy_text_util.hpp"

#include "Data/Text.hpp"
#include "qz/Utf8.hpp"

// After the text headers: its namespace Data::Char would hide qz::Char in them.
#include "Data/Char.hpp"

#include <random>
#include <string>

namespace lazy_text_split_test_cpp {

namespace {

using namespace lazy_text_test;

// Keeps the chunk limits of every text, so a comparison checks how the result is cut and not only
// its characters. An empty inner list stands for the empty text.
std::vector<std::vector<std::string>> shapes(qz::List<Text> l) {
    std::vector<std::vector<std::string>> out;
    for (const Text& t : l.toVector()) out.push_back(chunkBytes(t));
    return out;
}

using Shape = std::vector<std::vector<std::string>>;

TEST(LazyTextPrefix, IsPrefixAndSuffixOf) {
    // The empty prefix is accepted without demanding the rest of the second text.
    EXPECT_TRUE(L::isPrefixOf(Text(), chunks({"a"}, failing())));
    EXPECT_FALSE(L::isPrefixOf(chunks({"a"}), Text()));
    // The chunk ends differ on the two sides: ab is compared with a and then with the b that opens
    // the next chunk.
    EXPECT_TRUE(L::isPrefixOf(chunks({"ab", "cd"}), chunks({"a", "bcdef"})));
    EXPECT_TRUE(L::isPrefixOf(chunks({"a", "bcd"}), chunks({"abc", "d", "e"})));
    // One character of two bytes against two characters of one byte each: the lengths in bytes
    // agree, the contents do not.
    EXPECT_FALSE(L::isPrefixOf(chunks({"\xC3\xA9"}), chunks({"e", "x"})));
    EXPECT_FALSE(L::isPrefixOf(chunks({"abc"}), chunks({"ab"})));
    // The x already differs from b inside the first chunk, so the failing rest is never reached.
    EXPECT_FALSE(L::isPrefixOf(chunks({"ax"}), chunks({"ab"}, failing())));
    // b is read no further than a reaches.
    EXPECT_TRUE(L::isPrefixOf(chunks({"ab"}), chunks({"a", "bc"}, failing())));
    EXPECT_TRUE(L::isSuffixOf(Text(), chunks({"ab"})));
    EXPECT_TRUE(L::isSuffixOf(chunks({"c", "d"}), chunks({"ab", "cd"})));
    // The last character agrees and only the one before it differs, across which the comparison
    // has to go on.
    EXPECT_FALSE(L::isSuffixOf(chunks({"bd"}), chunks({"ab", "cd"})));
}

TEST(LazyTextPrefix, CommonPrefixes) {
    // No value is given when either text is empty. Two non-empty texts with nothing in common do
    // give one, with an empty prefix and both texts whole.
    EXPECT_FALSE(L::commonPrefixes(Text(), chunks({"a"})).has_value());
    EXPECT_FALSE(L::commonPrefixes(chunks({"a"}), Text()).has_value());
    auto differ = L::commonPrefixes(chunks({"ab"}), chunks({"cd"}));
    ASSERT_TRUE(differ.has_value());
    EXPECT_TRUE(std::get<0>(differ->force()).isEmpty());
    EXPECT_EQ(utf8(std::get<1>(differ->force())), "ab");
    // Same lead byte, different continuation byte: the cut falls before the character.
    auto accents = L::commonPrefixes(chunks({"x\xC3\xA9"}), chunks({"x\xC3\xA8"}))->force();
    EXPECT_EQ(utf8(std::get<0>(accents)), "x");
    EXPECT_EQ(utf8(std::get<1>(accents)), "\xC3\xA9");
    EXPECT_EQ(utf8(std::get<2>(accents)), "\xC3\xA8");
    auto equal = L::commonPrefixes(chunks({"ab"}), chunks({"a", "b"}))->force();
    EXPECT_EQ(utf8(std::get<0>(equal)), "ab");
    EXPECT_TRUE(std::get<1>(equal).isEmpty());
    EXPECT_TRUE(std::get<2>(equal).isEmpty());
    // 3, 3, 1 characters against 2, 4, 1: pieces of 2, 1 and 3 characters.
    auto mixed = L::commonPrefixes(chunks({"abc", "def", "g"}), chunks({"ab", "cdef", "h"}))->force();
    // Each piece ends at the nearer chunk end: ab where the second text's chunk ends, c where the
    // first's ends, def where both end. Then g and h differ.
    EXPECT_EQ(chunkBytes(std::get<0>(mixed)), (std::vector<std::string>{"ab", "c", "def"}));
    EXPECT_EQ(chunkBytes(std::get<1>(mixed)), (std::vector<std::string>{"g"}));
    EXPECT_EQ(chunkBytes(std::get<2>(mixed)), (std::vector<std::string>{"h"}));
}

TEST(LazyTextPrefix, Strip) {
    Text t = chunks({"ab", "cd"});
    // With nothing to strip, the result is the text's own first cell, not a rebuilt one.
    EXPECT_TRUE(L::stripPrefix(Text(), t)->force().sameNode(t));
    EXPECT_FALSE(L::stripPrefix(chunks({"a"}), Text()).has_value());
    EXPECT_TRUE(L::stripPrefix(t, chunks({"a", "bcd"}))->force().isEmpty());
    // The prefix ends inside the second chunk, after its c, so that chunk is cut and only d
    // remains.
    EXPECT_EQ(chunkBytes(L::stripPrefix(chunks({"abc"}), t)->force()), (std::vector<std::string>{"d"}));
    EXPECT_FALSE(L::stripPrefix(chunks({"abd"}), t).has_value());
    // The text after the prefix is not demanded.
    auto lazy = L::stripPrefix(chunks({"ab"}), chunks({"ab"}, failing()));
    // That the prefix matches is already decided here, while the remainder is still suspended;
    // forcing it needs the cell after ab, which throws.
    ASSERT_TRUE(lazy.has_value());
    EXPECT_THROW(lazy->force(), RestDemanded);
    EXPECT_EQ(chunkSizes(L::stripSuffix(Text(), t)->force()), (std::vector<Int>{2, 2}));
    EXPECT_TRUE(L::stripSuffix(t, chunks({"abcd"}))->force().isEmpty());
    // The suffix starts inside the first chunk, so its b is cut off there and the whole second
    // chunk goes.
    EXPECT_EQ(chunkBytes(L::stripSuffix(chunks({"bcd"}), t)->force()), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(L::stripSuffix(chunks({"xabcd"}), t).has_value());
}

TEST(LazyTextPrefix, TailsAndInits) {
    Text t = chunks({"ab", "c"});
    auto ts = L::tails(t).toVector();
    ASSERT_EQ(ts.size(), 4U);
    // A tail that starts on a chunk end shares the input's cell, here the text itself and its
    // rest. The one in between has to cut ab and is a new cell in front of the old c.
    EXPECT_TRUE(ts[0].sameNode(t));
    EXPECT_EQ(chunkBytes(ts[1]), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(ts[2].sameNode(t.rest()));
    EXPECT_TRUE(ts[3].isEmpty());
    // The prefixes keep the input's cuts: the longest one is ab and c, not one merged chunk.
    EXPECT_EQ(shapes(L::inits(t)), (Shape{{}, {"a"}, {"ab"}, {"ab", "c"}}));
    // The empty text has exactly one tail and one prefix, itself, so the result is a list with one
    // empty text and not an empty list.
    EXPECT_EQ(shapes(L::tails(Text())), (Shape{{}}));
    EXPECT_EQ(shapes(L::inits(Text())), (Shape{{}}));
    // The pair holds the first tail and the list of those after it; for the empty text that list
    // is empty.
    EXPECT_TRUE(L::tailsNE(Text()).first.isEmpty());
    EXPECT_TRUE(L::tailsNE(Text()).second.null());
    // A chunk of one multi-byte character: its tail is the chunks after it.
    Text e = chunks({"\xE2\x82\xAC", "x"});
    auto es = L::tails(e).toVector();
    ASSERT_EQ(es.size(), 3U);
    EXPECT_TRUE(es[1].sameNode(e.rest()));
    // The head of inits needs nothing of the text.
    EXPECT_TRUE(L::initsNE(chunks({"a"}, failing())).first.isEmpty());
    // The text has three characters, é, the emoji and b, in seven bytes, and gives four prefixes.
    EXPECT_EQ(L::inits(chunks({"\xC3\xA9", "\xF0\x9F\x98\x80" "b"})).toVector().size(), 4U);
}

TEST(LazyTextBreak, BreakAndSpan) {
    // Breaks before the first x and returns the chunks of both halves, so a cut in the wrong place
    // or an empty chunk shows up.
    auto brk = [](Char x, const Text& t) {
        auto [a, b] = L::break_([x](Char c) { return c == x; }, t);
        return std::make_pair(chunkBytes(a.force()), chunkBytes(b.force()));
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(brk(U'c', Text()), std::make_pair(V{}, V{}));
    // The match opens a chunk, so no chunk is cut and no empty one appears on either side; in the
    // next case it lies inside and abc is cut into a and bc.
    EXPECT_EQ(brk(U'c', chunks({"ab", "cd"})), std::make_pair(V{"ab"}, V{"cd"}));
    EXPECT_EQ(brk(U'b', chunks({"abc", "de"})), std::make_pair(V{"a"}, V{"bc", "de"}));
    EXPECT_EQ(brk(U'z', chunks({"abc", "de"})), std::make_pair(V{"abc", "de"}, V{}));
    Text t = chunks({"ab", "cd"});
    auto first = L::break_([](Char c) { return c == U'a'; }, t);
    EXPECT_TRUE(first.first.force().isEmpty());
    // Whenever the remainder starts on a chunk end it is the input's own cell, here the first one
    // and below the second.
    EXPECT_TRUE(first.second.force().sameNode(t));
    EXPECT_TRUE(L::break_([](Char c) { return c == U'c'; }, t).second.force().sameNode(t.rest()));
    auto all = L::span([](Char) { return true; }, t);
    EXPECT_EQ(utf8(all.first.force()), "abcd");
    EXPECT_TRUE(all.second.force().isEmpty());
    EXPECT_TRUE(L::span([](Char) { return false; }, t).second.force().sameNode(t));
    // The prefix grows a chunk per demand.
    auto lazy = L::break_([](Char) { return false; }, chunks({"ab"}, failing()));
    EXPECT_EQ(lazy.first.force().chunk().view(), "ab");
    // No character passes, so the prefix continues past ab and its next cell needs the failing
    // rest.
    EXPECT_THROW(lazy.first.force().rest(), RestDemanded);
}

// Both halves of a break share one scan: the test meets each character at most once, in
// either order of demand, and a million chunks without a passing character need no deep calls.
TEST(LazyTextBreak, TestRunsOncePerCharacter) {
    for (bool remainderFirst : {false, true}) {
        int calls = 0;
        auto [a, b] = L::break_([&calls](Char c) { ++calls; return c == U'x'; }, chunks({"ab", "cd", "exf", "gh"}));
        std::string pre, rem;
        // Forces the remainder before the prefix in one round and after it in the other; the
        // shared scan has to give the same texts and the same count both times.
        if (remainderFirst) rem = utf8(b.force());
        pre = utf8(a.force());
        if (!remainderFirst) rem = utf8(b.force());
        EXPECT_EQ(pre, "abcde");
        EXPECT_EQ(rem, "xfgh");
        // The characters a, b, c, d, e and x are tested, and f, g and h after the match are not. A
        // scan for each half would count 12.
        EXPECT_EQ(calls, 6) << remainderFirst;
        int spans = 0;
        auto [c, d] = L::span([&spans](Char ch) { ++spans; return ch != U'x'; }, chunks({"ab", "cx"}));
        EXPECT_EQ(utf8(d.force()) + "|" + utf8(c.force()), "x|abc");
        // Here a, b, c and the x that ends the run are tested once each.
        EXPECT_EQ(spans, 4);
    }
    Text many = chunks({"bx"});
    // Built from the end: bx stays last and every step puts a one-character chunk in front of it.
    for (int i = 0; i < 1000000; ++i) many = L::Chunk(Strict("a"), std::move(many));
    auto far = L::break_([](Char c) { return c == U'x'; }, many);
    // The remainder is forced first, so the whole scan runs before any part of the prefix is asked
    // for.
    EXPECT_EQ(chunkBytes(far.second.force()), (std::vector<std::string>{"x"}));
    // A million a and the b before the match.
    EXPECT_EQ(L::length(far.first.force()), 1000001);
}

TEST(LazyTextBreak, Groups) {
    EXPECT_TRUE(texts(L::group(Text())).empty());
    EXPECT_EQ(texts(L::group(chunks({"aab", "ccc"}))), (std::vector<std::string>{"aa", "b", "ccc"}));
    // A group's first character is a chunk of its own. So the run of a is cut in three: that first
    // one, the second of the first chunk, and the one from the second chunk.
    EXPECT_EQ(shapes(L::group(chunks({"aa", "ab"}))), (Shape{{"a", "a", "a"}, {"b"}}));
    auto lt = [](Char a, Char b) { return a < b; };
    // Each character is compared with the first of its group, not with its neighbour: 2, 3 and 2
    // are all greater than 1. Comparing neighbours would split between 3 and 2.
    EXPECT_EQ(texts(L::groupBy(lt, chunks({"1232"}))), (std::vector<std::string>{"1232"}));
    // Since 2 is not less than 1, a new group starts with 1, and it takes 3 and 2 across the chunk
    // end.
    EXPECT_EQ(texts(L::groupBy(lt, chunks({"21", "32"}))), (std::vector<std::string>{"2", "132"}));
}

TEST(LazyTextFields, Split) {
    auto comma = [](Char c) { return c == U','; };
    // A text and the chunks expected for each field. In want, an inner {} is an empty field.
    struct Case {
        Text t;
        Shape want;
    };
    // There is always one field more than there are commas, so the empty text gives one empty
    // field and ",," gives three. A field keeps the input's chunk ends, like b and c, and never
    // gets an empty chunk where a comma touches one.
    const Case cases[] = {
        {Text(), {{}}},
        {chunks({"a,b"}), {{"a"}, {"b"}}},
        {chunks({",a"}), {{}, {"a"}}},
        {chunks({"a,"}), {{"a"}, {}}},
        {chunks({","}), {{}, {}}},
        {chunks({",,"}), {{}, {}, {}}},
        {chunks({"abc"}), {{"abc"}}},
        {chunks({"a,b", "c,d"}), {{"a"}, {"b", "c"}, {"d"}}},
        {chunks({"a", ",b"}), {{"a"}, {"b"}}},
        {chunks({"a,", "b"}), {{"a"}, {"b"}}},
        {chunks({"a", "b", "c"}), {{"a", "b", "c"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(shapes(L::split(comma, c.t)), c.want) << utf8(c.t);
}

TEST(LazyTextFields, Words) {
    EXPECT_TRUE(texts(L::words(Text())).empty());
    // White space alone gives no words, even when the run goes on into another chunk.
    EXPECT_TRUE(texts(L::words(chunks({"   ", " \t"}))).empty());
    EXPECT_EQ(texts(L::words(chunks({"  a  b "}))), (std::vector<std::string>{"a", "b"}));
    // The end of a chunk does not end a word: c continues ab and stays a separate piece of the
    // same word.
    EXPECT_EQ(shapes(L::words(chunks({"ab", "c d"}))), (Shape{{"ab", "c"}, {"d"}}));
    // The separators U+2003 and U+00A0 are three and two bytes long, so neither can be found by
    // looking for ASCII bytes.
    EXPECT_EQ(texts(L::words(chunks({"x\xE2\x80\x83y\xC2\xA0z"}))), (std::vector<std::string>{"x", "y", "z"}));
    // Every ASCII character separates words exactly when it is white space (tab to carriage
    // return, and space); U+0085 does not.
    for (int b = 0; b < 0x80; ++b) {
        // Built as a std::string, so for b equal to 0 the zero byte is kept as a character in the
        // middle.
        const std::string s = std::string("a") + static_cast<char>(b) + "z";
        const bool space = b == 0x20 || (b >= 0x09 && b <= 0x0D);
        const std::vector<std::string> want = space ? std::vector<std::string>{"a", "z"} : std::vector<std::string>{s};
        EXPECT_EQ(texts(L::words(chunks({s}))), want) << b;
    }
    EXPECT_EQ(texts(L::words(chunks({"a\xC2\x85z"}))), (std::vector<std::string>{"a\xC2\x85z"}));
}

// The UTF-8 bytes of one code point.
std::string utf8Of(char32_t c) { return qz::toUtf8(std::u32string(1, c)); }

// Past a text's first word, words are found 64 bytes at a time without decoding: every
// character is white space to them exactly when it is to Data.Char.
TEST(LazyTextFields, WordsPastTheFirstSeparateAtExactlyTheWhiteSpaceCharacters) {
    std::vector<char32_t> cs;
    // Starts where ASCII, covered by the test above, ends, and goes a little past U+3000, so it
    // takes in the two-byte characters and the white space among the three-byte ones.
    for (char32_t c = 0x80; c < 0x3100; ++c)
        if (c < 0xD800 || c > 0xDFFF) cs.push_back(c);
    // Adds characters from much higher up, among them two of four bytes, the second being the
    // largest code point.
    for (char32_t c : {0xFEFFu, 0xFFFDu, 0x1F600u, 0x10FFFFu}) cs.push_back(c);
    for (char32_t c : cs) {
        // The leading w is the first word, so the character under test always lies past it. If it
        // is white space, a and z are two words, otherwise all three characters form one.
        const std::string s = "w a" + utf8Of(c) + "z";
        const std::vector<std::string> want = qz::Data::Char::isSpace(qz::Char(c))
                                                  ? std::vector<std::string>{"w", "a", "z"}
                                                  : std::vector<std::string>{"w", "a" + utf8Of(c) + "z"};
        // Stops at the first wrong character and prints its code point in hexadecimal.
        ASSERT_EQ(texts(L::words(chunks({s}))), want) << std::hex << std::uint32_t(c);
    }
}

// Over random chunkings of texts of every kind of white space and near misses, each word is
// the strict text's word and its chunks are cut exactly where the input's chunks end.
TEST(LazyTextFields, WordsOfRandomChunkingsAreTheStrictWordsCutAtTheChunkEnds) {
    // The order matters: the first five entries are not white space, and the choice of characters
    // below relies on that.
    const char32_t alphabet[] = {U'a', U'b', U'\u00e9', U'\u20ac', U'\U0001F600', U' ', U'\t', U'\n', U'\r',
                                 U'\v', U'\f', U'\u00a0', U'\u1680', U'\u2000', U'\u2007', U'\u200a',
                                 U'\u202f', U'\u205f', U'\u3000', U'\u0085', U'\u180e', U'\u200b', U'\u2028',
                                 U'\u2060', U'\u3001'};
    std::mt19937 g(7);
    for (int round = 0; round < 300; ++round) {
        // Some texts long enough that a chunk holds more words than one demand yields.
        const std::size_t n = std::uniform_int_distribution<std::size_t>(0, round % 10 == 0 ? 2000 : 200)(g);
        const bool spacey = round % 2 == 0;
        std::string bytes;
        // Chunks may only be cut at these offsets, since a cut inside a character would leave
        // invalid UTF-8 on both sides.
        std::vector<std::size_t> bounds; // the characters' start offsets
        for (std::size_t i = 0; i < n; ++i) {
            bounds.push_back(bytes.size());
            const int k = std::uniform_int_distribution<int>(0, int(std::size(alphabet)) - 1)(g);
            // In even rounds the whole alphabet is used. In odd rounds every index is folded into
            // the first five, as 13 becomes 3, so the text has no white space and is a single word
            // over many chunks.
            bytes += utf8Of(alphabet[spacey || k < 5 ? k : k % 5]);
        }
        // Chunk ends at random character boundaries, few or many.
        std::vector<std::size_t> ends;
        // Each boundary becomes a chunk end with a chance of one in every + 1: at 1 about half of
        // them are taken, at 300 hardly any.
        const int every = std::uniform_int_distribution<int>(1, 300)(g);
        for (std::size_t i = 1; i < bounds.size(); ++i)
            if (std::uniform_int_distribution<int>(0, every)(g) == 0) ends.push_back(bounds[i]);
        // The end of the text closes the last chunk. For an empty text this is the only end, at 0,
        // and the check for a non-empty piece below drops it.
        ends.push_back(bytes.size());
        std::vector<std::string> pieces;
        for (std::size_t from = 0, k = 0; k < ends.size(); from = ends[k++])
            if (ends[k] > from) pieces.push_back(bytes.substr(from, ends[k] - from));
        Text t;
        // Runs from the last piece to the first, since each new chunk goes in front of the text
        // built so far.
        for (std::size_t k = pieces.size(); k-- > 0;) t = L::Chunk(Strict(std::string_view(pieces[k])), std::move(t));

        std::vector<std::vector<std::string>> want;
        const Strict whole{std::string_view(bytes)};
        for (const Strict& w : qz::Data::Text::words(whole)) {
            // The strict words are slices of the array of whole, so the difference of the offsets
            // is the word's start in bytes, and pieces can be cut from the same positions.
            const std::size_t s = std::size_t(w.offset - whole.offset), e = s + std::size_t(w.length);
            std::vector<std::string> cut;
            std::size_t at = s;
            // Only ends strictly inside the word cut it. For a word from byte 3 to 9 and ends at
            // 3, 5 and 9, the pieces are 3 to 5 and 5 to 9; the ends at 3 and 9 would only add
            // empty pieces.
            for (std::size_t end : ends)
                if (end > at && end < e) {
                    cut.push_back(bytes.substr(at, end - at));
                    at = end;
                }
            // What remains after the last cut is never empty, because every cut lies before e.
            cut.push_back(bytes.substr(at, e - at));
            want.push_back(cut);
        }
        ASSERT_EQ(shapes(L::words(t)), want) << "round " << round;
    }
}

TEST(LazyTextFields, Lines) {
    // In want, {} means no lines at all and {{}} means one empty line.
    struct Case {
        Text t;
        Shape want;
    };
    // A newline ends a line and does not separate two: "a\n" is one line and "a\n\n" adds an empty
    // one. A carriage return is an ordinary character and stays in the line.
    const Case cases[] = {
        {Text(), {}},
        {chunks({"\n"}), {{}}},
        {chunks({"a"}), {{"a"}}},
        {chunks({"a\n"}), {{"a"}}},
        {chunks({"a\n\n"}), {{"a"}, {}}},
        {chunks({"\na"}), {{}, {"a"}}},
        {chunks({"a\r\nb"}), {{"a\r"}, {"b"}}},
        {chunks({"ab", "c\nd"}), {{"ab", "c"}, {"d"}}},
        {chunks({"ab", "\nd"}), {{"ab"}, {"d"}}},
        {chunks({"ab\n", "cd"}), {{"ab"}, {"cd"}}},
        {chunks({"ab", "\n"}), {{"ab"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(shapes(L::lines(c.t)), c.want) << utf8(c.t);
    // The first chunk of a line is there before the next input chunk is read.
    auto first = L::lines(chunks({"ab"}, failing())).uncons()->first;
    EXPECT_EQ(first.chunk().view(), "ab");
    // No newline was found in ab, so whether the line goes on depends on the next chunk, and
    // demanding it throws.
    EXPECT_THROW(first.rest(), RestDemanded);
}

TEST(LazyTextFields, FromReversedPieces) {
    // The pieces come last first, so c is the end of the text. The empty piece between them must
    // not become a chunk, and a list of only empty pieces gives the empty text.
    auto l = qz::List<Strict>::fromVector({Strict("c"), Strict(""), Strict("ab")});
    EXPECT_EQ(chunkBytes(L::fromReversedPieces(l)), (std::vector<std::string>{"ab", "c"}));
    EXPECT_TRUE(L::fromReversedPieces(qz::List<Strict>::fromVector({Strict("")})).isEmpty());
}

} // namespace

}  // namespace lazy_text_split_test_cpp
