/*
 * Pins down how the strict byte string behaves: its contents, its error texts and, above all,
 * which calls hand back a view of the source buffer and which allocate a new one. Equal bytes
 * cannot tell a view from a copy, so the cases also compare owner() and data(), in the slicing
 * table through viewAt. Failures are captured as text by errorOf and matched word for word. Each
 * case builds its own inputs, so the order in which they run does not matter. The last one crosses
 * over to short byte strings, where bytes are copied both ways.
 */
#include "Data/ByteString.hpp"
#include "Data/ByteString/Short.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace strict_test_cpp {

namespace BS = qz::Data::ByteString;
using BS::ByteString;
using qz::Int;
using qz::Word8;

namespace {

// A literal arrives here as a std::string_view measured up to its first NUL, so inputs that hold a
// zero byte are spelled ByteString{0, ...} instead.
ByteString bs(std::string_view s) { return ByteString(s); }

using qz_test::errorOf;

// True when `part` is a view into the same buffer as `whole`, `off` bytes from its start.
::testing::AssertionResult viewAt(const ByteString& part, const ByteString& whole, std::size_t off) {
    // `off` is ignored for an empty part, so a row such as "drop 6" can list 0 although the cut
    // falls at 6.
    if (part.empty()) return ::testing::AssertionSuccess(); // empties share nothing
    // Has to come before the address check: the message below subtracts the two pointers, which is
    // defined only within one buffer.
    if (part.owner() != whole.owner()) return ::testing::AssertionFailure() << "different buffer";
    if (part.data() != whole.data() + off)
        return ::testing::AssertionFailure() << "at " << (part.data() - whole.data()) << ", expected " << off;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(Strict, ConstructionAndViews) {
    ByteString e;
    EXPECT_EQ(e.size(), 0u);
    EXPECT_NE(e.data(), nullptr); // safe to hand to memcpy and C
    EXPECT_FALSE(e.owner());
    EXPECT_TRUE(BS::null(BS::empty()));

    ByteString a = bs("hello");
    EXPECT_EQ(a.view(), "hello");
    EXPECT_EQ(BS::length(a), 5);
    // 0 and 255 are the ends of the byte range: stopping at a NUL or passing through a signed type
    // would show up in the round trip.
    std::vector<Word8> v{0, 1, 255};
    EXPECT_EQ(BS::unpack(BS::pack(v)), v);
    EXPECT_EQ(ByteString(v).size(), 3u);
    EXPECT_EQ(BS::singleton(7), (ByteString{7}));
    EXPECT_EQ(BS::replicate(3, 'x').view(), "xxx");
    // A negative count means none. Converted to an unsigned size, -2 would ask for a huge buffer.
    EXPECT_TRUE(BS::null(BS::replicate(-2, 'x')));
    // Construction copies: the source may change afterwards.
    std::string src = "abc";
    ByteString c(src);
    src[0] = 'z';
    EXPECT_EQ(c.view(), "abc");
}

// Every row slices the same `s` and states both the bytes and the start offset expected, so a
// result with the right bytes in a fresh buffer still fails.
TEST(Strict, SlicingSharesTheBufferAndClampsCounts) {
    const ByteString s = bs("abcdef");
    struct Case {
        const char* name;
        std::function<ByteString()> f;
        std::string_view bytes;
        std::size_t off;
    };
    // True for a, b and c, so the predicate rows cut `s` at offset 3: takeWhile gives "abc" and
    // dropWhile "def" from there.
    auto lt = [](Word8 w) { return w < 'd'; };
    // The INT64_MIN and INT64_MAX rows guard the arithmetic: working out 6 - INT64_MIN for dropEnd
    // would overflow, so the count must be clamped first. Offsets count from the start of `s`:
    // takeEnd 2 begins at 6 - 2 = 4, and "slice of slice" at 3, because its take(2) starts where
    // drop(3) left off.
    const Case cases[] = {
        {"take 2", [&] { return BS::take(2, s); }, "ab", 0},
        {"take 0", [&] { return BS::take(0, s); }, "", 0},
        {"take -1", [&] { return BS::take(-1, s); }, "", 0},
        {"take min", [&] { return BS::take(INT64_MIN, s); }, "", 0},
        {"take 99", [&] { return BS::take(99, s); }, "abcdef", 0},
        {"take max", [&] { return BS::take(INT64_MAX, s); }, "abcdef", 0},
        {"drop 2", [&] { return BS::drop(2, s); }, "cdef", 2},
        {"drop -5", [&] { return BS::drop(-5, s); }, "abcdef", 0},
        {"drop 6", [&] { return BS::drop(6, s); }, "", 0},
        {"drop max", [&] { return BS::drop(INT64_MAX, s); }, "", 0},
        {"takeEnd 2", [&] { return BS::takeEnd(2, s); }, "ef", 4},
        {"takeEnd -1", [&] { return BS::takeEnd(-1, s); }, "", 0},
        {"takeEnd 10", [&] { return BS::takeEnd(10, s); }, "abcdef", 0},
        {"dropEnd 2", [&] { return BS::dropEnd(2, s); }, "abcd", 0},
        {"dropEnd min", [&] { return BS::dropEnd(INT64_MIN, s); }, "abcdef", 0},
        {"dropEnd 7", [&] { return BS::dropEnd(7, s); }, "", 0},
        {"tail", [&] { return BS::tail(s); }, "bcdef", 1},
        {"init", [&] { return BS::init(s); }, "abcde", 0},
        {"takeWhile", [&] { return BS::takeWhile(lt, s); }, "abc", 0},
        {"dropWhile", [&] { return BS::dropWhile(lt, s); }, "def", 3},
        {"takeWhileEnd", [&] { return BS::takeWhileEnd([](Word8 w) { return w > 'c'; }, s); }, "def", 3},
        {"dropWhileEnd", [&] { return BS::dropWhileEnd([](Word8 w) { return w > 'c'; }, s); }, "abc", 0},
        {"span.first", [&] { return BS::span(lt, s).first; }, "abc", 0},
        {"span.second", [&] { return BS::span(lt, s).second; }, "def", 3},
        {"break.first", [&] { return BS::break_([](Word8 w) { return w == 'e'; }, s).first; }, "abcd", 0},
        {"break.second", [&] { return BS::break_([](Word8 w) { return w == 'e'; }, s).second; }, "ef", 4},
        {"break none", [&] { return BS::break_([](Word8 w) { return w == 'z'; }, s).first; }, "abcdef", 0},
        {"spanEnd.second", [&] { return BS::spanEnd([](Word8 w) { return w > 'd'; }, s).second; }, "ef", 4},
        {"splitAt 4 .second", [&] { return BS::splitAt(4, s).second; }, "ef", 4},
        {"splitAt -3 .second", [&] { return BS::splitAt(-3, s).second; }, "abcdef", 0},
        {"splitAt 9 .first", [&] { return BS::splitAt(9, s).first; }, "abcdef", 0},
        {"slice of slice", [&] { return BS::take(2, BS::drop(3, s)); }, "de", 3},
        {"stripPrefix", [&] { return *BS::stripPrefix(bs("ab"), s); }, "cdef", 2},
        {"stripSuffix", [&] { return *BS::stripSuffix(bs("ef"), s); }, "abcd", 0},
        {"breakSubstring.second", [&] { return BS::breakSubstring(bs("cd"), s).second; }, "cdef", 2},
    };
    for (const Case& c : cases) {
        ByteString r = c.f();
        EXPECT_EQ(r.view(), c.bytes) << c.name;
        EXPECT_TRUE(viewAt(r, s, c.off)) << c.name;
    }
    // The empty slice of a slice of nothing is the shared empty value.
    EXPECT_FALSE(BS::take(0, s).owner());
}

// Three separators make four pieces: the one between adjacent commas and the one after the
// trailing comma are kept as empties. Empty input gives no pieces at all, not one empty piece.
TEST(Strict, SplitAndBreakSubstring) {
    auto pieces = BS::split(',', bs("a,,bc,"));
    // ASSERT rather than EXPECT, since with fewer pieces the subscripts below would run past the
    // end of the vector.
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].view(), "a");
    EXPECT_EQ(pieces[1].view(), "");
    EXPECT_EQ(pieces[2].view(), "bc");
    EXPECT_EQ(pieces[3].view(), "");
    EXPECT_TRUE(BS::split(',', ByteString()).empty());
    // A pattern that does not occur leaves the whole input in the first half. The empty pattern
    // below matches at offset 0, so there everything lands in the second.
    auto [before, after] = BS::breakSubstring(bs("zz"), bs("abc"));
    EXPECT_EQ(before.view(), "abc");
    EXPECT_TRUE(after.empty());
    EXPECT_EQ(BS::breakSubstring(ByteString(), bs("abc")).second.view(), "abc");
}

