// Short text's instances: order, rendering and reading, binary bytes, hashing, the generic
// description and lifting.
#include "Data/Text/Short.hpp"

#include "Data/Binary.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Hashable.hpp"
#include "System/OsString/Encoding.hpp"
#include "System/OsString/Internal/Types.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/Exception.hpp"

#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace instances_test_cpp {

using namespace qz::Data::Text::Short;
using qz::Char;
using qz::Int;
using qz::String;
using namespace brevin_fixtures;
namespace SBS = qz::Data::ByteString::Short;
namespace L = qz::Data::ByteString::Lazy;
namespace B = qz::Data::Binary;

// Joins the chunks into one strict string first, so a comparison does not depend on how the lazy
// string is split.
Bytes lazyBytes(const qz::Data::Binary::LazyByteString& l) {
    auto s = L::toStrict(l);
    return Bytes(s.begin(), s.end());
}
qz::Data::Binary::LazyByteString lazyOf(const Bytes& b) { return L::fromStrict(qz::Data::ByteString::ByteString(b)); }

TEST(Instances, EqualityAndOrder) {
    EXPECT_EQ(ShortText(), mempty());
    EXPECT_EQ(compare(ShortText(), st("a")), qz::Ordering::LT);
    // z is 0x7A and é starts with 0xC3, which as a signed char would be negative and sort first.
    EXPECT_EQ(compare(st("z"), st("é")), qz::Ordering::LT);
    EXPECT_EQ(compare(st("ab"), st("abc")), qz::Ordering::LT);
    EXPECT_EQ(compare(st("abc"), st("abc")), qz::Ordering::EQ);
    EXPECT_EQ(compare(st("b"), st("abc")), qz::Ordering::GT);
    EXPECT_NE(st("a"), st("b"));
    EXPECT_TRUE(st("a") < st("b"));

    // Sorting orders by code point (bytes compared unsigned), a prefix first; copies of one
    // text and equal texts in different arrays compare equal.
    const ShortText x = st("x\u00e9");
    // The variable x stands here twice, as two handles on one array, and the same characters once
    // more in an array of their own, so the sort meets both kinds of equality.
    std::vector<ShortText> v = {st("\U0001F600"), x, st("ab"), ShortText(), st("x"), st("\u00ff"), x,
                                st("x\u00e9"), st("a"), st("\u07ff"), st("ab\x7f")};
    std::sort(v.begin(), v.end());
    // UTF-8 keeps code point order in its bytes: U+00FF is C3 BF, U+07FF is DF BF and U+1F600
    // starts with F0, so they sort in that order after the ASCII texts.
    const std::vector<std::string_view> want = {"", "a", "ab", "ab\x7f", "x", "x\u00e9", "x\u00e9", "x\u00e9",
                                                "\u00ff", "\u07ff", "\U0001F600"};
    ASSERT_EQ(v.size(), want.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].view(), want[i]);
        if (i > 0) {
            EXPECT_TRUE(v[i - 1] <= v[i]);
        }
    }
    EXPECT_EQ(v[5], v[7]);
    EXPECT_EQ(compare(x, st("x\u00e9")), qz::Ordering::EQ);
}

// max gives the second argument and min the first when the texts are equal, also when they
// are one array; otherwise the larger and the smaller by code point.
TEST(Instances, MaxMinTies) {
    // b has the same bytes as a in another array, while one shares a's array. As a and b are equal
    // by value, sameArray is what tells which argument came back.
    const ShortText a = st("abc"), b = st("abc"), one = a;
    ASSERT_FALSE(a.sameArray(b));
    EXPECT_TRUE(max(a, b).sameArray(b));
    EXPECT_TRUE(min(a, b).sameArray(a));
    EXPECT_TRUE(max(b, a).sameArray(a));
    EXPECT_TRUE(min(b, a).sameArray(b));
    EXPECT_TRUE(max(a, one).sameArray(one) && min(one, a).sameArray(one));
    struct Case {
        const char *x, *y, *larger;
    } cases[] = {{"z", "\u00e9", "\u00e9"}, {"ab", "abc", "abc"}, {"", "a", "a"}, {"b", "abc", "b"}, {"\U0001F600", "\uffff", "\U0001F600"}};
    // The last pair parts code point order from UTF-16 order: U+1F600 starts there with the
    // surrogate D83D, below FFFF, but in UTF-8 its F0 is above the EF of U+FFFF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        for (auto [p, q] : {std::pair{st(c.x), st(c.y)}, std::pair{st(c.y), st(c.x)}}) {
            EXPECT_EQ(max(p, q).view(), std::string_view(c.larger));
            // The table names only the larger text, so the smaller is whichever of x and y is not
            // it; the string_view makes this compare characters, not pointers.
            EXPECT_EQ(min(p, q).view(), std::string_view(std::string_view(c.larger) == c.x ? c.y : c.x));
        }
    }
    EXPECT_EQ(max(ShortText(), ShortText()), ShortText());
}

