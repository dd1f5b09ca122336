// Lazy text operations that yield many results per demand: every result that ends in the chunk
// already reached comes at once (in bounded batches), and a later chunk is demanded only when a
// result needs it.
#include "lazy_text_util.hpp"

#include "Data/Text/Internal/Lazy/Search.hpp"

#include <string>
#include <thread>

namespace lazy_text_batches_test_cpp {

namespace {

using namespace lazy_text_test;
using Strings = std::vector<std::string>;

Text t1(std::string_view s) { return chunks({s}); }

std::string join(const Strings& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(sep) : "") + parts[i];
    return out;
}

Strings numbered(int n) {
    Strings out;
    for (int i = 0; i < n; ++i) out.push_back("w" + std::to_string(i));
    return out;
}

// The pieces between the non-overlapping occurrences of sep, found from the start.
Strings splitRef(const std::string& s, const std::string& sep) {
    Strings out;
    std::size_t from = 0;
    for (std::size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + sep.size())
        out.push_back(s.substr(from, at - from));
    out.push_back(s.substr(from));
    return out;
}

// s cut into chunks of `step` bytes (ASCII only).
Text steps(const std::string& s, std::size_t step) {
    std::vector<Strict> cs;
    for (std::size_t i = 0; i < s.size(); i += step) cs.emplace_back(std::string_view(s).substr(i, step));
    return L::fromChunks(cs);
}

TEST(LazyTextBatches, ManyResultsInOneChunk) {
    // Around and well beyond the number of results one demand yields.
    for (int n : {1, 2, 31, 32, 33, 127, 128, 129, 257, 1000}) {
        const Strings ws = numbered(n);
        const std::string s = join(ws, ", ");
        const Text t = t1(s);
        EXPECT_EQ(texts(L::splitOn(t1(", "), t)), ws) << n;
        EXPECT_EQ(L::count(t1(", "), t), n - 1);
        EXPECT_EQ(utf8(L::replace(t1(", "), t1("+"), t)), join(ws, "+"));
        EXPECT_EQ(chunkSizes(L::replace(t1(", "), Text(), t)).size(), std::size_t(n));
        EXPECT_EQ(texts(L::split([](Char c) { return c == U' '; }, t)), splitRef(s, " "));
        EXPECT_EQ(texts(L::words(t1(join(ws, " \n ")))), ws);
        const std::string ls = join(ws, "\n");
        EXPECT_EQ(texts(L::lines(t1(ls))), ws);

        std::vector<Int64> at;
        for (std::size_t p = s.find(", "); p != std::string::npos; p = s.find(", ", p + 2)) at.push_back(Int64(p));
        EXPECT_EQ(qz::Data::Text::Internal::Lazy::Search::indices(t1(", "), t).toVector(), at);
        // Each prefix is the slices between consecutive occurrences, whatever batch they came in.
        const auto all = L::breakOnAll(t1(", "), t).toVector();
        ASSERT_EQ(all.size(), at.size());
        Strings shape{"w0"};
        for (std::size_t k = 0; k < all.size(); ++k) {
            if (k > 0) shape.push_back(", " + ws[k]);
            ASSERT_EQ(chunkBytes(all[k].first), shape) << n << " " << k;
            ASSERT_EQ(utf8(all[k].second), s.substr(std::size_t(at[k])));
        }
    }
}

TEST(LazyTextBatches, ADemandReadsNoFurtherChunk) {
    const Text t = chunks({"a,b,c"}, failing());
    const auto pieces = L::splitOn(t1(","), t);
    EXPECT_EQ(pieces.take(2).size(), 2U);
    EXPECT_THROW(pieces.take(3), RestDemanded);
    const auto fields = L::split([](Char c) { return c == U','; }, t);
    EXPECT_EQ(fields.take(2).size(), 2U);
    EXPECT_THROW(fields.take(3), RestDemanded);
    EXPECT_EQ(qz::Data::Text::Internal::Lazy::Search::indices(t1(","), t).take(2), (std::vector<Int64>{1, 3}));
    const auto breaks = L::breakOnAll(t1(","), t);
    EXPECT_EQ(chunkBytes(breaks.take(2)[1].first), (Strings{"a", ",b"}));
    EXPECT_THROW(breaks.take(3), RestDemanded);
    const auto ws = L::words(chunks({"a b c"}, failing()));
    EXPECT_EQ(ws.take(2).size(), 2U);
    EXPECT_THROW(ws.take(3), RestDemanded);
    const auto ls = L::lines(chunks({"a\nb\nc"}, failing()));
    EXPECT_EQ(ls.take(3)[2].chunk().view(), "c");
    // The replaced text: the chunks one demand found, then the rest when it is reached.
    Text r = L::replace(t1(","), t1("+"), t);
    Strings seen;
    for (int i = 0;; ++i) {
        seen.emplace_back(r.chunk().view());
        if (i == 3) break;
        Text next = r.rest();
        r = std::move(next);
    }
    EXPECT_EQ(seen, (Strings{"a", "+", "b", "+"}));
    EXPECT_THROW(r.rest(), RestDemanded);
}

// A first occurrence across a seam forces the chunks up to the one where it ends, however far
// the other windows across that seam reach.
TEST(LazyTextBatches, AnOccurrenceAcrossASeamForcesNoChunkAfterItsEnd) {
    namespace Search = qz::Data::Text::Internal::Lazy::Search;
    struct Case {
        Strings before; // chunks before the failing rest
        const char* needle;
        Int64 at;
    };
    const Case cases[] = {
        {{"zzzzab", "c"}, "abc", 4},
        {{"xaab", "a", "bc"}, "abab", 2}, // the earlier window "aaba" fails on the second chunk
        {{"qqa", "b", "c", "d"}, "abcd", 2},
    };
    for (const Case& c : cases) {
        Text t = L::Chunk(Strict(std::string_view(c.before.back())), failing());
        for (std::size_t i = c.before.size() - 1; i > 0; --i) t = L::Chunk(Strict(std::string_view(c.before[i - 1])), std::move(t));
        EXPECT_EQ(Search::indices(t1(c.needle), t).take(1), (std::vector<Int64>{c.at})) << c.needle;
        EXPECT_EQ(utf8(L::breakOn(t1(c.needle), t).first.force()).size(), std::size_t(c.at)) << c.needle;
    }
}

TEST(LazyTextBatches, LongNeedleAcrossSmallChunks) {
    // Windows that nearly match straddle every seam; the needle is longer than the buffer kept
    // on the stack for the bytes around a seam.
    const std::string needle = std::string(149, 'a') + "b";
    const std::string hay = std::string(160, 'a') + "b" + needle + "c" + needle + needle + std::string(150, 'a');
    const Strings parts = splitRef(hay, needle);
    ASSERT_EQ(parts.size(), 5U);
    for (std::size_t step : {1, 2, 7, 64, 149, 150, 151, 1000}) {
        const Text t = steps(hay, step);
        const Text p = steps(needle, 13);
        EXPECT_EQ(L::count(p, t), 4) << step;
        EXPECT_EQ(texts(L::splitOn(p, t)), parts) << step;
        EXPECT_EQ(utf8(L::breakOn(p, t).first.force()), parts[0]) << step;
        EXPECT_EQ(utf8(L::replace(p, t1("|"), t)), join(parts, "|")) << step;
    }
}

TEST(LazyTextBatches, ResultsAreSlicesThatOutliveTheirListAndInput) {
    struct Case {
        const char* name;
        qz::List<Text> (*run)(const Text&);
        std::vector<std::pair<Int, Int>> slices; // (offset, length); length 0 for Empty
    };
    const std::vector<Case> cases{
        {"splitOn", [](const Text& t) { return L::splitOn(t1(","), t); }, {{0, 1}, {2, 2}, {5, 0}, {6, 5}, {12, 1}}},
        {"split", [](const Text& t) { return L::split([](Char c) { return c == U','; }, t); },
         {{0, 1}, {2, 2}, {5, 0}, {6, 5}, {12, 1}}},
        {"lines", [](const Text& t) { return L::lines(t); }, {{0, 9}, {10, 3}}},
        {"words", [](const Text& t) { return L::words(t); }, {{0, 9}, {10, 3}}},
    };
    for (const Case& c : cases) {
        std::vector<Text> kept;
        Strict whole;
        {
            // The input's array is made here: only the input and the results hold it.
            const Text t = t1("a,bb,,ccc\nd,e");
            whole = t.chunk();
            for (const Text& r : c.run(t)) kept.push_back(r);
        }
        ASSERT_EQ(kept.size(), c.slices.size()) << c.name;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const auto [off, len] = c.slices[i];
            if (len == 0) {
                EXPECT_TRUE(kept[i].isEmpty()) << c.name << i;
                continue;
            }
            ASSERT_TRUE(kept[i].isChunk()) << c.name << i;
            EXPECT_TRUE(kept[i].rest().isEmpty()) << c.name << i;
            EXPECT_TRUE(kept[i].chunk().array.sameArray(whole.array)) << c.name << i;
            EXPECT_EQ(kept[i].chunk().offset, whole.offset + off) << c.name << i;
            EXPECT_EQ(kept[i].chunk().length, len) << c.name << i;
        }
        // The array stays while any result, or a chunk copied out of one, is held.
        whole = Strict();
        const std::string first = utf8(kept.front());
        const Strict copied = kept.front().chunk();
        kept.pop_back();
        EXPECT_EQ(utf8(kept.front()), first) << c.name;
        kept.clear();
        EXPECT_EQ(std::string(copied.view()), first) << c.name;
        EXPECT_EQ(first, std::string("a,bb,,ccc\nd,e").substr(0, static_cast<std::size_t>(c.slices[0].second)));
    }
}

