// The type constructors of the primitive-monad classes and of the constraint synonyms'
// dictionary constructors.
#include "Control/Monad/Primitive.hpp"

#include <initializer_list>
#include <iterator>
#include <vector>

namespace qz::Control::Monad::Primitive {

namespace {
namespace Ty = qz::Data::Typeable;
using Ty::KindRep;
using Ty::TyCon;

constexpr const char32_t* package = U"primitive";
constexpr const char32_t* module = U"Control.Monad.Primitive";

KindRep var(Int i) { return Ty::KindRepVar{i}; }
KindRep con(const TyCon& c, std::vector<KindRep> args = {}) { return Ty::KindRepTyConApp{c, std::move(args)}; }
KindRep arrows(std::initializer_list<KindRep> args, KindRep res) {
    KindRep k = std::move(res);
    for (auto it = std::rbegin(args); it != std::rend(args); ++it) k = Ty::KindRepFun{*it, std::move(k)};
    return k;
}
KindRep constraint() { return con(Ty::TyCons::Constraint()); }
// The runtime's type equality and the state type of a primitive monad, which the dictionary
// constructors' kinds name.
const TyCon& equalityTyCon() {
    static const TyCon c = Ty::mkTyCon(U"orvik-prim", U"Orvik.Types", U"~", 0, arrows({KindRep(), KindRep()}, constraint()));
    return c;
}
const TyCon& primStateTyCon() {
    static const TyCon c = Ty::mkTyCon(package, module, U"PrimState", 0, arrows({Ty::typeArrowsKindRep(1)}, KindRep()));
    return c;
}
} // namespace

#define QZ_PRIMITIVE_TYCON(FN, NAME, NKV, KIND)                                                   \
    const TyCon& FN() {                                                                            \
        static const TyCon c = Ty::mkTyCon(package, module, NAME, NKV, KIND);                      \
        return c;                                                                                  \
    }

QZ_PRIMITIVE_TYCON(primMonadTyCon, U"PrimMonad", 0, arrows({Ty::typeArrowsKindRep(1)}, constraint()))
QZ_PRIMITIVE_TYCON(primBaseTyCon, U"PrimBase", 0, arrows({Ty::typeArrowsKindRep(1)}, constraint()))
QZ_PRIMITIVE_TYCON(monadPrimTyCon, U"MonadPrim", 0, arrows({KindRep(), Ty::typeArrowsKindRep(1)}, constraint()))
QZ_PRIMITIVE_TYCON(monadPrimBaseTyCon, U"MonadPrimBase", 0, arrows({KindRep(), Ty::typeArrowsKindRep(1)}, constraint()))
// forall s m. PrimMonad m -> s ~ PrimState m -> MonadPrim s m
QZ_PRIMITIVE_TYCON(monadPrimConTyCon, U"'C:MonadPrim", 2,
                   arrows({con(primMonadTyCon(), {var(1)}), con(equalityTyCon(), {var(0), con(primStateTyCon(), {var(1)})})},
                          con(monadPrimTyCon(), {var(0), var(1)})))
// forall s m. PrimBase m -> s ~ PrimState m -> MonadPrimBase s m
QZ_PRIMITIVE_TYCON(monadPrimBaseConTyCon, U"'C:MonadPrimBase", 2,
                   arrows({con(primBaseTyCon(), {var(1)}), con(equalityTyCon(), {var(0), con(primStateTyCon(), {var(1)})})},
                          con(monadPrimBaseTyCon(), {var(0), var(1)})))

#undef QZ_PRIMITIVE_TYCON

} // namespace qz::Control::Monad::Primitive
