#include "Orvik/Num/Natural/Typeable.hpp"

namespace qz::Orvik::Num::Natural {
namespace T = Data::Typeable;

// One record with the runtime's, which names Natural as the kind of type-level numbers.
const T::TyCon& naturalTyCon() { return T::TyCons::Natural(); }

namespace {
T::TyCon constructorOf(const char32_t* name, const T::TyCon& field) {
    return T::mkTyCon(U"orvik-bignum", U"Orvik.Num.Natural", name, 0,
                      T::KindRepFun{T::KindRepTyConApp{field, {}}, T::KindRepTyConApp{naturalTyCon(), {}}});
}
} // namespace

const T::TyCon& nsTyCon() {
    static const T::TyCon c = constructorOf(U"'NS", T::TyCons::WordPrim());
    return c;
}
const T::TyCon& nbTyCon() {
    static const T::TyCon c = constructorOf(U"'NB", T::TyCons::ByteArrayPrim());
    return c;
}

} // namespace qz::Orvik::Num::Natural
