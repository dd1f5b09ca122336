/*
 * Allocates the byte buffer's blocks and rebuilds chunks from caller-supplied fields, and holds
 * the one instantiation of GrowBuffer that the header declares extern.
 */
#include "Data/Zephran/ByteString/Buffer.hpp"

#include <cstdint>
#include <stdexcept>

namespace qz::Data::Zephran {
template class GrowBuffer<ByteString::Buffer::Units>;
}

namespace qz::Data::Zephran::ByteString::Buffer {

Units::Chunk Units::alloc(Int cap, Int len, Word8*& base) {
    Rc<Data::ByteString::Storage> st = Data::ByteString::Storage::allocate(static_cast<std::size_t>(cap));
    // Read before st is moved into the chunk, which then keeps the block alive.
    base = st->bytes();
    return Chunk(std::move(st), base, static_cast<std::size_t>(len));
}

Units::Chunk Units::fromFields(const Fields& f) {
    const auto outside = [] { throw std::out_of_range("Data.Zephran buffer: fields outside their storage"); };
    if (f.offset < 0 || f.length < 0) outside();
    // Zero length returns before the owner is examined, so fields with null storage are accepted.
    if (f.length == 0) return Chunk();
    const Data::ByteString::Storage* owner = f.storage.owner.get();
    if (!owner || !f.storage.address) outside();
    // Compared as addresses, so that no pointer is formed outside the block.
    const auto base = reinterpret_cast<std::uintptr_t>(owner->bytes());
    const auto at = reinterpret_cast<std::uintptr_t>(f.storage.address);
    std::uintptr_t end;
    // The test at < base must come first, since the subtraction is unsigned. With capacity 16, an
    // address 4 bytes in, offset 8 and length 5 give end 17 and throw.
    if (at < base || __builtin_add_overflow(at - base, static_cast<std::uintptr_t>(f.offset), &end) ||
        __builtin_add_overflow(end, static_cast<std::uintptr_t>(f.length), &end) || end > owner->capacity())
        outside();
    return Chunk(f.storage.owner, f.storage.address + f.offset, static_cast<std::size_t>(f.length));
}

} // namespace qz::Data::Zephran::ByteString::Buffer
