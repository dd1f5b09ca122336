/*
 * Tests the table-driven UTF-8 automaton and the helpers that measure, split, join and validate
 * code points. A byte is mapped to a class, and the state plus that class indexes a table holding
 * the next state. The tables are checked entry by entry first, then the decoder that carries a
 * partial code point from byte to byte, and finally the validation predicates, which are compared
 * with the automaton's verdict. State 0 means a character has just ended, and state 12 is a
 * rejection that no later byte can undo.
 */
#include "Data/Text/Internal/Encoding/Utf8.hpp"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace encoding_utf8_test_cpp {

using namespace textcore;
using namespace qz::Data::Text::Internal::Encoding::Utf8;
using qz::Char;

namespace {

// The decoder fed byte by byte: the results after each byte.
std::vector<DecoderResult> feed(const std::vector<Word8>& bs) {
    // Stops after the first Accept or Reject, so the result's size tells how many bytes were
    // consumed. The input must not be empty: at(0) throws if it is.
    std::vector<DecoderResult> out;
    DecoderResult r = utf8DecodeStart(bs.at(0));
    out.push_back(r);
    for (size_t i = 1; i < bs.size() && std::holds_alternative<Incomplete>(r); ++i) {
        // This refers into r, so it must not be used once the next line has assigned a new result
        // to r.
        const Incomplete& inc = std::get<Incomplete>(r);
        r = utf8DecodeContinue(bs[i], inc.state, inc.codePoint);
        out.push_back(r);
    }
    return out;
}

// The final automaton state over the bytes.
Word8 run(const std::vector<Word8>& bs) {
    // Unlike feed, this runs over all the bytes and may pass several characters. Stopping early is
    // not needed, because a rejected state stays rejected.
    DecoderState s = utf8AcceptState;
    for (Word8 b : bs) s = updateDecoderState(b, s);
    return s.value;
}

} // namespace

// A state built by hand whose index lands past the transition table rejects; one whose index
// wraps past 255 into the table follows the table.
TEST(TextUtf8, HandMadeStatesStayInTheTable) {
    // The table has 9 * 12 = 108 entries. State 200 plus class 1 is index 201, past the end, so
    // the answer is the reject state instead of a read outside the table.
    EXPECT_EQ(updateDecoderState(0x80, DecoderState{200}).value, 12);
    // The first index past the end: 108 plus class 0.
    EXPECT_EQ(updateDecoderState(0x41, DecoderState{108}).value, 12);
    EXPECT_TRUE(std::holds_alternative<Reject>(utf8DecodeContinue(0xBF, DecoderState{150}, 0)));
    EXPECT_EQ(updateDecoderState(0x80, DecoderState{255}).value, 0); // 255 + class 1 wraps to entry 0
}

TEST(TextUtf8, ByteClassTable) {
    struct Range {
        int lo, hi, cls;
    };
    const Range ranges[] = {{0x00, 0x7F, 0}, {0x80, 0x8F, 1}, {0x90, 0x9F, 9}, {0xA0, 0xBF, 7}, {0xC0, 0xC1, 8},
                            {0xC2, 0xDF, 2}, {0xE0, 0xE0, 10}, {0xE1, 0xEC, 3}, {0xED, 0xED, 4}, {0xEE, 0xEF, 3},
                            {0xF0, 0xF0, 11}, {0xF1, 0xF3, 6}, {0xF4, 0xF4, 5}, {0xF5, 0xFF, 8}};
    // The ranges must cover each byte value once; the count of 256 at the end catches a gap or an
    // overlap left by an edit.
    int covered = 0;
    for (const Range& r : ranges)
        for (int b = r.lo; b <= r.hi; ++b, ++covered) {
            EXPECT_EQ(byteClassTable[b], r.cls) << std::hex << b;
            EXPECT_EQ(byteToClass(Word8(b)), r.cls);
        }
    EXPECT_EQ(covered, 256);
}

