// Lazy text: searching for a pattern, breaking on it, splitting on it, replacing it, and the
// binary encoding.
#include "lazy_text_util.hpp"

#include "Data/Binary.hpp"
#include "Data/ByteString/Lazy.hpp"

#include <string>

namespace lazy_text_patterns_test_cpp {

namespace {

using namespace lazy_text_test;

// Wraps the string as a text of a single chunk, so the tests that call chunks directly are the
// ones where a seam or a failing rest matters.
Text t1(std::string_view s) { return chunks({s}); }

TEST(LazyTextPatterns, IsInfixOfAndCount) {
    EXPECT_TRUE(L::isInfixOf(Text(), Text()));
    EXPECT_FALSE(L::isInfixOf(t1("a"), Text()));
    EXPECT_FALSE(L::isInfixOf(t1("ab"), Text()));
    EXPECT_TRUE(L::isInfixOf(t1("\xC3\xA9"), t1("caf\xC3\xA9")));
    // The pattern straddles the seam: "b" ends the first chunk and "c" begins the second. In the
    // next line "b" and "d" both occur but are not neighbours in "abcd".
    EXPECT_TRUE(L::isInfixOf(t1("bc"), chunks({"ab", "cd"})));
    EXPECT_FALSE(L::isInfixOf(t1("bd"), chunks({"ab", "cd"})));
    // The match lies wholly in the first chunk, so the answer is due before the failing rest is
    // demanded.
    EXPECT_TRUE(L::isInfixOf(t1("ab"), chunks({"xab"}, failing())));
    // Occurrences do not overlap: in "aaaa" they start at 0 and 2, while in "aaa" the one at 0
    // uses up two characters and leaves a lone "a".
    EXPECT_EQ(L::count(t1("aa"), t1("aaaa")), 2);
    EXPECT_EQ(L::count(t1("aa"), t1("aaa")), 1);
    EXPECT_EQ(L::count(t1("a"), Text()), 0);
    EXPECT_EQ(L::count(t1("\xC3\xA9"), chunks({"\xC3\xA9x", "\xC3\xA9"})), 2);
    EXPECT_EQ(errorOf([] { L::count(Text(), t1("a")); }), "Data.Text.Lazy.count: empty input");
    EXPECT_EQ(errorFrames([] { L::count(Text(), t1("a")); }),
              (std::vector<std::string>{"error", "emptyError", "count"}));
}

TEST(LazyTextPatterns, BreakOn) {
    auto bo = [](std::string_view p, const Text& h) {
        auto [a, b] = L::breakOn(t1(p), h);
        return std::make_pair(utf8(a.force()), utf8(b.force()));
    };
    using P = std::pair<std::string, std::string>;
    // The cut is at the first occurrence, and the pattern itself stays at the head of the second
    // half.
    EXPECT_EQ(bo("::", t1("a::b::c")), (P{"a", "::b::c"}));
    EXPECT_EQ(bo("a", t1("abc")), (P{"", "abc"}));
    Text abc = t1("abc");
    // Without an occurrence the first half is the haystack's own node, not a rebuilt copy.
    EXPECT_TRUE(L::breakOn(t1("x"), abc).first.force().sameNode(abc));
    // The occurrence starts in one chunk and ends in the next. Only the first chunk is cut, into
    // "a" and "b", and "cd" follows as it was.
    auto seam = L::breakOn(t1("bc"), chunks({"ab", "cd"}));
    EXPECT_EQ(chunkBytes(seam.first.force()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(chunkBytes(seam.second.force()), (std::vector<std::string>{"b", "cd"}));
    EXPECT_EQ(errorOf([] { L::breakOn(Text(), t1("a")); }), "Data.Text.Lazy.breakOn: empty input");

    auto boe = [](std::string_view p, std::string_view h) {
        auto [a, b] = L::breakOnEnd(t1(p), t1(h));
        return std::make_pair(utf8(a.force()), utf8(b.force()));
    };
    // Here the cut is after the last occurrence, so the pattern ends the first half. Without an
    // occurrence the whole text lands in the second half, the reverse of breakOn.
    EXPECT_EQ(boe("::", "a::b::c"), (P{"a::b::", "c"}));
    // The search runs from the end, so "aa" is found at 1 and nothing is left over. Scanning from
    // the front would find it at 0 and give "aa" and "a". The "aba" case below turns on the same
    // point.
    EXPECT_EQ(boe("aa", "aaa"), (P{"aaa", ""}));
    EXPECT_EQ(boe("c", "abc"), (P{"abc", ""}));
    EXPECT_EQ(boe("x", "abc"), (P{"", "abc"}));
    EXPECT_EQ(boe("aba", "ababa"), (P{"ababa", ""}));
    // Unlike breakOn above, the call itself returns and the error waits in both halves until one
    // is forced. The message and the frames name breakOn, followed directly by the caller's frame.
    auto empty = L::breakOnEnd(Text(), t1("a"), qz::CallStack::at("caller"));
    EXPECT_EQ(errorOf([&] { empty.second.force(); }), "Data.Text.Lazy.breakOn: empty input");
    EXPECT_EQ(errorFrames([&] { empty.first.force(); }),
              (std::vector<std::string>{"error", "emptyError", "breakOn", "caller"}));
}

TEST(LazyTextPatterns, BreakOnAll) {
    auto boa = [](std::string_view p, const Text& h) {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& [a, b] : L::breakOnAll(t1(p), h).toVector()) out.emplace_back(utf8(a), utf8(b));
        return out;
    };
    using V = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(boa("::", Text()), V{});
    // Each pair splits the whole haystack at one occurrence: the first part is everything before
    // it, not just the piece since the previous one, and the second begins with the pattern.
    EXPECT_EQ(boa("/", t1("a/b/c")), (V{{"a", "/b/c"}, {"a/b", "/c"}}));
    EXPECT_EQ(boa("aa", t1("aaaa")), (V{{"", "aaaa"}, {"aa", "aa"}}));
    // "aba" also occurs at 2, but that overlaps the occurrence at 0, which ends at 3, so there is
    // one pair only.
    EXPECT_EQ(boa("aba", t1("ababa")), (V{{"", "ababa"}}));
    auto all = L::breakOnAll(t1("/"), t1("a/b/c")).toVector();
    // The longer prefix is put together from the pieces between occurrences, "a" and then "/b",
    // which shows in its chunks.
    EXPECT_EQ(chunkBytes(all[1].first), (std::vector<std::string>{"a", "/b"}));
    EXPECT_EQ(errorOf([] { L::breakOnAll(Text(), t1("a")); }), "Data.Text.Lazy.breakOnAll: empty input");
}

TEST(LazyTextPatterns, SplitOn) {
    using V = std::vector<std::string>;
    // There is one field more than there are delimiters: four commas give five fields, with an
    // empty one between touching commas and another after the last.
    EXPECT_EQ(texts(L::splitOn(t1(","), t1("a,b,,c,"))), (V{"a", "b", "", "c", ""}));
    EXPECT_EQ(texts(L::splitOn(t1(","), t1(","))), (V{"", ""}));
    EXPECT_EQ(texts(L::splitOn(t1("aa"), t1("aaa"))), (V{"", "a"}));
    EXPECT_EQ(texts(L::splitOn(t1("aa"), t1("aaaa"))), (V{"", "", ""}));
    // An empty haystack is still one field, the empty one, for a pattern of one character as for a
    // longer one.
    EXPECT_EQ(texts(L::splitOn(t1("x"), Text())), (V{""}));
    EXPECT_EQ(texts(L::splitOn(t1("xy"), Text())), (V{""}));
    Text cd = t1("cd");
    auto one = L::splitOn(t1("ab"), cd).toVector();
    ASSERT_EQ(one.size(), 1U);
    EXPECT_TRUE(one[0].sameNode(cd));
    // The delimiter is itself cut by the seam, one colon in each chunk. Both colons must go
    // without leaving an empty chunk in either field.
    auto seam = L::splitOn(t1("::"), chunks({"a:", ":b"})).toVector();
    ASSERT_EQ(seam.size(), 2U);
    EXPECT_EQ(chunkBytes(seam[0]), (V{"a"}));
    EXPECT_EQ(chunkBytes(seam[1]), (V{"b"}));
    EXPECT_EQ(texts(L::splitOn(t1("\xC3\xA9"), t1("a\xC3\xA9" "b"))), (V{"a", "b"}));
    EXPECT_EQ(errorOf([] { L::splitOn(Text(), t1("a")); }), "Data.Text.Lazy.splitOn: empty input");
    // replace reports an empty pattern through splitOn, so splitOn's frame stands between
    // emptyError and replace.
    EXPECT_EQ(errorFrames([] { L::replace(Text(), t1("b"), t1("a")); }),
              (std::vector<std::string>{"error", "emptyError", "splitOn", "replace"}));
}

TEST(LazyTextPatterns, Replace) {
    EXPECT_EQ(utf8(L::replace(t1("aa"), t1("b"), t1("aaa"))), "ba");
    EXPECT_EQ(utf8(L::replace(t1("aa"), t1("b"), t1("aaaa"))), "bb");
    // An empty replacement adds no chunk of its own, and the pieces around it are not merged.
    EXPECT_EQ(chunkBytes(L::replace(t1(","), Text(), t1("a,b,c"))), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(L::replace(t1("x"), t1("y"), Text()).isEmpty());
    Text cd = t1("cd");
    // With nothing to replace, the output chunk still points at the haystack's bytes.
    EXPECT_EQ(L::replace(t1("ab"), t1("y"), cd).chunk().array.data(), cd.chunk().array.data());
    EXPECT_EQ(utf8(L::replace(t1(":"), t1("--"), t1(":a:"))), "--a--");
    // The result is produced as far as it is consumed.
    Text r = L::replace(t1("xy"), t1("-"), chunks({"abxy", "c"}, failing()));
    // "xy" is complete within the first chunk, so the piece before it can be handed out although
    // the input behind it fails.
    EXPECT_EQ(r.chunk().view(), "ab");
}

// One chunk holding more occurrences than a demand gathers at once: every consumer sees each
// of them, in order, with the pieces and replacement chunks between them.
TEST(LazyTextPatterns, ManyOccurrencesInOneChunk) {
    // The needles range from one byte to a phrase whose first letters differ from the filler text.
    // With an empty between, a piece is just its digit.
    struct Case {
        std::string needle, between;
    } cases[] = {{",", "ab"}, {"::", "x"}, {"::", ""}, {"lazy dog", "the quick brown fox "}};
    for (const Case& c : cases) {
        std::string hay;
        std::vector<std::string> pieces, replaced;
        for (int i = 0; i < 700; ++i) {
            // The digit tells neighbouring pieces apart, so a lost or swapped one shows. It also
            // keeps each piece non-empty, so each gives exactly one chunk in the replaced text.
            const std::string piece = c.between + std::to_string(i % 10);
            pieces.push_back(piece);
            replaced.push_back(piece);
            replaced.push_back("<>");
            hay += piece + c.needle;
        }
        // The haystack ends with the needle, so splitOn yields a last empty field. replaced gets
        // no such entry, because an empty piece makes no chunk.
        pieces.push_back("");
        const Text h = t1(hay), pat = t1(c.needle);
        EXPECT_EQ(L::count(pat, h), 700) << c.needle;
        EXPECT_EQ(texts(L::splitOn(pat, h)), pieces) << c.needle;
        EXPECT_EQ(chunkBytes(L::replace(pat, t1("<>"), h)), replaced) << c.needle;
        const auto all = L::breakOnAll(pat, h).toVector();
        ASSERT_EQ(all.size(), 700U) << c.needle;
        std::string before;
        // Every 99th pair is checked, from 0 to 693, as rebuilding the prefix costs more the
        // further in it lies. For "," the prefix of pair 1 would be "ab0,ab1".
        for (std::size_t i = 0; i < all.size(); i += 99) {
            before.clear();
            for (std::size_t k = 0; k < i; ++k) before += pieces[k] + c.needle;
            before += pieces[i];
            EXPECT_EQ(utf8(all[i].first), before) << c.needle << " " << i;
            EXPECT_EQ(utf8(all[i].second), hay.substr(before.size())) << c.needle << " " << i;
        }
    }
}

template <class T>
std::string encoded(const T& x) {
    // The string is built from iterators, so the zero bytes of the count are kept.
    auto bytes = qz::Data::ByteString::Lazy::unpack(qz::Data::Binary::encode(x));
    return std::string(bytes.begin(), bytes.end());
}

TEST(LazyTextBinary, PutLayoutAndRoundTrip) {
    using namespace std::string_literals;
    EXPECT_EQ(encoded(Text()), std::string(8, '\0'));
    // The layout is a big-endian 64-bit count and then the bytes. The count is the total over all
    // chunks, 2 + 1 = 3, so the chunking leaves no trace. The s suffix keeps the literal from
    // ending at its first zero.
    EXPECT_EQ(encoded(chunks({"ab", "c"})), "\0\0\0\0\0\0\0\3abc"s);
    EXPECT_EQ(encoded(chunks({"abc"})), "\0\0\0\0\0\0\0\3abc"s);
    // The count is in bytes, not characters: one character of two bytes gives 2.
    EXPECT_EQ(encoded(chunks({"\xC3\xA9"})), "\0\0\0\0\0\0\0\2\xC3\xA9"s);
    std::vector<Text> list{chunks({"a"}), Text()};
    // A list writes its own element count first and then each text with its count; the empty text
    // is eight zero bytes.
    EXPECT_EQ(encoded(list),
              "\0\0\0\0\0\0\0\2"s + "\0\0\0\0\0\0\0\1a"s + std::string(8, '\0'));
    // Chunks larger than any buffer are cut across buffers.
    Text big = repeatedChunks(3, std::string(40000, 'x') + "\xF0\x9F\x98\x80");
    std::string bytes = encoded(big);
    EXPECT_EQ(bytes.size(), 8U + 3 * 40004);
    // The comparison is by characters, so it does not depend on how the decoded text is chunked.
    EXPECT_EQ(L::unpack(qz::Data::Binary::decode<Text>(qz::Data::Binary::encode(big))), L::unpack(big));
}

TEST(LazyTextBinary, PutAsksForRoomForTheCount) {
    namespace BI = qz::Data::ByteString::Builder::Internal;
    qz::Data::ByteString::Builder::Builder b;
    // The step is driven by hand here, so that the test chooses the size of each buffer and sees
    // each signal.
    qz::Data::Binary::Class::BinaryInstance<Text>::putInto(b, chunks({"ab", "c"}));
    BI::BuildStep step = BI::runBuilder(b);
    qz::Word8 buf[16] = {};
    // 7 free bytes: nothing is written, 8 are asked for.
    BI::BuildSignal s = step(BI::BufferRange{buf, buf + 7});
    ASSERT_EQ(s.tag, BI::BuildSignal::Tag::BufferFull);
    EXPECT_EQ(s.minSize, 8);
    EXPECT_EQ(s.op, buf);
    // Exactly 8: the count, then more room for the bytes.
    s = s.next(BI::BufferRange{buf, buf + 8});
    ASSERT_EQ(s.tag, BI::BuildSignal::Tag::BufferFull);
    EXPECT_EQ(s.op, buf + 8);
    EXPECT_EQ(std::string(buf, buf + 8), std::string("\0\0\0\0\0\0\0\3", 8));
    // Writing resumes behind the count. Both chunks fit in the eight free bytes, so one call
    // finishes with op three bytes further on.
    s = s.next(BI::BufferRange{buf + 8, buf + 16});
    ASSERT_EQ(s.tag, BI::BuildSignal::Tag::Done);
    EXPECT_EQ(std::string(buf + 8, s.op), "abc");
}

} // namespace

}  // namespace lazy_text_patterns_test_cpp
