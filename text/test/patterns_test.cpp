// The matchers of the patterns `:<` and `:>`.
#include "Data/Text.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace patterns_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
using qz::Char;

namespace {


struct Got {
    bool matched = false;
    Char c = 0;
    Text rest;
};

Got cons(const Text& t) {
    return T::matchCons(
        t, [](Char c, Text rest) { return Got{true, c, std::move(rest)}; }, [] { return Got{}; });
}
Got snoc(const Text& t) {
    return T::matchSnoc(
        t, [](Text rest, Char c) { return Got{true, c, std::move(rest)}; }, [] { return Got{}; });
}

} // namespace

TEST(TextPatterns, MatchBothEnds) {
    // Slices inside filler bytes: (bytes, first, rest after the first (offset, length), last,
    // rest before the last (length)).
    struct Case {
        std::vector<Word8> bytes;
        Char first;
        Int restOff, restLen;
        Char last;
        Int initLen;
    };
    const Case cases[] = {
        {bytes({0x61, 0xF0, 0x9F, 0x98, 0x80}), U'a', 1, 4, U'\U0001F600', 1},
        {bytes({0xE2, 0x82, 0xAC, 0x61}), U'\u20ac', 3, 1, U'a', 3},
        {bytes({0x61, 0xC3, 0xA9, 0x62}), U'a', 1, 3, U'b', 3},
    };
    for (const Case& c : cases) {
        Text t = sliceOf(c.bytes, 3);
        Got h = cons(t);
        EXPECT_TRUE(h.matched);
        EXPECT_EQ(h.c, c.first);
        EXPECT_TRUE(same(h.rest, Text(t.array, t.offset + c.restOff, c.restLen)));
        Got l = snoc(t);
        EXPECT_TRUE(l.matched);
        EXPECT_EQ(l.c, c.last);
        EXPECT_TRUE(same(l.rest, Text(t.array, t.offset, c.initLen)));
    }
    // One character of each width: the rest is the shared empty text.
    for (const char* one : {"a", "\u00e9", "\u20ac", "\U0001F600"}) {
        SCOPED_TRACE(one);
        Text t = sliceOf(bytesOf(one), 2);
        Got h = cons(t), l = snoc(t);
        EXPECT_TRUE(h.matched && l.matched);
        EXPECT_EQ(h.c, l.c);
        EXPECT_TRUE(isShared(h.rest));
        EXPECT_TRUE(isShared(l.rest));
    }
}

TEST(TextPatterns, EmptyTakesTheOtherBranch) {
    // A zero-length slice of a non-empty array is empty too.
    for (const Text& t : {T::empty(), Text(arrayOf(bytesOf("ab")), 1, 0)}) {
        EXPECT_FALSE(cons(t).matched);
        EXPECT_FALSE(snoc(t).matched);
    }
    // Branches may return nothing; only the chosen one runs.
    std::string log;
    T::matchCons(
        Text("xy"), [&](Char c, const Text& r) { log += static_cast<char>(c), log += r.view(); },
        [&] { log += "none"; });
    T::matchSnoc(
        T::empty(), [&](const Text&, Char) { log += "match"; }, [&] { log += "|none"; });
    EXPECT_EQ(log, "xy|none");
}

}  // namespace patterns_test_cpp
