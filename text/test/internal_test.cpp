/*
 * Checks how strict text is represented, as an array with an offset and a length, and the
 * low-level helpers beneath it: packing, decoding, appending, checked multiplication, UTF-8
 * writing, byte search and the byte string bridge. Besides the characters, the cases compare
 * offsets, lengths and array identity, because sharing storage and allocating exact sizes are part
 * of the expected behaviour. Many inputs are slices at a nonzero offset, so code that ignored the
 * offset would read padding. The append overflow cases use texts that claim lengths their arrays
 * do not have, which works only while the size check comes before any access to the bytes. The
 * tests share no mutable state and can run in any order.
 */
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/ArrayUtils.hpp"
#include "Data/Text/Internal/ByteStringCompat.hpp"
#include "Data/Text/Internal/Unsafe.hpp"
#include "Data/Text/Internal/Unsafe/Char.hpp"
#include "text_core_helpers.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <set>

namespace internal_test_cpp {

using namespace textcore;
namespace I = qz::Data::Text::Internal;
using qz::Char;
using qz::Int32;
using qz::Int64;
using qz::List;

namespace {

// True only for the representation that empty() returns. A zero-length slice of another array
// equals it by value but fails here, which is what lets the tests see whether an array was
// dropped.
bool isShared(const Text& t) { return t.array.sameArray(I::empty().array) && t.offset == 0 && t.length == 0; }

using qz_test::errorOf;

} // namespace

TEST(TextInternal, EmptyIsOneSharedValue) {
    EXPECT_TRUE(I::empty().array.sameArray(A::empty()));
    EXPECT_TRUE(isShared(Text()));
    A::ByteArray a = arrayOf(bytesOf("hello"));
    // Offset 5 is the end of "hello", a valid place for a zero-length slice. The result drops the
    // array and the offset and becomes the shared empty value.
    EXPECT_TRUE(isShared(I::text(a, 5, 0)));
    EXPECT_TRUE(isShared(I::textP(a, 2, 0)));
    // With a nonzero length the text points into the given array without copying: offset 1 and
    // length 3 select "ell".
    Text t = I::text(a, 1, 3);
    EXPECT_TRUE(t.array.sameArray(a));
    EXPECT_EQ(t.offset, 1);
    EXPECT_EQ(t.view(), "ell");
}

TEST(TextInternal, SafeReplacesSurrogatesOnly) {
    struct Case {
        Char in, out;
    };
    // The first cases are the ends of the surrogate range and its direct neighbours. Values above
    // 0x10FFFF are replaced too: 0x20D800 has the low 16 bits of a surrogate, and 0xFFFFFFFF would
    // pass an upper limit compared as a signed number.
    for (Case c : {Case{0xD800, 0xFFFD}, Case{0xDBFF, 0xFFFD}, Case{0xDC00, 0xFFFD}, Case{0xDFFF, 0xFFFD},
                   Case{0xD7FF, 0xD7FF}, Case{0xE000, 0xE000}, Case{0x10FFFF, 0x10FFFF}, Case{0, 0},
                   Case{0xFFFD, 0xFFFD}, Case{0x110000, 0xFFFD}, Case{0x20D800, 0xFFFD}, Case{0xFFFFFFFF, 0xFFFD}}) {
        EXPECT_EQ(I::safe(c.in), c.out) << std::hex << static_cast<unsigned>(c.in);
    }
}

TEST(TextInternal, PackEncodesAndReplacesSurrogates) {
    EXPECT_TRUE(isShared(I::pack(U"")));
    EXPECT_TRUE(isShared(I::pack(List<Char>())));
    const std::u32string s = U"a\u00e9\u20ac\U0001F600";
    // One character of each encoded length, 1 + 2 + 3 + 4 = 10 bytes.
    const auto expect = bytes({0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80});
    EXPECT_EQ(bytesOf(I::pack(s)), expect);
    // The string and the list are packed through separate overloads, which must produce the same
    // bytes, replacements included.
    EXPECT_EQ(bytesOf(I::pack(List<Char>::fromVector({s.begin(), s.end()}))), expect);
    const std::u32string bad = {0xD800, U'x', 0xDFFF, 0x110000};
    const auto fffd = bytes({0xEF, 0xBF, 0xBD, 'x', 0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD});
    EXPECT_EQ(bytesOf(I::pack(bad)), fffd);
    EXPECT_EQ(bytesOf(I::pack(List<Char>::fromVector({bad.begin(), bad.end()}))), fffd);
    EXPECT_EQ(bytesOf(Text(bad)), fffd);
}

TEST(TextInternal, PackOfAListEndsWithAnArrayOfExactlyTheBytes) {
    // 17 four-byte characters outgrow the first 64 bytes; the array is shrunk to 68.
    std::vector<Char> cs(17, Char(0x1F600));
    Text t = I::pack(List<Char>::fromVector(cs));
    EXPECT_EQ(t.length, 68);
    EXPECT_EQ(t.offset, 0);
    EXPECT_EQ(t.array.size(), 68);
    // Every fourth byte must be the lead byte of a new character, so none was lost or shifted when
    // the buffer grew.
    for (Int i = 0; i < 68; i += 4) EXPECT_EQ(t.bytes()[i], 0xF0);
    // A long list: growth by doubling keeps every character.
    std::vector<Char> many;
    // Characters of 1, 2 and 3 bytes take turns, 9999 bytes in all, so the space left when the
    // buffer fills is not always a whole number of characters.
    for (int i = 0; i < 5000; ++i) many.push_back(Char(i % 3 == 0 ? 'a' : i % 3 == 1 ? 0xE9 : 0x4E2D));
    Text u = I::pack(List<Char>::fromVector(many));
    EXPECT_EQ(bytesOf(u), bytesOf(I::pack(std::u32string(many.begin(), many.end()))));
    // The spare room from growing must be cut off at the end, leaving the array as long as the
    // text.
    EXPECT_EQ(u.array.size(), u.length);
}

TEST(TextInternal, FromUtf8ReplacesEachOffendingByte) {
    struct Case {
        std::vector<Word8> in;
        std::u32string out;
    };
    // Each byte that cannot be decoded gives its own U+FFFD, and decoding resumes at the very next
    // byte. For E2 82 41 the lead byte fails, then 82 fails because it cannot start a character,
    // then 'A' is read. Overlong forms (C0 AF, E0 80 80), the encoded surrogate ED A0 80 and F4 90
    // 80 80, which would be 0x110000, are refused in the same way.
    const Case cases[] = {
        {bytes({0xC0, 0xAF}), U"\uFFFD\uFFFD"},
        {bytes({0xE0, 0x80, 0x80}), U"\uFFFD\uFFFD\uFFFD"},
        {bytes({0xED, 0xA0, 0x80}), U"\uFFFD\uFFFD\uFFFD"},
        {bytes({0xF4, 0x90, 0x80, 0x80}), U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {bytes({0xF5}), U"\uFFFD"},
        {bytes({0xE2, 0x82}), U"\uFFFD\uFFFD"},
        {bytes({0xE2, 0x41}), U"\uFFFDA"},
        {bytes({0xE2, 0x82, 0x41}), U"\uFFFD\uFFFDA"},
        {bytes({'a', 0xE2, 0x82, 0xAC, 0xFF, 'b'}), U"a\u20AC\uFFFDb"},
        {bytes({0xF0, 0x9F, 0x98, 0x80}), U"\U0001F600"},
        {bytes({}), U""},
    };
    for (const Case& c : cases) {
        std::string in(c.in.begin(), c.in.end());
        Text t(in);
        EXPECT_EQ(t.view(), utf8(c.out)) << in;
    }
    EXPECT_TRUE(isShared(Text(std::string_view())));
}

TEST(TextInternal, AppendCopiesOnceAndSharesEmptyOperands) {
    Text a = sliceOf(bytesOf("ab"), 3);
    Text b = sliceOf(bytesOf("cde"), 1);
    // When one operand is empty the other is returned with its own array and offset, so nothing is
    // copied.
    Text ab = I::append(a, I::empty());
    EXPECT_TRUE(ab.array.sameArray(a.array));
    EXPECT_EQ(ab.offset, 3);
    EXPECT_EQ(ab.length, 2);
    Text eb = I::append(I::empty(), b);
    EXPECT_TRUE(eb.array.sameArray(b.array));
    EXPECT_EQ(eb.offset, 1);
    Text r = I::append(a, b);
    EXPECT_EQ(r.view(), "abcde");
    EXPECT_EQ(r.offset, 0);
    // The new array has room for exactly 2 + 3 bytes; neither slice's padding is copied.
    EXPECT_EQ(r.array.size(), 5);
    EXPECT_TRUE(isShared(I::append(I::empty(), I::empty())));
}

TEST(TextInternal, AppendOverflowIsReported) {
    // Lengths that could never be allocated: the check fires before any allocation.
    Text huge(A::empty(), 0, std::numeric_limits<Int>::max() - 1);
    // The sum is one past the largest Int. A length of 1 would still fit, so 2 is the smallest
    // that must be refused.
    Text two(A::empty(), 0, 2);
    EXPECT_EQ(errorOf([&] { I::append(huge, two); }), "Data.Text.append: size overflow");
}

TEST(TextInternal, SizeErrorsCarryTheCallersStack) {
    Text huge(A::empty(), 0, std::numeric_limits<Int>::max() - 1);
    Text two(A::empty(), 0, 2);
    struct Case {
        const char* function;
        std::function<void()> call;
        int line;
    };
    // Each entry must stay on one source line: __LINE__ records the line the call is expected to
    // report, and breaking an entry over two lines would make the comparison below fail.
    const Case cases[] = {
        {"append", [&] { I::append(huge, two); }, __LINE__},
        {"mul64", [] { I::mul64(Int64(1) << 32, Int64(1) << 32); }, __LINE__},
        {"mul64", [] { I::mul64(std::numeric_limits<Int64>::min(), 2); }, __LINE__},
        {"mul64_", [] { I::mul64_(Int64(1) << 40, Int64(1) << 30); }, __LINE__},
        {"mul", [] { I::mul(Int64(0xFFFFFFFF), Int64(0xFFFFFFFF)); }, __LINE__},
        {"mul32", [] { I::mul32(65536, 32768); }, __LINE__},
    };
    // Gathers the source line of each `error` frame, to show that the multiplication cases fail at
    // different checks.
    std::set<int> checkSites;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const qz::ErrorCall& e) {
            auto frames = e.callStack().getCallStack();
            // The multiplications' checks each put `error` at their own place on top.
            if (c.function != std::string("append")) {
                ASSERT_EQ(frames.size(), 2u);
                EXPECT_EQ(frames[0].first, "error");
                // A search with rfind from position 0 can match only at the start, so this tests
                // for a prefix.
                EXPECT_EQ(qz::prettySrcLoc(frames[0].second).rfind("src/Data/Text/Internal.cpp:", 0), 0u);
                EXPECT_NE(qz::prettySrcLoc(frames[0].second).find(" in text:Data.Text.Internal"), std::string::npos);
                checkSites.insert(frames[0].second.srcLocStartLine);
                // With the `error` frame removed, the multiplications and append leave the same
                // thing to check: one frame naming the function and the line of its call.
                frames.erase(frames.begin());
            }
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].first, c.function);
            EXPECT_EQ(frames[0].second.srcLocStartLine, c.line);
            EXPECT_NE(frames[0].second.srcLocFile.find("internal_test.cpp"), std::string::npos);
        }
    }
    // The five multiplications differ in where they go too far. For 2^40 * 2^30 only one factor
    // has a high half, and its cross product of 2^38 is too large for the upper word; for
    // 0xFFFFFFFF squared both high halves are zero and only the full product passes 2^63 - 1.
    EXPECT_EQ(checkSites.size(), 5u); // both high halves, the middle sum, the final product, the smallest value, mul32
}

