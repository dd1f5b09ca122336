// The type constructors of the co-Kleisli arrow and the traced transformer, and of their
// constructors used as types. Kind variables are numbered in the order the constructor's type
// quantifies them.
#include "Control/Comonad/Cokleisli.hpp"
#include "Control/Comonad/Trans/Traced.hpp"

namespace qz::Control::Comonad {

namespace {
namespace Ty = qz::Data::Typeable;
using Ty::KindRep;

constexpr const char32_t* package = U"comonad";

KindRep var(Int i) { return Ty::KindRepVar{i}; }
KindRep arrow(KindRep a, KindRep b) { return Ty::KindRepFun{std::move(a), std::move(b)}; }
KindRep app(KindRep f, KindRep a) { return Ty::KindRepApp{std::move(f), std::move(a)}; }
KindRep con(const Ty::TyCon& c, std::vector<KindRep> args) { return Ty::KindRepTyConApp{c, std::move(args)}; }
// (Type -> Type) as a parameter's kind.
KindRep unary() { return Ty::typeArrowsKindRep(1); }
} // namespace

#define QZ_COMONAD_TYCON(FN, MODULE, NAME, NKV, KIND)                                              \
    const Ty::TyCon& FN() {                                                                        \
        static const Ty::TyCon c = Ty::mkTyCon(package, MODULE, NAME, NKV, KIND);                  \
        return c;                                                                                  \
    }

// Cokleisli :: (Type -> Type) -> Type -> Type -> Type
QZ_COMONAD_TYCON(cokleisliTyCon, U"Control.Comonad", U"Cokleisli", 0, arrow(unary(), Ty::typeArrowsKindRep(2)))
// 'Cokleisli :: forall w a b. (w a -> b) -> Cokleisli w a b
QZ_COMONAD_TYCON(cokleisliConTyCon, U"Control.Comonad", U"'Cokleisli", 3,
                 arrow(arrow(app(var(0), var(1)), var(2)), con(cokleisliTyCon(), {var(0), var(1), var(2)})))

namespace Trans::Traced {
// TracedT :: Type -> (Type -> Type) -> Type -> Type
QZ_COMONAD_TYCON(tracedTTyCon, U"Control.Comonad.Trans.Traced", U"TracedT", 0,
                 arrow(KindRep(), arrow(unary(), Ty::typeArrowsKindRep(1))))
// 'TracedT :: forall m w a. w (m -> a) -> TracedT m w a
QZ_COMONAD_TYCON(tracedTConTyCon, U"Control.Comonad.Trans.Traced", U"'TracedT", 3,
                 arrow(app(var(1), arrow(var(0), var(2))), con(tracedTTyCon(), {var(0), var(1), var(2)})))
} // namespace Trans::Traced

#undef QZ_COMONAD_TYCON

} // namespace qz::Control::Comonad
