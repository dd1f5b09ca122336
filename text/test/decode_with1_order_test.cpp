// The one-shot decoder with a handler: the order in which the bytes of a character cut off by
// the end reach the handler, and the exact size of the array behind every result.
#include "Data/Text/Encoding.hpp"
#include "Data/Text/Foreign.hpp"
#include "Data/Text/Internal/Encoding.hpp"
#include "encoding_test_util.hpp"

#include <gtest/gtest.h>

#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace decode_with1_order_test_cpp {

using namespace enctest;
namespace E = qz::Data::Text::Internal::Encoding;
namespace Enc = qz::Data::Text::Encoding;

namespace {
const String D = U"d";

// The bytes the C library set aside for the array behind t: the 32-byte header and the
// bytes, rounded up by the array's block classes (32 bytes) and the C library's own slack.
std::size_t blockBytes(const Text& t) {
#if defined(__GLIBC__)
    return malloc_usable_size(const_cast<Word8*>(t.array.data()) - 32);
#else
    return 0;
#endif
}
} // namespace

// Every offending byte in input order, the bytes of a character cut off by the end first byte
// first; strictDecode therefore names the first of them.
TEST(DecodeWith1Order, CutCharacterFirstByteFirst) {
    struct Case {
        BS in;
        std::vector<std::optional<Word8>> calls;
        String strictShown;
    } cases[] = {
        {bs({0x61, 0xE2, 0x82}), justs({0xE2, 0x82}), U"Cannot decode byte '\\xe2': d"},
        {bs({0xE2, 0x82}), justs({0xE2, 0x82}), U"Cannot decode byte '\\xe2': d"},
        {bs({0xF0, 0x9F, 0x98}), justs({0xF0, 0x9F, 0x98}), U"Cannot decode byte '\\xf0': d"},
        {bs({0xFF, 0xE2, 0x82}), justs({0xFF, 0xE2, 0x82}), U"Cannot decode byte '\\xff': d"},
        {bs({0x80, 0x61, 0xC3}), justs({0x80, 0xC3}), U"Cannot decode byte '\\x80': d"},
        // Past the first error, after a run long enough for the block paths.
        {bsOf([] {
             std::vector<Word8> v(200, 0x61);
             v[3] = 0xFF;
             v.push_back(0xF0), v.push_back(0x9F), v.push_back(0x98);
             return v;
         }()),
         justs({0xFF, 0xF0, 0x9F, 0x98}), U"Cannot decode byte '\\xff': d"},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.answer = Char(0x3F);
        Text t = E::decodeUtf8With1(r.handler(), D, c.in);
        EXPECT_EQ(r.bytes(), c.calls) << testing::PrintToString(bytesOf(c.in));
        // The replacements stand in byte order whatever the order of the calls.
        std::vector<Word8> want;
        std::size_t k = 0;
        for (Word8 b : bytesOf(c.in)) {
            if (k < c.calls.size() && b == *c.calls[k] && (b >= 0x80)) {
                want.push_back(0x3F);
                ++k;
            } else {
                want.push_back(b);
            }
        }
        EXPECT_EQ(bytesOf(t), want);
        EXPECT_EQ(Err::show(thrown([&] { E::decodeUtf8With1(Err::strictDecode, D, c.in); })), c.strictShown);
    }
}

// The front-end decoders keep their own order: the bytes of a character cut off by the end go
// to the handler last byte first, so decodeUtf8' and peekCStringLen name the last of them.
TEST(DecodeWith1Order, FrontEndsNameTheLastCutByte) {
    Recorder r;
    Enc::decodeUtf8With(r.handler(), bs({0xFF, 0xE2, 0x82}));
    EXPECT_EQ(r.bytes(), justs({0xFF, 0x82, 0xE2}));
    const String msg = U"Cannot decode byte '\\x82': Data.Text.Encoding: Invalid UTF-8 stream";
    EXPECT_EQ(Err::show(Enc::decodeUtf8_(bs({0x61, 0xE2, 0x82})).left()), msg);
    EXPECT_EQ(Err::show(thrown([] { Enc::decodeUtf8(bs({0x61, 0xE2, 0x82})); })), msg);
    const char raw[] = "a\xE2\x82";
    EXPECT_EQ(Err::show(thrown([&] { qz::Data::Text::Foreign::peekCStringLen(raw, 3); })), msg);
}

