// Incremental UTF-8 decoding chunk by chunk: what each step decodes, which bytes it leaves
// undecoded, and which bytes reach the handler, in which order, when a later chunk proves the
// pending ones invalid.
#include "Data/Text/Encoding.hpp"
#include "encoding_test_util.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stream_decode_chunks_test_cpp {

using namespace enctest;
using namespace qz::Data::Text::Encoding;

TEST(StreamDecodeChunks, TextsUndecodedBytesAndHandlerCalls) {
    struct Step {
        std::vector<Word8> chunk;
        std::u32string text;
        std::vector<Word8> undecoded;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::optional<Word8>> calls;
    } cases[] = {
        {"a character over three chunks",
         {{{0xF0}, U"", {0xF0}}, {{0x9F, 0x98}, U"", {0xF0, 0x9F, 0x98}}, {{0x80, 0x41}, U"\U0001F600A", {}}},
         {}},
        {"empty chunks keep what is pending", {{{0x61, 0xE2}, U"a", {0xE2}}, {{}, U"", {0xE2}}, {{0x82, 0xAC}, U"\u20ac", {}}}, {}},
        // Pending bytes proved invalid go to the handler once each, the last first; decoding
        // then starts again at the chunk's first byte.
        {"two pending bytes proved invalid", {{{0xE2, 0x82}, U"", {0xE2, 0x82}}, {{0x41}, U"\ufffd\ufffdA", {}}}, justs({0x82, 0xE2})},
        {"three pending bytes proved invalid",
         {{{0xF0, 0x9F, 0x98}, U"", {0xF0, 0x9F, 0x98}}, {{0xC3, 0xA9}, U"\ufffd\ufffd\ufffd\u00e9", {}}},
         justs({0x98, 0x9F, 0xF0})},
        {"a pending byte proved invalid by another lead byte",
         {{{0xE2}, U"", {0xE2}}, {{0xE2, 0x82}, U"\ufffd", {0xE2, 0x82}}, {{0xAC}, U"\u20ac", {}}},
         justs({0xE2})},
        {"a bad byte inside a chunk", {{{0x61, 0xFF, 0x62}, U"a\ufffdb", {}}}, justs({0xFF})},
        {"a surrogate's lead pending", {{{0xED}, U"", {0xED}}, {{0xA0, 0x80}, U"\ufffd\ufffd\ufffd", {}}}, justs({0xED, 0xA0, 0x80})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        std::optional<Decoding> d;
        for (const Step& s : c.steps) {
            d = d ? (*d)(bsOf(s.chunk)) : streamDecodeUtf8With(r.handler(), bsOf(s.chunk));
            EXPECT_EQ(bytesOf(d->text), u8(s.text));
            EXPECT_EQ(bytesOf(d->undecoded), s.undecoded);
        }
        EXPECT_EQ(r.bytes(), c.calls);
    }
}

// A decoding of the caller's own (Some text bytes k) continues through k; a default one decodes
// strictly from the start of the input, and so does its continuation.
TEST(StreamDecodeChunks, DecodingsOfTheCallersOwn) {
    const auto txt = [](std::u32string_view s) { return Text(s); };
    int calls = 0;
    const Decoding mine(txt(U"ab"), bs({0xE2}), [&](const BS& chunk) {
        ++calls;
        return Decoding(txt(U"k"), chunk, {});
    });
    EXPECT_EQ(mine.text, txt(U"ab"));
    EXPECT_EQ(bytesOf(mine.undecoded), bytesOf(bs({0xE2})));
    const Decoding next = mine(bs({1, 2}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(next.text, txt(U"k"));
    EXPECT_EQ(bytesOf(next.undecoded), bytesOf(bs({1, 2})));
    EXPECT_EQ(bytesOf(mine.continuation()(bs({3})).undecoded), bytesOf(bs({3})));
    EXPECT_EQ(calls, 2);

    const Decoding fresh;
    EXPECT_EQ(fresh.text, txt(U""));
    const Decoding d = fresh(bs({0x61, 0xE2, 0x82}));
    EXPECT_EQ(d.text, txt(U"a"));
    EXPECT_EQ(bytesOf(d.undecoded), bytesOf(bs({0xE2, 0x82})));
    EXPECT_EQ(d.continuation()(bs({0xAC})).text, txt(U"\u20AC"));
    EXPECT_THROW(fresh(bs({0xFF})), Err::UnicodeException);
    EXPECT_EQ(fresh.finish(), txt(U""));
}

} // namespace stream_decode_chunks_test_cpp
