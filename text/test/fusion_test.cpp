/*
 * Turns texts into character streams and back, and checks the bytes, buffer offsets and size hints
 * that result. Input is either a real text read by stream or reverseStream, or a test stream from
 * chars or scripted, whose hint can be set independently of its contents. That separation lets the
 * tests give the writers hints that are too small, huge or Unknown and still demand the right
 * bytes. Where it matters whether a stream or function was run at all, a counter shared with the
 * test records the steps or calls.
 */
#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Internal/Fusion/Common.hpp"
#include "fusion_test_util.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace fusion_test_cpp {

namespace {

using namespace fusion_test;
namespace Fu = qz::Data::Text::Internal::Fusion;
namespace Co = qz::Data::Text::Internal::Fusion::Common;
using qz::Int;
using Strict = qz::Data::Text::Internal::Text;

constexpr Int MAXI = INT64_MAX;

using qz_test::errorOf;

// Zero length is not enough: the text must also hold the same array as the library's empty text,
// so an empty result with a buffer of its own fails.
bool isSharedEmpty(const Strict& t) {
    return t.length == 0 && t.array.sameArray(qz::Data::Text::Internal::empty().array);
}

// Characters of every UTF-8 length.
const std::u32string mixed = U"a\u00E9\u20AC\U0001F600z\u07FF\u0800\uFFFF\U00010000\U0010FFFF";

TEST(Fusion, StreamDecodesEveryLength) {
    Strict t(mixed);
    auto s = Fu::stream(t);
    EXPECT_EQ(collect(s), mixed);
    // Length counts bytes, and a character takes one to four of them. The ten characters of mixed
    // fill 27 bytes, so the hint is {27 / 4, 27} = {6, 27}.
    EXPECT_EQ(s.size, Hint(Between{t.length / 4, t.length}));
    std::u32string rev(mixed.rbegin(), mixed.rend());
    EXPECT_EQ(collect(Fu::reverseStream(t)), rev);
    EXPECT_EQ(Fu::reverseStream(t).size, Hint(Between{t.length / 4, t.length}));
}

TEST(Fusion, StreamOfEmptyAndNewline) {
    Strict e;
    EXPECT_EQ(collect(Fu::stream(e)), U"");
    EXPECT_EQ(Fu::stream(e).size, Hint(Between{0, 0}));
    EXPECT_EQ(collect(Fu::streamLn(e)), U"\n");
    // The added newline raises the upper bound from 0 to 1, while the lower stays 0.
    EXPECT_EQ(Fu::streamLn(e).size, Hint(Between{0, 1}));
    EXPECT_EQ(collect(Fu::streamLn(Strict(std::u32string_view(U"ab")))), U"ab\n");
    EXPECT_EQ(collect(Fu::reverseStream(e)), U"");
}

TEST(Fusion, SliceStreamsOnlyItsCharacters) {
    Strict whole(std::u32string_view(U"x\u00E9bc\u20ACy"));
    // Offset and length are in bytes. Both x and y take one byte, so the slice covers 7 of the 9
    // bytes and both its edges fall between characters.
    Strict slice(whole.array, 1, whole.length - 2); // drops x and y
    EXPECT_EQ(collect(Fu::stream(slice)), U"\u00E9bc\u20AC");
    EXPECT_EQ(collect(Fu::reverseStream(slice)), U"\u20ACcb\u00E9");
}

TEST(Fusion, OneFourByteCharacter) {
    Strict t(std::u32string_view(U"\U0001F600"));
    EXPECT_EQ(Fu::stream(t).size, Hint(Between{1, 4}));
    EXPECT_EQ(collect(Fu::stream(t)), U"\U0001F600");
    EXPECT_EQ(collect(Fu::reverseStream(t)), U"\U0001F600");
}

TEST(Fusion, UnstreamRoundTrip) {
    Strict t(mixed);
    Strict u = Fu::unstream(Fu::stream(t));
    EXPECT_EQ(bytes(u), bytes(t));
    EXPECT_EQ(u.offset, 0);
    EXPECT_EQ(bytes(Fu::unstream(Fu::reverseStream(t))), qz::toUtf8(std::u32string(mixed.rbegin(), mixed.rend())));
}

TEST(Fusion, UnstreamGrowsFromAnyHint) {
    std::u32string many;
    // Ten characters of mixed make 27 bytes, so 3000 make 8100, and hints of 0 or 5 force the
    // buffer to grow.
    for (int i = 0; i < 3000; ++i) many += mixed[i % mixed.size()];
    std::string want = qz::toUtf8(many);
    struct Case {
        const char* name;
        Hint hint;
    } cases[] = {
        {"unknown", Unknown{}},
        {"empty claim", Between{0, 0}},
        {"too small", Between{0, 5}},
        {"exact", Between{Int(want.size()), Int(want.size())}},
        {"saturated", Between{0, MAXI}},
    };
    for (const auto& c : cases) EXPECT_EQ(bytes(Fu::unstream(chars(many, c.hint))), want) << c.name;
    // Unlike reverse, unstream still steps a stream that claims to be empty, and finds room for
    // all three bytes.
    EXPECT_EQ(bytes(Fu::unstream(chars(U"\u20AC", Between{0, 0}))), "\xE2\x82\xAC");
}

TEST(Fusion, UnstreamOfNothingIsTheSharedEmptyText) {
    // Skips yield no character, so nothing is written and the 8 in the hint does not matter.
    EXPECT_TRUE(isSharedEmpty(Fu::unstream(scripted({skip, skip}, Between{0, 8}))));
    EXPECT_TRUE(isSharedEmpty(Fu::unstream(Fu::stream(Strict()))));
}

TEST(Fusion, WritersNeverStoreSurrogates) {
    std::u32string bad{U'a', char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000), U'b'};
    // The two surrogate ends and the first value past 0x10FFFF each become U+FFFD, the bytes EF BF
    // BD. The literal is split before b because b is a hex digit and would otherwise be read as
    // part of the \xBD escape.
    std::string want = "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b";
    EXPECT_EQ(bytes(Fu::unstream(chars(bad))), want);
    std::u32string rbad(bad.rbegin(), bad.rend());
    EXPECT_EQ(bytes(Fu::reverse(chars(rbad))), want);
    // The function returns each character unchanged, so the replacement has to happen as the
    // result is stored.
    auto r = Fu::mapAccumL([](int z, Char c) { return std::pair<int, Char>(z, c); }, 0, chars(bad));
    EXPECT_EQ(bytes(r.second), want);
}

