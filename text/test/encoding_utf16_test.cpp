/*
 * Checks the UTF-16 and UTF-32 decoders and encoders in both byte orders, along with the step-wise
 * streams that do the same work. Decoding takes two routes: whole calls that return a Text, with a
 * Recorder counting handler calls, and streams that are stepped by hand or collected into a Text.
 * Both routes have to give equal bytes. An error gives up one byte and not a whole unit, so what
 * follows is read at a shifted alignment, and many expected values depend on this. The remaining
 * tests cover the ASCII and UTF-8 streams, the shared error step and the collector of byte
 * streams.
 */
#include "Data/Text/Encoding.hpp"
#include "Data/Text/Internal/Encoding/Fusion.hpp"
#include "Data/Text/Internal/Encoding/Fusion/Common.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "encoding_test_util.hpp"

#include <gtest/gtest.h>

namespace encoding_utf16_test_cpp {

using namespace enctest;
using namespace qz::Data::Text::Encoding;
namespace F = qz::Data::Text::Internal::Encoding::Fusion;
namespace FC = qz::Data::Text::Internal::Encoding::Fusion::Common;
namespace TF = qz::Data::Text::Internal::Fusion;

namespace {

using Decoder = Text (*)(const Err::DecodeHandler&, const BS&);

// Ties a decoder to the error description expected from it, so that one loop can run the cases of
// all four encodings.
struct Family {
    const char* name;
    Decoder decode;
    // Compared word for word with what the handler receives, and used again to build the
    // exceptions expected from the strict functions.
    const char32_t* desc;
};
const Family u16le{"UTF-16LE", decodeUtf16LEWith,
                   U"Data.Text.Internal.Encoding.Fusion.streamUtf16LE: Invalid UTF-16LE stream"};
const Family u16be{"UTF-16BE", decodeUtf16BEWith,
                   U"Data.Text.Internal.Encoding.Fusion.streamUtf16BE: Invalid UTF-16BE stream"};
const Family u32le{"UTF-32LE", decodeUtf32LEWith,
                   U"Data.Text.Internal.Encoding.Fusion.streamUtf32LE: Invalid UTF-32LE stream"};
const Family u32be{"UTF-32BE", decodeUtf32BEWith,
                   U"Data.Text.Internal.Encoding.Fusion.streamUtf32BE: Invalid UTF-32BE stream"};

// The text of a stream collected by the text core, and the handler calls made.
template <class Str>
std::vector<Word8> collect(Str s) {
    // A surrogate yielded by the stream turns into the bytes of U+FFFD here, when the characters
    // are stored as text. The stream is taken by value, so a caller's named stream is copied and
    // can still be stepped.
    return bytesOf(TF::unstream(std::move(s)));
}

} // namespace

// UTF-16LE 00 D8 41 00 shows the error rule: 0xD800 has no low surrogate after it, so index 0 is
// an error; index 1 reads D8 41 as U+41D8; index 3 has a single byte left and is the second error.
TEST(EncodingUtf16, Decoding) {
    struct Case {
        const Family* f;
        BS in;
        // The text expected when the handler answers U+FFFD. Rows containing a NUL give an
        // explicit length, because a plain literal would end at the NUL.
        std::u32string lenient;
        // One call per byte given up, not per bad unit. UTF-32LE 00 00 11 00 is the single value
        // 0x110000, yet it costs four calls, the last three for having fewer than four bytes left.
        int calls;
    } cases[] = {
        {&u16le, bs({}), U"", 0},
        {&u16le, bs({0x41, 0x00}), U"A", 0},
        {&u16le, bs({0x3D, 0xD8, 0x00, 0xDE}), U"\U0001F600", 0},
        {&u16be, bs({0xD8, 0x3D, 0xDE, 0x00}), U"\U0001F600", 0},
        {&u16be, bs({0xD8, 0x00, 0xDC, 0x00}), U"\U00010000", 0},
        {&u16le, bs({0xFF, 0xFE}), U"\ufeff", 0},
        {&u16le, bs({0x41, 0x00, 0x42}), U"A\ufffd", 1},
        // After an error decoding resumes at the next byte, so what follows is read at the
        // shifted alignment: a high surrogate at the end costs a call per byte,
        {&u16le, bs({0x00, 0xD8}), U"\ufffd\ufffd", 2},
        {&u16be, bs({0xD8, 0x00}), U"\ufffd\ufffd", 2},
        // and the bytes after a broken unit may form other units.
        {&u16le, bs({0x00, 0xD8, 0x41, 0x00}), U"\ufffd\u41d8\ufffd", 2},
        {&u16le, bs({0x00, 0xDC, 0x41, 0x00}), U"\ufffd\u41dc\ufffd", 2},
        {&u16be, bs({0xDC, 0x00, 0x00, 0x41}), std::u32string(U"\ufffd\0\ufffd", 3), 2},
        {&u16le, bs({0x00, 0xD8, 0x41, 0x00, 0x42, 0x00}), U"\ufffd\u41d8\u4200\ufffd", 2},
        {&u16le, bs({0x00, 0xD8, 0x00, 0xD8, 0x00, 0xDC}), U"\ufffd\u00d8\u00d8\ufffd", 2},
        {&u16le, bs({0x00, 0xD8, 0x41}), U"\ufffd\u41d8", 1},
        {&u32le, bs({0xFF, 0xFF, 0x10, 0x00}), U"\U0010FFFF", 0},
        {&u32be, bs({0x00, 0x10, 0xFF, 0xFF}), U"\U0010FFFF", 0},
        {&u32le, bs({0x00, 0x00, 0x11, 0x00}), U"\ufffd\ufffd\ufffd\ufffd", 4},
        {&u32be, bs({0x00, 0x00, 0xD8, 0x00}), U"\ufffd\ufffd\ufffd\ufffd", 4},
        {&u32be, bs({0x00, 0x00, 0x00, 0x41, 0x41}), U"A\ufffd", 1},
        {&u32le, bs({0x41, 0x00, 0x00}), U"\ufffd\ufffd\ufffd", 3},
        {&u32be, bs({0x01, 0x02}), U"\ufffd\ufffd", 2},
        {&u32be, bs({0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x42}), std::u32string(U"\ufffd\ufffd\0\ufffd\ufffd", 5), 4},
        {&u32le, bs({0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00}), U"\ufffd\ufffd\u1100\ufffd", 3},
    };
    for (const Case& c : cases) {
        // A new Recorder for each case starts the count at zero. Its handler holds the Recorder's
        // address, so r has to outlive the decode call.
        Recorder r;
        Text t = c.f->decode(r.handler(), c.in);
        EXPECT_EQ(bytesOf(t), u8(c.lenient)) << c.f->name << testing::PrintToString(bytesOf(c.in));
        EXPECT_EQ(Int(r.calls.size()), c.calls) << c.f->name << testing::PrintToString(bytesOf(c.in));
        for (auto& call : r.calls) {
            EXPECT_EQ(call.first, String(c.f->desc));
            EXPECT_EQ(call.second, std::nullopt);
        }
        // An empty answer drops the position instead of filling it. U+FFFD takes three bytes of
        // UTF-8, so a row with errors must come out shorter than it did with replacements.
        Recorder q;
        q.answer = std::nullopt;
        if (c.calls > 0) {
            EXPECT_LT(c.f->decode(q.handler(), c.in).length, t.length);
        }
    }
    EXPECT_EQ(bytesOf(decodeUtf16LEWith(Err::ignore, bs({0x41, 0x00, 0x42}))), u8(U"A"));
    // Every byte position invalid.
    EXPECT_EQ(decodeUtf16LEWith(Err::ignore, bs({0x00, 0xDC, 0xDC, 0xDC})).length, 0);
    // Index 0 reads 0x00111111 and index 1 reads 0x11111111, both above 0x10FFFF; the last three
    // positions are too short. All five bytes are dropped.
    EXPECT_EQ(decodeUtf32BEWith(Err::ignore, bs({0x00, 0x11, 0x11, 0x11, 0x11})).length, 0);
    // A replacement that is a surrogate is stored as U+FFFD: no text holds a surrogate.
    EXPECT_EQ(bytesOf(decodeUtf16LEWith(Err::replace(Char(0xD800)), bs({0x00, 0xDC}))), u8(U"\ufffd\ufffd"));
    EXPECT_EQ(bytesOf(decodeUtf32LEWith(Err::replace(Char(0xDFFF)), bs({0x00}))), u8(U"\ufffd"));
    // Replacements longer than what they stand for, one per byte, still fit.
    std::vector<Word8> lone(100, 0xDC);
    // The first 99 positions read 0xDCDC, a low surrogate with no high one before it, and the last
    // has one byte left. That is 100 errors of four bytes each, so 100 input bytes grow to 400.
    EXPECT_EQ(decodeUtf16LEWith(Err::replace(Char(0x1F600)), bsOf(lone)).length, 400);
    std::vector<Word8> high(100, 0xFF);
    // 0xFFFFFFFF is out of range at the first 97 positions and the last three are too short, which
    // again makes 100 replacements of four bytes.
    EXPECT_EQ(decodeUtf32BEWith(Err::replace(Char(0x1F600)), bsOf(high)).length, 400);
    EXPECT_EQ(thrown([] { decodeUtf16LE(bs({0x00, 0xDC})); }),
              UnicodeException(Err::DecodeError{u16le.desc, std::nullopt}));
    EXPECT_EQ(thrown([] { decodeUtf32BE(bs({0x00})); }), UnicodeException(Err::DecodeError{u32be.desc, std::nullopt}));
    EXPECT_EQ(decodeUtf16BE(bs({})).length, 0);
    EXPECT_EQ(bytesOf(decodeUtf32LE(bs({0x41, 0, 0, 0}))), u8(U"A"));
}

TEST(EncodingUtf16, StreamsResumeAtTheNextByte) {
    // The states the stream goes through, and whether each step yields, skips or ends.
    auto trace = [](auto s) {
        // The state is the byte index of the next read, so each pair shows how far a step moved.
        // The loop ends at Done, which adds no pair; a stream whose steps stopped advancing would
        // hang the test.
        std::vector<std::pair<char, Int>> v;
        Int i = s.s0;
        for (;;) {
            auto r = s.next(i);
            if (r.isDone()) break;
            i = r.state();
            v.emplace_back(r.isYield() ? 'Y' : 'S', i);
        }
        return v;
    };
    using T = std::vector<std::pair<char, Int>>;
    // Index 2 holds 0xD800 followed by 0x0041, so it is skipped by one byte. Index 3 then reads D8
    // 41 as U+41D8, and the odd byte at index 5 is skipped before the end.
    EXPECT_EQ(trace(F::streamUtf16LE(Err::ignore, bs({0x41, 0, 0, 0xD8, 0x41, 0}))),
              (T{{'Y', 2}, {'S', 3}, {'Y', 5}, {'S', 6}}));
    EXPECT_EQ(trace(F::streamUtf16BE(Err::ignore, bs({0xDC, 0x00, 0x00, 0x41}))), (T{{'S', 1}, {'Y', 3}, {'S', 4}}));
    EXPECT_EQ(trace(F::streamUtf16LE(Err::ignore, bs({0x3D, 0xD8, 0x00, 0xDE, 0x00}))), (T{{'Y', 4}, {'S', 5}}));
    // The values read at indexes 0, 1 and 2 are 0x110000, 0x41001100 and 0x410011, all out of
    // range. Index 3 reads 00 41 00 00 as U+4100, which is valid and ends the input.
    EXPECT_EQ(trace(F::streamUtf32LE(Err::ignore, bs({0, 0, 0x11, 0, 0x41, 0, 0}))),
              (T{{'S', 1}, {'S', 2}, {'S', 3}, {'Y', 7}}));
    EXPECT_EQ(trace(F::streamUtf32BE(Err::ignore, bs({0x01, 0x02}))), (T{{'S', 1}, {'S', 2}}));
    // One handler call per position, with Nothing, the description naming the stream.
    Recorder r;
    auto s = F::streamUtf32BE(r.handler(), bs({0x00, 0x00, 0xD8, 0x00}));
    EXPECT_EQ(collect(s), u8(U"\ufffd\ufffd\ufffd\ufffd"));
    ASSERT_EQ(r.calls.size(), 4u);
    for (auto& call : r.calls) EXPECT_EQ(call, std::make_pair(String(u32be.desc), std::optional<Word8>()));
}

TEST(EncodingUtf16, LongInputReadAtShiftedAlignment) {
    // Past the size where the first array is counted exactly: after the broken unit every
    // unit is read one byte on, where each takes three bytes of UTF-8 instead of one.
    const int n = 10000;
    std::vector<Word8> in = {0x00, 0xDC};
    for (int i = 0; i < n; ++i) {
        in.push_back(0x41);
        in.push_back(0x00);
    }
    // The input has 20002 bytes. Index 0 is an error, index 1 reads DC 41 as U+41DC, and the 19999
    // bytes from index 3 on make 9999 units of 0x4100 plus one odd byte, the second error. The
    // output is 10002 characters of three bytes, longer than the input.
    std::u32string want = U"\ufffd\u41dc" + std::u32string(n - 1, Char(0x4100)) + U"\ufffd";
    Recorder r;
    EXPECT_EQ(bytesOf(decodeUtf16LEWith(r.handler(), bsOf(in))), u8(want));
    EXPECT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(collect(F::streamUtf16LE(Err::lenientDecode, bsOf(in))), u8(want));
}

TEST(EncodingUtf16, StreamsAgreeWithFrontEnds) {
    // Each input goes through all four encodings, so bytes that are well formed in one are errors
    // in another. The first mixes a lone surrogate, a pair and an odd byte; the second has a
    // UTF-32 value above 0x10FFFF.
    std::vector<BS> inputs = {bs({0x41, 0x00, 0x00, 0xD8, 0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x42}),
                              bs({0x00, 0x00, 0x11, 0x00, 0x41, 0x00, 0x00, 0x00, 0x01}), bs({})};
    for (const BS& in : inputs) {
        EXPECT_EQ(collect(F::streamUtf16LE(Err::lenientDecode, in)), bytesOf(decodeUtf16LEWith(Err::lenientDecode, in)));
        EXPECT_EQ(collect(F::streamUtf16BE(Err::lenientDecode, in)), bytesOf(decodeUtf16BEWith(Err::lenientDecode, in)));
        EXPECT_EQ(collect(F::streamUtf32LE(Err::lenientDecode, in)), bytesOf(decodeUtf32LEWith(Err::lenientDecode, in)));
        EXPECT_EQ(collect(F::streamUtf32BE(Err::lenientDecode, in)), bytesOf(decodeUtf32BEWith(Err::lenientDecode, in)));
    }
    // The upper number of the hint is the count of whole units, rounded down: five bytes give 5 /
    // 2 = 2 for UTF-16 and 5 / 4 = 1 for UTF-32.
    auto s = F::streamUtf16LE(Err::lenientDecode, bs({1, 2, 3, 4, 5}));
    EXPECT_EQ(s.size, TF::Size::Size(TF::Size::Between{0, 2}));
    EXPECT_EQ(F::streamUtf32BE(Err::lenientDecode, bs({1, 2, 3, 4, 5})).size, TF::Size::Size(TF::Size::Between{0, 1}));
}

TEST(EncodingUtf16, StrictByteStreams) {
    // streamASCII takes no handler and does not reject high bytes: 0xFF comes out as the character
    // with that value.
    EXPECT_EQ(collect(F::streamASCII(bs({0x41, 0xFF}))), u8(U"A\u00ff"));
    struct Case {
        BS in;
        std::u32string out;
    } cases[] = {
        {bs({0xC3, 0xA9}), U"\u00e9"},
        {bs({0xE2, 0x82, 0xAC}), U"\u20ac"},
        {bs({0xF0, 0x9F, 0x98, 0x80}), U"\U0001F600"},
        {bs({0xEF, 0xBF, 0xBF}), U"\uffff"},
        {bs({0xF4, 0x8F, 0xBF, 0xBF}), U"\U0010FFFF"},
        {bs({0xC0, 0xAF}), U"\ufffd\ufffd"},
        {bs({0xE0, 0x80, 0x80}), U"\ufffd\ufffd\ufffd"},
        {bs({0xED, 0xA0, 0x80}), U"\ufffd\ufffd\ufffd"},
        {bs({0xF4, 0x90, 0x80, 0x80}), U"\ufffd\ufffd\ufffd\ufffd"},
        {bs({0xF5}), U"\ufffd"},
        {bs({0xE2, 0x82}), U"\ufffd\ufffd"},
        {bs({0xE2, 0x41}), U"\ufffdA"},
    };
    // Errors in UTF-8 also cost one byte each. ED A0 80 would spell the surrogate U+D800, so its
    // lead is refused and the two continuation bytes then fail on their own. In E2 41 the lead
    // alone is given up, and the A survives.
    for (const Case& c : cases)
        EXPECT_EQ(collect(F::streamUtf8(Err::lenientDecode, c.in)), u8(c.out)) << testing::PrintToString(bytesOf(c.in));
    // The throwing handler throws in the step of the bad position, after the good ones.
    auto s = F::streamUtf8(Err::strictDecode, bs({0x61, 0xFF}));
    // Stepping by hand shows when the handler runs: building the stream and yielding the first
    // character do not throw, although a bad byte follows.
    auto r1 = s.next(s.s0);
    ASSERT_TRUE(r1.isYield());
    EXPECT_EQ(r1.elem(), U'a');
    EXPECT_EQ(thrown([&] { s.next(r1.state()); }),
              UnicodeException(Err::DecodeError{U"Data.Text.Internal.Encoding.Fusion.streamUtf8: Invalid UTF-8 stream",
                                                Word8(0xFF)}));
    // A surrogate answer is yielded by the stream as it is; the text collector makes it U+FFFD.
    auto sur = F::streamUtf8(Err::replace(Char(0xD800)), bs({0xFF}));
    EXPECT_EQ(sur.next(sur.s0).elem(), Char(0xD800));
    EXPECT_EQ(collect(F::streamUtf8(Err::replace(Char(0xD800)), bs({0xFF}))), u8(U"\ufffd"));
}

// The error step by function and encoding name, for any state type.
TEST(EncodingUtf16, DecodeErrorByName) {
    std::vector<std::pair<String, std::optional<Word8>>> calls;
    // The handler captures this by reference and reads it at each call, so assigning it later
    // turns the same handler from dropping to replacing.
    std::optional<Char> answer;
    Err::DecodeHandler h = [&](const String& d, std::optional<Word8> b) {
        calls.emplace_back(d, b);
        return answer;
    };
    // An empty answer gives a Skip and a character gives a Yield; both carry the state that was
    // passed in. The states here are an Int and a string, so the step must not depend on the state
    // being an index.
    auto skip = F::decodeError(U"streamUtf8", U"UTF-8", h, Word8(0xFF), Int(9));
    ASSERT_TRUE(skip.isSkip());
    EXPECT_EQ(skip.state(), 9);
    answer = Char(0xD800);
    auto yield = F::decodeError(U"mine", U"X-1", h, std::nullopt, std::string("on"));
    ASSERT_TRUE(yield.isYield());
    EXPECT_EQ(yield.elem(), Char(0xD800)); // as the handler gave it
    EXPECT_EQ(yield.state(), "on");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, U"Data.Text.Internal.Encoding.Fusion.streamUtf8: Invalid UTF-8 stream");
    EXPECT_EQ(calls[0].second, Word8(0xFF));
    EXPECT_EQ(calls[1].first, U"Data.Text.Internal.Encoding.Fusion.mine: Invalid X-1 stream");
    EXPECT_EQ(calls[1].second, std::nullopt);
    EXPECT_EQ(thrown([] { F::decodeError(U"streamUtf32BE", U"UTF-32BE", Err::strictDecode, Word8(7), 0); }),
              UnicodeException(Err::DecodeError{u32be.desc, Word8(7)}));
}

