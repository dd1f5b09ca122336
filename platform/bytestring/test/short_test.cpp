// Short byte strings: the shared empty value, sharing between copies, the two fill
// constructors, ordering and the checked combinators.
#include "Data/ByteString/Short.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace short_test_cpp {

namespace SBS = qz::Data::ByteString::Short;
using SBS::ShortByteString;
using qz::Int;
using qz::Word8;
using qz_test::errorOf;

std::vector<Word8> bytesOf(const ShortByteString& s) { return SBS::unpack(s); }

TEST(ShortBytes, EveryEmptyValueIsTheSharedOne) {
    const ShortByteString e;
    // Each row reaches length zero by another route: no input, a zero count, a negative count,
    // empty parts, or a fill that reports 0 of 8 bytes. FAIL returns from the enclosing function
    // without a value, so it can only stand in a lambda that returns void.
    const std::vector<ShortByteString> empties = {
        ShortByteString(),
        ShortByteString(reinterpret_cast<const Word8*>("x"), 0),
        ShortByteString(std::string_view()),
        SBS::pack({}),
        SBS::toShort(qz::Data::ByteString::ByteString()),
        ShortByteString::create(0, [](Word8*) { FAIL() << "nothing to fill"; }),
        ShortByteString::createUptoN(8, [](Word8*) { return 0; }),
        SBS::append(e, e),
        SBS::concat(std::vector<ShortByteString>(3)),
        SBS::replicate(5, e),
        SBS::replicate(0, ShortByteString{1}),
        SBS::replicate(-1, ShortByteString{1}),
    };
    for (std::size_t i = 0; i < empties.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(empties[i].empty());
        EXPECT_EQ(empties[i].size(), 0u);
        EXPECT_TRUE(empties[i].sameArray(e));
        // Even the empty value points at real storage, so callers get a usable pointer with a
        // length of zero.
        EXPECT_NE(empties[i].data(), nullptr);
        EXPECT_EQ(empties[i].begin(), empties[i].end());
        EXPECT_EQ(empties[i], e);
        EXPECT_EQ(empties[i] <=> e, std::strong_ordering::equal);
    }
}

TEST(ShortBytes, CopiesShareTheArrayAndMovesCarryIt) {
    ShortByteString a{1, 2, 3};
    // The address is kept to follow the array through the copies and moves below; equal bytes
    // alone would not show that it is the same array.
    const Word8* bytes = a.data();
    ShortByteString b = a;
    EXPECT_TRUE(b.sameArray(a));
    EXPECT_EQ(b.data(), bytes);

    // A move takes the array along (views of it stay valid) and leaves the empty value.
    ShortByteString c = std::move(a);
    EXPECT_EQ(c.data(), bytes);
    // Reading a after the move is intended: a moved-from value must be the shared empty one, not
    // merely valid.
    EXPECT_TRUE(a.empty() && a.sameArray(ShortByteString()));

    ShortByteString d{9};
    d = std::move(c);
    EXPECT_EQ(d.data(), bytes);
    // Both assignments below have d as source and target. An operator that released its own array
    // before taking the source's would lose the bytes.
    auto& alias = d; // self-assignment, either way, keeps the value
    d = alias;
    EXPECT_EQ(bytesOf(d), (std::vector<Word8>{1, 2, 3}));
    d = std::move(alias);
    EXPECT_EQ(bytesOf(d), (std::vector<Word8>{1, 2, 3}));

    // The array outlives every handle but the last.
    b = ShortByteString();
    // b and d were the last two handles on the first array, so from here on the address in bytes
    // must not be read.
    d = ShortByteString{7, 7};
    ShortByteString e = SBS::pack({4, 5});
    ShortByteString f = e;
    e = ShortByteString();
    // e has let go of the array, so f alone keeps it alive.
    EXPECT_EQ(bytesOf(f), (std::vector<Word8>{4, 5}));

    // A distinct array with the same bytes is equal but not the same array.
    ShortByteString g{4, 5};
    EXPECT_EQ(f, g);
    EXPECT_FALSE(f.sameArray(g));
}

