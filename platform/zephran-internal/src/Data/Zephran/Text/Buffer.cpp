#include "Data/Zephran/Text/Buffer.hpp"

#include "Data/Text/Array.hpp"

#include <stdexcept>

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

Units::Chunk Units::fromFields(const Fields& f) {
    if (f.offset < 0 || f.length < 0 || f.offset > f.array.size() || f.length > f.array.size() - f.offset)
        throw std::out_of_range("Data.Zephran buffer: fields outside their storage");
    if (f.length == 0) return Data::Text::Internal::empty();
    return Chunk(f.array, f.offset, f.length);
}

Buffer emptyBuffer() { return Buffer(Data::Text::Internal::empty()); }

} // namespace qz::Data::Zephran::Text::Buffer
