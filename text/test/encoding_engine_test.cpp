/*
 * Checks the incremental UTF-8 engine from the bottom up: the resumable state, validation,
 * decoding without and with an error handler, and the one-shot decoder. A state pairs an automaton
 * byte with the bytes of an unfinished character, and each resumable step must be given the state
 * the step before it returned. Many tests are tables of inputs and expected results, with builders
 * turned into bytes before comparison. Handler calls are recorded because the bytes handed over,
 * and often their order, are part of the contract. Later tests mostly compare the one-shot path
 * with the resumable one over many cuts, offsets and alignments.
 */
#include "Data/Text/Internal/Encoding.hpp"
#include "encoding_test_util.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace encoding_engine_test_cpp {

using namespace enctest;
using Err::UnicodeException;
using namespace qz::Data::Text::Internal::Encoding;
namespace SB = qz::Data::Text::Internal::StrictBuilder;

namespace {

// Puts the two halves together unchecked, so tests can also build states whose halves disagree.
// The top byte of w counts the pending bytes, and the three bytes below hold them in input order,
// unused ones zero: 0x02E28200 is two bytes, E2 then 82.
Utf8State st(int dfa, qz::Word32 w) { return Utf8State{DecoderState{Word8(dfa)}, PartialUtf8CodePoint{w}}; }
// One continuation byte short of a character: AC completes it to the euro sign, E2 82 AC.
const Utf8State E282 = st(24, 0x02E28200);
const Utf8State E2 = st(36, 0x01E20000);
// F0 has an automaton value of its own because its second byte is restricted: 9F may follow, but
// 80 would begin an overlong form and is rejected.
const Utf8State F0 = st(72, 0x01F00000);

// Builders have no bytes to compare until they are written out, so expectations go through a
// finished text.
std::vector<Word8> run(const StrictTextBuilder& b) { return bytesOf(strictBuilderToText(b)); }
const String D = U"desc";

} // namespace

// Covers what the other tests rest on: rendering, equality, the length read from a lead byte, and
// packing and unpacking of pending bytes.
TEST(EncodingEngine, StateOperations) {
    EXPECT_EQ(startUtf8State, st(0, 0));
    EXPECT_EQ(qz::show(startUtf8State),
              U"Utf8State {utf8CodePointState = DecoderState 0, partialUtf8CodePoint = PartialUtf8CodePoint 0}");
    // Function application binds at precedence 10, so a constructor with arguments gets
    // parentheses at 11 and none at 10.
    String s11;
    showsPrec(11, startUtf8State, s11);
    EXPECT_EQ(s11, U"(" + qz::show(startUtf8State) + U")");
    String s10;
    showsPrec(10, startUtf8State, s10);
    EXPECT_EQ(s10, qz::show(startUtf8State));
    // The word is shown as one decimal number, count included: 2 * 16777216 + 226 * 65536 + 130 *
    // 256 = 48398848.
    EXPECT_EQ(qz::show(PartialUtf8CodePoint{0x02E28200}), U"PartialUtf8CodePoint 48398848");
    String p11;
    showsPrec(11, PartialUtf8CodePoint{0x02E28200}, p11);
    EXPECT_EQ(p11, U"(PartialUtf8CodePoint 48398848)");

    // Both halves take part in equality: the first pair differs only in the automaton byte, the
    // second only in the word.
    EXPECT_NE(st(24, 1), st(36, 1));
    EXPECT_NE(st(24, 1), st(24, 2));
    // The length is that of the whole character, not of what is missing, and follows from the lead
    // byte in the word: E2 gives 3, F0 gives 4, C3 gives 2. An empty word, or one starting with
    // 80, which begins no character, gives 0.
    EXPECT_EQ(getCompleteLen(E282), 3);
    EXPECT_EQ(getCompleteLen(st(36, 0x02F09F00)), 4);
    EXPECT_EQ(getCompleteLen(st(12, 0x01C30000)), 2);
    EXPECT_EQ(getCompleteLen(startUtf8State), 0);
    EXPECT_EQ(getCompleteLen(st(0, 0x01800000)), 0);

    EXPECT_EQ(getPartialUtf8(startUtf8State).size(), 0u);
    EXPECT_EQ(bytesOf(getPartialUtf8(E282)), (std::vector<Word8>{0xE2, 0x82}));
    // Appending raises the count and fills the next free byte: 01 C3 00 00 plus A9 becomes 02 C3
    // A9 00.
    EXPECT_EQ(appendPendingBytes(PartialUtf8CodePoint{0x01C30000}, bs({0xA9})).value, 0x02C3A900u);
    EXPECT_EQ(appendPendingBytes(PartialUtf8CodePoint{0}, bs({0xF0, 0x9F, 0x98})).value, 0x03F09F98u);
    // Three bytes already fill the word, so a fourth has no place and must raise instead of
    // overwriting the count or a pending byte.
    EXPECT_THROW(appendPendingBytes(PartialUtf8CodePoint{0x03F09F98}, bs({0x80})), qz::ArithException);

    StrictTextBuilder b = pendingBytesBuilder(PartialUtf8CodePoint{0x02E28200});
    EXPECT_EQ(b.sbLength, 2);
    // The array has four bytes and the write starts at index 1, so a builder that ignored its
    // offset would put E2 at index 0 and fail here.
    qz::Data::Text::Array::MArray m = qz::Data::Text::Array::new_(4);
    b.sbWrite(m, 1);
    EXPECT_EQ(m.data()[1], 0xE2);
    EXPECT_EQ(m.data()[2], 0x82);
    EXPECT_EQ(pendingBytesBuilder(PartialUtf8CodePoint{0}).sbLength, 0);
    // A hand-built count above 3: the byte string is as long as the count, the builder holds
    // the three bytes of the word.
    EXPECT_EQ(bytesOf(partUtf8ToByteString(PartialUtf8CodePoint{0x07F09F98})),
              (std::vector<Word8>{0xF0, 0x9F, 0x98, 0, 0, 0, 0}));
    EXPECT_EQ(pendingBytesBuilder(PartialUtf8CodePoint{0x07F09F98}).sbLength, 3);
}

