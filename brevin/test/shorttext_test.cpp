// Short text: construction, conversion, queries, cuts, folds and transformations.
#include "Data/Text/Short.hpp"
#include "Data/Text/Short/Partial.hpp"

#include "Data/ByteString/Builder.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/String.hpp"
#include "Data/Text.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Instances.hpp"
#include "System/OsString/Encoding.hpp"
#include "qz/Exception.hpp"

#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace shorttext_test_cpp {

using namespace qz::Data::Text::Short;
using qz::Char;
using qz::Int;
using qz::String;
using namespace brevin_fixtures;
namespace SBS = qz::Data::ByteString::Short;

// Emptiness alone would also hold for a freshly made empty array, so the array's identity is
// compared with that of a default-constructed text.
bool isShared(const ShortText& t) { return t.sameArray(ShortText()) && t.empty(); }

TEST(ShortText, Singletons) {
    // A replaced character gives the one shared replacement array instead of a new array with
    // equal bytes.
    EXPECT_TRUE(singleton(0xD800).sameArray(replacementText()));
    EXPECT_EQ(bytesOf(singleton(0xD800)), (Bytes{0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(bytesOf(singleton(0x10FFFF)), (Bytes{0xF4, 0x8F, 0xBF, 0xBF}));
    EXPECT_EQ(bytesOf(singleton(0x7F)), (Bytes{0x7F}));
    EXPECT_EQ(bytesOf(singleton(0x80)), (Bytes{0xC2, 0x80}));
    // Putting a character before an empty text takes the same path as a singleton, down to the
    // shared array.
    EXPECT_TRUE(cons(0xDFFF, ShortText()).sameArray(replacementText()));
    EXPECT_EQ(bytesOf(snoc(st("a"), U'é')), (Bytes{0x61, 0xC3, 0xA9}));
    EXPECT_EQ(bytesOf(cons(0xD800, st("a"))), (Bytes{0xEF, 0xBF, 0xBD, 0x61}));
    EXPECT_TRUE(isShared(fromString(U"")));
    EXPECT_EQ(bytesOf(fromString(U"a\xD800" "b")), (Bytes{0x61, 0xEF, 0xBF, 0xBD, 0x62}));
    EXPECT_TRUE(fromString(std::u32string(1, 0xD800)).sameArray(replacementText()));
    // singleton_ is the bare encoder: the same bytes for every non-surrogate, each its own array.
    struct Case {
        Char c;
        Bytes bytes;
    };
    for (const Case& c : {Case{0x00, {0x00}}, Case{0x7F, {0x7F}}, Case{0x80, {0xC2, 0x80}}, Case{0x7FF, {0xDF, 0xBF}},
                          Case{0x800, {0xE0, 0xA0, 0x80}}, Case{0xFFFD, {0xEF, 0xBF, 0xBD}}, Case{0xFFFF, {0xEF, 0xBF, 0xBF}},
                          Case{0x10000, {0xF0, 0x90, 0x80, 0x80}}, Case{0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}}}) {
        EXPECT_EQ(bytesOf(singleton_(c.c)), c.bytes) << static_cast<unsigned>(c.c);
        EXPECT_EQ(singleton_(c.c), singleton(c.c)) << static_cast<unsigned>(c.c);
    }
    // The bytes are those of the replacement character, but the bare encoder does not look for the
    // shared array, so equality holds while identity does not.
    EXPECT_FALSE(singleton_(0xFFFD).sameArray(replacementText()));
}

// A code point with no UTF-8 form (a surrogate, or a value above U+10FFFF that only C++ can
// hand in) becomes U+FFFD in every constructor of one character, of short, strict and lazy
// texts alike, on its own or beside another character.
TEST(ShortText, OneCharacterConstructorsReplaceWhatHasNoUtf8Form) {
    namespace T = qz::Data::Text;
    namespace L = qz::Data::Text::Lazy;
    using Strict = qz::Data::Text::Internal::Text;
    using LazyText = qz::Data::Text::Internal::Lazy::Text;
    // The raw bytes are compared, not decoded characters, so a surrogate written out as ED A0 80
    // could not pass for its replacement.
    auto of = [](const ShortText& t) { return std::string(t.data(), t.data() + t.size()); };
    auto ofStrict = [](const Strict& t) { return std::string(t.view()); };
    auto ofLazy = [ofStrict](const LazyText& t) { return ofStrict(L::toStrict(t)); };
    auto one = [](Char c) { return String(1, c); };
    struct Ctor {
        const char* name;
        std::function<std::string(Char)> make;
        // With "a" before and "b" after, for example, the expected result for a surrogate is 61 EF
        // BF BD 62.
        std::string before, after; // around the replacement's bytes
    };
    // Each row turns one character into a byte string through a different constructor, so the
    // loops below apply the same inputs to short, strict and lazy texts. The functions capture the
    // local helpers by reference and must not outlive this test.
    const Ctor ctors[] = {
        {"singleton", [&](Char c) { return of(singleton(c)); }, "", ""},
        {"cons", [&](Char c) { return of(cons(c, st("a"))); }, "", "a"},
        {"cons onto empty", [&](Char c) { return of(cons(c, ShortText())); }, "", ""},
        {"snoc", [&](Char c) { return of(snoc(st("a"), c)); }, "a", ""},
        {"snoc onto empty", [&](Char c) { return of(snoc(ShortText(), c)); }, "", ""},
        {"fromString", [&](Char c) { return of(fromString(one(c))); }, "", ""},
        {"pack", [&](Char c) { return of(pack(one(c))); }, "", ""},
        {"string literal", [&](Char c) { return of(qz::Data::String_::fromString<ShortText>(one(c))); }, "", ""},
        {"fromString of two", [&](Char c) { return of(fromString(U"a" + one(c))); }, "a", ""},
        {"intersperse", [&](Char c) { return of(intersperse(c, st("ab"))); }, "a", "b"},
        {"strict singleton", [&](Char c) { return ofStrict(T::singleton(c)); }, "", ""},
        {"strict cons", [&](Char c) { return ofStrict(T::cons(c, T::pack(U"a"))); }, "", "a"},
        {"strict snoc", [&](Char c) { return ofStrict(T::snoc(T::pack(U"a"), c)); }, "a", ""},
        {"strict pack", [&](Char c) { return ofStrict(T::pack(one(c))); }, "", ""},
        {"strict fromString", [&](Char c) { return ofStrict(qz::Data::String_::fromString<Strict>(one(c))); }, "", ""},
        {"lazy singleton", [&](Char c) { return ofLazy(L::singleton(c)); }, "", ""},
        {"lazy cons", [&](Char c) { return ofLazy(L::cons(c, L::pack(U"a"))); }, "", "a"},
        {"lazy snoc", [&](Char c) { return ofLazy(L::snoc(L::pack(U"a"), c)); }, "a", ""},
        {"lazy pack", [&](Char c) { return ofLazy(L::pack(one(c))); }, "", ""},
        {"lazy fromString", [&](Char c) { return ofLazy(qz::Data::String_::fromString<LazyText>(one(c))); }, "", ""},
    };
    // The first four are the ends of the two surrogate halves and 0x110000 is the first value past
    // the range. 0x11D800 looks like a surrogate in its low 16 bits, 0x1FFFFF fills the 21 payload
    // bits of a four-byte form, and 0xFFFFFFFF would be negative if a range test treated it as
    // signed.
    const Char replaced[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x110000, 0x11D800, 0x1FFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
    for (const Ctor& k : ctors)
        for (Char c : replaced)
            EXPECT_EQ(k.make(c), k.before + "\xEF\xBF\xBD" + k.after) << k.name << " " << std::hex << unsigned(c);
    // The last scalar values on either side are written as they are.
    for (const Ctor& k : ctors) {
        // These three border on the replaced ranges: 0x10FFFF lies just below 0x110000, and 0xD7FF
        // and 0xE000 enclose the surrogates. A range test that is off by one fails here.
        EXPECT_EQ(k.make(0x10FFFF), k.before + "\xF4\x8F\xBF\xBF" + k.after) << k.name;
        EXPECT_EQ(k.make(0xD7FF), k.before + "\xED\x9F\xBF" + k.after) << k.name;
        EXPECT_EQ(k.make(0xE000), k.before + "\xEE\x80\x80" + k.after) << k.name;
    }
    // A short text of one replaced character is the shared one.
    EXPECT_TRUE(singleton(0x110000).sameArray(replacementText()));
    EXPECT_TRUE(cons(0x110000, ShortText()).sameArray(replacementText()));
    EXPECT_TRUE(fromString(one(0xFFFFFFFF)).sameArray(replacementText()));
}

TEST(ShortText, StringRoundTripAndLaziness) {
    // The string mixes characters of one, two, three and four bytes, so every encoded width makes
    // the round trip through the eager list, the unpacked list and the lazy one.
    const String s = U"héllo, wörld € 😀";
    EXPECT_EQ(toList(fromString(s)), s);
    EXPECT_EQ(unpack(fromString(s)).toVector(), std::vector<Char>(s.begin(), s.end()));
    qz::List<Char> l = toString(fromString(s));
    String got;
    for (Char c : l) got.push_back(c);
    EXPECT_EQ(got, s);
    // A prefix of the lazy list decodes only that prefix: the second cell is still pending.
    qz::List<Char> l2 = toString(st("ab"));
    EXPECT_EQ(l2.head(), U'a');
    EXPECT_EQ(l2.tail().head(), U'b');
    EXPECT_TRUE(l2.tail().tail().null());
}

TEST(ShortText, ByteWays) {
    // C0 80 is how modified UTF-8 writes a zero character. It is overlong in standard UTF-8, so
    // the checked conversion refuses it and gives an empty optional.
    EXPECT_FALSE(fromShortByteString(SBS::ShortByteString({0xC0, 0x80})));
    auto euro = fromShortByteString(SBS::ShortByteString({0xE2, 0x82, 0xAC}));
    ASSERT_TRUE(euro);
    EXPECT_EQ(toList(*euro), U"€");
    SBS::ShortByteString b({0x61});
    EXPECT_TRUE(fromShortByteString(b)->bytes().sameArray(b)); // no copy
    // ED A0 80 has the right shape for three bytes but spells the surrogate U+D800, so it is
    // refused, not replaced as in the constructors that take characters.
    EXPECT_FALSE(fromByteString(qz::Data::ByteString::ByteString({0xED, 0xA0, 0x80})));
    EXPECT_EQ(*fromByteString(qz::Data::ByteString::ByteString("hi")), st("hi"));
    // The unchecked conversion copies whatever bytes it is given, valid or not.
    for (const Bytes& b : {Bytes{}, Bytes{0x68, 0x69}, Bytes{0xE2, 0x82, 0xAC}, Bytes{0xC3}, Bytes{0xED, 0xA0, 0x80}}) {
        // Two of these inputs are malformed: C3 lacks its second byte and ED A0 80 is a surrogate.
        // They must come back unchanged, so no check or replacement may creep into this path, and
        // validity is left to the caller.
        const qz::Data::ByteString::ByteString in(b);
        const ShortText t = fromByteStringUnsafe(in);
        EXPECT_EQ(bytesOf(t), b);
        EXPECT_EQ(toByteString(t), in);
    }
    EXPECT_EQ(toByteString(st("hi")).view(), "hi");
    EXPECT_TRUE(isValidUtf8(st("é")));
    // The fixture's text holds a lone lead byte here, which shows that having a short text does
    // not by itself prove its bytes valid.
    EXPECT_FALSE(isValidUtf8(st("\xC3")));
    EXPECT_EQ(qz::Data::ByteString::Lazy::toStrict(qz::Data::ByteString::Builder::toLazyByteString(toBuilder(st("abc")))).view(),
              "abc");
}

TEST(ShortText, TextConversion) {
    qz::Data::Text::Internal::Text whole = qz::Data::Text::pack(U"abcdef");
    // Dropping two and taking three leaves a slice in the middle of a six-byte array. A short text
    // has no offset of its own, so exactly the bytes "cde" have to be copied out.
    ShortText t = fromText(qz::Data::Text::take(3, qz::Data::Text::drop(2, whole)));
    EXPECT_EQ(t, st("cde"));
    EXPECT_EQ(qz::Data::Text::toList(toText(st("é€"))), U"é€");
    EXPECT_EQ(fromText(toText(st("round"))), st("round"));
    // A strict text over the short text's bytes, and back: one array all along.
    const ShortText s = st("h\u00e9llo");
    const qz::Data::Text::Internal::Text over = toText(s);
    EXPECT_EQ(over.offset, 0);
    // The length counts bytes, not characters: four letters of one byte and one character of two
    // make 6.
    EXPECT_EQ(over.length, 6);
    // Both pointers are cast to one type so that the addresses are compared, which proves sharing
    // where equal contents would not.
    EXPECT_EQ(static_cast<const void*>(over.array.data()), static_cast<const void*>(s.data()));
    EXPECT_TRUE(fromText(over).sameArray(s));
    // A text spanning its whole array gives that array; a slice of it is copied.
    EXPECT_EQ(static_cast<const void*>(fromText(whole).data()), static_cast<const void*>(whole.array.data()));
    // The slice began at byte 2 of the larger array, and an equal address here would mean that it
    // still pointed into it.
    EXPECT_NE(static_cast<const void*>(t.data()), static_cast<const void*>(whole.array.data() + 2));
    // Either outlives the other.
    ShortText kept;
    {
        const qz::Data::Text::Internal::Text temporary = qz::Data::Text::pack(U"temporary");
        // The source dies at the closing brace. The result stays readable because it holds on to
        // the array itself and not just a pointer into it.
        kept = fromText(temporary);
    }
    EXPECT_EQ(kept, st("temporary"));
    qz::Data::Text::Internal::Text left;
    {
        const ShortText gone = st("gone");
        // The same rule in the other direction: the strict text must keep the short text's array
        // alive.
        left = toText(gone);
    }
    EXPECT_EQ(qz::Data::Text::toList(left), U"gone");
    EXPECT_TRUE(toText(ShortText()).length == 0 && fromText(qz::Data::Text::Internal::Text()).empty());
}

TEST(ShortText, Encodings) {
    namespace IO = qz::System::IO;
    EXPECT_EQ(encodeStringShort(*IO::utf8(), U"é").view(), "\xC3\xA9");
    // The chosen encoding decides the bytes: the character that takes C3 A9 in UTF-8 is the single
    // byte E9 in Latin-1.
    EXPECT_EQ(encodeStringShort(*IO::latin1(), U"é").view(), "\xE9");
    EXPECT_EQ(decodeStringShort_(*IO::latin1(), SBS::ShortByteString("\xE9")), U"é");
    EXPECT_EQ(decodeStringShort_(*IO::utf8(), SBS::ShortByteString("\xE2\x82\xAC")), U"€");
    // A character that the encoding cannot express is an exception, not a substitute character.
    EXPECT_THROW(encodeStringShort(*IO::ascii(), U"é"), qz::System::OsString::Encoding::EncodingException);
    // Here a surrogate is an error, unlike in the text constructors, which turn it into U+FFFD.
    EXPECT_THROW(encodeStringShort(*IO::utf8(), std::u32string(1, 0xD800)),
                 qz::System::OsString::Encoding::EncodingException);
    EXPECT_THROW(decodeStringShort_(*IO::utf8(), SBS::ShortByteString("\xFF")),
                 qz::System::OsString::Encoding::EncodingException);
}

TEST(ShortText, Literals) {
    EXPECT_EQ(fromLitAsciiAddr("abc"), st("abc"));
    EXPECT_TRUE(isShared(fromLitAsciiAddr("")));
    // The ASCII form refuses a literal with bytes from 0x80 up, even when they are valid UTF-8.
    EXPECT_EQ(errorOf([] { fromLitAsciiAddr("\xC3\xA9"); }), "fromLitAsciiAddr#: invalid literal");
    // The literal is split in two because "b" is a hex digit and would otherwise join the escape
    // before it. C0 80 becomes a real zero character, so the text goes on past it and has three
    // characters.
    ShortText t = fromLitMUtf8Addr("a\xC0\x80" "b");
    EXPECT_EQ(length(t), 3);
    EXPECT_EQ(indexMaybe(t, 1), Char(0));
    EXPECT_EQ(bytesOf(fromLitMUtf8Addr("\xED\xA0\x80")), (Bytes{0xEF, 0xBF, 0xBD}));
    EXPECT_TRUE(isShared(fromLitMUtf8Addr("")));
    // A lead byte cut off by the terminator, and a stray continuation byte, are refused.
    EXPECT_EQ(errorOf([] { fromLitMUtf8Addr("a\xE2"); }), "fromLitMUtf8Addr#: invalid literal");
    // The length kernel itself reports no error for a cut-off lead byte: "a" and E2 measure 2. The
    // refusal therefore has to come from the constructor's own check of the bytes.
    EXPECT_EQ(errorOf([] { fromLitMUtf8Addr("\x80"); }), "fromLitMUtf8Addr#: invalid literal");
    EXPECT_EQ("h€llo"_st, fromString(U"h€llo"));
    // The length is in characters: the literal has seven bytes, three of them for the euro sign.
    EXPECT_EQ(length("h€llo"_st), 5);
}

TEST(ShortText, Indexing) {
    ShortText ae = st("aé");
    // Indexes are signed, and a negative one is simply absent; it must not turn into a huge
    // unsigned offset on its way to the lookup.
    EXPECT_EQ(indexMaybe(ae, -1), std::nullopt);
    EXPECT_EQ(indexMaybe(ae, 1), U'é');
    EXPECT_EQ(indexMaybe(ae, 2), std::nullopt);
    // From the end, index 0 is the last character, so for two characters indexes 0 and 1 mirror
    // the forward ones.
    EXPECT_EQ(indexEndMaybe(ae, 0), U'é');
    EXPECT_EQ(indexEndMaybe(ae, 1), U'a');
    EXPECT_EQ(indexEndMaybe(ae, 2), std::nullopt);
    EXPECT_EQ(indexEndMaybe(ae, -1), std::nullopt);
    EXPECT_EQ(length(st("a€😀")), 3);
    EXPECT_TRUE(isAscii(st("abc")));
    EXPECT_FALSE(isAscii(st("abcé")));
    EXPECT_TRUE(null(ShortText()));
}

TEST(ShortText, UnconsUnsnoc) {
    EXPECT_FALSE(uncons(ShortText()));
    auto u = uncons(st("é"));
    EXPECT_EQ(u->first, U'é');
    // When the last character has been taken, the rest is the shared empty text and not a new
    // empty array.
    EXPECT_TRUE(isShared(*u->second));
    auto v = unsnoc(st("aé"));
    EXPECT_EQ(*v->first, st("a"));
    EXPECT_EQ(v->second, U'é');
    EXPECT_FALSE(unsnoc(ShortText()));
}

struct CutCase {
    Int n;
    std::string left, right;
};

// A cut of t, given as the pair and as its two sides computed alone: both match the case, and
// a side that is all of t is t itself, the other the shared empty text.
void expectCut(const ShortText& t, const CutCase& c, const std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>>& cut,
               const ShortText& left, const ShortText& right) {
    SCOPED_TRACE(c.n);
    // The stars force the lazy halves of the pair. The two results computed alone then go through
    // the same checks, so both routes must agree in bytes and in sharing.
    for (const auto& [l, r] : {std::pair{*cut.first, *cut.second}, std::pair{left, right}}) {
        EXPECT_EQ(l, st(c.left));
        EXPECT_EQ(r, st(c.right));
        // An empty side means that the cut fell at an end, so nothing needs copying. When both
        // sides have characters, only their contents are checked.
        if (c.left.empty()) {
            EXPECT_TRUE(isShared(l) && r.sameArray(t));
        }
        if (c.right.empty()) {
            EXPECT_TRUE(isShared(r) && l.sameArray(t));
        }
    }
}

TEST(ShortText, SplitAtBothEnds) {
    ShortText t = st("aé€");
    // Counts are in characters, though these take 1, 2 and 3 bytes, so a cut at 2 falls at byte 3.
    // Counts below zero act as 0 and counts past the length act as 3.
    const CutCase fwd[] = {{-3, "", "aé€"}, {0, "", "aé€"}, {1, "a", "é€"}, {2, "aé", "€"}, {3, "aé€", ""}, {10, "aé€", ""}};
    for (const auto& c : fwd) expectCut(t, c, splitAt(c.n, t), take(c.n, t), drop(c.n, t));
    // The count now runs from the right, but the pair still reads left to right: a count of 1
    // gives the first two characters and then the last one.
    const CutCase back[] = {{-1, "aé€", ""}, {0, "aé€", ""}, {1, "aé", "€"}, {2, "a", "é€"}, {3, "", "aé€"}, {5, "", "aé€"}};
    // The left side is what is left after dropping from the end and the right side is what is
    // taken, hence the order opposite to the forward case.
    for (const auto& c : back) expectCut(t, c, splitAtEnd(c.n, t), dropEnd(c.n, t), takeEnd(c.n, t));
    EXPECT_EQ(*splitAtEnd(1, st("aé")).second, st("é"));
    EXPECT_TRUE(isShared(take(-3, t)));
    EXPECT_TRUE(drop(-3, t).sameArray(t));
    EXPECT_TRUE(isShared(takeEnd(0, t)));
    EXPECT_EQ(dropEnd(1, t), st("aé"));
    // An empty text is both an "all" and a "nothing" cut, and both sides are the shared empty
    // text.
    auto e = splitAt(3, ShortText());
    EXPECT_TRUE(isShared(*e.first) && isShared(*e.second));
    auto ee = splitAtEnd(3, ShortText());
    EXPECT_TRUE(isShared(*ee.first) && isShared(*ee.second));
    EXPECT_TRUE(isShared(take(2, ShortText())) && isShared(drop(2, ShortText())));
    EXPECT_TRUE(isShared(takeEnd(2, ShortText())) && isShared(dropEnd(2, ShortText())));
}

TEST(ShortText, Affixes) {
    ShortText ae = st("aé");
    EXPECT_TRUE(isPrefixOf(ShortText(), ae));
    EXPECT_TRUE(isSuffixOf(st("é"), ae));
    EXPECT_FALSE(isSuffixOf(st("a"), ae));
    // The candidate is longer than the text, so the lengths must be compared before any bytes are.
    EXPECT_FALSE(isPrefixOf(st("aéx"), ae));
    // Stripping nothing gives back the same array, and stripping everything gives the shared empty
    // text; neither allocates.
    EXPECT_TRUE(stripPrefix(ShortText(), ae)->sameArray(ae));
    EXPECT_TRUE(isShared(*stripPrefix(ae, ae)));
    EXPECT_TRUE(isShared(*stripSuffix(ShortText(), ShortText())));
    EXPECT_EQ(*stripPrefix(st("a"), ae), st("é"));
    EXPECT_EQ(*stripSuffix(st("é"), ae), st("a"));
    // A mismatch is an empty optional, which is distinct from the empty text that a full match
    // leaves.
    EXPECT_FALSE(stripSuffix(st("a"), ae));
    EXPECT_FALSE(stripPrefix(st("é"), ae));
}

TEST(ShortText, SpansAndSearches) {
    auto isA = [](Char c) { return c == U'a'; };
    auto yes = [](Char) { return true; };
    ShortText t = st("aabéa");
    // The run stops at the first character that fails, so the final "a" stays in the second part
    // although it would pass.
    EXPECT_EQ(*span(isA, t).first, st("aa"));
    EXPECT_EQ(*span(isA, t).second, st("béa"));
    // The scan starts at the end but the parts keep their text order: the matching run is the
    // second one.
    EXPECT_EQ(*spanEnd(isA, t).first, st("aabé"));
    EXPECT_EQ(*spanEnd(isA, t).second, st("a"));
    EXPECT_TRUE(span(yes, t).first->sameArray(t));
    EXPECT_TRUE(isShared(*span(yes, t).second));
    // Breaking at a character that passes is spanning over those that fail, so with a predicate
    // that is always true the first part is empty.
    EXPECT_TRUE(isShared(*break_(yes, t).first));
    EXPECT_TRUE(break_(yes, t).second->sameArray(t));
    // The scan goes backward over "c" and "b" until the predicate holds at "a", and the character
    // that stopped it stays in the first part.
    EXPECT_EQ(*breakEnd(isA, st("abc")).first, st("a"));
    EXPECT_EQ(*breakEnd(isA, st("abc")).second, st("bc"));
    EXPECT_EQ(takeWhileEnd([](Char c) { return c != U'b'; }, t), st("éa"));
    EXPECT_EQ(dropWhile(isA, t), st("béa"));
    // The result counts characters: "b" lies at byte 2 but has index 1.
    EXPECT_EQ(findIndex([](Char c) { return c == U'b'; }, st("éb")), 1);
    EXPECT_EQ(find([](Char c) { return c > 0x7F; }, t), U'é');
    // With no characters, "all" holds and "any" does not, whatever the predicate.
    EXPECT_TRUE(all(isA, ShortText()));
    EXPECT_FALSE(any(isA, ShortText()));
    EXPECT_TRUE(any(isA, t));
    EXPECT_FALSE(all(isA, t));
}

TEST(ShortText, Folds) {
    ShortText t = st("abc");
    EXPECT_EQ(foldl([](String a, Char c) { return a + c; }, String(U">"), t), U">abc");
    EXPECT_EQ(foldl_([](Int a, Char) { return a + 1; }, Int(0), st("é€")), 2);
    // The function appends its character after the result for the rest, so starting from "<" the
    // letters arrive as c, b, a.
    EXPECT_EQ(foldr([](Char c, String a) { return a + c; }, String(U"<"), t), U"<cba");
    EXPECT_EQ(foldl1([](Char a, Char b) { return std::max(a, b); }, st("bca")), U'c');
    // The last character is the starting value, so the function is called once, with 'a' and 'b',
    // and returns the second.
    EXPECT_EQ(foldr1([](Char a, Char b) { return a == U'a' ? b : a; }, st("ab")), U'b');
    EXPECT_EQ(errorOf([] { foldl1([](Char a, Char) { return a; }, ShortText()); }), "foldl1: empty ShortText");
    EXPECT_EQ(errorOf([] { foldl1_([](Char a, Char) { return a; }, ShortText()); }), "foldl1: empty ShortText");
    EXPECT_EQ(errorOf([] { foldr1([](Char a, Char) { return a; }, ShortText()); }), "foldr1: empty ShortText");
    // A lazy function that ignores the rest returns after the first character.
    int calls = 0;
    // The second parameter is a lazy value, so the rest of the fold is handed over unevaluated. As
    // the function never forces it, the other two characters are not visited and the count stays
    // at 1.
    Char first = foldr(
        [&calls](Char c, const qz::Lazy<Char>&) {
            ++calls;
            return c;
        },
        Char(0), st("xyz"));
    EXPECT_EQ(first, U'x');
    EXPECT_EQ(calls, 1);
    // Forcing the rest walks it all.
    String all = foldr([](Char c, const qz::Lazy<String>& rest) { return String(1, c) + rest.force(); }, String(U"."), st("xé"));
    EXPECT_EQ(all, U"xé.");
}

TEST(ShortText, StrictFoldrIsIterative) {
    // Walked backward with no frame per character, so a long text folds on a small stack.
    ShortText big = replicate(1 << 20, st("é"));
    Int n = 0;
    // The fold runs on a new thread's stack, where a frame for each of the 1,048,576 characters
    // could overflow. The join must come before the read of n, which the thread writes without a
    // lock.
    std::thread th([&] { n = foldr([](Char, Int a) { return a + 1; }, Int(0), big); });
    th.join();
    EXPECT_EQ(n, Int(1) << 20);
}

TEST(ShortText, Split) {
    auto comma = [](Char c) { return c == U','; };
    auto toVec = [](qz::List<ShortText> l) {
        std::vector<ShortText> v;
        for (const auto& x : l) v.push_back(x);
        return v;
    };
    // Two separators give three pieces, and the empty one between adjacent commas is kept.
    EXPECT_EQ(toVec(split(comma, st("a,,b"))), (std::vector{st("a"), ShortText(), st("b")}));
    EXPECT_EQ(toVec(split(comma, st(","))), (std::vector{ShortText(), ShortText()}));
    // An empty text gives one empty piece, not an empty list, by the same rule that n separators
    // make n + 1 pieces.
    auto one = toVec(split(comma, ShortText()));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(isShared(one[0]));
    ShortText t = st("abc");
    auto whole = toVec(split(comma, t));
    ASSERT_EQ(whole.size(), 1u);
    // With no separator the only piece is the text itself, uncopied.
    EXPECT_TRUE(whole[0].sameArray(t));
    // Lazy: the first piece is read before the predicate sees the rest.
    int seen = 0;
    // The list keeps the predicate for its unread part, and the predicate refers to the counter,
    // so the counter is declared first and outlives the list.
    auto l = split(
        [&seen](Char c) {
            ++seen;
            return c == U',';
        },
        st("a,bcdef"));
    EXPECT_EQ(l.head(), st("a"));
    // The predicate has seen "a" and the comma, and nothing after them.
    EXPECT_EQ(seen, 2);
}

TEST(ShortText, Filter) {
    EXPECT_TRUE(isShared(filter([](Char) { return false; }, st("abc"))));
    EXPECT_EQ(filter([](Char c) { return c != U'c'; }, st("abc")), st("ab"));
    ShortText t = st("abcb");
    int calls = 0;
    ShortText r = filter(
        [&calls](Char c) {
            ++calls;
            return c != U'b';
        },
        t);
    EXPECT_EQ(r, st("ac"));
    // The size is that of the kept bytes, 2, and not the 4 of the source.
    EXPECT_EQ(r.size(), 2u);
    // A predicate may have side effects, as this one does, so the filter may not call it in one
    // pass to measure and again in another to copy.
    EXPECT_EQ(calls, 4); // once per character
    EXPECT_TRUE(filter([](Char) { return true; }, t).sameArray(t));
    // Dropped two-byte characters at the start, middle and end check that whole characters are
    // skipped and that the three-byte one is moved intact.
    EXPECT_EQ(filter([](Char c) { return c != U'é'; }, st("éaéb€é")), st("ab€"));
}

TEST(ShortText, DropAround) {
    auto sp = [](Char c) { return c == U' '; };
    // Every character matches from both ends, so the trimming from the right must not run past the
    // point where the trimming from the left ended.
    EXPECT_TRUE(isShared(dropAround(sp, st("   "))));
    EXPECT_EQ(dropAround(sp, st(" a  ")), st("a"));
    ShortText t = st("a b");
    // The inner space matches but touches neither end, so it stays, and as nothing is removed the
    // same array comes back.
    EXPECT_TRUE(dropAround(sp, t).sameArray(t));
    EXPECT_TRUE(isShared(dropAround(sp, ShortText())));
}

TEST(ShortText, Transformations) {
    // The order of characters is reversed, not that of bytes: C3 A9 stays as it is, where a plain
    // byte reversal would give A9 C3.
    EXPECT_EQ(bytesOf(reverse(st("aéb"))), (Bytes{0x62, 0xC3, 0xA9, 0x61}));
    ShortText one = st("€");
    EXPECT_TRUE(reverse(one).sameArray(one));
    EXPECT_EQ(intersperse(0xD800, st("ab")), fromString(U"a\uFFFDb"));
    // A separator goes between characters, so a text with just one is returned as it is.
    EXPECT_TRUE(intersperse(U',', one).sameArray(one));
    EXPECT_EQ(intersperse(U'é', st("a€c")), st("aé€éc"));
    std::vector<ShortText> abc = {st("a"), st("b"), st("c")};
    EXPECT_EQ(intercalate(st(","), abc), st("a,b,c"));
    // An empty separator makes this the same as plain concatenation.
    EXPECT_EQ(intercalate(ShortText(), abc), st("abc"));
    std::vector<ShortText> single = {st("x")};
    // With one piece the separator is not used and the piece's own array is returned.
    EXPECT_TRUE(intercalate(st(","), single).sameArray(single[0]));
    EXPECT_TRUE(isShared(intercalate(st(","), std::vector<ShortText>{})));
    EXPECT_EQ(replicate(3, st("ab")), st("ababab"));
    EXPECT_TRUE(isShared(replicate(0, st("ab"))));
    EXPECT_TRUE(isShared(replicate(-1, st("ab"))));
    // Four bytes repeated 2^62 times are 2^64 bytes, which wrap to 0 in 64 bits. The product must
    // be checked before allocating, or the copies would run past a tiny array.
    EXPECT_EQ(errorOf([] { replicate(Int(1) << 62, st("abcd")); }), "replicate: size overflow");
    EXPECT_EQ(append(st("a"), st("é")), st("aé"));
    ShortText x = st("x");
    // Appending an empty text gives back the other array without a copy.
    EXPECT_TRUE(append(x, ShortText()).sameArray(x));
    EXPECT_EQ(concat(abc), st("abc"));
    EXPECT_TRUE(isShared(concat(std::vector<ShortText>{ShortText(), ShortText()})));
}

// Each text's array holds exactly its bytes, so under the address sanitizer any read past them
// (a whole-word load of the last bytes, say) faults; sizes around the 8-byte word.
TEST(ShortText, OperationsReadOnlyTheTextsBytes) {
    // The lengths take in the empty text, one and two whole words at 8 and 16, and one byte to
    // either side of each.
    for (std::size_t n = 0; n <= 17; ++n)
        for (bool wide : {false, true}) {
            // Half of the traced number is the length and the remainder tells whether the last
            // character is wide: 35 means 17 bytes with a wide ending.
            SCOPED_TRACE(n * 2 + wide);
            std::string s(n, 'k');
            // Two bytes are replaced by two, so the byte length stays n while the character count
            // drops to n - 1. Below two bytes there is no room and the text stays ASCII.
            if (wide && n >= 2) s.replace(n - 2, 2, "\u00e9"); // ends in a two-byte character
            const ShortText t = st(s);
            const bool ascii = !(wide && n >= 2);
            const Int chars = static_cast<Int>(ascii ? n : n - 1);
            EXPECT_EQ(isAscii(t), ascii);
            EXPECT_EQ(length(t), chars);
            EXPECT_TRUE(isValidUtf8(t));
            EXPECT_TRUE(fromByteString(toByteString(t)).has_value());
            EXPECT_EQ(indexEndMaybe(t, 0), n == 0 ? std::nullopt : std::optional<Char>(ascii ? U'k' : U'\u00e9'));
            // The character count is the first index out of range, and the search for it has to
            // stop at the array's end.
            EXPECT_EQ(indexMaybe(t, chars), std::nullopt);
            EXPECT_EQ(takeEnd(1, t), n == 0 ? ShortText() : st(ascii ? "k" : "\u00e9"));
            EXPECT_EQ(reverse(reverse(t)), t);
            EXPECT_TRUE(isPrefixOf(t, t) && isSuffixOf(t, t));
            const ShortText longer = snoc(t, U'k');
            EXPECT_TRUE(isPrefixOf(t, longer));
            // The first n bytes agree, so the answer has to come from the lengths, not from
            // loading the byte that the shorter text lacks.
            EXPECT_FALSE(isPrefixOf(longer, t));
            // All shared bytes are equal here, so the order is decided by length and the shorter
            // text comes first.
            EXPECT_EQ(compare(t, longer), qz::Ordering::LT);
            EXPECT_EQ(compare(longer, t), qz::Ordering::GT);
            // A second array with the same bytes is built, so equality has to hold by content and
            // not by identity.
            EXPECT_EQ(t, st(s));
            EXPECT_NE(t, longer);
        }
}

TEST(ShortText, Partial) {
    namespace P = qz::Data::Text::Short::Partial;
    EXPECT_EQ(P::head(st("éa")), U'é');
    EXPECT_EQ(P::last(st("aé")), U'é');
    EXPECT_EQ(P::tail(st("éa")), st("a"));
    EXPECT_EQ(P::init(st("aé")), st("a"));
    EXPECT_EQ(P::index(st("aé"), 1), U'é');
    // The functions drop their results because just the exception matters. An index of 2 in a
    // two-character text is the first one past the end, and -1 covers the other side.
    const std::pair<std::string, std::function<void()>> cases[] = {
        {"head: empty ShortText", [] { P::head(ShortText()); }},
        {"tail: empty ShortText", [] { P::tail(ShortText()); }},
        {"init: empty ShortText", [] { P::init(ShortText()); }},
        {"last: empty ShortText", [] { P::last(ShortText()); }},
        {"index: not within ShortText", [] { P::index(st("ab"), 2); }},
        {"index: not within ShortText", [] { P::index(st("ab"), -1); }},
    };
    for (const auto& [msg, f] : cases) {
        SCOPED_TRACE(msg);
        EXPECT_EQ(errorOf(f), msg);
        // The message was checked through the helper above, so the function is run a second time
        // to reach the exception object and its call stack.
        try {
            f();
        } catch (const qz::ErrorCall& e) {
            auto frames = e.callStack().getCallStack();
            // This check ends the test at once when it fails, since the next lines read the first
            // frame.
            ASSERT_FALSE(frames.empty());
            // The first frame must name the module of the partial functions, so that an error
            // points at the function that raised it and not at a shared helper.
            EXPECT_EQ(frames[0].second.srcLocModule, "Data.Text.Short.Partial");
            EXPECT_EQ(frames[0].second.srcLocFile, "src/Data/Text/Short/Partial");
        }
    }
}

} // namespace shorttext_test_cpp