TEST(ShortBytes, CreateFillsExactlyTheBytesAsked) {
    ShortByteString s = ShortByteString::create(5, [](Word8* p) {
        for (Word8 i = 0; i < 5; ++i) p[i] = static_cast<Word8>(10 + i);
    });
    EXPECT_EQ(bytesOf(s), (std::vector<Word8>{10, 11, 12, 13, 14}));
    // The view finds its length by looking for a zero byte, which works because none of the five
    // bytes is zero.
    EXPECT_EQ(s.view(), std::string_view("\x0a\x0b\x0c\x0d\x0e"));

    // createUptoN keeps what the fill reports, whether all of it or a part.
    struct Case {
        std::size_t cap;
        std::size_t used;
    };
    // The pairs cover a full fill and a partial one. Each used count is at most its capacity, and
    // at most 26 so that the alphabet below can supply the expected text.
    for (Case c : {Case{1, 1}, Case{8, 3}, Case{8, 8}, Case{100, 1}}) {
        // Packs both numbers into one label: capacity 8 with 3 used shows as 8003.
        SCOPED_TRACE(c.cap * 1000 + c.used);
        ShortByteString u = ShortByteString::createUptoN(c.cap, [&](Word8* p) {
            // Writes the whole capacity even when fewer bytes are reported, so the surplus has to
            // be dropped: with 8 and 3, "abcdefgh" is written and "abc" is kept.
            for (std::size_t i = 0; i < c.cap; ++i) p[i] = static_cast<Word8>('a' + i % 26);
            return c.used;
        });
        EXPECT_EQ(u.size(), c.used);
        EXPECT_EQ(u, ShortByteString(std::string("abcdefghijklmnopqrstuvwxyz").substr(0, c.used)));
    }

    // A fill that throws leaves nothing behind (the sanitizer build checks for the leak).
    EXPECT_THROW(ShortByteString::create(4, [](Word8*) { throw std::runtime_error("fill"); }), std::runtime_error);
    // The body only throws, so without the stated return type the lambda would return void and
    // could not report a count.
    EXPECT_THROW(ShortByteString::createUptoN(4, [](Word8*) -> int { throw std::runtime_error("fill"); }),
                 std::runtime_error);
}

TEST(ShortBytes, OrderIsUnsignedLexicographicThenLength) {
    struct Case {
        std::vector<Word8> a, b;
        std::strong_ordering want;
    };
    // The first differing byte decides before length does: {0xFF} is greater than {0x00, 0x00},
    // although shorter. Length counts only when one side is a prefix of the other, so {1, 2} is
    // less than {1, 2, 0}, even though the extra byte is zero.
    const std::vector<Case> cases = {
        {{}, {}, std::strong_ordering::equal},
        {{}, {0}, std::strong_ordering::less},
        {{0x7F}, {0x80}, std::strong_ordering::less},
        {{0xFF}, {0x00, 0x00}, std::strong_ordering::greater},
        {{1, 2}, {1, 2, 0}, std::strong_ordering::less},
        {{1, 2, 3}, {1, 2, 3}, std::strong_ordering::equal},
        {{1, 3}, {1, 2, 9, 9}, std::strong_ordering::greater},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ShortByteString a = SBS::pack(cases[i].a), b = SBS::pack(cases[i].b);
        EXPECT_EQ(a <=> b, cases[i].want);
        // Comparing 0 with an ordering reverses it: less becomes greater, and equal stays equal.
        EXPECT_EQ(b <=> a, 0 <=> (a <=> b));
        EXPECT_EQ(a == b, cases[i].want == std::strong_ordering::equal);
    }
}

TEST(ShortBytes, CombinatorsShareTrivialResultsAndCopyTheRest) {
    ShortByteString e, ab{'a', 'b'}, c{'c'};
    // With one side empty, the other operand comes back as it is, without a new array.
    EXPECT_TRUE(SBS::append(ab, e).sameArray(ab));
    EXPECT_TRUE(SBS::append(e, ab).sameArray(ab));
    EXPECT_EQ(SBS::append(ab, c).view(), "abc");

    // Only one part has bytes, so concat can return that part itself. The next list has three such
    // parts, one of them twice, and needs a new array.
    std::vector<ShortByteString> one = {e, ab, e};
    EXPECT_TRUE(SBS::concat(one).sameArray(ab));
    std::vector<ShortByteString> three = {c, e, ab, c};
    EXPECT_EQ(SBS::concat(three).view(), "cabc");

    EXPECT_TRUE(SBS::replicate(1, ab).sameArray(ab));
    EXPECT_EQ(SBS::replicate(3, ab).view(), "ababab");

    // Two bytes times INT64_MAX is 2^64 - 2, beyond the signed 64-bit range. The size has to be
    // checked before any room is reserved.
    EXPECT_EQ(errorOf([&] { SBS::replicate(INT64_MAX, ab); }), "Data.ByteString.Short.replicate: size overflow");
    EXPECT_EQ(SBS::indexMaybe(ab, 1), std::optional<Word8>('b'));
    // For a length of 2 the valid indexes are 0 and 1. Outside them indexMaybe gives nullopt,
    // while index reports an error naming the index and the length.
    EXPECT_EQ(SBS::indexMaybe(ab, 2), std::nullopt);
    EXPECT_EQ(SBS::indexMaybe(ab, -1), std::nullopt);
    EXPECT_EQ(errorOf([&] { SBS::index(e, 0); }), "Data.ByteString.Short.index: index too large: 0, length = 0");
}

} // namespace short_test_cpp
