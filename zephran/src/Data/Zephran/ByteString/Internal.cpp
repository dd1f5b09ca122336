#include "Data/Zephran/ByteString/Internal.hpp"

namespace qz::Data::Zephran::ByteString::Internal {

Out<ByteString> failK(const Buffer<ByteString>& t, Pos pos, More, const Contexts& cs, const String& msg) {
    return Zephran::Internal::Types::Fail<ByteString>{t.dropUnits(pos.fromPos), cs, msg};
}

} // namespace qz::Data::Zephran::ByteString::Internal
