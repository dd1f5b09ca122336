// The lazy byte-stream decoders step by step: for each case the characters and the handler
// calls (byte and description) in order, the same outcome wherever the chunks are cut, the
// error step, and the state types.
#include "Data/Text/Internal/Lazy/Encoding/Fusion.hpp"
#include "encoding_test_util.hpp"
#include "lazy_decoding_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lazy_stream_decoding_test_cpp {

using namespace enctest;
namespace LF = qz::Data::Text::Internal::Lazy::Encoding::Fusion;
namespace FT = qz::Data::Text::Internal::Fusion::Types;
namespace L = qz::Data::ByteString::Lazy;
namespace M = lazy_decoding_model;
using namespace std::string_literals;
using Bytes = std::vector<Word8>;

namespace {

using Maker = LF::LazyStream (*)(const Err::DecodeHandler&, const LF::LazyByteString&);

struct Decoder {
    const char* name;
    Maker make;
    M::Kind kind;
    String description;
};
const Decoder utf8{"streamUtf8", LF::streamUtf8, M::Kind::Utf8,
                   U"Data.Text.Lazy.Encoding.Fusion.streamUtf8: Invalid UTF-8 stream"};
const Decoder utf16le{"streamUtf16LE", LF::streamUtf16LE, M::Kind::Utf16LE,
                      U"Data.Text.Lazy.Encoding.Fusion.streamUtf16LE: Invalid UTF-16LE stream"};
const Decoder utf16be{"streamUtf16BE", LF::streamUtf16BE, M::Kind::Utf16BE,
                      U"Data.Text.Lazy.Encoding.Fusion.streamUtf16BE: Invalid UTF-16BE stream"};
const Decoder utf32le{"streamUtf32LE", LF::streamUtf32LE, M::Kind::Utf32LE,
                      U"Data.Text.Lazy.Encoding.Fusion.streamUtf32LE: Invalid UTF-32LE stream"};
const Decoder utf32be{"streamUtf32BE", LF::streamUtf32BE, M::Kind::Utf32BE,
                      U"Data.Text.Lazy.Encoding.Fusion.streamUtf32BE: Invalid UTF-32BE stream"};
const Decoder* const decoders[] = {&utf8, &utf16le, &utf16be, &utf32le, &utf32be};

// The input cut before each offset (ascending; a repeated offset gives an empty piece, which
// the lazy byte string drops).
L::ByteString cut(const Bytes& in, const std::vector<std::size_t>& cuts) {
    std::vector<BS> pieces;
    std::size_t from = 0;
    for (std::size_t c : cuts) {
        pieces.push_back(bsOf(Bytes(in.begin() + from, in.begin() + c)));
        from = c;
    }
    pieces.push_back(bsOf(Bytes(in.begin() + from, in.end())));
    return L::fromChunks(pieces);
}
std::vector<std::size_t> everyByte(const Bytes& in) {
    std::vector<std::size_t> v;
    for (std::size_t i = 1; i < in.size(); ++i) v.push_back(i);
    return v;
}

// One run to Done: the events in order, the description of every call, and whether each step
// had the shape its call (or its absence) gives.
struct Steps {
    std::vector<M::Event> events;
    std::vector<String> descriptions;
    std::u32string chars; // every character the stream yields, handler's included
    bool shapes = true;
    bool doneAgain = true;
};
Steps run(const Decoder& d, const L::ByteString& in, std::optional<Char> answer = std::nullopt) {
    Steps r;
    int calls = 0;
    Err::DecodeHandler h = [&](const String& desc, std::optional<Word8> b) -> std::optional<Char> {
        ++calls;
        r.events.push_back({true, b, 0});
        r.descriptions.push_back(desc);
        return answer;
    };
    LF::LazyStream s = d.make(h, in);
    LF::T st = s.s0;
    for (int n = 0; n < 1000000; ++n) {
        calls = 0;
        auto step = s.next(st);
        if (step.isDone()) {
            r.shapes = r.shapes && calls == 0;
            r.doneAgain = s.next(st).isDone();
            return r;
        }
        if (calls == 0) {
            r.shapes = r.shapes && step.isYield();
            if (step.isYield()) r.events.push_back({false, std::nullopt, step.elem()});
        } else {
            r.shapes = r.shapes && calls == 1 && (answer ? step.isYield() && step.elem() == *answer : step.isSkip());
        }
        if (step.isYield()) r.chars.push_back(step.elem());
        st = step.state();
    }
    ADD_FAILURE() << "no end";
    return r;
}

Bytes encode(M::Kind k, std::u32string_view s) {
    Bytes out;
    auto put16 = [&](unsigned u) {
        if (k == M::Kind::Utf16BE) out.insert(out.end(), {Word8(u >> 8), Word8(u)});
        else out.insert(out.end(), {Word8(u), Word8(u >> 8)});
    };
    for (Char c : s) {
        switch (k) {
        case M::Kind::Utf8: {
            Bytes b = u8(std::u32string(1, c));
            out.insert(out.end(), b.begin(), b.end());
            break;
        }
        case M::Kind::Utf16LE:
        case M::Kind::Utf16BE:
            if (c < 0x10000) {
                put16(c);
            } else {
                put16(0xD800 + ((c - 0x10000) >> 10));
                put16(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            break;
        case M::Kind::Utf32LE:
            out.insert(out.end(), {Word8(c), Word8(c >> 8), Word8(c >> 16), Word8(c >> 24)});
            break;
        case M::Kind::Utf32BE:
            out.insert(out.end(), {Word8(c >> 24), Word8(c >> 16), Word8(c >> 8), Word8(c)});
            break;
        }
    }
    return out;
}

} // namespace

// Each case: the characters ("U+0041") and handler calls ("J00" with a byte, "N" without) in
// order, the handler answering Nothing; every call gets the decoder's description.
TEST(LazyStreamDecoding, EdgeCases) {
    struct Case {
        const Decoder* d;
        Bytes in;
        std::vector<std::size_t> cuts;
        const char* want;
    };
    const Case cases[] = {
        {&utf16le, {}, {}, ""},
        {&utf16le, {0x41, 0x00}, {}, "U+0041"},
        {&utf16le, {0x41, 0x00}, {1}, "U+0041"},
        {&utf16le, {0x3D, 0xD8, 0x00, 0xDE}, {1}, "U+1F600"},
        {&utf16le, {0x3D, 0xD8, 0x00, 0xDE}, {2}, "U+1F600"},
        {&utf16le, {0x3D, 0xD8, 0x00, 0xDE}, {3}, "U+1F600"},
        {&utf16le, {0x41, 0x00, 0x42}, {}, "U+0041 N"},
        // A lone high surrogate: the window slides over the letters, which are reported byte
        // by byte, and the last window at the end costs one call.
        {&utf16le, {0x00, 0xD8, 0x41, 0x00}, {}, "N"},
        {&utf16le, {0x00, 0xD8, 0x41, 0x00, 0x42, 0x00}, {}, "J00 JD8 N"},
        {&utf16le, {0x00, 0xDC, 0x41, 0x00}, {}, "N"},
        {&utf16le, {0x00, 0xD8, 0x00, 0xDC}, {}, "U+10000"},
        {&utf16le, {0x00, 0xDC, 0x00, 0xD8}, {}, "N"},
        // The window leaves the bad stretch at a valid pair; the fast path resumes after it.
        {&utf16le, {0x00, 0xD8, 0x3D, 0xD8, 0x00, 0xDE, 0x41, 0x00}, {}, "J00 JD8 U+1F600 U+0041"},
        {&utf16be, {0x00, 0x41}, {}, "U+0041"},
        {&utf16be, {0xD8, 0x00, 0xDC, 0x00}, {}, "U+10000"},
        {&utf16be, {0xDC, 0x00}, {}, "N"},
        {&utf32be, {0x00, 0x11, 0x00, 0x00}, {}, "N"},
        {&utf32be, {0x00, 0x11, 0x00, 0x00, 0x41}, {}, "J00 N"},
        {&utf32be, {0x00, 0x10, 0xFF, 0xFF}, {}, "U+10FFFF"},
        {&utf32be, {0x00, 0x00, 0xD8, 0x00}, {}, "N"},
        {&utf32be, {0x00, 0x00, 0x00, 0x41}, {2}, "U+0041"},
        {&utf32le, {0x41, 0x00, 0x00, 0x00}, {}, "U+0041"},
        // After 0x110000 the first valid window is decoded, out of line with the units.
        {&utf32le, {0x00, 0x00, 0x11, 0x00, 0x41, 0x00, 0x00, 0x00}, {}, "J00 J00 J11 U+4100 N"},
        {&utf32le, {0x00, 0x00, 0x11, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00}, {5},
         "J00 J00 J11 U+4100 U+4200 N"},
        {&utf8, {}, {}, ""},
        {&utf8, {0x41}, {}, "U+0041"},
        {&utf8, {0x41, 0x42}, {1}, "U+0041 U+0042"},
        {&utf8, {0xE2, 0x82, 0xAC}, {}, "U+20AC"},
        {&utf8, {0xE2, 0x82, 0xAC}, {1}, "U+20AC"},
        {&utf8, {0xE2, 0x82, 0xAC}, {2}, "U+20AC"},
        {&utf8, {0xE2, 0x82, 0xAC}, {1, 2}, "U+20AC"},
        {&utf8, {0xF0, 0x9F, 0x98, 0x80}, {1, 2, 3}, "U+1F600"},
        {&utf8, {0x41, 0x42}, {1, 1}, "U+0041 U+0042"},
        // At the end of the input whatever is carried costs one call, valid bytes included.
        {&utf8, {0xE2, 0x82}, {}, "N"},
        {&utf8, {0x61, 0x62, 0xFF}, {}, "U+0061 U+0062 N"},
        {&utf8, {0xFF, 0x41, 0x42, 0x43}, {}, "N"},
        {&utf8, {0xFF, 0x41}, {}, "N"},
        // Inside the input a bad byte is reported once four bytes from it are carried and a
        // fifth follows; decoding starts again at the byte after it.
        {&utf8, {0xFF, 0x41, 0x42, 0x43, 0x44, 0x45}, {}, "JFF U+0041 U+0042 U+0043 U+0044 U+0045"},
        {&utf8, {0xFF, 0x41, 0x42, 0x43, 0x44, 0x45}, {1, 3, 5}, "JFF U+0041 U+0042 U+0043 U+0044 U+0045"},
        {&utf8, {0xED, 0xA0, 0x80, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67}, {},
         "JED JA0 J80 U+0061 U+0062 U+0063 U+0064 U+0065 U+0066 U+0067"},
        {&utf8, {0xC0, 0x80, 0x61, 0x62, 0x63, 0x64, 0x65}, {}, "JC0 J80 U+0061 U+0062 U+0063 U+0064 U+0065"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.d->name) + " " + testing::PrintToString(c.in) + " cut " +
                     testing::PrintToString(c.cuts));
        Steps r = run(*c.d, cut(c.in, c.cuts));
        EXPECT_EQ(M::trace(r.events), c.want);
        EXPECT_TRUE(r.shapes);
        EXPECT_TRUE(r.doneAgain);
        for (const String& desc : r.descriptions) EXPECT_EQ(desc, c.d->description);
        // The model agrees on the cases themselves.
        EXPECT_EQ(M::trace(M::decode(c.d->kind, c.in)), c.want);
    }
}

// Every handler answer takes the place of its call in the stream.
TEST(LazyStreamDecoding, HandlerAnswersTakeThePlaceOfTheCalls) {
    Steps q = run(utf16le, cut({0x00, 0xD8, 0x41, 0x00, 0x42, 0x00}, {}), Char('?'));
    EXPECT_EQ(q.chars, U"???");
    EXPECT_TRUE(q.shapes);
    Steps a = run(utf8, cut({0x61, 0xFF, 0x62, 0x63, 0x64, 0x65, 0xE2}, {3}), Char('?'));
    EXPECT_EQ(a.chars, U"a?bcde?");
    // A surrogate from the handler is passed on as it is.
    Steps s = run(utf32be, cut({0x00, 0x11}, {}), Char(0xD800));
    EXPECT_EQ(s.chars, std::u32string(1, Char(0xD800)));
}

// The throwing handler throws in the step that makes the call, after what came before.
TEST(LazyStreamDecoding, StrictDecodeThrowsInTheReportingStep) {
    auto s = LF::streamUtf8(Err::strictDecode, cut({0x61, 0xFF, 0x62, 0x63, 0x64, 0x65}, {}));
    auto r1 = s.next(s.s0);
    ASSERT_TRUE(r1.isYield());
    EXPECT_EQ(r1.elem(), Char('a'));
    EXPECT_EQ(thrown([&] { s.next(r1.state()); }),
              Err::UnicodeException(Err::DecodeError{utf8.description, Word8(0xFF)}));
    auto w = LF::streamUtf16LE(Err::strictDecode, cut({0x00, 0xD8, 0x41, 0x00, 0x42, 0x00}, {}));
    EXPECT_EQ(thrown([&] { w.next(w.s0); }), Err::UnicodeException(Err::DecodeError{utf16le.description, Word8(0x00)}));
    auto e = LF::streamUtf32LE(Err::strictDecode, cut({0x41, 0x00, 0x00, 0x00, 0x42}, {}));
    auto e1 = e.next(e.s0);
    ASSERT_TRUE(e1.isYield());
    EXPECT_EQ(thrown([&] { e.next(e1.state()); }),
              Err::UnicodeException(Err::DecodeError{utf32le.description, std::nullopt}));
}

// Well-formed input decodes to its characters, without a call, wherever it is cut.
TEST(LazyStreamDecoding, SeamsAnywhereInWellFormedInput) {
    const std::u32string text = U"a\u00e9\u20ac\U0001F600\uFFFD\U0010FFFFz\u0000\uD7FF\uE000"s;
    for (const Decoder* d : decoders) {
        SCOPED_TRACE(d->name);
        const Bytes in = encode(d->kind, text);
        std::vector<std::vector<std::size_t>> cutss = {{}, everyByte(in)};
        for (std::size_t a = 0; a <= in.size(); ++a)
            for (std::size_t b = a; b <= in.size(); ++b) cutss.push_back({a, b});
        for (const auto& cuts : cutss) {
            Steps r = run(*d, cut(in, cuts));
            ASSERT_EQ(r.chars, text) << testing::PrintToString(cuts);
            ASSERT_TRUE(r.descriptions.empty()) << testing::PrintToString(cuts);
        }
    }
}

// Broken input gives what the model gives on the whole input, wherever it is cut.
TEST(LazyStreamDecoding, SeamsAnywhereInBrokenInput) {
    const std::vector<Bytes> inputs = {
        {0xFF, 0x41, 0x42, 0x43, 0x44},
        {0x61, 0x62, 0xFF},
        {0xE2, 0x82, 0x41, 0xF0, 0x9F, 0x98, 0x41, 0xF4, 0x90, 0x80, 0x80, 0x41},
        {0xED, 0xA0, 0x80, 0x61, 0x62, 0x63},
        {0x00, 0xD8, 0x41, 0x00, 0x42, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x43, 0x00},
        {0x00, 0xDC, 0x00, 0xD8, 0x00, 0xDC, 0x41},
        {0x00, 0x11, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x10},
        {0x00, 0x00, 0xD8, 0x00, 0xFF, 0xFF, 0x10, 0x00, 0x01, 0x02},
    };
    for (const Decoder* d : decoders)
        for (const Bytes& in : inputs) {
            SCOPED_TRACE(std::string(d->name) + " " + testing::PrintToString(in));
            const std::string want = M::trace(M::decode(d->kind, in));
            std::vector<std::vector<std::size_t>> cutss = {{}, everyByte(in)};
            for (std::size_t a = 0; a <= in.size(); ++a)
                for (std::size_t b = a; b <= in.size(); ++b) cutss.push_back({a, b});
            for (const auto& cuts : cutss) {
                Steps r = run(*d, cut(in, cuts));
                EXPECT_EQ(M::trace(r.events), want) << testing::PrintToString(cuts);
                EXPECT_TRUE(r.shapes);
                for (const String& desc : r.descriptions) EXPECT_EQ(desc, d->description);
            }
        }
}

// Making a stream evaluates the input to its first chunk and nothing further.
TEST(LazyStreamDecoding, MakingAStreamEvaluatesTheFirstChunk) {
    for (const Decoder* d : decoders) {
        SCOPED_TRACE(d->name);
        int first = 0, second = 0;
        L::ByteString tail = L::ByteString::defer([&second]() -> L::ByteString {
            ++second;
            return L::ByteString();
        });
        L::ByteString in = L::ByteString::defer([&first, tail]() -> L::ByteString {
            ++first;
            return L::ByteString::Chunk(bs({0x41, 0, 0, 0}), tail);
        });
        LF::LazyStream s = d->make(Err::lenientDecode, in);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 0);
    }
}

