#include "Data/Zephran/ByteString/Internal.hpp"

namespace qz::Data::Zephran::ByteString::Internal {

Out<ByteString> failK(const Buffer<ByteString>& t, Pos pos, More more, const Contexts& cs, const String& msg) {
    return Zephran::Internal::finalFail<ByteString>(t, pos, more, cs, msg);
}

} // namespace qz::Data::Zephran::ByteString::Internal
