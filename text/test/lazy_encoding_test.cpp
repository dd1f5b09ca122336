// Lazy decoding and encoding against the strict codecs, chunk structure, laziness and errors.
#include "Data/ByteString/Builder/Internal.hpp"
#include "Data/ByteString/Builder/Prim.hpp"
#include "Data/Text/Encoding.hpp"
#include "Data/Text/Lazy/Encoding.hpp"
#include "encoding_test_util.hpp"
#include "lazy_decoding_model.hpp"
#include "lazy_text_util.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace lazy_encoding_test_cpp {

using namespace enctest;
using lazy_text_test::chunkBytes;
using lazy_text_test::chunks;
using lazy_text_test::chunkSizes;
using lazy_text_test::errorOf;
using lazy_text_test::failing;
using lazy_text_test::RestDemanded;
namespace LE = qz::Data::Text::Lazy::Encoding;
namespace SE = qz::Data::Text::Encoding;
namespace LB = qz::Data::ByteString::Lazy;
namespace BI = qz::Data::ByteString::Builder::Internal;
namespace Prim = qz::Data::ByteString::Builder::Prim;
using LText = qz::Data::Text::Internal::Lazy::Text;
using Bytes = std::vector<Word8>;
namespace M = lazy_decoding_model;

namespace {

// The input cut before each offset in cuts (ascending, inside the input).
LB::ByteString cut(const Bytes& in, const std::vector<std::size_t>& cuts) {
    std::vector<BS> pieces;
    std::size_t from = 0;
    for (std::size_t c : cuts) {
        pieces.push_back(bsOf(Bytes(in.begin() + from, in.begin() + c)));
        from = c;
    }
    pieces.push_back(bsOf(Bytes(in.begin() + from, in.end())));
    return LB::fromChunks(pieces);
}

// Every way of cutting the input into non-empty pieces (2^(n-1) of them).
template <class F>
void everyChunking(const Bytes& in, F&& f) {
    if (in.empty()) {
        f(LB::ByteString(), std::vector<std::size_t>{});
        return;
    }
    const std::size_t seams = in.size() - 1;
    for (std::size_t mask = 0; mask < (std::size_t(1) << seams); ++mask) {
        std::vector<std::size_t> cuts;
        for (std::size_t i = 0; i < seams; ++i)
            if (mask & (std::size_t(1) << i)) cuts.push_back(i + 1);
        f(cut(in, cuts), cuts);
    }
}

std::string bytesText(const Bytes& b) { return std::string(b.begin(), b.end()); }
std::string lazyBytes(const LText& t) { return lazy_text_test::utf8(t); }
std::string strictBytes(const Text& t) { return std::string(t.view()); }
std::vector<std::size_t> byteChunkSizes(const LB::ByteString& l) {
    std::vector<std::size_t> v;
    for (const auto& c : LB::toChunks(l)) v.push_back(c.size());
    return v;
}
std::string allBytes(const LB::ByteString& l) {
    std::string s;
    for (Word8 b : LB::unpack(l)) s.push_back(char(b));
    return s;
}

// The outcome of a decoding: the UTF-8 of the result, or the byte named by the DecodeError it
// raised (the descriptions differ between the strict and lazy decoders: each names its module).
struct Outcome {
    std::string text;
    bool failed = false;
    std::optional<Word8> byte;
    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend void PrintTo(const Outcome& o, std::ostream* os) {
        if (o.failed) *os << "DecodeError " << testing::PrintToString(o.byte);
        else *os << testing::PrintToString(o.text);
    }
};
template <class F>
Outcome outcome(F&& f) {
    try {
        return {f(), false, std::nullopt};
    } catch (const Err::UnicodeException& e) {
        const auto* d = std::get_if<Err::DecodeError>(&e.value());
        return {"", true, d ? d->input : std::nullopt};
    }
}

// A byte source that records how far it has been demanded, and can fail at one chunk.
struct Source {
    std::vector<BS> pieces;
    int throwAt = -1;
    int demanded = 0; // cells evaluated
};
struct SourceFailed : std::runtime_error {
    SourceFailed() : std::runtime_error("source failed") {}
};
LB::ByteString from(const std::shared_ptr<Source>& s, std::size_t i) {
    return LB::ByteString::defer([s, i]() -> LB::ByteString {
        s->demanded = std::max(s->demanded, int(i) + 1);
        if (int(i) == s->throwAt) throw SourceFailed();
        if (i == s->pieces.size()) return LB::ByteString();
        return LB::ByteString::Chunk(s->pieces[i], from(s, i + 1));
    });
}
std::shared_ptr<Source> source(std::vector<Bytes> pieces, int throwAt = -1) {
    auto s = std::make_shared<Source>();
    for (auto& p : pieces) s->pieces.push_back(bsOf(p));
    s->throwAt = throwAt;
    return s;
}

// Decoding handlers to compare under: each answers differently, so that a call made or missed
// in the wrong place shows in the text.
struct NamedHandler {
    const char* name;
    Err::DecodeHandler h;
};
std::vector<NamedHandler> handlers() {
    return {
        {"lenient", Err::lenientDecode},
        {"ignore", Err::ignore},
        {"byte", [](const String&, std::optional<Word8> b) -> std::optional<Char> { return b ? Char(0x100 + *b) : Char('?'); }},
        {"surrogate", Err::replace(Char(0xDC80))},
        {"above U+10FFFF", Err::replace(Char(0x110000))},
        {"strict", Err::strictDecode},
    };
}

const std::vector<Bytes>& utf8Inputs() {
    static const std::vector<Bytes> v = {
        {},
        u8(U"a\u00e9\u20ac\U0001F600"),
        {0xE2, 0x82, 0xAC, 0x41},
        {0xC0, 0x80, 0x41},                   // overlong
        {0xE0, 0x80, 0xAF},                   // overlong three-byte
        {0xED, 0xA0, 0x80, 0x61},             // encoded surrogate
        {0xF4, 0x90, 0x80, 0x80},             // above U+10FFFF
        {0xF0, 0x9F, 0x98},                   // cut at the end
        {0xE2, 0x82},
        {0x61, 0xE2, 0x41, 0xF0, 0x9F, 0x41}, // sequences broken in the middle
        {0xFF, 0xFE, 0x80, 0xBF},
        {0xF0, 0x9F, 0x98, 0x80, 0xC3},
        {0xF0, 0x9F, 0x41, 0xE2, 0x82, 0xC3, 0xA9}, // two pending bytes rejected mid-input
    };
    return v;
}

} // namespace