TEST(TextInternal, ShowTextRendersTheSlice) {
    EXPECT_EQ(I::showText(I::pack(U"ab")), U"Text [97,98] 0 2");
    // Only the slice's bytes are listed, but the offset is the real one, so the 4 padding bytes
    // show up as a number and not as content.
    EXPECT_EQ(I::showText(sliceOf(bytes({0xC3, 0xA9}), 4)), U"Text [195,169] 4 2");
    EXPECT_EQ(I::showText(I::empty()), U"Text [] 0 0");
}

TEST(TextInternal, FirstfMapsTheFirstComponent) {
    std::optional<std::pair<int, std::string>> m{{20, "x"}};
    auto r = I::firstf([](int x) { return x + 1; }, m);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 21);
    EXPECT_EQ(r->second, "x");
    std::optional<std::pair<int, std::string>> none;
    // An absent pair stays absent, and the function has no value to be applied to.
    EXPECT_FALSE(I::firstf([](int x) { return x + 1; }, none));
}

TEST(TextInternal, Mul64Results) {
    constexpr Int64 minI = std::numeric_limits<Int64>::min();
    constexpr Int64 maxI = std::numeric_limits<Int64>::max();
    struct Case {
        Int64 a, b, r;
    };
    // 3037000499 is the largest number whose square fits in 64 signed bits; the overflow test uses
    // the next one. The smallest Int64 is accepted as a factor only beside zero.
    for (Case c : {Case{Int64(1) << 31, Int64(1) << 31, Int64(1) << 62}, Case{-3, 4, -12}, Case{3, -4, -12},
                   Case{-3, -4, 12}, Case{0, maxI, 0}, Case{minI, 0, 0}, Case{0, minI, 0}, Case{maxI, 1, maxI},
                   Case{-maxI, 1, -maxI}, Case{Int64(0xFFFFFFFF), 2, Int64(0x1FFFFFFFE)},
                   Case{Int64(3037000499), Int64(3037000499), Int64(9223372030926249001)}}) {
        EXPECT_EQ(I::mul64(c.a, c.b), c.r) << c.a << " * " << c.b;
        EXPECT_EQ(I::mul(c.a, c.b), c.r);
    }
}