// Validation reports where the last complete character ends, not where the fault was noticed. In
// E2 82 61 the fault shows at the third byte, but the result is 0 because the broken character
// starts there.
TEST(EncodingEngine, ValidateChunk) {
    struct Case {
        BS in;
        // Length of the longest prefix made of whole, valid characters; the bytes of a cut or
        // broken character are not counted.
        Int r;
        // The state to resume from, or nullopt once a byte has been rejected. A cut character
        // still yields a state, because later input may complete it.
        std::optional<Utf8State> m;
    } cases[] = {
        {bs({}), 0, startUtf8State},
        {bs({0x61, 0x62, 0x63}), 3, startUtf8State},
        {bs({0xE2, 0x82, 0xAC}), 3, startUtf8State},
        {bs({0xF0, 0x9F, 0x98, 0x80, 0x41}), 5, startUtf8State},
        {bs({0x61, 0xE2, 0x82}), 1, st(24, 0x02E28200)},
        {bs({0x61, 0xF0, 0x9F}), 1, st(36, 0x02F09F00)},
        {bs({0x61, 0x80, 0x62}), 1, std::nullopt},
        {bs({0x80}), 0, std::nullopt},
        {bs({0xC0, 0x80}), 0, std::nullopt},
        {bs({0xED, 0xA0, 0x80}), 0, std::nullopt},
        {bs({0xF4, 0x90, 0x80, 0x80}), 0, std::nullopt},
        {bs({0x61, 0xE2, 0x41}), 1, std::nullopt},
        {bs({0xE2, 0x82, 0x61}), 0, std::nullopt},
        {bs({0x61, 0x62, 0x80}), 2, std::nullopt},
    };
    for (const Case& c : cases) {
        ValidationResult v = validateUtf8Chunk(c.in);
        EXPECT_EQ(v.first, c.r) << testing::PrintToString(bytesOf(c.in));
        EXPECT_EQ(v.second, c.m);
    }
}

// Positions count from the start of the new piece, while the unfinished character began before it.
// That is why a result can be negative.
TEST(EncodingEngine, ValidateMore) {
    struct Case {
        Utf8State s;
        BS in;
        // With E2 82 pending and nothing completed this is -2, the place where E2 would stand.
        // With F0 pending and 9F 98 added it is -1, as only F0 lies before the piece, although
        // three bytes are now pending.
        Int r;
        // An empty piece must hand back the state it was given, so feeding one in the middle of a
        // character changes nothing.
        std::optional<Utf8State> m;
    } cases[] = {
        {E282, bs({}), -2, E282},
        {E282, bs({0xAC}), 1, startUtf8State},
        {E282, bs({0xAC, 0x61}), 2, startUtf8State},
        {E282, bs({0xAC, 0x80}), 1, std::nullopt},
        {E282, bs({0xAC, 0xE2}), 1, st(36, 0x01E20000)},
        {E282, bs({0x41}), -2, std::nullopt},
        {F0, bs({0x9F, 0x98}), -1, st(24, 0x03F09F98)},
        {F0, bs({0x9F, 0x98, 0x80}), 3, startUtf8State},
        {F0, bs({0x80}), -1, std::nullopt},
    };
    for (const Case& c : cases) {
        ValidationResult v = validateUtf8More(c.s, c.in);
        EXPECT_EQ(v.first, c.r);
        EXPECT_EQ(v.second, c.m);
    }
}

