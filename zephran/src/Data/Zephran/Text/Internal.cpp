#include "Data/Zephran/Text/Internal.hpp"

namespace qz::Data::Zephran::Text::Internal {

Out<Text> failK(const Buffer<Text>& t, Pos pos, More, const Contexts& cs, const String& msg) {
    return Zephran::Internal::Types::Fail<Text>{t.dropUnits(pos.fromPos), cs, msg};
}

} // namespace qz::Data::Zephran::Text::Internal
