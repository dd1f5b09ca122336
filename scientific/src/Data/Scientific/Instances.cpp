#include "Data/Scientific/Instances.hpp"

namespace qz::Data::Scientific::detail {

namespace C = Binary::Class;

C::Put putScientific(const Scientific& s) {
    return C::put(s.coefficient) + C::put(Integer::IS(s.base10Exponent));
}

C::Get<Scientific> getScientific() {
    return Binary::Get::Internal::fmapG(
        [](std::pair<Integer, Integer> p) {
            return Scientific{std::move(p.first), Orvik::Num::Integer::integerToInt(p.second)};
        },
        C::get<std::pair<Integer, Integer>>());
}

} // namespace qz::Data::Scientific::detail
