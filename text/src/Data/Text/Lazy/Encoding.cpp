// Lazy text written as UTF-8 into byte-string builders.
#include "Data/Text/Lazy/Encoding.hpp"

#include "Data/Text/Encoding.hpp"

#include <cstring>

namespace qz::Data::Text::Lazy::Encoding {

BI::BuildSignal encodeUtf8Builder_go(Word8* p, Word8* e, const BI::BuildStep& k, const Text& t) {
    for (Text cur = t; cur.isChunk();) {
        const Internal::Text& c = cur.chunk();
        if (c.len > e - p) {
            return Data::Text::Encoding::textCopyStep(
                c, [k, rest = cur.restLazy()](BI::BufferRange r) {
                    return encodeUtf8Builder_go(r.op, r.ope, k, rest.force());
                },
                BI::BufferRange{p, e});
        }
        std::memcpy(p, c.bytes(), static_cast<std::size_t>(c.len));
        p += c.len;
        Text next = cur.rest();
        cur = std::move(next);
    }
    return k(BI::BufferRange{p, e});
}

BI::Builder encodeUtf8Builder(const Text& t) {
    return BI::Builder::builder([t](const BI::BuildStep& k, BI::BufferRange r) {
        return encodeUtf8Builder_go(r.op, r.ope, k, t);
    });
}

} // namespace qz::Data::Text::Lazy::Encoding