TEST(Strict, IndexingAndItsErrors) {
    const ByteString s = bs("xyz");
    EXPECT_EQ(BS::index(s, 0), 'x');
    EXPECT_EQ(BS::index(s, 2), 'z');
    EXPECT_EQ(s[1], 'y');
    EXPECT_EQ(BS::unsafeIndex(s, 1), 'y');
    // With length 3 the valid indices are 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(BS::indexMaybe(s, 3), std::nullopt);
    EXPECT_EQ(BS::indexMaybe(s, -1), std::nullopt);
    EXPECT_EQ(BS::indexMaybe(s, 0), std::optional<Word8>('x'));

    // The index is signed and a negative one has its own message. Treated as unsigned, -1 would be
    // reported as too large.
    EXPECT_EQ(errorOf([&] { BS::index(s, -1); }), "Data.ByteString.index: negative index: -1");
    EXPECT_EQ(errorOf([&] { BS::index(s, 3); }), "Data.ByteString.index: index too large: 3, length = 3");
    // operator[] is checked and reports under the same name as index.
    EXPECT_EQ(errorOf([&] { (void)s[INT64_MAX]; }),
              "Data.ByteString.index: index too large: 9223372036854775807, length = 3");
    EXPECT_EQ(errorOf([&] { BS::index(ByteString(), 0); }), "Data.ByteString.index: index too large: 0, length = 0");

    EXPECT_EQ(BS::head(s), 'x');
    EXPECT_EQ(BS::last(s), 'z');
    const ByteString e;
    // On an empty string these four raise an error, while uncons and unsnoc below answer nullopt
    // for the same input.
    EXPECT_EQ(errorOf([&] { BS::head(e); }), "Data.ByteString.head: empty ByteString");
    EXPECT_EQ(errorOf([&] { BS::last(e); }), "Data.ByteString.last: empty ByteString");
    EXPECT_EQ(errorOf([&] { BS::tail(e); }), "Data.ByteString.tail: empty ByteString");
    EXPECT_EQ(errorOf([&] { BS::init(e); }), "Data.ByteString.init: empty ByteString");
    EXPECT_EQ(BS::uncons(e), std::nullopt);
    EXPECT_EQ(BS::unsnoc(e), std::nullopt);
    auto u = BS::uncons(s);
    // Stops the test here if there is no value, because dereferencing an empty optional is
    // undefined.
    ASSERT_TRUE(u);
    EXPECT_EQ(u->first, 'x');
    EXPECT_EQ(u->second.view(), "yz");
    auto w = BS::unsnoc(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->first.view(), "xy");
    EXPECT_EQ(w->second, 'z');
}

