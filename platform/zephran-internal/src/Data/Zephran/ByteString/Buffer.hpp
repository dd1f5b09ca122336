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

struct Units {
    using Chunk = Data::ByteString::ByteString;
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
