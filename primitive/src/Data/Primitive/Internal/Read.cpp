/*
 * Recognises the keyword that opens a textual array and hands back the text after it, and builds
 * the type representations of the resulting tag on first call.
 */
#include "Data/Primitive/Internal/Read.hpp"

namespace qz::Data::Primitive::Internal::Read {

std::vector<std::pair<Tag, std::u32string_view>> lexTag(std::u32string_view s) {
    constexpr std::u32string_view word = U"fromList";
    if (!s.starts_with(word)) return {};
    std::u32string_view rest = s.substr(word.size());
    if (rest.size() >= 2 && rest[0] == U'N') {
        if (rest[1] >= U'0' && rest[1] <= U'9') return {};
        // For "fromListN 3" this leaves " 3"; "fromListNx" matches too and leaves "x", since only
        // a digit after the N is refused.
        return {{FromListNTag, rest.substr(1)}};
    }
    return {{FromListTag, rest}};
}

namespace {
namespace Ty = qz::Data::Typeable;
constexpr const char32_t* module = U"Data.Primitive.Internal.Read";
} // namespace

const Ty::TyCon& tagTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"primitive", module, U"Tag", 0, Ty::KindRep());
    return c;
}
const Ty::TyCon& fromListTagTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"primitive", module, U"'FromListTag", 0, Ty::KindRepTyConApp{tagTyCon(), {}});
    return c;
}
const Ty::TyCon& fromListNTagTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"primitive", module, U"'FromListNTag", 0, Ty::KindRepTyConApp{tagTyCon(), {}});
    return c;
}

} // namespace qz::Data::Primitive::Internal::Read
