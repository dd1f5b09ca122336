#pragma once
// The text parser's input buffer: positions count UTF-8 code units; slices are texts sharing
// the array.
#include "Data/Text/Internal.hpp"
#include "Data/Zephran/GrowBuffer.hpp"

namespace qz::Data::Zephran::Text::Buffer {

// The constructor Buf: a buffer as its five fields, in this order. A Buf converts to the
// Buffer it describes (Buffer b = Buf{...}), and a Buffer to its fields (Buf f = b). Code unit
// p lies at array[offset + p].
struct Buf {
    Data::Text::Array::ByteArray array;
    Int offset = 0;
    Int length = 0;
    Int capacity = 0;
    Int generation = 0;
};

struct Units {
    using Chunk = Data::Text::Internal::Text;
    using Fields = Buf;
    static const Data::Text::Array::ByteArray& array(const Chunk& c) noexcept { return c.array; }
    static Int offset(const Chunk& c) noexcept { return c.offset; }
    static Int len(const Chunk& c) noexcept { return c.length; }
    static const Word8* ptr(const Chunk& c) noexcept { return c.bytes(); }
    static Chunk alloc(Int cap, Int len, Word8*& base);
    static Chunk widen(const Chunk& c, Int n) { return Chunk(c.array, c.offset, n); }
    static Chunk slice(const Chunk& c, Int off, Int n) { return Chunk(c.array, c.offset + off, n); }
    static Fields fields(const Chunk& c, Int cap, Int gen) { return {c.array, c.offset, c.length, cap, gen}; }
    // The code units the fields name, which must lie inside the array (checked: fields come
    // from callers).
    static Chunk fromFields(const Fields& f);
};

using Buffer = GrowBuffer<Units>;

// Over a text: its array, its own offset, length n, capacity n, generation 0.
inline Buffer buffer(const Data::Text::Internal::Text& t) { return Buffer(t); }
// Over the shared empty text.
Buffer emptyBuffer();
inline Buffer pappend(const Buffer& b, const Data::Text::Internal::Text& s) { return b.append(s); }
inline Int length(const Buffer& b) noexcept { return b.length(); }
// The text from code unit p on (p checked against [0, length]).
inline Data::Text::Internal::Text dropCodeUnits(Int p, const Buffer& b) { return b.dropUnits(p); }

} // namespace qz::Data::Zephran::Text::Buffer

namespace qz::Data::Zephran {
extern template class GrowBuffer<Text::Buffer::Units>;
}
