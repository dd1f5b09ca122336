#include "Data/Primitive/Internal/Read.hpp"

namespace qz::Data::Primitive::Internal::Read {

std::vector<std::pair<Tag, std::u32string_view>> lexTag(std::u32string_view s) {
    constexpr std::u32string_view word = U"fromList";
    if (!s.starts_with(word)) return {};
    std::u32string_view rest = s.substr(word.size());
    if (rest.size() >= 2 && rest[0] == U'N') {
        if (rest[1] >= U'0' && rest[1] <= U'9') return {};
        return {{FromListNTag, rest.substr(1)}};
    }
    return {{FromListTag, rest}};
}

} // namespace qz::Data::Primitive::Internal::Read
