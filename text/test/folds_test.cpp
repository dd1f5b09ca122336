// Building strict text a character at a time, folds, spans, scans and accumulating maps.
#include "Data/Text.hpp"
#include "text_core_helpers.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace folds_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
using qz::Char;
using qz::CallStack;

namespace {


// A text array exactly as long as the text, at offset 0: a fresh, trimmed result.
void expectFresh(const Text& r, const Text& in) {
    // All three conditions are needed: a slice would show a nonzero offset or a longer array, an
    // untrimmed buffer would be larger than its text, and the last check rules out storage shared
    // with the given text.
    EXPECT_EQ(r.offset, 0);
    EXPECT_EQ(r.array.size(), r.length);
    EXPECT_FALSE(r.array.sameArray(in.array));
}

} // namespace

TEST(TextBuild, ConsAndSnoc) {
    Text ab = padded("ab");
    // The two surrogates are the ends of the range, 0xD800 and 0xDFFF. Each becomes U+FFFD, three
    // bytes, so the result is valid UTF-8 whichever side the character is added to.
    EXPECT_EQ(bytesOf(T::cons(Char(0xD800), ab)), bytes({0xEF, 0xBF, 0xBD, 0x61, 0x62}));
    EXPECT_EQ(bytesOf(T::snoc(ab, Char(0xDFFF))), bytes({0x61, 0x62, 0xEF, 0xBF, 0xBD}));
    Text c = T::cons(U'\U0001F600', padded("ab\u00e9c"));
    EXPECT_EQ(c.view(), "\U0001F600ab\u00e9c");
    expectFresh(c, ab);
    Text s = T::snoc(padded("ab\u00e9c"), U'\U0001F600');
    EXPECT_EQ(s.view(), "ab\u00e9c\U0001F600");
    expectFresh(s, ab);
    EXPECT_EQ(T::cons(U'x', T::empty()).view(), "x");
    EXPECT_EQ(T::snoc(T::empty(), U'\u20ac').view(), "\u20ac");
    // A result with a character in it needs storage of its own; it must not report the shared
    // value that empty results use.
    EXPECT_FALSE(isShared(T::cons(U'x', T::empty())));
}

TEST(TextBuild, Unfold) {
    // ASCII, then 4-byte characters across several growths, from a counter seed.
    auto upTo = [](int n, Char c) {
        // The seed is the number of characters made so far. The generator yields c for 0 to n - 1
        // and ends at n, so a complete run asks it n + 1 times.
        return [n, c](int i) -> std::optional<std::pair<Char, int>> {
            if (i >= n) return std::nullopt;
            return std::pair<Char, int>(c, i + 1);
        };
    };
    // The lengths run from nothing to 40 characters, which is 40 bytes for 'a' and 160 for the
    // 4-byte character, so results with and without growth of the array are both built.
    for (int n : {0, 1, 4, 5, 11, 12, 40}) {
        SCOPED_TRACE(n);
        for (Char c : {Char(U'a'), Char(0x1F600)}) {
            int calls = 0;
            auto counted = [&](int i) {
                ++calls;
                return upTo(n, c)(i);
            };
            Text r = T::unfoldr(counted, 0);
            EXPECT_EQ(r, Text(std::u32string(std::size_t(n), c)));
            EXPECT_EQ(calls, n + 1); // once per step, never again after growth
            // An unfold that ends at once returns the shared empty text. Any other result is cut
            // to its length, so no spare room from growing is left in the array size.
            if (n == 0) EXPECT_TRUE(isShared(r));
            else EXPECT_EQ(r.array.size(), r.length);
        }
    }
    // A surrogate from the generator is replaced just as cons and snoc replace one.
    EXPECT_EQ(bytesOf(T::unfoldr(upTo(1, Char(0xD800)), 0)), bytes({0xEF, 0xBF, 0xBD}));
}