TEST(Strict, EqualityAndOrderingOnUnsignedBytes) {
    struct Case {
        ByteString a, b;
        qz::Ordering expected;
    };
    // The first differing byte decides before length does, so FF is greater than 00 00 although it
    // is shorter. A zero byte counts as content, so 00 is greater than the empty string.
    const Case cases[] = {
        {bs(""), bs(""), qz::EQ},
        {bs(""), bs("a"), qz::LT},
        {bs("ab"), bs("abc"), qz::LT},
        {bs("abd"), bs("abc"), qz::GT},
        {ByteString{0x7F}, ByteString{0x80}, qz::LT}, // bytes are unsigned
        {ByteString{0xFF}, ByteString{0x00, 0x00}, qz::GT},
        {ByteString{0x00}, ByteString{}, qz::GT},
        {bs("same"), bs("same"), qz::EQ},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BS::compare(c.a, c.b), c.expected) << BS::show(c.a) << " vs " << BS::show(c.b);
        // Swapping the operands must mirror the answer. The negation relies on LT and GT being
        // opposite numbers with EQ at 0.
        EXPECT_EQ(qz::toOrdering(c.b <=> c.a), static_cast<qz::Ordering>(-static_cast<int>(c.expected)));
        EXPECT_EQ(c.a == c.b, c.expected == qz::EQ);
    }
    // Equal bytes in different buffers, and slices compared by content only.
    ByteString x = bs("--abc--");
    EXPECT_EQ(BS::take(3, BS::drop(2, x)), bs("abc"));
    EXPECT_LT(BS::take(2, x), x);
}