TEST(EncodingUtf16, ByteUnstream) {
    namespace FT = qz::Data::Text::Internal::Fusion::Types;
    // Yields the bytes 0 to n - 1 with whatever hint it is given, so the hint can disagree with
    // the real length.
    auto counting = [](Int n, TF::Size::Size hint) {
        return FT::makeStream<Word8>(
            [n](Int i) -> FT::Step<Int, Word8> {
                if (i >= n) return FT::Done;
                return FT::Yield(Word8(i), i + 1);
            },
            Int(0), hint);
    };
    EXPECT_EQ(F::unstream(counting(9, TF::Size::Unknown{})).size(), 9u);
    EXPECT_EQ(F::unstream(counting(3, TF::Size::Between{0, 3})).size(), 3u);
    EXPECT_EQ(F::unstream(counting(0, TF::Size::Between{0, 0})).size(), 0u);
    // A hint of 0 that still yields grows instead of writing past its buffer.
    BS b = F::unstream(counting(5, TF::Size::Between{0, 0}));
    EXPECT_EQ(bytesOf(b), (std::vector<Word8>{0, 1, 2, 3, 4}));
}

TEST(EncodingUtf16, Encoding) {
    // Above U+FFFF, UTF-16 needs a pair: 0x1F600 - 0x10000 = 0xF600, whose top ten bits 0x3D give
    // 0xD83D and whose low ten bits 0x200 give 0xDE00. UTF-32 stores the value itself in four
    // bytes.
    struct Case {
        std::u32string t;
        std::vector<Word8> le16, be16, le32, be32;
    } cases[] = {
        {U"", {}, {}, {}, {}},
        {U"A", {0x41, 0}, {0, 0x41}, {0x41, 0, 0, 0}, {0, 0, 0, 0x41}},
        {U"\U0001F600", {0x3D, 0xD8, 0x00, 0xDE}, {0xD8, 0x3D, 0xDE, 0x00}, {0x00, 0xF6, 0x01, 0x00}, {0x00, 0x01, 0xF6, 0x00}},
        {U"\uffff", {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF, 0, 0}, {0, 0, 0xFF, 0xFF}},
        {U"\U00010000", {0x00, 0xD8, 0x00, 0xDC}, {0xD8, 0x00, 0xDC, 0x00}, {0, 0, 1, 0}, {0, 1, 0, 0}},
        {U"\U0010FFFF", {0xFF, 0xDB, 0xFF, 0xDF}, {0xDB, 0xFF, 0xDF, 0xFF}, {0xFF, 0xFF, 0x10, 0}, {0, 0x10, 0xFF, 0xFF}},
        {U"\u00e9\u20ac", {0xE9, 0, 0xAC, 0x20}, {0, 0xE9, 0x20, 0xAC}, {0xE9, 0, 0, 0, 0xAC, 0x20, 0, 0}, {0, 0, 0, 0xE9, 0, 0, 0x20, 0xAC}},
    };
    for (const Case& c : cases) {
        Text t(c.t);
        EXPECT_EQ(bytesOf(encodeUtf16LE(t)), c.le16);
        EXPECT_EQ(bytesOf(encodeUtf16BE(t)), c.be16);
        EXPECT_EQ(bytesOf(encodeUtf32LE(t)), c.le32);
        EXPECT_EQ(bytesOf(encodeUtf32BE(t)), c.be32);
        // The re-streaming functions give the same bytes.
        EXPECT_EQ(bytesOf(F::unstream(FC::restreamUtf16LE(TF::stream(t)))), c.le16);
        EXPECT_EQ(bytesOf(F::unstream(FC::restreamUtf16BE(TF::stream(t)))), c.be16);
        EXPECT_EQ(bytesOf(F::unstream(FC::restreamUtf32LE(TF::stream(t)))), c.le32);
        EXPECT_EQ(bytesOf(F::unstream(FC::restreamUtf32BE(TF::stream(t)))), c.be32);
        // Decoding gives the text back.
        EXPECT_EQ(bytesOf(decodeUtf16LE(encodeUtf16LE(t))), bytesOf(t));
        EXPECT_EQ(bytesOf(decodeUtf16BE(encodeUtf16BE(t))), bytesOf(t));
        EXPECT_EQ(bytesOf(decodeUtf32LE(encodeUtf32LE(t))), bytesOf(t));
        EXPECT_EQ(bytesOf(decodeUtf32BE(encodeUtf32BE(t))), bytesOf(t));
    }
    // The hint is a starting size and not a limit: eight characters take 32 bytes in UTF-32, more
    // than the 16 expected here, so the collector has to be able to grow.
    auto hint = FC::restreamUtf32LE(TF::stream(Text(std::u32string(U"abcdefgh")))).size;
    EXPECT_EQ(hint, TF::Size::Size(TF::Size::Between{4, 16}));
    EXPECT_EQ(encodeUtf32LE(Text(std::u32string(U"abc"))).size(), 12u);
    EXPECT_EQ(encodeUtf16LE(Text(std::u32string(U"abc"))).size(), 6u);
}

}  // namespace encoding_utf16_test_cpp
