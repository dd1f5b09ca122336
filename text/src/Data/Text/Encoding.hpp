#pragma once
// Byte strings to text and back: UTF-8 (one-shot and incremental, with a handler for
// malformed input), ASCII and Latin-1, UTF-16 and UTF-32 in both byte orders, and UTF-8 into
// byte strings and byte builders. No decoder or encoder reads or writes a byte-order mark.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Builder/Internal.hpp"
#include "Data/ByteString/Builder/Prim.hpp"
#include "Data/Text/Encoding/Error.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Encoding.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace qz::Data::Text::Encoding {
using qz::Char;

using Internal::Text;
using ByteString = qz::Data::ByteString::ByteString;
using Error::DecodeHandler;
using Error::UnicodeException;
namespace BI = qz::Data::ByteString::Builder::Internal;

// "Data.Text.Encoding: Invalid UTF-8 stream": the description every UTF-8 decoder of this
// module hands to its handler.
const String& invalidUtf8Msg();

// ---- UTF-8 ---------------------------------------------------------------------------------

// Every invalid byte goes to h once with Just that byte; the bytes of a character cut off by
// the end go to h last byte first, their replacements in byte order.
Text decodeUtf8With(const DecodeHandler& h, const ByteString& bs);

namespace detail {
// The decoding of input whose first m bytes are valid and the rest not, by strictDecode or
// lenientDecode; out of line, so that the path of valid input saves no registers for it.
[[gnu::noinline, gnu::cold]] Text decodeInvalidUtf8(bool strict, const ByteString& bs, Int m);

// Valid input, the common case, costs the array, one call into the validator and no handler
// object. Inline, so that the caller's frame is the only one; the one return of t lets the
// text be built in place.
[[gnu::always_inline]] inline Text decodeUtf8Or(bool strict, const ByteString& bs) {
    const Int n = static_cast<Int>(bs.size());
    Int m;
    Text t = Internal::Encoding::copyIfValidUtf8(bs.data(), n, m);
    if (m != n) [[unlikely]]
        t = decodeInvalidUtf8(strict, bs, m);
    return t;
}
} // namespace detail

// Throws DecodeError at the first invalid byte.
[[gnu::always_inline]] inline Text decodeUtf8(const ByteString& bs) { return detail::decodeUtf8Or(true, bs); }
// Each invalid byte becomes U+FFFD.
[[gnu::always_inline]] inline Text decodeUtf8Lenient(const ByteString& bs) { return detail::decodeUtf8Or(false, bs); }
// decodeUtf8', with the DecodeError as a value; other exceptions pass through.
Either<UnicodeException, Text> decodeUtf8_(const ByteString& bs);

// One step of incremental decoding (`Some`): the text of the chunks so far not yet returned,
// the bytes of a character still open at the end (information only: the continuation already
// holds them), and the continuation, which decodes the next chunk.
class Decoding {
public:
    Text text;
    ByteString undecoded;
    using Continuation = std::function<Decoding(const ByteString&)>;

    // Some "" "" with the strict decoder's continuation from the start of the input.
    Decoding() = default;
    // Some text undecoded k: a decoding of the caller's own, continued by k.
    Decoding(Text t, ByteString u, Continuation k) : text(std::move(t)), undecoded(std::move(u)), k_(std::move(k)) {}

    // The decoding of the next chunk, from where this one ended. The same Decoding can be
    // continued any number of times, each independently.
    Decoding operator()(const ByteString& chunk) const;
    // The continuation as a function of the next chunk.
    Continuation continuation() const;
    // The end of the input: a character still open goes to the handler, its last byte first
    // (streamDecodeUtf8 throws naming that byte); gives the replacements (empty when nothing
    // is open). Without this call an unfinished final character is silently left out.
    Text finish() const;

private:
    friend Decoding streamDecodeUtf8With(const DecodeHandler& h, const ByteString& chunk);
    static Decoding step(std::shared_ptr<const DecodeHandler> h, const Internal::Encoding::Utf8State& s,
                         const ByteString& chunk);
    Continuation k_; // a caller's own continuation; else the decoder's, from handler_ and state_
    std::shared_ptr<const DecodeHandler> handler_;
    Internal::Encoding::Utf8State state_;
};