TEST(Strict, AppendConcatAndCopy) {
    EXPECT_EQ((bs("ab") + bs("cd")).view(), "abcd");
    ByteString a = bs("left");
    EXPECT_EQ(BS::append(a, ByteString()).data(), a.data()); // nothing to join: shared
    EXPECT_EQ(BS::append(ByteString(), a).data(), a.data());
    EXPECT_EQ(BS::concat({bs("a"), ByteString(), bs("bc"), bs("d")}).view(), "abcd");
    EXPECT_TRUE(BS::concat({}).empty());
    // With a single non-empty piece there is nothing to join, so concat returns that piece's own
    // buffer.
    EXPECT_EQ(BS::concat({ByteString(), a, ByteString()}).data(), a.data());
    // The separator goes only between pieces: three pieces take two, and an empty list takes none.
    EXPECT_EQ(BS::intercalate(bs(", "), {bs("a"), bs("b"), bs("c")}).view(), "a, b, c");
    EXPECT_EQ(BS::intercalate(bs(", "), {}).view(), "");
    EXPECT_EQ(BS::cons('x', bs("yz")).view(), "xyz");
    EXPECT_EQ(BS::snoc(bs("xy"), 'z').view(), "xyz");
    EXPECT_EQ(BS::snoc(ByteString(), 'z').view(), "z");

    ByteString big = bs("0123456789");
    // Holds "456" and starts 4 bytes into the buffer of `big`. The copy below starts at offset 0
    // of a buffer of its own.
    ByteString piece = BS::take(3, BS::drop(4, big));
    ByteString c = BS::copy(piece);
    EXPECT_EQ(c, piece);
    EXPECT_NE(c.owner(), big.owner()); // no longer keeps the large buffer alive
    EXPECT_EQ(c.offset(), 0u);
    EXPECT_EQ(piece.offset(), 4u);
}

TEST(Strict, SearchingAndPredicates) {
    const ByteString s = bs("banana");
    EXPECT_EQ(BS::elemIndex('n', s), std::optional<Int>(2));
    // Searches from the end but still answers with an index from the front: n stands at 2 and 4,
    // so 4.
    EXPECT_EQ(BS::elemIndexEnd('n', s), std::optional<Int>(4));
    EXPECT_EQ(BS::elemIndex('z', s), std::nullopt);
    EXPECT_EQ(BS::elemIndex('a', ByteString()), std::nullopt);
    // As a signed char 0xE1 would be negative, so a search that mixed signed and unsigned bytes
    // would miss it.
    EXPECT_EQ(BS::elemIndex(0xE1, ByteString{'a', 0xE1}), std::optional<Int>(1));
    EXPECT_EQ(BS::count('a', s), 3);
    EXPECT_TRUE(BS::elem('b', s));
    EXPECT_TRUE(BS::notElem('c', s));
    EXPECT_EQ(BS::findIndex([](Word8 w) { return w == 'n'; }, s), std::optional<Int>(2));
    EXPECT_TRUE(BS::any([](Word8 w) { return w == 'b'; }, s));
    EXPECT_FALSE(BS::all([](Word8 w) { return w == 'a'; }, s));

    struct Affix {
        const char* x;
        bool prefix, suffix, infix;
    };
    // "ana" occurs at 1 and, overlapping, at 3, and only the second makes it a suffix. "bananas"
    // is one byte longer than `s`, so a start computed as 6 - 7 without a length check would go
    // wrong.
    const Affix affixes[] = {{"", true, true, true},       {"ban", true, false, true}, {"ana", false, true, true},
                             {"nan", false, false, true},  {"banana", true, true, true}, {"bananas", false, false, false},
                             {"x", false, false, false}};
    for (const Affix& a : affixes) {
        EXPECT_EQ(BS::isPrefixOf(bs(a.x), s), a.prefix) << a.x;
        EXPECT_EQ(BS::isSuffixOf(bs(a.x), s), a.suffix) << a.x;
        EXPECT_EQ(BS::isInfixOf(bs(a.x), s), a.infix) << a.x;
    }
    EXPECT_EQ(BS::stripPrefix(bs("x"), s), std::nullopt);
    EXPECT_EQ(BS::stripSuffix(bs("bananas"), s), std::nullopt);
}

