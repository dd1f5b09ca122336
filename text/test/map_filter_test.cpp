#include "Data/Text.hpp"
#include "Data/Text/Internal/Transformation.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace map_filter_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
namespace Tr = qz::Data::Text::Internal::Transformation;
using qz::Char;

namespace {
Text t(std::u32string_view s) { return Text(s); }
std::u32string u(const Text& x) { return T::toList(x); }
void expectTight(const Text& r) {
    EXPECT_EQ(r.offset, 0);
    EXPECT_EQ(r.array.size(), r.length);
}
} // namespace

TEST(TextMap, EachCharacterOnceInOrder) {
    std::u32string seen;
    Text r = T::map(
        [&](Char c) {
            seen.push_back(c);
            return c == U'a' ? Char(0x1F600) : c == 0xE9 ? U'e' : c;
        },
        t(U"a\u00e9\u20acb\U0001F601a"));
    EXPECT_EQ(seen, U"a\u00e9\u20acb\U0001F601a");
    EXPECT_EQ(u(r), U"\U0001F600e\u20acb\U0001F601\U0001F600");
    expectTight(r);
}

TEST(TextMap, SurrogatesAndWidthChanges) {
    // A surrogate result is written as U+FFFD.
    EXPECT_EQ(T::map([](Char) { return Char(0xD800); }, t(U"ab")).view(), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(T::map([](Char) { return Char(0xDFFF); }, t(U"\u00e9")).view(), "\xEF\xBF\xBD");
    // Two ASCII characters to four-byte ones: the buffer grows once and keeps the first.
    Text wide = T::map([](Char c) { return Char(0x10000 + c); }, t(U"ab"));
    EXPECT_EQ(u(wide), U"\U00010061\U00010062");
    EXPECT_EQ(wide.length, 8);
    expectTight(wide);
    // Narrowing: four-byte characters to ASCII.
    Text narrow = T::map([](Char) { return U'x'; }, t(U"\U0001F600\U0001F600\u20ac"));
    EXPECT_EQ(narrow.view(), "xxx");
    expectTight(narrow);
    // Long growth.
    std::u32string in(3000, U'q');
    Text big = T::map([](Char) { return Char(0x10FFFF); }, t(in));
    EXPECT_EQ(big.length, 12000);
    EXPECT_EQ(u(big), std::u32string(3000, Char(0x10FFFF)));
    expectTight(big);
}

TEST(TextMap, EmptyAndSlices) {
    auto boom = [](Char) -> Char { throw std::runtime_error("applied"); };
    Text e = T::map(boom, T::empty());
    EXPECT_TRUE(e.array.sameArray(T::empty().array));
    Text zeroSlice(sliceOf(bytes({'a'})).array, 1, 0);
    EXPECT_TRUE(T::map(boom, zeroSlice).array.sameArray(T::empty().array));
    // The kernel given an empty text: a zero-length text of its own.
    Text k = Tr::mapNonEmpty(boom, T::empty());
    EXPECT_EQ(k.length, 0);
    EXPECT_FALSE(k.array.sameArray(T::empty().array));
    // Only the slice is mapped; the result starts at offset 0.
    Text slice = sliceOf(bytesOf(utf8(U"b\u00e9")), 3, 'a');
    Text r = T::map([](Char c) { return c + 1; }, slice);
    EXPECT_EQ(u(r), U"c\u00ea");
    expectTight(r);
    // An exception from f passes through.
    EXPECT_THROW(T::map(boom, t(U"x")), std::runtime_error);
}

TEST(TextFilter, KeepsSurvivorsAsTheirBytes) {
    std::u32string seen;
    Text r = T::filter(
        [&](Char c) {
            seen.push_back(c);
            return c != U'b' && c != 0x20AC;
        },
        t(U"ab\u00e9\u20ac\U0001F600b"));
    EXPECT_EQ(seen, U"ab\u00e9\u20ac\U0001F600b");
    EXPECT_EQ(u(r), U"a\u00e9\U0001F600");
    expectTight(r);
    // Nothing survives: the shared empty text.
    Text none = T::filter([](Char) { return false; }, t(U"abc\u00e9"));
    EXPECT_TRUE(none.array.sameArray(T::empty().array));
    // Everything survives: equal bytes in a new array.
    Text in = t(U"abc\u00e9");
    Text all = T::filter([](Char) { return true; }, in);
    EXPECT_EQ(all.view(), in.view());
    EXPECT_FALSE(all.array.sameArray(in.array));
    expectTight(all);
    // Empty input: p is never applied.
    Text e = T::filter([](Char) -> bool { throw std::runtime_error("applied"); }, T::empty());
    EXPECT_TRUE(e.array.sameArray(T::empty().array));
    // A slice.
    Text slice = sliceOf(bytes({'x', 'y', 'x'}), 4, 'x');
    EXPECT_EQ(T::filter([](Char c) { return c == U'x'; }, slice).view(), "xx");
}

TEST(TextFilter, BufferGrowthAcrossSizes) {
    // Around the 64-byte start and the short-input growth, with characters of every width.
    for (int n : {1, 2, 3, 4, 63, 64, 65, 66, 200, 1000}) {
        std::u32string in;
        for (int i = 0; i < n; ++i) in.push_back(i % 4 == 0 ? Char(U'a' + i % 26) : i % 4 == 1 ? Char(0xE9) : i % 4 == 2 ? Char(0x20AC) : Char(0x1F600));
        Text all = T::filter([](Char) { return true; }, t(in));
        EXPECT_EQ(u(all), in) << n;
        expectTight(all);
        std::u32string odd;
        for (Char c : in)
            if (c & 1) odd.push_back(c);
        Text some = T::filter([](Char c) { return (c & 1) != 0; }, t(in));
        EXPECT_EQ(u(some), odd) << n;
    }
    // The finishing function of the kernel receives the frozen buffer, offset 0 and the count.
    auto r = Tr::filter_([](A::ByteArray a, Int o, Int l) { return std::tuple(a.size(), o, l); },
                         [](Char c) { return c != U'-'; }, t(U"a-b-\u00e9"));
    EXPECT_EQ(r, std::tuple(Int(4), Int(0), Int(4)));
}

TEST(TextFilter, Partition) {
    Text in = t(U"a1\u00e92\U0001F6003");
    auto isDigit = [](Char c) { return c >= U'0' && c <= U'9'; };
    auto [yes, no] = T::partition(isDigit, in);
    EXPECT_EQ(yes->view(), "123");
    EXPECT_EQ(u(*no), U"a\u00e9\U0001F600");
    EXPECT_EQ(yes->view(), T::filter(isDigit, in).view());
    expectTight(*yes);
    expectTight(*no);
    auto [e1, e2] = T::partition(isDigit, T::empty());
    EXPECT_TRUE(e1->array.sameArray(T::empty().array));
    EXPECT_TRUE(e2->array.sameArray(T::empty().array));
    auto [allYes, allNo] = T::partition([](Char) { return true; }, in);
    EXPECT_EQ(allYes->view(), in.view());
    EXPECT_TRUE(allNo->array.sameArray(T::empty().array));
}

// Each side runs p over the whole text when it is first forced, and only then: forcing one
// side never calls p for the other, and forcing it again calls p no more.
TEST(TextFilter, PartitionSidesAreComputedApartOnDemand) {
    const std::u32string all = U"a\u00e9\u20ac\U0001F600!", ascii = U"a!", rest = U"\u00e9\u20ac\U0001F600";
    const Text in = t(all);
    for (bool firstSide : {true, false}) {
        std::u32string seen;
        auto pr = T::partition(
            [&](Char c) {
                seen.push_back(c);
                return c < 0x80;
            },
            in);
        EXPECT_TRUE(seen.empty());
        const qz::Lazy<Text>& side = firstSide ? pr.first : pr.second;
        const qz::Lazy<Text>& other = firstSide ? pr.second : pr.first;
        EXPECT_EQ(u(*side), firstSide ? ascii : rest);
        EXPECT_EQ(seen, all);
        EXPECT_FALSE(other.isEvaluated());
        EXPECT_EQ(u(*side), firstSide ? ascii : rest);
        EXPECT_EQ(seen, all);
        EXPECT_EQ(u(*other), firstSide ? rest : ascii);
        EXPECT_EQ(seen, all + all);
    }
    // A p that throws once it has seen five characters: the side forced first gets its value
    // and keeps it, the other raises.
    int calls = 0;
    auto pr = T::partition(
        [&](Char c) {
            if (++calls > 5) throw std::runtime_error("p");
            return c == U'a';
        },
        in);
    EXPECT_EQ(pr.first->view(), "a");
    EXPECT_THROW(pr.second.force(), std::runtime_error);
    EXPECT_EQ(pr.first->view(), "a");
    // The pair holds its own copy of p and of the text: both may go before a side is forced.
    auto late = [&] {
        Text tmp = t(U"x1y2");
        return T::partition([](Char c) { return c >= U'0' && c <= U'9'; }, tmp);
    }();
    EXPECT_EQ(late.second->view(), "xy");
    EXPECT_EQ(late.first->view(), "12");
}

}  // namespace map_filter_test_cpp
