#include "Data/Text/Internal/StrictBuilder.hpp"

#include "Data/Text/Internal/Encoding/Utf8.hpp"

namespace qz::Data::Text::Internal::StrictBuilder {

StrictTextBuilder append(StrictTextBuilder a, StrictTextBuilder b) {
    if (a.sbLength == 0) return b;
    if (b.sbLength == 0) return a;
    Int la = a.sbLength;
    return StrictTextBuilder{la + b.sbLength, [wa = std::move(a.sbWrite), wb = std::move(b.sbWrite), la](
                                                  Array::MArray& m, Int o) {
                                 wa(m, o);
                                 wb(m, o + la);
                             }};
}

Text toText(const StrictTextBuilder& b) {
    if (b.sbLength == 0) return empty();
    Array::MArray m = Array::new_(b.sbLength);
    b.sbWrite(m, 0);
    return Text(Array::unsafeFreeze(std::move(m)), 0, b.sbLength);
}

StrictTextBuilder fromText(const Text& t) {
    if (t.len == 0) return mempty();
    return StrictTextBuilder{t.len, [t](Array::MArray& m, Int o) { Array::copyI(t.len, m, o, t.arr, t.off); }};
}

StrictTextBuilder fromChar(Char c) {
    Char d = safe(c);
    Int n = Encoding::Utf8::utf8Length(d);
    return StrictTextBuilder{n, [d](Array::MArray& m, Int o) {
                                 Word8* p = m.data() + o;
                                 if (d < 0x80) {
                                     p[0] = Word8(d);
                                 } else if (d < 0x800) {
                                     p[0] = Word8(0xC0 + (d >> 6));
                                     p[1] = Word8(0x80 + (d & 0x3F));
                                 } else if (d < 0x10000) {
                                     p[0] = Word8(0xE0 + (d >> 12));
                                     p[1] = Word8(0x80 + ((d >> 6) & 0x3F));
                                     p[2] = Word8(0x80 + (d & 0x3F));
                                 } else {
                                     p[0] = Word8(0xF0 + (d >> 18));
                                     p[1] = Word8(0x80 + ((d >> 12) & 0x3F));
                                     p[2] = Word8(0x80 + ((d >> 6) & 0x3F));
                                     p[3] = Word8(0x80 + (d & 0x3F));
                                 }
                             }};
}

} // namespace qz::Data::Text::Internal::StrictBuilder
