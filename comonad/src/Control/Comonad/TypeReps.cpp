// The type constructors of the co-Kleisli arrow, the store and traced transformers and the
// classes, and of the constructors used as types (the environment's own constructor is in
// Trans/EnvData.cpp). Kind variables are numbered in the order the constructor's type
// quantifies them.
#include "Control/Comonad/Cokleisli.hpp"
#include "Control/Comonad/Env/Class.hpp"
#include "Control/Comonad/Hoist/Class.hpp"
#include "Control/Comonad/Store/Class.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Control/Comonad/Trans/EnvData.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"
#include "Control/Comonad/Traced/Class.hpp"
#include "Data/Functor/Composition.hpp"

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
KindRep constraint() { return con(Ty::TyCons::Constraint(), {}); }
// (Type -> Type) -> Type -> Type, a transformer's kind.
KindRep transformer() { return arrow(unary(), unary()); }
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

QZ_COMONAD_TYCON(comonadTyCon, U"Control.Comonad", U"Comonad", 0, arrow(unary(), constraint()))
QZ_COMONAD_TYCON(comonadApplyTyCon, U"Control.Comonad", U"ComonadApply", 0, arrow(unary(), constraint()))
namespace Trans::Class {
QZ_COMONAD_TYCON(comonadTransTyCon, U"Control.Comonad.Trans.Class", U"ComonadTrans", 0, arrow(transformer(), constraint()))
}
namespace Hoist::Class {
QZ_COMONAD_TYCON(comonadHoistTyCon, U"Control.Comonad.Hoist.Class", U"ComonadHoist", 0, arrow(transformer(), constraint()))
}
namespace Env::Class {
QZ_COMONAD_TYCON(comonadEnvTyCon, U"Control.Comonad.Env.Class", U"ComonadEnv", 0, arrow(KindRep(), arrow(unary(), constraint())))
}
namespace Store::Class {
QZ_COMONAD_TYCON(comonadStoreTyCon, U"Control.Comonad.Store.Class", U"ComonadStore", 0,
                 arrow(KindRep(), arrow(unary(), constraint())))
}
namespace Traced::Class {
QZ_COMONAD_TYCON(comonadTracedTyCon, U"Control.Comonad.Traced.Class", U"ComonadTraced", 0,
                 arrow(KindRep(), arrow(unary(), constraint())))
}

namespace Trans::Env {
// 'EnvT :: forall e w a. e -> w a -> EnvT e w a
QZ_COMONAD_TYCON(envTConTyCon, U"Control.Comonad.Trans.Env", U"'EnvT", 3,
                 arrow(var(0), arrow(app(var(1), var(2)), con(envTTyCon(), {var(0), var(1), var(2)}))))
} // namespace Trans::Env

namespace Trans::Store {
// StoreT :: Type -> (Type -> Type) -> Type -> Type
QZ_COMONAD_TYCON(storeTTyCon, U"Control.Comonad.Trans.Store", U"StoreT", 0,
                 arrow(KindRep(), arrow(unary(), Ty::typeArrowsKindRep(1))))
// 'StoreT :: forall s w a. w (s -> a) -> s -> StoreT s w a
QZ_COMONAD_TYCON(storeTConTyCon, U"Control.Comonad.Trans.Store", U"'StoreT", 3,
                 arrow(app(var(1), arrow(var(0), var(2))), arrow(var(0), con(storeTTyCon(), {var(0), var(1), var(2)}))))
} // namespace Trans::Store

namespace Trans::Traced {
// TracedT :: Type -> (Type -> Type) -> Type -> Type
QZ_COMONAD_TYCON(tracedTTyCon, U"Control.Comonad.Trans.Traced", U"TracedT", 0,
                 arrow(KindRep(), arrow(unary(), Ty::typeArrowsKindRep(1))))
// 'TracedT :: forall m w a. w (m -> a) -> TracedT m w a
QZ_COMONAD_TYCON(tracedTConTyCon, U"Control.Comonad.Trans.Traced", U"'TracedT", 3,
                 arrow(app(var(1), arrow(var(0), var(2))), con(tracedTTyCon(), {var(0), var(1), var(2)})))
} // namespace Trans::Traced

} // namespace qz::Control::Comonad

namespace qz::Data::Functor::Composition {
const Typeable::TyCon& compositionTyCon() {
    using Typeable::KindRepFun;
    static const Typeable::TyCon c = Typeable::mkTyCon(
        U"comonad", U"Data.Functor.Composition", U"Composition", 0,
        KindRepFun{KindRepFun{Typeable::typeArrowsKindRep(1), KindRepFun{Typeable::typeArrowsKindRep(1), Typeable::typeArrowsKindRep(1)}},
                   Typeable::KindRepTyConApp{Typeable::TyCons::Constraint(), {}}});
    return c;
}
} // namespace qz::Data::Functor::Composition

#undef QZ_COMONAD_TYCON