// UTF-8: the same text as the strict decoder on the whole input, whatever the chunking, and
// the handler asked about the same bytes; a byte chunk gives at most one text chunk, the end at
// most one more. Pending bytes that a later chunk rejects go to the handler last byte first (so
// strictDecode may name another byte of the same broken sequence); their replacements keep
// byte order.
TEST(LazyEncodingUtf8, EveryChunkingAgreesWithStrict) {
    auto sorted = [](std::vector<std::optional<Word8>> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    for (const NamedHandler& nh : handlers())
        for (const Bytes& in : utf8Inputs()) {
            SCOPED_TRACE(std::string(nh.name) + " " + testing::PrintToString(in));
            Outcome want = outcome([&] { return strictBytes(SE::decodeUtf8With(nh.h, bsOf(in))); });
            want.byte.reset();
            Recorder strictCalls;
            SE::decodeUtf8With(strictCalls.handler(), bsOf(in));
            everyChunking(in, [&](const LB::ByteString& lbs, const std::vector<std::size_t>& cuts) {
                SCOPED_TRACE(testing::PrintToString(cuts));
                Outcome got = outcome([&] {
                    LText t = LE::decodeUtf8With(nh.h, lbs);
                    std::string s = lazyBytes(t);
                    EXPECT_LE(chunkSizes(t).size(), cuts.size() + 2);
                    for (Int n : chunkSizes(t)) EXPECT_GT(n, 0);
                    return s;
                });
                got.byte.reset();
                EXPECT_EQ(got, want);
                Recorder lazyCalls;
                lazyBytes(LE::decodeUtf8With(lazyCalls.handler(), lbs));
                EXPECT_EQ(sorted(lazyCalls.bytes()), sorted(strictCalls.bytes()));
            });
        }
    // Unbroken by a seam, a sequence is reported as the strict decoder reports it.
    EXPECT_EQ(outcome([&] { return lazyBytes(LE::decodeUtf8(cut({0x41, 0xF0, 0x9F, 0x41}, {1}))); }).byte, Word8(0xF0));
    EXPECT_EQ(outcome([&] { return lazyBytes(LE::decodeUtf8(cut({0x41, 0xF0, 0x9F, 0x41}, {3}))); }).byte, Word8(0x9F));
}

// Each text chunk is exactly what its byte chunk completes.
TEST(LazyEncodingUtf8, ChunksFollowTheInput) {
    struct Case {
        const char* name;
        std::vector<Bytes> in;
        std::vector<std::string> out;
    } cases[] = {
        {"euro after its lead", {{0xE2}, {0x82, 0xAC}}, {"\xE2\x82\xAC"}},
        {"euro before its last", {{0xE2, 0x82}, {0xAC}}, {"\xE2\x82\xAC"}},
        {"four one-byte chunks", {{0xF0}, {0x9F}, {0x98}, {0x80}}, {"\xF0\x9F\x98\x80"}},
        {"carried into a chunk", {{0x61, 0xC3}, {0xA9, 0x62}, {0x63}}, {"a", "\xC3\xA9" "b", "c"}},
        {"rejected pending byte", {{0xE2}, {0x41}}, {"\xEF\xBF\xBD" "A"}},
        {"pending at the end", {{0x61}, {0xE2, 0x82}}, {"a", "\xEF\xBF\xBD\xEF\xBF\xBD"}},
        {"pending alone", {{0xF0, 0x9F}, {0x98}}, {"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chunkBytes(LE::decodeUtf8With(Err::lenientDecode, from(source(c.in), 0))), c.out);
    }
}

TEST(LazyEncodingUtf8, PendingBytesAtTheEnd) {
    LB::ByteString in = cut({0x41, 0xE2, 0x82}, {1});
    // The last pending byte goes to the handler first; replacements keep byte order.
    Recorder r;
    r.answer = std::nullopt;
    std::vector<Word8> order;
    Err::DecodeHandler h = [&](const String& d, std::optional<Word8> b) -> std::optional<Char> {
        EXPECT_EQ(d, U"Data.Text.Internal.Encoding: Invalid UTF-8 stream");
        order.push_back(*b);
        return Char(0x100 + *b);
    };
    EXPECT_EQ(chunkBytes(LE::decodeUtf8With(h, in)), (std::vector<std::string>{"A", "\xC7\xA2\xC6\x82"}));
    EXPECT_EQ(order, (std::vector<Word8>{0x82, 0xE2}));
    // Dropped: no final chunk.
    EXPECT_EQ(chunkBytes(LE::decodeUtf8With(Err::ignore, in)), (std::vector<std::string>{"A"}));
    // strictDecode names the last pending byte, when the chunk after "A" is demanded.
    LText t = LE::decodeUtf8(in);
    EXPECT_EQ(std::string(t.chunk().view()), "A");
    Err::UnicodeException e = thrown([&] { (void)t.rest(); });
    EXPECT_EQ(Err::show(e), U"Cannot decode byte '\\x82': Data.Text.Internal.Encoding: Invalid UTF-8 stream");
}

// Decoding goes only as far as the output demanded; errors wait for their chunk.
TEST(LazyEncodingUtf8, LazinessAndErrors) {
    auto src = source({{0x61}, {0xC3}, {0xA9}, {0xFF}, {0x62}});
    LText t = LE::decodeUtf8(from(src, 0));
    EXPECT_EQ(src->demanded, 1); // the first chunk is the value
    EXPECT_EQ(std::string(t.chunk().view()), "a");
    const LText& t2 = t.rest();
    EXPECT_EQ(src->demanded, 3); // [C3] gave nothing, [A9] completed it
    EXPECT_EQ(std::string(t2.chunk().view()), "\xC3\xA9");
    Err::UnicodeException e = thrown([&] { (void)t2.rest(); });
    EXPECT_EQ(Err::show(e), U"Cannot decode byte '\\xff': Data.Text.Internal.Encoding: Invalid UTF-8 stream");
    EXPECT_EQ(src->demanded, 4);
    // The error is kept: demanding again raises it again without reading on.
    EXPECT_THROW((void)t2.rest(), Err::UnicodeException);
    EXPECT_EQ(src->demanded, 4);

    // decodeUtf8' walks to the end; it gives back decoding errors only.
    auto bad = LE::decodeUtf8_(from(source({{0x61}, {0x62}, {0xFF}}), 0));
    ASSERT_TRUE(bad.isLeft());
    EXPECT_EQ(bad.left(), Err::UnicodeException(Err::DecodeError{U"Data.Text.Internal.Encoding: Invalid UTF-8 stream",
                                                                 Word8(0xFF)}));
    auto src2 = source({{0x61}, {0x62}, {0x63}});
    auto good = LE::decodeUtf8_(from(src2, 0));
    ASSERT_TRUE(good.isRight());
    EXPECT_EQ(src2->demanded, 4);
    EXPECT_EQ(chunkBytes(good.right()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_THROW(LE::decodeUtf8_(from(source({{0x61}, {0x62}}, 2), 0)), SourceFailed);
    EXPECT_TRUE(LE::decodeUtf8_(LB::ByteString()).right().isEmpty());
    EXPECT_TRUE(LE::decodeUtf8(LB::ByteString()).isEmpty());
}

TEST(LazyEncodingLatin1Ascii, PerChunk) {
    EXPECT_EQ(chunkBytes(LE::decodeLatin1(cut({0x41, 0xE9, 0xFF}, {1}))),
              (std::vector<std::string>{"A", "\xC3\xA9\xC3\xBF"}));
    EXPECT_TRUE(LE::decodeLatin1(LB::ByteString()).isEmpty());
    EXPECT_TRUE(LE::decodeASCII(LB::ByteString()).isEmpty());
    EXPECT_EQ(chunkBytes(LE::decodeASCII(cut({0x41, 0x42, 0x43}, {2}))), (std::vector<std::string>{"AB", "C"}));

    // The position counts from the start of the byte's own chunk; the chunks before
    // the one holding the byte are delivered.
    struct Case {
        std::vector<Bytes> in;
        std::string message;
    } cases[] = {
        {{{0x41, 0x42}, {0x43, 0xC8}}, "decodeASCII: detected non-ASCII codepoint 200 at position 1"},
        {{{0x80}}, "decodeASCII: detected non-ASCII codepoint 128 at position 0"},
        {{{0x41}, {0x42}, {0x43, 0x44, 0xFF, 0x80}}, "decodeASCII: detected non-ASCII codepoint 255 at position 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto src = source(c.in);
        std::string msg = errorOf([&] {
            LText t = LE::decodeASCII(from(src, 0));
            for (const LText* cur = &t; cur->isChunk();) cur = &cur->rest();
        });
        EXPECT_EQ(msg, c.message);
        EXPECT_EQ(src->demanded, int(c.in.size()));
    }
    LText t = LE::decodeASCII(cut({0x41, 0x42, 0x43, 0xC8}, {2}));
    EXPECT_EQ(std::string(t.chunk().view()), "AB");
}

namespace {

using LazyDecoder = LText (*)(const Err::DecodeHandler&, const LB::ByteString&);
using StrictDecoder = Text (*)(const Err::DecodeHandler&, const BS&);
struct Wide {
    const char* name;
    LazyDecoder lazy;
    StrictDecoder strict;
    LText (*lazyStrict)(const LB::ByteString&);
    LB::ByteString (*lazyEncode)(const LText&);
    BS (*strictEncode)(const Text&);
    M::Kind kind;
};
const Wide wides[] = {
    {"UTF-16LE", LE::decodeUtf16LEWith, SE::decodeUtf16LEWith, LE::decodeUtf16LE, LE::encodeUtf16LE, SE::encodeUtf16LE,
     M::Kind::Utf16LE},
    {"UTF-16BE", LE::decodeUtf16BEWith, SE::decodeUtf16BEWith, LE::decodeUtf16BE, LE::encodeUtf16BE, SE::encodeUtf16BE,
     M::Kind::Utf16BE},
    {"UTF-32LE", LE::decodeUtf32LEWith, SE::decodeUtf32LEWith, LE::decodeUtf32LE, LE::encodeUtf32LE, SE::encodeUtf32LE,
     M::Kind::Utf32LE},
    {"UTF-32BE", LE::decodeUtf32BEWith, SE::decodeUtf32BEWith, LE::decodeUtf32BE, LE::encodeUtf32BE, SE::encodeUtf32BE,
     M::Kind::Utf32BE},
};

// What the window model gives on the whole input: the UTF-8 of its characters with U+FFFD
// for each handler call, the calls, and the outcome under strictDecode (its first call).
struct Modelled {
    std::string text;
    std::vector<std::optional<Word8>> calls;
    Outcome strict;
};
Modelled modelled(M::Kind k, const Bytes& in) {
    Modelled m;
    std::u32string chars;
    for (const M::Event& e : M::decode(k, in)) {
        chars.push_back(e.call ? Char(0xFFFD) : e.c);
        if (!e.call) continue;
        if (!m.strict.failed) m.strict = {"", true, e.byte};
        m.calls.push_back(e.byte);
    }
    Bytes b = u8(chars);
    m.text = bytesText(b);
    if (!m.strict.failed) m.strict.text = m.text;
    return m;
}

} // namespace

// UTF-16 and UTF-32: the characters and the handler calls that the window model gives on the
// whole input, whatever the chunking (the inputs are read in every byte order, so each is
// valid in some and broken in others).
TEST(LazyEncodingWide, EveryChunkingAgreesWithTheModel) {
    const std::vector<Bytes> inputs = {
        {},
        {0x41, 0x00},
        {0x41, 0x00, 0x42},                         // odd length
        {0x3D, 0xD8, 0x00, 0xDE},                   // a pair
        {0x00, 0xD8, 0x41, 0x00, 0x42, 0x00},       // a lone high surrogate before A B
        {0x00, 0xDC, 0x41, 0x00},                   // a lone low surrogate
        {0x00, 0xDC, 0x00, 0xD8},                   // halves in the wrong order
        {0x00, 0x00, 0x11, 0x00, 0x41, 0x00, 0x00, 0x00}, // 0x110000 then A (UTF-32LE)
        {0x00, 0x00, 0xD8, 0x00, 0xFF, 0xFF, 0x10, 0x00, 0x00}, // surrogate, U+10FFFF, a stray byte
        {0x00, 0x10, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x41},
        {0x00, 0xD8, 0x3D, 0xD8, 0x00, 0xDE, 0x41, 0x00}, // a lone surrogate, then a pair
    };
    for (const Wide& w : wides)
        for (const Bytes& in : inputs) {
            SCOPED_TRACE(std::string(w.name) + " " + testing::PrintToString(in));
            const Modelled want = modelled(w.kind, in);
            everyChunking(in, [&](const LB::ByteString& lbs, const std::vector<std::size_t>& cuts) {
                SCOPED_TRACE(testing::PrintToString(cuts));
                Recorder lazyCalls;
                EXPECT_EQ(lazyBytes(w.lazy(lazyCalls.handler(), lbs)), want.text);
                EXPECT_EQ(lazyCalls.bytes(), want.calls);
                EXPECT_EQ(outcome([&] { return lazyBytes(w.lazyStrict(lbs)); }), want.strict);
            });
        }
}

TEST(LazyEncodingWide, ErrorsAndExamples) {
    // A lone high surrogate: the letters after it are reported byte by byte, the last window
    // once at the end, and none of them is decoded.
    Recorder r;
    EXPECT_EQ(lazyBytes(LE::decodeUtf16LEWith(r.handler(), cut({0x00, 0xD8, 0x41, 0x00, 0x42, 0x00}, {1, 3}))),
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(r.bytes(), (std::vector<std::optional<Word8>>{Word8(0x00), Word8(0xD8), std::nullopt}));
    for (const auto& call : r.calls)
        EXPECT_EQ(call.first, U"Data.Text.Lazy.Encoding.Fusion.streamUtf16LE: Invalid UTF-16LE stream");
    EXPECT_EQ(outcome([] { return lazyBytes(LE::decodeUtf16LE(cut({0x00, 0xD8, 0x41, 0x00, 0x42, 0x00}, {}))); }),
              (Outcome{"", true, Word8(0x00)}));
    // UTF-32: after a bad unit the first valid window is decoded, out of line with the units.
    Recorder r32;
    EXPECT_EQ(lazyBytes(LE::decodeUtf32LEWith(r32.handler(),
                                              cut({0x00, 0x00, 0x11, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00}, {5}))),
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xE4\x84\x80\xE4\x88\x80\xEF\xBF\xBD");
    EXPECT_EQ(r32.bytes(), (std::vector<std::optional<Word8>>{Word8(0x00), Word8(0x00), Word8(0x11), std::nullopt}));
    struct Case {
        LText (*decode)(const LB::ByteString&);
        Bytes in;
        String message;
    } cases[] = {
        {LE::decodeUtf16LE, {0x41, 0x00, 0x42}, U"Cannot decode input: Data.Text.Lazy.Encoding.Fusion.streamUtf16LE: Invalid UTF-16LE stream"},
        {LE::decodeUtf16BE, {0xDC, 0x00}, U"Cannot decode input: Data.Text.Lazy.Encoding.Fusion.streamUtf16BE: Invalid UTF-16BE stream"},
        {LE::decodeUtf32LE, {0x00, 0xD8, 0x00, 0x00}, U"Cannot decode input: Data.Text.Lazy.Encoding.Fusion.streamUtf32LE: Invalid UTF-32LE stream"},
        {LE::decodeUtf32BE, {0x00, 0x11, 0x00, 0x00}, U"Cannot decode input: Data.Text.Lazy.Encoding.Fusion.streamUtf32BE: Invalid UTF-32BE stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(Err::show(thrown([&] { lazyBytes(c.decode(cut(c.in, {}))); })), c.message);
    }
    // The handler's character at the end of the input is the last one; a surrogate becomes U+FFFD.
    EXPECT_EQ(lazyBytes(LE::decodeUtf16LEWith(Err::replace(Char('!')), cut({0x41, 0x00, 0x42}, {}))), "A!");
    EXPECT_EQ(lazyBytes(LE::decodeUtf16LEWith(Err::replace(Char(0xD800)), cut({0x41}, {}))), "\xEF\xBF\xBD");
    EXPECT_EQ(lazyBytes(LE::decodeUtf32BEWith(Err::replace(Char(0x110000)), cut({0x41}, {}))), "\xEF\xBF\xBD");
    EXPECT_EQ(lazyBytes(LE::decodeUtf8With(Err::replace(Char(0x110000)), cut({0x41, 0xFF}, {1}))), "A\xEF\xBF\xBD");
    EXPECT_EQ(lazyBytes(LE::decodeUtf8With(Err::replace(Char(0xDFFF)), cut({0xE2}, {}))), "\xEF\xBF\xBD");
    for (const Wide& w : wides) EXPECT_TRUE(w.lazy(Err::strictDecode, LB::ByteString()).isEmpty());
}

// Output chunks are cut by size (16368 bytes less a 3-byte margin), not by the input.
TEST(LazyEncodingWide, OutputChunkSizes) {
    struct Case {
        char32_t c;
        Int full; // every chunk but the last
        Int last;
    } cases[] = {
        {U'a', 16365, 3635},
        {U'\u00e9', 16366, 40000 - 2 * 16366},
        {U'\u20ac', 16365, 60000 - 3 * 16365},
        {U'\U0001F600', 16368, 80000 - 4 * 16368},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.c));
        Bytes in;
        for (int i = 0; i < 20000; ++i) {
            BS u = SE::encodeUtf32LE(Text(textcore::utf8(std::u32string(1, c.c))));
            in.insert(in.end(), u.begin(), u.end());
        }
        std::vector<Int> sizes = chunkSizes(LE::decodeUtf32LE(cut(in, {7, 1000})));
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back(), c.last);
        sizes.pop_back();
        for (Int n : sizes) EXPECT_EQ(n, c.full);
    }
    // Only as much input is read as the first chunk needs.
    std::vector<Bytes> pieces(10, Bytes(10000, 0x41));
    for (auto& p : pieces)
        for (std::size_t i = 1; i < p.size(); i += 2) p[i] = 0;
    auto src = source(pieces);
    LText t = LE::decodeUtf16LE(from(src, 0));
    EXPECT_EQ(t.chunk().length, 16365);
    EXPECT_EQ(src->demanded, 4);
}

// Long inputs take the vector loop between errors: the characters and handler calls of the
// window model, in chunks cut by size alone, whatever the byte chunks.
TEST(LazyEncodingWide, LongInputsAgreeWithTheModel) {
    std::u32string chars;
    // Runs of one, two, three and four bytes per character, so that a loop that takes more
    // units than fit overruns.
    for (int i = 0; i < 40000; ++i) chars += U"a\u00e9\u20ac\U0001F600"[(i / 64) % 4];
    for (const Wide& w : wides) {
        SCOPED_TRACE(w.name);
        BS enc = w.strictEncode(Text(textcore::utf8(chars)));
        Bytes in(enc.begin(), enc.end());
        // Lone surrogates here and there, one as the very last unit.
        const bool be = std::string(w.name).ends_with("BE");
        const std::size_t unit = std::string(w.name).starts_with("UTF-16") ? 2 : 4;
        const std::size_t units = in.size() / unit;
        for (std::size_t at : {std::size_t(1001), units / 3, units / 2 + 7, units - 1}) {
            Word8* u = in.data() + at * unit;
            std::fill(u, u + unit, Word8(0));
            u[be ? unit - 2 : 1] = 0xDC;
        }
        const Modelled want = modelled(w.kind, in);
        for (const std::vector<std::size_t>& cuts :
             {std::vector<std::size_t>{}, {1, 4097, 30001, 65537}, {16384, 16385, 16387, 70001}}) {
            SCOPED_TRACE(testing::PrintToString(cuts));
            Recorder lazyCalls;
            LText t = w.lazy(lazyCalls.handler(), cut(in, cuts));
            EXPECT_EQ(lazyBytes(t), want.text);
            EXPECT_EQ(lazyCalls.bytes(), want.calls);
            std::vector<Int> sizes = chunkSizes(t);
            ASSERT_GT(sizes.size(), 2u);
            sizes.pop_back();
            for (Int n : sizes) EXPECT_TRUE(n >= 16365 && n <= 16368) << n;
        }
    }
}

TEST(LazyEncodingWide, Encoding) {
    struct Case {
        const char* name;
        std::u32string text;
        Bytes bytes[4]; // 16LE, 16BE, 32LE, 32BE
    } cases[] = {
        {"A", U"A", {{0x41, 0x00}, {0x00, 0x41}, {0x41, 0, 0, 0}, {0, 0, 0, 0x41}}},
        {"U+1F600", U"\U0001F600", {{0x3D, 0xD8, 0x00, 0xDE}, {0xD8, 0x3D, 0xDE, 0x00}, {0x00, 0xF6, 0x01, 0x00}, {0x00, 0x01, 0xF6, 0x00}}},
        {"U+10000", U"\U00010000", {{0x00, 0xD8, 0x00, 0xDC}, {0xD8, 0x00, 0xDC, 0x00}, {0, 0, 1, 0}, {0, 1, 0, 0}}},
        {"U+10FFFF", U"\U0010FFFF", {{0xFF, 0xDB, 0xFF, 0xDF}, {0xDB, 0xFF, 0xDF, 0xFF}, {0xFF, 0xFF, 0x10, 0}, {0, 0x10, 0xFF, 0xFF}}},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(std::string(c.name) + " " + wides[k].name);
            std::string utf8 = textcore::utf8(c.text);
            LB::ByteString out = wides[k].lazyEncode(chunks({utf8}));
            EXPECT_EQ(allBytes(out), bytesText(c.bytes[k])); // no byte-order mark
        }
    // One byte chunk per text chunk; round trips through the matching decoder.
    LText t = chunks({"abc", "d\u00e9\u20acgh", "\U0001F600"});
    const std::vector<std::size_t> sizes[4] = {{6, 10, 4}, {6, 10, 4}, {12, 20, 4}, {12, 20, 4}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(wides[k].name);
        LB::ByteString out = wides[k].lazyEncode(t);
        EXPECT_EQ(byteChunkSizes(out), sizes[k]);
        EXPECT_EQ(lazyBytes(wides[k].lazyStrict(out)), "abcd\u00e9\u20acgh\U0001F600");
        EXPECT_TRUE(wides[k].lazyEncode(LText()).isEmpty());
        // The rest of the text is looked at only when the bytes are demanded that far.
        LB::ByteString lazyOut = wides[k].lazyEncode(chunks({"ab"}, failing()));
        EXPECT_EQ(lazyOut.chunk().size(), k < 2 ? 4u : 8u);
        EXPECT_THROW((void)lazyOut.rest().isEmpty(), RestDemanded);
    }
}

TEST(LazyEncodingUtf8, Encoding) {
    LText t = chunks({"hello", "\x7f", std::string(298, 'x') + "\xC3\xA9"});
    LB::ByteString out = LE::encodeUtf8(t);
    EXPECT_EQ(byteChunkSizes(out), (std::vector<std::size_t>{5, 1, 300}));
    EXPECT_EQ(allBytes(out), lazy_text_test::utf8(t));
    // Copied, never shared with the text.
    EXPECT_NE(static_cast<const void*>(LB::toChunks(out)[0].data()), static_cast<const void*>(t.chunk().bytes()));
    EXPECT_TRUE(LE::encodeUtf8(LText()).isEmpty());
    LB::ByteString partial = LE::encodeUtf8(chunks({"ab"}, failing()));
    EXPECT_EQ(partial.chunk().size(), 2u);
    EXPECT_THROW((void)partial.rest().isEmpty(), RestDemanded);
}

namespace {

// A builder run by hand on one buffer of `room` free bytes.
struct Filled {
    std::vector<Word8> buf;
    BI::BuildSignal sig;
};
Filled runOn(const BI::BuildStep& step, std::size_t room) {
    Filled r{std::vector<Word8>(room + 1, 0xEE), {}};
    r.sig = step(BI::BufferRange{r.buf.data(), r.buf.data() + room});
    return r;
}
// The bytes of a builder, driven by the library.
std::string built(const BI::Builder& b) { return allBytes(BI::toLazyByteStringWith(7, 11, b)); }

Prim::BoundedPrim<Word8> counting(Int bound, int& calls, std::vector<Word8>& seen) {
    return Prim::boundedPrim<Word8>(bound, [&calls, &seen](const Word8& b, Word8* p) {
        ++calls;
        seen.push_back(b);
        *p = Word8(b == '"' ? '\'' : b);
        return p + 1;
    });
}

} // namespace

TEST(LazyEncodingBuilders, PlainBuilder) {
    // Empty text: k runs on the range given.
    Word8 buf[8];
    BI::BuildSignal s = BI::runBuilder(LE::encodeUtf8Builder(LText()))(BI::BufferRange{buf, buf + 8});
    EXPECT_EQ(s.tag, BI::BuildSignal::Tag::Done);
    EXPECT_EQ(s.op, buf);
    // An exact fit, then the next chunk finds no room: nothing of it copied.
    Filled r = runOn(BI::runBuilder(LE::encodeUtf8Builder(chunks({"abcd", "ef"}))), 4);
    EXPECT_EQ(r.sig.tag, BI::BuildSignal::Tag::BufferFull);
    EXPECT_EQ(r.sig.minSize, 1);
    EXPECT_EQ(r.sig.op, r.buf.data() + 4);
    EXPECT_EQ(r.buf[4], 0xEE);
    Filled r2 = runOn(r.sig.next, 2);
    EXPECT_EQ(r2.sig.tag, BI::BuildSignal::Tag::Done);
    EXPECT_EQ(std::string(r2.buf.begin(), r2.buf.begin() + 2), "ef");
    // A 10-byte chunk with 4 bytes of room: cut inside it, the rest in the next buffer with the
    // following chunk.
    Filled c = runOn(BI::runBuilder(LE::encodeUtf8Builder(chunks({"0123456789", "xy"}))), 4);
    EXPECT_EQ(std::string(c.buf.begin(), c.buf.begin() + 4), "0123");
    ASSERT_EQ(c.sig.tag, BI::BuildSignal::Tag::BufferFull);
    Filled c2 = runOn(c.sig.next, 20);
    EXPECT_EQ(c2.sig.tag, BI::BuildSignal::Tag::Done);
    EXPECT_EQ(std::string(c2.buf.data(), c2.sig.op), "456789xy");
    // Through the driver, with small buffers, chunk seams and buffer ends inside characters.
    LText t = chunks({"\u00e9\u20ac", "\U0001F600abc", "d"});
    EXPECT_EQ(built(LE::encodeUtf8Builder(t)), lazy_text_test::utf8(t));
}

TEST(LazyEncodingBuilders, EscapedBuilder) {
    int calls = 0;
    std::vector<Word8> seen;
    // Bound below 4 counts as 4: three free bytes ask for four, even before a non-ASCII byte.
    for (Int bound : {0, 1, 2, 3}) {
        SCOPED_TRACE(bound);
        Filled r = runOn(BI::runBuilder(LE::encodeUtf8BuilderEscaped(counting(bound, calls, seen), chunks({"\u00e9"}))), 3);
        EXPECT_EQ(r.sig.tag, BI::BuildSignal::Tag::BufferFull);
        EXPECT_EQ(r.sig.minSize, 4);
        EXPECT_EQ(r.sig.op, r.buf.data());
    }
    // Bound 6 on 100 bytes: runs of 16, 14, 11, ... then BufferFull asking for 6 with fewer
    // than 6 bytes free.
    calls = 0;
    Filled r = runOn(BI::runBuilder(LE::encodeUtf8BuilderEscaped(counting(6, calls, seen), chunks({std::string(200, 'a')}))), 100);
    ASSERT_EQ(r.sig.tag, BI::BuildSignal::Tag::BufferFull);
    EXPECT_EQ(r.sig.minSize, 6);
    EXPECT_EQ(r.sig.op - r.buf.data(), 95); // 100 - 95 = 5 < 6
    EXPECT_EQ(calls, 95);
    // The writer sees each ASCII byte once, in order, and no other byte; seams are invisible.
    calls = 0;
    seen.clear();
    LText t = chunks({"a\"\u00e9", "\"b", "\U0001F600c"});
    EXPECT_EQ(built(LE::encodeUtf8BuilderEscaped(counting(1, calls, seen), t)), "a'\u00e9'b\U0001F600c");
    EXPECT_EQ(seen, (std::vector<Word8>{'a', '"', '"', 'b', 'c'}));
    // Like the strict builder on the whole text.
    seen.clear();
    EXPECT_EQ(built(SE::encodeUtf8BuilderEscaped(counting(1, calls, seen), Text(textcore::utf8(U"a\"\u00e9\"b\U0001F600c")))),
              "a'\u00e9'b\U0001F600c");
    // The empty text never reads the bound and writes nothing.
    Word8 buf[2];
    BI::BuildSignal s = BI::runBuilder(LE::encodeUtf8BuilderEscaped(counting(1000, calls, seen), LText()))(BI::BufferRange{buf, buf});
    EXPECT_EQ(s.tag, BI::BuildSignal::Tag::Done);
    // A writer going past its declared bound is stopped.
    auto liar = Prim::boundedPrim<Word8>(1, [](const Word8&, Word8* p) {
        p[0] = p[1] = 'x';
        return p + 2;
    });
    EXPECT_EQ(errorOf([&] { built(LE::encodeUtf8BuilderEscaped(liar, chunks({"ab"}))); }),
              "encodeUtf8BuilderEscaped: the writer went past its size bound");
    EXPECT_EQ(errorOf([&] { built(SE::encodeUtf8BuilderEscaped(liar, Text(textcore::utf8(U"ab")))); }),
              "encodeUtf8BuilderEscaped: the writer went past its size bound");
    // Many tiny chunks in one buffer do not deepen the stack.
    LText many = lazy_text_test::repeatedChunks(200000, "a");
    lazy_text_test::onSmallStack([&] {
        int n = 0;
        std::vector<Word8> v;
        EXPECT_EQ(built(LE::encodeUtf8BuilderEscaped(counting(1, n, v), many)).size(), 200000u);
        EXPECT_EQ(built(LE::encodeUtf8Builder(many)).size(), 200000u);
    });
}

} // namespace lazy_encoding_test_cpp
