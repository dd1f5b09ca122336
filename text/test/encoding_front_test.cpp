#include "Data/ByteString/Builder.hpp"
#include "Data/Text/Encoding.hpp"
#include "encoding_test_util.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace encoding_front_test_cpp {

using namespace enctest;
using namespace qz::Data::Text::Encoding;
namespace BP = qz::Data::ByteString::Builder::Prim;

namespace {
const String MSG = U"Data.Text.Encoding: Invalid UTF-8 stream";
UnicodeException decErr(std::optional<Word8> b) { return UnicodeException(Err::DecodeError{MSG, b}); }
} // namespace

TEST(EncodingUtf8Front, OneShot) {
    EXPECT_EQ(invalidUtf8Msg(), MSG);
    EXPECT_EQ(decodeUtf8(bs({})).length, 0);
    EXPECT_TRUE(decodeUtf8_(bs({})).isRight());
    EXPECT_EQ(bytesOf(decodeUtf8(bsOf(u8(U"h\u00e9llo \u20ac")))), u8(U"h\u00e9llo \u20ac"));
    auto e = decodeUtf8_(bs({0x61, 0xFF}));
    ASSERT_TRUE(e.isLeft());
    EXPECT_EQ(e.left(), decErr(Word8(0xFF)));
    EXPECT_EQ(decodeUtf8_(bs({0x61, 0xE2, 0x82})).left(), decErr(Word8(0x82)));
    EXPECT_EQ(bytesOf(decodeUtf8Lenient(bs({0xE2, 0x82}))), u8(U"\ufffd\ufffd"));
    EXPECT_EQ(thrown([] { decodeUtf8(bs({0x61, 0xFF})); }), decErr(Word8(0xFF)));
    EXPECT_EQ(bytesOf(decodeUtf8With(Err::ignore, bs({0x61, 0xFF, 0x62}))), u8(U"ab"));
    // decodeUtf8' turns only the Unicode exception into a value.
    Err::DecodeHandler other = [](const String&, std::optional<Word8>) -> std::optional<Char> { throw qz::ErrorCall("x"); };
    EXPECT_THROW(decodeUtf8With(other, bs({0xFF})), qz::ErrorCall);
}

TEST(EncodingUtf8Front, OneShotAtEveryLengthAndStart) {
    // Valid text is checked and copied in one pass, by vector blocks from wherever the bytes
    // start: every length up to a few blocks, from 8 starts, arrives whole, and one bad byte
    // after it is found where it is, by every entry point.
    std::vector<Word8> src;
    for (int i = 0; src.size() < 400; ++i) {
        const auto piece = u8(i % 4 == 0 ? U"ascii words " : i % 4 == 1 ? U"été " : i % 4 == 2 ? U"€中" : U"😀!");
        src.insert(src.end(), piece.begin(), piece.end());
    }
    const BS whole = bsOf(src);
    namespace BSM = qz::Data::ByteString;
    for (Int start = 0; start < 8; ++start)
        for (Int n = 0; start + n <= 320; ++n) {
            // Only whole characters: move the ends off continuation bytes.
            const auto cont = [&](Int i) { return i < static_cast<Int>(src.size()) && (src[i] & 0xC0) == 0x80; };
            if (cont(start) || cont(start + n)) continue;
            const BS piece = BSM::take(n, BSM::drop(start, whole));
            const std::vector<Word8> want(src.begin() + start, src.begin() + start + n);
            ASSERT_EQ(bytesOf(decodeUtf8(piece)), want) << start << " " << n;
            ASSERT_EQ(bytesOf(decodeUtf8Lenient(piece)), want) << start << " " << n;
            ASSERT_EQ(bytesOf(decodeUtf8With(Err::strictDecode, piece)), want) << start << " " << n;
            std::vector<Word8> bad = want;
            bad.push_back(0xFF);
            bad.push_back(0x61);
            EXPECT_EQ(decodeUtf8_(bsOf(bad)).left(), decErr(Word8(0xFF))) << start << " " << n;
            std::vector<Word8> lenient = want;
            const auto tail = u8(U"�a");
            lenient.insert(lenient.end(), tail.begin(), tail.end());
            ASSERT_EQ(bytesOf(decodeUtf8Lenient(bsOf(bad))), lenient) << start << " " << n;
        }
}