TEST(TextInternal, Mul64Overflows) {
    constexpr Int64 minI = std::numeric_limits<Int64>::min();
    struct Case {
        Int64 a, b;
    };
    // The smallest Int64 overflows with every nonzero factor here, even with 1, because its
    // magnitude of 2^63 is not itself an Int64. The product 2^32 * 2^31 is 2^63 as well, just one
    // past the maximum.
    for (Case c : {Case{Int64(1) << 32, Int64(1) << 32}, Case{Int64(1) << 32, Int64(1) << 31},
                   Case{Int64(0xFFFFFFFF), Int64(0xFFFFFFFF)}, Case{minI, 1}, Case{1, minI}, Case{minI, -1},
                   Case{minI, 2}, Case{2, minI}, Case{minI, minI}, Case{-(Int64(1) << 32), Int64(1) << 32},
                   Case{Int64(3037000500), Int64(3037000500)}, Case{std::numeric_limits<Int64>::max(), -2}}) {
        EXPECT_EQ(errorOf([&] { I::mul64(c.a, c.b); }), "overflow") << c.a << " * " << c.b;
    }
}

TEST(TextInternal, Mul32AndNarrowing) {
    EXPECT_EQ(errorOf([] { I::mul32(65536, 32768); }), "overflow");
    // The 32-bit range is not symmetric: -2^31 fits exactly, while the same product with a
    // positive sign, in the line above, overflows.
    EXPECT_EQ(I::mul32(-65536, 32768), std::numeric_limits<Int32>::min());
    EXPECT_EQ(I::mul32(-46341, 46340), -2147441940);
    EXPECT_EQ(errorOf([] { I::mul32(-65536, -32768); }), "overflow");
    // Narrowing keeps the low 32 bits and raises no error: 0x180000001 becomes 0x80000001, the
    // smallest Int32 plus one.
    EXPECT_EQ(I::int64ToInt32(Int64(0x1'8000'0001)), std::numeric_limits<Int32>::min() + 1);
    EXPECT_EQ(I::int64ToInt32(-1), -1);
}