TEST(Instances, ShowAndRead) {
    ShortText t = st("a\"b\nc");
    EXPECT_EQ(qz::show(t), U"\"a\\\"b\\nc\"");
    EXPECT_EQ(qz::read<ShortText>(qz::show(t)), t);
    EXPECT_EQ(qz::show(st("é")), U"\"\\233\"");
    // The separator \& goes in where the next character would be read into the escape: \SO before
    // H would read as \SOH, and \955 before 9 as \9559. \SOH before 1 needs none. The C++ literal
    // "\x01" is split from "1" because \x011 would be a single escape.
    for (const auto& [text, shown] : std::vector<std::pair<ShortText, qz::String>>{
             {st(""), U"\"\""}, {t, U"\"a\\\"b\\nc\""}, {st("\x01" "1"), U"\"\\SOH1\""}, {st("\x0e" "H"), U"\"\\SO\\&H\""},
             {fromString(U"λ9"), U"\"\\955\\&9\""}})
        EXPECT_EQ(qz::Data::Text::Short::Internal::show(text), shown);
    std::vector<ShortText> ts = {st("a"), st("bc")};
    EXPECT_EQ(qz::show(ts), U"[\"a\",\"bc\"]");
    EXPECT_EQ(qz::read<std::vector<ShortText>>(U"[\"a\", \"bc\"]"), ts);
    EXPECT_EQ(qz::read<ShortText>(U" \"\\955x\" "), fromString(U"λx"));
    // A surrogate cannot be encoded strictly: the encoder's error, never surrogate bytes.
    try {
        // 55296 is 0xD800, the first surrogate.
        qz::read<ShortText>(U"\"\\55296\"");
        // Reached only when read returns normally; without it the test would pass with no
        // exception at all.
        ADD_FAILURE();
    } catch (const qz::System::OsString::Encoding::EncodingException& e) {
        EXPECT_EQ(qz::System::OsString::Encoding::showEncodingException(e), "cannot encode character '\\55296'");
    }
}

// The form is an 8-byte big-endian count of UTF-8 bytes, then those bytes. A list puts its own
// 8-byte count of items first, so two gives 2, then 1 and a, then 2 and bc.
TEST(Instances, BinaryBytes) {
    EXPECT_EQ(lazyBytes(B::encode(ShortText())), Bytes(8, 0));
    EXPECT_EQ(lazyBytes(B::encode(st("a"))), (Bytes{0, 0, 0, 0, 0, 0, 0, 1, 0x61}));
    std::vector<ShortText> two = {st("a"), st("bc")};
    EXPECT_EQ(lazyBytes(B::encode(two)),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0x61, 0, 0, 0, 0, 0, 0, 0, 2, 0x62, 0x63}));
    for (const auto& t : {ShortText(), st("a"), st("é€😀")}) EXPECT_EQ(B::decode<ShortText>(B::encode(t)), t);
    EXPECT_EQ(B::decode<std::vector<ShortText>>(B::encode(two)), two);
}

