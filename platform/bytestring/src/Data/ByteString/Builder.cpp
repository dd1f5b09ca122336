#include "Data/ByteString/Builder.hpp"
#include "qz/Utf8.hpp"

namespace qz::Data::ByteString::Builder {

Data::ByteString::Lazy::ByteString toLazyByteString(const Builder& b) {
    return Internal::toLazyByteStringWith(static_cast<std::size_t>(Data::ByteString::Lazy::smallChunkSize),
                                          static_cast<std::size_t>(Data::ByteString::Lazy::defaultChunkSize), b);
}

Builder charUtf8(Char c) {
    return Builder::encodedBounded(4, [c](Word8* p) { return qz::putUtf8(c, p); });
}

Builder stringUtf8(std::u32string_view s) {
    // Measured first, so that a short string stays inline and a long one reserves no more
    // than it writes; then written in one go, each character's bytes a group of their own.
    std::size_t n = 0;
    for (Char c : s) n += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    return Builder::encodedGroups(n, [s](Word8* p, Internal::Groups& g) {
        for (Char c : s) {
            Word8* e = qz::putUtf8(c, p);
            g.group(p, static_cast<std::size_t>(e - p));
            p = e;
        }
        return p;
    });
}

Builder char7(Char c) { return word8(static_cast<Word8>(c & 0x7F)); }
Builder char8(Char c) { return word8(static_cast<Word8>(c & 0xFF)); }

Builder string7(std::u32string_view s) {
    Builder b;
    for (Char c : s) b += char7(c);
    return b;
}
Builder string8(std::u32string_view s) {
    Builder b;
    for (Char c : s) b += char8(c);
    return b;
}

Builder int64Dec(Int64 x) {
    return Builder::encodedBounded(20, [x](Word8* p) { return qz_bytes_int64_dec(x, p); });
}
Builder word64Dec(Word64 x) {
    return Builder::encodedBounded(20, [x](Word8* p) { return qz_bytes_word64_dec(x, p); });
}

} // namespace qz::Data::ByteString::Builder
