// Equality, ordering, the semigroup and monoid of strict text, reading, copies and length
// comparison.
#include "Data/Text.hpp"
#include "text_core_helpers.hpp"

#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/Semigroup.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace instances_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
using qz::Char;
using qz::Ordering;

namespace {


} // namespace

TEST(TextInstances, Equality) {
    // With length 0 no byte may take part, so two zero-length texts are equal although their
    // arrays and offsets differ.
    EXPECT_TRUE(Text(A::empty(), 0, 0) == Text(arrayOf(bytesOf("zz")), 1, 0));
    EXPECT_TRUE(sliceOf(bytesOf("abc"), 2) == tx("abc"));
    EXPECT_FALSE(tx("abc") == tx("abd"));
    EXPECT_TRUE(tx("abc") != tx("abd"));
    EXPECT_FALSE(tx("ab") == tx("abc"));
    Text s = tx("x\u00e9");
    EXPECT_TRUE(s == s);
    // Same start, different lengths: only the lengths decide.
    Text a(s.array, 0, 1), b(s.array, 0, 3);
    EXPECT_FALSE(a == b);
}

TEST(TextInstances, EqualityLooksAtEveryByte) {
    // Each length from 1 to 40 (the short lengths compare words from both ends, overlapping),
    // in arrays of their own at different offsets, padded with bytes that differ: a copy is
    // equal, and a difference at any one position, first, middle or last, makes the texts
    // unequal.
    for (int n = 1; n <= 40; ++n) {
        std::string base;
        for (int i = 0; i < n; ++i) base.push_back(static_cast<char>('a' + i % 26));
        const Text t = sliceOf(bytesOf(base), 1, '#');
        // The two slices share no padding byte, so a comparison that reads one byte outside either
        // slice would call these equal texts different.
        EXPECT_TRUE(t == sliceOf(bytesOf(base), 3, '@')) << n;
        for (int i = 0; i < n; ++i) {
            std::string other = base;
            // The base holds lower-case letters only, so 'Z' differs from the byte it replaces at
            // every position.
            other[static_cast<std::size_t>(i)] = 'Z';
            EXPECT_FALSE(t == sliceOf(bytesOf(other), 2, '%')) << n << " at " << i;
        }
    }
}