TEST(Instances, BinaryFailures) {
    // C0 80 is an overlong form of U+0000, which UTF-8 forbids. The count 2 covers just those
    // bytes, so 0x41 stays unread and the position is 8 + 2 = 10: the bytes are consumed even
    // though the check fails.
    auto bad = B::decodeOrFail<ShortText>(lazyOf({0, 0, 0, 0, 0, 0, 0, 2, 0xC0, 0x80, 0x41}));
    ASSERT_TRUE(bad.isLeft());
    EXPECT_EQ(std::get<2>(bad.left()), "Binary.get(ShortText): Invalid UTF-8 stream");
    EXPECT_EQ(lazyBytes(std::get<0>(bad.left())), (Bytes{0x41})); // the input after the value
    EXPECT_EQ(std::get<1>(bad.left()), 10);
    // The count asks for 1 byte and none follows, so the failure must come from the missing input,
    // not from the UTF-8 check.
    auto shortInput = B::decodeOrFail<ShortText>(lazyOf({0, 0, 0, 0, 0, 0, 0, 1}));
    ASSERT_TRUE(shortInput.isLeft());
    EXPECT_NE(std::get<2>(shortInput.left()), "Binary.get(ShortText): Invalid UTF-8 stream");
    // A negative count reads as the empty text and consumes the 8 count bytes only.
    auto neg = B::decodeOrFail<ShortText>(lazyOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x61}));
    // The count bytes are -2 as a signed 64-bit big-endian number.
    ASSERT_TRUE(neg.isRight());
    EXPECT_TRUE(std::get<2>(neg.right()).empty());
    EXPECT_EQ(std::get<1>(neg.right()), 8);
}

TEST(Instances, Hashing) {
    namespace H = qz::Data::Hashable::Class;
    // The unsalted hash is XXH3 with seed 0 over the UTF-8 bytes; the cast brings it to the
    // library's unsigned 64-bit type for the comparison.
    EXPECT_EQ(static_cast<qz::Word64>(H::hash(ShortText())), XXH3_64bits_withSeed(nullptr, 0, 0));
    EXPECT_EQ(static_cast<qz::Word64>(H::hash(st("abc"))), XXH3_64bits_withSeed("abc", 3, 0));
    for (Int salt : {Int(0), Int(1), Int(-7), Int(0x123456789)}) {
        SCOPED_TRACE(salt);
        qz::System::OsString::Internal::Types::PosixString p{SBS::ShortByteString("key")};
        // A PosixString over the same bytes must hash alike for each salt, so a change to one
        // type's salting shows up against the other.
        EXPECT_EQ(H::hashWithSalt(salt, st("key")), H::hashWithSalt(salt, p.getPosixString));
    }
}

TEST(Instances, MonoidAndLists) {
    std::vector<ShortText> v = {st("a"), st("b")};
    EXPECT_EQ(mconcat(v), st("ab"));
    EXPECT_EQ(sconcat(st("x"), v), st("xab"));
    EXPECT_EQ(stimes(3, st("ab")), st("ababab"));
    EXPECT_EQ(stimes(qz::Word8(2), st("é")), st("éé"));
    EXPECT_EQ(fromListN(5, U"ab"), st("ab"));
    EXPECT_EQ(toList(st("é")), U"é");
    EXPECT_EQ(qz::Data::String_::fromString<ShortText>(U"hi"), st("hi"));
}

// The Semigroup and Monoid tables, reached by the class-generic operations.
TEST(Instances, SemigroupAndMonoidTables) {
    static_assert(qz::Semigroup<ShortText>);
    static_assert(qz::Monoid<ShortText>);
    EXPECT_EQ(qz::mempty<ShortText>(), ShortText());
    EXPECT_EQ(qz::mappend(st("a"), st("é")), st("aé"));
    EXPECT_EQ(qz::append(st("a"), st("b")), st("ab"));
    EXPECT_EQ(qz::mconcat(std::vector<ShortText>{st("a"), ShortText(), st("bc")}), st("abc"));
    EXPECT_EQ(qz::mconcat(std::vector<ShortText>{}), ShortText());
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<ShortText>{st("x"), {st("a"), st("b")}}), st("xab"));
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<ShortText>{st("x"), {}}), st("x"));
}