TEST(EncodingEngine, DecodeChunkWithoutHandler) {
    struct Case {
        Utf8State s;
        BS in;
        // Bytes from earlier pieces appear here as soon as the character is complete: E2 82
        // pending plus AC 61 gives all four bytes.
        std::vector<Word8> out;
        // Holds only bytes of this piece. With F0 pending and 9F 98 added the rest is 9F 98, and
        // F0 is found in the returned state alone.
        std::vector<Word8> rest;
        std::optional<Utf8State> m;
    } cases[] = {
        {startUtf8State, bs({}), {}, {}, startUtf8State},
        {startUtf8State, bs({0x61, 0x62, 0x63}), {0x61, 0x62, 0x63}, {}, startUtf8State},
        {startUtf8State, bs({0x61, 0xE2, 0x82}), {0x61}, {0xE2, 0x82}, st(24, 0x02E28200)},
        {startUtf8State, bs({0x61, 0x80, 0x62}), {0x61}, {0x80, 0x62}, std::nullopt},
        {startUtf8State, bs({0x80}), {}, {0x80}, std::nullopt},
        {E282, bs({0xAC, 0x61}), {0xE2, 0x82, 0xAC, 0x61}, {}, startUtf8State},
        {E282, bs({0xAC, 0xE2}), {0xE2, 0x82, 0xAC}, {0xE2}, st(36, 0x01E20000)},
        {E282, bs({0x41}), {}, {0x41}, std::nullopt},
        {E282, bs({}), {}, {}, E282},
        {F0, bs({0x9F, 0x98}), {}, {0x9F, 0x98}, st(24, 0x03F09F98)},
        {F0, bs({0x9F, 0x98, 0x80, 0x41}), {0xF0, 0x9F, 0x98, 0x80, 0x41}, {}, startUtf8State},
    };
    for (const Case& c : cases) {
        auto [b, rest, m] = decodeUtf8More(c.s, c.in);
        // The length is checked apart from the bytes because a builder states it before anything
        // is written.
        EXPECT_EQ(b.sbLength, Int(c.out.size()));
        EXPECT_EQ(run(b), c.out);
        EXPECT_EQ(bytesOf(rest), c.rest);
        EXPECT_EQ(m, c.m);
    }
    // The rest is a slice of the input, not a copy.
    BS in = bs({0x61, 0xE2, 0x82});
    auto [b, rest, m] = decodeUtf8Chunk(in);
    // Offset 1, since 61 was decoded and E2 82 was left over.
    EXPECT_EQ(rest.data(), in.data() + 1);
}

// Each pending byte gets its own handler call and its own replacement, so one cut character can
// yield up to three replacements.
TEST(EncodingEngine, SkipIncomplete) {
    Recorder r;
    // With nothing pending the handler must not be asked at all, which the empty call list
    // confirms.
    EXPECT_EQ(skipIncomplete(r.handler(), D, startUtf8State).sbLength, 0);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(run(skipIncomplete(r.handler(), D, E282)), (std::vector<Word8>{0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}));
    // A fresh recorder, so that calls[0] below belongs to this run and not to the one above.
    Recorder f;
    // Three pending bytes, each answered with the three-byte U+FFFD, make 9.
    EXPECT_EQ(skipIncomplete(f.handler(), D, st(24, 0x03F09080)).sbLength, 9);
    EXPECT_EQ(f.bytes(), justs({0xF0, 0x90, 0x80})); // first pending byte first
    EXPECT_EQ(f.calls[0].first, D);
    struct Answer {
        // No answer writes nothing. A surrogate such as D800 has no UTF-8 form, so U+FFFD is
        // written in its place.
        std::optional<Char> c;
        std::vector<Word8> out;
    } answers[] = {
        {std::nullopt, {}},
        {Char(0xD800), {0xEF, 0xBF, 0xBD}},
        {Char(0x10000), {0xF0, 0x90, 0x80, 0x80}},
        {Char(0xE9), {0xC3, 0xA9}},
    };
    for (const Answer& a : answers) {
        Recorder h;
        // The state E2 holds one pending byte, so the output is the encoding of exactly one
        // answer.
        h.answer = a.c;
        EXPECT_EQ(run(skipIncomplete(h.handler(), D, E2)), a.out);
    }
    UnicodeException e = thrown([] { skipIncomplete(Err::strictDecode, D, E282); });
    EXPECT_EQ(e, UnicodeException(Err::DecodeError{D, Word8(0xE2)}));
    // The automaton byte plays no part; a count of 4 or more counts as 3.
    EXPECT_EQ(run(skipIncomplete(Err::lenientDecode, D, st(0, 0x02E28200))), run(skipIncomplete(Err::lenientDecode, D, E282)));
    EXPECT_EQ(skipIncomplete(Err::lenientDecode, D, st(24, 0x04F09F98)).sbLength, 9);
}

