#include "Data/Zephran/ByteString/Buffer.hpp"

namespace qz::Data::Zephran {
template class GrowBuffer<ByteString::Buffer::Units>;
}

namespace qz::Data::Zephran::ByteString::Buffer {

Units::Chunk Units::alloc(Int cap, Int len, Word8*& base) {
    Rc<Data::ByteString::Storage> st = Data::ByteString::Storage::allocate(static_cast<std::size_t>(cap));
    base = st->bytes();
    return Chunk(std::move(st), base, static_cast<std::size_t>(len));
}

} // namespace qz::Data::Zephran::ByteString::Buffer