// The error step: the description made of the two names, the byte passed on, the state
// returned as given, Skip for Nothing and Yield for a character.
TEST(LazyStreamDecoding, DecodeError) {
    Recorder r;
    r.answer = std::nullopt;
    auto skip = LF::decodeError(U"streamUtf16LE", U"UTF-16LE", r.handler(), Word8(0xD8), Int(42));
    ASSERT_TRUE(skip.isSkip());
    EXPECT_EQ(skip.state(), 42);
    r.answer = Char(0xDC00);
    auto yield = LF::decodeError(U"go", U"X", r.handler(), std::nullopt, std::string("state"));
    ASSERT_TRUE(yield.isYield());
    EXPECT_EQ(yield.elem(), Char(0xDC00));
    EXPECT_EQ(yield.state(), "state");
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].first, utf16le.description);
    EXPECT_EQ(r.calls[0].second, Word8(0xD8));
    EXPECT_EQ(r.calls[1].first, U"Data.Text.Lazy.Encoding.Fusion.go: Invalid X stream");
    EXPECT_EQ(r.calls[1].second, std::nullopt);
    EXPECT_EQ(thrown([] { LF::decodeError(U"streamUtf32BE", U"UTF-32BE", Err::strictDecode, Word8(7), 0); }),
              Err::UnicodeException(Err::DecodeError{utf32be.description, Word8(7)}));
    // A handler that reports under other names while it runs still sees its own description.
    String seenBefore, seenInside, seenAfter;
    Err::DecodeHandler outer = [&](const String& d, std::optional<Word8>) -> std::optional<Char> {
        seenBefore = d;
        LF::decodeError(U"inner", U"Y", [&](const String& d2, std::optional<Word8>) -> std::optional<Char> {
            seenInside = d2;
            return std::nullopt;
        }, std::nullopt, 0);
        seenAfter = d;
        return std::nullopt;
    };
    LF::decodeError(U"streamUtf8", U"UTF-8", outer, Word8(0xFF), 0);
    EXPECT_EQ(seenBefore, utf8.description);
    EXPECT_EQ(seenInside, U"Data.Text.Lazy.Encoding.Fusion.inner: Invalid Y stream");
    EXPECT_EQ(seenAfter, utf8.description);
    // And the next report after a throwing handler is made as usual.
    EXPECT_THROW(LF::decodeError(U"a", U"b", Err::strictDecode, std::nullopt, 0), Err::UnicodeException);
    Recorder again;
    LF::decodeError(U"streamUtf8", U"UTF-8", again.handler(), std::nullopt, 0);
    EXPECT_EQ(again.calls.at(0).first, utf8.description);
}