TEST(Strict, TransformationsAndFolds) {
    const ByteString s = bs("abc");
    // Integer promotion makes the lambda return an int, which map turns back into a byte: 97 - 32
    // = 65, 'A'.
    EXPECT_EQ(BS::map([](Word8 w) { return w - 32; }, s).view(), "ABC");
    EXPECT_EQ(BS::filter([](Word8 w) { return w != 'b'; }, s).view(), "ac");
    EXPECT_EQ(BS::reverse(s).view(), "cba");
    // The left fold passes the accumulator first and walks from the front: "a.", "a.b.", "a.b.c.".
    // The right fold below passes the byte first and combines the last byte first, so appending
    // yields "cba".
    EXPECT_EQ(BS::foldl_([](std::string a, Word8 w) { return a + static_cast<char>(w) + '.'; }, std::string(), s), "a.b.c.");
    EXPECT_EQ(BS::foldr([](Word8 w, std::string a) { return a + static_cast<char>(w); }, std::string(), s), "cba");
    EXPECT_EQ(BS::unpackChars(ByteString{0x41, 0xE9}), std::u32string(U"A\u00E9"));
    // packChars keeps the low 8 bits of each character, so U+0141 becomes 0x41. The outer
    // parentheses are needed because the preprocessor would split the macro argument at the commas
    // inside the braces.
    EXPECT_EQ(BS::packChars(U"A\u00E9\u0141"), (ByteString{0x41, 0xE9, 0x41}));
}

TEST(Strict, ShowRendersAStringLiteral) {
    struct Case {
        ByteString in;
        std::string shown;
    };
    // Bytes without a short or named escape are shown in decimal, 0x80 as \128. The \& appears
    // only where the next character would be absorbed: \1281 would read as one number, whereas x
    // cannot extend \255.
    const Case cases[] = {
        {bs(""), R"("")"},
        {bs("ab\x7F"), R"("ab\DEL")"},
        {bs("say \"hi\"\\"), R"("say \"hi\"\\")"},
        {bs("\n\t\r\a\b\f\v"), R"("\n\t\r\a\b\f\v")"},
        {ByteString{0, 1, 27, 31}, R"("\NUL\SOH\ESC\US")"},
        {ByteString{0x80, '1'}, R"("\128\&1")"}, // digits after a numeric escape are separated
        {ByteString{0xFF, 'x'}, R"("\255x")"},
        {ByteString{14, 'H'}, R"("\SO\&H")"},   // "\SOH" would read as one character
        {ByteString{14, 'I'}, R"("\SOI")"},
        {bs("~ "), R"("~ ")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BS::show(c.in), c.shown);
        std::string viaClass;
        // The narrowing loses nothing because every expected rendering is plain ASCII.
        for (char32_t ch : qz::show(c.in)) viaClass.push_back(static_cast<char>(ch));
        EXPECT_EQ(viaClass, c.shown);
    }
}

TEST(Strict, CreateWritesOnceWithoutCopying) {
    // Keeps the address each callback was given to fill. Comparing it with data() afterwards shows
    // whether the bytes stayed in place or were moved.
    Word8* seen = nullptr;
    ByteString a = BS::unsafeCreate(4, [&](Word8* p) {
        seen = p;
        std::memcpy(p, "wxyz", 4);
    });
    EXPECT_EQ(a.view(), "wxyz");
    EXPECT_EQ(a.data(), seen);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % 16, 0u);

    // The callback returns how many of the 100 bytes it used, here 1, and that becomes the length.
    ByteString b = BS::createUptoN(100, [&](Word8* p) {
        seen = p;
        p[0] = 'q';
        return 1;
    });
    EXPECT_EQ(b.view(), "q");
    EXPECT_EQ(b.data(), seen); // kept in place
    ByteString c = BS::createAndTrim(100, [&](Word8* p) {
        seen = p;
        p[0] = 'q';
        return 1;
    });
    EXPECT_EQ(c.view(), "q");
    EXPECT_NE(c.data(), seen); // copied out of the mostly unused buffer
    // With size 0 the callback must not run at all.
    EXPECT_TRUE(BS::create(0, [](Word8*) { FAIL() << "nothing to fill"; }).empty());
}