TEST(TextInternal, UnsafeWriteEncodesEveryLength) {
    struct Case {
        Char c;
        std::vector<Word8> out;
    };
    // The first and last code points of each encoded length, so a limit that is off by one changes
    // the number of bytes.
    const Case cases[] = {
        {0x00, bytes({0x00})},
        {0x7F, bytes({0x7F})},
        {0x80, bytes({0xC2, 0x80})},
        {0x7FF, bytes({0xDF, 0xBF})},
        {0x800, bytes({0xE0, 0xA0, 0x80})},
        {0xFFFF, bytes({0xEF, 0xBF, 0xBF})},
        {0x10000, bytes({0xF0, 0x90, 0x80, 0x80})},
        {0x10FFFF, bytes({0xF4, 0x8F, 0xBF, 0xBF})},
    };
    for (const Case& c : cases) {
        // The write starts at index 1 of 6 filled bytes, so even a four-byte character leaves a
        // filler byte on each side that must survive.
        A::MutableByteArray m = A::newFilled(6, 0xAA);
        Int n = I::Unsafe::Char::unsafeWrite(m, 1, c.c);
        EXPECT_EQ(n, static_cast<Int>(c.out.size()));
        std::vector<Word8> expect = {0xAA};
        expect.insert(expect.end(), c.out.begin(), c.out.end());
        // Restores the filler after the encoded bytes: for 0x80 the expected buffer is AA C2 80 AA
        // AA AA.
        expect.resize(6, 0xAA);
        EXPECT_EQ(std::vector<Word8>(m.data(), m.data() + 6), expect) << std::hex << static_cast<unsigned>(c.c);
    }
    EXPECT_EQ(I::Unsafe::Char::ord(U'\u20AC'), 0x20AC);
    EXPECT_EQ(I::Unsafe::Char::unsafeChr8(0xE9), U'\u00E9');
    // The unchecked conversion keeps a surrogate as it is, unlike safe, which replaces it.
    EXPECT_EQ(I::Unsafe::Char::unsafeChr16(0xD800), Char(0xD800));
    EXPECT_EQ(I::Unsafe::Char::unsafeChr32(0x10FFFF), Char(0x10FFFF));
}