TEST(TextUtf8, TransitionTable) {
    // Row s belongs to state 12 * s, and entries are stored already multiplied by 12, so a lookup
    // needs just an addition. E2 82 AC has classes 3, 1 and 7 and goes 0, 36, 24, 0. Rows 4, 5, 6
    // and 8 accept a narrower second byte, which keeps out overlong forms, surrogates and values
    // above 0x10FFFF.
    const int rows[9][12] = {
        {0, 12, 24, 36, 60, 96, 84, 12, 12, 12, 48, 72},  {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12},
        {12, 0, 12, 12, 12, 12, 12, 0, 12, 0, 12, 12},    {12, 24, 12, 12, 12, 12, 12, 24, 12, 24, 12, 12},
        {12, 12, 12, 12, 12, 12, 12, 24, 12, 12, 12, 12}, {12, 24, 12, 12, 12, 12, 12, 12, 12, 24, 12, 12},
        {12, 12, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12}, {12, 36, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12},
        {12, 36, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12},
    };
    for (int s = 0; s < 9; ++s)
        for (int k = 0; k < 12; ++k) EXPECT_EQ(transitionTable[12 * s + k], rows[s][k]) << s * 12 << " " << k;
    EXPECT_EQ(utf8AcceptState.value, 0);
    EXPECT_EQ(utf8RejectState.value, 12);
}

TEST(TextUtf8, DecodeStart) {
    EXPECT_EQ(utf8DecodeStart(0x41), DecoderResult(Accept{U'A'}));
    EXPECT_EQ(utf8DecodeStart(0x00), DecoderResult(Accept{Char(0)}));
    for (int b : {0x80, 0xBF, 0xC0, 0xC1, 0xF5, 0xF8, 0xFF}) EXPECT_EQ(utf8DecodeStart(Word8(b)), DecoderResult(Reject{})) << b;
    // The state tells what may follow and the number holds the payload bits so far: 0xE2 & 0x0F =
    // 2, with two continuation bytes to come.
    EXPECT_EQ(utf8DecodeStart(0xE2), DecoderResult(Incomplete{DecoderState{36}, 2}));
    EXPECT_EQ(utf8DecodeStart(0xC3), DecoderResult(Incomplete{DecoderState{24}, 3}));
    // The lead bytes of classes 10 and 11 contribute no payload bits.
    EXPECT_EQ(utf8DecodeStart(0xE0), DecoderResult(Incomplete{DecoderState{48}, 0}));
    EXPECT_EQ(utf8DecodeStart(0xF0), DecoderResult(Incomplete{DecoderState{72}, 0}));
    EXPECT_EQ(utf8DecodeStart(0xF4), DecoderResult(Incomplete{DecoderState{96}, 4}));
    EXPECT_EQ(utf8DecodeStart(0xED), DecoderResult(Incomplete{DecoderState{60}, 0xD}));
}

TEST(TextUtf8, DecodeSequences) {
    // Each continuation byte shifts in six bits: 2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C =
    // 0x20AC.
    EXPECT_EQ(feed(bytes({0xE2, 0x82, 0xAC})),
              (std::vector<DecoderResult>{Incomplete{DecoderState{36}, 2}, Incomplete{DecoderState{24}, 0x82},
                                          Accept{Char(0x20AC)}}));
    struct Case {
        std::vector<Word8> in;
        DecoderResult out;
        // Results expected from feed, counting the one that accepts or rejects. A bad second byte
        // is refused at once, so ED A0 takes two steps and a third byte is not awaited.
        size_t steps;
    };
    const Case cases[] = {
        {bytes({0xED, 0xA0}), Reject{}, 2},
        {bytes({0xED, 0x9F, 0xBF}), Accept{Char(0xD7FF)}, 3},
        {bytes({0xE0, 0x80}), Reject{}, 2},
        {bytes({0xE0, 0xA0, 0x80}), Accept{Char(0x800)}, 3},
        {bytes({0xF4, 0x90}), Reject{}, 2},
        {bytes({0xF4, 0x8F, 0xBF, 0xBF}), Accept{Char(0x10FFFF)}, 4},
        {bytes({0xF0, 0x80}), Reject{}, 2},
        {bytes({0xF0, 0x90, 0x80, 0x80}), Accept{Char(0x10000)}, 4},
        {bytes({0xC3, 0x41}), Reject{}, 2},
        {bytes({0xE2, 0x82, 0x41}), Reject{}, 3},
    };
    for (const Case& c : cases) {
        auto rs = feed(c.in);
        EXPECT_EQ(rs.back(), c.out) << std::hex << int(c.in[0]) << " " << int(c.in[1]);
        EXPECT_EQ(rs.size(), c.steps);
    }
    // Once rejected, always rejected.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(updateDecoderState(Word8(b), utf8RejectState), utf8RejectState);
}