TEST(Fusion, HugeHintsNeverBreakTheWriters) {
    // A count whose hint saturates: the writer still allocates something sensible and grows.
    EXPECT_EQ(bytes(Fu::unstream(Co::take(MAXI, chars(U"abc")))), "abc");
    // Yields a, b, c and then ends by itself, far below the huge limits passed to unfoldrN.
    auto gen = [](int n) -> std::optional<std::pair<Char, int>> {
        if (n == 3) return std::nullopt;
        return std::pair<Char, int>(Char(U'a' + n), n + 1);
    };
    EXPECT_EQ(bytes(Fu::unstream(Fu::unfoldrN(MAXI, gen, 0))), "abc");
    // The hint's upper bound is twice the limit, and MAXI / 2 + 1 is 2^62, the smallest limit
    // whose double, 2^63, no longer fits.
    EXPECT_EQ(bytes(Fu::unstream(Fu::unfoldrN(MAXI / 2 + 1, gen, 0))), "abc");
    EXPECT_EQ(bytes(Fu::reverse(Fu::unfoldrN(MAXI, gen, 0))), "cba");
    auto acc = Fu::mapAccumL([](int z, Char c) { return std::pair<int, Char>(z + 1, c); }, 0,
                             Fu::unfoldrN(MAXI, gen, 0));
    EXPECT_EQ(acc.first, 3);
    EXPECT_EQ(bytes(acc.second), "abc");
}

TEST(Fusion, Reverse) {
    // An empty hint is believed: the stream is not stepped.
    auto steps = std::make_shared<int>(0);
    EXPECT_TRUE(isSharedEmpty(Fu::reverse(chars(U"abc", Between{0, 0}, steps))));
    // The stream does hold abc, yet none of it is read. A hint must therefore not claim emptiness
    // unless the stream really is empty.
    EXPECT_EQ(*steps, 0);
    Strict abc = Fu::reverse(Fu::stream(Strict(std::u32string_view(U"abc"))));
    EXPECT_EQ(bytes(abc), "cba");
    EXPECT_EQ(abc.offset, 1); // capacity 4, written from byte 3 down to byte 1
    EXPECT_EQ(abc.length, 3);
    // Growth moves what is written to the top of the new buffer.
    Strict g = Fu::reverse(chars(U"\U0001F600a", Between{0, 4}));
    EXPECT_EQ(bytes(g), "a\xF0\x9F\x98\x80");
    // The first character fills all 4 bytes, so the second forces growth. Five bytes starting at 3
    // end at 8, the top of a doubled buffer.
    EXPECT_EQ(g.offset, 3);
    std::u32string many;
    for (int i = 0; i < 1000; ++i) many += mixed[i % mixed.size()];
    EXPECT_EQ(bytes(Fu::reverse(chars(many))), qz::toUtf8(std::u32string(many.rbegin(), many.rend())));
    EXPECT_TRUE(isSharedEmpty(Fu::reverse(scripted({skip}))));
}

