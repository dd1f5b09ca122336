// States built by hand: the pending count is taken whole where the byte string of the pending
// bytes is made, and validation runs from the automaton state the caller stored, while the
// decoders go by the pending bytes alone.
#include "Data/Text/Internal/Encoding.hpp"
#include "encoding_test_util.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace encoding_partial_state_test_cpp {

using namespace enctest;
using namespace qz::Data::Text::Internal::Encoding;

namespace {

Utf8State st(int dfa, qz::Word32 w) { return Utf8State{DecoderState{Word8(dfa)}, PartialUtf8CodePoint{w}}; }
std::vector<Word8> run(const StrictTextBuilder& b) { return bytesOf(strictBuilderToText(b)); }
const String D = U"desc";

} // namespace

// The byte string is as long as the count says, up to 255 bytes; the three bytes of the word
// lead it and the rest are zeros (never stale memory).
TEST(EncodingPartialState, PendingBytesStringHasTheWholeCount) {
    struct Case {
        qz::Word32 w;
        std::size_t len;
        std::vector<Word8> lead;
    } cases[] = {
        {0, 0, {}},
        {0x01C30000, 1, {0xC3}},
        {0x02E28200, 2, {0xE2, 0x82}},
        {0x03F09F98, 3, {0xF0, 0x9F, 0x98}},
        {0x04F09F98, 4, {0xF0, 0x9F, 0x98}},
        {0x05AABBCC, 5, {0xAA, 0xBB, 0xCC}},
        {0x07F09F98, 7, {0xF0, 0x9F, 0x98}},
        {0xFF000000, 255, {0, 0, 0}},
        {0xFFFFFFFF, 255, {0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        std::vector<Word8> want(c.len, 0);
        std::copy(c.lead.begin(), c.lead.end(), want.begin());
        EXPECT_EQ(bytesOf(partUtf8ToByteString(PartialUtf8CodePoint{c.w})), want) << c.w;
        // The state's own reading is the same, whatever its automaton byte.
        EXPECT_EQ(bytesOf(getPartialUtf8(st(24, c.w))), want) << c.w;
        // The builder of the pending bytes stays capped at three.
        EXPECT_EQ(pendingBytesBuilder(PartialUtf8CodePoint{c.w}).sbLength, Int(std::min<std::size_t>(c.len, 3)));
    }
    // A pending count longer than an empty piece: the undecoded bytes are that byte string,
    // the state comes back as it was, and nothing reaches the text.
    auto [b, undecoded, next] = decodeUtf8With2(Err::lenientDecode, D, st(0, 0x05AABBCC), bs({}));
    EXPECT_EQ(b.sbLength, 0);
    EXPECT_EQ(bytesOf(undecoded), (std::vector<Word8>{0xAA, 0xBB, 0xCC, 0, 0}));
    EXPECT_EQ(next, st(0, 0x05AABBCC));
}

// Finishing a pending code point starts from the stored automaton state; the count is the
// word's top byte as it stands.
TEST(EncodingPartialState, ValidateMoreRunsFromTheStoredState) {
    struct Case {
        Utf8State s;
        BS in;
        Int r;
        std::optional<Utf8State> m;
    } cases[] = {
        // One continuation byte to go, though no byte is pending.
        {st(24, 0), bs({0xAC}), 1, startUtf8State},
        {st(24, 0), bs({0xAC, 0x61}), 2, startUtf8State},
        // Two to go (the state after E2): the piece ends first, its byte becomes the pending one.
        {st(36, 0), bs({0x82}), 0, st(24, 0x01820000)},
        // The reject state stays rejecting.
        {st(12, 0), bs({0x41}), 0, std::nullopt},
        {st(12, 0x01C30000), bs({0xA9}), -1, std::nullopt},
        // State 0 means nothing to finish: the pending bytes play no part.
        {st(0, 0x01E20000), bs({0x82, 0xAC}), 0, std::nullopt},
        {st(0, 0x02E28200), bs({0xAC}), 0, std::nullopt},
        {st(0, 0x02E28200), bs({0x61}), 1, startUtf8State},
        // The count is not capped.
        {st(0, 0x05000000), bs({}), -5, st(0, 0x05000000)},
        {st(24, 0x05000000), bs({0x41}), -5, std::nullopt},
        {st(24, 0x04E28200), bs({0xAC, 0x61}), 2, startUtf8State},
        {st(24, 0xFF000000), bs({}), -255, st(24, 0xFF000000)},
        // A state past the automaton's table rejects the first byte; the step's index wraps
        // at 256 as every automaton step's does, so 255 and the class of 80 meet at entry 0.
        {st(200, 0x01F00000), bs({0x41}), -1, std::nullopt},
        {st(107, 0), bs({0xFF}), 0, std::nullopt},
        {st(255, 0), bs({0x80}), 1, startUtf8State},
    };
    for (const Case& c : cases) {
        ValidationResult v = validateUtf8More(c.s, c.in);
        const std::string at = std::to_string(c.s.utf8CodePointState.value) + " " + std::to_string(c.s.partialUtf8CodePoint.value) +
                               " " + testing::PrintToString(bytesOf(c.in));
        EXPECT_EQ(v.first, c.r) << at;
        EXPECT_EQ(v.second, c.m) << at;
    }
}

// A piece that leaves the code point open adds its bytes behind the pending ones, which
// overflows once they pass the three bytes of the word.
TEST(EncodingPartialState, ValidateMoreOverflowsTheWord) {
    EXPECT_THROW(validateUtf8More(st(72, 0x03F09F98), bs({0x9F})), qz::ArithException);
    EXPECT_THROW(validateUtf8More(st(72, 0x02000000), bs({0x9F, 0x98})), qz::ArithException);
    // Just fitting: count 1 and two more bytes.
    EXPECT_EQ(validateUtf8More(st(72, 0x01F00000), bs({0x9F, 0x98})), ValidationResult(-1, st(24, 0x03F09F98)));
    // A piece that completes the code point adds nothing to the word.
    EXPECT_EQ(validateUtf8More(st(24, 0x03F09F98), bs({0x80})), ValidationResult(1, startUtf8State));
}

// The decoders go by the pending bytes: a state whose automaton byte disagrees with them never
// lets a continuation byte into the text on its own.
TEST(EncodingPartialState, DecodersGoByThePendingBytes) {
    struct Case {
        Utf8State s;
        BS in;
        std::vector<Word8> out;      // decodeUtf8More
        std::vector<Word8> lenient;  // decodeUtf8With2 with lenientDecode
    } cases[] = {
        {st(24, 0), bs({0xAC}), {}, {0xEF, 0xBF, 0xBD}},
        {st(0, 0x02E28200), bs({0xAC}), {0xE2, 0x82, 0xAC}, {0xE2, 0x82, 0xAC}},
        {st(12, 0x01C30000), bs({0xA9}), {0xC3, 0xA9}, {0xC3, 0xA9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(std::get<0>(decodeUtf8More(c.s, c.in))), c.out);
        EXPECT_EQ(run(std::get<0>(decodeUtf8With2(Err::lenientDecode, D, c.s, c.in))), c.lenient);
    }
}

// For every state a piece can leave behind, validation of the next piece answers what
// validation of the pending bytes and the piece together answers, shifted by the count, and the
// decoders agree with it.
TEST(EncodingPartialState, EngineStatesValidateAsTheJoinedBytes) {
    const std::vector<Word8> chars[] = {
        {0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xE0, 0xA0, 0x80}, {0xED, 0x9F, 0xBF},
        {0xF0, 0x9F, 0x98, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}, {0xF1, 0x80, 0x80, 0x80},
    };
    std::vector<std::pair<Utf8State, std::vector<Word8>>> states = {{startUtf8State, {}}};
    for (const auto& ch : chars)
        for (std::size_t k = 1; k < ch.size(); ++k) {
            std::vector<Word8> pre(ch.begin(), ch.begin() + std::ptrdiff_t(k));
            ValidationResult v = validateUtf8Chunk(bsOf(pre));
            ASSERT_EQ(v.first, 0);
            ASSERT_TRUE(v.second);
            states.emplace_back(*v.second, pre);
        }
    const Word8 alphabet[] = {0x41, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC3, 0xE2, 0xED, 0xF0, 0xF4, 0xFF};
    std::vector<std::vector<Word8>> pieces = {{}};
    for (Word8 a : alphabet) {
        pieces.push_back({a});
        for (Word8 b : alphabet) {
            pieces.push_back({a, b});
            for (Word8 c : alphabet) pieces.push_back({a, b, c});
        }
    }
    for (const auto& [s, pending] : states) {
        const Int c = Int(pending.size());
        for (const auto& p : pieces) {
            std::vector<Word8> joined = pending;
            joined.insert(joined.end(), p.begin(), p.end());
            const ValidationResult whole = validateUtf8Chunk(bsOf(joined));
            const ValidationResult v = validateUtf8More(s, bsOf(p));
            ASSERT_EQ(v, ValidationResult(whole.first - c, whole.second))
                << int(s.utf8CodePointState.value) << " " << s.partialUtf8CodePoint.value << " " << testing::PrintToString(p);
            auto [b, rest, m] = decodeUtf8More(s, bsOf(p));
            ASSERT_EQ(m, v.second);
            ASSERT_EQ(run(b), v.first > 0 ? std::vector<Word8>(joined.begin(), joined.begin() + std::ptrdiff_t(c + v.first))
                                          : std::vector<Word8>{});
            if (v.second) {
                auto [b2, u2, next] = decodeUtf8With2(Err::strictDecode, D, s, bsOf(p));
                ASSERT_EQ(next, *v.second);
                ASSERT_EQ(run(b2), run(b));
            }
        }
    }
}

} // namespace encoding_partial_state_test_cpp
