#include "Data/Text/Internal/StrictBuilder.hpp"

#include "Data/Text/Internal/Fusion.hpp"

#include <cstring>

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
    Word8 b[4] = {};
    Int n = ::qz::Data::Text::Internal::Fusion::detail::writeSafeChar(b, c);
    return StrictTextBuilder{n, [b0 = b[0], b1 = b[1], b2 = b[2], b3 = b[3], n](Array::MArray& m, Int o) {
                                 const Word8 bytes[4] = {b0, b1, b2, b3};
                                 std::memcpy(m.data() + o, bytes, static_cast<std::size_t>(n));
                             }};
}

} // namespace qz::Data::Text::Internal::StrictBuilder