TEST(TextUtf8, EveryScalarValueDecodesAndEverySurrogateIsRejected) {
    for (Char c = 0; c <= 0x10FFFF; ++c) {
        // Encodes c by hand, independently of ord2 to ord4. Surrogates get the ordinary three-byte
        // pattern, so the decoder is what has to refuse them. For 0x1F600 the bytes are F0, 9F, 98
        // and 80.
        Word8 bs[4];
        int n = 0;
        if (c < 0x80) {
            bs[n++] = Word8(c);
        } else if (c < 0x800) {
            bs[n++] = Word8(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            bs[n++] = Word8(0xE0 | (c >> 12));
        } else {
            bs[n++] = Word8(0xF0 | (c >> 18));
            bs[n++] = Word8(0x80 | ((c >> 12) & 0x3F));
        }
        // The last two continuation bytes are shared by the longer widths; the four-byte branch
        // has already added its extra one, so the order of these lines is the byte order.
        if (c >= 0x800) bs[n++] = Word8(0x80 | ((c >> 6) & 0x3F));
        if (c >= 0x80) bs[n++] = Word8(0x80 | (c & 0x3F));
        ASSERT_EQ(utf8Length(c), n);
        DecoderResult r = utf8DecodeStart(bs[0]);
        int i = 1;
        while (i < n && std::holds_alternative<Incomplete>(r)) {
            // A copy, so it stays valid when r is assigned.
            const Incomplete inc = std::get<Incomplete>(r);
            r = utf8DecodeContinue(bs[i++], inc.state, inc.codePoint);
        }
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        if (surrogate) {
            ASSERT_EQ(r, DecoderResult(Reject{})) << unsigned(c);
            ASSERT_EQ(i, 2); // rejected at the second byte
        } else {
            ASSERT_EQ(r, DecoderResult(Accept{c})) << unsigned(c);
            ASSERT_EQ(i, n);
        }
    }
}

TEST(TextUtf8, LengthsByCodePointAndLeader) {
    struct L {
        Char c;
        qz::Int n;
    };
    for (L l : {L{0, 1}, L{0x7F, 1}, L{0x80, 2}, L{0x7FF, 2}, L{0x800, 3}, L{0xFFFF, 3}, L{0x10000, 4}, L{0x10FFFF, 4}})
        EXPECT_EQ(utf8Length(l.c), l.n);
    for (int b = 0; b < 256; ++b) {
        // Counts the leading one bits, except that continuation bytes give 1 like ASCII. Leads
        // that UTF-8 does not allow still get a length, such as 6 for 0xFC, so this is no validity
        // check.
        qz::Int expect = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : b < 0xFC ? 5 : b < 0xFE ? 6 : b == 0xFE ? 7 : 8;
        EXPECT_EQ(utf8LengthByLeader(Word8(b)), expect) << b;
    }
}

TEST(TextUtf8, SplittingAndJoiningCodePoints) {
    for (Char c = 0x80; c < 0x800; ++c) {
        auto [b1, b2] = ord2(c);
        ASSERT_EQ(chr2(b1, b2), c);
        ASSERT_TRUE(validate2(b1, b2)) << unsigned(c);
    }
    // Surrogates are included: splitting and joining return them unchanged, and validate3 alone
    // tells them apart.
    for (Char c = 0x800; c < 0x10000; ++c) {
        auto [b1, b2, b3] = ord3(c);
        ASSERT_EQ(chr3(b1, b2, b3), c);
        ASSERT_EQ(validate3(b1, b2, b3), c < 0xD800 || c > 0xDFFF) << unsigned(c);
    }
    // Every seventh value keeps the loop short; as 7 is odd, the last byte still takes all 64
    // payloads.
    for (Char c = 0x10000; c <= 0x10FFFF; c += 7) {
        auto [b1, b2, b3, b4] = ord4(c);
        ASSERT_EQ(chr4(b1, b2, b3, b4), c);
        ASSERT_TRUE(validate4(b1, b2, b3, b4));
    }
    EXPECT_EQ(ord3(0x20AC), std::make_tuple(Word8(0xE2), Word8(0x82), Word8(0xAC)));
    EXPECT_EQ(ord4(0x1F600), std::make_tuple(Word8(0xF0), Word8(0x9F), Word8(0x98), Word8(0x80)));
}

TEST(TextUtf8, PredicatesAgreeWithTheAutomaton) {
    EXPECT_FALSE(validate3(0xED, 0xA0, 0x80));
    EXPECT_TRUE(validate4(0xF0, 0x90, 0x80, 0x80));
    for (int b = 0; b < 256; ++b) EXPECT_EQ(validate1(Word8(b)), run({Word8(b)}) == 0);
    // The bounds on b1 are needed because run also ends in state 0 after two ASCII bytes, such as
    // 41 42, which are not one two-byte character.
    for (int b1 = 0; b1 < 256; ++b1)
        for (int b2 = 0; b2 < 256; ++b2) ASSERT_EQ(validate2(Word8(b1), Word8(b2)), b1 >= 0xC0 && b1 < 0xE0 && run({Word8(b1), Word8(b2)}) == 0);
    for (int b1 = 0xE0; b1 < 0xF0; ++b1)
        for (int b2 = 0; b2 < 256; ++b2)
            for (int b3 = 0; b3 < 256; b3 += 3)
                ASSERT_EQ(validate3(Word8(b1), Word8(b2), Word8(b3)), run({Word8(b1), Word8(b2), Word8(b3)}) == 0)
                    << b1 << " " << b2 << " " << b3;
    // The four values are the first and last continuation bytes and the neighbours just outside
    // that range. They are tried in third and then in fourth place, with a valid 0x80 in the
    // other.
    for (int b1 = 0xF0; b1 < 0xF8; ++b1)
        for (int b2 = 0; b2 < 256; ++b2)
            for (int b34 : {0x80, 0xBF, 0x7F, 0xC0}) {
                Word8 x = Word8(b34);
                ASSERT_EQ(validate4(Word8(b1), Word8(b2), x, 0x80), run({Word8(b1), Word8(b2), x, 0x80}) == 0);
                ASSERT_EQ(validate4(Word8(b1), Word8(b2), 0x80, x), run({Word8(b1), Word8(b2), 0x80, x}) == 0);
            }
}

TEST(TextUtf8, DecoderStateRendering) {
    EXPECT_EQ(qz::show(DecoderState{12}), U"DecoderState 12");
    EXPECT_EQ(qz::show(DecoderState{0}), U"DecoderState 0");
    qz::String out;
    // Precedence 11 asks for parentheses, as for a constructor used as an argument; 10 does not.
    qz::showsPrec(11, DecoderState{12}, out);
    EXPECT_EQ(out, U"(DecoderState 12)");
    out.clear();
    qz::showsPrec(10, DecoderState{96}, out);
    EXPECT_EQ(out, U"DecoderState 96");
    EXPECT_EQ(qz::show(std::vector<DecoderState>{DecoderState{0}, DecoderState{36}}), U"[DecoderState 0,DecoderState 36]");
}

}  // namespace encoding_utf8_test_cpp