// The resumable step with a handler. A cut character at the end is not an error here: it is
// returned as state, and the handler is asked only about bytes that can no longer become part of a
// character.
TEST(EncodingEngine, DecodeWith2) {
    struct Case {
        Utf8State s;
        BS in;
        std::vector<Word8> out;
        // Unlike the rest of the handlerless decoder, this includes bytes carried over from
        // earlier pieces: F0 pending plus 9F 98 gives F0 9F 98.
        std::vector<Word8> undecoded;
        Utf8State next;
        // Only bytes already pending before the piece go last byte first. With F0 pending and 9F
        // 41 added, F0 is the sole pending byte and 9F is judged on its own afterwards, so the
        // order is F0, 9F.
        std::vector<std::optional<Word8>> calls;
    } cases[] = {
        {startUtf8State, bs({}), {}, {}, startUtf8State, {}},
        {E282, bs({}), {}, {0xE2, 0x82}, E282, {}},
        {startUtf8State, bs({0x61, 0xE2, 0x82}), {0x61}, {0xE2, 0x82}, E282, {}},
        {E2, bs({0x82, 0xAC, 0x41}), {0xE2, 0x82, 0xAC, 0x41}, {}, startUtf8State, {}},
        {E2, bs({0x82, 0xAC, 0x80, 0x41}), {0xE2, 0x82, 0xAC, 0xEF, 0xBF, 0xBD, 0x41}, {}, startUtf8State, justs({0x80})},
        {F0, bs({0x9F, 0x98}), {}, {0xF0, 0x9F, 0x98}, st(24, 0x03F09F98), {}},
        {F0, bs({0x9F}), {}, {0xF0, 0x9F}, st(36, 0x02F09F00), {}},
        // Pending bytes that cannot complete: last byte first, replacements in byte order.
        {E282, bs({0x41, 0x42}), {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, 0x41, 0x42}, {}, startUtf8State, justs({0x82, 0xE2})},
        {st(24, 0x03F09F98), bs({0x41}), {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, 0x41}, {}, startUtf8State,
         justs({0x98, 0x9F, 0xF0})},
        {F0, bs({0x9F, 0x41}), {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, 0x41}, {}, startUtf8State, justs({0xF0, 0x9F})},
        {st(12, 0x01C30000), bs({0xC3, 0xA9}), {0xEF, 0xBF, 0xBD, 0xC3, 0xA9}, {}, startUtf8State, justs({0xC3})},
        {startUtf8State, bs({0xC0, 0x80}), {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}, {}, startUtf8State, justs({0xC0, 0x80})},
        {startUtf8State, bs({0xE2, 0x82, 0x41}), {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, 0x41}, {}, startUtf8State,
         justs({0xE2, 0x82})},
        {startUtf8State, bs({0xFF, 0xE2, 0x82}), {0xEF, 0xBF, 0xBD}, {0xE2, 0x82}, E282, justs({0xFF})},
        {startUtf8State, bs({0x61, 0xFF, 0x62}), {0x61, 0xEF, 0xBF, 0xBD, 0x62}, {}, startUtf8State, justs({0xFF})},
        {startUtf8State, bs({0xE2, 0x28, 0xA1}), {0xEF, 0xBF, 0xBD, 0x28, 0xEF, 0xBF, 0xBD}, {}, startUtf8State,
         justs({0xE2, 0xA1})},
        {E2, bs({0x82, 0xAC, 0xFF, 0x41}), {0xE2, 0x82, 0xAC, 0xEF, 0xBF, 0xBD, 0x41}, {}, startUtf8State, justs({0xFF})},
        {startUtf8State, bs({0x61, 0x80}), {0x61, 0xEF, 0xBF, 0xBD}, {}, startUtf8State, justs({0x80})},
    };
    for (const Case& c : cases) {
        // One recorder per case, or the calls of earlier cases would add up.
        Recorder r;
        auto [b, undecoded, next] = decodeUtf8With2(r.handler(), D, c.s, c.in);
        EXPECT_EQ(run(b), c.out) << testing::PrintToString(bytesOf(c.in));
        EXPECT_EQ(bytesOf(undecoded), c.undecoded);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(r.bytes(), c.calls);
    }
    // ignore keeps exactly the valid bytes; a surrogate answer is written as U+FFFD.
    auto [bi, ui, si] = decodeUtf8With2(Err::ignore, D, E282, bs({0x61, 0xFF, 0x62}));
    // E2 82 cannot be completed by 61, so both are dropped along with FF, and only 61 62 remain.
    EXPECT_EQ(run(bi), (std::vector<Word8>{0x61, 0x62}));
    auto [bs2, us2, ss2] = decodeUtf8With2(Err::replace(Char(0xDFFF)), D, startUtf8State, bs({0xFF}));
    EXPECT_EQ(run(bs2), (std::vector<Word8>{0xEF, 0xBF, 0xBD}));
    // Undecoded bytes that lie in the chunk are a slice of it.
    BS in = bs({0xFF, 0xE2, 0x82});
    auto [b3, u3, s3] = decodeUtf8With2(Err::lenientDecode, D, startUtf8State, in);
    EXPECT_EQ(u3.data(), in.data() + 1);
    // strictDecode: the first offending byte in input order; for pending bytes the last one.
    EXPECT_EQ(thrown([] { decodeUtf8With2(Err::strictDecode, D, startUtf8State, bs({0x61, 0x80})); }),
              UnicodeException(Err::DecodeError{D, Word8(0x80)}));
    // Here 82 is handed over first and so is the byte named, whereas skipIncomplete on the same
    // state names E2.
    EXPECT_EQ(thrown([] { decodeUtf8With2(Err::strictDecode, D, E282, bs({0x41})); }),
              UnicodeException(Err::DecodeError{D, Word8(0x82)}));
    // The exception leaves the decoder at FF, so FE is not the byte reported.
    EXPECT_EQ(thrown([] { decodeUtf8With2(Err::strictDecode, D, startUtf8State, bs({0xFF, 0xFE})); }),
              UnicodeException(Err::DecodeError{D, Word8(0xFF)}));
}

