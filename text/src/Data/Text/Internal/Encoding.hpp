#pragma once
// The UTF-8 validation and decoding engine. Input may arrive in pieces: a code point cut by
// a piece boundary travels to the next call in a small immutable Utf8State (the automaton's
// state and up to three pending bytes). Validation runs the bulk of each piece through the
// byte-string library's C check, which reports the first offset that does not begin a whole,
// well-formed character; the automaton only handles the bytes around such an offset. Decoded
// output is a StrictTextBuilder that refers to the input and copies each valid run once, when
// it is run.
#include "Data/ByteString.hpp"
#include "Data/Text/Encoding/Error.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Encoding/Utf8.hpp"
#include "Data/Text/Internal/StrictBuilder.hpp"
#include "qz/Show.hpp"
#include "qz_bytes_utf8.h"

#include <optional>
#include <tuple>
#include <utility>

namespace qz::Data::Text::Internal::Encoding {
using qz::Char;

using Utf8::DecoderState;
using Utf8::utf8AcceptState;
using Utf8::utf8RejectState;
using StrictBuilder::StrictTextBuilder;
using ByteString = qz::Data::ByteString::ByteString;
using ::qz::Data::Text::Encoding::Error::DecodeHandler;

// The pending bytes of an open code point: the count in bits 31-24, then the first, second
// and third byte in bits 23-16, 15-8 and 7-0 (0 where there is none).
struct PartialUtf8CodePoint {
    Word32 value = 0;
    friend constexpr bool operator==(PartialUtf8CodePoint, PartialUtf8CodePoint) = default;
};

// The decoder's memory between pieces. Every state the engine returns has the automaton in
// state 0 with nothing pending, or in the state reached after its 1 to 3 pending bytes.
struct Utf8State {
    DecoderState utf8CodePointState{};
    PartialUtf8CodePoint partialUtf8CodePoint{};
    friend constexpr bool operator==(const Utf8State&, const Utf8State&) = default;
};

inline constexpr Utf8State startUtf8State{};

// The number of pending bytes the word holds, at most 3 (a larger count in a hand-built state
// counts as 3 wherever bytes are emitted or handed to a handler).
constexpr Int pendingCount(PartialUtf8CodePoint w) noexcept {
    Word32 c = w.value >> 24;
    return c > 3 ? 3 : Int(c);
}
// Pending byte k (0, 1 or 2).
constexpr Word8 pendingByte(PartialUtf8CodePoint w, Int k) noexcept { return Word8(w.value >> (16 - 8 * k)); }

// The total length of the open code point (from its first byte), or 0.
Int getCompleteLen(const Utf8State& s) noexcept;
// A new byte string of the pending bytes, as long as the count says: a hand-built count above 3
// gives the three bytes of the word followed by zeros.
ByteString partUtf8ToByteString(PartialUtf8CodePoint w);
inline ByteString getPartialUtf8(const Utf8State& s) { return partUtf8ToByteString(s.partialUtf8CodePoint); }
// The bytes of bs added behind the pending ones; raises arithmetic overflow when they would
// not fit in three bytes.
PartialUtf8CodePoint appendPendingBytes(PartialUtf8CodePoint w, const ByteString& bs);
// The pending bytes as a builder (at most three).
StrictTextBuilder pendingBytesBuilder(PartialUtf8CodePoint w);

inline Text strictBuilderToText(const StrictTextBuilder& b) { return StrictBuilder::toText(b); }
inline StrictTextBuilder textToStrictBuilder(const Text& t) { return StrictBuilder::fromText(t); }

// "PartialUtf8CodePoint 48398848" and
// "Utf8State {utf8CodePointState = DecoderState 24, partialUtf8CodePoint = PartialUtf8CodePoint 48398848}",
// each in parentheses from precedence 11 on.
void showsPrec(Int d, PartialUtf8CodePoint w, String& out);
void showsPrec(Int d, const Utf8State& s, String& out);

// Validation of one piece (r, m): m is Nothing when a byte was rejected, the invalid sequence
// beginning at offset r; otherwise r is the offset behind the last complete code point and m
// the state to continue from. r is minus the incoming pending count when the incoming code
// point was not completed. validateUtf8More finishes the open code point from the automaton
// state stored in s and takes the count whole, whatever the pending bytes are; the decoders
// below go by the pending bytes instead (see decodeUtf8More).
using ValidationResult = std::pair<Int, std::optional<Utf8State>>;
ValidationResult validateUtf8Chunk(const ByteString& bs);
ValidationResult validateUtf8More(const Utf8State& s, const ByteString& bs);

// Decoding without a handler, up to the first rejected byte: the builder of the incoming
// pending bytes and the valid code points, the bytes not in the builder, and the validation
// state. The decoders recompute the automaton state from the pending bytes, so a hand-built
// state whose automaton byte disagrees with its bytes never yields ill-formed text; for the
// states the engine returns this is the state they hold.
using ChunkResult = std::tuple<StrictTextBuilder, ByteString, std::optional<Utf8State>>;
ChunkResult decodeUtf8Chunk(const ByteString& bs);
ChunkResult decodeUtf8More(const Utf8State& s, const ByteString& bs);

// Hands each pending byte of s to the handler, first pending byte first, and joins the
// replacements in byte order.
StrictTextBuilder skipIncomplete(const DecodeHandler& h, const String& desc, const Utf8State& s);

// The pending bytes of s handed to h as the incremental and lazy decoders do at the end of an
// input: last byte first, replacements joined in byte order.
StrictTextBuilder flushPending(const DecodeHandler& h, const String& desc, const Utf8State& s);

// One resumable step: the text decoded from this piece (every invalid byte handed to h once),
// the bytes of a code point left open at its end (a slice of the piece when they all lie in
// it), and the state to pass with the next piece. Pending bytes that the piece shows can never
// complete are handed to h last byte first; their replacements still appear in byte order.
// Nothing pending is flushed at the end: more input may follow.
std::tuple<StrictTextBuilder, ByteString, Utf8State> decodeUtf8With2(const DecodeHandler& h, const String& desc,
                                                                    const Utf8State& s, const ByteString& chunk);

// The order in which the one-shot decoder hands the bytes of a character cut off by the end
// of its input to the handler (their replacements stand in byte order either way). The
// engine's own order is first byte first; the front-end decoders of Data.Text.Encoding and
// Data.Text.Foreign hand them over last byte first, so that strictDecode names the last one.
enum class PendingOrder { FirstFirst, LastFirst };

// The whole input: valid input costs one validation, one exact allocation and one copy.
// Every invalid byte goes to h once, in input order, then the bytes of a code point cut off by
// the end (first byte first unless asked otherwise, so strictDecode names the first of them).
// The input is checked first: valid input is then copied once into an array of its length;
// otherwise h is asked about every invalid byte and the result's length summed before the
// result's one array, of exactly that length, is made; every byte is then written into it once.
Text decodeUtf8With1(const DecodeHandler& h, const String& desc, const ByteString& bs,
                     PendingOrder order = PendingOrder::FirstFirst);
// The same over raw memory, which must stay unchanged during the call.
Text decodeUtf8With1(const DecodeHandler& h, const String& desc, const Word8* p, Int n,
                     PendingOrder order = PendingOrder::FirstFirst);
// Its two halves, for callers that name their handler only when an error needs it: the text
// of the n bytes at p when they are valid (one exact allocation, and one pass that checks and
// copies the bytes where the processor allows), otherwise an empty text, the array made for
// them already released, with `valid` set to the length of the longest valid prefix (n when
// the bytes are valid); and the decoding of input whose first m bytes are valid and the rest
// not.
// Inline, so that decoding valid input costs the allocation and one call into the validator.
[[gnu::always_inline]] inline Text copyIfValidUtf8(const Word8* p, Int n, Int& valid) {
    if (n == 0) {
        valid = 0;
        return empty();
    }
    Array::MArray arr = Array::new_(n);
    valid = static_cast<Int>(qz_bytes_utf8_copy_valid_prefix(arr.data(), p, static_cast<std::size_t>(n)));
    if (valid != n) [[unlikely]]
        return empty();
    return Text(Array::unsafeFreeze(std::move(arr)), 0, n);
}
Text decodeUtf8With1After(const DecodeHandler& h, const String& desc, const ByteString& bs, Int m,
                          PendingOrder order = PendingOrder::FirstFirst);

// The handler-free prefix check: the offset of the first byte of [p, p + n) that does not
// begin a whole, well-formed character (n when there is none). Runs in time proportional to
// that offset, not to n.
Int validPrefix(const Word8* p, Int n) noexcept;

} // namespace qz::Data::Text::Internal::Encoding

namespace qz {

template <>
struct ShowInstance<Data::Text::Internal::Encoding::PartialUtf8CodePoint>
    : ShowDefaults<Data::Text::Internal::Encoding::PartialUtf8CodePoint> {
    static void showsPrec(Int d, Data::Text::Internal::Encoding::PartialUtf8CodePoint w, String& out) {
        Data::Text::Internal::Encoding::showsPrec(d, w, out);
    }
};
template <>
struct ShowInstance<Data::Text::Internal::Encoding::Utf8State> : ShowDefaults<Data::Text::Internal::Encoding::Utf8State> {
    static void showsPrec(Int d, const Data::Text::Internal::Encoding::Utf8State& s, String& out) {
        Data::Text::Internal::Encoding::showsPrec(d, s, out);
    }
};

} // namespace qz