Decoding streamDecodeUtf8With(const DecodeHandler& h, const ByteString& chunk);
// Throws DecodeError at the first invalid byte, when the Decoding is made.
Decoding streamDecodeUtf8(const ByteString& chunk);

// Some "ab" "\226" _ ; in parentheses from precedence 11 on.
void showsPrec(Int d, const Decoding& x, String& out);

// ---- ASCII and Latin-1 ---------------------------------------------------------------------

namespace detail {
// Raises decodeASCII's error for byte b at position pos.
[[noreturn]] void nonAsciiError(Word8 b, Int64 pos);
// The escaping writer's inner loop: encodes bytes [i, iend) of src at op while at least bound
// bytes are free before ope, and gives the index reached (op moved past the bytes written).
Int escapeRun(const qz::Data::ByteString::Builder::Prim::BoundedPrim<Word8>& be, const Word8* src, Int i, Int iend,
              Int bound, Word8*& op, Word8* ope);
} // namespace detail

// The longest ASCII prefix as text, and the remaining bytes (a slice of the input).
std::pair<Text, ByteString> decodeASCIIPrefix(const ByteString& bs);
// The text when every byte is ASCII.
std::optional<Text> decodeASCII_(const ByteString& bs);
// Raises "decodeASCII: detected non-ASCII codepoint <b> at position <i>" at the first
// non-ASCII byte.
Text decodeASCII(const ByteString& bs);
// ISO-8859-1: byte b becomes U+00bb.
Text decodeLatin1(const ByteString& bs);

// ---- UTF-8 encoding --------------------------------------------------------------------------

// Exactly the text's bytes, in a new byte string.
ByteString encodeUtf8(const Text& t);
// The step that copies t across as many buffers as it needs (asking for 1 free byte each
// time), then runs k.
BI::BuildSignal textCopyStep(const Text& t, const BI::BuildStep& k, BI::BufferRange r);
// A builder of the text's bytes.
BI::Builder encodeUtf8Builder(const Text& t);
// A builder of the text's bytes with every ASCII byte written by be (which writes at most its
// size bound per byte); other bytes are copied unchanged.
BI::Builder encodeUtf8BuilderEscaped(const qz::Data::ByteString::Builder::Prim::BoundedPrim<Word8>& be, const Text& t);

// ---- UTF-16 and UTF-32 -------------------------------------------------------------------

// Each position that does not begin a character (a lone surrogate, a high surrogate without
// a low one, a unit cut by the end, a value above U+10FFFF) goes to h once with Nothing, and
// decoding resumes at the next byte.
Text decodeUtf16LEWith(const DecodeHandler& h, const ByteString& bs);
Text decodeUtf16BEWith(const DecodeHandler& h, const ByteString& bs);
Text decodeUtf32LEWith(const DecodeHandler& h, const ByteString& bs);
Text decodeUtf32BEWith(const DecodeHandler& h, const ByteString& bs);
Text decodeUtf16LE(const ByteString& bs);
Text decodeUtf16BE(const ByteString& bs);
Text decodeUtf32LE(const ByteString& bs);
Text decodeUtf32BE(const ByteString& bs);

ByteString encodeUtf16LE(const Text& t);
ByteString encodeUtf16BE(const Text& t);
ByteString encodeUtf32LE(const Text& t);
ByteString encodeUtf32BE(const Text& t);

} // namespace qz::Data::Text::Encoding

namespace qz {
template <>
struct ShowInstance<Data::Text::Encoding::Decoding> : ShowDefaults<Data::Text::Encoding::Decoding> {
    static void showsPrec(Int d, const Data::Text::Encoding::Decoding& x, String& out) {
        Data::Text::Encoding::showsPrec(d, x, out);
    }
};
} // namespace qz
