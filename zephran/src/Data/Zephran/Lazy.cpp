#include "Data/Zephran/ByteString/Lazy.hpp"
#include "Data/Zephran/Text/Lazy.hpp"

namespace qz::Data::Zephran::ByteString::Lazy {

void rnfBS(const LazyByteString& s) {
    for (LazyByteString l = s; !l.isEmpty(); l = l.rest()) {
    }
}

} // namespace qz::Data::Zephran::ByteString::Lazy

namespace qz::Data::Zephran::Text::Lazy {

// Built once, on first use, over the shared empty text.
Zephran::Internal::Types::Buffer<Data::Text::Internal::Text> Chunks::emptyBuffer() {
    static const Zephran::Internal::Types::Buffer<Data::Text::Internal::Text> b =
        Zephran::Text::Buffer::emptyBuffer();
    return b;
}

} // namespace qz::Data::Zephran::Text::Lazy