// For the one-shot decoder the end of the input is final, so the bytes of a cut character go to
// the handler too, first byte first.
TEST(EncodingEngine, DecodeWith1) {
    struct Case {
        BS in;
        std::vector<Word8> lenient;
        // A broken sequence is reported byte by byte, not as a unit: ED A0 80, an encoded
        // surrogate, gives three calls and three replacements, while in F0 41 only F0 is reported
        // and 41 is kept.
        std::vector<std::optional<Word8>> calls;
    } cases[] = {
        {bs({}), {}, {}},
        {bs({0x61, 0x62, 0x63}), {0x61, 0x62, 0x63}, {}},
        {bs({0x61, 0xE2, 0x82}), {0x61, 0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}, justs({0xE2, 0x82})},
        {bs({0xE2, 0x82}), {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}, justs({0xE2, 0x82})},
        {bs({0xF0, 0x9F, 0x98}), {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}, justs({0xF0, 0x9F, 0x98})},
        {bs({0x61, 0xFF, 0x62}), {0x61, 0xEF, 0xBF, 0xBD, 0x62}, justs({0xFF})},
        {bs({0x61, 0x62, 0x63, 0xFF}), {0x61, 0x62, 0x63, 0xEF, 0xBF, 0xBD}, justs({0xFF})},
        {bs({0xE2, 0x82, 0x41}), {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, 0x41}, justs({0xE2, 0x82})},
        {bs({0xF0, 0x41}), {0xEF, 0xBF, 0xBD, 0x41}, justs({0xF0})},
        {bs({0xED, 0xA0, 0x80}), {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}, justs({0xED, 0xA0, 0x80})},
        {bs({0xFF, 0xE2, 0x82}), {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}, justs({0xFF, 0xE2, 0x82})},
    };
    for (const Case& c : cases) {
        Recorder r;
        Text t = decodeUtf8With1(r.handler(), D, c.in);
        EXPECT_EQ(bytesOf(t), c.lenient) << testing::PrintToString(bytesOf(c.in));
        EXPECT_EQ(r.bytes(), c.calls);
        EXPECT_EQ(t.array.size(), t.length); // one exact allocation
    }
    EXPECT_EQ(decodeUtf8With1(Err::lenientDecode, D, bs({})).array.sameArray(qz::Data::Text::Internal::empty().array), true);
    EXPECT_EQ(bytesOf(decodeUtf8With1(Err::ignore, D, bs({0x61, 0xE2, 0x82}))), (std::vector<Word8>{0x61}));
    EXPECT_EQ(bytesOf(decodeUtf8With1(Err::replace(U'?'), D, bs({0x61, 0xFF, 0x62}))), (std::vector<Word8>{0x61, 0x3F, 0x62}));
    EXPECT_EQ(bytesOf(decodeUtf8With1(Err::replace(Char(0xD800)), D, bs({0xFF}))), (std::vector<Word8>{0xEF, 0xBF, 0xBD}));
    // A single bad byte can grow to four, so the result may be longer than the input.
    EXPECT_EQ(bytesOf(decodeUtf8With1(Err::replace(Char(0x1F600)), D, bs({0xFF}))), (std::vector<Word8>{0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(thrown([] { decodeUtf8With1(Err::strictDecode, D, bs({0x61, 0xE2, 0x82})); }),
              UnicodeException(Err::DecodeError{D, Word8(0xE2)}));
    EXPECT_EQ(thrown([] { decodeUtf8With1(Err::strictDecode, D, bs({0xFF, 0xE2, 0x82})); }),
              UnicodeException(Err::DecodeError{D, Word8(0xFF)}));
}

// Every split of the input into three pieces, decoded through the resumable step and finished
// at the end, gives what the one-shot decoder gives for the whole input.
TEST(EncodingEngine, PiecesAgreeWithWhole) {
    // One valid input with characters of one to four bytes, then two that mix broken, overlong and
    // out-of-range sequences and end in a cut character.
    std::vector<std::vector<Word8>> inputs = {
        u8(U"a\u00e9\u20ac\U0001F600z"),
        {0x61, 0xE2, 0x82, 0x41, 0xF0, 0x9F, 0x98, 0x80, 0xFF, 0xC0, 0x80, 0xED, 0xA0, 0x80, 0x62, 0xE2, 0x82},
        {0xF0, 0x9F, 0x98, 0x41, 0xF4, 0x90, 0x80, 0x80, 0xC3},
    };
    for (const auto& in : inputs) {
        Recorder whole;
        std::vector<Word8> expect = bytesOf(decodeUtf8With1(whole.handler(), D, bsOf(in)));
        for (std::size_t cut = 0; cut <= in.size(); ++cut) {
            // Starting at cut and running up to the full size includes empty pieces at either end
            // and in the middle. The nine-byte input alone gives 55 splits.
            for (std::size_t cut2 = cut; cut2 <= in.size(); ++cut2) {
                Recorder r;
                std::vector<Word8> a(in.begin(), in.begin() + cut), b(in.begin() + cut, in.begin() + cut2),
                    c(in.begin() + cut2, in.end());
                auto [b1, u1, s1] = decodeUtf8With2(r.handler(), D, startUtf8State, bsOf(a));
                // Unfinished characters travel in the state alone. The undecoded bytes u1 and u2
                // must not be fed in again, or those bytes would be decoded twice.
                auto [b2, u2, s2] = decodeUtf8With2(r.handler(), D, s1, bsOf(b));
                auto [b3, u3, s3] = decodeUtf8With2(r.handler(), D, s2, bsOf(c));
                // The flush must follow the third piece, since s3 decides what is still pending,
                // and its output goes last.
                StrictTextBuilder all = SB::append(SB::append(b1, b2), SB::append(b3, flushPending(r.handler(), D, s3)));
                EXPECT_EQ(run(all), expect) << cut << " " << cut2;
                // The same bytes are handed over; only pending bytes that a later piece breaks,
                // or that the end flush hands over, go last byte first.
                auto got = r.bytes(), want = whole.bytes();
                // Sorting drops the order but keeps duplicates, so a byte handed over twice or
                // left out still fails.
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
                EXPECT_EQ(got, want) << cut << " " << cut2;
            }
        }
    }
}

TEST(EncodingEngine, LargeInputs) {
    // Valid input of a million bytes and more decodes as one copy.
    std::vector<Word8> big(1'000'003, 0x61);
    // One two-byte character keeps the input from being pure ASCII.
    big[500] = 0xC3;
    big[501] = 0xA9;
    Text t = decodeUtf8With1(Err::strictDecode, D, bsOf(big));
    EXPECT_EQ(bytesOf(t), big);
    // Every eighth byte invalid: each one is handed over once, in order.
    std::vector<Word8> bad(1 << 16, 0x62);
    // Bad bytes stand at 7, 15, 23 and so on, 8192 of them in 65536. With no replacement, 57344
    // bytes remain.
    for (std::size_t i = 7; i < bad.size(); i += 8) bad[i] = 0xFF;
    Recorder r;
    r.answer = std::nullopt;
    Text u = decodeUtf8With1(r.handler(), D, bsOf(bad));
    EXPECT_EQ(r.calls.size(), bad.size() / 8);
    EXPECT_EQ(u.length, Int(bad.size() - bad.size() / 8));
}

// Every handler on every kind of error: a byte that starts nothing, a broken sequence, an
// overlong form, an encoded surrogate, a value above U+10FFFF and a character cut off by the
// end.
TEST(EncodingEngine, EveryHandlerOnEveryError) {
    struct Case {
        BS in;
        // Written as code points and encoded for the comparison. One replacement stands for one
        // bad byte, so C0 AF yields two.
        std::u32string lenient, ignored, replaced;
        // The first offending byte in input order, as strictDecode raises on its first call.
        Word8 strictByte;
    } cases[] = {
        {bs({0x61, 0xFF}), U"a\ufffd", U"a", U"a?", 0xFF},
        {bs({0xE2, 0x28, 0x62}), U"\ufffd(b", U"(b", U"?(b", 0xE2},
        {bs({0xC0, 0xAF}), U"\ufffd\ufffd", U"", U"??", 0xC0},
        {bs({0xED, 0xA0, 0x80, 0x7A}), U"\ufffd\ufffd\ufffdz", U"z", U"???z", 0xED},
        {bs({0xF4, 0x90, 0x80, 0x80}), U"\ufffd\ufffd\ufffd\ufffd", U"", U"????", 0xF4},
        {bs({0x7A, 0xF0, 0x9F, 0x98}), U"z\ufffd\ufffd\ufffd", U"z", U"z???", 0xF0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytesOf(decodeUtf8With1(Err::lenientDecode, D, c.in)), u8(c.lenient));
        EXPECT_EQ(bytesOf(decodeUtf8With1(Err::ignore, D, c.in)), u8(c.ignored));
        EXPECT_EQ(bytesOf(decodeUtf8With1(Err::replace(U'?'), D, c.in)), u8(c.replaced));
        EXPECT_EQ(thrown([&] { decodeUtf8With1(Err::strictDecode, D, c.in); }),
                  UnicodeException(Err::DecodeError{D, c.strictByte}));
        // A handler of the caller's own gives the same as the library's equivalent.
        Recorder r;
        EXPECT_EQ(bytesOf(decodeUtf8With1(r.handler(), D, c.in)), u8(c.lenient));
        // Through the resumable step, finished at the end, the same text.
        auto [b, u, s] = decodeUtf8With2(Err::replace(U'?'), D, startUtf8State, c.in);
        // Without the flush the input ending in F0 9F 98 would give only "z", with its three
        // replacements missing.
        EXPECT_EQ(run(SB::append(b, flushPending(Err::replace(U'?'), D, s))), u8(c.replaced));
    }
}

// A bad byte at every offset of a 64-byte window, after an earlier error so that the
// decoder is past its first bulk check: the one-shot decoder gives what the resumable step
// gives, with the handler asked about the same bytes in the same order. The inputs mix one-
// and two-byte characters (taken 64 bytes at a time) with longer ones (taken one by one).
TEST(EncodingEngine, BadByteAtEveryOffsetOfAWindow) {
    std::vector<std::vector<Word8>> bases;
    std::vector<Word8> pairs, mixed;
    // Testing only pairs is enough: a round adds 14 bytes to it and 15 to mixed, so both reach
    // 260.
    while (pairs.size() < 260) {
        auto add = [](std::vector<Word8>& v, std::u32string_view s) {
            auto b = u8(s);
            v.insert(v.end(), b.begin(), b.end());
        };
        add(pairs, U"d\u00e9j\u00e0 na\u00efve ");
        add(mixed, U"d\u00e9j\u00e0 \u20ac\U0001F600 ");
    }
    bases.push_back(pairs);
    bases.push_back(mixed);
    bases.push_back(std::vector<Word8>(260, 0x61));
    for (const auto& base : bases) {
        // FF and C1 occur in no valid UTF-8, and 80 is a stray continuation byte unless a fitting
        // lead precedes it. C3, E2 and F0 are lead bytes, whose validity depends on what follows,
        // so results are compared between decoders instead of being listed.
        for (Word8 bad : {Word8(0xFF), Word8(0x80), Word8(0xC3), Word8(0xE2), Word8(0xC1), Word8(0xF0)}) {
            // Offsets 3 to 68 cover a full window and the step across its edge, and leave the
            // earlier error at index 1 untouched.
            for (std::size_t off = 3; off < 3 + 64 + 2; ++off) {
                // The ends vary as well: the full length, 79 or 78 bytes behind the bad one, and
                // just one byte behind it. Some of these cut a character in two.
                for (std::size_t tail : {std::size_t(260), std::size_t(off + 80), std::size_t(off + 79), std::size_t(off + 2)}) {
                    std::vector<Word8> in(base.begin(), base.begin() + std::min(tail, base.size()));
                    in[1] = 0xFF;
                    in[off] = bad;
                    Recorder one, step;
                    std::vector<Word8> got = bytesOf(decodeUtf8With1(one.handler(), D, bsOf(in)));
                    auto [b, u, s] = decodeUtf8With2(step.handler(), D, startUtf8State, bsOf(in));
                    // skipIncomplete is needed here, not flushPending: it hands over the first
                    // pending byte first, as the one-shot decoder does, and the call order is
                    // compared below.
                    StrictTextBuilder all = SB::append(b, skipIncomplete(step.handler(), D, s));
                    ASSERT_EQ(got, run(all)) << int(bad) << " at " << off << " of " << in.size();
                    ASSERT_EQ(one.bytes(), step.bytes()) << int(bad) << " at " << off << " of " << in.size();
                    ASSERT_EQ(bytesOf(decodeUtf8With1(Err::lenientDecode, D, bsOf(in))), got);
                    std::vector<Word8> ignored = bytesOf(decodeUtf8With1(Err::ignore, D, bsOf(in)));
                    // Each reported byte costs three bytes under U+FFFD and none under ignore, so
                    // the two results differ by three per call.
                    ASSERT_EQ(ignored.size(), got.size() - 3 * one.calls.size());
                }
            }
        }
    }
}

// Runs of 64-byte blocks starting at every alignment (where the first error falls), with bad
// bytes (alone or packed densely) at every position of the first three blocks: each library
// handler gives what the resumable step gives, which never takes bytes in blocks.
TEST(EncodingEngine, BlockRunsAtEveryAlignment) {
    std::vector<Word8> base;
    while (base.size() < 300) {
        auto b = u8(U"na\u00efve d\u00e9j\u00e0 ");
        base.insert(base.end(), b.begin(), b.end());
    }
    // Replacement widths of 3, 0, 1 and 3 bytes, so output positions drift from input positions in
    // different ways.
    const Err::DecodeHandler handlers[] = {Err::lenientDecode, Err::ignore, Err::replace(U'?'), Err::replace(U'\u20ac')};
    for (std::size_t start = 0; start < 32; ++start) {
        // Since off is greater than start, the pattern never overwrites the first error.
        for (std::size_t off = start + 1; off < start + 3 * 64 + 2; ++off) {
            // The last pattern mixes good and bad: C3 80 and C3 BF are characters, the 80 between
            // them is stray, and DF is valid only if the next byte of the text is a continuation
            // byte.
            const std::vector<std::vector<Word8>> patterns = {
                {0xFF}, {0x80}, {0xC3}, {0xE2}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xC3, 0x80, 0x80, 0xC3, 0xBF, 0xDF}};
            for (const std::vector<Word8>& bad : patterns) {
                std::vector<Word8> in(base);
                in[start] = 0xFF;
                // The copy stays inside the input: the last offset is 224 and the longest pattern
                // has nine bytes, while base holds 308.
                std::copy(bad.begin(), bad.end(), in.begin() + std::ptrdiff_t(off));
                for (const Err::DecodeHandler& h : handlers) {
                    auto [b, u, s] = decodeUtf8With2(h, D, startUtf8State, bsOf(in));
                    // Only the text is compared, and these handlers answer alike for every byte,
                    // so call order plays no part. The inputs also end in a space, so nothing is
                    // pending at the flush.
                    ASSERT_EQ(bytesOf(decodeUtf8With1(h, D, bsOf(in))), run(SB::append(b, flushPending(h, D, s))))
                        << start << " " << off << " " << int(bad[0]) << " " << bad.size();
                }
            }
        }
    }
}

}  // namespace encoding_engine_test_cpp
