/*
 * Holds the cell header's non-template parts: the error for a byte array that is too small, and
 * the two type constructors. Each constructor is built on first use and returned by reference, and
 * the kind of 'Kessa is built from kessaTyCon.
 */
#include "Data/Primitive/Kessa/Internal.hpp"

#include <string>

namespace qz::Data::Primitive::Kessa::Internal::detail {

void dieTooSmall(Int size, Int need) {
    error("Data.Primitive.Kessa.Internal.Kessa: byte array of " + std::to_string(size) +
          " bytes is smaller than one element of " + std::to_string(need) + " bytes");
}

} // namespace qz::Data::Primitive::Kessa::Internal::detail

namespace qz::Data::Primitive::Kessa::Internal {

namespace T = qz::Data::Typeable;

const T::TyCon& kessaTyCon() {
    static const T::TyCon c = T::mkTyCon(U"kessa", U"Data.Primitive.Kessa.Internal", U"Kessa", 0, T::typeArrowsKindRep(2));
    return c;
}
// forall a s. MutableByteArray# s -> Kessa a s
const T::TyCon& kessaConTyCon() {
    // Kind variable 0 is a and 1 is s; the field mentions only s.
    static const T::TyCon c = T::mkTyCon(
        U"kessa", U"Data.Primitive.Kessa.Internal", U"'Kessa", 2,
        T::KindRepFun{T::KindRepTyConApp{T::TyCons::MutableByteArrayPrim(), {T::KindRepVar{1}}},
                      T::KindRepTyConApp{kessaTyCon(), {T::KindRepVar{0}, T::KindRepVar{1}}}});
    return c;
}

} // namespace qz::Data::Primitive::Kessa::Internal
