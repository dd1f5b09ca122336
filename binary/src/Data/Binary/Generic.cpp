/*
 * Writes and reads a sum type's constructor tag as a big-endian word; both sides must use the same
 * width, since the bytes don't record it.
 */
#include "Data/Binary/Generic.hpp"

namespace qz::Data::Binary::Generic::detail {

std::string unknownConstructorMessage() { return "Unknown encoding for constructor"; }

void putTag(Builder& b, Word64 tag, int width) {
    switch (width) {
    case 1: b += qz::Data::ByteString::Builder::word8(static_cast<Word8>(tag)); break;
    case 2: b += qz::Data::ByteString::Builder::word16BE(static_cast<Word16>(tag)); break;
    case 4: b += qz::Data::ByteString::Builder::word32BE(static_cast<Word32>(tag)); break;
    default: b += qz::Data::ByteString::Builder::word64BE(tag); break;
    }
}

Get<Word64> getTag(Word64 n, int width) {
    Get<Word64> raw = G::readN<Word64>(width, [width](const Word8* p) {
        Word64 v = 0;
        // The first byte ends up highest: at width 2, bytes 01 02 give 258.
        for (int j = 0; j < width; ++j) v = (v << 8) | p[j];
        return v;
    });
    return G::bindG(raw, [n](Word64 tag) -> Get<Word64> {
        // readSum indexes its array of readers with this tag unchecked, so the bound must hold
        // here.
        if (tag >= n) return G::fail<Word64>(unknownConstructorMessage());
        return G::pure(tag);
    });
}

} // namespace qz::Data::Binary::Generic::detail