// UTF-8 bytes compared as unsigned values give code point order. U+00E9 starts with 0xC3 and so
// comes after 'z' (0x7A), which a signed byte comparison would reverse. U+1F600 starts with 0xF0
// and comes after U+FFFF at 0xEF, although UTF-16 units would order them the other way.
TEST(TextInstances, OrderingByBytes) {
    struct Case {
        const char* a;
        const char* b;
        Ordering o;
    } cases[] = {
        {"", "a", Ordering::LT},           {"", "", Ordering::EQ},
        {"ab", "abc", Ordering::LT},       {"\u00e9", "z", Ordering::GT},
        {"\ufffd", "\u00ff", Ordering::GT}, {"\U0001F600", "\uffff", Ordering::GT},
        {"b", "abc", Ordering::GT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        // The first operand sits at offset 1 of its array, so each side's own offset has to be
        // honoured.
        Text a = sliceOf(bytesOf(c.a), 1), b = tx(c.b);
        EXPECT_EQ(T::compare(a, b), c.o);
        // Swapping the operands must mirror the result: LT and GT change places and EQ stays.
        EXPECT_EQ(T::compare(b, a), c.o == Ordering::LT ? Ordering::GT : c.o == Ordering::GT ? Ordering::LT : Ordering::EQ);
        EXPECT_EQ(a < b, c.o == Ordering::LT);
        EXPECT_EQ(a <= b, c.o != Ordering::GT);
        EXPECT_EQ(a > b, c.o == Ordering::GT);
        EXPECT_EQ(a >= b, c.o != Ordering::LT);
    }
    Text s = tx("abc");
    // Both slices start at the same byte and agree on "ab", so the shorter one is the lesser.
    EXPECT_EQ(T::compare(Text(s.array, 0, 2), Text(s.array, 0, 3)), Ordering::LT);
    // Equal texts: max gives the second, min the first.
    Text x = tx("same"), y = tx("same");
    // The two texts are equal by value, so == could not tell which operand came back.
    EXPECT_TRUE(same(T::max(x, y), y));
    EXPECT_TRUE(same(T::min(x, y), x));
    EXPECT_TRUE(same(T::max(tx("a"), y), y));
}

TEST(TextInstances, CompareLength) {
    // Three characters of two bytes each. The count compared is of characters, so n = 3 gives EQ
    // although the text holds 6 bytes.
    Text six = tx("\u00e9\u00e9\u00e9");
    // A negative n is below every length, so even the empty text gives GT. For the largest Int the
    // answer must still be LT, although a byte bound computed as 4 * n would overflow there.
    struct Case {
        Text t;
        Int n;
        Ordering o;
    } cases[] = {
        {T::empty(), -1, Ordering::GT}, {T::empty(), 0, Ordering::EQ}, {T::empty(), 1, Ordering::LT},
        {six, 3, Ordering::EQ},         {six, 2, Ordering::GT},        {six, 4, Ordering::LT},
        {six, -5, Ordering::GT},        {tx(std::string(20, 'a')), 1, Ordering::GT},
        {tx("\U0001F600\U0001F600"), 2, Ordering::EQ}, {tx("\U0001F600\U0001F600"), 3, Ordering::LT},
        {tx("ab"), std::numeric_limits<Int>::max(), Ordering::LT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(T::compareLength(c.t, c.n), c.o);
    }
}

TEST(TextInstances, Stimes) {
    // Zero is refused just as a negative count is; it does not yield the empty text.
    for (Int n : {Int(0), Int(-3)}) {
        try {
            T::stimes(n, tx("ab"));
            ADD_FAILURE();
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(std::string(e.message()), "stimes: positive multiplier expected");
            EXPECT_TRUE(e.callStack().isEmpty());
        }
    }
    // The count is checked before any shortcut for an empty text, otherwise this call would return
    // instead of throwing.
    EXPECT_THROW(T::stimes(0, T::empty()), qz::ErrorCall);
    Text ab = sliceOf(bytesOf("ab"), 1);
    EXPECT_TRUE(same(T::stimes(1, ab), ab));
    // For a result built by doubling, these counts cover both endings: n = 8 is reached by three
    // exact doublings, while n = 13 needs 5 more copies after the first 8. The two-byte character
    // would show a copy that stopped in the middle of a character.
    for (int n = 1; n <= 13; ++n) {
        SCOPED_TRACE(n);
        std::string want;
        for (int i = 0; i < n; ++i) want += "a\u00e9";
        EXPECT_EQ(T::stimes(n, tx("a\u00e9")).view(), want);
    }
    // Repeating an empty text must return at once for a huge count, keeping even its own array and
    // offset.
    Text e(arrayOf(bytesOf("q")), 1, 0);
    EXPECT_TRUE(same(T::stimes(std::numeric_limits<Int>::max(), e), e));
    // This count does not fit in Int. Narrowed to 64 signed bits it would become -1 and be refused
    // as not positive.
    EXPECT_TRUE(same(T::stimes(std::numeric_limits<std::uint64_t>::max(), e), e));
    EXPECT_EQ(T::stimes(std::uint8_t(3), tx("x")).view(), "xxx");
    // A text claiming 2^62 bytes: the first doubling already passes the Int range, and the
    // check fires before any byte is read.
    Text huge(arrayOf(bytesOf("ab")), 0, Int(1) << 62);
    try {
        T::stimes(3, huge);
        ADD_FAILURE();
    } catch (const qz::ErrorCall& err) {
        // The doubled length would be 2^63, one past the largest Int, and the error carries
        // append's message although stimes was called.
        EXPECT_EQ(std::string(err.message()), "Data.Text.append: size overflow");
    }
}

TEST(TextInstances, SemigroupAndMonoid) {
    Text a = tx("a");
    EXPECT_TRUE(same(T::sconcat({a}), a));
    EXPECT_EQ(T::sconcat({tx("a"), T::empty(), tx("b")}).view(), "ab");
    EXPECT_EQ(T::sconcat({tx("a"), tx("\u00e9"), tx("c")}).view(), "a\u00e9c");
    EXPECT_TRUE(isShared(T::mempty()));
    // Joining no texts gives the one shared empty value, as mempty does, not a new zero-length
    // text.
    EXPECT_TRUE(isShared(T::mconcat({})));
    EXPECT_EQ((tx("ab") + tx("\u20ac")).view(), "ab\u20ac");
    EXPECT_EQ(T::mappend(tx("x"), tx("y")).view(), "xy");
}

// The semigroup table as generic code reaches it.
TEST(TextInstances, SemigroupTable) {
    using qz::Orvik::Num::Integer::Integer;
    using S = qz::SemigroupInstance<Text>;
    static_assert(qz::Semigroup<Text>);
    Text a = tx("a");
    // A NonEmpty is a head and a list that may be empty; with nothing in the list the head itself
    // comes back.
    EXPECT_TRUE(same(qz::sconcat(qz::NonEmpty<Text>{a, {}}), a));
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<Text>{tx("a"), {T::empty(), tx("\u00e9"), tx("c")}}).view(), "a\u00e9c");
    EXPECT_EQ(qz::stimes(5, tx("ab")).view(), "ababababab");
    EXPECT_TRUE(same(qz::stimes(1, a), a));
    Text e(arrayOf(bytesOf("q")), 1, 0);
    EXPECT_TRUE(same(qz::stimes(std::numeric_limits<Int>::max(), e), e));
    // A count beyond the machine range, through the table.
    EXPECT_TRUE(same(S::stimes(Integer(Int(1)) << 200, e), e));
    EXPECT_EQ(S::stimes(Integer(Int(3)), tx("x")).view(), "xxx");
    for (Int n : {Int(0), Int(-3)}) {
        SCOPED_TRACE(n);
        // Through the generic function, too, the count is checked before the empty text is looked
        // at.
        EXPECT_EQ(qz_test::errorOf([&] { qz::stimes(n, T::empty()); }), "stimes: positive multiplier expected");
    }
    // A count given as an Integer has to pass the same positivity check as a machine integer.
    EXPECT_EQ(qz_test::errorOf([] { S::stimes(Integer(Int(0)), tx("x")); }), "stimes: positive multiplier expected");
}