TEST(Fusion, MapAccumL) {
    int calls = 0;
    auto count = [&calls](Int z, Char c) {
        ++calls;
        // Turning a one-byte a into four bytes makes the output longer than the input.
        return std::pair<Int, Char>(z + 1, c == U'a' ? U'\U0001F600' : c);
    };
    // The {0, 0} hint is not believed here: all three elements are mapped, into 4 + 1 + 4 = 9
    // bytes.
    auto r = Fu::mapAccumL(count, Int(0), scripted({U'a', skip, U'b', U'a'}, Between{0, 0}));
    EXPECT_EQ(r.first, 3);
    EXPECT_EQ(calls, 3); // once per element, also when the buffer grows
    EXPECT_EQ(bytes(r.second), "\xF0\x9F\x98\x80" "b\xF0\x9F\x98\x80");
    auto e = Fu::mapAccumL(count, Int(7), Ty::empty<Char>());
    // With no elements the starting accumulator comes back as it was.
    EXPECT_EQ(e.first, 7);
    EXPECT_TRUE(isSharedEmpty(e.second));
}

TEST(Fusion, ReverseScanr) {
    auto add = [](Char x, Char z) { return Char(x + z); };
    auto s = Fu::reverseScanr(add, Char(0), scripted({Char(1), skip, Char(2)}, Between{2, 2}));
    // The starting value is emitted too, so both bounds grow by one.
    EXPECT_EQ(s.size, Hint(Between{3, 3}));
    // Emits 0, then 1 + 0 = 1, then 2 + 1 = 3; the skip adds nothing.
    EXPECT_EQ(collect(s), (std::u32string{0, 1, 3}));
    auto order = [](Char x, Char z) { return z == U'z' ? x : z; }; // element first, accumulator second
    // Starts with z, then a replaces z, then a is kept when b arrives. With the arguments swapped
    // the result would be zab.
    EXPECT_EQ(collect(Fu::reverseScanr(order, U'z', chars(U"ab"))), U"zaa");
    // Adding one to MAXI overflows while the stream is being built; nobody steps it here.
    EXPECT_EQ(errorOf([&] { Fu::reverseScanr(add, Char(0), chars(U"", Between{0, MAXI})); }),
              "Data.Text.Internal.Fusion.Size: size overflow");
}

TEST(Fusion, CountingOperations) {
    EXPECT_EQ(Fu::length(scripted({skip, U'a', skip, U'b'})), 2);
    EXPECT_EQ(Fu::countChar(U'a', Fu::stream(Strict(std::u32string_view(U"banana")))), 3);
    EXPECT_EQ(Fu::countChar(U'z', chars(U"banana")), 0);
    EXPECT_EQ(Fu::findIndex([](Char c) { return c == U'n'; }, chars(U"banana")), std::optional<Int>(2));
    EXPECT_EQ(Fu::findIndex([](Char c) { return c == U'z'; }, chars(U"banana")), std::nullopt);
    EXPECT_EQ(Fu::index(chars(U"abc"), 1), U'b');
    EXPECT_EQ(errorOf([] { Fu::index(Ty::empty<Char>(), 0); }),
              "Data.Text.Internal.Fusion.Common.index: Index too large");
    auto steps = std::make_shared<int>(0);
    EXPECT_EQ(errorOf([&] { Fu::index(chars(U"abc", Unknown{}, steps), -1); }),
              "Data.Text.Internal.Fusion.Common.index: Negative index");
    // A negative index is refused before the stream is stepped.
    EXPECT_EQ(*steps, 0);
    try {
        Fu::index(chars(U"abc"), 5);
    } catch (const qz::ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[2].first, "index");
    }
}

TEST(Fusion, UnfoldrN) {
    int calls = 0;
    // Never ends on its own, so the limit given to unfoldrN is what stops it.
    auto always = [&calls](int n) {
        ++calls;
        return std::optional<std::pair<Char, int>>(std::pair<Char, int>(U'x', n));
    };
    auto z = Fu::unfoldrN(0, always, 0);
    EXPECT_EQ(collect(z), U"");
    // A limit of 0 still runs the generator once before the stream ends, which matters if it has
    // side effects. A negative limit ends the stream without calling it.
    EXPECT_EQ(calls, 1);
    calls = 0;
    EXPECT_EQ(collect(Fu::unfoldrN(-1, always, 0)), U"");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Fu::unfoldrN(3, always, 0).size, Hint(Between{0, 6}));
    EXPECT_EQ(bytes(Fu::unstream(Fu::unfoldrN(3, always, 0))), "xxx");
}

TEST(Fusion, FusedPipeline) {
    Strict t(std::u32string_view(U"Hello, W\u00F6rld! \u00DF"));
    auto s = Co::toUpper(Co::filter([](Char c) { return c != U','; }, Fu::stream(t)));
    EXPECT_EQ(bytes(Fu::unstream(s)), "HELLO W\xC3\x96RLD! SS");
    EXPECT_EQ(bytes(Fu::reverse(Fu::stream(t))), qz::toUtf8(U"\u00DF !dlr\u00F6W ,olleH"));
}

} // namespace

}  // namespace fusion_test_cpp