// The state types as a caller builds and matches them.
TEST(LazyStreamDecoding, StatesAreBuiltAndMatched) {
    static_assert(sizeof(LF::S) <= 8, "carried bytes are held in the value");
    LF::S s = LF::S3{0x3D, 0xD8, 0x00};
    ASSERT_TRUE(std::holds_alternative<LF::S3>(s));
    EXPECT_EQ(std::get<LF::S3>(s).c, 0x00);
    EXPECT_EQ(LF::S(LF::S4{1, 2, 3, 4}), LF::S(LF::S4{1, 2, 3, 4}));
    EXPECT_NE(LF::S(LF::S1{1}), LF::S(LF::S0{}));
    // A state built by hand: three bytes of a pair carried, the last one still in the input.
    LF::T t(cut({0x41, 0xDE, 0x42, 0x00}, {}), s, 1);
    LF::LazyStream st = LF::streamUtf16LE(Err::strictDecode, L::ByteString());
    auto r = st.next(t);
    ASSERT_TRUE(r.isYield());
    EXPECT_EQ(r.elem(), Char(0x1F600));
    EXPECT_TRUE(std::holds_alternative<LF::S0>(r.state().carried));
    EXPECT_EQ(r.state().position, 2);
    auto r2 = st.next(r.state());
    ASSERT_TRUE(r2.isYield());
    EXPECT_EQ(r2.elem(), Char('B'));
    EXPECT_EQ(r2.state().position, 4);
    // The seed, and a state evaluates its input when built.
    EXPECT_TRUE(std::holds_alternative<LF::S0>(st.s0.carried));
    EXPECT_EQ(st.s0.position, 0);
    EXPECT_TRUE(std::holds_alternative<qz::Data::Text::Internal::Fusion::Size::Unknown>(st.size));
    struct Failed {};
    EXPECT_THROW(LF::T(L::ByteString::defer([]() -> L::ByteString { throw Failed{}; }), LF::S0{}, 0), Failed);
}

} // namespace lazy_stream_decoding_test_cpp