TEST(EncodingUtf8Front, Streaming) {
    Decoding d = streamDecodeUtf8(bs({0xE2, 0x82}));
    EXPECT_EQ(d.text.length, 0);
    EXPECT_EQ(bytesOf(d.undecoded), (std::vector<Word8>{0xE2, 0x82}));
    Decoding d2 = d(bs({0xAC}));
    EXPECT_EQ(bytesOf(d2.text), u8(U"\u20ac"));
    EXPECT_TRUE(d2.undecoded.empty());
    // A continuation can be applied again, independently.
    EXPECT_EQ(thrown([&] { d(bs({0x41})); }), decErr(Word8(0x82)));
    EXPECT_EQ(bytesOf(d(bs({0xAC, 0x61})).text), u8(U"\u20aca"));

    Decoding a = streamDecodeUtf8(bs({0x61, 0xF0}));
    EXPECT_EQ(bytesOf(a.text), u8(U"a"));
    EXPECT_EQ(bytesOf(a.undecoded), (std::vector<Word8>{0xF0}));
    Decoding a2 = a(bs({}));
    EXPECT_EQ(a2.text.length, 0);
    EXPECT_EQ(bytesOf(a2.undecoded), (std::vector<Word8>{0xF0}));
    // The end of the input: an open character goes to the handler.
    EXPECT_EQ(thrown([&] { a2.finish(); }), decErr(Word8(0xF0)));
    EXPECT_EQ(d2.finish().length, 0);
    EXPECT_EQ(bytesOf(streamDecodeUtf8With(Err::lenientDecode, bs({0x61, 0xE2, 0x82})).finish()), u8(U"\ufffd\ufffd"));

    Decoding l = streamDecodeUtf8With(Err::lenientDecode, bs({0xE2}));
    EXPECT_EQ(bytesOf(l(bs({0x41})).text), u8(U"\ufffdA"));

    // The rendering.
    Decoding s = streamDecodeUtf8(bs({0x61, 0x62, 0xE2}));
    EXPECT_EQ(qz::show(s), U"Some \"ab\" \"\\226\" _");
    String p11;
    showsPrec(11, s, p11);
    EXPECT_EQ(p11, U"(Some \"ab\" \"\\226\" _)");
    String p10;
    showsPrec(10, s, p10);
    EXPECT_EQ(p10, U"Some \"ab\" \"\\226\" _");
}

// Behind a run of ASCII, which the vector kernels take in wide steps, decoding goes on exactly
// as it would from the start of the bytes that follow: every run length from none to several
// blocks, before the same characters, bad bytes and cut sequences, by the strict and lenient
// decoders.
TEST(EncodingUtf8Front, DecodingBehindAnAsciiRunAgreesWithDecodingWhatFollows) {
    const std::vector<std::vector<Word8>> tails = {
        {},
        u8(U"\u00e9"),
        u8(U"\u20ac\u4e2d tail"),
        u8(U"\U0001F600"),
        {0xFF},
        {0xFF, 0x61, 0x62},
        {0xE2, 0x82},             // cut by the end
        {0xE2, 0x82, 0x61},       // cut by an ASCII byte
        {0xC0, 0x80},             // overlong
        {0xED, 0xA0, 0x80},       // surrogate
        {0xF4, 0x90, 0x80, 0x80}, // above U+10FFFF
        {0x80, 0x80},             // continuation bytes alone
    };
    for (const auto& tail : tails)
        for (std::size_t run = 0; run <= 300; ++run) {
            std::vector<Word8> in;
            for (std::size_t i = 0; i < run; ++i) in.push_back(Word8(0x21 + (i * 5) % 0x5E));
            const std::vector<Word8> ascii = in;
            in.insert(in.end(), tail.begin(), tail.end());
            std::vector<Word8> want = ascii;
            const auto lenientTail = bytesOf(decodeUtf8Lenient(bsOf(tail)));
            want.insert(want.end(), lenientTail.begin(), lenientTail.end());
            ASSERT_EQ(bytesOf(decodeUtf8Lenient(bsOf(in))), want) << run << " " << tail.size();
            const auto strictTail = decodeUtf8_(bsOf(tail));
            const auto strict = decodeUtf8_(bsOf(in));
            ASSERT_EQ(strict.isRight(), strictTail.isRight()) << run << " " << tail.size();
            if (strict.isRight()) ASSERT_EQ(bytesOf(strict.right()), want) << run;
            else ASSERT_EQ(strict.left(), strictTail.left()) << run << " " << tail.size();
        }
}