// The result of decoding invalid input lives in one array of exactly its length: no block
// sized for the input and trimmed afterwards.
TEST(DecodeWith1Order, ResultArrayHasExactlyTheDecodedLength) {
    std::vector<Word8> alternating(1000);
    for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = (i & 1) ? 0xFF : 0x61;
    std::vector<Word8> longTail(5000, 0x62);
    longTail[0] = 0xFF;
    longTail.push_back(0xE2);
    std::vector<Word8> mostlyBad(3000, 0xFF);
    mostlyBad[1500] = 0x61;
    std::vector<Word8> mixed;
    while (mixed.size() < 2000) {
        auto b = u8(U"d\u00e9j\u00e0 \u20ac\U0001F600 ");
        mixed.insert(mixed.end(), b.begin(), b.end());
        mixed.push_back(0x80);
    }
    const std::vector<Word8>* inputs[] = {&alternating, &longTail, &mostlyBad, &mixed};
    Err::DecodeHandler euro = [](const String&, std::optional<Word8>) -> std::optional<Char> { return Char(0x20AC); };
    struct H {
        const char* name;
        Err::DecodeHandler h;
        Int width; // bytes written per offending byte
    } handlers[] = {{"ignore", Err::ignore, 0}, {"lenientDecode", Err::lenientDecode, 3}, {"euro", euro, 3},
                    {"replace a", Err::replace(U'a'), 1}};
    for (const std::vector<Word8>* in : inputs) {
        Recorder count;
        count.answer = std::nullopt;
        const Int kept = E::decodeUtf8With1(count.handler(), D, bsOf(*in)).length;
        const Int bad = Int(count.calls.size());
        for (const H& h : handlers) {
            Text t = E::decodeUtf8With1(h.h, D, bsOf(*in));
            EXPECT_EQ(t.offset, 0) << h.name;
            EXPECT_EQ(t.length, kept + h.width * bad) << h.name;
            EXPECT_EQ(t.array.size(), t.length) << h.name << " of " << in->size();
#if defined(__GLIBC__)
            EXPECT_LE(blockBytes(t), std::size_t(32 + t.length + 32 + 64)) << h.name << " of " << in->size();
#endif
        }
    }
    // The example: 500 bytes decoded from 1000.
    Text t = E::decodeUtf8With1(Err::ignore, D, bsOf(alternating));
    EXPECT_EQ(bytesOf(t), std::vector<Word8>(500, 0x61));
    // Only replacements: no prefix to copy.
    Text r = E::decodeUtf8With1(Err::lenientDecode, D, bs({0xFF, 0xFE}));
    EXPECT_EQ(bytesOf(r), (std::vector<Word8>{0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(r.array.size(), 6);
    // Nothing left gives the shared empty text.
    EXPECT_TRUE(E::decodeUtf8With1(Err::ignore, D, bs({0xFF, 0xE2, 0x82})).array.sameArray(qz::Data::Text::Internal::empty().array));
}

// Up to the very end of the result's array: with bad bytes packed to the end of inputs of every
// length over a few hundred bytes, each handler gives what the resumable step gives, and the
// array is exactly the result. Replacements of every width, and the bytes of a character cut
// off by the end, fill the array's last bytes.
TEST(DecodeWith1Order, BadBytesUpToTheEndOfTheArray) {
    Err::DecodeHandler own = [](const String&, std::optional<Word8> b) -> std::optional<Char> {
        return *b % 3 == 0 ? std::nullopt : std::optional<Char>(*b % 3 == 1 ? Char(0x1F600) : Char(0xE9));
    };
    const Err::DecodeHandler handlers[] = {Err::lenientDecode,    Err::ignore,        Err::replace(U'?'),
                                           Err::replace(U'\u00e9'), Err::replace(U'\u20ac'), Err::replace(Char(0x1F600)),
                                           own};
    std::vector<Word8> pairs;
    while (pairs.size() < 420) {
        auto b = u8(U"na\u00efve d\u00e9j\u00e0 ");
        pairs.insert(pairs.end(), b.begin(), b.end());
    }
    for (std::size_t len = 1; len <= 400; ++len) {
        for (int tail = 0; tail < 3; ++tail) {
            std::vector<Word8> in(pairs.begin(), pairs.begin() + std::ptrdiff_t(len));
            // Every fifth byte bad from the middle on, then a clean end, a bad last byte, or a
            // cut character.
            for (std::size_t i = len / 2; i < len; i += 5) in[i] = 0xFF;
            if (tail == 1) in.back() = 0x80;
            if (tail == 2) in.push_back(0xE2), in.push_back(0x82);
            for (const Err::DecodeHandler& h : handlers) {
                Text t = E::decodeUtf8With1(h, D, bsOf(in));
                auto [b, u, st] = E::decodeUtf8With2(h, D, E::startUtf8State, bsOf(in));
                const std::vector<Word8> want = bytesOf(E::strictBuilderToText(
                    qz::Data::Text::Internal::StrictBuilder::append(b, E::skipIncomplete(h, D, st))));
                ASSERT_EQ(bytesOf(t), want) << len << " " << tail;
                ASSERT_EQ(t.array.size(), t.length) << len << " " << tail;
            }
        }
    }
    // One bad byte at the end of a megabyte: the prefix and the replacement, nothing more.
    std::vector<Word8> big(1 << 20, 0x61);
    big.back() = 0xFF;
    Text t = E::decodeUtf8With1(Err::lenientDecode, D, bsOf(big));
    ASSERT_EQ(t.length, Int(big.size()) + 2);
    EXPECT_EQ(t.array.size(), t.length);
    EXPECT_EQ(std::memcmp(t.array.data(), big.data(), big.size() - 1), 0);
    EXPECT_EQ(std::memcmp(t.array.data() + big.size() - 1, "\xEF\xBF\xBD", 3), 0);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
namespace {
// The bytes the C library has handed out and not taken back, large blocks included.
std::ptrdiff_t heapInUse() {
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<std::ptrdiff_t>(mi.uordblks + mi.hblkhd);
}
} // namespace

// Invalid input: the handler answers every bad byte before the result's array is made, so
// while it is asked the decoder holds none of the output (a buffer of it would be tens of
// kilobytes here), only the answers so far, a few bytes each. (The heap is measured at the
// first and the last call alone: on a heap that many tests have used, a measure is slow.)
TEST(DecodeWith1Order, NoOutputIsHeldWhileTheHandlerIsAsked) {
    std::vector<Word8> sparse(100000, 0x61);
    for (std::size_t i = 50; i < sparse.size(); i += 100) sparse[i] = 0xFF;
    std::vector<Word8> dense(100000, 0x62);
    for (std::size_t i = 7; i < dense.size(); i += 8) dense[i] = 0xFE;
    std::vector<Word8> cut(100000, 0x63);
    cut[10] = 0xFF;
    cut.push_back(0xF0), cut.push_back(0x9F);
    const struct {
        const std::vector<Word8>* in;
        std::size_t calls;
    } cases[] = {{&sparse, 1000}, {&dense, 12500}, {&cut, 3}};
    for (const auto& c : cases) {
        const BS b = bsOf(*c.in);
        std::size_t calls = 0;
        std::ptrdiff_t before = 0, atFirst = -1, atLast = -1;
        Err::DecodeHandler h = [&](const String&, std::optional<Word8>) -> std::optional<Char> {
            if (calls == 0) atFirst = heapInUse() - before;
            if (calls + 1 == c.calls) atLast = heapInUse() - before;
            ++calls;
            return Char(0x20AC);
        };
        before = heapInUse();
        Text t = E::decodeUtf8With1(h, D, b);
        ASSERT_EQ(calls, c.calls);
        EXPECT_EQ(t.length, Int(c.in->size() + 2 * calls));
        EXPECT_EQ(t.array.size(), t.length);
        EXPECT_LE(atFirst, std::ptrdiff_t(17 * 1024)) << "first call, input of " << c.in->size();
        EXPECT_LE(atLast, std::ptrdiff_t(8 * (calls - 1) + 17 * 1024)) << "last call, input of " << c.in->size();
    }
}
#endif

} // namespace decode_with1_order_test_cpp
