#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Internal/Lazy/Encoding/Fusion.hpp"
#include "encoding_test_util.hpp"
#include "lazy_decoding_model.hpp"

#include <gtest/gtest.h>

namespace encoding_lazy_test_cpp {

using namespace enctest;
namespace LF = qz::Data::Text::Internal::Lazy::Encoding::Fusion;
namespace TF = qz::Data::Text::Internal::Fusion;
namespace FT = qz::Data::Text::Internal::Fusion::Types;
namespace L = qz::Data::ByteString::Lazy;
namespace M = lazy_decoding_model;

namespace {

using LazyMaker = LF::LazyStream (*)(const Err::DecodeHandler&, const LF::LazyByteString&);

// The stream stepped to its end: the characters (U+FFFD for each Just FFFD answer) and the
// handler calls.
std::u32string drain(LF::LazyStream s) {
    std::u32string out;
    LF::T st = s.s0;
    for (;;) {
        auto r = s.next(st);
        if (r.isDone()) return out;
        if (r.isYield()) out.push_back(r.elem());
        st = r.state();
    }
}
// The input cut at the given offsets (an offset may repeat, giving an empty piece, which the
// lazy byte string drops).
L::ByteString chunked(const std::vector<Word8>& in, std::vector<std::size_t> cuts) {
    std::vector<BS> pieces;
    std::size_t from = 0;
    cuts.push_back(in.size());
    for (std::size_t c : cuts) {
        pieces.push_back(bsOf(std::vector<Word8>(in.begin() + from, in.begin() + c)));
        from = c;
    }
    return L::fromChunks(pieces);
}

struct Pair {
    const char* name;
    LazyMaker lazy;
    M::Kind kind;
};
const Pair pairs[] = {
    {"utf8", LF::streamUtf8, M::Kind::Utf8},
    {"utf16le", LF::streamUtf16LE, M::Kind::Utf16LE},
    {"utf16be", LF::streamUtf16BE, M::Kind::Utf16BE},
    {"utf32le", LF::streamUtf32LE, M::Kind::Utf32LE},
    {"utf32be", LF::streamUtf32BE, M::Kind::Utf32BE},
};

// The model's characters with U+FFFD for each call, and its calls.
std::pair<std::u32string, std::vector<std::optional<Word8>>> modelled(M::Kind k, const std::vector<Word8>& in) {
    std::pair<std::u32string, std::vector<std::optional<Word8>>> r;
    for (const M::Event& e : M::decode(k, in)) {
        r.first.push_back(e.call ? Char(0xFFFD) : e.c);
        if (e.call) r.second.push_back(e.byte);
    }
    return r;
}

} // namespace

// Whatever the chunking, the lazy decoders yield the characters and make the handler calls
// that the window model gives on the whole input.
TEST(EncodingLazy, AgreeWithTheModelAtEverySeam) {
    std::vector<std::vector<Word8>> inputs = {
        u8(U"a\u00e9\u20ac\U0001F600"),
        {0xFF, 0x41, 0x42, 0x43},
        {0xFF, 0x41},
        {0x61, 0x62, 0xFF},
        {0xE2, 0x82},
        {0xED, 0xA0, 0x80, 0x61, 0x62, 0x63},
        {0xC0, 0x80, 0x61, 0xF0, 0x9F, 0x98, 0x41, 0xF4, 0x90, 0x80, 0x80},
        {0x00, 0xD8, 0x41, 0x00, 0x42, 0x00},
        {0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC, 0x41},
        {0x00, 0x11, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x10},
        {0x00, 0x00, 0xD8, 0x00, 0xFF, 0xFF, 0x10, 0x00, 0x01, 0x02},
    };
    for (const Pair& p : pairs) {
        for (const auto& in : inputs) {
            const auto [want, wantCalls] = modelled(p.kind, in);
            for (std::size_t a = 0; a <= in.size(); ++a)
                for (std::size_t b = a; b <= in.size(); ++b) {
                    Recorder lazyCalls;
                    std::u32string got = drain(p.lazy(lazyCalls.handler(), chunked(in, {a, b})));
                    EXPECT_EQ(got, want) << p.name << " " << testing::PrintToString(in) << " " << a << " " << b;
                    EXPECT_EQ(lazyCalls.bytes(), wantCalls) << p.name << " " << a << " " << b;
                }
            // Every byte in a chunk of its own.
            std::vector<std::size_t> all;
            for (std::size_t i = 1; i < in.size(); ++i) all.push_back(i);
            EXPECT_EQ(drain(p.lazy(Err::lenientDecode, chunked(in, all))), want);
        }
    }
}

TEST(EncodingLazy, Examples) {
    Recorder r;
    EXPECT_EQ(drain(LF::streamUtf16LE(r.handler(), chunked({0x41, 0x00, 0x42}, {}))), U"A\ufffd");
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].first, U"Data.Text.Lazy.Encoding.Fusion.streamUtf16LE: Invalid UTF-16LE stream");
    EXPECT_EQ(r.calls[0].second, std::nullopt);
    // After a lone surrogate the following letters are reported byte by byte, the last window
    // at the end once.
    EXPECT_EQ(drain(LF::streamUtf16LE(Err::lenientDecode, chunked({0x00, 0xD8, 0x41, 0x00, 0x42, 0x00}, {1, 3}))),
              U"\ufffd\ufffd\ufffd");
    EXPECT_EQ(drain(LF::streamUtf16BE(Err::lenientDecode, chunked({0xD8, 0x00, 0xDC, 0x00}, {2}))), U"\U00010000");
    EXPECT_EQ(drain(LF::streamUtf32BE(Err::lenientDecode, chunked({0x00, 0x00, 0x00, 0x41}, {2}))), U"A");
    // Bytes still carried at the end go in one report, valid ones among them; with a fifth byte
    // to come the bad one is reported alone and the rest is decoded.
    Recorder u;
    EXPECT_EQ(drain(LF::streamUtf8(u.handler(), chunked({0xFF, 0x41, 0x42, 0x43}, {}))), U"\ufffd");
    EXPECT_EQ(u.bytes(), (std::vector<std::optional<Word8>>{std::nullopt}));
    EXPECT_EQ(u.calls[0].first, U"Data.Text.Lazy.Encoding.Fusion.streamUtf8: Invalid UTF-8 stream");
    Recorder v;
    EXPECT_EQ(drain(LF::streamUtf8(v.handler(), chunked({0xFF, 0x41, 0x42, 0x43, 0x44}, {2}))), U"\ufffdABCD");
    EXPECT_EQ(v.bytes(), justs({0xFF}));
    EXPECT_EQ(drain(LF::streamUtf8(Err::ignore, chunked({}, {}))), U"");
    // The throwing handler throws in the step of the bad byte, after the good ones.
    auto s = LF::streamUtf8(Err::strictDecode, chunked({0x61, 0xFF, 0x62, 0x63, 0x64, 0x65}, {1}));
    auto r1 = s.next(s.s0);
    ASSERT_TRUE(r1.isYield());
    EXPECT_EQ(thrown([&] { s.next(r1.state()); }),
              Err::UnicodeException(Err::DecodeError{U"Data.Text.Lazy.Encoding.Fusion.streamUtf8: Invalid UTF-8 stream",
                                                     Word8(0xFF)}));
    // A handler's surrogate is yielded by the stream as it is.
    auto sur = LF::streamUtf8(Err::replace(Char(0xD800)), chunked({0xFF}, {}));
    EXPECT_EQ(sur.next(sur.s0).elem(), Char(0xD800));
    EXPECT_TRUE(std::holds_alternative<TF::Size::Unknown>(sur.size));
}

