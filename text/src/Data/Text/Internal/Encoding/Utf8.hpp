#pragma once
// Byte-level UTF-8: encoding lengths, splitting code points into bytes and back, the
// well-formedness predicates and the table-driven decoding automaton. The two tables and the
// state numbering are shared by every decoder and validator of the library.
#include "qz/Show.hpp"
#include "qz/Types.hpp"
#include "qz_text_cbits.h"

#include <bit>
#include <iterator>
#include <string>
#include <tuple>
#include <variant>

namespace qz::Data::Text::Internal::Encoding::Utf8 {
using qz::Char;

// An automaton state: a row offset (0, 12, ..., 96) into the transition table.
struct DecoderState {
    Word8 value = 0;
    friend constexpr bool operator==(DecoderState, DecoderState) = default;
};

inline constexpr DecoderState utf8AcceptState{0};
inline constexpr DecoderState utf8RejectState{12};

// A byte class, 0 to 11.
using ByteClass = Word8;
// The code point accumulated so far.
using CodePoint = Int;

struct Accept {
    Char value;
    friend constexpr bool operator==(const Accept&, const Accept&) = default;
};
struct Incomplete {
    DecoderState state;
    CodePoint codePoint;
    friend constexpr bool operator==(const Incomplete&, const Incomplete&) = default;
};
struct Reject {
    friend constexpr bool operator==(const Reject&, const Reject&) = default;
};
using DecoderResult = std::variant<Accept, Incomplete, Reject>;

// The tables, indexed directly.
inline const Word8 (&byteClassTable)[256] = _qz_text_utf8_class;
inline const Word8 (&transitionTable)[108] = _qz_text_utf8_transition;

inline ByteClass byteToClass(Word8 b) noexcept { return _qz_text_utf8_class[b]; }

constexpr Int utf8Length(Char c) noexcept {
    return 1 + (c >= 0x80) + (c >= 0x800) + (c >= 0x10000);
}

// Leading one bits of the lead byte; none counts as 1 (continuation bytes give 1).
constexpr Int utf8LengthByLeader(Word8 b) noexcept {
    int n = std::countl_one(b);
    return n == 0 ? 1 : n;
}

constexpr std::tuple<Word8, Word8> ord2(Char c) noexcept {
    return {Word8(0xC0 + (c >> 6)), Word8(0x80 + (c & 0x3F))};
}
constexpr std::tuple<Word8, Word8, Word8> ord3(Char c) noexcept {
    return {Word8(0xE0 + (c >> 12)), Word8(0x80 + ((c >> 6) & 0x3F)), Word8(0x80 + (c & 0x3F))};
}
constexpr std::tuple<Word8, Word8, Word8, Word8> ord4(Char c) noexcept {
    return {Word8(0xF0 + (c >> 18)), Word8(0x80 + ((c >> 12) & 0x3F)), Word8(0x80 + ((c >> 6) & 0x3F)),
            Word8(0x80 + (c & 0x3F))};
}

constexpr Char chr2(Word8 b1, Word8 b2) noexcept {
    return Char((Int(b1) - 0xC0) * 64 + (Int(b2) - 0x80));
}
constexpr Char chr3(Word8 b1, Word8 b2, Word8 b3) noexcept {
    return Char((Int(b1) - 0xE0) * 4096 + (Int(b2) - 0x80) * 64 + (Int(b3) - 0x80));
}
constexpr Char chr4(Word8 b1, Word8 b2, Word8 b3, Word8 b4) noexcept {
    return Char((Int(b1) - 0xF0) * 262144 + (Int(b2) - 0x80) * 4096 + (Int(b3) - 0x80) * 64 + (Int(b4) - 0x80));
}

constexpr bool validate1(Word8 b1) noexcept { return b1 < 0x80; }
constexpr bool validate2(Word8 b1, Word8 b2) noexcept {
    return b1 >= 0xC2 && b1 <= 0xDF && b2 >= 0x80 && b2 <= 0xBF;
}
constexpr bool validate3(Word8 b1, Word8 b2, Word8 b3) noexcept {
    auto between = [](Word8 x, Word8 lo, Word8 hi) { return x >= lo && x <= hi; };
    bool lead = (b1 == 0xE0 && between(b2, 0xA0, 0xBF)) || (between(b1, 0xE1, 0xEC) && between(b2, 0x80, 0xBF)) ||
                (b1 == 0xED && between(b2, 0x80, 0x9F)) || (between(b1, 0xEE, 0xEF) && between(b2, 0x80, 0xBF));
    return lead && between(b3, 0x80, 0xBF);
}
constexpr bool validate4(Word8 b1, Word8 b2, Word8 b3, Word8 b4) noexcept {
    auto between = [](Word8 x, Word8 lo, Word8 hi) { return x >= lo && x <= hi; };
    bool lead = (b1 == 0xF0 && between(b2, 0x90, 0xBF)) || (between(b1, 0xF1, 0xF3) && between(b2, 0x80, 0xBF)) ||
                (b1 == 0xF4 && between(b2, 0x80, 0x8F));
    return lead && between(b3, 0x80, 0xBF) && between(b4, 0x80, 0xBF);
}

namespace detail {
// The state after b from s. A state may be built by hand: one whose index lands past the
// end of the transition table (a state the automaton does not have) rejects rather than
// reading beyond the table.
inline Word8 transition(Word8 b, DecoderState s) noexcept {
    const Word8 k = Word8(_qz_text_utf8_class[b] + s.value);
    return k < std::size(transitionTable) ? _qz_text_utf8_transition[k] : Word8(12);
}
} // namespace detail

inline DecoderState updateDecoderState(Word8 b, DecoderState s) noexcept { return DecoderState{detail::transition(b, s)}; }

inline DecoderResult utf8DecodeStart(Word8 b) noexcept {
    Word8 k = _qz_text_utf8_class[b];
    Word8 s = _qz_text_utf8_transition[k];
    if (s == 0) return Accept{Char(b)};
    if (s == 12) return Reject{};
    return Incomplete{DecoderState{s}, CodePoint(b & (0xFF >> k))};
}

inline DecoderResult utf8DecodeContinue(Word8 b, DecoderState s, CodePoint cp) noexcept {
    Word8 s2 = detail::transition(b, s);
    CodePoint cp2 = (cp << 6) | (b & 0x3F);
    if (s2 == 0) return Accept{Char(cp2)};
    if (s2 == 12) return Reject{};
    return Incomplete{DecoderState{s2}, cp2};
}

// "DecoderState 12", in parentheses at precedence 11 and above.
void showsPrec(Int d, DecoderState s, String& out);

} // namespace qz::Data::Text::Internal::Encoding::Utf8

namespace qz {

template <>
struct ShowInstance<Data::Text::Internal::Encoding::Utf8::DecoderState>
    : ShowDefaults<Data::Text::Internal::Encoding::Utf8::DecoderState> {
    static void showsPrec(Int d, Data::Text::Internal::Encoding::Utf8::DecoderState s, String& out) {
        Data::Text::Internal::Encoding::Utf8::showsPrec(d, s, out);
    }
};

} // namespace qz