TEST(LazyTextBatches, BreakOnAllPrefixesAreComputedWhenDemandedAfterTheirListAndInputAreGone) {
    // Prefixes spanning many chunks, about ten per demand; each is forced only after the list,
    // the input and the other pairs of its demand are gone, by one of three threads.
    Strings parts;
    for (int k = 0; k < 200; ++k) parts.push_back(std::string(static_cast<std::size_t>(k % 7), 'x'));
    const std::string s = join(parts, ";");
    std::vector<Text> prefixes;
    {
        const Text t = steps(s, 64);
        for (const auto& [before, from] : L::breakOnAll(t1(";"), t)) prefixes.push_back(before);
    }
    ASSERT_EQ(prefixes.size(), parts.size() - 1);
    std::vector<std::string> got(prefixes.size());
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < 3; ++w)
        workers.emplace_back([&, w] {
            for (std::size_t k = prefixes.size(); k-- > 0;)
                if (k % 3 == w) got[k] = utf8(prefixes[k]);
        });
    for (auto& w : workers) w.join();
    for (std::size_t k = 0; k < prefixes.size(); ++k) {
        ASSERT_EQ(got[k], join(Strings(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(k + 1)), ";")) << k;
        prefixes[k] = Text();
    }
}

TEST(LazyTextBatches, ReplacedChunksShareTheInputsAndReplacementsArraysAndOutliveThem) {
    // Runs of occurrences in one chunk, short and long, empty pieces among them, against
    // replacements of no, one and two chunks.
    const std::vector<std::vector<std::string>> reps{{}, {"+-"}, {"<", ">"}};
    for (int n : {1, 3, 8, 9, 40}) {
        for (const auto& repChunks : reps) {
            Strings parts;
            for (int k = 0; k <= n; ++k) parts.push_back(k % 4 == 2 ? "" : std::string(static_cast<std::size_t>(k % 3 + 1), 'a'));
            const std::string s = join(parts, ",");
            Strings want;
            std::vector<std::pair<Int, Int>> where; // (offset in s, or -1 - index of the replacement chunk; length)
            std::size_t at = 0;
            for (int k = 0; k <= n; ++k) {
                if (!parts[static_cast<std::size_t>(k)].empty()) {
                    want.push_back(parts[static_cast<std::size_t>(k)]);
                    where.emplace_back(Int(at), Int(parts[static_cast<std::size_t>(k)].size()));
                }
                at += parts[static_cast<std::size_t>(k)].size() + 1;
                if (k == n) break;
                for (std::size_t r = 0; r < repChunks.size(); ++r) {
                    want.push_back(repChunks[r]);
                    where.emplace_back(-1 - Int(r), Int(repChunks[r].size()));
                }
            }
            Text out;
            Strict input;
            std::vector<Strict> repArrays;
            {
                const Text t = t1(s);
                input = t.chunk();
                std::vector<Strict> rc;
                for (const auto& c : repChunks) rc.emplace_back(std::string_view(c));
                repArrays = rc;
                out = L::replace(t1(","), L::fromChunks(rc), t);
            }
            ASSERT_EQ(chunkBytes(out), want) << n << " " << repChunks.size();
            std::size_t i = 0;
            for (Text cur = out; cur.isChunk(); ++i) {
                const auto [off, len] = where[i];
                const Strict& src = off >= 0 ? input : repArrays[static_cast<std::size_t>(-1 - off)];
                EXPECT_TRUE(cur.chunk().array.sameArray(src.array)) << n << " " << i;
                EXPECT_EQ(cur.chunk().offset, src.offset + (off >= 0 ? off : 0)) << n << " " << i;
                EXPECT_EQ(cur.chunk().length, len) << n << " " << i;
                Text next = cur.rest();
                cur = std::move(next);
            }
            // Only the result holds the arrays now.
            input = Strict();
            repArrays.clear();
            EXPECT_EQ(chunkBytes(out), want) << n << " " << repChunks.size();
        }
    }
}

TEST(LazyTextBatches, ManyChunksInConstantStack) {
    onSmallStack([] {
        constexpr Int many = qz_test::deepSize(100000, 20000);
        const Text t = repeatedChunks(many, "ab");
        // One occurrence per seam, each found by a demand of its own.
        auto all = L::breakOnAll(t1("ba"), t);
        Text lastPrefix;
        Int64 n = 0;
        for (auto cur = std::move(all); cur.uncons(); ++n) {
            lastPrefix = cur.uncons()->first.first;
            auto next = cur.uncons()->second;
            cur = std::move(next);
        }
        EXPECT_EQ(n, many - 1);
        EXPECT_EQ(L::length(lastPrefix), 2 * (many - 1) - 1);
        lastPrefix = Text();
        // Every piece empty and nothing put in their place: the text is found empty in a loop.
        EXPECT_TRUE(L::replace(t1("ab"), Text(), t).isEmpty());
        // The same with several occurrences in each chunk.
        EXPECT_TRUE(L::replace(t1("ab"), Text(), repeatedChunks(many, "ababab")).isEmpty());
        EXPECT_EQ(L::count(t1("ab"), t), many);
    });
}

} // namespace

} // namespace lazy_text_batches_test_cpp