// Feeding the input in pieces cut anywhere gives the whole input's text.
TEST(EncodingUtf8Front, StreamingPiecesAgree) {
    std::vector<Word8> in = u8(U"x\u00e9\u20ac\U0001F600y");
    in.push_back(0xFF);
    in.push_back(0x41);
    std::vector<Word8> whole = bytesOf(decodeUtf8Lenient(bsOf(in)));
    for (std::size_t cut = 0; cut <= in.size(); ++cut) {
        Decoding d = streamDecodeUtf8With(Err::lenientDecode, bsOf(std::vector<Word8>(in.begin(), in.begin() + cut)));
        Decoding e = d(bsOf(std::vector<Word8>(in.begin() + cut, in.end())));
        std::vector<Word8> got = bytesOf(d.text);
        std::vector<Word8> rest = bytesOf(e.text);
        got.insert(got.end(), rest.begin(), rest.end());
        EXPECT_EQ(got, whole) << cut;
    }
}

namespace {
std::string errorText(const BS& b) {
    try {
        decodeASCII(b);
    } catch (const qz::ErrorCall& e) {
        return e.message();
    }
    return "no error";
}
} // namespace

TEST(EncodingAsciiLatin1, Ascii) {
    EXPECT_EQ(errorText(bs({0x61, 0x62, 0xC3, 0xA9})), "decodeASCII: detected non-ASCII codepoint 195 at position 2");
    EXPECT_EQ(errorText(bs({0x80})), "decodeASCII: detected non-ASCII codepoint 128 at position 0");
    EXPECT_EQ(bytesOf(decodeASCII(bs({0x61, 0x62}))), u8(U"ab"));
    EXPECT_EQ(decodeASCII(bs({})).length, 0);
    EXPECT_EQ(decodeASCII_(bs({0x61, 0x62, 0xC3, 0xA9})), std::nullopt);
    EXPECT_EQ(decodeASCII_(bs({}))->length, 0);
    EXPECT_EQ(bytesOf(*decodeASCII_(bs({0x61, 0x62}))), u8(U"ab"));
    // A long input exercises the vector scan on both sides of the first high byte.
    std::vector<Word8> longIn(100, 0x41);
    longIn[77] = 0xFE;
    EXPECT_EQ(errorText(bsOf(longIn)), "decodeASCII: detected non-ASCII codepoint 254 at position 77");

    BS in = bs({0x61, 0xC3, 0x62});
    auto [p, s] = decodeASCIIPrefix(in);
    EXPECT_EQ(bytesOf(p), u8(U"a"));
    EXPECT_EQ(s.data(), in.data() + 1); // a slice, not a copy
    EXPECT_EQ(bytesOf(s), (std::vector<Word8>{0xC3, 0x62}));
    BS c3 = bs({0xC3});
    auto [p2, s2] = decodeASCIIPrefix(c3);
    EXPECT_EQ(p2.length, 0);
    EXPECT_EQ(s2.data(), c3.data());
    auto [p3, s3] = decodeASCIIPrefix(bs({0x61, 0x62}));
    EXPECT_EQ(bytesOf(p3), u8(U"ab"));
    EXPECT_TRUE(s3.empty());
}

TEST(EncodingAsciiLatin1, Latin1) {
    Text t = decodeLatin1(bs({0x41, 0xFF, 0x42}));
    EXPECT_EQ(bytesOf(t), (std::vector<Word8>{0x41, 0xC3, 0xBF, 0x42}));
    EXPECT_EQ(bytesOf(decodeLatin1(bs({0xE9}))), (std::vector<Word8>{0xC3, 0xA9}));
    EXPECT_EQ(bytesOf(decodeLatin1(bs({0x80}))), (std::vector<Word8>{0xC2, 0x80}));
    EXPECT_EQ(decodeLatin1(bs({})).length, 0);
    // Every byte value, in long runs on both sides of the scanner's block size.
    std::vector<Word8> all;
    std::u32string chars;
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < 256; ++b) {
            all.push_back(Word8(b));
            chars.push_back(Char(b));
        }
    EXPECT_EQ(bytesOf(decodeLatin1(bsOf(all))), u8(chars));
}

TEST(EncodingUtf8Encode, ByteStrings) {
    EXPECT_TRUE(encodeUtf8(Text()).empty());
    Text slice = textcore::sliceOf(u8(U"h\u00e9!"), 5);
    EXPECT_EQ(bytesOf(encodeUtf8(slice)), u8(U"h\u00e9!"));
}