// A count is taken whole, whatever its type: a huge unsigned count is no negative one.
TEST(Instances, StimesCounts) {
    const std::string positive = "stimes: positive multiplier expected";
    const std::string overflow = "Data.ByteString.Short.replicate: size overflow";
    // 2^63 times the 2 bytes of ab is 2^64, which wraps to 0 in 64 bits, so a plain product would
    // hide the overflow. Read as signed, 2^63 would be negative and give the other error. With the
    // empty text it is no error, as the size stays 0.
    const qz::Word big = qz::Word(1) << 63;
    using Integer = qz::Orvik::Num::Integer::Integer;
    struct Case {
        const char* name;
        // Each call is held back in a function so that its error is raised inside errorOf and not
        // while the table is built.
        std::function<ShortText()> run;
        std::string want; // the text's UTF-8 bytes, or the error's message
        bool isError;
    } cases[] = {
        {"int 3", [] { return qz::stimes(3, st("ab")); }, "ababab", false},
        {"int 0", [] { return qz::stimes(0, st("ab")); }, "", false},
        {"int -1", [] { return qz::stimes(-1, st("ab")); }, positive, true},
        {"Word8 2", [] { return qz::stimes(qz::Word8(2), st("é")); }, "éé", false},
        {"Word 2^63", [&] { return qz::stimes(big, st("ab")); }, overflow, true},
        {"Word max", [] { return qz::stimes(~qz::Word(0), st("a")); }, overflow, true},
        {"Word 2^63, empty", [&] { return qz::stimes(big, ShortText()); }, "", false},
        {"Word 1", [] { return qz::stimes(qz::Word(1), st("ab")); }, "ab", false},
        {"Integer 2", [] { return qz::SemigroupInstance<ShortText>::stimes(Integer(2), st("ab")); }, "abab", false},
        {"generic Integer 3", [] { return qz::stimes(Integer(3), st("ab")); }, "ababab", false},
        {"generic Integer -1", [] { return qz::stimes(Integer(-1), st("ab")); }, positive, true},
        {"generic Natural 2", [] { return qz::stimes(qz::Orvik::Num::Natural::Natural(2), st("é")); }, "éé", false},
        {"generic Natural 2^64", [] { return qz::stimes(qz::Orvik::Num::Natural::Natural("18446744073709551616"), st("ab")); }, overflow, true},
        {"Integer 0", [] { return stimes(Integer(0), st("ab")); }, "", false},
        {"Integer -1", [] { return stimes(Integer(-1), st("ab")); }, positive, true},
        {"Integer -2^64", [] { return stimes(Integer("-18446744073709551616"), st("ab")); }, positive, true},
        {"Integer 2^64", [] { return stimes(Integer("18446744073709551616"), st("ab")); }, overflow, true},
        {"Integer 2^64, empty", [] { return stimes(Integer("18446744073709551616"), ShortText()); }, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.isError) {
            EXPECT_EQ(errorOf([&] { c.run(); }), c.want);
        } else {
            // r is set inside errorOf, so an unexpected error shows its message as a failed
            // comparison and the later cases still run.
            ShortText r;
            EXPECT_EQ(errorOf([&] { r = c.run(); }), "no error");
            EXPECT_EQ(r, st(c.want));
        }
    }
    // The runtime's default repetition takes the bignum counts too.
    EXPECT_EQ(qz::stimes(Integer(3), std::string("ab")), "ababab");
    EXPECT_EQ(qz::stimes(qz::Orvik::Num::Natural::Natural(2), std::string("x")), "xx");
}

TEST(Instances, DataAndLift) {
    namespace D = qz::Data::Data_;
    ShortText t = st("hé");
    EXPECT_EQ(D::showConstr(D::toConstr(t)), U"fromString");
    EXPECT_EQ(D::dataTypeName(D::dataTypeOf(t)), U"Data.Text.Short");
    namespace S = qz::Language::Lomen::Zyntax::Syntax;
    S::Exp e = S::runQ(S::lift(t));
    // The lifted form is a call of fromString on a string literal, so the literal holds
    // characters, not UTF-8 bytes, and the package, module and function names are part of what is
    // checked.
    EXPECT_EQ(e, S::Exp(S::AppE{S::VarE{S::mkNameG_v(U"brevin", U"Data.Text.Short.Internal", U"fromString")},
                                S::Exp(S::LitE{S::StringL{U"hé"}})}));
}

} // namespace instances_test_cpp