TEST(TextInstances, ReadAndLists) {
    // The reader decodes escapes inside the quotes and returns the unread input untouched, here
    // with its leading space.
    auto r = T::readsPrec(0, U"\"ab\\n\" rest");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].first.view(), "ab\n");
    EXPECT_EQ(r[0].second, U" rest");
    // Without an opening quote there is no parse, which shows as an empty result list and not as
    // an exception.
    EXPECT_TRUE(T::readsPrec(0, U"ab\\n\" rest").empty());
    // Parentheses around the literal are accepted at precedence 11. The escape is decimal: \233 is
    // 0xE9, and the 'x' after it ends the digits.
    auto p = T::readsPrec(11, U"(\"\\233x\")");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].first.view(), "\u00e9x");
    auto viaClass = qz::reads<Text>(U"\"q\"");
    ASSERT_EQ(viaClass.size(), 1u);
    EXPECT_EQ(viaClass[0].first.view(), "q");
    // The parser slots: readsPrec at the parser's precedence, the list reader at any.
    namespace RPr = qz::Text::ParserCombinators::ReadPrec;
    using RI = qz::ReadInstance<Text>;
    auto one = RPr::readPrec_to_S(RI::readPrec(), 11, U"(\"ab\") x");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first.view(), "ab");
    EXPECT_EQ(one[0].second, U" x");
    EXPECT_TRUE(RPr::readPrec_to_S(RI::readPrec(), 0, U"ab").empty());
    // The elements are read inside brackets, so the surrounding precedence must not change the
    // result.
    for (qz::Int prec : {0, 11}) {
        auto many = RPr::readPrec_to_S(RI::readListPrec(), prec, U"[\"a\",\"\\233\"] .");
        ASSERT_EQ(many.size(), 1u) << prec;
        ASSERT_EQ(many[0].first.size(), 2u);
        EXPECT_EQ(many[0].first[1].view(), "\xC3\xA9");
        EXPECT_EQ(many[0].second, U" .");
    }

    // A lone surrogate has no UTF-8 encoding, so each way in from code points stores U+FFFD, the
    // bytes EF BF BD, in its place.
    EXPECT_EQ(bytesOf(T::fromString(std::u32string(1, Char(0xD800)))), bytes({0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(bytesOf(qz::Data::String_::fromString<Text>(U"a\xD800")), bytes({'a', 0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(bytesOf(T::fromList(std::u32string(1, Char(0xD800)))), bytes({0xEF, 0xBF, 0xBD}));
    // The count does not have to match the input: 100 is announced, two characters arrive, and the
    // text has two.
    EXPECT_EQ(T::fromListN(100, U"ab").view(), "ab");
    EXPECT_EQ(T::toList(tx("a\U0001F600")), U"a\U0001F600");
}

TEST(TextInstances, CopiesAndLiterals) {
    // A literal of length 0 equals the empty text by value but is not the shared empty value, so
    // code must not test for emptiness by array identity.
    Text lit = T::unpackCStringLen("abc", 0);
    EXPECT_TRUE(lit == T::mempty());
    EXPECT_FALSE(isShared(lit));
    // The length counts bytes, not characters: 'h' and the two bytes of U+00E9 make 3.
    Text full = T::unpackCStringLen("h\xc3\xa9", 3);
    EXPECT_EQ(full.view(), "h\u00e9");
    EXPECT_EQ(full.offset, 0);

    // Copying a zero-length slice gives the shared empty value, so the copy does not keep the
    // source array alive.
    EXPECT_TRUE(isShared(T::copy(Text(arrayOf(bytesOf("abc")), 1, 0))));
    Text slice = sliceOf(bytesOf("xyz"), 5);
    Text c = T::copy(slice);
    EXPECT_EQ(c.view(), "xyz");
    EXPECT_EQ(c.offset, 0);
    // The new array holds just the 3 bytes of the slice; the padding in front of it in the source
    // is left behind.
    EXPECT_EQ(c.array.size(), 3);
    EXPECT_FALSE(c.array.sameArray(slice.array));
}

// There is no result to compare: the calls have to compile and return, for a text and for a vector
// whose elements are texts.
TEST(TextInstances, DeepEvaluation) {
    static_assert(qz::Control::Vesk::NFData<Text>);
    qz::Control::Vesk::rnf(tx("abc"));
    qz::Control::Vesk::rnf(std::vector<Text>{tx("a"), T::empty()});
}

}  // namespace instances_test_cpp
