#include "Data/Zephran/Text/Buffer.hpp"

#include "Data/Text/Array.hpp"

namespace qz::Data::Zephran {
template class GrowBuffer<Text::Buffer::Units>;
}

namespace qz::Data::Zephran::Text::Buffer {

// The array is frozen at once and shared by the slices; its room past the fill mark is
// written only by the buffer that claimed it, never below any slice's end.
Units::Chunk Units::alloc(Int cap, Int len, Word8*& base) {
    Data::Text::Array::MutableByteArray m = Data::Text::Array::new_(cap);
    base = m.data();
    return Chunk(Data::Text::Array::unsafeFreeze(std::move(m)), 0, len);
}

Buffer emptyBuffer() { return Buffer(Data::Text::Internal::empty()); }

} // namespace qz::Data::Zephran::Text::Buffer