namespace {
namespace BI = qz::Data::ByteString::Builder::Internal;

// Runs a step into successive buffers of the given sizes; returns the bytes written into each
// and the minimum sizes asked for, until the final step runs.
struct StepRun {
    std::vector<std::vector<Word8>> chunks;
    std::vector<Int> asked;
    Int leftInLast = -1;
};
StepRun runIn(BI::BuildStep step, std::vector<Int> sizes) {
    StepRun out;
    for (Int n : sizes) {
        std::vector<Word8> buf(static_cast<std::size_t>(n) + 1, 0xEE);
        Word8* start = buf.data();
        Word8* end = start + n;
        BI::BuildSignal sig = step(BI::BufferRange{start, end});
        EXPECT_LE(sig.op, end);
        out.chunks.emplace_back(start, sig.op);
        EXPECT_EQ(buf[static_cast<std::size_t>(n)], 0xEE); // nothing past the range
        if (sig.tag == BI::BuildSignal::Tag::Done) {
            out.leftInLast = end - sig.op;
            return out;
        }
        out.asked.push_back(sig.minSize);
        step = sig.next;
    }
    return out;
}
} // namespace

TEST(EncodingUtf8Encode, CopyStep) {
    Text t(std::string_view("0123456789"));
    BI::BuildStep k = BI::finalBuildStep;
    StepRun r = runIn([t, k](BI::BufferRange range) { return textCopyStep(t, k, range); }, {0, 4, 4, 4});
    ASSERT_EQ(r.chunks.size(), 4u);
    EXPECT_TRUE(r.chunks[0].empty());
    EXPECT_EQ(r.chunks[1], textcore::bytesOf("0123"));
    EXPECT_EQ(r.chunks[2], textcore::bytesOf("4567"));
    EXPECT_EQ(r.chunks[3], textcore::bytesOf("89"));
    EXPECT_EQ(r.asked, (std::vector<Int>{1, 1, 1}));
    EXPECT_EQ(r.leftInLast, 2);

    // A text that fills the range exactly goes in one step.
    StepRun exact = runIn(BI::runBuilder(encodeUtf8Builder(t)), {10});
    EXPECT_EQ(exact.chunks, (std::vector<std::vector<Word8>>{textcore::bytesOf("0123456789")}));
    EXPECT_EQ(exact.leftInLast, 0);
    StepRun split = runIn(BI::runBuilder(encodeUtf8Builder(t)), {3, 100});
    EXPECT_EQ(split.chunks[0], textcore::bytesOf("012"));
    EXPECT_EQ(split.chunks[1], textcore::bytesOf("3456789"));
    // Through the byte string builder's own driver.
    auto lbs = qz::Data::ByteString::Builder::toLazyByteString(encodeUtf8Builder(Text(std::u32string(U"\u00e9t\u00e9"))));
    EXPECT_EQ(qz::Data::ByteString::Lazy::unpack(lbs), u8(U"\u00e9t\u00e9"));
}

TEST(EncodingUtf8Encode, Escaped) {
    // ASCII bytes go through the writer (here: each doubled); others are copied unchanged.
    BP::BoundedPrim<Word8> twice = BP::boundedPrim<Word8>(2, [](const Word8& b, Word8* p) {
        p[0] = b;
        p[1] = b;
        return p + 2;
    });
    Text t(std::u32string(U"a\u00e9b"));
    StepRun r = runIn(BI::runBuilder(encodeUtf8BuilderEscaped(twice, t)), {100});
    EXPECT_EQ(r.chunks[0], (std::vector<Word8>{'a', 'a', 0xC3, 0xA9, 'b', 'b'}));

    // A bound of 1 still reserves 4 bytes per input byte.
    BP::BoundedPrim<Word8> same = BP::boundedPrim<Word8>(1, [](const Word8& b, Word8* p) {
        *p = b;
        return p + 1;
    });
    StepRun small = runIn(BI::runBuilder(encodeUtf8BuilderEscaped(same, Text(std::string_view("xyz")))), {3, 4, 4, 4});
    EXPECT_TRUE(small.chunks[0].empty());
    EXPECT_EQ(small.asked[0], 4);
    EXPECT_EQ(small.chunks[1], textcore::bytesOf("x"));
    EXPECT_EQ(small.chunks[2], textcore::bytesOf("y"));
    EXPECT_EQ(small.chunks[3], textcore::bytesOf("z"));
    EXPECT_EQ(small.asked, (std::vector<Int>{4, 4, 4}));
    StepRun seven = runIn(BI::runBuilder(encodeUtf8BuilderEscaped(same, Text(std::string_view("xyz")))), {7});
    EXPECT_EQ(seven.chunks[0], textcore::bytesOf("xyz"));

    // The empty text runs the continuation at once with the range unchanged.
    StepRun empty = runIn(BI::runBuilder(encodeUtf8BuilderEscaped(same, Text())), {5});
    EXPECT_EQ(empty.leftInLast, 5);
}

}  // namespace encoding_front_test_cpp
