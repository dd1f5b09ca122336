#include "Data/Text/Internal/Lazy/Search.hpp"
#include "fusion_test_util.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace lazy_search_test_cpp {

namespace {

using namespace fusion_test;
namespace Se = qz::Data::Text::Internal::Lazy::Search;
using Lz::Text;
using qz::Int64;
using Strict = qz::Data::Text::Internal::Text;
using Offsets = std::vector<Int64>;

Offsets find(const std::vector<std::string>& needle, const std::vector<std::string>& hay) {
    return Se::indices(lazyOf(needle), lazyOf(hay)).toVector();
}

// Every way of cutting s into chunks at the given character boundaries (bit i of mask: cut
// after boundary i).
std::vector<std::vector<std::string>> chunkings(const std::string& s, const std::vector<size_t>& cuts) {
    std::vector<std::vector<std::string>> out;
    for (size_t mask = 0; mask < (size_t(1) << cuts.size()); ++mask) {
        std::vector<std::string> parts;
        size_t from = 0;
        for (size_t i = 0; i < cuts.size(); ++i)
            if (mask & (size_t(1) << i)) {
                parts.push_back(s.substr(from, cuts[i] - from));
                from = cuts[i];
            }
        parts.push_back(s.substr(from));
        out.push_back(parts);
    }
    return out;
}

// The offsets of non-overlapping occurrences, by brute force.
Offsets naive(const std::string& needle, const std::string& hay) {
    Offsets out;
    if (needle.empty()) return out;
    for (size_t i = 0; i + needle.size() <= hay.size();) {
        if (hay.compare(i, needle.size(), needle) == 0) {
            out.push_back(Int64(i));
            i += needle.size();
        } else {
            ++i;
        }
    }
    return out;
}

TEST(LazySearch, Cases) {
    struct Case {
        std::vector<std::string> needle, hay;
        Offsets want;
    } cases[] = {
        {{"b"}, {"abcde", "xxbyy"}, {1, 7}},         // one byte, counted across chunks
        {{"ab"}, {"xa", "bya"}, {1}},                 // across the seam
        {{"aa"}, {"aaaa"}, {0, 2}},                   // no overlaps
        {{"aaa"}, {"aaaaaaa"}, {0, 3}},
        {{"abc"}, {"ab"}, {}},                         // ended by the lookahead test
        {{"ab"}, {"xab"}, {1}},                        // a match at the very end
        {{"b"}, {"\xC3\xA9" "b"}, {2}},                // offsets are bytes
        {{"a", "b"}, {"xx", "a", "b", "ab"}, {2, 4}},  // a chunked needle
        {{"abcab"}, {"xabcabcab"}, {1}},
        {{"na"}, {"ba", "na", "na"}, {2, 4}},
        {{}, {"abc"}, {}},
        {{"ab"}, {}, {}},
        {{"\xE2\x82\xAC"}, {"a\xE2\x82\xAC", "\xE2\x82\xAC" "b"}, {1, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(find(c.needle, c.hay), c.want);
}

TEST(LazySearch, EmptyNeedleNeverLooksAtTheHaystack) {
    Text failing = Lz::Chunk(Strict(std::string_view("a")), qz::Lazy<Text>([]() -> Text {
                                 throw std::runtime_error("haystack demanded");
                             }));
    EXPECT_TRUE(Se::indices(Text(), failing).null());
}

TEST(LazySearch, SameOffsetsWhateverTheChunking) {
    struct Case {
        std::string needle, hay;
        std::vector<size_t> cuts; // character boundaries of hay
        size_t needleCut;          // a character boundary of the needle
    } cases[] = {
        {"abab", "xababab" "abxab" "ab", {1, 2, 3, 5, 6, 8, 9, 11}, 1},
        {"aab", "aaabaabaaab", {1, 2, 3, 4, 6, 8, 10}, 2},
        {"\xC3\xA9x", "\xC3\xA9\xC3\xA9x\xC3\xA9xx", {2, 4, 5, 7, 8}, 2},
        {"xyz", "xyxyzxyzz", {1, 2, 3, 4, 5, 6, 7, 8}, 1},
    };
    for (const auto& c : cases) {
        Offsets want = naive(c.needle, c.hay);
        ASSERT_FALSE(want.empty());
        for (const auto& hay : chunkings(c.hay, c.cuts)) {
            EXPECT_EQ(find({c.needle}, hay), want) << c.needle << " in " << hay.size() << " chunks";
            // The needle split into chunks too.
            EXPECT_EQ(find({c.needle.substr(0, c.needleCut), c.needle.substr(c.needleCut)}, hay), want);
        }
    }
}

TEST(LazySearch, AgreesWithBruteForce) {
    // Small alphabet, many chunkings: windows straddle seams in every position.
    std::string hay;
    unsigned x = 12345;
    for (int i = 0; i < 400; ++i) {
        x = x * 1103515245u + 12345u;
        hay += "abc"[(x >> 16) % 3];
    }
    for (std::string needle : {"a", "ab", "abc", "aab", "cab", "abca", "bbb", "abcabc"}) {
        Offsets want = naive(needle, hay);
        for (size_t step : {1u, 2u, 3u, 5u, 7u, 64u}) {
            std::vector<std::string> parts;
            for (size_t i = 0; i < hay.size(); i += step) parts.push_back(hay.substr(i, step));
            EXPECT_EQ(find({needle}, parts), want) << needle << " step " << step;
        }
    }
}

// Each in-chunk kernel against brute force, for needles around the vector widths, at every
// start and haystack length, in buffers of exactly the haystack's size (so a read past the end
// shows in the sanitizer build).
TEST(LazySearch, KernelsAgreeWithBruteForceAtEveryPositionAndLength) {
    std::vector<const Se::detail::FindKernels*> kernels{&Se::detail::findPortable()};
    if (Se::detail::findAvx2()) kernels.push_back(Se::detail::findAvx2());
    EXPECT_EQ(&Se::detail::findChosen(), kernels.back());
    std::string alphabetHay;
    unsigned x = 777;
    for (int i = 0; i < 150; ++i) {
        x = x * 1103515245u + 12345u;
        alphabetHay += "aab"[(x >> 16) % 3];
    }
    // Needles whose first and last bytes are common, so candidates fail at every inner byte.
    std::vector<std::string> needles{"a", "b", "ab", "ba", "aab", "abaa", "aabaab", "aabaabab"};
    needles.push_back(alphabetHay.substr(10, 31));
    needles.push_back(alphabetHay.substr(20, 32));
    needles.push_back(alphabetHay.substr(30, 33));
    needles.push_back(alphabetHay.substr(40, 47));
    for (const auto* k : kernels)
        for (const std::string& needle : needles) {
            const Se::detail::Needle nd{Strict(std::string_view(needle))};
            for (size_t len = 0; len <= 130; ++len) {
                // The haystack puts the needle itself near its end, so a match lies in every
                // kind of tail.
                std::string hay = alphabetHay.substr(0, len);
                if (len >= needle.size() + 3) hay.replace(len - needle.size() - 3, needle.size(), needle);
                auto buf = std::make_unique<qz::Word8[]>(len ? len : 1);
                std::memcpy(buf.get(), hay.data(), len);
                for (size_t from = 0; from <= len; ++from) {
                    const std::string rest = hay.substr(from);
                    const size_t at = hay.find(needle, from);
                    ASSERT_EQ(k->find(nd, buf.get(), qz::Int(len), qz::Int(from)),
                              at == std::string::npos ? -1 : qz::Int(at))
                        << k->name << " " << needle << " len " << len << " from " << from;
                    const Offsets all = naive(needle, rest);
                    qz::Int end = qz::Int(from);
                    ASSERT_EQ(k->count(nd, buf.get(), qz::Int(len), end), Int64(all.size()))
                        << k->name << " " << needle << " len " << len << " from " << from;
                    EXPECT_EQ(end, all.empty() ? qz::Int(from) : qz::Int(from + all.back() + needle.size()))
                        << k->name << " " << needle << " len " << len << " from " << from;
                    // The starts, up to a limit, and the position after the last one given.
                    for (size_t max : {size_t(1), size_t(3), size_t(200)}) {
                        qz::Int starts[200];
                        qz::Int e = qz::Int(from);
                        const size_t n = k->findAll(nd, buf.get(), qz::Int(len), e, starts, max);
                        ASSERT_EQ(n, std::min(max, all.size())) << k->name << " " << needle << " len " << len;
                        for (size_t i = 0; i < n; ++i) ASSERT_EQ(starts[i], qz::Int(from + all[i]));
                        EXPECT_EQ(e, n == 0 ? qz::Int(from) : starts[n - 1] + qz::Int(needle.size()));
                    }
                }
            }
        }
}

TEST(LazySearch, SearcherIsReusable) {
    Se::Searcher s = Se::indices(lazyOf({"ab"}));
    EXPECT_EQ(s(lazyOf({"abab"})).toVector(), (Offsets{0, 2}));
    EXPECT_EQ(s(lazyOf({"xa", "b"})).toVector(), (Offsets{1}));
}

TEST(LazySearch, FirstMatchForcesOnlyTheChunksItTouches) {
    // The match at 2 ends in the chunk "bq"; the chunk after it is demanded only for the rest.
    auto forced = std::make_shared<int>(0);
    Text tail = lazyOf({"zzab"});
    Text hay = Lz::Chunk(Strict(std::string_view("xxa")),
                         Lz::Chunk(Strict(std::string_view("bq")), qz::Lazy<Text>([forced, tail]() {
                                       ++*forced;
                                       return tail;
                                   })));
    qz::List<Int64> r = Se::indices(lazyOf({"ab"}), hay);
    EXPECT_EQ(r.head(), 2);
    EXPECT_EQ(*forced, 0);
    EXPECT_EQ(r.toVector(), (Offsets{2, 7}));
    EXPECT_EQ(*forced, 1);
}

TEST(LazySearch, LongHaystackOfManyChunks) {
    Text hay;
    Strict piece{std::string_view("xxxxxxxxxy")};
    for (int i = 0; i < 100000; ++i) hay = Lz::Chunk(piece, std::move(hay));
    auto r = Se::indices(lazyOf({"yx"}), hay).toVector();
    ASSERT_EQ(r.size(), 99999u);
    EXPECT_EQ(r.front(), 9);
    EXPECT_EQ(r.back(), 9 + 10 * 99998);
}

} // namespace

}  // namespace lazy_search_test_cpp
