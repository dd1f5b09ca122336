#include "Data/ByteString/Builder.hpp"

namespace qz::Data::ByteString::Builder {

Data::ByteString::Lazy::ByteString toLazyByteString(const Builder& b) {
    return Internal::toLazyByteStringWith(static_cast<std::size_t>(Data::ByteString::Lazy::smallChunkSize),
                                          static_cast<std::size_t>(Data::ByteString::Lazy::defaultChunkSize), b);
}

namespace {
Word8* putUtf8(Char c, Word8* p) {
    std::uint32_t x = c;
    if (x < 0x80) {
        *p++ = static_cast<Word8>(x);
    } else if (x < 0x800) {
        *p++ = static_cast<Word8>(0xC0 | (x >> 6));
        *p++ = static_cast<Word8>(0x80 | (x & 0x3F));
    } else if (x < 0x10000) {
        *p++ = static_cast<Word8>(0xE0 | (x >> 12));
        *p++ = static_cast<Word8>(0x80 | ((x >> 6) & 0x3F));
        *p++ = static_cast<Word8>(0x80 | (x & 0x3F));
    } else {
        *p++ = static_cast<Word8>(0xF0 | (x >> 18));
        *p++ = static_cast<Word8>(0x80 | ((x >> 12) & 0x3F));
        *p++ = static_cast<Word8>(0x80 | ((x >> 6) & 0x3F));
        *p++ = static_cast<Word8>(0x80 | (x & 0x3F));
    }
    return p;
}
} // namespace

Builder charUtf8(Char c) {
    return Builder::encodedBounded(4, [c](Word8* p) { return putUtf8(c, p); });
}

Builder stringUtf8(std::u32string_view s) {
    Builder b;
    Word8 tmp[4];
    for (Char c : s) {
        Word8* e = putUtf8(c, tmp);
        b += Builder::literal(tmp, static_cast<std::size_t>(e - tmp));
    }
    return b;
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
