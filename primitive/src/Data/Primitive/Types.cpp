/*
 * Builds the runtime type constructor records on first call, each in a function-local static, so
 * initialisation is thread-safe and later calls return the same object.
 */
#include "Data/Primitive/Types.hpp"

namespace qz::Data::Primitive::Types {

namespace {
namespace Ty = qz::Data::Typeable;
constexpr const char32_t* module = U"Data.Primitive.Types";
} // namespace

const Ty::TyCon& primTyCon() {
    static const Ty::TyCon c =
        Ty::mkTyCon(U"primitive", module, U"Prim", 0, Ty::KindRepFun{Ty::KindRep(), Ty::KindRepTyConApp{Ty::TyCons::Constraint(), {}}});
    return c;
}
const Ty::TyCon& primStorableTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"primitive", module, U"PrimStorable", 0, Ty::typeArrowsKindRep(1));
    return c;
}
const Ty::TyCon& primStorableConTyCon() {
    // Both uses of variable 0 name one type, tying the argument to the result; calling
    // primStorableTyCon() here builds that record first if needed.
    static const Ty::TyCon c = Ty::mkTyCon(U"primitive", module, U"'PrimStorable", 1,
                                           Ty::KindRepFun{Ty::KindRepVar{0}, Ty::KindRepTyConApp{primStorableTyCon(), {Ty::KindRepVar{0}}}});
    return c;
}

} // namespace qz::Data::Primitive::Types