// The array an unfold allocated, whatever it was shrunk to: the writer doubles only when a
// character it has been given does not fit, never for the answer that ends the unfold.
TEST(TextBuild, UnfoldGrowsOnlyForACharacterThatDoesNotFit) {
    using Payload = qz::Data::Text::Array::detail::Payload;
    // The size of the array is its length after shrinking, so the first allocation has to be read
    // from the payload header. The cast depends on that header lying exactly headerSize bytes
    // before the data, and on the capacity field keeping its value when the array is shrunk.
    auto allocated = [](const Text& t) {
        return reinterpret_cast<const Payload*>(t.array.data() - Payload::headerSize)->capacity;
    };
    auto times = [](int n, Char c) {
        return [n, c](int i) -> std::optional<std::pair<Char, int>> {
            if (i >= n) return std::nullopt;
            return std::pair<Char, int>(c, i + 1);
        };
    };
    struct Case {
        const char* what;
        Text t;
        // Expected capacity. unfoldr starts with 7 bytes: two 4-byte characters need 8, so three
        // of them take one doubling to 14, which holds their 12. unfoldrN starts with 2n + 3: for
        // 10 that is 23, enough for seven 3-byte characters (21) but not eight (24), hence 46. For
        // 4 it is 11, and 12 bytes are needed, hence 22.
        qz::Int bytes;
    } cases[] = {
        {"unfoldr, four ASCII characters: 7 bytes, shrunk to 4", T::unfoldr(times(4, U'a'), 0), 7},
        {"unfoldr, one 4-byte character", T::unfoldr(times(1, Char(0x1F600)), 0), 7},
        {"unfoldr, three 4-byte characters: one doubling", T::unfoldr(times(3, Char(0x1F600)), 0), 14},
        {"unfoldr, eight ASCII characters: one doubling", T::unfoldr(times(8, U'a'), 0), 14},
        {"unfoldrN 10, seven 3-byte characters: 23 bytes", T::unfoldrN(10, times(7, U'\u20ac'), 0), 23},
        {"unfoldrN 4 over a longer source: one doubling", T::unfoldrN(4, times(100, U'\u20ac'), 0), 22},
        {"unfoldrN 10, eight 3-byte characters: one doubling", T::unfoldrN(10, times(8, U'\u20ac'), 0), 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(allocated(c.t), c.bytes);
    }
}

TEST(TextBuild, UnfoldN) {
    // This generator has no end of its own, so the bound of unfoldrN is the one thing that stops
    // it. Calls are counted through a pointer because the returned function holds its captures by
    // value.
    auto forever = [](Char c, int* calls) {
        return [c, calls](int i) -> std::optional<std::pair<Char, int>> {
            ++*calls;
            return std::pair<Char, int>(c, i + 1);
        };
    };
    int calls = 0;
    EXPECT_EQ(T::unfoldrN(3, forever(U'a', &calls), 0).view(), "aaa");
    // Three characters take four calls: the generator is asked once more after the last one and
    // that answer is not used. A generator with side effects would notice the extra call.
    EXPECT_EQ(calls, 4);
    calls = 0;
    EXPECT_TRUE(isShared(T::unfoldrN(0, forever(U'a', &calls), 0)));
    // A bound of zero still asks the generator once, while the negative bound below does not ask
    // it at all.
    EXPECT_EQ(calls, 1);
    calls = 0;
    EXPECT_TRUE(isShared(T::unfoldrN(-1, forever(U'a', &calls), 0)));
    EXPECT_EQ(calls, 0);
    calls = 0;
    // The 50 characters need 150 bytes, more than the first 2 * 50 + 3 = 103, so the array grows
    // on the way. The count of 51 shows that growing does not ask again for a character already
    // given.
    EXPECT_EQ(T::unfoldrN(50, forever(U'\u20ac', &calls), 0), Text(std::u32string(50, U'\u20ac')));
    EXPECT_EQ(calls, 51);
    // The first array holds 2n + 3 bytes: a bound whose size overflows fails before the
    // generator is called.
    calls = 0;
    auto five = [&](int i) -> std::optional<std::pair<Char, int>> {
        ++calls;
        if (i == 5) return std::nullopt;
        return std::pair<Char, int>(U'z', i + 1);
    };
    // Caught by hand so that the message can be compared. An exception of any other type passes
    // this handler and fails the test.
    try {
        (void)T::unfoldrN(std::numeric_limits<Int>::max(), five, 0);
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.Text.Internal.Fusion.Size: size overflow");
    }
    EXPECT_EQ(calls, 0);
    // Here the generator ends before the bound does, at five characters of a possible 100, and the
    // result holds just those.
    EXPECT_EQ(T::unfoldrN(100, five, 0).view(), "zzzzz");
    EXPECT_EQ(bytesOf(T::unfoldrN(1, forever(Char(0xD900), &calls), 0)), bytes({0xEF, 0xBF, 0xBD}));
}

// The steps join strings, which depends on the order of the operands, so a fold that walked or
// grouped the wrong way would give a different string.
TEST(TextFolds, LeftAndRight) {
    Text in = padded("ab\U0001F600");
    auto pushBack = [](std::u32string acc, Char c) { return acc + c; };
    auto pushFront = [](Char c, std::u32string acc) { return c + acc; };
    // Putting each character in front reverses the text on a left fold: "a", then "ba", then
    // U+1F600 before "ba". pushFront on a right fold joins the same way but keeps the order.
    auto leftCons = [](std::u32string acc, Char c) { return c + acc; };
    EXPECT_EQ(T::foldl(pushBack, std::u32string(), in), U"ab\U0001F600");
    EXPECT_EQ(T::foldl_(leftCons, std::u32string(), in), U"\U0001F600ba");
    EXPECT_EQ(T::foldr(pushFront, std::u32string(), in), U"ab\U0001F600");
    std::u32string order;
    // The step takes its accumulator by value, so the rest must be finished before each call. That
    // is why the recorded order begins with the last character, unlike a fold whose rest is
    // deferred.
    T::foldr_([&](Char c, int acc) { order += c; return acc + 1; }, 0, in);
    EXPECT_EQ(order, U"\U0001F600ba"); // last character first
    EXPECT_EQ(T::foldl(pushBack, std::u32string(U"z"), T::empty()), U"z");
    EXPECT_EQ(T::foldr(pushFront, std::u32string(U"z"), T::empty()), U"z");
}

TEST(TextFolds, PartialReductions) {
    auto keepFirst = [](Char a, Char) { return a; };
    // Doubling one side makes the grouping visible: for 5, 3, 1 the left form gives (10 - 3) * 2 -
    // 1 = 13 and the right form 10 - (6 - 1) = 5.
    auto minus = [](Char a, Char b) { return Char(a * 2 - b); };
    EXPECT_EQ(T::foldl1(minus, tx("\x05\x03\x01")), Char((5 * 2 - 3) * 2 - 1));
    EXPECT_EQ(T::foldr1(minus, tx("\x05\x03\x01")), Char(5 * 2 - (3 * 2 - 1)));
    int calls = 0;
    // The step would return the lone character anyway, so the values below cannot show a needless
    // call. The counter, shared by all three reductions, must stay at zero.
    auto counted = [&](Char a, Char) { return ++calls, a; };
    EXPECT_EQ(T::foldl1(counted, tx("\u00e9")), Char(0xE9));
    EXPECT_EQ(T::foldl1_(counted, tx("\u00e9")), Char(0xE9));
    EXPECT_EQ(T::foldr1(counted, tx("\u00e9")), Char(0xE9));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(T::foldl1_(keepFirst, padded("qrs")), U'q');
    EXPECT_EQ(T::head(padded("\U00010348a")), Char(0x10348));
    // The order is by code point: 'a' is 0x61 and 'Z' is 0x5A, so the lower-case letter is the
    // larger one, with no regard to alphabet or case.
    EXPECT_EQ(T::maximum(tx("aZ")), U'a');
    EXPECT_EQ(T::maximum(tx("z\u00e9a")), Char(0xE9));
    EXPECT_EQ(T::minimum(tx("z\u00e9a")), U'a');
    EXPECT_EQ(T::minimum(tx("\U0001F600")), Char(0x1F600));

    // frames lists function names alone, innermost first. head has five because it fails through
    // head_empty; each reduction has six because it goes through internalError and emptyError.
    struct Case {
        std::function<void()> run;
        const char* message;
        std::vector<std::string> frames;
    } cases[] = {
        // The operation's own entry, then the caller's: the default chain names the call site.
        {[] { T::head(T::empty()); },
         "Data.Text.Internal.Fusion.Common.head: Empty stream",
         {"error", "streamError", "head_empty", "head", "head"}},
        {[&] { T::foldl1(keepFirst, T::empty()); },
         "Data.Text.Internal.Fusion.Common.foldl1: Internal error",
         {"error", "streamError", "internalError", "emptyError", "foldl1", "foldl1"}},
        {[&] { T::foldl1_(keepFirst, T::empty()); },
         "Data.Text.Internal.Fusion.Common.foldl1': Internal error",
         {"error", "streamError", "internalError", "emptyError", "foldl1'", "foldl1'"}},
        {[&] { T::foldr1(keepFirst, T::empty()); },
         "Data.Text.Internal.Fusion.Common.foldr1: Internal error",
         {"error", "streamError", "internalError", "emptyError", "foldr1", "foldr1"}},
        {[] { T::maximum(T::empty()); },
         "Data.Text.Internal.Fusion.Common.maximum: Internal error",
         {"error", "streamError", "internalError", "emptyError", "maximum", "maximum"}},
        {[] { T::minimum(T::empty()); },
         "Data.Text.Internal.Fusion.Common.minimum: Internal error",
         {"error", "streamError", "internalError", "emptyError", "minimum", "minimum"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        qz::ErrorCall e = caught(c.run);
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(frames(e.callStack()), c.frames);
    }
}

TEST(TextFolds, AnyAllStopEarly) {
    // The predicates are chosen against the answer: any is false on the empty text although its
    // predicate accepts everything, and all is true although its predicate rejects everything.
    EXPECT_FALSE(T::any([](Char) { return true; }, T::empty()));
    EXPECT_TRUE(T::all([](Char) { return false; }, T::empty()));
    std::u32string seen;
    // seen includes the character that settled the answer but nothing after it, so the predicate
    // ran up to that character and then stopped.
    EXPECT_TRUE(T::any([&](Char c) { seen += c; return c == 0xE9; }, tx("a\u00e9bc")));
    EXPECT_EQ(seen, U"a\u00e9");
    seen.clear();
    EXPECT_FALSE(T::all([&](Char c) { seen += c; return c != U'b'; }, tx("abc")));
    EXPECT_EQ(seen, U"ab");
}

TEST(TextFolds, Transpose) {
    // Copies each text into a std::string, so the rows can be compared as a plain vector and a
    // failed check can print them.
    auto rows = [](const std::vector<Text>& ts) {
        std::vector<std::string> out;
        for (const Text& t : ts) out.emplace_back(t.view());
        return out;
    };
    using SV = std::vector<std::string>;
    // Short rows drop out of later columns instead of being filled: the first column takes a, d
    // and f, the second b and e, the third just c.
    EXPECT_EQ(rows(T::transpose({tx("abc"), tx("de"), tx("f")}).toVector()), (SV{"adf", "be", "c"}));
    EXPECT_TRUE(T::transpose({}).toVector().empty());
    EXPECT_TRUE(T::transpose({T::empty(), T::empty()}).toVector().empty());
    EXPECT_EQ(rows(T::transpose({T::empty(), tx("ab")}).toVector()), (SV{"a", "b"}));
    // Columns are formed from characters, not bytes: the 2-byte and the 4-byte character each pair
    // with one ASCII letter.
    EXPECT_EQ(rows(T::transpose({tx("\u00e9\U0001F600"), padded("xy")}).toVector()), (SV{"\u00e9x", "\U0001F600y"}));
}

TEST(TextSpans, SpanBreakFind) {
    Text in = padded("a\u20acb");
    auto notB = [](Char c) { return c != U'b'; };
    auto [p, s] = T::span(notB, in);
    EXPECT_EQ(p.view(), "a\u20ac");
    EXPECT_EQ(s.view(), "b");
    EXPECT_EQ(p.offset, in.offset);
    // The prefix is 'a' with one byte and the euro sign with three, so the rest begins 4 bytes
    // further on in the same array. Both halves are slices; no text is copied.
    EXPECT_EQ(s.offset, in.offset + 4);
    EXPECT_TRUE(p.array.sameArray(in.array));
    // break_ with the opposite predicate has to give the very pair that span gave.
    auto [bp, bs] = T::break_([](Char c) { return c == U'b'; }, in);
    EXPECT_TRUE(same(bp, p));
    EXPECT_TRUE(same(bs, s));

    int calls = 0;
    auto e = T::span([&](Char) { return ++calls, true; }, T::empty());
    EXPECT_TRUE(isShared(e.first));
    EXPECT_TRUE(isShared(e.second));
    EXPECT_EQ(calls, 0);
    // When one side takes the whole text, that side is the input's own slice and the other is the
    // shared empty text, not a zero-length slice that would hold on to the input's array.
    auto all = T::span([](Char) { return true; }, in);
    EXPECT_TRUE(same(all.first, in));
    EXPECT_TRUE(isShared(all.second));
    calls = 0;
    auto none = T::span([&](Char) { return ++calls, false; }, in);
    EXPECT_TRUE(isShared(none.first));
    EXPECT_TRUE(same(none.second, in));
    // One call is enough, because the first rejected character ends the prefix.
    EXPECT_EQ(calls, 1);

    EXPECT_FALSE(T::find([](Char) { return true; }, T::empty()));
    // U+1F600 and the character after it both satisfy the predicate; the earlier one must be
    // returned.
    EXPECT_EQ(T::find([](Char c) { return c > 0x7F; }, tx("a\U0001F600\u00e9")), Char(0x1F600));
}

TEST(TextScans, Left) {
    // Returning the new character makes the result the seed followed by the input. A scan from a
    // seed has one character more than its input, so the empty text gives the seed alone.
    auto second = [](Char, Char b) { return b; };
    auto four = [](Char, Char) { return Char(0x1F600); };
    EXPECT_EQ(T::scanl(second, U'.', padded("abc")).view(), ".abc");
    EXPECT_EQ(T::scanl(second, U'z', T::empty()).view(), "z");
    std::string want = "a";
    for (int i = 0; i < 3; ++i) want += "\U0001F600";
    int calls = 0;
    // The result takes 1 + 3 * 4 = 13 bytes from a 3-byte input, so the array must grow. Three
    // calls for three characters show that no step is repeated, and the size check shows that
    // spare room is cut off.
    Text g = T::scanl([&](Char a, Char b) { ++calls; return four(a, b); }, U'a', tx("xyz"));
    EXPECT_EQ(g.view(), want);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(g.array.size(), g.length);
    // Surrogates are replaced, and the replacement is what the function sees next.
    std::u32string accs;
    // The seed is a surrogate as well, and the first accumulator the step sees is already U+FFFD,
    // so the seed is replaced before the first call and not just when it is written.
    Text s = T::scanl([&](Char acc, Char) { accs += acc; return Char(0xD800); }, Char(0xDC00), tx("ab"));
    EXPECT_EQ(s.view(), "\ufffd\ufffd\ufffd");
    EXPECT_EQ(accs, U"\ufffd\ufffd");
    EXPECT_TRUE(isShared(T::scanl1(second, T::empty())));
    calls = 0;
    EXPECT_EQ(T::scanl1([&](Char a, Char) { return ++calls, a; }, tx("\u00e9")).view(), "\u00e9");
    EXPECT_EQ(calls, 0);
    // A running maximum by code point: 'b' cannot displace 'c', and the final 'a' cannot displace
    // the 2-byte character before it.
    EXPECT_EQ(T::scanl1([](Char a, Char b) { return a > b ? a : b; }, tx("acb\u00e9a")).view(), "acc\u00e9\u00e9");
}

TEST(TextScans, Right) {
    auto first = [](Char a, Char) { return a; };
    auto larger = [](Char a, Char b) { return a > b ? a : b; };
    EXPECT_EQ(T::scanr(first, U'.', padded("abc")).view(), "abc.");
    EXPECT_EQ(T::scanr(first, U'x', T::empty()).view(), "x");
    EXPECT_EQ(T::scanr1(first, tx("abc")).view(), "abc");
    // Read from the right: 'b' stands, 'c' beats it, and 'a' loses to 'c', which gives "ccb". The
    // left scan of the same text would begin with 'a'.
    EXPECT_EQ(T::scanr1(larger, tx("acb")).view(), "ccb");
    EXPECT_EQ(T::scanr([](Char, Char) { return Char(0x20AC); }, U'\u20ac', tx("ab")).view(), "\u20ac\u20ac\u20ac");
    std::u32string accs;
    // The walk starts at the last character with the seed as accumulator. Both recorded
    // accumulators are U+FFFD: the first is the replaced seed, the second the replaced result of
    // the first call.
    Text s = T::scanr([&](Char, Char acc) { accs += acc; return Char(0xD800); }, Char(0xDABC), tx("ab"));
    EXPECT_EQ(s.view(), "\ufffd\ufffd\ufffd");
    EXPECT_EQ(accs, U"\ufffd\ufffd");
    EXPECT_TRUE(isShared(T::scanr1(first, T::empty())));
    int calls = 0;
    // The single character is copied as it is, all four bytes, without a call of the step.
    EXPECT_EQ(T::scanr1([&](Char a, Char) { return ++calls, a; }, tx("\U0001F600")).view(), "\U0001F600");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(T::scanr1(first, tx("a\U0001F600")).view(), "a\U0001F600");
}

TEST(TextMapAccum, BothDirections) {
    // The accumulator is a plain count and each letter is changed by itself, so both directions
    // must agree here. The direction shows only with an accumulator that depends on order, as in
    // collect.
    auto upper = [](int n, Char c) { return std::pair<int, Char>(n + 1, c - 32); };
    auto l = T::mapAccumL(upper, 0, padded("abc"));
    auto r = T::mapAccumR(upper, 0, padded("abc"));
    EXPECT_EQ(l.first, 3);
    EXPECT_EQ(l.second.view(), "ABC");
    EXPECT_EQ(r.first, 3);
    EXPECT_EQ(r.second.view(), "ABC");
    auto collect = [](std::u32string acc, Char c) { return std::pair<std::u32string, Char>(acc + c, c); };
    auto cl = T::mapAccumL(collect, std::u32string(), tx("abc"));
    auto cr = T::mapAccumR(collect, std::u32string(), tx("abc"));
    EXPECT_EQ(cl.first, U"abc");
    // The accumulator reads backwards because the visits run from last to first, while the text
    // itself keeps the order of the input.
    EXPECT_EQ(cr.first, U"cba");
    EXPECT_EQ(cr.second.view(), "abc");
    auto e = T::mapAccumL(upper, 7, T::empty());
    EXPECT_EQ(e.first, 7);
    EXPECT_EQ(e.second.length, 0);
    EXPECT_EQ(T::mapAccumR(upper, 7, T::empty()).first, 7);
    auto wide = [](int n, Char) { return std::pair<int, Char>(n + 1, Char(0x1F600)); };
    std::string want;
    for (int i = 0; i < 4; ++i) want += "\U0001F600";
    int calls = 0;
    // One counter serves both maps: four characters in each direction make 8 calls. Each result
    // grows from 4 bytes to 16, and a step run again after growing would raise the count.
    auto countedWide = [&](int n, Char c) { ++calls; return wide(n, c); };
    EXPECT_EQ(T::mapAccumL(countedWide, 0, tx("abcd")).second.view(), want);
    EXPECT_EQ(T::mapAccumR(countedWide, 0, tx("abcd")).second.view(), want);
    EXPECT_EQ(calls, 8);
    auto sur = [](int n, Char) { return std::pair<int, Char>(n, Char(0xD800)); };
    EXPECT_EQ(bytesOf(T::mapAccumL(sur, 0, tx("a")).second), bytes({0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(bytesOf(T::mapAccumR(sur, 0, tx("a")).second), bytes({0xEF, 0xBF, 0xBD}));
}

}  // namespace folds_test_cpp
