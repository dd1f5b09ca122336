// Lazy text against the same operation on the joined characters, over random chunkings of
// random texts of 1- to 4-byte characters; and inputs of very many chunks, run on a thread
// with a small stack.
#include "lazy_text_util.hpp"

#include <algorithm>
#include <random>
#include <string>

namespace lazy_text_random_test_cpp {

namespace {

using namespace lazy_text_test;
using qz::Ordering;

// Space and newline have to stay the only white space here, because the reference for words below
// splits at just these two. The index range in randomChars must match the number of entries.
const char32_t alphabet[] = {U'a', U'b', U' ', U'\n', U',', U'\u00e9', U'\u20ac', U'\U0001F600'};

// The length runs from 0 to maxLen inclusive, so empty texts occur. The initial letters only set
// the size and are all overwritten.
std::u32string randomChars(std::mt19937& g, int maxLen) {
    std::u32string s(std::uniform_int_distribution<int>(0, maxLen)(g), U'a');
    for (char32_t& c : s) c = alphabet[std::uniform_int_distribution<int>(0, 7)(g)];
    return s;
}

// The characters cut into random non-empty chunks.
Text randomChunks(std::mt19937& g, const std::u32string& s) {
    std::vector<Strict> cs;
    std::size_t i = 0;
    // An empty s never enters the loop, so it gives a text without chunks, not one with an empty
    // chunk.
    while (i < s.size()) {
        std::size_t n = std::uniform_int_distribution<std::size_t>(1, 4)(g);
        // The last piece is shortened to what is left: with 3 characters remaining, a draw of 4
        // becomes 3.
        n = std::min(n, s.size() - i);
        cs.push_back(qz::Data::Text::Internal::pack(s.substr(i, n)));
        i += n;
    }
    return L::fromChunks(cs);
}

// Reference for split, splitOn, lines and words. Each separator found gives one more field and
// empty fields are kept: "a,,b" gives a, an empty field and b. The separator must not be empty,
// since it would match at i forever and the loop would not end.
std::vector<std::u32string> splitRef(const std::u32string& s, const std::u32string& sep) {
    std::vector<std::u32string> out;
    std::size_t i = 0;
    for (;;) {
        std::size_t j = s.find(sep, i);
        if (j == std::u32string::npos) break;
        out.push_back(s.substr(i, j - i));
        // The search resumes behind the separator, so matches never overlap: "aaa" split at "aa"
        // gives an empty field and "a".
        i = j + sep.size();
    }
    out.push_back(s.substr(i));
    return out;
}

// Compares characters only; where the chunks are cut is lost in the unpacking, so chunk rules are
// checked apart, by wellFormed.
std::vector<std::u32string> unpacked(qz::List<Text> l) {
    std::vector<std::u32string> out;
    for (auto cur = l; cur.uncons();) {
        out.push_back(L::unpack(cur.uncons()->first));
        // The tail is copied out before cur is replaced, since cur holds the cell it is read from.
        auto next = cur.uncons()->second;
        cur = next;
    }
    return out;
}

// The rule that a chunk cell never holds an empty chunk. The empty text has no cells and passes.
bool wellFormed(const Text& t) {
    for (Text cur = t; cur.isChunk();) {
        if (cur.chunk().length <= 0) return false;
        Text next = cur.rest();
        cur = std::move(next);
    }
    return true;
}

// Only the sign of a string comparison is defined, not its size, so any int is reduced to one of
// three values.
Ordering ord(int c) { return c < 0 ? Ordering::LT : c > 0 ? Ordering::GT : Ordering::EQ; }

TEST(LazyTextRandom, AgreesWithTheJoinedCharacters) {
    // The seed is fixed, so each run draws from the same generator sequence and a failing round
    // can be repeated.
    std::mt19937 g(2026);
    for (int round = 0; round < 400; ++round) {
        // The second text is kept short so that it has a real chance of being a prefix, suffix or
        // infix of the first; it may also be empty.
        const std::u32string s = randomChars(g, 24), u = randomChars(g, 6);
        const Text t = randomChunks(g, s), v = randomChunks(g, u);
        // Goes from one below zero to two above the longest text, so counts out of range on both
        // sides are drawn.
        const Int64 n = std::uniform_int_distribution<Int64>(-1, 26)(g);
        const auto len = static_cast<Int64>(s.size());
        SCOPED_TRACE(utf8(t) + " | " + utf8(v) + " | " + std::to_string(n));

        EXPECT_EQ(L::length(t), len);
        EXPECT_EQ(L::compareLength(t, n), n < 0 ? Ordering::GT : ord(len < n ? -1 : len > n ? 1 : 0));
        // The reference compares code points, and UTF-8 bytes sort in the same order, so both must
        // agree. The next line cuts the same characters anew, and chunk ends must not affect the
        // result.
        EXPECT_EQ(L::compareText(t, v), ord(s.compare(u)));
        EXPECT_EQ(L::compareText(t, randomChunks(g, s)), Ordering::EQ);
        EXPECT_EQ(L::countChar(U'\u20ac', t), std::count(s.begin(), s.end(), U'\u20ac'));
        EXPECT_EQ(L::elem(U'\U0001F600', t), s.find(U'\U0001F600') != std::u32string::npos);

        // A count out of range acts like the nearest end: for ten characters, -1 becomes 0 and 26
        // becomes 10. The checks of drop, splitAt, takeEnd and dropEnd all rest on this k.
        const std::size_t k = static_cast<std::size_t>(std::clamp<Int64>(n, 0, len));
        Text d = L::drop(n, t);
        EXPECT_EQ(L::unpack(d), s.substr(k));
        EXPECT_TRUE(wellFormed(d));
        auto [pre, suf] = L::splitAt(n, t);
        EXPECT_EQ(L::unpack(pre.force()), s.substr(0, k));
        EXPECT_EQ(L::unpack(suf.force()), s.substr(k));
        EXPECT_TRUE(wellFormed(pre.force()) && wellFormed(suf.force()));
        EXPECT_EQ(L::unpack(L::takeEnd(n, t)), s.substr(s.size() - k));
        EXPECT_EQ(L::unpack(L::dropEnd(n, t)), s.substr(0, s.size() - k));
        // The reference loop below steps by n and would never end at 0.
        if (n > 0) {
            std::vector<std::u32string> want;
            for (std::size_t i = 0; i < s.size(); i += static_cast<std::size_t>(n))
                want.push_back(s.substr(i, static_cast<std::size_t>(n)));
            EXPECT_EQ(unpacked(L::chunksOf(n, t)), want);
        }

        EXPECT_EQ(L::isPrefixOf(v, t), s.starts_with(u));
        EXPECT_EQ(L::isSuffixOf(v, t), s.ends_with(u));
        EXPECT_EQ(L::isInfixOf(v, t), s.find(u) != std::u32string::npos);
        auto sp = L::stripPrefix(v, t);
        EXPECT_EQ(sp.has_value(), s.starts_with(u));
        if (sp) {
            EXPECT_EQ(L::unpack(sp->force()), s.substr(u.size()));
        }
        auto ss = L::stripSuffix(v, t);
        EXPECT_EQ(ss.has_value(), s.ends_with(u));
        if (ss) {
            EXPECT_EQ(L::unpack(ss->force()), s.substr(0, s.size() - u.size()));
        }
        // commonPrefixes has a value only when both texts have characters. Two texts that differ
        // at once still give one, with m equal to 0.
        if (!s.empty() && !u.empty()) {
            auto cp = L::commonPrefixes(t, v)->force();
            std::size_t m = 0;
            while (m < s.size() && m < u.size() && s[m] == u[m]) ++m;
            EXPECT_EQ(L::unpack(std::get<0>(cp)), s.substr(0, m));
            EXPECT_EQ(L::unpack(std::get<1>(cp)), s.substr(m));
            EXPECT_EQ(L::unpack(std::get<2>(cp)), u.substr(m));
        }
        // There is one tail for each character and one more, the empty text at the end.
        EXPECT_EQ(unpacked(L::tails(t)).size(), s.size() + 1);
        auto in = unpacked(L::inits(t));
        // A wrong size ends the test here, so back() below is never called on an empty vector.
        ASSERT_EQ(in.size(), s.size() + 1);
        EXPECT_EQ(in.back(), s);

        auto notA = [](Char c) { return c != U'a'; };
        auto [b1, b2] = L::break_([](Char c) { return c == U','; }, t);
        // With no comma, find gives npos, the largest value, and the minimum turns it into the
        // length, so the first half is the whole text.
        const std::size_t comma = std::min(s.find(U','), s.size());
        EXPECT_EQ(L::unpack(b1.force()), s.substr(0, comma));
        EXPECT_EQ(L::unpack(b2.force()), s.substr(comma));
        EXPECT_EQ(L::unpack(L::takeWhile(notA, t)), s.substr(0, std::min(s.find(U'a'), s.size())));
        auto [yes, no] = L::partition(notA, t);
        std::u32string y, z;
        for (char32_t c : s) (c != U'a' ? y : z).push_back(c);
        EXPECT_EQ(L::unpack(yes.force()), y);
        EXPECT_EQ(L::unpack(no.force()), z);
        std::u32string joined;
        // Groups are checked by two properties: each is non-empty and of one character, and
        // together, in order, they give the text back.
        for (const auto& grp : unpacked(L::group(t))) {
            EXPECT_TRUE(!grp.empty() && std::all_of(grp.begin(), grp.end(), [&](char32_t c) { return c == grp[0]; }));
            joined += grp;
        }
        EXPECT_EQ(joined, s);

        EXPECT_EQ(unpacked(L::split([](Char c) { return c == U','; }, t)), splitRef(s, U","));
        // The empty text has no lines, where splitRef would give one empty field.
        std::vector<std::u32string> ls = s.empty() ? std::vector<std::u32string>() : splitRef(s, U"\n");
        // A final newline ends the last line and does not open another: "a\n" splits into a and an
        // empty field, and the empty field goes.
        if (!s.empty() && s.back() == U'\n') ls.pop_back();
        EXPECT_EQ(unpacked(L::lines(t)), ls);
        std::vector<std::u32string> ws;
        for (auto& f : splitRef(s, U" "))
            for (auto& w : splitRef(f, U"\n"))
                if (!w.empty()) ws.push_back(w);
        EXPECT_EQ(unpacked(L::words(t)), ws);

        // An empty needle is left out because splitRef cannot end on it.
        if (!u.empty()) {
            const auto parts = splitRef(s, u);
            EXPECT_EQ(unpacked(L::splitOn(v, t)), parts);
            EXPECT_EQ(L::count(v, t), static_cast<Int64>(parts.size() - 1));
            std::u32string rep;
            // The fields are joined with the replacement between them, so none stands before the
            // first field.
            for (std::size_t i = 0; i < parts.size(); ++i) rep += (i ? U"<>" : U"") + parts[i];
            EXPECT_EQ(L::unpack(L::replace(v, L::pack(U"<>"), t)), rep);
            auto [h, r] = L::breakOn(v, t);
            EXPECT_EQ(L::unpack(h.force()), parts[0]);
            auto all = L::breakOnAll(v, t);
            std::size_t cnt = 0;
            for (auto cur = all; cur.uncons(); ++cnt) {
                auto next = cur.uncons()->second;
                cur = next;
            }
            EXPECT_EQ(cnt, parts.size() - 1);
            auto [e1, e2] = L::breakOnEnd(v, t);
            // The last match is searched from the right, and the cut falls behind it: for "aa" in
            // "aaa" it starts at 1, so the cut is 3 and the second half is empty. With no match
            // the cut is 0 and everything is in the second half.
            const std::size_t at = s.rfind(u);
            const std::size_t cut = at == std::u32string::npos ? 0 : at + u.size();
            EXPECT_EQ(L::unpack(e1.force()), s.substr(0, cut));
            EXPECT_EQ(L::unpack(e2.force()), s.substr(cut));
        }
        EXPECT_EQ(L::unpack(L::replicate(3, t)), s + s + s);
        // The width exceeds the length by three, so there are always three characters of padding;
        // center puts the odd one on the left.
        const Int64 w = len + 3;
        EXPECT_EQ(L::unpack(L::justifyRight(w, U'\u00e9', t)), std::u32string(3, U'\u00e9') + s);
        EXPECT_EQ(L::unpack(L::center(w, U'.', t)), U".." + s + U".");
        std::u32string zipped;
        for (std::size_t i = 0; i < std::min(s.size(), u.size()); ++i) zipped.push_back(std::max(s[i], u[i]));
        EXPECT_EQ(L::unpack(L::zipWith([](Char a, Char b) { return std::max(a, b); }, t, v)), zipped);
    }
}

TEST(LazyTextDeep, ManyChunksInConstantStack) {
    onSmallStack([] {
        constexpr Int many = qz_test::deepSize(1000000, 100000);
        {
            // The text also dies inside this block, so releasing its long chain of cells has to
            // work on the small stack too.
            Text t = repeatedChunks(many, "ab");
            EXPECT_EQ(L::length(t), 2 * many);
            EXPECT_EQ(L::compareLength(t, 2 * many), Ordering::EQ);
            // The two texts differ only by a chunk after the end of the first, so all the equal
            // chunks are passed before the answer is known.
            EXPECT_EQ(L::compareText(t, L::append(t, chunks({"x"}))), Ordering::LT);
            // Leaves the very last character, in the middle of the last chunk; the three calls
            // reach it by different functions.
            EXPECT_EQ(L::drop(2 * many - 1, t).chunk().view(), "b");
            EXPECT_EQ(L::splitAt(2 * many - 1, t).second.force().chunk().view(), "b");
            EXPECT_EQ(L::splitAtWord(2 * many - 1, t).second.chunk().view(), "b");
            // The last three characters are bab, so the first chunk of the result is the b cut
            // from the last chunk but one.
            EXPECT_EQ(L::takeEnd(3, t).chunk().view(), "b");
            EXPECT_EQ(L::last(t), U'b');
            EXPECT_FALSE(L::elem(U'z', t));
            EXPECT_TRUE(L::break_([](Char) { return false; }, t).second.force().isEmpty());
            // The needle occurs only across chunk ends, b from one chunk and a from the next, so
            // there is one match fewer than chunks.
            EXPECT_EQ(L::count(chunks({"ba"}), t), many - 1);
            EXPECT_TRUE(L::isPrefixOf(t, t));
        }
        {
            // One line, one field and one run of spaces across 10^5 chunks.
            constexpr Int long_ = qz_test::deepSize(100000, 20000);
            Text line = L::append(repeatedChunks(long_, "ab"), chunks({"\nz"}));
            auto ls = L::lines(line);
            // The second line is asked for without walking the first, so the end of the first has
            // to be found across all its chunks, without nested calls for each.
            EXPECT_EQ(ls.uncons()->second.uncons()->first.chunk().view(), "z");
            auto fs = L::split([](Char c) { return c == U'\n'; }, line);
            EXPECT_EQ(L::length(fs.uncons()->first), 2 * long_);
            Text spaces = L::append(repeatedChunks(long_, " "), chunks({"w"}));
            EXPECT_EQ(L::unpack(L::words(spaces).uncons()->first), U"w");
            // The needle is the whole last chunk, so nothing follows the match and the second
            // field is empty.
            EXPECT_EQ(L::splitOn(chunks({"\nz"}), line).uncons()->second.uncons()->first.isEmpty(), true);
            EXPECT_EQ(L::group(repeatedChunks(long_, "a")).uncons()->second.null(), true);
            // Only the first chunk is looked at, and it is the input's one-character chunk:
            // results are not merged into larger chunks.
            EXPECT_EQ(L::takeWhile([](Char) { return true; }, repeatedChunks(long_, "a")).chunk().length, 1);
        }
    });
}

} // namespace

}  // namespace lazy_text_random_test_cpp
