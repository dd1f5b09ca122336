#pragma once
// The byte-string parser's input buffer: slices are byte strings sharing the storage.
#include "Data/ByteString.hpp"
#include "Data/Zephran/GrowBuffer.hpp"

namespace qz::Data::Zephran::ByteString::Buffer {

// Where a byte buffer's bytes live: the address of position 0 and the block that keeps them
// alive. Both are null for a buffer that holds no bytes: the empty byte string's address is a
// shared placeholder, not storage of the buffer's own.
struct Storage {
    const Word8* address = nullptr;
    Rc<Data::ByteString::Storage> owner;
};

// The constructor Buf: a buffer as its five fields, in this order. A Buf converts to the
// Buffer it describes (Buffer b = Buf{...}), and a Buffer to its fields (Buf f = b). The byte
// at position p lies at storage.address + offset + p; a buffer's own fields have offset 0 (a
// Buf's offset reads back folded into the address: the same bytes at the same positions).
struct Buf {
    Storage storage;
    Int offset = 0;
    Int length = 0;
    Int capacity = 0;
    Int generation = 0;
};

struct Units {
    using Chunk = Data::ByteString::ByteString;
    using Fields = Buf;
    static Storage storage(const Chunk& c) noexcept {
        if (c.empty()) return {};
        return {c.data(), c.owner()};
    }
    // The storage's address is that of position 0.
    static Int offset(const Chunk&) noexcept { return 0; }
    static Int len(const Chunk& c) noexcept { return static_cast<Int>(c.size()); }
    static const Word8* ptr(const Chunk& c) noexcept { return c.data(); }
    static Chunk alloc(Int cap, Int len, Word8*& base);
    static Chunk widen(const Chunk& c, Int n) { return Chunk(c.owner(), c.data(), static_cast<std::size_t>(n)); }
    static Chunk slice(const Chunk& c, Int off, Int n) {
        return c.unsafeSlice(static_cast<std::size_t>(off), static_cast<std::size_t>(n));
    }
    static Fields fields(const Chunk& c, Int cap, Int gen) { return {storage(c), offset(c), len(c), cap, gen}; }
    // The bytes the fields name, which must lie inside their owner's storage (checked: fields
    // come from callers).
    static Chunk fromFields(const Fields& f);
};

using Buffer = GrowBuffer<Units>;

// Over a byte string: its storage, offset 0, length n, capacity n, generation 0.
inline Buffer buffer(const Data::ByteString::ByteString& bs) { return Buffer(bs); }
// The buffer with no storage.
inline Buffer emptyBuffer() { return Buffer(); }
inline Buffer pappend(const Buffer& b, const Data::ByteString::ByteString& s) { return b.append(s); }
inline Int length(const Buffer& b) noexcept { return b.length(); }
// The contents from position p on (p checked against [0, length]).
inline Data::ByteString::ByteString unsafeDrop(Int p, const Buffer& b) { return b.dropUnits(p); }

} // namespace qz::Data::Zephran::ByteString::Buffer

namespace qz::Data::Zephran {
extern template class GrowBuffer<ByteString::Buffer::Units>;
}
