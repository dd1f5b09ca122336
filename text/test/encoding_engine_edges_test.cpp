#include "Data/Text/Internal/Encoding.hpp"
#include "encoding_test_util.hpp"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>

namespace encoding_engine_edges_test_cpp {

using namespace enctest;
using Err::UnicodeException;
using namespace qz::Data::Text::Internal::Encoding;
namespace SB = qz::Data::Text::Internal::StrictBuilder;

namespace {

Utf8State st(int dfa, qz::Word32 w) { return Utf8State{DecoderState{Word8(dfa)}, PartialUtf8CodePoint{w}}; }
const Utf8State E282 = st(24, 0x02E28200);
const Utf8State F0 = st(72, 0x01F00000);
const String D = U"desc";

std::vector<Word8> run(const StrictTextBuilder& b) { return bytesOf(strictBuilderToText(b)); }

struct Stop : std::runtime_error {
    Stop() : std::runtime_error("handler stopped") {}
};

} // namespace

// Both renderings are the Show table's: list forms, and text appended behind a value.
TEST(EncodingEngineEdges, StateRenderingThroughTheShowTable) {
    static_assert(qz::Show<Utf8State> && qz::Show<PartialUtf8CodePoint>);
    const Utf8State states[] = {startUtf8State, E282};
    String out;
    qz::showList(std::span<const Utf8State>(states), out);
    EXPECT_EQ(out, U"[Utf8State {utf8CodePointState = DecoderState 0, partialUtf8CodePoint = PartialUtf8CodePoint 0},"
                   U"Utf8State {utf8CodePointState = DecoderState 24, partialUtf8CodePoint = PartialUtf8CodePoint 48398848}]");
    const PartialUtf8CodePoint words[] = {PartialUtf8CodePoint{0x01C30000}, PartialUtf8CodePoint{0}};
    String w;
    qz::showList(std::span<const PartialUtf8CodePoint>(words), w);
    EXPECT_EQ(w, U"[PartialUtf8CodePoint 29556736,PartialUtf8CodePoint 0]");
    String empty;
    qz::showList(std::span<const Utf8State>(), empty);
    EXPECT_EQ(empty, U"[]");
    // The fields are never parenthesised, whatever the precedence of the whole.
    String s = U"<";
    qz::ShowInstance<Utf8State>::showsPrec(11, E282, s);
    s += U">";
    EXPECT_EQ(s, U"<(Utf8State {utf8CodePointState = DecoderState 24, partialUtf8CodePoint = PartialUtf8CodePoint 48398848})>");
    // The largest word renders without a sign.
    EXPECT_EQ(qz::show(PartialUtf8CodePoint{0xFFFFFFFF}), U"PartialUtf8CodePoint 4294967295");
}

TEST(EncodingEngineEdges, StatesLeftByAPieceAndTheBuilderConversions) {
    struct Case {
        BS in;
        Int r;
        Utf8State left;
        Int completeLen;
    } cases[] = {
        {bs({0xF0}), 0, st(72, 0x01F00000), 4},
        {bs({0x61, 0xF0, 0x9F, 0x98}), 1, st(24, 0x03F09F98), 4},
        {bs({0xC3}), 0, st(24, 0x01C30000), 2},
        {bs({0xE2}), 0, st(36, 0x01E20000), 3},
    };
    for (const Case& c : cases) {
        ValidationResult v = validateUtf8Chunk(c.in);
        EXPECT_EQ(v.first, c.r);
        EXPECT_EQ(v.second, std::optional<Utf8State>(c.left));
        EXPECT_EQ(getCompleteLen(c.left), c.completeLen);
    }
    // The two conversions are toText and fromText: the same bytes, the exact length.
    Text t = decodeUtf8With1(Err::strictDecode, D, bs({0x61, 0xC3, 0xA9}));
    StrictTextBuilder b = textToStrictBuilder(t);
    EXPECT_EQ(b.sbLength, 3);
    EXPECT_EQ(run(SB::append(b, b)), (std::vector<Word8>{0x61, 0xC3, 0xA9, 0x61, 0xC3, 0xA9}));
    EXPECT_TRUE(strictBuilderToText(SB::mempty()).array.sameArray(qz::Data::Text::Internal::empty().array));
}

// The results of validation do not depend on where the C check is asked to stop: the same
// answers as the automaton alone, for every prefix of inputs that mix every kind of fault.
TEST(EncodingEngineEdges, ValidationAgreesWithTheAutomatonOnEveryPrefix) {
    using qz::Data::Text::Internal::Encoding::Utf8::updateDecoderState;
    const std::vector<Word8> inputs[] = {
        {0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0x80, 0x62, 0xE2, 0x82},
        {0xED, 0x9F, 0xBF, 0xED, 0xA0, 0x80, 0xF4, 0x8F, 0xBF, 0xBF, 0xF4, 0x90, 0xC2, 0x80, 0xC1},
        {0xE0, 0xA0, 0x80, 0xE0, 0x9F, 0x80, 0xF0, 0x90, 0x80, 0x80, 0xF0, 0x8F, 0x80, 0x80, 0x7F, 0xF5},
    };
    for (const auto& all : inputs) {
        for (std::size_t n = 0; n <= all.size(); ++n) {
            std::vector<Word8> in(all.begin(), all.begin() + std::ptrdiff_t(n));
            DecoderState t = utf8AcceptState;
            Int b = 0;
            bool rejected = false;
            for (std::size_t j = 0; j < n && !rejected; ++j) {
                t = updateDecoderState(in[j], t);
                if (t == utf8AcceptState) b = Int(j + 1);
                rejected = t == utf8RejectState;
            }
            ValidationResult v = validateUtf8Chunk(bsOf(in));
            EXPECT_EQ(v.first, b) << n;
            EXPECT_EQ(v.second.has_value(), !rejected) << n;
            if (v.second) {
                EXPECT_EQ(v.second->utf8CodePointState, t);
                EXPECT_EQ(bytesOf(getPartialUtf8(*v.second)), std::vector<Word8>(in.begin() + b, in.end()));
            }
        }
    }
}

// Pieces decoded without a handler, joined, give the valid UTF-8 of the whole input up to its
// first rejected sequence, wherever the input is cut; a rejection is reported once, in the
// piece where it becomes visible.
TEST(EncodingEngineEdges, ChunkDecodingIsIndependentOfTheCuts) {
    const std::vector<Word8> inputs[] = {
        u8(U"a\u00e9\u20ac\U0001F600z"),
        {0x61, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0x62, 0xE2, 0x82, 0x41, 0x63},
        {0xC3, 0xA9, 0xF0, 0x9F, 0x98},
    };
    for (const auto& in : inputs) {
        ValidationResult whole = validateUtf8Chunk(bsOf(in));
        std::vector<Word8> expect(in.begin(), in.begin() + whole.first);
        for (std::size_t cut = 0; cut <= in.size(); ++cut) {
            std::vector<Word8> a(in.begin(), in.begin() + std::ptrdiff_t(cut)), b(in.begin() + std::ptrdiff_t(cut), in.end());
            auto [b1, r1, m1] = decodeUtf8Chunk(bsOf(a));
            std::vector<Word8> got = run(b1);
            std::optional<Utf8State> end = m1;
            if (m1) {
                auto [b2, r2, m2] = decodeUtf8More(*m1, bsOf(b));
                auto part = run(b2);
                got.insert(got.end(), part.begin(), part.end());
                end = m2;
            }
            EXPECT_EQ(got, expect) << cut;
            EXPECT_EQ(end.has_value(), whole.second.has_value()) << cut;
            if (end) {
                EXPECT_EQ(*end, *whole.second) << cut;
            }
        }
    }
}

TEST(EncodingEngineEdges, ChunkRestsShareTheInput) {
    // Nothing completed: the rest is the input itself.
    for (const BS& in : {bs({0x80, 0x41}), bs({0x9F, 0x98})}) {
        auto [b, rest, m] = decodeUtf8More(F0, in);
        EXPECT_EQ(b.sbLength, 0);
        EXPECT_EQ(rest.data(), in.data());
        EXPECT_EQ(rest.size(), in.size());
    }
    // Everything completed: the shared empty byte string.
    BS in = bs({0x61, 0x62});
    auto [b, rest, m] = decodeUtf8Chunk(in);
    EXPECT_EQ(rest.data(), BS().data());
    // The builder keeps the input's bytes alive after the caller has dropped the input.
    StrictTextBuilder kept = [] {
        BS local = bs({0xAC, 0x61, 0x62, 0x63});
        return std::get<0>(decodeUtf8More(E282, local));
    }();
    EXPECT_EQ(run(kept), (std::vector<Word8>{0xE2, 0x82, 0xAC, 0x61, 0x62, 0x63}));
    StrictTextBuilder kept2 = [] {
        BS local = bs({0x61, 0xFF, 0x62});
        return std::get<0>(decodeUtf8With2(Err::lenientDecode, D, startUtf8State, local));
    }();
    EXPECT_EQ(run(kept2), (std::vector<Word8>{0x61, 0xEF, 0xBF, 0xBD, 0x62}));
}

TEST(EncodingEngineEdges, SkipIncompleteAnswersAndStops) {
    // A handler that answers with the byte itself: one UTF-8 byte below 0x80, two from 0x80 on.
    Err::DecodeHandler self = [](const String&, std::optional<Word8> b) -> std::optional<Char> { return Char(*b); };
    EXPECT_EQ(run(skipIncomplete(self, D, st(24, 0x02417F00))), (std::vector<Word8>{0x41, 0x7F}));
    EXPECT_EQ(run(skipIncomplete(self, D, st(24, 0x02E28200))), (std::vector<Word8>{0xC3, 0xA2, 0xC2, 0x82}));
    // A raising handler: the bytes behind the one it was handed are not handed over.
    std::vector<Word8> seen;
    Err::DecodeHandler stopAtSecond = [&seen](const String&, std::optional<Word8> b) -> std::optional<Char> {
        seen.push_back(*b);
        if (seen.size() == 2) throw Stop();
        return Char(0x41);
    };
    EXPECT_THROW(skipIncomplete(stopAtSecond, D, st(24, 0x03F09F98)), Stop);
    EXPECT_EQ(seen, (std::vector<Word8>{0xF0, 0x9F}));
    // Nothing pending: a handler that would raise is never called.
    Err::DecodeHandler raising = [](const String&, std::optional<Word8>) -> std::optional<Char> { throw Stop(); };
    EXPECT_EQ(skipIncomplete(raising, D, startUtf8State).sbLength, 0);
    EXPECT_EQ(std::get<0>(decodeUtf8With2(raising, D, startUtf8State, bs({0x61, 0xC3, 0xA9}))).sbLength, 3);
    EXPECT_EQ(decodeUtf8With1(raising, D, bs({})).length, 0);
}

// The handler of the decoding loop: the caller's description with every call, one call per
// byte, and a raising answer ends the decoding at the byte it was handed.
TEST(EncodingEngineEdges, DecodingLoopHandlerCalls) {
    Recorder r;
    const String desc = U"Data.Text.Internal.Encoding: Invalid UTF-8 stream";
    auto [b, u, s] = decodeUtf8With2(r.handler(), desc, F0, bs({0x9F, 0x41, 0xFF, 0xC3}));
    EXPECT_EQ(run(b), (std::vector<Word8>{0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, 0x41, 0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(r.bytes(), justs({0xF0, 0x9F, 0xFF}));
    for (const auto& call : r.calls) EXPECT_EQ(call.first, desc);
    EXPECT_EQ(bytesOf(u), (std::vector<Word8>{0xC3}));
    EXPECT_EQ(s, st(24, 0x01C30000));

    std::vector<Word8> seen;
    Err::DecodeHandler stopAtSecond = [&seen](const String&, std::optional<Word8> b) -> std::optional<Char> {
        seen.push_back(*b);
        if (seen.size() == 2) throw Stop();
        return std::nullopt;
    };
    EXPECT_THROW(decodeUtf8With2(stopAtSecond, D, startUtf8State, bs({0x80, 0x61, 0xFE, 0xFF})), Stop);
    EXPECT_EQ(seen, (std::vector<Word8>{0x80, 0xFE}));
    seen.clear();
    EXPECT_THROW(decodeUtf8With1(stopAtSecond, D, bs({0x61, 0xC0, 0x80, 0xFF})), Stop);
    EXPECT_EQ(seen, (std::vector<Word8>{0xC0, 0x80}));

    // ignore over pending bytes that cannot complete: the output is only what follows.
    auto [bi, ui, si] = decodeUtf8With2(Err::ignore, D, E282, bs({0x41, 0x42}));
    EXPECT_EQ(run(bi), (std::vector<Word8>{0x41, 0x42}));
    EXPECT_EQ(si, startUtf8State);
    EXPECT_EQ(ui.size(), 0u);
}

// Valid input of a million bytes and more whose last byte is ASCII: the whole input is one
// run of the builder, and validation reports it whole.
TEST(EncodingEngineEdges, LargeValidPieces) {
    const Int n = 1'000'001;
    std::vector<Word8> big(static_cast<std::size_t>(n), 0x61);
    big[10] = 0xE2;
    big[11] = 0x82;
    big[12] = 0xAC;
    BS in = bsOf(big);
    EXPECT_EQ(validateUtf8Chunk(in), ValidationResult(n, startUtf8State));
    EXPECT_EQ(validateUtf8More(E282, bsOf(std::vector<Word8>(big.begin() + 12, big.end()))),
              ValidationResult(n - 12, startUtf8State));
    auto [b, u, s] = decodeUtf8With2(Err::strictDecode, D, startUtf8State, in);
    EXPECT_EQ(b.sbLength, n);
    EXPECT_EQ(run(b), big);
    EXPECT_EQ(u.size(), 0u);
    EXPECT_EQ(s, startUtf8State);
    // One invalid byte near the end is found behind the million valid ones.
    big[static_cast<std::size_t>(n - 2)] = 0xFF;
    EXPECT_EQ(validateUtf8Chunk(bsOf(big)), ValidationResult(n - 2, std::nullopt));
    EXPECT_EQ(decodeUtf8With1(Err::ignore, D, bsOf(big)).length, n - 1);
}

// A state built by hand whose automaton byte does not match its pending bytes (or whose bytes
// begin no character) cannot bring ill-formed bytes into a text: whatever the decoders emit is
// well-formed UTF-8, and they agree with validation about where the input stops being valid.
TEST(EncodingEngineEdges, HandBuiltStatesNeverYieldIllFormedText) {
    const int dfas[] = {0, 12, 24, 36, 48, 60, 72, 84, 96};
    const qz::Word32 words[] = {0x01410000, 0x01800000, 0x01C30000, 0x02E28200, 0x02E24100, 0x01F50000, 0x03F09F98, 0x02C3A900};
    const BS inputs[] = {bs({}), bs({0x80}), bs({0xA9, 0x41}), bs({0xAC}), bs({0x98, 0x80}), bs({0x41}), bs({0x80, 0x80, 0x80})};
    for (int d : dfas) {
        for (qz::Word32 w : words) {
            for (const BS& in : inputs) {
                const Utf8State s = st(d, w);
                auto [b, rest, m] = decodeUtf8More(s, in);
                std::vector<Word8> out = run(b);
                EXPECT_EQ(validateUtf8Chunk(bsOf(out)).first, Int(out.size())) << d << " " << w;
                std::vector<Word8> lenient = run(std::get<0>(decodeUtf8With2(Err::lenientDecode, D, s, in)));
                EXPECT_EQ(validateUtf8Chunk(bsOf(lenient)).first, Int(lenient.size())) << d << " " << w;
                if (m && in.size() > 0 && pendingCount(m->partialUtf8CodePoint) > 0) {
                    // A code point left open by a piece is one that its bytes really begin.
                    EXPECT_GT(getCompleteLen(*m), pendingCount(m->partialUtf8CodePoint)) << d << " " << w;
                }
            }
        }
    }
}

} // namespace encoding_engine_edges_test_cpp
