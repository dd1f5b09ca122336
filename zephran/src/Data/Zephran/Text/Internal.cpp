#include "Data/Zephran/Text/Internal.hpp"

namespace qz::Data::Zephran::Text::Internal {

Out<Text> failK(const Buffer<Text>& t, Pos pos, More more, const Contexts& cs, const String& msg) {
    return Zephran::Internal::finalFail<Text>(t, pos, more, cs, msg);
}

} // namespace qz::Data::Zephran::Text::Internal