TEST(Strict, ForeignMemoryIsFinalisedOnceAfterTheLastView) {
    // The byte string points straight at this array instead of copying it, so the array must
    // outlive every view; static storage ensures that.
    static const Word8 mem[] = {'f', 'o', 'r', 'e', 'i', 'g', 'n'};
    int finalised = 0;
    {
        // Declared outside the inner block so that it outlives `f` and is then the only view left
        // on the memory.
        ByteString slice;
        {
            ByteString f = BS::unsafeFromForeign(mem, sizeof mem, [&] { ++finalised; });
            EXPECT_EQ(f.data(), mem);
            slice = BS::drop(3, f);
        }
        // `f` is gone, but the slice still holds the buffer, so the finaliser must not have run
        // yet.
        EXPECT_EQ(finalised, 0);
        EXPECT_EQ(slice.view(), "eign");
    }
    EXPECT_EQ(finalised, 1);
    int none = 0;
    // A zero length still takes over the finaliser, which must have run by the end of this
    // statement even though there are no bytes to view.
    EXPECT_TRUE(BS::unsafeFromForeign(mem, 0, [&] { ++none; }).empty());
    EXPECT_EQ(none, 1);
    EXPECT_EQ(BS::unsafeFromForeign(mem, 2).view(), "fo"); // no finaliser at all
}

TEST(Strict, ShortByteStringsCopyInBothDirections) {
    namespace SBS = qz::Data::ByteString::Short;
    ByteString big = bs("0123456789");
    // Converts a slice rather than a whole string, so the offset has to be honoured: the copy
    // starts at '2', not '0'.
    SBS::ShortByteString s = SBS::toShort(BS::drop(2, big));
    EXPECT_EQ(s.view(), "23456789");
    // The slice began at big.data() + 2, so this is the address a shared buffer would have had.
    EXPECT_NE(s.data(), big.data() + 2);
    ByteString back = SBS::fromShort(s);
    EXPECT_EQ(back.view(), "23456789");
    EXPECT_NE(back.data(), s.data());
    EXPECT_EQ(SBS::length(s), 8);
    EXPECT_TRUE(SBS::null(SBS::empty()));
    EXPECT_EQ(SBS::index(s, 0), '2');
    EXPECT_EQ(SBS::indexMaybe(s, 8), std::nullopt);
    // The wording matches the strict index, but the prefix names the short module.
    EXPECT_EQ(errorOf([&] { SBS::index(s, 8); }), "Data.ByteString.Short.index: index too large: 8, length = 8");
    EXPECT_EQ(errorOf([&] { SBS::index(s, -2); }), "Data.ByteString.Short.index: negative index: -2");
    EXPECT_LT((SBS::ShortByteString{0x7F}), (SBS::ShortByteString{0x80}));
    EXPECT_EQ(SBS::pack({1, 2}), (SBS::ShortByteString{1, 2}));
    EXPECT_EQ(SBS::show(SBS::ShortByteString{'a', 0x7F}), R"("a\DEL")");
}

}  // namespace strict_test_cpp
