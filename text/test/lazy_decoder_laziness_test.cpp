// The lazy byte-stream decoders demand the next chunk only when they have passed the last byte
// of the current one: every character that lies wholly before a failing rest comes out, and
// the failure reaches the step that needed the rest, unchanged.
#include "Data/Text/Internal/Lazy/Encoding/Fusion.hpp"
#include "encoding_test_util.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lazy_decoder_laziness_test_cpp {

using namespace enctest;
namespace LF = qz::Data::Text::Internal::Lazy::Encoding::Fusion;
namespace L = qz::Data::ByteString::Lazy;

namespace {

struct RestDemanded {};

// The bytes as one chunk whose rest throws RestDemanded when demanded.
L::ByteString beforeFailure(std::initializer_list<int> bytes) {
    return L::ByteString::Chunk(bs(bytes), L::ByteString::defer([]() -> L::ByteString { throw RestDemanded{}; }));
}

// Makes the stream and steps it, collecting what it yields, until it ends or making it or a
// step throws RestDemanded (making a stream evaluates the input to its first chunk, so an
// input whose first chunk fails fails there).
struct Stepped {
    std::u32string out;
    bool demanded = false;
};
template <class Make>
Stepped stepUntilFailure(Make make) {
    Stepped r;
    try {
        LF::LazyStream s = make();
        LF::T st = s.s0;
        for (;;) {
            auto step = s.next(st);
            if (step.isDone()) return r;
            if (step.isYield()) r.out.push_back(step.elem());
            st = step.state();
        }
    } catch (const RestDemanded&) {
        r.demanded = true;
    }
    return r;
}

} // namespace

TEST(LazyDecoderLaziness, TheRestIsDemandedOnlyPastTheChunk) {
    using Maker = LF::LazyStream (*)(const Err::DecodeHandler&, const LF::LazyByteString&);
    struct Case {
        const char* name;
        Maker decoder;
        std::initializer_list<int> chunk;
        std::u32string before; // what comes out before the rest is demanded
    };
    const Case cases[] = {
        {"utf8 whole characters", LF::streamUtf8, {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, U"A\u00e9\u20ac"},
        {"utf8 a character cut by the seam", LF::streamUtf8, {0x41, 0xE2, 0x82}, U"A"},
        {"utf8 nothing whole", LF::streamUtf8, {0xF0}, U""},
        {"utf8 an empty chunk", LF::streamUtf8, {}, U""},
        {"utf16le whole units", LF::streamUtf16LE, {0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}, U"A\U0001F600"},
        {"utf16le a unit cut by the seam", LF::streamUtf16LE, {0x41, 0x00, 0x42}, U"A"},
        {"utf16be a pair cut by the seam", LF::streamUtf16BE, {0x00, 0x41, 0xD8, 0x3D}, U"A"},
        {"utf32le whole units", LF::streamUtf32LE, {0x41, 0, 0, 0, 0xFF, 0xFF, 0x10, 0}, U"A\U0010FFFF"},
        {"utf32be a unit cut by the seam", LF::streamUtf32BE, {0, 0, 0, 0x41, 0, 0}, U"A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder calls;
        const Stepped r = stepUntilFailure([&] { return c.decoder(calls.handler(), beforeFailure(c.chunk)); });
        EXPECT_TRUE(r.demanded);
        EXPECT_EQ(r.out, c.before);
        EXPECT_TRUE(calls.calls.empty()); // an unfinished character at the seam is no error
    }
    // A failing first chunk surfaces when the stream is made.
    const L::ByteString failing = L::ByteString::defer([]() -> L::ByteString { throw RestDemanded{}; });
    for (Maker m : {LF::streamUtf8, LF::streamUtf16LE, LF::streamUtf16BE, LF::streamUtf32LE, LF::streamUtf32BE})
        EXPECT_THROW(m(Err::lenientDecode, failing), RestDemanded);
}

} // namespace lazy_decoder_laziness_test_cpp