TEST(EncodingLazy, Unstream) {
    // n bytes (byte k is k mod 256), each preceded by a Skip.
    auto counting = [](Int n, TF::Size::Size hint) {
        return FT::makeStream<Word8>(
            [n](Int i) -> FT::Step<Int, Word8> {
                if (i >= 2 * n) return FT::Done;
                if (i % 2 == 0) return FT::Skip(i + 1);
                return FT::Yield(Word8(i / 2), i + 1);
            },
            Int(0), hint);
    };
    auto sizes = [](const L::ByteString& l) {
        std::vector<std::size_t> v;
        for (const auto& c : L::toChunks(l)) v.push_back(c.size());
        return v;
    };
    EXPECT_EQ(sizes(LF::unstream(counting(32752, TF::Size::Unknown{}))), (std::vector<std::size_t>{32752}));
    EXPECT_EQ(sizes(LF::unstream(counting(32753, TF::Size::Unknown{}))), (std::vector<std::size_t>{32752, 1}));
    EXPECT_EQ(sizes(LF::unstream(counting(5, TF::Size::Unknown{}))), (std::vector<std::size_t>{5}));
    EXPECT_EQ(sizes(LF::unstream(counting(150, TF::Size::Between{0, 100}))), (std::vector<std::size_t>{150}));
    EXPECT_TRUE(LF::unstream(counting(0, TF::Size::Unknown{})).isEmpty());
    std::vector<Word8> bytes = L::unpack(LF::unstream(counting(70000, TF::Size::Unknown{})));
    ASSERT_EQ(bytes.size(), 70000u);
    for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], Word8(i)) << i;
}

}  // namespace encoding_lazy_test_cpp
