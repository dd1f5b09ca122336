/*
 * Checks zipping two texts into pairs and combining them with a function. Both work by character,
 * not by byte, and stop with the shorter text. The zipWith tests also count calls and compare
 * array sizes, since the result buffer may grow while the function must run once per pair and the
 * finished array must have no spare bytes.
 */
#include "Data/Text.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zip_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
using qz::Char;

namespace {
Text t(std::u32string_view s) { return Text(s); }
std::u32string u(const Text& x) { return T::toList(x); }
using Pairs = std::vector<std::pair<Char, Char>>;
} // namespace

TEST(TextZip, PairsUpToTheShorterText) {
    EXPECT_EQ(T::zip(t(U"abc"), t(U"de")).toVector(), (Pairs{{U'a', U'd'}, {U'b', U'e'}}));
    EXPECT_EQ(T::zip(t(U"de"), t(U"abc")).toVector(), (Pairs{{U'd', U'a'}, {U'e', U'b'}}));
    // The characters paired here have different encoded lengths, two bytes against three and then
    // four against one, so each side must advance by its own amount.
    EXPECT_EQ(T::zip(t(U"\u00e9\U0001F600"), t(U"\u20acx\u00e9")).toVector(), (Pairs{{0xE9, 0x20AC}, {0x1F600, U'x'}}));
    EXPECT_TRUE(T::zip(T::empty(), t(U"abc")).toVector().empty());
    EXPECT_TRUE(T::zip(t(U"abc"), T::empty()).toVector().empty());
    // Slices.
    Text a = sliceOf(bytes({'p', 'q'}), 2, 'z');
    // The filler 0xC3 is itself a lead byte, so reading from before the slice would change the
    // character.
    Text b = sliceOf(bytesOf(utf8(U"\u00e9")), 1, 0xC3);
    EXPECT_EQ(T::zip(a, b).toVector(), (Pairs{{U'p', 0xE9}}));
}

TEST(TextZip, ZipWithAppliesOncePerPair) {
    int calls = 0;
    Pairs seen;
    Text r = T::zipWith(
        [&](Char x, Char y) {
            ++calls;
            seen.emplace_back(x, y);
            return std::max(x, y);
        },
        t(U"a\u00e9z\U0001F600"), t(U"bA\u20ac"));
    // The larger of each pair is b, é and the euro sign. The fourth character on the left has no
    // partner and never reaches the function.
    EXPECT_EQ(u(r), U"b\u00e9\u20ac");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(seen, (Pairs{{U'a', U'b'}, {0xE9, U'A'}, {U'z', 0x20AC}}));
    EXPECT_EQ(r.offset, 0);
    // The array holds exactly the 1 + 2 + 3 = 6 bytes written.
    EXPECT_EQ(r.array.size(), r.length);
}

TEST(TextZip, ZipWithGrowsBeforeTheCall) {
    // Two ASCII characters become four-byte ones: the buffer (5 bytes) must grow for the
    // second pair, and the function still runs once per pair.
    int calls = 0;
    Text r = T::zipWith(
        [&](Char x, Char y) {
            ++calls;
            return Char(0x1F000 + x + y);
        },
        t(U"ab"), t(U"cd"));
    EXPECT_EQ(calls, 2);
    // The first result is 0x1F000 + 0x61 + 0x63 = 0x1F0C4, which takes four bytes and leaves one
    // of the five free.
    EXPECT_EQ(u(r), (std::u32string{Char(0x1F000 + 'a' + 'c'), Char(0x1F000 + 'b' + 'd')}));
    EXPECT_EQ(r.length, 8);
    EXPECT_EQ(r.array.size(), 8);
    // Many growths.
    std::u32string x(2000, U'x');
    calls = 0;
    Text big = T::zipWith(
        [&](Char, Char) {
            ++calls;
            return Char(0x10FFFF);
        },
        t(x), t(x));
    // A call repeated after a growth would push the count above 2000, while the text grows to 8000
    // bytes.
    EXPECT_EQ(calls, 2000);
    EXPECT_EQ(u(big), std::u32string(2000, Char(0x10FFFF)));
    EXPECT_EQ(big.array.size(), big.length);
}

TEST(TextZip, ZipWithEdges) {
    auto boom = [](Char, Char) -> Char { throw std::runtime_error("applied"); };
    // The function throws when applied, so these two checks also show that it is not called when
    // either text is empty. The result shares the array of the empty text.
    EXPECT_TRUE(T::zipWith(boom, T::empty(), t(U"abc")).array.sameArray(T::empty().array));
    EXPECT_TRUE(T::zipWith(boom, t(U"abc"), T::empty()).array.sameArray(T::empty().array));
    // A surrogate result becomes U+FFFD.
    EXPECT_EQ(T::zipWith([](Char, Char) { return Char(0xD800); }, t(U"ab"), t(U"c")).view(), "\xEF\xBF\xBD");
    EXPECT_EQ(T::zipWith([](Char, Char) { return Char(0xDFFF); }, t(U"\u00e9"), t(U"\u00e9")).view(), "\xEF\xBF\xBD");
    // Capacity follows byte lengths: three two-byte characters against two ASCII ones.
    Text r = T::zipWith([](Char a, Char) { return a; }, t(U"\u00e9\u00e8\u00ea"), t(U"xy"));
    EXPECT_EQ(u(r), U"\u00e9\u00e8");
    // Only é and è have partners, giving two characters of two bytes each.
    EXPECT_EQ(r.array.size(), 4);
    // With one pair to combine the function does run, and its exception leaves zipWith unchanged.
    EXPECT_THROW(T::zipWith(boom, t(U"a"), t(U"b")), std::runtime_error);
}

}  // namespace zip_test_cpp