TEST(TextInternal, MemchrCountsFromTheOffset) {
    A::ByteArray a = arrayOf(bytesOf("xxabcabc"));
    // The result is relative to the offset, not to the array: the 'a' at index 2 is reported as 0.
    EXPECT_EQ(I::ArrayUtils::memchr(a, 2, 6, 'a'), 0);
    EXPECT_EQ(I::ArrayUtils::memchr(a, 2, 6, 'c'), 2);
    // Both 'x' bytes lie before the offset, so they must not be found.
    EXPECT_EQ(I::ArrayUtils::memchr(a, 2, 6, 'x'), -1);
    EXPECT_EQ(I::ArrayUtils::memchr(a, 2, 0, 'a'), -1);
    EXPECT_EQ(I::ArrayUtils::memchr(a, 3, 2, 'a'), -1); // "bc": the later 'a' is outside
}

TEST(TextInternal, ByteStringBridge) {
    namespace BS = qz::Data::ByteString;
    namespace C = I::ByteStringCompat;
    BS::ByteString bs(std::string_view("hello world"));
    BS::ByteString mid = bs.unsafeSlice(6, 5);
    // The pointer handed over already stands at the slice's first byte, so callers must not add
    // the offset of 6 again.
    auto [ptr, len] = C::withBS(mid, [](C::ForeignPtr p, Int n) { return std::pair(p, n); });
    EXPECT_EQ(ptr.get(), mid.data());
    EXPECT_EQ(len, 5);
    // A shorter length over the same pointer takes a prefix of the slice, "wor" out of "world".
    BS::ByteString back = C::mkBS(ptr, 3);
    EXPECT_EQ(back.view(), "wor");
    EXPECT_EQ(back.data(), mid.data()); // shares the storage
    EXPECT_EQ(I::Unsafe::unsafeWithForeignPtr(ptr, [](const Word8* p) { return *p; }), 'w');
}

TEST(TextInternal, InterleavedStateActionRunsOnDemandOnce) {
    int runs = 0;
    // The action returns a new value on each run, so a second run would show as 20 in the second
    // force as well as in the counter.
    auto v = I::Unsafe::inlineInterleaveST([&] { return ++runs * 10; });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(v.force(), 10);
    EXPECT_EQ(v.force(), 10);
    EXPECT_EQ(runs, 1);
    // Unlike the deferred action above, this one yields its plain value directly, with no force.
    EXPECT_EQ(I::Unsafe::inlinePerformIO([] { return 7; }), 7);
}

}  // namespace internal_test_cpp
