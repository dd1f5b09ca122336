#pragma once
// Lazy text written as UTF-8 into byte-string builders: the stored bytes are copied chunk by
// chunk, never re-encoded.
#include "Data/ByteString/Builder/Internal.hpp"
#include "Data/Text/Internal/Lazy.hpp"

namespace qz::Data::Text::Lazy::Encoding {

namespace BI = qz::Data::ByteString::Builder::Internal;
using Internal::Lazy::Text;

// The chunk loop: chunks that fit are copied at p and the loop goes on without returning to
// the driver; one that does not fit fills the buffer (cut at any byte) and asks for more
// room. At the end of the text, k runs on the range reached. The rest of the text is
// evaluated only when the loop reaches it.
BI::BuildSignal encodeUtf8Builder_go(Word8* p, Word8* e, const BI::BuildStep& k, const Text& t);
BI::Builder encodeUtf8Builder(const Text& t);

} // namespace qz::Data::Text::Lazy::Encoding
