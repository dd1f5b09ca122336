#pragma once
// Lazy text to bytes and back, one chunk at a time.
//
// Decoding: a result is built as far as its first chunk when the decoder is called (a lazy
// text value is its first chunk), and every later chunk when the rest before it is first
// demanded; byte chunks are read only as far as that chunk needs them. A decoding error raised
// by a handler (strictDecode, or the ASCII check) surfaces when the chunk holding the
// offending byte is demanded; the chunks before it stay valid.
//  - UTF-8: each byte chunk goes through the resumable engine with the engine's state carried
//    over; a byte chunk gives at most one text chunk, of exactly its size (none when it
//    completes no character), and the end of the input at most one more, for the bytes left
//    pending (handed to the handler last byte first, replaced in byte order).
//  - Latin-1 and ASCII: one text chunk per byte chunk.
//  - UTF-16 and UTF-32: the byte-stream decoders, cut into chunks of 16368 bytes at most; on
//    well-formed input the characters are the strict decoder's however the input is chunked,
//    around an error the streams' four-byte window decides (Internal/Lazy/Encoding/Fusion.hpp).
//
// Encoding: one byte chunk per text chunk, computed when the byte string is demanded that far;
// no byte-order mark is ever written, none is ever stripped.
#include "Data/ByteString/Builder/Internal.hpp"
#include "Data/ByteString/Builder/Prim.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text/Encoding/Error.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "qz/Types.hpp"

namespace qz::Data::Text::Lazy::Encoding {

namespace BI = qz::Data::ByteString::Builder::Internal;
using Internal::Lazy::Text;
using LazyByteString = qz::Data::ByteString::Lazy::ByteString;
using ::qz::Data::Text::Encoding::Error::DecodeHandler;
using ::qz::Data::Text::Encoding::Error::UnicodeException;

// ---- decoding ----------------------------------------------------------------------------

// Every invalid byte goes to h with "Data.Text.Internal.Encoding: Invalid UTF-8 stream".
Text decodeUtf8With(const DecodeHandler& h, const LazyByteString& bs);
// strictDecode: DecodeError at the first invalid byte.
Text decodeUtf8(const LazyByteString& bs);
// The whole input decoded, or the UnicodeException; any other exception passes through.
Either<UnicodeException, Text> decodeUtf8_(const LazyByteString& bs);
// Byte b becomes U+00bb.
Text decodeLatin1(const LazyByteString& bs);
// Raises "decodeASCII: detected non-ASCII codepoint <b> at position <i>", i counted from the
// start of the byte's own chunk, as each chunk is decoded by the strict decodeASCII.
Text decodeASCII(const LazyByteString& bs);

// Invalid input goes to h as the streams report it ("Data.Text.Lazy.Encoding.Fusion.
// streamUtf16LE: Invalid UTF-16LE stream", ...): one call per byte of a bad stretch, with that
// byte, and one call without a byte for what is left at the end of the input.
Text decodeUtf16LEWith(const DecodeHandler& h, const LazyByteString& bs);
Text decodeUtf16BEWith(const DecodeHandler& h, const LazyByteString& bs);
Text decodeUtf32LEWith(const DecodeHandler& h, const LazyByteString& bs);
Text decodeUtf32BEWith(const DecodeHandler& h, const LazyByteString& bs);
Text decodeUtf16LE(const LazyByteString& bs);
Text decodeUtf16BE(const LazyByteString& bs);
Text decodeUtf32LE(const LazyByteString& bs);
Text decodeUtf32BE(const LazyByteString& bs);

// ---- encoding ----------------------------------------------------------------------------

// The chunks' bytes, each copied into a byte chunk of its own.
LazyByteString encodeUtf8(const Text& t);
LazyByteString encodeUtf16LE(const Text& t);
LazyByteString encodeUtf16BE(const Text& t);
LazyByteString encodeUtf32LE(const Text& t);
LazyByteString encodeUtf32BE(const Text& t);

// The chunk loop: chunks that fit are copied at p and the loop goes on without returning to
// the driver; one that does not fit fills the buffer (cut at any byte) and asks for more
// room. At the end of the text, k runs on the range reached. The rest of the text is
// evaluated only when the loop reaches it.
BI::BuildSignal encodeUtf8Builder_go(Word8* p, Word8* e, const BI::BuildStep& k, const Text& t);
BI::Builder encodeUtf8Builder(const Text& t);
// Every ASCII byte written by be, every other byte copied; room is checked once per run of
// (free bytes / max(4, bound)) bytes. A writer that goes past its bound raises an error.
BI::Builder encodeUtf8BuilderEscaped(const qz::Data::ByteString::Builder::Prim::BoundedPrim<Word8>& be, const Text& t);

} // namespace qz::Data::Text::Lazy::Encoding
